#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>

/** Reading a saved state that a host hands back. The bytes may come from anywhere (an old
    project, another plug-in, a damaged file), so they are checked before the framework's
    recursive parsers see them, and every stored parameter value is made a legal value
    before it reaches a parameter. */
namespace praxle::stateblob
{
/** A saved state holds one element per parameter below its root. The framework's XML
    parser and value tree recurse once per nesting level; bounding the number of tags
    bounds that recursion, whatever the nesting. */
constexpr std::ptrdiff_t maxTags = 1024;

/** The XML in a blob written by copyXmlToBinary, or null when there is none or it has
    more than maxTags tags. In UTF-8 no byte of a longer sequence equals '<', so counting
    bytes counts tags. */
inline std::unique_ptr<juce::XmlElement> xmlFromBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return nullptr;
    const auto* bytes = static_cast<const char*> (data);
    if (std::count (bytes, bytes + sizeInBytes, '<') > maxTags)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

/** The stored value as a finite number, or nothing for text that is not a plain number
    ("nan", "inf", "1e999", "abc", ""). */
inline std::optional<double> storedNumber (const juce::var& stored)
{
    if (stored.isString())
    {
        const auto text = stored.toString().trim();
        if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
            return std::nullopt;
        // Read with the standard library, locale-free: the framework's parser overflows its
        // integer digit accumulator on long runs of digits.
        const auto utf8 = text.trimCharactersAtStart ("+").toStdString();
        double number = 0.0;
        const auto [end, error] = std::from_chars (utf8.data(), utf8.data() + utf8.size(), number);
        if (error != std::errc() || end != utf8.data() + utf8.size() || ! std::isfinite (number))
            return std::nullopt;
        return number;
    }
    if (! (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool()))
        return std::nullopt;
    const auto number = (double) stored;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

/** The tree stored in xml, as a tree of the given type (a root tag differing only in case
    is accepted), with every value of a known parameter made legal: a value that is not a
    finite number is removed, so the parameter takes its default; other values are
    clamped into the parameter's range. Unknown children and properties travel unchanged. */
inline juce::ValueTree sanitisedTree (const juce::XmlElement& xml, const juce::Identifier& type,
                                      juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    juce::ValueTree tree (type);
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);
    for (auto child : tree)
    {
        const auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;
        const auto number = storedNumber (child.getProperty (valueProperty));
        if (! number.has_value())
        {
            child.removeProperty (valueProperty, nullptr);
            continue;
        }
        // Stored as the number itself, so the framework never parses the text again.
        const auto& range = parameter->getNormalisableRange();
        child.setProperty (valueProperty, std::clamp (*number, (double) range.start, (double) range.end),
                           nullptr);
    }
    return tree;
}
} // namespace praxle::stateblob
