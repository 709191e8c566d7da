#pragma once

#include "OutputCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace praxle::host
{

/** Plays a signal through a prepared plug-in in host blocks, as an audio thread does:
    every block is copied into a buffer allocated up front, processed in place and added to
    the output statistics. Allocations made by the calling thread inside processBlock are counted. */
class BlockRunner
{
public:
    /** Called before each block with the index of its first sample in the signal. */
    using BlockHook = std::function<void (std::int64_t firstSample)>;

    /** largestBlock: the longest block the runner will ever play, in samples. */
    BlockRunner (juce::AudioProcessor& plugin, int largestBlock);

    /** Plays the whole signal in blocks whose sizes cycle through blockSizes. */
    void play (const juce::AudioBuffer<float>& signal, const std::vector<int>& blockSizes,
               const BlockHook& beforeBlock = {});

    /** Plays one block of numSamples samples taken from the signal at offset. */
    void playBlock (const juce::AudioBuffer<float>& signal, int offset, int numSamples);

    /** The statistics of everything played so far. */
    OutputStats stats;

    /** Heap allocations made by processBlock on the playing thread so far. */
    std::int64_t allocations = 0;

    /** Host blocks played so far. */
    std::int64_t blocks = 0;

private:
    juce::AudioProcessor& plugin;
    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;
};

} // namespace praxle::host
