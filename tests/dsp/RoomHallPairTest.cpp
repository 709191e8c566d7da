/*
 * Drives one room and hall pair sample by sample, without the engine's block processing, and
 * checks its routing, width, loudness and voicing. Most audio tests render seeded noise from a
 * reset pair under different controls and compare the results, exactly where a control must have
 * no effect and within a tolerance elsewhere. The remaining tests read derived gains or run filter
 * copies, and the last one checks which controls count as a change.
 */
#include "dsp/DecayModel.h"
#include "dsp/RoomHallEngine.h"
#include "support/Stereo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using praxle::dsp::estimatedDiffusePower;
using praxle::dsp::ReverbEngine;
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;
using praxle::dsp::ShelfFilter;
using praxle::test::Stereo;

class PairTest : public testing::Test
{
protected:
    static constexpr float sampleRate = 48000.0f;

    void SetUp() override
    {
        engine = std::make_unique<RoomHallEngine>();
        engine->pairs[0].prepare (sampleRate);
        engine->reset();
    }

    RoomHallEngine::Pair& pair() { return engine->pairs[0]; }

    // Resets the pair, snaps it to `params` and renders seeded noise for `samples` samples.
    Stereo renderNoise (const RoomHallParams& params, int samples, unsigned seed = 1)
    {
        // Clearing the old tail and snapping the controls gives each render the same start, so
        // equal seeds allow exact comparison between renders.
        engine->reset();
        pair().set (params, true);
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        Stereo out{std::vector<float> (samples), std::vector<float> (samples)};
        for (int n = 0; n < samples; ++n)
            pair().tick (noise (rng), noise (rng), out.left[n], out.right[n]);
        return out;
    }

    std::unique_ptr<RoomHallEngine> engine;
};

// Mean square rather than RMS, so decibels are 10 * log10 of a ratio. An empty signal would give 0
// / 0, a NaN.
double power (const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += static_cast<double> (v) * v;
    return sum / static_cast<double> (x.size());
}

// Index of the first sample above 1e-9 (-180 dBFS), or -1 if there is none.
int firstAudible (const std::vector<float>& x)
{
    for (std::size_t n = 0; n < x.size(); ++n)
        if (std::abs (x[n]) > 1e-9f)
            return static_cast<int> (n);
    return -1;
}
} // namespace

TEST_F (PairTest, BlendSelectsTheEngines)
{
    // With blend 0 the hall's controls cannot be heard, with blend 1 the room's.
    RoomHallParams roomOnly;
    roomOnly.blend = 0.0f;
    RoomHallParams roomOnlyOtherHall = roomOnly;
    roomOnlyOtherHall.hall.decay = 9.0f;
    roomOnlyOtherHall.hall.size = 0.1f;
    EXPECT_EQ (renderNoise (roomOnly, 9600).left, renderNoise (roomOnlyOtherHall, 9600).left);

    RoomHallParams hallOnly;
    hallOnly.blend = 1.0f;
    RoomHallParams hallOnlyOtherRoom = hallOnly;
    hallOnlyOtherRoom.room.decay = 0.4f;
    EXPECT_EQ (renderNoise (hallOnly, 9600).right, renderNoise (hallOnlyOtherRoom, 9600).right);
    // Guards the equalities above: they would also hold if blend did nothing and both ends sounded
    // alike.
    EXPECT_NE (renderNoise (hallOnly, 9600).right, renderNoise (roomOnly, 9600).right);
}

TEST_F (PairTest, SeriesFeedsTheHallOnlyWithTheRoomOutput)
{
    RoomHallParams params;
    params.blend = 1.0f;
    // The room's pre-delay of 100 ms, 4800 samples, marks its path: at blend 1 only the hall is
    // heard, so sound before sample 4800 must have reached it directly.
    params.room.preDelay = 100.0f;
    const int roomDelay = static_cast<int> (0.1f * sampleRate);

    params.series = false;
    EXPECT_LT (firstAudible (renderNoise (params, 9600).left), roomDelay);
    params.series = true;
    EXPECT_GE (firstAudible (renderNoise (params, 9600).left), roomDelay);
}

TEST_F (PairTest, RoutingChangeGlidesWithoutAClick)
{
    RoomHallParams params;
    const Stereo steady = renderNoise (params, 24000);
    float steadyJump = 0.0f;
    // Only the second half is measured, after 0.25 s for the reverb to build up.
    for (int n = 12001; n < 24000; ++n)
        steadyJump = std::max (steadyJump, std::abs (steady.left[n] - steady.left[n - 1]));

    params.series = true;
    // Glides instead of snapping, and the loop below ticks by hand because renderNoise would reset
    // the pair and lose the ringing tail.
    pair().set (params, false);
    std::mt19937 rng (2);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    // Starting from the last steady sample lets a step at the very moment of the change count too.
    float previous = steady.left.back();
    float jump = 0.0f;
    for (int n = 0; n < 9600; ++n)
    {
        float l = 0.0f, r = 0.0f;
        pair().tick (noise (rng), noise (rng), l, r);
        jump = std::max (jump, std::abs (l - previous));
        previous = l;
    }
    EXPECT_LT (jump, 1.5f * steadyJump);
}

TEST_F (PairTest, WidthMixesToEqualPowerMono)
{
    RoomHallParams params;
    params.width = 0.0f;
    const Stereo mono = renderNoise (params, 9600);
    EXPECT_EQ (mono.left, mono.right);

    // The engines' channels are nearly uncorrelated, so the power hardly moves with the width.
    params.width = 1.0f;
    const Stereo wide = renderNoise (params, 48000);
    params.width = 0.0f;
    const Stereo narrow = renderNoise (params, 48000);
    const double widePower = power (wide.left) + power (wide.right);
    const double narrowPower = power (narrow.left) + power (narrow.right);
    // Merely averaging two uncorrelated channels would halve the total power, a drop of 3 dB, and
    // fail the 1 dB tolerance.
    EXPECT_NEAR (10.0 * std::log10 (narrowPower / widePower), 0.0, 1.0);
}

TEST_F (PairTest, LoudnessCompensationFollowsTheDiffusePower)
{
    // At the reference settings (room size 0.3, 1.2 s on every band) the room's input gain is 1.
    RoomHallParams params;
    params.room.size = 0.3f;
    params.room.decay = 1.2f;
    params.room.bassMult = 1.0f;
    params.room.trebleMult = 1.0f;
    params.room.damp = 0.0f;
    params.room.lowCut = 0.0f;
    pair().set (params, true);
    EXPECT_NEAR (std::exp (pair().roomLogGain()), 1.0, 1e-5);

    // Find the decay at which the estimated diffuse power is half of the reference and check a sqrt(2) step.
    const double reference = estimatedDiffusePower (ReverbEngine::Network::room, 0.3f, 1.2f);
    double lo = 0.05, hi = 1.2;
    for (int i = 0; i < 60; ++i)
    {
        // Bisection, relying on power growing with decay: hi stays above half the reference power
        // and lo at or below it. The first mid is 0.625 s; 60 halvings shrink the interval far
        // below float precision.
        const double mid = 0.5 * (lo + hi);
        (estimatedDiffusePower (ReverbEngine::Network::room, 0.3f, static_cast<float> (mid)) > 0.5 * reference
             ? hi
             : lo) = mid;
    }
    RoomHallEngine::LoudnessCompensation loudness;
    loudness.refPower = pair().roomReferencePower();
    // The probe only turns the room controls into loop settings; the three band decays are then
    // replaced by the one found, so the crossovers stay realistic.
    ReverbEngine probe;
    probe.prepare (sampleRate, ReverbEngine::Network::room);
    probe.setControls (params.room);
    auto decays = probe.loopDecaySettings();
    decays.decayMid = decays.decayLow = decays.decayHigh = static_cast<float> (hi);
    // Half the power needs twice the power gain, which is sqrt(2), about 1.414, in amplitude. The
    // gain is a natural logarithm, hence exp.
    EXPECT_NEAR (std::exp (loudness.logGainFor (ReverbEngine::Network::room, params.room.size, decays)),
                 std::sqrt (2.0), 1e-4);
}

TEST_F (PairTest, WetGainIsEqualPowerInTheMix)
{
    const auto wetFor = [this] (float mix, float gain)
    {
        pair().snapOutput (mix, gain);
        // An impossible start value, so a call that left wet unwritten would fail the checks.
        float wet = -1.0f;
        pair().gains (wet);
        return wet;
    };
    EXPECT_EQ (wetFor (0.0f, 1.0f), 0.0f);
    // A mix below zero must clamp to fully dry, not give a negative gain.
    EXPECT_EQ (wetFor (-0.5f, 1.0f), 0.0f);
    EXPECT_EQ (wetFor (1.0f, 0.7f), 0.7f);
    // Halfway, the wet gain is 0.707 rather than 0.5, so its square is half the power.
    EXPECT_NEAR (wetFor (0.5f, 1.0f), std::sqrt (0.5), 1e-6);
}

TEST_F (PairTest, VoicingShelvesHaveTheirGainsAtDcAndNyquist)
{
    // The filter is taken by value, so measuring leaves the pair's own state alone. A constant 1
    // probes DC and alternating 1 and -1 probes Nyquist; after 200000 samples the transient is
    // gone and the last output's magnitude is the gain.
    const auto gainDb = [] (ShelfFilter filter, bool nyquist)
    {
        double y = 0.0;
        for (int n = 0; n < 200000; ++n)
            y = filter.process (nyquist && n % 2 ? -1.0 : 1.0);
        return 20.0 * std::log10 (std::abs (y));
    };
    // Each shelf must reach its gain at its own end, 2.5 dB (a factor of about 1.33) or -5.5 dB
    // (about 0.53), and leave the other end at 0 dB.
    EXPECT_NEAR (gainDb (pair().lowShelf (0), false), 2.5, 1e-6);
    EXPECT_NEAR (gainDb (pair().lowShelf (1), true), 0.0, 1e-6);
    EXPECT_NEAR (gainDb (pair().highShelf (0), false), 0.0, 1e-6);
    EXPECT_NEAR (gainDb (pair().highShelf (1), true), -5.5, 1e-6);
}

TEST (RoomHallEngine, SameIgnoresOnlyMixOutputAndDucking)
{
    RoomHallParams a;
    RoomHallParams b = a;
    b.mix = 0.9f;
    b.outputDb = -6.0f;
    b.duck = 1.0f;
    // The generation is ignored by this comparison as well.
    b.generation = 7;
    EXPECT_TRUE (RoomHallEngine::same (a, b));

    // Each case alters one field of a fresh copy, so a field left out of the comparison shows up.
    // The NaN size must count as different too; a test like |x - y| > eps would miss it, as
    // ordered comparisons with NaN are false.
    for (const auto change :
         std::initializer_list<void (*) (RoomHallParams&)>{
             [] (RoomHallParams& p) { p.room.freeze = true; },
             [] (RoomHallParams& p) { p.hall.drift = 5.0f; }, [] (RoomHallParams& p) { p.blend = 0.2f; },
             [] (RoomHallParams& p) { p.series = true; }, [] (RoomHallParams& p) { p.width = 0.5f; },
             [] (RoomHallParams& p) { p.room.size = std::nanf (""); }})
    {
        RoomHallParams c = a;
        change (c);
        EXPECT_FALSE (RoomHallEngine::same (a, c));
    }
}
