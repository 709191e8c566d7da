/*
 * Checks what FxProcessor does around an effect's own processing: it cuts host blocks into
 * sub-blocks, silences wild input, spreads mono to two channels, crossfades bypass, replaces
 * non-finite output and holds meter peaks. TestEffect is both the effect and the probe. A test
 * sets its fields, such as outputGain or poisonSample, prepares it, sends a buffer through in
 * place, then reads the samples along with the counts the effect kept. One test goes through the
 * EffectCore interface directly instead of the JUCE calls. Preparation comes before processing,
 * since an unprepared effect leaves its buffer alone.
 */
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

void process (TestEffect& effect, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);
}

// Dry share at a sample of the bypass ramp, counted from 0. The ramp has already moved one step at
// its first sample, hence sample + 1: of 1440 steps, sample 719 is at v = 0.5 with gain 0.5, and
// sample 1439 is the first to reach v = 1. The minimum holds the gain at 1 after that.
float bypassGainAt (int sample, int rampLength)
{
    const auto v = std::min (1.0f, (float)(sample + 1) / (float)rampLength);
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * v);
}
} // namespace

TEST (FxProcessor, HostBlocksAreCutIntoScratchSizedSubBlocks)
{
    TestEffect effect;
    effect.prepareToPlay (rate, 64);
    EXPECT_EQ (effect.preparedMaxBlock, 128);

    auto buffer = constantBuffer (2, 1000, 0.25f);
    process (effect, buffer);

    // 1000 = 7 * 128 + 104. The cut follows the prepared maximum of 128, not the 64 that the host
    // announced.
    EXPECT_EQ (effect.subBlockLengths, (std::vector<int>{128, 128, 128, 128, 128, 128, 128, 104}));
    EXPECT_EQ (effect.subBlockStarts,
               (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ (buffer.getSample (1, 999), 0.25f);
}

TEST (FxProcessor, NothingHappensBeforePreparation)
{
    TestEffect effect;
    // A prepared effect would turn NaN into silence, so finding it still there shows that the
    // buffer was not touched at all.
    auto buffer = constantBuffer (2, 16, std::numeric_limits<float>::quiet_NaN());
    process (effect, buffer);
    EXPECT_TRUE (effect.subBlockLengths.empty());
    EXPECT_TRUE (std::isnan (buffer.getSample (0, 0)));
}

TEST (FxProcessor, WildInputSamplesBecomeSilence)
{
    struct Case
    {
        float in, out;
    };
    const auto inf = std::numeric_limits<float>::infinity();
    // The exact limit is left open: a magnitude of 10000 passes and 100000 becomes 0, with either
    // sign.
    const Case cases[] = {
        {1.0e5f, 0.0f},       {-1.0e5f, 0.0f},        {inf, 0.0f}, {-inf, 0.0f}, {std::nanf (""), 0.0f},
        {10000.0f, 10000.0f}, {-10000.0f, -10000.0f}, {0.5f, 0.5f}};
    TestEffect effect;
    effect.prepareToPlay (rate, 128);
    juce::AudioBuffer<float> buffer (2, (int)std::size (cases));
    for (int i = 0; i < (int)std::size (cases); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, cases[i].in);

    process (effect, buffer);

    for (int i = 0; i < (int)std::size (cases); ++i)
        EXPECT_EQ (buffer.getSample (0, i), cases[i].out) << "input " << cases[i].in;
    // Input is cleaned ahead of the effect, so its output stays finite and the reset for
    // non-finite output is not triggered.
    EXPECT_EQ (effect.resets, 0);
}

TEST (FxProcessor, MonoInputFeedsBothChannels)
{
    TestEffect effect;
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (effect.setBusesLayout (monoIn));
    effect.prepareToPlay (rate, 128);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, std::sin ((float)i));
        // 123 is small enough to pass the input cleaning, so it would show in the output if the
        // second channel were taken as input.
        buffer.setSample (1, i, 123.0f);
    }
    process (effect, buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
}

TEST (FxProcessor, TheCoreTakesTheHostsInputWhereItIsAndReportsSilence)
{
    TestEffect effect;
    praxle::EffectCore& core = effect;
    core.prepare (rate, 64);
    constexpr int n = 64;
    std::vector<float> left (n), right (n);
    const std::vector<float> half (n, 0.5f), quarter (n, -0.25f), wild (n, 1.0e5f);
    struct Case
    {
        const char* what;
        std::vector<const float*> input;
        float left, right;
        bool silent;
    };
    // Silence is judged after cleaning: the wild mono case counts as silent although its raw
    // samples are 1e5.
    const Case cases[] = {{"no input", {}, 0.0f, 0.0f, true},
                          {"mono", {half.data()}, 0.5f, 0.5f, false},
                          {"stereo", {half.data(), quarter.data()}, 0.5f, -0.25f, false},
                          {"in place", {left.data(), right.data()}, 0.5f, -0.25f, false},
                          {"wild mono", {wild.data()}, 0.0f, 0.0f, true}};
    for (const auto& c : cases)
    {
        // Garbage in the output, except where the host writes over its input.
        const auto inPlace = ! c.input.empty() && c.input[0] == left.data();
        // Refilled for each case because the previous call wrote over both vectors. No case
        // expects 7, so an output left unwritten fails.
        std::fill (left.begin(), left.end(), inPlace ? 0.5f : 7.0f);
        std::fill (right.begin(), right.end(), inPlace ? -0.25f : 7.0f);
        float* const out[] = {left.data(), right.data()};
        const auto silent = core.process ({c.input.data(), (int)c.input.size(), out, n});
        EXPECT_EQ (silent, c.silent) << c.what;
        EXPECT_EQ (left.back(), c.left) << c.what;
        EXPECT_EQ (right.back(), c.right) << c.what;
    }

    // In the mono layout a second channel that the host sends anyway is not input.
    ASSERT_TRUE (core.selectBusLayout ({1, 2}));
    core.prepare (rate, 64);
    const float* stereo[] = {half.data(), quarter.data()};
    float* const out[] = {left.data(), right.data()};
    core.process ({stereo, 2, out, n});
    EXPECT_EQ (right.back(), 0.5f) << "mono layout";
}

TEST (FxProcessor, OnlyStereoOutputWithStereoOrMonoInputIsSupported)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},         {Set::mono(), Set::stereo(), true},
        {Set::stereo(), Set::mono(), false},          {Set::mono(), Set::mono(), false},
        {Set::create5point1(), Set::stereo(), false}, {Set::stereo(), Set::create5point1(), false},
        {Set::disabled(), Set::stereo(), false},      {Set::stereo(), Set::disabled(), false}};
    TestEffect effect;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (effect.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    // An empty layout has no buses at all, so the check must also answer when there is no main
    // input or output to look at.
    EXPECT_FALSE (effect.checkBusesLayoutSupported ({}));
}

TEST (FxProcessor, BypassCrossfadesWithARaisedCosineOver30Milliseconds)
{
    TestEffect effect;
    effect.outputGain = 0.0f; // the processed path is silent, so the output is the dry share
    effect.prepareToPlay (rate, 512);
    // 0.030 s * 48000 Hz = 1440 samples.
    constexpr int rampLength = 1440;

    effect.setBypass (true);
    auto on = constantBuffer (2, 2048, 1.0f);
    process (effect, on);
    for (int i : {0, 1, 359, 719, 1079, 1438})
        EXPECT_NEAR (on.getSample (0, i), bypassGainAt (i, rampLength), 1.0e-4f) << "sample " << i;
    // One step before the end the gain is only about 0.0000012 below 1, far inside the tolerance
    // above, so the end of the ramp is pinned with exact comparisons.
    EXPECT_LT (on.getSample (0, 1438), 1.0f);
    EXPECT_EQ (on.getSample (0, 1439), 1.0f);
    EXPECT_EQ (on.getSample (1, 2047), 1.0f);

    // The block of 2048 samples outlasted the ramp, so the way back starts from full bypass.
    effect.setBypass (false);
    auto off = constantBuffer (2, 2048, 1.0f);
    process (effect, off);
    EXPECT_NEAR (off.getSample (0, 719), 1.0f - bypassGainAt (719, rampLength), 1.0e-4f);
    EXPECT_EQ (off.getSample (0, 1439), 0.0f);
}

TEST (FxProcessor, PreparationAndResetTakeTheBypassSwitchWithoutARamp)
{
    TestEffect effect;
    effect.outputGain = 0.0f;
    effect.setBypass (true);
    effect.prepareToPlay (rate, 128);
    auto afterPrepare = constantBuffer (2, 4, 1.0f);
    process (effect, afterPrepare);
    EXPECT_EQ (afterPrepare.getSample (0, 0), 1.0f);

    effect.setBypass (false);
    effect.reset();
    auto afterReset = constantBuffer (2, 4, 1.0f);
    process (effect, afterReset);
    EXPECT_EQ (afterReset.getSample (0, 0), 0.0f);
    // Only the explicit reset is counted; prepareToPlay does not add to it.
    EXPECT_EQ (effect.resets, 1);
}

TEST (FxProcessor, NonFiniteOutputSilencesTheSubBlockAndResetsOnce)
{
    TestEffect effect;
    effect.prepareToPlay (rate, 128);
    effect.poisonSample = 5;
    auto buffer = constantBuffer (2, 256, 0.5f);
    process (effect, buffer);

    EXPECT_EQ (effect.resets, 1);
    // The whole first sub-block is silenced, including samples 0 to 4 ahead of the bad one, while
    // the second passes normally.
    EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 128), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 255), 0.5f);
}

TEST (FxProcessor, NonFiniteOutputStillCarriesTheDryShareWhileBypassed)
{
    TestEffect effect;
    effect.setBypass (true);
    effect.prepareToPlay (rate, 128);
    effect.poisonSample = 0;
    auto buffer = constantBuffer (2, 128, 0.5f);
    process (effect, buffer);
    EXPECT_EQ (effect.resets, 1);
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
}

TEST (FxProcessor, MetersHoldThePeakUntilRead)
{
    TestEffect effect;
    effect.outputGain = 0.5f;
    effect.prepareToPlay (rate, 128);
    auto loud = constantBuffer (2, 64, -0.8f);
    auto soft = constantBuffer (2, 64, 0.2f);
    process (effect, loud);
    process (effect, soft);

    const auto peaks = effect.takePeaks();
    EXPECT_FLOAT_EQ (peaks.input, 0.8f);
    EXPECT_FLOAT_EQ (peaks.output, 0.4f);
    EXPECT_EQ (effect.takePeaks().input, 0.0f);

    auto cleared = constantBuffer (2, 64, 0.9f);
    // AudioBuffer remembers that it was cleared, so this block arrives marked as empty as well as
    // zeroed.
    cleared.clear();
    process (effect, cleared);
    EXPECT_EQ (effect.takePeaks().input, 0.0f);
}
