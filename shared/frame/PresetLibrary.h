#pragma once

#include "core/PluginResources.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>
#include <vector>

namespace praxle
{
/** An effect's presets as files and lists, apart from its parameters: the factory list compiled
    into the effect, the parameters that presets leave alone, the user preset files in a folder
    per user, the settings file beside them and the preset lock it keeps. Values stay in preset
    form here; the processor turns them into parameter values. */
class PresetLibrary
{
public:
    /** A named set of parameter values in preset form (see FxProcessor::normalised). */
    struct Preset
    {
        juce::String name;
        juce::String category;
        juce::NamedValueSet values;
    };

    /** The kind of a factory preset; the page loads and saves its own with userKind. */
    static constexpr const char* factoryKind = "factory";
    /** The kind under which a user preset is saved. */
    static constexpr const char* userKind = "user";
    /** The preset lock's key, in the settings file and in the saved state. */
    static constexpr const char* presetLockKey = "presetLock";
    /** The file name extension of a user preset file, without its dot. */
    static constexpr const char* fileExtension = "json";
    /** The current preset's name without a factory list, and a program's name outside it. */
    static constexpr const char* fallbackPresetName = "Default";

    /** Reads the factory list and keep list from the effect's "presets.json" (none when it is
        missing or damaged) and the preset lock from the settings file of the effect called
        pluginName. */
    PresetLibrary (const juce::String& pluginName, const PluginResources& resources);

    //==============================================================================
    /** The factory presets in file order; fixed once built. */
    const std::vector<Preset>& factoryPresets() const noexcept { return factory; }
    /** Index of the first factory preset called name (case-sensitive), or -1. */
    int factoryIndexOf (const juce::String& name) const;
    /** The first factory preset's name, or "Default" without one: the preset current until
        another is chosen. */
    juce::String firstPresetName() const;
    /** Parameter IDs that presets never read or write: "bypass", the momentary switches and the
        factory file's keep list. */
    const juce::StringArray& keepIds() const noexcept { return keep; }
    /** Adds id to keepIds; the frame names its momentary switches once, while it is built. */
    void keepOutOfPresets (const juce::String& id) { keep.addIfNotAlreadyThere (id); }

    //==============================================================================
    /** The folder of user preset files (created only when a preset is saved or shown). */
    juce::File userPresetDir() const;
    /** Sends user preset files to folder instead of the music folder (tests); an empty File
        restores the music folder. The preset lock is read again from the settings beside it. */
    void setUserPresetDir (const juce::File& folder);
    /** The user presets found in userPresetDir, in natural, case-insensitive name order, read
        afresh at every call. */
    std::vector<Preset> userPresets() const;
    /** The user preset in file, wherever it lies, named after the file; nothing when it is not
        one, and then error says why in a few words. */
    static std::optional<Preset> readPresetFile (const juce::File& file, juce::String& error);
    /** The user preset called name (case-sensitive; the last of equal names in listing order). */
    std::optional<Preset> findUserPreset (const juce::String& name) const;
    /** Writes values (an object in preset form) as the user preset named after input (trimmed and
        made a safe file name of at most 64 characters), replacing a file of that name. Returns the
        name it was saved under, or "" when no usable name is left or the file could not be written. */
    juce::String saveUserPreset (const juce::String& input, const juce::var& values) const;
    /** Deletes the user preset file named after input (no trimming); true when a file went. */
    bool deleteUserPreset (const juce::String& input) const;

    //==============================================================================
    /** The settings file beside the user preset folder, which keeps the choices that a new
        instance starts with. */
    juce::File settingsFile() const;
    /** True while preset loads leave the parameters in lockableIds as they are. */
    bool presetLock() const noexcept { return lockOn.load(); }
    /** Turns the preset lock on or off as the user's choice, kept in the settings file for the
        next new instance. */
    void setPresetLock (bool on);
    /** Takes the preset lock from a restored state; the settings file is left alone. */
    void restorePresetLock (bool on) noexcept { lockOn = on; }
    /** The parameters that the preset lock keeps (the effect's level controls). */
    const juce::StringArray& lockableIds() const noexcept { return lockable; }
    /** Names the parameters the preset lock keeps; the effect sets them once, while it is built. */
    void setLockableIds (const juce::StringArray& ids) { lockable = ids; }
    /** The IDs a preset load leaves alone beyond keepIds: lockableIds while the lock is on. */
    juce::StringArray lockedIds() const { return presetLock() ? lockable : juce::StringArray(); }

private:
    void readFactoryFile (const PluginResources& resources);
    void readSettings();

    juce::String pluginName;
    std::vector<Preset> factory;
    juce::StringArray keep;
    juce::StringArray lockable;
    /** Where user presets live when set (tests); empty means the music folder. */
    juce::File userPresetDirOverride;
    /** Read on a host thread by a program change while the page may set it. */
    std::atomic<bool> lockOn{false};

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
} // namespace praxle
