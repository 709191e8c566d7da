/*
 * Builds the parameters an effect registers, pairing each range with the display and typing
 * functions that belong to it. IDs pass through parameterId, so the parameters made here share one
 * version hint. Typed text goes through typedNumber, which yields a finite float, and the
 * framework then limits the converted result to the parameter's range.
 */
#include "frame/Parameters.h"
#include "frame/NumberText.h"

#include <cmath>

namespace praxle::param
{
namespace
{
constexpr int versionHint = 1;

/** The number at the start of a typed text; 0 when there is none. Never NaN, which no
    range could clamp. */
float typedNumber (const juce::String& text)
{
    return numbertext::clampedToFloat (numbertext::leadingNumber (text));
}
} // namespace

juce::ParameterID parameterId (const juce::String& id)
{
    return {id, versionHint};
}

juce::AudioParameterFloatAttributes attributes (const juce::String& label, int decimals)
{
    // The lambda copies decimals because the parameter calls it long after this function has
    // returned.
    return juce::AudioParameterFloatAttributes()
        .withLabel (label)
        .withStringFromValueFunction ([decimals] (float value, int)
                                      { return juce::String (value, decimals); })
        .withValueFromStringFunction (typedNumber);
}

std::unique_ptr<juce::AudioParameterFloat> pct (const juce::String& id, const juce::String& name,
                                                float defaultValue)
{
    // The two functions must stay inverses: a stored 0.3 shows as "30.0", and typing "30.0" gives
    // 30 / 100 = 0.3 again.
    auto percentText =
        juce::AudioParameterFloatAttributes()
            .withLabel ("%")
            .withStringFromValueFunction ([] (float value, int) { return juce::String (value * 100.0f, 1); })
            .withValueFromStringFunction ([] (const juce::String& text)
                                          { return typedNumber (text) / 100.0f; });
    return std::make_unique<juce::AudioParameterFloat> (
        parameterId (id), name, juce::NormalisableRange<float> (0.0f, 1.0f, 0.0f, 1.0f), defaultValue,
        percentText);
}

std::unique_ptr<juce::AudioParameterFloat> lin (const juce::String& id, const juce::String& name, float min,
                                                float max, float defaultValue, const juce::String& label,
                                                int decimals)
{
    return std::make_unique<juce::AudioParameterFloat> (parameterId (id), name,
                                                        juce::NormalisableRange<float> (min, max, 0.0f, 1.0f),
                                                        defaultValue, attributes (label, decimals));
}

std::unique_ptr<juce::AudioParameterFloat> log (const juce::String& id, const juce::String& name, float min,
                                                float max, float defaultValue, const juce::String& label,
                                                int decimals)
{
    // Needs min above 0 and max different from min, since both mappings divide by start and by the
    // log of the ratio. From 20 to 20000, p = 0.5 gives 20 * 1000^0.5, about 632, and the second
    // function turns that back into 0.5.
    juce::NormalisableRange<float> range (
        min, max, [] (float start, float end, float p) { return start * std::pow (end / start, p); },
        [] (float start, float end, float value)
        { return std::log (value / start) / std::log (end / start); });
    return std::make_unique<juce::AudioParameterFloat> (parameterId (id), name, range, defaultValue,
                                                        attributes (label, decimals));
}

float skewForCentre (double start, double end, double centre)
{
    // Solves proportion^skew = 0.5 for skew, so centre must lie strictly between start and end.
    // For 0..100 with centre 25 the proportion is 0.25 and the skew 0.5.
    return (float)(std::log (0.5) / std::log ((centre - start) / (end - start)));
}

BooleanParameter::BooleanParameter (const juce::String& id, const juce::String& parameterName)
    : juce::AudioParameterBool (parameterId (id), parameterName, false)
{
}

float BooleanParameter::getValue() const
{
    // Preset saving reads this value, so a stored 0.7 is seen as 1 there too.
    return get() ? 1.0f : 0.0f;
}
} // namespace praxle::param
