// The frame's saved state, host programs, current preset, change counters and undo steps.
#include "frame/FxProcessor.h"
#include "frame/StateBlob.h"

namespace praxle
{
namespace
{
const juce::Identifier versionProperty ("version");
const juce::Identifier presetKindProperty ("presetKind");
const juce::Identifier presetNameProperty ("presetName");
const juce::Identifier uiProperty ("ui");
/** The preset lock as the saved state carries it. */
const juce::Identifier presetLockProperty ("presetLock");
const juce::String fallbackProgramName ("Default");
} // namespace

//==============================================================================
void FxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (versionProperty, 1, nullptr);
    state.setProperty (presetLockProperty, library.presetLock() ? 1 : 0, nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void FxProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool FxProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto type = parameters.state.getType();
    const auto xml = stateblob::xmlFromBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (type.toString()))
        return false;

    // Checked and built completely before the first parameter changes, so a bad value can
    // only fall back to its default, never stop the restore half-way.
    const auto restored = stateblob::sanitisedTree (*xml, type, parameters);
    if (stateblob::tagsWhenSaved (restored, parameters) > stateblob::maxTags)
        return false;

    BulkWrite write (*this);
    parameters.replaceState (restored);
    currentProgram =
        presetKind() == PresetLibrary::factoryKind ? std::max (0, library.factoryIndexOf (presetName())) : 0;
    // Stored as 1 or 0. A state saved before the lock existed reads as off: its presets set
    // every value when it was made.
    library.restorePresetLock (restored.getProperty (presetLockProperty).toString() == "1");
    markPresetJump();
    hostNeedsValues = true;
    return true;
}

juce::String FxProcessor::uiState() const
{
    return parameters.state.getProperty (uiProperty, "").toString();
}

void FxProcessor::setUiState (const juce::String& text)
{
    parameters.state.setProperty (uiProperty, text, nullptr);
}

//==============================================================================
int FxProcessor::getNumPrograms()
{
    return std::max (1, (int)library.factoryPresets().size());
}

void FxProcessor::setCurrentProgram (int index)
{
    const auto& factory = library.factoryPresets();
    if (index != currentProgram && juce::isPositiveAndBelow (index, (int)factory.size()))
        loadPreset (PresetLibrary::factoryKind, factory[(size_t)index].name);
}

const juce::String FxProcessor::getProgramName (int index)
{
    const auto& factory = library.factoryPresets();
    if (juce::isPositiveAndBelow (index, (int)factory.size()))
        return factory[(size_t)index].name;
    return fallbackProgramName;
}

//==============================================================================
juce::String FxProcessor::presetKind() const
{
    return parameters.state.getProperty (presetKindProperty, PresetLibrary::factoryKind).toString();
}

juce::String FxProcessor::presetName() const
{
    return parameters.state.getProperty (presetNameProperty, library.firstPresetName()).toString();
}

void FxProcessor::setCurrentPreset (const juce::String& kind, const juce::String& presetNameToRecord)
{
    parameters.state.setProperty (presetKindProperty, kind, nullptr);
    parameters.state.setProperty (presetNameProperty, presetNameToRecord, nullptr);
    markPresetJump();
}

void FxProcessor::markPresetJump()
{
    ++presetGeneration;
}

FxProcessor::ChangeCounters FxProcessor::changeCounters() const noexcept
{
    return {bulkWriteSeq.load(), presetGeneration.load(), valuesGeneration.load()};
}

std::int32_t FxProcessor::jumpGeneration() const
{
    // A wrapping sum: only its changes matter, and a change of either counter is a jump.
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (presetGeneration.load()) +
                                      static_cast<std::uint32_t> (valuesGeneration.load()));
}

//==============================================================================
void FxProcessor::recordPendingEdits()
{
    parameters.copyState();
}

void FxProcessor::step (bool forward)
{
    recordPendingEdits(); // so the step ends with the values still pending

    // A preset's step marks its own jump while it is undone or redone, inside this bracket.
    BulkWrite write (*this);
    if (forward)
        undoManager.redo();
    else
        undoManager.undo();
}

void FxProcessor::undo()
{
    step (false);
}

void FxProcessor::redo()
{
    step (true);
}
} // namespace praxle
