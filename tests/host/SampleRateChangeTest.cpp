// A host that changes the sample rate calls prepareToPlay again without releasing the
// plug-in first; each new rate must give clean output and a tail that still dies in time.
#include "HostFixture.h"
#include "HostOptions.h"
#include "Signals.h"

#include <iostream>
#include <utility>

namespace praxle::host
{

using SampleRateChange = HostFixture;

TEST_F (SampleRateChange, RePreparingWithoutReleaseKeepsTheOutputCleanAndTheTailShort)
{
    // +12 dBFS, as for the host signals: half-scale noise at the default mix stays far below.
    constexpr float peakBound = 4.0f;
    // What LV2 hosts, which know no tail length, wait for: the tail at the shortest decays lasts well under a
    // second.
    constexpr double shortTailSeconds = 2.0;
    struct Setting
    {
        double rate;
        int blockSize;
    };
    constexpr Setting settings[] = {
        {44100.0, 512}, {96000.0, 1024}, {48000.0, 64}, {96000.0, 256}, {44100.0, 2048}};

    // Set once, after the first preparing (see HostFixture::useShortDecays): every later one keeps them.
    bool shortDecaysSet = false;
    for (const auto& [rate, blockSize] : settings)
    {
        plugin().prepareToPlay (rate, blockSize);
        if (! std::exchange (shortDecaysSet, true))
            useShortDecays();
        BlockRunner runner (plugin(), blockSize);
        const auto tail = playThenTail (runner, signals::whiteNoise (scaledSamples (0.3, rate), 0.5f, 4),
                                        {blockSize}, rate, shortTailSeconds);

        SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
        expectCleanOutput (runner, peakBound);
        expectQuietWithinTail (tail);
        std::cout << "[ measured ] " << hosted->formatName() << " re-prepared at " << rate << " Hz: peak "
                  << toDecibels (runner.stats.peak) << " dBFS, silent " << tail.lastLoudSeconds
                  << " s after the input (tail " << tail.reportedSeconds << " s)\n";
    }
}

} // namespace praxle::host
