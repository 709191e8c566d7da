#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace praxle::host
{

/** -120 dBFS: the level below which the output counts as silent. */
constexpr float quietLevel = 1.0e-6f;

/** What a stretch of plug-in output looked like, gathered block by block in the order played. */
struct OutputStats
{
    /** Samples that were NaN or infinite. */
    std::int64_t nonFinite = 0;
    /** Nonzero samples below the smallest normal float. */
    std::int64_t subnormals = 0;
    /** Largest magnitude of a finite sample (linear, full scale = 1). */
    float peak = 0.0f;
    /** Largest difference between consecutive finite samples of one channel, across block edges. */
    float largestStep = 0.0f;
    /** Samples seen per channel. */
    std::int64_t samples = 0;
    /** Index of the last sample louder than quietLevel on either channel; -1 if none. */
    std::int64_t lastLoudSample = -1;

    /** Adds the first numSamples samples of channels 0 and 1 of the block. */
    void add (const juce::AudioBuffer<float>& block, int numSamples);

    /** Forgets the step history so that the next block starts a new stretch (after a re-prepare). */
    void breakContinuity() { hasPrevious = false; }

private:
    std::array<float, 2> previous{};
    bool hasPrevious = false;
};

/** Peak in dBFS, for messages. */
float toDecibels (float linear);

} // namespace praxle::host
