/*
 * Brings a stored corpus file back into a live plug-in instance and turns that instance into
 * comparable data. load() puts the file in place and returns the instance, describe() reads its
 * values into a JSON-ready object, and render() runs the test signal through it to a thinned list
 * of samples. writeFloats() and readFloats() move such lists to and from disk. The functions share
 * no state beyond the instance passed between them.
 */
#include "SavedCorpus.h"

#include "support/PluginInstance.h"
#include "support/TestSignal.h"

#include <algorithm>

namespace praxle::test::savedcorpus
{
juce::var RenderSettings::toVar (const juce::String& file) const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("file", file);
    object->setProperty ("sampleRate", sampleRate);
    object->setProperty ("blockSize", blockSize);
    object->setProperty ("frames", frames);
    object->setProperty ("keepEvery", keepEvery);
    return object.release();
}

RenderSettings RenderSettings::fromVar (const juce::var& render)
{
    // Filled by position, so this order must follow the struct's fields. A missing property reads
    // as 0, not as the field's default.
    return {render["sampleRate"], render["blockSize"], render["frames"], render["keepEvery"]};
}

juce::File folder()
{
    return juce::File (PRAXLE_SAVED_CORPUS_DIR);
}

juce::var describe (FxProcessor& plugin)
{
    auto parameters = std::make_unique<juce::DynamicObject>();
    for (auto* parameter : plugin.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto entry = std::make_unique<juce::DynamicObject>();
            const auto id = ranged->getParameterID();
            // Widening float to double is exact, so casting back gives the same float.
            entry->setProperty ("value", (double)plugin.rawValue (id));
            entry->setProperty ("normalised", (double)ranged->getValue());
            parameters->setProperty (id, entry.release());
        }

    // The test walks the keys a stored item holds and looks them up here, so renaming one fails
    // older items, while an added one goes unchecked for them.
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("presetKind", plugin.presetKind());
    object->setProperty ("presetName", plugin.presetName());
    object->setProperty ("ui", plugin.uiState());
    object->setProperty ("presetLock", plugin.presetLibrary().presetLock());
    object->setProperty ("program", plugin.getCurrentProgram());
    object->setProperty ("parameters", parameters.release());
    return object.release();
}

std::unique_ptr<FxProcessor> load (const juce::String& kind, const juce::File& stored,
                                   const juce::File& scratch)
{
    const auto presets = scratch.getChildFile ("Presets");
    if (kind == "settings")
    {
        // The settings are read when an instance is made, so they go where a first instance looks.
        const auto target = makePlugin (presets)->presetLibrary().settingsFile();
        // The instance that gave the path was a temporary and is already gone; only the one made
        // after the copy reads the file.
        target.getParentDirectory().createDirectory();
        stored.copyFileTo (target);
        return makePlugin (presets);
    }

    auto plugin = makePlugin (presets);
    if (kind == "state")
    {
        juce::MemoryBlock blob;
        stored.loadFileAsData (blob);
        plugin->setStateInformation (blob.getData(), (int)blob.getSize());
    }
    else if (kind == "userPreset")
    {
        presets.createDirectory();
        // The file name is kept because the preset is then asked for by that name without its
        // extension.
        stored.copyFileTo (presets.getChildFile (stored.getFileName()));
        plugin->loadPreset ("user", stored.getFileNameWithoutExtension());
    }
    else
        return nullptr;
    return plugin;
}

std::vector<float> render (FxProcessor& plugin, const RenderSettings& settings)
{
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);
    ImpulseAndNoiseBurst input;
    juce::AudioBuffer<float> block (2, settings.blockSize);
    juce::MidiBuffer midi;
    std::vector<float> kept;
    for (int start = 0; start < settings.frames; start += settings.blockSize)
    {
        const auto n = std::min (settings.blockSize, settings.frames - start);
        // The last block may be shorter: 36000 frames in blocks of 256 end with one of 160.
        block.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const auto [left, right] = input.at (start + i);
            block.setSample (0, i, left);
            block.setSample (1, i, right);
        }
        plugin.processBlock (block, midi);
        // Counts from the start of the render, not of the block: with 256 and 15, the second block
        // first keeps frame 270, its i = 14.
        for (int i = 0; i < n; ++i)
            if ((start + i) % settings.keepEvery == 0)
            {
                kept.push_back (block.getSample (0, i));
                kept.push_back (block.getSample (1, i));
            }
    }
    plugin.releaseResources();
    return kept;
}

bool writeFloats (const juce::File& file, const std::vector<float>& samples)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk() || out.truncate().failed())
        return false;
    for (const auto x : samples)
        out.writeFloat (x); // the framework writes little-endian on every machine
    // Writes are buffered, so a failure may show in the status only after flushing.
    out.flush();
    return out.getStatus().wasOk();
}

std::vector<float> readFloats (const juce::File& file)
{
    juce::FileInputStream in (file);
    std::vector<float> samples;
    // One to three leftover bytes are ignored, and a file that cannot be opened gives an empty
    // list.
    while (in.openedOk() && in.getNumBytesRemaining() >= (juce::int64)sizeof (float))
        samples.push_back (in.readFloat());
    return samples;
}
} // namespace praxle::test::savedcorpus
