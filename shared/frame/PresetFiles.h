#pragma once

#include <juce_core/juce_core.h>

/** Reading and writing user preset files. The files are the user's to edit by hand, so
    reading expects anything; writing never leaves a half-written preset behind. */
namespace praxle::presetfile
{
/** A preset file is about a kilobyte; anything this large is not a preset and is not read. */
constexpr juce::int64 maxFileBytes = 1 << 20;
/** A preset file nests two levels deep. The framework's JSON parser recurses once per
    level, so deeper text is refused before it could exhaust the stack. */
constexpr int maxJsonNesting = 64;

/** True when no point of text lies inside more than maxNesting brackets or braces.
    Strings are skipped the way the framework's parser reads them (both quote marks,
    backslash escapes), so the count matches the parser's recursion up to the first
    syntax error, where the parser stops anyway. */
inline bool nestsAtMost (const juce::String& text, int maxNesting)
{
    int depth = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '{' || c == '[')
        {
            if (++depth > maxNesting)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

/** The JSON object in file, or a void var when the file cannot be read, is larger than
    maxFileBytes, nests deeper than maxJsonNesting or does not hold a JSON object. */
inline juce::var readObject (const juce::File& file)
{
    if (file.getSize() > maxFileBytes)
        return {};
    const auto text = file.loadFileAsString();
    if (! nestsAtMost (text, maxJsonNesting))
        return {};
    const auto parsed = juce::JSON::parse (text);
    return parsed.getDynamicObject() != nullptr ? parsed : juce::var();
}

/** Writes text (UTF-8, no byte-order mark, CR LF line ends) into target, replacing any
    file there only once the new one is complete and flushed to disk; returns false and
    leaves the old file untouched when anything fails. The text goes first into a hidden
    sibling whose name does not end in ".json", so a save that is interrupted leaves no
    file that could be listed as a preset. */
inline bool replaceWithTextSafely (const juce::File& target, const juce::String& text)
{
    const auto partName = "." + target.getFileName() + "." +
                          juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".part";
    const juce::TemporaryFile part (target, target.getSiblingFile (partName));
    {
        juce::FileOutputStream out (part.getFile());
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() ||
            ! out.writeText (text, false, false, "\r\n"))
            return false;
        out.flush(); // on POSIX this is fsync, so the rename below never exposes an empty file
        if (out.getStatus().failed())
            return false;
    }
    return part.overwriteTargetFileWithTemporary();
}
} // namespace praxle::presetfile
