#include "dsp/ReverbEngine.h"
#include "support/Levels.h"
#include "support/Stereo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using praxle::dsp::EngineParams;
using praxle::dsp::ReverbEngine;
using Network = ReverbEngine::Network;
using praxle::test::largestJump;
using praxle::test::rms;
using praxle::test::Stereo;

std::unique_ptr<ReverbEngine> preparedEngine (double sampleRate, Network network)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare (sampleRate, network);
    return engine;
}

// Hands the engine its controls as changed by `change`.
template<typename Change>
void adjust (ReverbEngine& engine, Change change)
{
    EngineParams controls = engine.controls();
    change (controls);
    engine.setControls (controls);
}

// Runs `samples` samples of input from `source` (index -> stereo input) through the engine.
template<typename Source>
Stereo render (ReverbEngine& engine, int samples, Source source)
{
    Stereo out;
    out.left.resize (static_cast<std::size_t> (samples));
    out.right.resize (static_cast<std::size_t> (samples));
    for (int n = 0; n < samples; ++n)
    {
        const auto [l, r] = source (n);
        engine.process (l, r, out.left[n], out.right[n], 1.0f);
    }
    return out;
}

std::pair<float, float> noiseSample (std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    return {noise (rng), noise (rng)};
}
} // namespace

TEST (ReverbEngineSetup, DerivedValuesHoldControlsInRange)
{
    auto engine = preparedEngine (48000.0, Network::room);
    adjust (*engine,
            [] (EngineParams& p)
            {
                p.bassXover = 600.0f;
                p.trebleXover = 1000.0f;
                p.motionRate = 20.0f;
                p.drift = 0.0f;
            });
    EXPECT_NEAR (engine->loopDecaySettings().lowXover, 547.7f, 0.05f);
    EXPECT_NEAR (engine->loopDecaySettings().highXover, 1095.4f, 0.05f);
    EXPECT_EQ (engine->modulationRate(), 8.0f);
    EXPECT_NEAR (engine->modulators().maxStep, 1.0 - std::pow (2.0, -0.01 / 1200.0), 1e-15);

    adjust (*engine, [] (EngineParams& p) { p.decay = 0.01f; });
    EXPECT_GE (engine->loopDecaySettings().decayMid, 0.05f);
    EXPECT_GE (engine->loopDecaySettings().decayLow, 0.05f);
    EXPECT_GE (engine->loopDecaySettings().decayHigh, 0.05f);
}

TEST (ReverbEngineProcess, SilenceGivesExactSilence)
{
    for (const auto network : {Network::room, Network::hall})
    {
        auto engine = preparedEngine (48000.0, network);
        const Stereo out = render (*engine, 4800, [] (int) { return std::pair{0.0f, 0.0f}; });
        for (std::size_t n = 0; n < out.left.size(); ++n)
            ASSERT_TRUE (out.left[n] == 0.0f && out.right[n] == 0.0f) << n;
    }
}

// Without motion the engine is time-invariant, so the longest pre-delay must shift the whole response,
// exactly; a pre-delay line too short for it would clamp the read and let the response in early.
TEST (ReverbEngineProcess, TheLongestPreDelayShiftsTheResponse)
{
    for (const double sampleRate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        const auto impulseResponse = [&] (float preDelayMs, int samples)
        {
            auto engine = preparedEngine (sampleRate, Network::room);
            adjust (*engine,
                    [&] (EngineParams& p)
                    {
                        p.motion = 0.0f;
                        p.preDelay = preDelayMs;
                    });
            return render (*engine, samples, [] (int n) { return std::pair{n == 0 ? 1.0f : 0.0f, 0.0f}; });
        };
        // A pre-delay of one sample is none: the read follows the push.
        const int shift = static_cast<int> (0.5 * sampleRate) - 1;
        const int heard = static_cast<int> (0.1 * sampleRate);
        const Stereo direct = impulseResponse (0.0f, heard);
        const Stereo delayed = impulseResponse (500.0f, shift + heard);
        ASSERT_GT (rms (direct.left, 0, heard), 1e-4) << sampleRate;
        for (int n = 0; n < shift + heard; ++n)
        {
            const bool silent = n < shift;
            ASSERT_EQ (delayed.left[n], silent ? 0.0f : direct.left[n - shift]) << sampleRate << " Hz, " << n;
            ASSERT_EQ (delayed.right[n], silent ? 0.0f : direct.right[n - shift])
                << sampleRate << " Hz, " << n;
        }
    }
}

TEST (ReverbEngineProcess, ResetReplaysTheSameOutput)
{
    auto engine = preparedEngine (44100.0, Network::hall);
    auto twin = preparedEngine (44100.0, Network::hall);
    std::mt19937 rng (5);
    std::vector<std::pair<float, float>> input (20000);
    for (auto& x : input)
        x = noiseSample (rng);
    const auto source = [&] (int n) { return input[n]; };

    const Stereo first = render (*engine, 20000, source);
    engine->reset();
    const Stereo again = render (*engine, 20000, source);
    const Stereo other = render (*twin, 20000, source);
    EXPECT_EQ (first.left, again.left);
    EXPECT_EQ (first.right, again.right);
    EXPECT_EQ (first.left, other.left);
    EXPECT_GT (rms (first.left, 10000, 20000), 1e-3);
}

TEST (ReverbEngineProcess, FreezeHoldsTheLoopEnergy)
{
    auto engine = preparedEngine (48000.0, Network::room);
    adjust (*engine,
            [] (EngineParams& p) { p.decay = 0.5f; }); // short, so any leak would show within the test
    std::mt19937 rng (9);
    render (*engine, 24000, [&] (int) { return noiseSample (rng); });
    adjust (*engine, [] (EngineParams& p) { p.freeze = true; });
    // Input keeps playing: freeze must fade it out of the loops.
    const Stereo held = render (*engine, 4 * 48000, [&] (int) { return noiseSample (rng); });
    const double early = rms (held.left, 24000, 48000) + rms (held.right, 24000, 48000);
    const double late = rms (held.left, 168000, 192000) + rms (held.right, 168000, 192000);
    EXPECT_GT (early, 1e-3);
    EXPECT_NEAR (20.0 * std::log10 (late / early), 0.0, 0.5);

    adjust (*engine, [] (EngineParams& p) { p.freeze = false; });
    const Stereo released = render (*engine, 48000, [] (int) { return std::pair{0.0f, 0.0f}; });
    EXPECT_LT (rms (released.left, 40000, 48000), 0.01 * early);
}

TEST (ReverbEngineProcess, ADecayChangeAloneReachesTheRingingTail)
{
    // No size change comes with it, so only the decay change itself can retarget the loop filters.
    auto engine = preparedEngine (48000.0, Network::room);
    adjust (*engine, [] (EngineParams& p) { p.decay = 8.0f; });
    std::mt19937 rng (3);
    render (*engine, 48000, [&] (int) { return noiseSample (rng); });
    const Stereo before = render (*engine, 4800, [] (int) { return std::pair{0.0f, 0.0f}; });
    adjust (*engine, [] (EngineParams& p) { p.decay = 0.3f; });
    const Stereo after = render (*engine, 28800, [] (int) { return std::pair{0.0f, 0.0f}; });
    // 0.5 s at 0.3 s per 60 dB is far more than 40 dB; at the old 8 s it would be under 4 dB.
    EXPECT_LT (rms (after.left, 24000, 28800), 0.01 * rms (before.left, 0, 4800));
}

TEST (ReverbEngineProcess, SizeAndPreDelayChangesAreClickFree)
{
    // A steady tone through the engine; a change may not cause a step larger than the tone's own
    // sample-to-sample movement allows.
    const struct
    {
        const char* name;
        void (*change) (EngineParams&);
    } changes[] = {
        {"size", [] (EngineParams& p) { p.size = 0.95f; }},
        {"pre-delay", [] (EngineParams& p) { p.preDelay = 180.0f; }},
        {"size while pre-delay changes",
         [] (EngineParams& p)
         {
             p.size = 0.1f;
             p.preDelay = 60.0f;
         }},
    };
    for (const auto& change : changes)
    {
        auto engine = preparedEngine (48000.0, Network::hall);
        adjust (*engine,
                [] (EngineParams& p)
                {
                    p.size = 0.3f;
                    p.decay = 1.5f;
                });
        const auto tone = [] (int n)
        {
            const float x = 0.5f * std::sin (2.0f * std::numbers::pi_v<float> * 440.0f * n / 48000.0f);
            return std::pair{x, -x};
        };
        const Stereo before = render (*engine, 48000, tone);
        adjust (*engine, change.change);
        const Stereo after = render (*engine, 24000, [&] (int n) { return tone (n + 48000); });
        const float steady =
            std::max (largestJump (before.left, 24000, 48000), largestJump (before.right, 24000, 48000));
        const float during =
            std::max (largestJump (after.left, 0, 24000), largestJump (after.right, 0, 24000));
        EXPECT_LT (during, 1.5f * steady) << change.name;
    }
}

TEST (ReverbEngineProcess, ModulationNeverMovesFasterThanTheDrift)
{
    auto engine = preparedEngine (48000.0, Network::room);
    adjust (*engine,
            [] (EngineParams& p)
            {
                p.motion = 4.0f;
                p.motionRate = 8.0f;
                p.drift = 1.0f;
            });
    const double bound = 1.0 - std::pow (2.0, -1.0 / 1200.0);
    ASSERT_NEAR (engine->modulators().maxStep, bound, 1e-15);

    std::vector<double> previous (32, 0.0);
    float outL = 0.0f, outR = 0.0f;
    int limited = 0;
    for (int n = 0; n < 72000; ++n)
    {
        if (n == 24000) // motion off: the offsets return to zero, still at the bounded speed
        {
            adjust (*engine, [] (EngineParams& p) { p.motion = 0.0f; });
        }
        engine->process (0.1f, -0.1f, outL, outR, 1.0f);
        for (int k = 0; k < 32; ++k)
        {
            const double step = std::abs (engine->modulators().offset[k] - previous[k]);
            // Rounding of the running offset (tens of samples) may add a few ulps.
            ASSERT_LE (step, bound + 1e-13) << "line " << k << " sample " << n;
            limited += step > 0.999 * bound;
            previous[k] = engine->modulators().offset[k];
        }
    }
    EXPECT_GT (limited, 1000); // the bound is actually reached, so the check is not vacuous
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ (engine->modulators().offset[k], 0.0) << k;
}

// A block reads its lines before it writes them back; wherever a loop is too short for that, the block
// must split itself. Either way it has to give the very floats of sample-by-sample processing.
TEST (ReverbEngineProcess, BlocksGiveTheSameFloatsAsSingleSamples)
{
    struct Case
    {
        double sampleRate;
        float size;
        bool freezeLater;
    };
    // 8 kHz at the smallest size has loops shorter than a block; the freeze case reads frozen delays.
    for (const Case c : {Case{8000.0, 0.0f, false}, Case{48000.0, 0.0f, true}, Case{96000.0, 1.0f, false}})
    {
        auto single = preparedEngine (c.sampleRate, Network::hall);
        auto blocked = preparedEngine (c.sampleRate, Network::hall);
        for (auto* engine : {single.get(), blocked.get()})
        {
            adjust (*engine,
                    [&] (EngineParams& p)
                    {
                        p.size = c.size;
                        p.motion = 2.0f;
                        p.drift = 50.0f;
                    });
        }
        std::mt19937 rng (7);
        constexpr int blockSize = 200;
        std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize),
            gains (blockSize, 0.9f);
        for (int block = 0; block < 20; ++block)
        {
            if (block == 10)
                for (auto* engine : {single.get(), blocked.get()})
                {
                    adjust (*engine,
                            [&] (EngineParams& p)
                            {
                                p.size = 0.5f; // a size crossfade, or, when frozen, a capture
                                p.freeze = c.freezeLater;
                            });
                }
            for (int i = 0; i < blockSize; ++i)
                std::tie (inL[i], inR[i]) = noiseSample (rng);
            blocked->process (inL.data(), inR.data(), outL.data(), outR.data(), gains.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                float l = 0.0f, r = 0.0f;
                single->process (inL[i], inR[i], l, r, 0.9f);
                ASSERT_EQ (l, outL[i]) << c.sampleRate << " Hz, block " << block << ", sample " << i;
                ASSERT_EQ (r, outR[i]) << c.sampleRate << " Hz, block " << block << ", sample " << i;
            }
        }
    }
}
