/*
 * Resolves each table row to the parameter tree's atomic once, then walks those pointers to fill
 * the DSP's records; the tree must therefore outlive this object.
 */
#include "ControlHandles.h"

namespace tollivar
{
ControlHandles::ControlHandles (const juce::AudioProcessorValueTreeState& tree)
{
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& id = parameterTable[i].id;
        values[i] = tree.getRawParameterValue (juce::String (id.data(), id.size()));
        jassert (values[i] != nullptr);
    }
}

void ControlHandles::readInto (RoomHallParams& controls, EffectSwitches& switches,
                               const praxle::ParameterModulation* modulation) const noexcept
{
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        // Each row is loaded on its own, so a write between two loads can mix old and new
        // controls; a caller that needs one consistent set has to guard the whole call.
        auto value = values[i]->load();
        // An offset of 0 leaves the value untouched, so that modulation back at 0 sounds exactly
        // as none.
        if (const auto offset = modulation != nullptr && isContinuous (row)
                                    ? modulation->offset (parameterIndexOfRow (i))
                                    : 0.0f;
            ! juce::exactlyEqual (offset, 0.0f))
            value = std::clamp (value + offset, row.min, row.max);
        applyControl (row.destination, value, controls, switches);
    }
}

// The switches are read and dropped, so pre-delays stay the knobs' milliseconds even with
// predelay_sync on.
RoomHallParams ControlHandles::current (const praxle::ParameterModulation* modulation) const noexcept
{
    RoomHallParams controls;
    EffectSwitches switches;
    readInto (controls, switches, modulation);
    return controls;
}
} // namespace tollivar
