// Every parameter turned from one end to the other while a steady tone plays: the output
// must glide, never jump. A click shows as a sample-to-sample step far above the steps of
// the steady output at either end of the sweep.
#include "HostFixture.h"
#include "HostOptions.h"
#include "Signals.h"

#include <iostream>

namespace praxle::host
{
namespace
{
using ParameterSweep = HostFixture;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;
/** The largest step allowed while sweeping, as a multiple of the steady output's largest
    step at either end: a glide may raise the level a little on its way, a click jumps by
    many times the tone's own step. */
constexpr float stepFactor = 3.0f;

/** +18 dBFS: a half-scale tone with the output gain at +12 dB and the wet signal on top. */
constexpr float peakBound = 8.0f;
} // namespace

TEST_F (ParameterSweep, EveryParameterGlidesFromEndToEnd)
{
    // A low tone at half scale has small steps of its own (0.5 x 2 pi x 110 / 48000, about
    // 0.007), so a click stands out.
    const auto settle = signals::sine (scaledSamples (0.4, rate), 110.0, rate, 0.5f);
    const auto steady = signals::sine (scaledSamples (0.2, rate), 110.0, rate, 0.5f);
    const auto sweep = signals::sine (scaledSamples (1.0, rate), 110.0, rate, 0.5f);
    plugin().prepareToPlay (rate, blockSize);
    // Largest sample-to-sample step of one stretch of output.
    const auto largestStepOver =
        [this] (const juce::AudioBuffer<float>& tone, const BlockRunner::BlockHook& beforeBlock = {})
    {
        BlockRunner runner (plugin(), blockSize);
        runner.play (tone, {blockSize}, beforeBlock);
        expectCleanOutput (runner, peakBound);
        return runner.stats.largestStep;
    };

    for (auto* swept : plugin().getParameters())
    {
        // The framework's program-change parameter loads whole presets: covered by the program scenario.
        if (swept->getName (100) == "Program")
            continue;
        for (auto* p : plugin().getParameters())
            if (p != swept && p->getName (100) != "Program")
                p->setValueNotifyingHost (p->getDefaultValue());
        swept->setValueNotifyingHost (0.0f);
        largestStepOver (settle);
        const auto atStart = largestStepOver (steady);

        const auto sweepSamples = (float)sweep.getNumSamples();
        const auto duringSweep =
            largestStepOver (sweep, [&] (std::int64_t firstSample)
                             { swept->setValueNotifyingHost ((float)firstSample / sweepSamples); });
        swept->setValueNotifyingHost (1.0f);
        const auto afterSweep = largestStepOver (settle);
        const auto atEnd = largestStepOver (steady);

        const auto bound = stepFactor * std::max (atStart, atEnd);
        const auto largest = std::max (duringSweep, afterSweep);
        EXPECT_LE (largest, bound) << hosted->formatName() << " " << swept->getName (100) << ": steady steps "
                                   << atStart << " and " << atEnd;
        std::cout << "[ measured ] " << hosted->formatName() << " sweep " << swept->getName (100)
                  << ": largest step " << largest << " (bound " << bound << ")\n";
    }
}

} // namespace praxle::host
