#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace praxle::host
{

/** A plug-in binary opened through the framework's hosting, the way a host opens it: the
    format is chosen by the bundle's extension, the bundle is scanned for its plug-in types
    and the first type is instantiated. The format outlives the instance. */
class HostedPlugin
{
public:
    /** Opens the bundle; check instance() or error() afterwards. */
    HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize);

    /** The loaded instance, or null when loading failed. */
    juce::AudioPluginInstance* instance() const { return plugin.get(); }

    /** Why loading failed; empty when it worked. */
    const juce::String& error() const { return failure; }

    /** The format's name, "VST3" or "LV2". */
    juce::String formatName() const;

private:
    // Declared first, destroyed last: the instance may still call into its format.
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::String failure;
};

} // namespace praxle::host
