/*
 * Turns the parameter table into JUCE parameters, one per row, and splits them around the frame's
 * "bypass". The sync switch is made first and lent to the pre-delay controls; the other rows are
 * built by taper alone. Table order decides the host's order, whatever order the parameters are
 * made in.
 */
#include "ParameterLayout.h"
#include "ParameterTable.h"
#include "PreDelayParameter.h"

#include "frame/Parameters.h"

namespace tollivar
{
namespace
{
juce::String text (std::string_view view)
{
    return juce::String (view.data(), view.size());
}

/** A continuous parameter on a skewed range, shown with the row's decimals. */
std::unique_ptr<juce::AudioParameterFloat> skewed (const ParameterRow& row, float skew)
{
    // The interval of 0 means no snapping: decimals shape only the text. With room_decay's skew of
    // 0.4, half travel gives 0.2 + 19.8 * 0.5^(1 / 0.4), about 3.7 s.
    return std::make_unique<juce::AudioParameterFloat> (
        praxle::param::parameterId (text (row.id)), text (row.name),
        juce::NormalisableRange<float> (row.min, row.max, 0.0f, skew), row.defaultValue,
        praxle::param::attributes (text (row.unit), row.decimals));
}

/** The row's parameter; a pre-delay control needs the sync switch, which it shows. */
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row,
                                                           const juce::RangedAudioParameter* sync)
{
    // Tested before the taper, because the pre-delay rows are marked skewed and would otherwise
    // become plain floats. Only these rows dereference sync, so it may be null for any other.
    if (row.destination.engineValue == &EngineParams::preDelay)
        return std::make_unique<PreDelayParameter> (row, *sync);
    const auto id = text (row.id);
    const auto name = text (row.name);
    switch (row.taper)
    {
        case Taper::percent:
            return praxle::param::pct (id, name, row.defaultValue);
        case Taper::linear:
            return praxle::param::lin (id, name, row.min, row.max, row.defaultValue, text (row.unit),
                                       row.decimals);
        case Taper::logarithmic:
            return praxle::param::log (id, name, row.min, row.max, row.defaultValue, text (row.unit),
                                       row.decimals);
        case Taper::skewed:
            return skewed (row, row.shape);
        case Taper::centred:
            // Here shape is a value, not a skew: duck_release's 300 ms sits at mid-travel of 20 to
            // 2000, so it is converted first.
            return skewed (row, praxle::param::skewForCentre (row.min, row.max, row.shape));
        case Taper::choice:
        {
            juce::StringArray choices;
            for (const auto choice : row.choices)
                choices.add (text (choice));
            return std::make_unique<juce::AudioParameterChoice> (
                praxle::param::parameterId (id), name, choices, static_cast<int> (row.defaultValue));
        }
        case Taper::toggle:
            return std::make_unique<praxle::param::BooleanParameter> (id, name);
        case Taper::trigger:
            return std::make_unique<praxle::param::TriggerParameter> (id, name);
    }
    return nullptr;
}
} // namespace

ParameterSet createParameters()
{
    // The sync switch first, since the pre-delay controls, before it in the table, show its state.
    constexpr auto syncRow = rowIndex ("predelay_sync");
    // Indexed by row; a null entry means not made yet, which keeps the loop from replacing the
    // sync switch.
    std::array<std::unique_ptr<juce::RangedAudioParameter>, parameterTable.size()> made;
    made[syncRow] = makeParameter (parameterTable[syncRow], nullptr);
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
        if (made[i] == nullptr)
            made[i] = makeParameter (parameterTable[i], made[syncRow].get());

    ParameterSet set;
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
    {
        // Rows 0 to 25, ending with freeze, go before "bypass". Moving the pointers leaves each
        // parameter at its address.
        if (i < rowsBeforeBypass)
            set.layout.add (std::move (made[i]));
        else
            set.afterBypass.push_back (std::move (made[i]));
    }
    return set;
}
} // namespace tollivar
