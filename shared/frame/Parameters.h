#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Factories for the maker's parameters: each fixes a range, its mapping to the host's
    normalised 0..1 scale, a unit label and the display text. Texts carry no unit; hosts
    show the label beside them. */
namespace praxle::param
{
/** The framework's identity of a parameter: its ID with the version hint every parameter of the
    maker's carries, so hosts can tell later additions apart. */
juce::ParameterID parameterId (const juce::String& id);

/** The host's bypass switch that the frame appends after every effect's own parameters. */
inline constexpr const char* bypassId = "bypass";
inline constexpr const char* bypassName = "Bypass";

/** A 0..1 fraction shown as a percentage with one decimal ("30.0"); typed text is read as
    percent ("45 %" sets 0.45; text without a leading number sets 0). */
std::unique_ptr<juce::AudioParameterFloat> pct (const juce::String& id, const juce::String& name,
                                                float defaultValue);

/** A linear range from min to max, shown with the given number of decimals (0 selects
    the framework's general format of up to six significant digits). */
std::unique_ptr<juce::AudioParameterFloat> lin (const juce::String& id, const juce::String& name, float min,
                                                float max, float defaultValue, const juce::String& label,
                                                int decimals);

/** A logarithmic range (value = min * (max / min)^p for normalised p), for frequencies. */
std::unique_ptr<juce::AudioParameterFloat> log (const juce::String& id, const juce::String& name, float min,
                                                float max, float defaultValue, const juce::String& label,
                                                int decimals);

/** Label and text functions shared by every continuous factory: the value with a fixed
    number of decimals, and the typed text's leading number (0 when there is none). */
juce::AudioParameterFloatAttributes attributes (const juce::String& label, int decimals);

/** The skew that places centre at the middle of start..end, in the framework's definition
    (normalised = ((value - start) / (end - start))^skew), rounded to single precision. */
float skewForCentre (double start, double end, double centre);

/** An on/off switch that reads back a clean 0 or 1 even when a host wrote a value in
    between, so automation lanes and saved values never show a half-set switch. */
class BooleanParameter : public juce::AudioParameterBool
{
public:
    BooleanParameter (const juce::String& id, const juce::String& parameterName);

    /** 1 when the stored value is 0.5 or more, else 0. */
    float getValue() const override;
};

/** A momentary switch: a command a host can automate. Its rising edge acts once; the effect
    turns it off again once it has acted, and the frame keeps it out of saved states, presets
    and undo steps, which always hold it off. */
class TriggerParameter final : public BooleanParameter
{
public:
    using BooleanParameter::BooleanParameter;
};
} // namespace praxle::param
