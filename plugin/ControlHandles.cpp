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

void ControlHandles::readInto (RoomHallParams& controls, EffectSwitches& switches) const noexcept
{
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
        applyControl (parameterTable[i].destination, values[i]->load(), controls, switches);
}

RoomHallParams ControlHandles::current() const noexcept
{
    RoomHallParams controls;
    EffectSwitches switches;
    readInto (controls, switches);
    return controls;
}
} // namespace tollivar
