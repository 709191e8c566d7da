#pragma once

#include "frame/PresetFiles.h"

#include <juce_core/juce_core.h>

/** The maker's small settings file: a JSON object of choices that outlive one instance, kept
    beside the user presets. It is the user's file too, so reading expects anything: a missing,
    unreadable or damaged file reads as no choices made. */
namespace praxle::settingsfile
{
/** The flag stored under key in file; false when the file or the flag is missing or is not
    what it should be. */
inline bool readFlag (const juce::File& file, const juce::Identifier& key)
{
    const auto object = presetfile::readObject (file);
    const auto value = object[key];
    return value.isBool() && (bool)value;
}

/** Stores the flag under key in file, keeping every other entry of a readable file; creates the
    folder when needed. A damaged file is replaced. Returns false when the file could not be
    written, which leaves the old one untouched. */
inline bool writeFlag (const juce::File& file, const juce::Identifier& key, bool on)
{
    auto object = presetfile::readObject (file);
    if (! object.isObject())
        object = new juce::DynamicObject();
    object.getDynamicObject()->setProperty (key, on);
    file.getParentDirectory().createDirectory(); // a folder that cannot be made fails the write below
    return presetfile::replaceWithTextSafely (file, juce::JSON::toString (object));
}
} // namespace praxle::settingsfile
