/*
 * Gives one stored pre-delay value two readings. The text conversions ask the sync switch at each
 * call, so flipping it changes what is shown and typed while the stored value stays put. The note
 * side goes through noteIndexAt and controlValueOf, the plain side through the converters built
 * from the table row.
 */
#include "PreDelayParameter.h"
#include "PreDelaySync.h"

#include "frame/Parameters.h"

#include <optional>

namespace tollivar
{
namespace
{
juce::String text (std::string_view view)
{
    return juce::String (view.data(), view.size());
}

bool isOn (const juce::RangedAudioParameter& sync)
{
    // getValue gives the normalised 0 to 1 value; exactly 0.5 still counts as off.
    return sync.getValue() > 0.5f;
}

/** The note value whose name the typed text is, if it is one. */
std::optional<std::size_t> typedNote (const juce::String& typed)
{
    // Outer spaces and case don't matter: " 1/16t" finds "1/16T".
    const auto trimmed = typed.trim();
    for (std::size_t i = 0; i < preDelayNotes.size(); ++i)
        if (trimmed.equalsIgnoreCase (text (preDelayNotes[i].name)))
            return i;
    return std::nullopt;
}

juce::AudioParameterFloatAttributes attributesFor (const ParameterRow& row,
                                                   const juce::RangedAudioParameter& sync)
{
    const auto milliseconds = praxle::param::attributes (text (row.unit), row.decimals);
    return milliseconds
        .withStringFromValueFunction (
            [&sync, shown = milliseconds.getStringFromValueFunction()] (float value, int length)
            { return isOn (sync) ? text (preDelayNotes[noteIndexAt (value)].name) : shown (value, length); })
        .withValueFromStringFunction (
            [&sync, read = milliseconds.getValueFromStringFunction()] (const juce::String& typed)
            {
                const auto note = typedNote (typed);
                // With sync on, text that names no note is still read as milliseconds. A name
                // yields the middle of that note's share of the travel, not the note's length.
                return isOn (sync) && note.has_value() ? controlValueOf (*note) : read (typed);
            });
}
} // namespace

PreDelayParameter::PreDelayParameter (const ParameterRow& row, const juce::RangedAudioParameter& syncSwitch)
    : juce::AudioParameterFloat (praxle::param::parameterId (text (row.id)), text (row.name),
                                 juce::NormalisableRange<float> (row.min, row.max, 0.0f, row.shape),
                                 row.defaultValue, attributesFor (row, syncSwitch))
    , sync (syncSwitch)
{
}

juce::String PreDelayParameter::getLabel() const
{
    return isOn (sync) ? juce::String() : juce::AudioParameterFloat::getLabel();
}
} // namespace tollivar
