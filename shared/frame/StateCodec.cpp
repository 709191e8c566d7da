/*
 * Turns the parameter tree into the bytes a host stores and back again. Saving edits a detached
 * copy, while decoding builds a detached tree and hands it back for the caller to install, so
 * neither direction changes a live parameter value here. The remaining functions read or write the
 * tree they are given and keep no state of their own.
 */
#include "frame/StateCodec.h"

#include "frame/PresetLibrary.h"
#include "frame/StateBlob.h"

namespace praxle::statecodec
{
namespace
{
const juce::Identifier versionProperty ("version");
const juce::Identifier presetKindProperty ("presetKind");
const juce::Identifier presetNameProperty ("presetName");
const juce::Identifier uiProperty ("ui");
const juce::Identifier presetLockProperty (PresetLibrary::presetLockKey);

/** A momentary switch is never stored as on, nor restored so: a state saved or written while one
    was pressed would press it again on every load. */
void releaseTriggers (juce::ValueTree& state, const ParameterSession& session)
{
    using stateblob::idProperty, stateblob::valueProperty;
    // A switch without an element is skipped, so no element is added; one whose value
    // sanitisedTree removed gets an explicit 0.
    for (const auto* trigger : session.triggers())
        if (auto child = state.getChildWithProperty (idProperty, trigger->getParameterID()); child.isValid())
            child.setProperty (valueProperty, 0.0, nullptr);
}
} // namespace

void save (ParameterSession& session, bool presetLock, juce::MemoryBlock& destination)
{
    // copyState first brings the tree up to date with the parameters, then copies it, so the edits
    // below never reach the live tree.
    auto state = session.tree().copyState();
    state.setProperty (versionProperty, 1, nullptr);
    state.setProperty (presetLockProperty, presetLock ? 1 : 0, nullptr);
    releaseTriggers (state, session);
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

std::optional<juce::ValueTree> decode (const void* data, int sizeInBytes, ParameterSession& session)
{
    auto& parameters = session.tree();
    const auto type = parameters.state.getType();
    const auto xml = stateblob::xmlFromBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (type.toString()))
        return std::nullopt;

    // Checked and built completely before the first parameter changes, so a bad value can
    // only fall back to its default, never stop the restore half-way.
    auto restored = stateblob::sanitisedTree (*xml, type, parameters);
    // A stored 1 is within a switch's range and passes sanitisedTree, so it has to be released
    // here.
    releaseTriggers (restored, session);
    // A blob of 1000 tags that lacks 30 parameters passes xmlFromBlob, but would save as about
    // 1030 and is refused here.
    if (stateblob::tagsWhenSaved (restored, parameters) > stateblob::maxTags)
        return std::nullopt;
    return restored;
}

// Any other text, such as "true" or "2", reads as off.
bool presetLockIn (const juce::ValueTree& state)
{
    // Stored as 1 or 0.
    return state.getProperty (presetLockProperty).toString() == "1";
}

juce::NamedValueSet valuesIn (const juce::ValueTree& state)
{
    using stateblob::idProperty, stateblob::valueProperty;
    // A value that sanitisedTree removed has no entry here, and of two children with the same ID
    // the later one wins.
    juce::NamedValueSet values;
    for (const auto& child : state)
        if (const auto id = child.getProperty (idProperty).toString();
            id.isNotEmpty() && child.hasProperty (valueProperty))
            values.set (id, child.getProperty (valueProperty));
    return values;
}

juce::String presetKind (const juce::ValueTree& state)
{
    return state.getProperty (presetKindProperty, PresetLibrary::factoryKind).toString();
}

juce::String presetName (const juce::ValueTree& state, const juce::String& fallback)
{
    return state.getProperty (presetNameProperty, fallback).toString();
}

// A ValueTree is a handle to shared data, so the by-value parameter still changes the caller's
// tree.
void setCurrentPreset (juce::ValueTree state, const juce::String& kind, const juce::String& name)
{
    state.setProperty (presetKindProperty, kind, nullptr);
    state.setProperty (presetNameProperty, name, nullptr);
}

juce::String uiState (const juce::ValueTree& state)
{
    return state.getProperty (uiProperty, "").toString();
}

void setUiState (juce::ValueTree state, const juce::String& text)
{
    state.setProperty (uiProperty, text, nullptr);
}
} // namespace praxle::statecodec
