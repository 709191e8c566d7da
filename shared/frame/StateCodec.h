#pragma once

#include "frame/ParameterSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The saved state as hosts store it: the framework's XML-in-binary container around the
    parameter tree, whose root also carries the format version, the current preset's kind and
    name, the page's UI state and the preset lock. None of the root properties is an undo step. */
namespace praxle::statecodec
{
/** Writes the state of session's tree, with the preset lock, into destination. */
void save (ParameterSession& session, bool presetLock, juce::MemoryBlock& destination);
/** The tree that bytes saved by save hold, checked and with every value made legal; nothing
    for bytes that are not such a state. Nothing changes before a restore replaces the tree. */
std::optional<juce::ValueTree> decode (const void* data, int sizeInBytes, ParameterSession& session);
/** The preset lock a restored tree carries; a state saved before the lock existed reads as off. */
bool presetLockIn (const juce::ValueTree& state);

/** Every parameter value a restored tree holds, by parameter ID, in the parameters' own units. */
juce::NamedValueSet valuesIn (const juce::ValueTree& state);

/** The current preset's kind; "factory" when none is recorded. */
juce::String presetKind (const juce::ValueTree& state);
/** The current preset's name; fallback when none is recorded. */
juce::String presetName (const juce::ValueTree& state, const juce::String& fallback);
/** Records the current preset's kind and name. */
void setCurrentPreset (juce::ValueTree state, const juce::String& kind, const juce::String& name);
/** The page's UI state text; "" when never set. */
juce::String uiState (const juce::ValueTree& state);
/** Stores the page's UI state text. */
void setUiState (juce::ValueTree state, const juce::String& text);
} // namespace praxle::statecodec
