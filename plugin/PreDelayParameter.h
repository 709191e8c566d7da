#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tollivar
{
/** A network's pre-delay control: milliseconds, or while the sync switch is on the note value
    its position picks, shown by name ("1/16") without a unit; typing a note's name picks it. */
class PreDelayParameter final : public juce::AudioParameterFloat
{
public:
    /** sync is the "Pre-Delay Sync" switch, which outlives this parameter in the same tree. */
    PreDelayParameter (const ParameterRow& row, const juce::RangedAudioParameter& sync);

    juce::String getLabel() const override;

private:
    const juce::RangedAudioParameter& sync;
};
} // namespace tollivar
