/*
 * Cuts a signal into host blocks, has the plug-in process each in place and adds the results to
 * totals that carry on from one call to the next.
 */
#include "BlockRunner.h"

#include "support/AllocationCounter.h"

namespace praxle::host
{

BlockRunner::BlockRunner (juce::AudioProcessor& processor, int largestBlock)
    : plugin (processor)
    , work (2, largestBlock)
{
    midi.ensureSize (256);
}

void BlockRunner::play (const juce::AudioBuffer<float>& signal, const std::vector<int>& blockSizes,
                        const BlockHook& beforeBlock)
{
    size_t next = 0;
    for (int offset = 0; offset < signal.getNumSamples();)
    {
        // The last block is cut to what remains: 1000 samples at size 512 give 512 and 488. The
        // size list must not be empty, and a size of zero would stall the loop.
        const auto numSamples = std::min (blockSizes[next], signal.getNumSamples() - offset);
        next = (next + 1) % blockSizes.size();
        if (beforeBlock)
            beforeBlock (offset);
        playBlock (signal, offset, numSamples);
        offset += numSamples;
    }
}

void BlockRunner::playBlock (const juce::AudioBuffer<float>& signal, int offset, int numSamples)
{
    jassert (numSamples <= work.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        work.copyFrom (channel, 0, signal, channel % signal.getNumChannels(), offset, numSamples);
    // A view of exactly the block's length, on the memory allocated up front.
    juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, numSamples);
    {
        // The counter's scope holds processBlock alone, so copying and statistics stay out of the
        // count.
        praxle::test::AllocationCounter counter;
        plugin.processBlock (block, midi);
        allocations += (std::int64_t)counter.count();
    }
    // Events the plug-in left in the buffer must not become input to the next block.
    midi.clear();
    stats.add (block, numSamples);
    ++blocks;
}

} // namespace praxle::host
