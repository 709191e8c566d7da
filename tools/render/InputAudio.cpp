/*
 * Decodes a WAV stream into two channels of finite samples and brings them to the render rate.
 * Both steps report failure through the error field of what they return instead of throwing, so a
 * caller tests error before using audio. Each compares the frame count with maxFrames before
 * narrowing it to int.
 */
#include "InputAudio.h"

#include "RenderOptions.h"
#include "frame/FiniteAudio.h"

#include <cmath>

namespace
{
InputAudio failure (const juce::String& message)
{
    InputAudio result;
    result.error = message;
    return result;
}
} // namespace

InputAudio readInputAudio (std::unique_ptr<juce::InputStream> stream, const juce::String& sourceName,
                           juce::int64 maxFrames)
{
    // WAV only, as the usage says: the framework's other decoders add nothing here, and its
    // MP3 decoder indexes past a table on damaged data.
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the true argument has it deleted even when no
    // reader can be made. A null stream skips the decoder and ends in the same error below.
    const std::unique_ptr<juce::AudioFormatReader> reader (
        stream == nullptr ? nullptr : wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return failure ("cannot read audio from " + sourceName);
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return failure ("only mono or stereo input is rendered, not " + juce::String (reader->numChannels) +
                        " channels");
    if (! std::isfinite (reader->sampleRate) || reader->sampleRate <= 0.0)
        return failure ("the input's sample rate is not a positive number");
    if (reader->lengthInSamples < 0 || reader->lengthInSamples > maxFrames)
        return failure ("input too long");

    InputAudio input;
    input.sampleRate = reader->sampleRate;
    input.audio.setSize (2, (int)reader->lengthInSamples);
    reader->read (&input.audio, 0, input.audio.getNumSamples(), 0, true, reader->numChannels > 1);
    if (reader->numChannels == 1)
        input.audio.copyFrom (1, 0, input.audio, 0, 0, input.audio.getNumSamples());
    if (! praxle::allFinite (input.audio))
        return failure ("the input holds samples that are not numbers");
    return input;
}

InputAudio atRenderRate (InputAudio input, double rate, juce::int64 maxFrames)
{
    // Negating the range test refuses a NaN rate too, since NaN fails both comparisons.
    if (! (rate >= minRenderRate && rate <= maxRenderRate))
        return failure ("cannot render at " + juce::String (rate) + " Hz; give --rate from " +
                        juce::String (minRenderRate) + " to " + juce::String (maxRenderRate));
    if (juce::exactlyEqual (rate, input.sampleRate))
        return input;

    // Input frames per output frame: 44100 Hz to 48000 Hz gives 0.91875, so 44100 frames become
    // 48000. A fraction of a frame is rounded up.
    const auto ratio = input.sampleRate / rate;
    const auto frames = std::ceil (input.audio.getNumSamples() / ratio);
    if (frames > (double)maxFrames)
        return failure ("input too long");

    InputAudio out;
    out.sampleRate = rate;
    out.audio.setSize (2, (int)frames);
    for (int c = 0; c < 2; ++c)
    {
        // The interpolator remembers past samples, so each channel starts with a new one.
        juce::WindowedSincInterpolator interpolator;
        interpolator.process (ratio, input.audio.getReadPointer (c), out.audio.getWritePointer (c),
                              out.audio.getNumSamples(), input.audio.getNumSamples(), 0);
    }
    return out;
}
