// The frame's saved state, host programs and current preset.
#include "frame/FxProcessor.h"
#include "frame/StateCodec.h"

namespace praxle
{
void FxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    statecodec::save (session, library.presetLock(), destData);
}

void FxProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool FxProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto restored = statecodec::decode (data, sizeInBytes, session);
    if (! restored.has_value())
        return false;

    // The write stays open until the function returns, so the audio path's readConsistently can
    // tell that controls read during the restore may mix old and new values.
    ParameterSession::BulkWrite write (session);
    session.tree().replaceState (*restored);
    // This has to follow replaceState, because presetKind and presetName read the live tree. A
    // user preset gives program 0, and so does a factory name the library does not know, whose
    // index is negative.
    currentProgram =
        presetKind() == PresetLibrary::factoryKind ? std::max (0, library.factoryIndexOf (presetName())) : 0;
    library.restorePresetLock (statecodec::presetLockIn (*restored));
    session.markPresetJump();
    // runBlock swaps this back to false, so the values are announced once per restore.
    hostNeedsValues = true;
    return true;
}

bool FxProcessor::restoreStateAsPreset (const void* data, int sizeInBytes)
{
    const auto restored = statecodec::decode (data, sizeInBytes, session);
    if (! restored.has_value())
        return false;
    // Unlike restoreState, this keeps the locked parameters, the preset lock and the UI state, and
    // unlisted parameters go to their defaults. The empty braces are the category, which
    // applyPreset does not read.
    applyPreset (statecodec::presetKind (*restored),
                 {statecodec::presetName (*restored, library.firstPresetName()),
                  {},
                  statecodec::valuesIn (*restored)});
    return true;
}

juce::String FxProcessor::uiState() const
{
    return statecodec::uiState (session.tree().state);
}

void FxProcessor::setUiState (const juce::String& text)
{
    statecodec::setUiState (session.tree().state, text);
}

//==============================================================================
int FxProcessor::getNumPrograms()
{
    // With no factory presets the count is still 1, and getProgramName (0) then gives the fallback
    // name.
    return std::max (1, (int)library.factoryPresets().size());
}

void FxProcessor::setCurrentProgram (int index)
{
    const auto& factory = library.factoryPresets();
    // Selecting the current program again does nothing, so edits made since it was loaded survive.
    // With 3 presets, -1 and 3 are ignored. applyPreset updates currentProgram.
    if (index != currentProgram && juce::isPositiveAndBelow (index, (int)factory.size()))
        loadPreset (PresetLibrary::factoryKind, factory[(size_t)index].name);
}

const juce::String FxProcessor::getProgramName (int index)
{
    const auto& factory = library.factoryPresets();
    if (juce::isPositiveAndBelow (index, (int)factory.size()))
        return factory[(size_t)index].name;
    return PresetLibrary::fallbackPresetName;
}

//==============================================================================
juce::String FxProcessor::presetKind() const
{
    return statecodec::presetKind (session.tree().state);
}

juce::String FxProcessor::presetName() const
{
    return statecodec::presetName (session.tree().state, library.firstPresetName());
}

void FxProcessor::setCurrentPreset (const juce::String& kind, const juce::String& presetNameToRecord)
{
    statecodec::setCurrentPreset (session.tree().state, kind, presetNameToRecord);
    session.markPresetJump();
}
} // namespace praxle
