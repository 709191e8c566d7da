/*
 * Implements an effect that logs how its base class cuts audio into sub-blocks. Reading the
 * controls sets a flag, and processing stores the sub-block's length together with that flag, so
 * the two lists stay in step by index. Tests can also have it allocate or spoil a sample.
 */
#include "TestEffect.h"

#include "EmbeddedFiles.h"
#include "frame/Parameters.h"

#include <utility>

TestEffect::TestEffect()
    : praxle::FxProcessor ("TestEffect", {}, tollivar::embeddedResources())
{
}

void TestEffect::prepareFx (double, int maxBlock)
{
    preparedMaxBlock = maxBlock;
    // Room for a long test, so that recording never allocates on the audio thread.
    subBlockLengths.reserve (1 << 16);
    subBlockStarts.reserve (1 << 16);
}

void TestEffect::processFx (juce::AudioBuffer<float>& block)
{
    if (allocateInProcess)
        lastAllocation = std::make_unique<float[]> ((size_t)block.getNumSamples());
    subBlockLengths.push_back (block.getNumSamples());
    // Reads and clears the flag in one step, so that further sub-blocks are not marked until the
    // controls are read again.
    subBlockStarts.push_back (std::exchange (controlsRead, false));
    block.applyGain (outputGain);
    if (poisonSample >= 0)
    {
        // Written after the gain and in the first channel only; the index must lie inside this
        // sub-block.
        block.setSample (0, poisonSample, std::numeric_limits<float>::quiet_NaN());
        poisonSample = -1;
    }
}

void TestEffect::setBypass (bool on)
{
    getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

juce::AudioBuffer<float> constantBuffer (int channels, int n, float value)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, n);
    return buffer;
}
