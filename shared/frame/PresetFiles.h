#pragma once

#include "frame/NumberText.h"

#include <juce_core/juce_core.h>

#include <limits>
#include <utility>

/** Reading and writing user preset files. The files are the user's to edit by hand, so
    reading expects anything; writing never leaves a half-written preset behind. */
namespace praxle::presetfile
{
/** A preset file is about a kilobyte; anything this large is not a preset and is not read. */
constexpr juce::int64 maxFileBytes = 1 << 20;
/** A preset file nests two levels deep. The framework's JSON parser recurses once per
    level, so deeper text is refused before it could exhaust the stack. */
constexpr int maxJsonNesting = 64;

/** Which part of a JSON number a run of digits is, by the character before it. */
inline int digitLimitAfter (juce::juce_wchar previous, juce::juce_wchar beforeSign)
{
    const auto sign = previous == '-' || previous == '+';
    const auto marker = sign ? beforeSign : previous;
    if (marker == 'e' || marker == 'E')
        return numbertext::maxExponentDigits;
    if (marker == '.')
        return std::numeric_limits<int>::max(); // fractions are cut to the digits a double holds
    return numbertext::maxJsonIntegerDigits;
}

/** True when the framework's JSON parser can read text safely: no point of it lies inside
    more than maxNesting brackets or braces (the parser recurses once per level), and no
    number outside strings has a longer integer part or exponent than the parser's integer
    accumulators hold. Strings are skipped the way the parser reads them (both quote marks,
    backslash escapes), so the counts match the parser up to the first syntax error, where
    it stops anyway. */
inline bool parsesSafely (const juce::String& text, int maxNesting)
{
    int depth = 0;
    int digitRun = 0;
    int digitLimit = 0;
    juce::juce_wchar quote = 0, previous = 0, beforePrevious = 0;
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
        else if (juce::CharacterFunctions::isDigit (c))
        {
            if (digitRun++ == 0)
                digitLimit = digitLimitAfter (previous, beforePrevious);
            if (digitRun > digitLimit)
                return false;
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

        if (! juce::CharacterFunctions::isDigit (c))
            digitRun = 0;
        beforePrevious = std::exchange (previous, c);
    }
    return true;
}

/** The JSON object in file, or a void var when the file cannot be read, is larger than
    maxFileBytes, cannot be parsed safely (see parsesSafely) or does not hold a JSON object. */
inline juce::var readObject (const juce::File& file)
{
    if (file.getSize() > maxFileBytes)
        return {};
    const auto text = file.loadFileAsString();
    if (! parsesSafely (text, maxJsonNesting))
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
