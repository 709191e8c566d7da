#pragma once

namespace praxle::dsp
{

/** Decides when a reverb may stop running its networks: once its input has been silent, and its
    wet signal below the same level, for longer than the longest path from the input to the wet
    output (both pre-delays in series, then the diffusers), so that no onset is still under way. */
class SleepGate
{
public:
    /** Sample magnitude up to which a signal counts as silence: -120 dBFS. */
    static constexpr float silenceLevel = 1.0e-6f;

    void prepare (float sampleRate) noexcept;
    void reset() noexcept;

    /** Index of the first sample of either channel above the silence level, or numSamples. */
    static int firstSound (const float* left, const float* right, int numSamples) noexcept;
    /** Number of silent samples at the end of a block, numSamples when all of it is silent. */
    static int trailingSilence (const float* left, const float* right, int numSamples) noexcept;

    /** Accounts one processed block: its trailing silent input, and the peak of its wet signal. */
    void observe (int silentInputAtEnd, int numSamples, float wetPeak) noexcept;

    /** True once input and wet signal have both been silent for the whole hold time. */
    bool mayRest() const noexcept { return silentInput >= holdSamples && quietWet >= holdSamples; }

private:
    int holdSamples = 48000;
    int silentInput = 0;
    int quietWet = 0;
};

} // namespace praxle::dsp
