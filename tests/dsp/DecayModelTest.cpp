#include "dsp/DecayModel.h"
#include "dsp/ReverbEngine.h"
#include "dsp/RoomHallEngine.h"
#include "support/DecayAnalysis.h"
#include "support/ImpulseResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using praxle::dsp::decayAt;
using praxle::dsp::EngineParams;
using praxle::dsp::estimatedDiffusePower;
using praxle::dsp::longestDecayFor;
using praxle::dsp::loopDecayFor;
using praxle::dsp::ReverbEngine;
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;
using Network = ReverbEngine::Network;
using praxle::test::Stereo;

EngineParams flatControls (float decay)
{
    EngineParams p;
    p.decay = decay;
    p.bassMult = 1.0f;
    p.trebleMult = 1.0f;
    p.damp = 0.0f;
    p.lowCut = 0.0f;
    return p;
}

double predictedMidBand (const EngineParams& p, Network network, double fs)
{
    const double loop = loopDecayFor (p, network, fs);
    return 0.5 * (decayAt (p, network, fs, loop, 500.0) + decayAt (p, network, fs, loop, 1000.0));
}

// Long enough for the -35 dB point of the slowest band, with margin (the analysis adds the missing tail).
int renderLength (double decaySeconds, double fs)
{
    return static_cast<int> ((0.75 * decaySeconds + 0.3) * fs);
}

// Impulse response of a single engine, long enough for a decay of `longestDecay` seconds.
Stereo renderImpulse (const EngineParams& params, Network network, double fs, double longestDecay)
{
    return praxle::test::impulseResponse (params, network, fs, (std::size_t)renderLength (longestDecay, fs));
}

EngineParams cappedControls()
{
    EngineParams p;
    p.decay = 2.0f;
    p.damp = 0.5f;
    p.bassMult = 1.0f;
    p.trebleMult = 0.2f;
    p.bassXover = 150.0f;
    p.trebleXover = 1000.0f;
    return p;
}
} // namespace

TEST (DecayModel, FlatControlsPredictTheRequestedDecayEverywhere)
{
    for (const auto network : {Network::room, Network::hall})
    {
        const EngineParams p = flatControls (3.0f);
        EXPECT_NEAR (loopDecayFor (p, network, 48000.0), 3.0, 3.0 * 1e-6);
        for (const double hz : {50.0, 500.0, 2000.0, 12000.0})
            EXPECT_NEAR (decayAt (p, network, 48000.0, 3.0, hz), 3.0, 1e-9) << hz;
        // Any other loop setting leaves the shelves carrying the difference: no longer flat.
        EXPECT_GT (
            std::abs (decayAt (p, network, 48000.0, 1.5, 100.0) - decayAt (p, network, 48000.0, 1.5, 1000.0)),
            0.1);
    }
}

TEST (DecayModel, ControlsAreLimitedAsTheEngineLimitsThem)
{
    EngineParams tiny = flatControls (0.01f);
    EngineParams floor = flatControls (0.05f);
    EXPECT_EQ (loopDecayFor (tiny, Network::room, 48000.0), loopDecayFor (floor, Network::room, 48000.0));

    EngineParams close;
    close.bassXover = 1000.0f;
    close.trebleXover = 1500.0f;
    EngineParams spread = close;
    spread.bassXover = 866.0254f;
    spread.trebleXover = 1732.0508f;
    for (const double hz : {200.0, 1200.0, 5000.0})
        EXPECT_NEAR (decayAt (close, Network::hall, 48000.0, 2.0, hz),
                     decayAt (spread, Network::hall, 48000.0, 2.0, hz), 1e-5)
            << hz;
}

TEST (DecayModel, CappedSettingRingsNoLongerThanTheCap)
{
    // A low treble crossover pulls the mid band down; reaching the requested decay there would make the
    // band between the crossovers ring past 1.25 times the longest requested decay.
    const EngineParams p = cappedControls();
    const double loop = loopDecayFor (p, Network::hall, 48000.0);
    const double cap = 1.25 * p.decay;
    EXPECT_NEAR (longestDecayFor (p, Network::hall, 48000.0, loop), cap, cap * 1e-5);
    EXPECT_LT (predictedMidBand (p, Network::hall, 48000.0), 0.9 * p.decay);
}

TEST (DecayModel, DiffusePowerFallsWithShorterDecayAndLargerSize)
{
    EXPECT_GT (estimatedDiffusePower (Network::room, 0.3f, 2.0f),
               estimatedDiffusePower (Network::room, 0.3f, 1.0f));
    EXPECT_GT (estimatedDiffusePower (Network::room, 0.3f, 2.0f),
               estimatedDiffusePower (Network::room, 0.8f, 2.0f));
}

TEST (DecayModel, RenderedEngineDecayMatchesThePrediction)
{
    // Crossovers stay clear of the 354 Hz - 1.4 kHz span of the two mid octaves: an octave band's T30
    // follows the longest-ringing part of the band, so it only measures a decay that is flat across it.
    const struct
    {
        Network network;
        double fs;
        float size, decay, damp, lowCut, bassMult, trebleMult, bassXover, trebleXover;
    } cases[] = {
        {Network::room, 48000.0, 0.2f, 0.3f, 0.5f, 0.0f, 1.3f, 0.5f, 200.0f, 3500.0f},
        {Network::room, 44100.0, 0.5f, 1.2f, 0.0f, 0.0f, 1.0f, 1.0f, 400.0f, 3500.0f},
        {Network::hall, 96000.0, 0.75f, 4.5f, 0.7f, 0.3f, 1.5f, 0.4f, 200.0f, 5000.0f},
        {Network::hall, 48000.0, 1.0f, 20.0f, 0.2f, 0.0f, 1.0f, 0.8f, 250.0f, 6000.0f},
        {Network::room, 48000.0, 0.0f, 0.8f, 0.8f, 0.2f, 0.8f, 0.3f, 150.0f, 4000.0f},
        {Network::hall, 44100.0, 0.4f, 2.5f, 0.0f, 0.0f, 2.5f, 2.0f, 100.0f, 3000.0f},
    };
    for (const auto& c : cases)
    {
        EngineParams p;
        p.size = c.size;
        p.decay = c.decay;
        p.damp = c.damp;
        p.lowCut = c.lowCut;
        p.bassMult = c.bassMult;
        p.trebleMult = c.trebleMult;
        p.bassXover = c.bassXover;
        p.trebleXover = c.trebleXover;
        const Stereo ir = renderImpulse (p, c.network, c.fs,
                                         std::max ({c.decay * c.bassMult, c.decay * c.trebleMult, c.decay}));
        const double predicted = predictedMidBand (p, c.network, c.fs);
        EXPECT_NEAR (praxle::test::midBandT30 (ir.left, ir.right, c.fs), predicted, 0.05 * predicted)
            << "decay " << c.decay << " at " << c.fs << " Hz";
    }
}

TEST (DecayModel, RenderedCappedEngineRingsAtTheCap)
{
    // The longest-ringing band (around 100 Hz here) decays in the cap's time.
    const EngineParams p = cappedControls();
    const Stereo ir = renderImpulse (p, Network::hall, 48000.0, 1.25 * p.decay);
    const double measured = 0.5 * (praxle::test::octaveBandT30 (ir.left, 125.0, 48000.0) +
                                   praxle::test::octaveBandT30 (ir.right, 125.0, 48000.0));
    EXPECT_NEAR (measured, 1.25 * p.decay, 0.05 * 1.25 * p.decay);
}

TEST (DecayModel, DecayInSecondsIsTheSameAtEverySampleRate)
{
    std::vector<double> measured;
    EngineParams p;
    p.decay = 1.0f;
    for (const double fs : {44100.0, 48000.0, 96000.0})
    {
        const Stereo ir = renderImpulse (p, Network::room, fs, 1.3);
        measured.push_back (praxle::test::midBandT30 (ir.left, ir.right, fs));
    }
    EXPECT_NEAR (measured[0], measured[2], 0.03 * measured[2]);
    EXPECT_NEAR (measured[1], measured[2], 0.03 * measured[2]);
}

TEST (DecayModel, RenderedPairDecayMatchesThePrediction)
{
    const struct
    {
        bool series;
        float blend, roomDecay, hallDecay;
    } cases[] = {
        {false, 0.5f, 2.0f, 2.0f},
        {true, 1.0f, 0.3f, 3.0f}, // late tail of the hall alone: the room's dies ten times faster
    };
    const double fs = 48000.0;
    for (const auto& c : cases)
    {
        auto engine = std::make_unique<RoomHallEngine>();
        auto& pair = engine->pairs[0];
        pair.prepare (static_cast<float> (fs));
        engine->reset();
        RoomHallParams params;
        params.series = c.series;
        params.blend = c.blend;
        params.room.decay = c.roomDecay;
        params.hall.decay = c.hallDecay;
        pair.set (params, true);

        const int length = renderLength (c.hallDecay * params.hall.bassMult, fs);
        std::vector<float> left (length), right (length);
        for (int n = 0; n < length; ++n)
            pair.tick (n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f, left[n], right[n]);

        const double predicted = predictedMidBand (params.hall, Network::hall, fs);
        EXPECT_NEAR (praxle::test::midBandT30 (left, right, fs), predicted, 0.05 * predicted)
            << (c.series ? "series" : "parallel");
    }
}

TEST (DecayModel, LongestBandDecayIsTheLongestOfLoopAndOuterBands)
{
    // A long bass band outlasts the loop setting; a short one leaves the loop setting longest; a decay far
    // below the floor still reports the 0.05 s floor of the outer bands.
    EngineParams boomy = flatControls (2.0f);
    boomy.bassMult = 4.0f;
    EXPECT_EQ (praxle::dsp::longestBandDecay (boomy, Network::room, 48000.0), 8.0);
    const EngineParams flat = flatControls (2.0f);
    EXPECT_EQ (praxle::dsp::longestBandDecay (flat, Network::hall, 44100.0),
               std::max (2.0, loopDecayFor (flat, Network::hall, 44100.0)));
    EngineParams tiny = flatControls (0.001f);
    tiny.damp = tiny.lowCut = 1.0f;
    EXPECT_GE (praxle::dsp::longestBandDecay (tiny, Network::room, 48000.0), 0.05);
}
