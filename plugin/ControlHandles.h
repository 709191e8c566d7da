#pragma once

#include "ParameterTable.h"

#include "frame/ParameterModulation.h"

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
        fields (its generation) stay as they are. With modulation, a continuous row's offset is
        added and the sum clamped to the row's range. Safe on any thread. */
    void readInto (RoomHallParams& controls, EffectSwitches& switches,
                   const praxle::ParameterModulation* modulation = nullptr) const noexcept;

    /** The current controls, with generation 0, modulated when modulation is given. */
    RoomHallParams current (const praxle::ParameterModulation* modulation = nullptr) const noexcept;

private:
    std::array<const std::atomic<float>*, parameterTable.size()> values{};
};
} // namespace tollivar
