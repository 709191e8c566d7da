#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tollivar
{
/** The parameter tree's value of every row of the parameter table, found once at construction, so
    that reading the controls looks nothing up by name: the audio thread reads them every block. */
class ControlHandles
{
public:
    explicit ControlHandles (const juce::AudioProcessorValueTreeState& tree);

    /** Every row's current value, written where the row's destination says; the record's other
        fields (its generation) stay as they are. Safe on any thread. */
    void readInto (RoomHallParams& controls, EffectSwitches& switches) const noexcept;

    /** The current controls, with generation 0. */
    RoomHallParams current() const noexcept;

private:
    std::array<const std::atomic<float>*, parameterTable.size()> values{};
};
} // namespace tollivar
