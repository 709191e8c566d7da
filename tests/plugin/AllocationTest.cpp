#include "TestEffect.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
/** Allocations made by processBlock over a few blocks that cover sub-blocks, bypass
    ramps, the non-finite guard and the values announced after a state restore. */
std::size_t allocationsWhileProcessing (praxle::FxProcessor& effect)
{
    effect.prepareToPlay (48000.0, 256);
    auto buffer = constantBuffer (2, 1000, 0.5f);
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi); // the first block may touch lazily made framework state
    // A restored state makes the next block tell the host every value.
    juce::MemoryBlock state;
    effect.getStateInformation (state);
    effect.setStateInformation (state.getData(), (int)state.getSize());

    praxle::test::AllocationCounter counter;
    for (int block = 0; block < 8; ++block)
    {
        if (block == 4)
            effect.getBypassParameter()->setValue (1.0f);
        buffer.setSample (0, 3, block == 6 ? std::numeric_limits<float>::quiet_NaN() : 0.5f);
        effect.processBlock (buffer, midi);
    }
    return counter.count();
}
} // namespace

TEST (RealTimeSafety, TheFrameAllocatesNothingWhileProcessing)
{
    TestEffect effect;
    effect.poisonSample = -1;
    EXPECT_EQ (allocationsWhileProcessing (effect), 0u);
}

TEST (RealTimeSafety, TheCheckCatchesAnEffectThatAllocates)
{
    TestEffect effect;
    effect.allocateInProcess = true;
    EXPECT_GT (allocationsWhileProcessing (effect), 0u);
}

TEST (RealTimeSafety, ThePlugInAllocatesNothingWhileProcessing)
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    EXPECT_EQ (allocationsWhileProcessing (dynamic_cast<praxle::FxProcessor&> (*plugin)), 0u);
}
