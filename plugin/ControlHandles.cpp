/*
 * Finds each table row's atomic value once, then copies the values into the DSP's records through
 * the rows' destinations.
 */
#include "ControlHandles.h"

namespace tollivar
{
ControlHandles::ControlHandles (const juce::AudioProcessorValueTreeState& tree)
{
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& id = parameterTable[i].id;
        // The pointer leads into the tree, which must outlive this object.
        values[i] = tree.getRawParameterValue (juce::String (id.data(), id.size()));
        jassert (values[i] != nullptr);
    }
}

void ControlHandles::readInto (RoomHallParams& controls) const noexcept
{
    // Each value is loaded separately, so a change may land between two rows.
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
        applyControl (parameterTable[i].destination, values[i]->load(), controls);
}

RoomHallParams ControlHandles::current() const noexcept
{
    RoomHallParams controls;
    readInto (controls);
    return controls;
}
} // namespace tollivar
