// Host signals at the sample rates and block sizes hosts use: the output stays finite,
// normal and bounded, the processing allocates nothing, and the tail dies within the
// length the plug-in reports.
#include "Signals.h"
#include "HostFixture.h"
#include "HostOptions.h"

#include <iostream>

namespace praxle::host
{
namespace
{
/** With both decays and the bass multiplier at their minimum the tail lasts well under a
    second; what LV2 hosts, which know no tail length, wait for instead. */
constexpr double shortTailSeconds = 2.0;
/** The same for the default settings (hall decay 4.2 s, bass multiplier 1.3). */
constexpr double defaultTailSeconds = 15.0;

/** +12 dBFS. Inputs reach full scale; at the default mix and output the reverb adds a wet
    signal of comparable level, so a healthy output stays within a few dB of full scale. */
constexpr float signalPeakBound = 4.0f;

struct BlockPattern
{
    const char* name;
    int announced;          ///< block size given to prepareToPlay
    std::vector<int> sizes; ///< block sizes played, cycled
};

struct SignalCase
{
    double sampleRate;
    BlockPattern blocks;
};

std::vector<SignalCase> signalCases()
{
    const BlockPattern patterns[] = {
        {"Blocks1", 1, {1}},
        {"Blocks7", 7, {7}},
        {"Blocks33", 33, {33}},
        {"Blocks511", 511, {511}},
        {"Blocks2048", 2048, {2048}},
        // Hosts hand over blocks larger than announced and of changing sizes, empty ones included.
        {"LargerThanAnnounced", 64, {1000, 3, 2048, 65}},
        {"Varying", 512, {512, 0, 1, 300, 17}},
    };
    std::vector<SignalCase> cases;
    for (const auto rate : {44100.0, 48000.0, 96000.0})
        for (const auto& pattern : patterns)
            cases.push_back ({rate, pattern});
    return cases;
}

/** Silence, white noise, a full-scale square wave and bursts of NaN and infinities. */
juce::AudioBuffer<float> hostSignals (double sampleRate)
{
    const auto silence = signals::silence (scaledSamples (0.05, sampleRate));
    const auto noise = signals::whiteNoise (scaledSamples (0.2, sampleRate), 1.0f, 5);
    const auto square = signals::squareWave (scaledSamples (0.2, sampleRate), 100.0, sampleRate, 1.0f);
    const auto bursts = signals::nonFiniteBursts (scaledSamples (0.2, sampleRate), 9);
    return signals::concatenate ({&silence, &noise, &square, &bursts});
}

int largestBlock (const BlockPattern& pattern)
{
    return *std::max_element (pattern.sizes.begin(), pattern.sizes.end());
}

class HostSignals : public HostFixture, public testing::WithParamInterface<SignalCase>
{
};

using DefaultSettings = HostFixture;
} // namespace

TEST_P (HostSignals, OutputStaysCleanAndDiesWithinTheReportedTail)
{
    const auto& [rate, blocks] = GetParam();
    if (largestBlock (blocks) > blocks.announced && hosted->formatName() == "VST3")
        GTEST_SKIP()
            << "VST3 forbids blocks above the announced maximum (maxSamplesPerBlock); the framework's "
               "VST3 client copies them into buffers of that size and overruns them";
    plugin().prepareToPlay (rate, blocks.announced);
    useShortDecays(); // after preparing: see HostFixture::useShortDecays
    BlockRunner runner (plugin(), largestBlock (blocks));

    const auto tail = playThenTail (runner, hostSignals (rate), blocks.sizes, rate, shortTailSeconds);

    expectCleanOutput (runner, signalPeakBound);
    expectQuietWithinTail (tail);
    std::cout << "[ measured ] " << hosted->formatName() << " " << rate << " Hz " << blocks.name << ": peak "
              << toDecibels (runner.stats.peak) << " dBFS, silent " << tail.lastLoudSeconds
              << " s after the input (tail " << tail.reportedSeconds << " s)\n";
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, HostSignals, testing::ValuesIn (signalCases()),
                          [] (const testing::TestParamInfo<SignalCase>& testCase) {
                              return std::to_string ((int)testCase.param.sampleRate) +
                                     testCase.param.blocks.name;
                          });

TEST_F (DefaultSettings, TheTailDiesWithinTheReportedLength)
{
    constexpr double rate = 48000.0;
    plugin().prepareToPlay (rate, defaultBlockSize);
    BlockRunner runner (plugin(), defaultBlockSize);

    const auto tail = playThenTail (runner, signals::whiteNoise (scaledSamples (0.5, rate), 0.5f, 3),
                                    {defaultBlockSize}, rate, defaultTailSeconds);

    expectCleanOutput (runner, signalPeakBound);
    expectQuietWithinTail (tail);
    std::cout << "[ measured ] " << hosted->formatName() << " defaults: silent " << tail.lastLoudSeconds
              << " s after the input (tail " << tail.reportedSeconds << " s)\n";
}

} // namespace praxle::host
