#pragma once

#include <juce_core/juce_core.h>

/** How a user preset's name becomes the name of its file. A preset file is the name plus
    ".json" directly inside the preset folder; these rules make sure no typed name can
    reach outside that folder or hide its file. */
namespace praxle::presetfile
{
/** Longest name a preset is saved under, in characters (not bytes). */
constexpr int maxNameLength = 64;

/** The framework's legal file name of text (which drops, among others, the path
    separators and the drive colon) without control characters, so that a line feed or an
    escape sequence never ends up in a file name. */
inline juce::String legalName (const juce::String& text)
{
    juce::String result;
    for (auto c : juce::File::createLegalFileName (text))
        if (c >= 0x20 && ! (c >= 0x7f && c <= 0x9f)) // C0, DEL and C1 controls
            result += juce::String::charToString (c);
    return result;
}

/** True when name can be used as a preset file name: not empty and not starting with a
    dot, which rules out ".", "..", names of dots only and hidden files. */
inline bool isSafeName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.startsWithChar ('.');
}

/** The name that the typed text input is saved under: trimmed, made legal, cut to
    maxNameLength characters and trimmed again. Leading dots are dropped as well, so a
    saved preset never hides its file. "" when nothing usable is left. */
inline juce::String savedName (const juce::String& input)
{
    auto name = legalName (input.trim());
    while (name.startsWithChar ('.') || juce::CharacterFunctions::isWhitespace (name[0]))
        name = name.substring (1);
    return name.substring (0, maxNameLength).trimEnd();
}
} // namespace praxle::presetfile
