/*
 * Builds the test inputs as whole buffers in memory, so a test can play one signal in blocks of
 * any size. Each sample depends only on the arguments, which makes runs repeatable. The garbage
 * signal is laid over white noise, and concatenate joins finished signals into one longer input.
 */
#include "Signals.h"

#include <cmath>
#include <limits>
#include <random>

namespace praxle::host::signals
{

juce::AudioBuffer<float> silence (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    // A new AudioBuffer does not zero its samples, so silence needs this call.
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> whiteNoise (int samples, float level, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-level, level);
    juce::AudioBuffer<float> buffer (2, samples);
    // Both channels draw from one generator, left first, so changing the length also changes the
    // right channel's values.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i, uniform (random));
    return buffer;
}

juce::AudioBuffer<float> squareWave (int samples, double frequencyHz, double sampleRate, float level)
{
    juce::AudioBuffer<float> buffer (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        // Phase is the fraction of the current cycle: at 100 Hz and 48000 Hz a cycle is 480
        // samples, so sample 240 has phase 0.5 and is the first at -level.
        const auto phase = std::fmod (i * frequencyHz / sampleRate, 1.0);
        const auto value = phase < 0.5 ? level : -level;
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value);
    }
    return buffer;
}

juce::AudioBuffer<float> sine (int samples, double frequencyHz, double sampleRate, float level)
{
    juce::AudioBuffer<float> buffer (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto value =
            level * (float)std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value);
    }
    return buffer;
}

juce::AudioBuffer<float> nonFiniteBursts (int samples, unsigned seed)
{
    constexpr float garbage[] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    // Bursts of a few dozen samples every few hundred: long enough to span block edges.
    constexpr int period = 397, burstLength = 37;

    auto buffer = whiteNoise (samples, 0.5f, seed);
    for (int start = 0, burst = 0; start < samples; start += period, ++burst)
    {
        // Value and channels cycle separately: burst 0 is NaN on both, burst 1 (from sample 397)
        // +infinity on the left only, burst 2 -infinity on both, burst 3 NaN on the left only. All
        // six combinations take six bursts.
        const auto value = garbage[burst % 3];
        const auto bothChannels = burst % 2 == 0;
        // The limit cuts a last burst that would run past the end of the buffer.
        for (int i = start; i < std::min (samples, start + burstLength); ++i)
        {
            buffer.setSample (0, i, value);
            if (bothChannels)
                buffer.setSample (1, i, value);
        }
    }
    return buffer;
}

juce::AudioBuffer<float> concatenate (std::initializer_list<const juce::AudioBuffer<float>*> parts)
{
    int total = 0;
    for (const auto* part : parts)
        total += part->getNumSamples();

    juce::AudioBuffer<float> buffer (2, total);
    int start = 0;
    for (const auto* part : parts)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, start, *part, channel, 0, part->getNumSamples());
        start += part->getNumSamples();
    }
    return buffer;
}

} // namespace praxle::host::signals
