// The audio path around the two pairs: when it glides and when it switches, how the old
// tail is handed over, the mix and output laws, and the ducker.
#include "dsp/RoomHallEngine.h"
#include "support/Levels.h"
#include "support/Stereo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;
using praxle::test::largestJump;
using praxle::test::rms;
using praxle::test::Stereo;

constexpr float rate = 48000.0f;
constexpr int fadeSamples = 960;  // 20 ms
constexpr int holdSamples = 1440; // 30 ms

// Left and right are drawn in turn from one generator, so a shorter signal with the same seed and
// level is the beginning of a longer one.
Stereo noise (int samples, float level, unsigned seed = 7)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (-level, level);
    Stereo s{std::vector<float> ((size_t)samples), std::vector<float> ((size_t)samples)};
    for (int i = 0; i < samples; ++i)
        s.left[(size_t)i] = uniform (rng), s.right[(size_t)i] = uniform (rng);
    return s;
}

Stereo silence (int samples)
{
    return {std::vector<float> ((size_t)samples), std::vector<float> ((size_t)samples)};
}

RoomHallParams wetOnly()
{
    RoomHallParams p;
    p.mix = 1.0f;
    p.room.decay = 0.8f;
    p.hall.decay = 1.5f;
    return p;
}

// Holds one engine whose state carries on from one run() or render() to the next. A test that
// needs an empty engine again calls SetUp() itself.
class AudioPath : public testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<RoomHallEngine>();
        engine->prepare (rate);
    }

    /** Processes the signal in place in blocks of 64 with the given controls. */
    void run (const RoomHallParams& controls, Stereo& s)
    {
        for (size_t start = 0; start < s.left.size(); start += 64)
        {
            const auto n = (int)std::min<size_t> (64, s.left.size() - start);
            engine->process (controls, s.left.data() + start, s.right.data() + start, n);
        }
    }

    // Takes its signal by value, so the caller's input stays intact for comparison, whereas run()
    // overwrites what it is given.
    Stereo render (const RoomHallParams& controls, Stereo s)
    {
        run (controls, s);
        return s;
    }

    RoomHallEngine::Pair& pair (int index) { return engine->pairs[(size_t)index]; }

    std::unique_ptr<RoomHallEngine> engine;
};
} // namespace

TEST_F (AudioPath, ChangesThatDoNotNeedAFreshPairGlide)
{
    auto controls = wetOnly();
    render (controls, noise (4800, 0.3f));

    // A knob turned as far as it goes: same generation, however large the change.
    auto knob = controls;
    knob.room.size = 1.0f;
    knob.hall.decay = 20.0f;
    knob.series = true;
    render (knob, noise (4800, 0.3f));
    EXPECT_FALSE (engine->isCrossfading());

    // A preset that differs only in mix, output and ducking.
    auto preset = knob;
    // The generation rises here while room, hall and series stay as in knob, so the test shows
    // that a new generation alone must not bring in the other pair.
    preset.generation = 1;
    preset.mix = 0.4f;
    preset.outputDb = -6.0f;
    preset.duck = 0.5f;
    render (preset, noise (4800, 0.3f));
    EXPECT_FALSE (engine->isCrossfading());
    EXPECT_EQ (engine->activePair(), 0);
}

TEST_F (AudioPath, ASoundChangeFadesInAFreshPairAndHoldsTheOldInput)
{
    auto a = wetOnly();
    render (a, noise (9600, 0.3f));
    auto b = a;
    b.generation = 1;
    b.hall.decay = 3.0f;

    // A single sample starts the switch, which makes the sample counts below exact.
    Stereo block = noise (1, 0.3f);
    run (b, block);
    ASSERT_TRUE (engine->isCrossfading());
    ASSERT_EQ (engine->activePair(), 1);
    // Now 1 + 1438 = 1439 samples into the switch: one short of the 1440 sample hold, and well
    // past the 960 sample fade of the new pair.
    run (b, block = noise (holdSamples - 2, 0.3f));
    EXPECT_EQ (pair (0).handover.inputFade, 1.0f) << "the old pair keeps full input for 30 ms";
    EXPECT_GT (pair (1).handover.inputFade, 0.99f) << "the new pair is in after 20 ms";

    // This adds 962 samples and reaches 2401, one past hold plus fade (1440 + 960 = 2400), so both
    // fades must sit exactly on their end values.
    run (b, block = noise (fadeSamples + 2, 0.3f));
    EXPECT_EQ (pair (0).handover.inputFade, 0.0f) << "then the old input fades out over 20 ms";
    EXPECT_EQ (pair (1).handover.inputFade, 1.0f);
}

TEST_F (AudioPath, TheOldTailIsNotCutWhenThePairsSwitch)
{
    // Noise, then silence, then a preset change in the silence: the old tail keeps ringing.
    auto a = wetOnly();
    auto signal = noise (24000, 0.3f);
    std::fill (signal.left.begin() + 12000, signal.left.end(), 0.0f);
    std::fill (signal.right.begin() + 12000, signal.right.end(), 0.0f);
    // Keeps 12000 samples of noise and 2400 of silence (50 ms), so the switch below happens while
    // just the tail is sounding.
    Stereo before{{signal.left.begin(), signal.left.begin() + 14400},
                  {signal.right.begin(), signal.right.begin() + 14400}};
    run (a, before);

    auto b = a;
    b.generation = 1;
    b.room.size = 0.9f;
    auto after = render (b, silence (9600));
    ASSERT_TRUE (engine->isCrossfading());

    // Compares the last 20 ms before the switch with the first 20 ms after it.
    const auto tailBefore = rms (before.left, 14400 - 960, 14400);
    const auto tailAfter = rms (after.left, 0, 960);
    EXPECT_GT (tailAfter, 0.5 * tailBefore) << "the old tail goes on at its own pace";
    EXPECT_GT (pair (0).handover.gain.current(), 0.99f)
        << "with silent input the old tail rings at full level";
    EXPECT_LT (largestJump (after.left, 0, 9600), 2.0f * largestJump (before.left, 12000, 14400));
}

TEST_F (AudioPath, WhileInputPlaysTheOldTailIsHandedOverWithoutAJump)
{
    auto a = wetOnly();
    auto before = render (a, noise (24000, 0.3f));
    auto b = a;
    b.generation = 1;
    b.hall.size = 0.2f;
    b.room.decay = 2.0f;
    // Another seed, so the input after the switch does not repeat the noise that filled the old
    // pair.
    auto after = render (b, noise (9600, 0.3f, 11));

    EXPECT_LT (pair (0).handover.gain.current(), 0.05f) << "the new pair's energy has taken over";
    // Measured over the second half, which leaves out the build-up of the reverb from an empty
    // engine.
    const auto steadyStep = largestJump (before.left, 12000, 24000);
    EXPECT_LT (largestJump (after.left, 0, 9600), 1.5f * steadyStep);
    EXPECT_GT (rms (after.left, 0, 2400), 0.5 * rms (before.left, 21600, 24000));
}

TEST_F (AudioPath, SwitchingBackDuringASwitchReactivatesTheOldPairWithoutAReset)
{
    auto a = wetOnly();
    render (a, noise (9600, 0.3f));
    auto b = a;
    b.generation = 1;
    b.hall.decay = 4.0f;
    // 480 samples are 10 ms, half of the new pair's fade, so the switch back comes while both
    // pairs are in use.
    render (b, noise (480, 0.3f));
    ASSERT_EQ (engine->activePair(), 1);
    const auto energyOfA = pair (0).handover.outputEnergy;

    // The settings equal those of a, but the generation goes on to 2, so this counts as another
    // change and not as the old state continued.
    auto backToA = a;
    backToA.generation = 2;
    // After one sample the old energy has had no time to rebuild, so a reset of pair 0 would show
    // in the check below.
    render (backToA, noise (1, 0.3f));
    EXPECT_EQ (engine->activePair(), 0);
    EXPECT_TRUE (engine->isCrossfading());
    EXPECT_GT (pair (0).handover.outputEnergy, 0.5 * energyOfA) << "pair A kept its state";
    EXPECT_EQ (pair (0).handover.inputFadeTarget, 1.0f);
    EXPECT_EQ (pair (1).handover.inputFadeTarget, 0.0f);
}

TEST_F (AudioPath, AFrozenTailIsReleasedOnASwitchAndDiesAway)
{
    render (wetOnly(), noise (9600, 0.3f));
    auto frozen = wetOnly();
    frozen.room.freeze = frozen.hall.freeze = true;
    const auto held = render (frozen, silence (48000));
    // Compares the last 100 ms of the held second with its first 100 ms.
    EXPECT_GT (rms (held.left, 43200, 48000), 0.5 * rms (held.left, 0, 4800)) << "freeze sustains";

    auto next = wetOnly();
    next.generation = 1;
    next.blend = 0.2f;
    // Waits in steps of 100 ms for up to 6 s, and stops as soon as the old pair has ended.
    for (int tenth = 0; tenth < 60 && engine->isCrossfading(); ++tenth)
        render (next, silence (4800));
    EXPECT_FALSE (engine->isCrossfading()) << "the released tail died away and the old pair stopped";
    EXPECT_TRUE (pair (0).controls().hall.freeze) << "the old pair still records its frozen settings";
}

TEST_F (AudioPath, MixZeroIsTheDrySignalTimesTheOutputGainAndMixOneHasNoDry)
{
    auto dryOnly = wetOnly();
    dryOnly.mix = 0.0f;
    dryOnly.outputDb = -6.0f;
    const auto in = noise (4800, 0.5f);
    const auto out = render (dryOnly, in);
    const auto gain = std::pow (10.0f, -6.0f / 20.0f);
    // Exact equality holds the dry path to a single multiplication by the gain, about 0.501 at -6
    // dB, with no trace of the wet signal.
    for (size_t i = 0; i < in.left.size(); ++i)
        ASSERT_EQ (out.left[i], in.left[i] * gain) << i;

    // A fresh engine carries no tail or mix setting over from the dry run, so the first output
    // sample could be nonzero just through a dry path or an undelayed wet one.
    SetUp();
    auto impulse = silence (64);
    impulse.left[0] = impulse.right[0] = 1.0f;
    const auto wet = render (wetOnly(), impulse);
    EXPECT_EQ (wet.left[0], 0.0f) << "no dry signal at mix 1";
}

TEST_F (AudioPath, DuckingReducesTheWetByTheLevelAboveTheThreshold)
{
    struct Case
    {
        float envelopeDb, reductionDb;
    };
    // The reduction is the envelope minus the threshold of -30 dB: -6 gives 24 dB and -20 gives 10
    // dB, while -40 lies below the threshold and gives none.
    for (const auto c : {Case{-6.0f, 24.0f}, Case{-20.0f, 10.0f}, Case{-40.0f, 0.0f}})
    {
        // A square wave has a constant peak, so the envelope settles exactly on its level.
        const auto level = std::pow (10.0f, c.envelopeDb / 20.0f);
        auto square = silence (24000);
        // The sign flips after 50 samples, a 480 Hz square at this rate, and the magnitude equals
        // level throughout.
        for (size_t i = 0; i < square.left.size(); ++i)
            square.left[i] = square.right[i] = (i / 50) % 2 == 0 ? level : -level;

        auto open = wetOnly();
        auto ducked = open;
        ducked.duck = 1.0f;
        ducked.duckThresholdDb = -30.0f;
        // Both renders begin with an empty engine and the same input, so their ratio shows the
        // ducker alone.
        SetUp();
        const auto reference = render (open, square);
        SetUp();
        const auto reduced = render (ducked, square);

        // Uses the last 100 ms, when the envelope has settled. A reduction of 24 dB means an rms
        // ratio of about 0.063.
        const auto measuredDb =
            20.0 * std::log10 (rms (reduced.left, 19200, 24000) / rms (reference.left, 19200, 24000));
        EXPECT_NEAR (measuredDb, -c.reductionDb, 0.05) << "envelope at " << c.envelopeDb << " dB";
    }
}
