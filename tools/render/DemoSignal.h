#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short stereo demo the render tool synthesizes itself: a drum hit and a few plucked
    notes, then silence for the tail, at the given sample rate. */
juce::AudioBuffer<float> synthesizeDemo (double sampleRate);
