/*
 * Collects an effect's presets from two sources: factory presets parsed once from the compiled
 * resources, and user presets read from disk at each call. The user folder is the centre of the
 * disk side: listing, saving and deleting work inside it, and the preset lock's settings file sits
 * beside it, so changing the folder also reloads the lock. User preset files pass the size and
 * nesting checks before parsing, and names are made legal before they become file names.
 */
#include "frame/PresetLibrary.h"

#include "frame/Parameters.h"
#include "frame/PresetFileName.h"
#include "frame/PresetFiles.h"
#include "frame/SettingsFile.h"

#include <algorithm>

namespace praxle
{
namespace
{
const juce::Identifier presetLockProperty (PresetLibrary::presetLockKey);

juce::NamedValueSet propertiesOf (const juce::var& object)
{
    // The set is returned by value, so it outlives the parsed JSON it came from. Anything that is
    // not an object gives an empty set.
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->getProperties();
    return {};
}

/** Natural order ignoring case ("Take 2" before "take 10"); names equal in that order fall
    back to a case-sensitive comparison, so that the listing does not depend on the order
    in which the file system returns the files. */
bool listsBefore (const PresetLibrary::Preset& a, const PresetLibrary::Preset& b)
{
    // "Take 2" and "take 2" tie here, and the comparison below then puts the capital first.
    if (const auto natural = a.name.compareNatural (b.name, false); natural != 0)
        return natural < 0;
    return a.name.compare (b.name) < 0;
}
} // namespace

// The name must be set before the body runs, because readSettings derives the settings path from
// it.
PresetLibrary::PresetLibrary (const juce::String& effectName, const PluginResources& resources)
    : pluginName (effectName)
    , keep (param::bypassId)
{
    readFactoryFile (resources);
    readSettings();
}

void PresetLibrary::readFactoryFile (const PluginResources& resources)
{
    int size = 0;
    const auto* data = resources.file ("presets.json", size);
    if (data == nullptr)
        return;

    // Text that does not parse gives a void var, whose properties hold no arrays, so both loops
    // are skipped and the factory list stays empty.
    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    if (const auto* ids = parsed["keep"].getArray())
        for (const auto& id : *ids)
            keep.addIfNotAlreadyThere (id.toString());

    if (const auto* presets = parsed["presets"].getArray())
        for (const auto& preset : *presets)
            factory.push_back (
                {preset["name"].toString(), preset["category"].toString(), propertiesOf (preset["values"])});
}

int PresetLibrary::factoryIndexOf (const juce::String& name) const
{
    // The match is exact and case-sensitive; of duplicate names the first one counts.
    const auto found = std::find_if (factory.begin(), factory.end(),
                                     [&name] (const Preset& preset) { return preset.name == name; });
    return found == factory.end() ? -1 : (int)std::distance (factory.begin(), found);
}

juce::String PresetLibrary::firstPresetName() const
{
    return factory.empty() ? juce::String (fallbackPresetName) : factory.front().name;
}

//==============================================================================
juce::File PresetLibrary::userPresetDir() const
{
    // A default-constructed File means no override, so passing one to setUserPresetDir brings back
    // the folder under the user's music directory.
    if (userPresetDirOverride != juce::File())
        return userPresetDirOverride;
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Praxle Audio")
        .getChildFile (pluginName)
        .getChildFile ("Presets");
}

void PresetLibrary::setUserPresetDir (const juce::File& folder)
{
    userPresetDirOverride = folder;
    readSettings();
}

std::vector<PresetLibrary::Preset> PresetLibrary::userPresets() const
{
    std::vector<Preset> presets;
    const auto folder = userPresetDir();
    if (! folder.isDirectory())
        return presets;

    const auto pattern = juce::String ("*.") + fileExtension;
    juce::String ignored;
    // Files that cannot be read as presets are left out without a message, so one broken file does
    // not spoil the listing.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, pattern))
        if (auto preset = readPresetFile (file, ignored))
            presets.push_back (std::move (*preset));
    std::sort (presets.begin(), presets.end(), listsBefore);
    return presets;
}

std::optional<PresetLibrary::Preset> PresetLibrary::readPresetFile (const juce::File& file,
                                                                    juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "no such file";
        return std::nullopt;
    }
    // Checked before readObject, which returns the same void var for every failure, so that the
    // caller gets a specific error.
    if (file.getSize() > presetfile::maxFileBytes)
    {
        error = "too large for a preset file";
        return std::nullopt;
    }
    const auto object = presetfile::readObject (file);
    if (! object.isObject())
    {
        error = "not a preset file (no JSON object could be read)";
        return std::nullopt;
    }
    // The name comes from the file name, so renaming the file renames the preset. An object
    // without "values" still counts as a preset, with no values.
    return Preset{file.getFileNameWithoutExtension(), "User", propertiesOf (object["values"])};
}

std::optional<PresetLibrary::Preset> PresetLibrary::findUserPreset (const juce::String& name) const
{
    std::optional<Preset> found;
    for (auto& preset : userPresets())
        if (preset.name == name)
            found = std::move (preset);
    return found;
}

juce::String PresetLibrary::saveUserPreset (const juce::String& input, const juce::var& values) const
{
    // "  ..My/Preset " becomes "MyPreset": trimmed, the slash removed, the leading dots dropped.
    // Callers get this name back, or "" on failure.
    const auto savedName = presetfile::savedName (input);
    if (savedName.isEmpty())
        return {};

    const auto folder = userPresetDir();
    folder.createDirectory(); // a folder that cannot be made shows as a failed write below

    auto file = std::make_unique<juce::DynamicObject>();
    file->setProperty ("plugin", pluginName);
    file->setProperty ("version", 1);
    file->setProperty ("values", values);
    // The var made from the released pointer takes over ownership of the object. An existing
    // preset of that name is replaced.
    if (! presetfile::replaceWithTextSafely (folder.getChildFile (savedName + "." + fileExtension),
                                             juce::JSON::toString (file.release())))
        return {};
    return savedName;
}

bool PresetLibrary::deleteUserPreset (const juce::String& input) const
{
    // Unlike saving, this neither trims nor shortens the name, so it addresses the file as listed.
    // "../x" becomes "..x", which isSafeName refuses.
    const auto fileName = presetfile::legalName (input);
    if (! presetfile::isSafeName (fileName))
        return false;
    const auto file = userPresetDir().getChildFile (fileName + "." + fileExtension);
    return file.existsAsFile() && file.deleteFile();
}

//==============================================================================
juce::File PresetLibrary::settingsFile() const
{
    // Beside the preset folder rather than in it, so userPresets never lists the settings as a
    // preset.
    return userPresetDir().getSiblingFile ("settings.json");
}

void PresetLibrary::readSettings()
{
    lockOn = settingsfile::readFlag (settingsFile(), presetLockProperty);
}

void PresetLibrary::setPresetLock (bool on)
{
    lockOn = on;
    // A choice that cannot be kept still holds for this instance and its saved state.
    settingsfile::writeFlag (settingsFile(), presetLockProperty, on);
}
} // namespace praxle
