#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Audio from the render tool's input file. The file is the user's and may hold anything,
    so the counts in its header are checked before they size any memory. */
struct InputAudio
{
    /** Two channels; a mono file is copied to both. */
    juce::AudioBuffer<float> audio;
    /** Sample rate of audio in Hz. */
    double sampleRate = 0.0;
    /** Empty when the audio was read; otherwise why it was not, for the user. */
    juce::String error;
};

/** Longest input in frames, as read and after resampling: a quarter of the largest int, so
    that two channels of it can still be sized and addressed. */
constexpr juce::int64 maxInputFrames = std::numeric_limits<int>::max() / 4;

/** Reads stream (called sourceName in messages) as a WAV file of mono or stereo audio of finite samples,
    at most maxFrames frames long. */
InputAudio readInputAudio (std::unique_ptr<juce::InputStream> stream, const juce::String& sourceName,
                           juce::int64 maxFrames = maxInputFrames);

/** input at rate Hz (one of the tool's render rates): unchanged when it is at that rate
    already, else resampled; an error when rate is not a render rate or the result would
    be longer than maxFrames. */
InputAudio atRenderRate (InputAudio input, double rate, juce::int64 maxFrames = maxInputFrames);
