#pragma once

#include "core/EffectCore.h"
#include "frame/PresetLibrary.h"

namespace praxle
{
/** The presets of an effect built on the frame, as a host's browser reads them without an
    instance: a preset library of its own over the effect's compiled files. */
class LibraryCatalogue final : public PresetCatalogue
{
public:
    LibraryCatalogue (const juce::String& pluginName, const PluginResources& resources)
        : library (pluginName, resources)
    {
    }

    std::vector<PresetSummary> factoryPresets() const override
    {
        std::vector<PresetSummary> summaries;
        for (const auto& preset : library.factoryPresets())
            summaries.push_back ({preset.name, preset.category});
        return summaries;
    }

    juce::File userPresetFolder() const override { return library.userPresetDir(); }

    juce::String userPresetExtension() const override { return PresetLibrary::fileExtension; }

    std::optional<PresetSummary> readUserPreset (const juce::File& file, juce::String& error) const override
    {
        const auto preset = PresetLibrary::readPresetFile (file, error);
        if (! preset.has_value())
            return std::nullopt;
        return PresetSummary{preset->name, preset->category};
    }

private:
    PresetLibrary library;
};
} // namespace praxle
