/*
 * Loading happens entirely in the constructor, and each stage needs the one before it: a format,
 * then a scan, then an instance. A stage that fails leaves its reason in failure and plugin null,
 * so callers test for that after construction.
 */
#include "HostedPlugin.h"

namespace praxle::host
{
namespace
{
std::unique_ptr<juce::AudioPluginFormat> formatFor (const juce::File& bundle)
{
    if (bundle.hasFileExtension ("vst3"))
        return std::make_unique<juce::VST3PluginFormat>();
    if (bundle.hasFileExtension ("lv2"))
        return std::make_unique<juce::LV2PluginFormat>();
    return {};
}
} // namespace

HostedPlugin::HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize)
    : format (formatFor (bundle))
{
    if (format == nullptr)
    {
        failure = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return;
    }

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        failure = format->getName() + " found no plug-in in " + bundle.getFullPathName();
        return;
    }
    // The call writes its own reason into failure, so the fallback below applies only when it
    // returned null without giving one.
    plugin = format->createInstanceFromDescription (*types[0], sampleRate, blockSize, failure);
    if (plugin == nullptr && failure.isEmpty())
        failure = format->getName() + " could not instantiate " + types[0]->name;
}

juce::String HostedPlugin::formatName() const
{
    return format != nullptr ? format->getName() : juce::String();
}

} // namespace praxle::host
