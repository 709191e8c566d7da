#pragma once

#include <juce_core/juce_core.h>

namespace praxle
{
/** What a concrete effect hands its frame and editor host: the files compiled into it (its page and
    its factory presets), found by their original file names, its version and its page's shape. The shared
   layers take these from the effect rather than naming any one effect's resources. */
struct PluginResources
{
    /** The bytes of the compiled file with this original name and their count, or nullptr. */
    using FileLookup = const char* (*)(const juce::String& fileName, int& sizeInBytes);

    FileLookup lookup = nullptr;
    /** Shown on the page, for example "0.1.0". */
    juce::String version;
    /** The page's stage width over its height, which the editor's window keeps until the page
        reports its own; above 0. */
    double stageAspect = 1.0;

    /** The bytes of fileName, or nullptr (and a size of 0) when the effect holds no such file. */
    const char* file (const juce::String& fileName, int& sizeInBytes) const
    {
        sizeInBytes = 0;
        return lookup != nullptr ? lookup (fileName, sizeInBytes) : nullptr;
    }
};
} // namespace praxle
