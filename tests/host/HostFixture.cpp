/*
 * Loads the plug-in before each test, then sets its parameters by displayed name and judges what a
 * block runner recorded. Tail checks work in two steps: playThenTail plays the excitation and then
 * silence, and expectQuietWithinTail compares the two times it returns. LV2 gets its own branch
 * both for the tail length and for allocations.
 */
#include "HostFixture.h"

#include "HostOptions.h"
#include "Signals.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace praxle::host
{

void HostFixture::SetUp()
{
    hosted = std::make_unique<HostedPlugin> (hostOptions().plugin, 48000.0, defaultBlockSize);
    // A fatal failure here keeps the test body from running, so plugin() is not dereferenced
    // without an instance.
    ASSERT_NE (hosted->instance(), nullptr) << hosted->error();
}

juce::AudioProcessorParameter& HostFixture::parameter (const juce::String& name) const
{
    for (auto* candidate : plugin().getParameters())
        if (candidate->getName (100) == name)
            return *candidate;
    // Thrown, not asserted: the test fails with this message and goes no further.
    throw std::runtime_error ((hosted->formatName() + " exposes no parameter named " + name).toStdString());
}

void HostFixture::setNormalised (std::initializer_list<std::pair<const char*, float>> values) const
{
    // An unknown name throws midway, and the values before it in the list stay set.
    for (const auto& [name, value] : values)
        parameter (name).setValueNotifyingHost (value);
}

void HostFixture::useShortDecays() const
{
    setNormalised ({{"Room Decay", 0.0f}, {"Hall Decay", 0.0f}, {"Bass Multiply", 0.0f}});
}

std::vector<float> HostFixture::normalisedValues() const
{
    std::vector<float> values;
    for (auto* p : plugin().getParameters())
        values.push_back (p->getValue());
    return values;
}

HostFixture::Tail HostFixture::playThenTail (BlockRunner& runner, const juce::AudioBuffer<float>& excitation,
                                             const std::vector<int>& blockSizes, double sampleRate,
                                             double expectedTailSeconds) const
{
    runner.play (excitation, blockSizes);
    // Taken between the two plays, because the runner's sample count keeps growing and this marks
    // where the silence starts.
    const auto end = runner.stats.samples;
    Tail tail;
    tail.reportedSeconds = plugin().getTailLengthSeconds();
    if (tail.reportedSeconds <= 0.0 && hosted->formatName() == "LV2")
        tail.reportedSeconds = expectedTailSeconds;
    // Rounded up so that the silence covers the whole reported tail.
    runner.play (signals::silence ((int)std::ceil (tail.reportedSeconds * sampleRate)), blockSizes);
    // One past the last loud sample, counted from the end of the excitation: at 48 kHz, end 48000
    // and last loud sample 71999 give 0.5 s. If nothing was loud after the excitation the
    // difference is not positive, and the result is 0.
    tail.lastLoudSeconds =
        (double)std::max<std::int64_t> (0, runner.stats.lastLoudSample + 1 - end) / sampleRate;
    return tail;
}

void HostFixture::expectCleanOutput (const BlockRunner& runner, float peakBound) const
{
    const auto& stats = runner.stats;
    EXPECT_EQ (stats.nonFinite, 0) << hosted->formatName() << ": NaN or infinity in the output";
    EXPECT_EQ (stats.subnormals, 0) << hosted->formatName() << ": subnormal samples in the output";
    EXPECT_LE (stats.peak, peakBound)
        << hosted->formatName() << ": peak " << toDecibels (stats.peak) << " dBFS";
    if (hosted->formatName() == "LV2")
    {
        if (runner.allocations > 0)
            std::cout << "[   note   ] LV2: " << runner.allocations
                      << " heap allocation(s) inside processBlock over " << runner.blocks
                      << " blocks (the host's queue of port values for the editor)\n";
    }
    else
    {
        EXPECT_EQ (runner.allocations, 0)
            << hosted->formatName() << ": heap allocations inside processBlock over " << runner.blocks
            << " blocks";
    }
}

void HostFixture::expectQuietWithinTail (const Tail& tail)
{
    // The last 100 ms of the reported tail must be below -120 dBFS throughout.
    constexpr double quietStretch = 0.1;
    // A reported tail of 2 s must be quiet from 1.9 s on. A tail reported shorter than 0.1 s fails
    // even when the output stopped at once.
    EXPECT_LE (tail.lastLoudSeconds, tail.reportedSeconds - quietStretch)
        << "still above -120 dBFS " << tail.lastLoudSeconds << " s after the input stopped; reported tail "
        << tail.reportedSeconds << " s";
}

} // namespace praxle::host
