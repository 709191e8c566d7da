#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace praxle::host
{

/** Stereo test signals, each a freshly allocated two-channel buffer of the given length in samples. */
namespace signals
{
/** Digital silence. */
juce::AudioBuffer<float> silence (int samples);

/** Uniform white noise in [-level, level], independent per channel, from a fixed seed. */
juce::AudioBuffer<float> whiteNoise (int samples, float level, unsigned seed);

/** A square wave switching between +level and -level, the same on both channels. */
juce::AudioBuffer<float> squareWave (int samples, double frequencyHz, double sampleRate, float level);

/** A sine wave, the same on both channels. */
juce::AudioBuffer<float> sine (int samples, double frequencyHz, double sampleRate, float level);

/** Noise at half scale interrupted by bursts of NaN, +infinity and -infinity, on one
    channel or both: the host's garbage the plug-in must swallow. */
juce::AudioBuffer<float> nonFiniteBursts (int samples, unsigned seed);

/** The given signals one after the other. */
juce::AudioBuffer<float> concatenate (std::initializer_list<const juce::AudioBuffer<float>*> parts);
} // namespace signals

} // namespace praxle::host
