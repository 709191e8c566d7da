// tollivar-render: renders audio through the Tollivar processor offline, the way a host
// would, and writes the result as a WAV file.
#include "DemoSignal.h"
#include "FloatWavHeader.h"
#include "InputAudio.h"
#include "RenderOptions.h"
#include "frame/FxProcessor.h"
#include "frame/NumberText.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
/** Below this the output counts as silent (-120 dBFS). */
constexpr float silenceLevel = 1.0e-6f;
// Used for the demo and the impulse when no rate was given; a file brings its own rate.
constexpr double defaultSampleRate = 48000.0;

// Thrown by the helpers below and caught in main, which prints the message and exits with 1.
struct Failure
{
    juce::String message;
};

/** The input as stereo at the render rate; the rate is chosen here when none was given. */
juce::AudioBuffer<float> loadInput (RenderOptions& options)
{
    if (options.source != RenderOptions::Source::file)
    {
        // The chosen rate is written back into options, because render, encodeWav and the closing
        // report all read it from there. So loadInput has to run before them.
        if (options.sampleRate <= 0.0)
            options.sampleRate = defaultSampleRate;
        if (options.source == RenderOptions::Source::demo)
            return synthesizeDemo (options.sampleRate);
        // A single frame at full scale on both channels: everything rendered after it is the
        // processor's tail.
        juce::AudioBuffer<float> impulse (2, 1);
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        return impulse;
    }

    if (! options.input.existsAsFile())
        throw Failure{"no such input file: " + options.input.getFullPathName()};
    auto input = readInputAudio (options.input.createInputStream(), options.input.getFullPathName());
    if (input.error.isEmpty())
    {
        if (options.sampleRate <= 0.0)
            options.sampleRate = input.sampleRate;
        input = atRenderRate (std::move (input), options.sampleRate);
    }
    // Catches a failure of either step, since atRenderRate reports its errors in the same field as
    // readInputAudio.
    if (input.error.isNotEmpty())
        throw Failure{input.error};
    return std::move (input.audio);
}

void applyPreset (praxle::FxProcessor& plugin, const juce::String& name)
{
    juce::StringArray known;
    for (const auto& preset : plugin.presetLibrary().factoryPresets())
        known.add (preset.name);
    // The match is case-sensitive, unlike the choice texts in normalisedValueFor, and is made
    // before loading so that a wrong name stops the run with the list of valid ones.
    if (! known.contains (name))
        throw Failure{"unknown preset '" + name +
                      "'; the factory presets are: " + known.joinIntoString (", ")};
    plugin.loadPreset ("factory", name);
}

/** A value text in the parameter's own units, as the normalised value the host would send. */
float normalisedValueFor (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // Choice and on/off parameters are dealt with first: they are ranged parameters too and would
    // otherwise be read as plain numbers.
    const auto id = parameter.getParameterID();
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        const auto index = choice->choices.indexOf (text, true);
        if (index < 0)
            throw Failure{id + " takes one of: " + choice->choices.joinIntoString (", ")};
        // A choice's own units are its index, so the third entry goes in as 2 and comes out
        // normalised.
        return choice->convertTo0to1 ((float)index);
    }
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        const auto word = text.toLowerCase();
        if (word == "on" || word == "true" || word == "1")
            return 1.0f;
        if (word == "off" || word == "false" || word == "0")
            return 0.0f;
        throw Failure{id + " takes on or off, not '" + text + "'"};
    }

    const auto& range = parameter.getNormalisableRange();
    const auto value = praxle::numbertext::wholeNumber (text.trim());
    // A text the parameter shows itself, such as a synced pre-delay's note value.
    if (const auto named = parameter.getValueForText (text);
        ! value && parameter.getText (named, 0).equalsIgnoreCase (text.trim()))
        return named;
    // Both ends of the range are allowed. The empty case is tested first, so the number is only
    // dereferenced when the text held one.
    if (! value || *value < range.start || *value > range.end)
        throw Failure{id + " takes a number from " + juce::String (range.start) + " to " +
                      juce::String (range.end) + " " + parameter.getLabel() + ", not '" + text + "'"};
    return parameter.convertTo0to1 ((float)*value);
}

void applySettings (praxle::FxProcessor& plugin, const RenderOptions& options)
{
    for (const auto& [id, text] : options.settings)
    {
        auto* parameter = plugin.findParameter (id);
        if (parameter == nullptr)
            throw Failure{"unknown parameter '" + id + "'"};
        // The value is worked out before the call, so a text that is refused throws with this
        // parameter untouched and nothing rendered yet.
        parameter->setValueNotifyingHost (normalisedValueFor (*parameter, text));
    }
}

struct Rendered
{
    juce::AudioBuffer<float> audio;
    // Time spent inside processBlock alone, without the copying around it; the real-time factor is
    // based on it.
    double processingSeconds = 0.0;
};

/** A host's transport that gives a fixed tempo and nothing else. */
class FixedTempo final : public juce::AudioPlayHead
{
public:
    explicit FixedTempo (double bpmToGive)
        : bpm (bpmToGive)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // Only the tempo is filled in; the other optional fields, such as the time in samples,
        // stay unset.
        PositionInfo position;
        position.setBpm (bpm);
        return position;
    }

private:
    double bpm;
};

/** The input followed by the reported tail (capped), stopping once a second of silence has passed. */
Rendered render (praxle::FxProcessor& plugin, const juce::AudioBuffer<float>& input,
                 const RenderOptions& options)
{
    // The plugin is handed a plain pointer to this local object, so it is taken back with
    // setPlayHead (nullptr) before the function returns.
    FixedTempo transport (options.tempo);
    if (options.tempo > 0.0)
        plugin.setPlayHead (&transport);
    const auto rate = options.sampleRate;
    plugin.setRateAndBufferSizeDetails (rate, options.blockSize);
    plugin.prepareToPlay (rate, options.blockSize);
    // The cap also keeps the length finite for a processor that reports an endless tail. With
    // 144000 input frames at 48 kHz and a tail of 2.5 s, total is 144000 + 120000 = 264000.
    const auto tail = std::min (plugin.getTailLengthSeconds(), options.maxTailSeconds);
    const auto total = input.getNumSamples() + (int)std::ceil (tail * rate);
    const auto silentRun = (int)rate;

    Rendered result{juce::AudioBuffer<float> (2, total)};
    result.audio.clear();
    juce::AudioBuffer<float> block (2, options.blockSize);
    juce::MidiBuffer midi;
    int written = 0;
    int quietSamples = 0;
    // Silence ends the render only once the input is used up, so a pause within it is kept. Quiet
    // is counted in whole blocks: at 48 kHz with blocks of 512, the 94th quiet block in a row
    // (48128 samples) reaches the limit.
    while (written < total && ! (written >= input.getNumSamples() && quietSamples >= silentRun))
    {
        // The last block may be shorter: a total of 1000 with blocks of 512 gives 512, then 488.
        const auto n = std::min (options.blockSize, total - written);
        block.setSize (2, n, false, false, true);
        // The block still holds the previous output, which would otherwise be fed back in wherever
        // the input doesn't cover it.
        block.clear();
        // Input frames left for this block. With 700 input frames and blocks of 512, the second
        // block takes 188 and leaves the rest silent; later blocks take 0.
        const auto fromInput = std::clamp (input.getNumSamples() - written, 0, n);
        for (int c = 0; c < 2 && fromInput > 0; ++c)
            block.copyFrom (c, 0, input, c, written, fromInput);

        const auto started = juce::Time::getHighResolutionTicks();
        plugin.processBlock (block, midi);
        result.processingSeconds +=
            juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        for (int c = 0; c < 2; ++c)
            result.audio.copyFrom (c, written, block, c, 0, n);
        // One sample at or above the threshold on either channel restarts the count for the whole
        // block.
        quietSamples = block.getMagnitude (0, n) < silenceLevel ? quietSamples + n : 0;
        written += n;
    }
    plugin.setPlayHead (nullptr);
    // Drops the unwritten end after an early stop; the `true` keeps the samples already there.
    result.audio.setSize (2, written, true);
    return result;
}

/** The rendered audio as a WAV file in memory. */
juce::MemoryBlock encodeWav (const juce::AudioBuffer<float>& audio, const RenderOptions& options)
{
    auto memory = std::make_unique<juce::MemoryOutputStream>();
    // Kept because ownership moves on to the writer, after which this is the only way to the
    // encoded bytes. It is valid only while the writer lives.
    auto* encoded = memory.get();
    std::unique_ptr<juce::OutputStream> stream = std::move (memory);
    const auto format = options.bitsPerSample == 32
                            ? juce::AudioFormatWriterOptions::SampleFormat::floatingPoint
                            : juce::AudioFormatWriterOptions::SampleFormat::integral;
    const auto writerOptions = juce::AudioFormatWriterOptions()
                                   .withSampleRate (options.sampleRate)
                                   .withNumChannels (2)
                                   .withBitsPerSample (options.bitsPerSample)
                                   .withSampleFormat (format);
    juce::WavAudioFormat wav;
    auto writer = wav.createWriterFor (stream, writerOptions);
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) ||
        ! writer->flush()) // completes the header; the writer owns the stream, so read it now
        throw Failure{"cannot encode " + options.output.getFullPathName()};
    return withFloatWavHeader (encoded->getMemoryBlock());
}

/** Writes through a temporary file, so a failed write never leaves a partial file behind. */
void writeWav (const juce::AudioBuffer<float>& audio, const RenderOptions& options)
{
    // Encoding comes first, so a failure there leaves the disk untouched.
    const auto wav = encodeWav (audio, options);
    juce::TemporaryFile temporary (options.output);
    if (! temporary.getFile().replaceWithData (wav.getData(), wav.getSize()) ||
        ! temporary.overwriteTargetFileWithTemporary())
        throw Failure{"cannot write " + options.output.getFullPathName()};
}

int run (const juce::StringArray& args)
{
    juce::String error;
    auto options = parseRenderOptions (args, error);
    // Help is answered before the error case, with exit code 0; arguments that don't parse give 2,
    // and a Failure later on gives 1.
    if (options && options->helpRequested)
    {
        std::cout << renderUsage();
        return 0;
    }
    if (! options)
    {
        std::cerr << "tollivar-render: " << error << "\n" << renderUsage();
        return 2;
    }

    const auto input = loadInput (*options);
    std::unique_ptr<praxle::FxProcessor> plugin (dynamic_cast<praxle::FxProcessor*> (createPluginFilter()));
    if (options->preset.isNotEmpty())
        applyPreset (*plugin, options->preset);
    // Settings follow the preset so that they override its values rather than being overwritten by
    // it.
    applySettings (*plugin, *options);

    const auto rendered = render (*plugin, input, *options);
    writeWav (rendered.audio, *options);

    const auto frames = rendered.audio.getNumSamples();
    // A fully silent render has a peak of 0, which the report shows as the floor of -200 dBFS.
    const auto peak = rendered.audio.getMagnitude (0, frames);
    // Ten seconds of audio processed in half a second is reported as a factor of 20.0; the lower
    // bound on the time avoids dividing by zero.
    const auto audioSeconds = frames / options->sampleRate;
    std::cout << "tollivar-render: " << frames << " frames written to " << options->output.getFullPathName()
              << ", peak " << juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1)
              << " dBFS, real-time factor "
              << juce::String (audioSeconds / std::max (rendered.processingSeconds, 1.0e-9), 1) << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Sets up the framework's message thread state and has to outlive the plugin, which is created
    // and destroyed inside run.
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    try
    {
        return run (args);
    }
    catch (const Failure& failure)
    {
        std::cerr << "tollivar-render: " << failure.message << "\n";
        return 1;
    }
}
