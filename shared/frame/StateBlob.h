#pragma once

#include "frame/NumberText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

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

/** A parameter's element in a saved state: its id and its value, in the parameter's own units. */
inline const juce::Identifier idProperty ("id"), valueProperty ("value");

/** True when no element below and including xml names an attribute twice. XML forbids it
    and the framework's parser lets it pass; such a state would restore one value and save
    another. */
inline bool attributesAreUnique (const juce::XmlElement& xml)
{
    std::set<juce::String> names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        if (! names.insert (xml.getAttributeName (i)).second)
            return false;
    for (const auto* child : xml.getChildIterator())
        if (! attributesAreUnique (*child))
            return false;
    return true;
}

/** The tags in bytes: in UTF-8 no byte of a longer sequence equals '<', so counting bytes counts
    tags (and the XML declaration). */
inline std::ptrdiff_t tagsIn (const void* data, std::size_t sizeInBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    return std::count (bytes, bytes + sizeInBytes, '<');
}

/** The XML in a blob written by copyXmlToBinary, or null when there is none, it names an
    attribute twice, or it has more than maxTags tags. */
inline std::unique_ptr<juce::XmlElement> xmlFromBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0 || tagsIn (data, (std::size_t)sizeInBytes) > maxTags)
        return nullptr;
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    return xml != nullptr && attributesAreUnique (*xml) ? std::move (xml) : nullptr;
}

/** The stored value as a finite number, or nothing for text that is not a plain number
    ("nan", "inf", "1e999", "abc", ""). */
inline std::optional<double> storedNumber (const juce::var& stored)
{
    if (stored.isString())
        return numbertext::wholeNumber (stored.toString().trim());
    if (! (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool()))
        return std::nullopt;
    const auto number = (double)stored;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

/** The tree stored in xml, as a tree of the given type (a root tag differing only in case
    is accepted), with every value of a known parameter made legal: a value that is not a
    finite number is removed, so the parameter takes its default; other values are
    clamped into the parameter's range. Unknown children and properties travel unchanged. */
inline juce::ValueTree sanitisedTree (const juce::XmlElement& xml, const juce::Identifier& type,
                                      juce::AudioProcessorValueTreeState& parameters)
{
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
        child.setProperty (valueProperty, std::clamp (*number, (double)range.start, (double)range.end),
                           nullptr);
    }
    return tree;
}

/** The tags of the state that restoring tree and saving again writes: the tree, one element more
    per parameter it does not list, counted in the bytes the frame saves. A state is taken only when
    this stays within maxTags, so that every state the frame takes, it saves in a form it takes again. */
inline std::ptrdiff_t tagsWhenSaved (const juce::ValueTree& tree,
                                     const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier parameterType ("PARAM");
    auto saved = tree.createCopy();
    for (const auto* parameter : parameters.processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            if (! saved.getChildWithProperty (idProperty, ranged->getParameterID()).isValid())
                saved.appendChild (juce::ValueTree (parameterType, {{idProperty, ranged->getParameterID()}}),
                                   nullptr);
    juce::MemoryBlock bytes;
    if (const auto xml = saved.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, bytes);
    return tagsIn (bytes.getData(), bytes.getSize());
}
} // namespace praxle::stateblob
