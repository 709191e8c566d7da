// Presets applied to the frame's parameters: loading, applying values as one undo step, the
// preset form of values, and saving and deleting user presets.
#include "frame/FxProcessor.h"
#include "frame/NumberText.h"

#include <cmath>
#include <optional>

namespace praxle
{
namespace
{
/** Applying a value closer than this to the current one sends nothing to the host. */
constexpr float unchangedTolerance = 0.000001f;

int indexOfChoice (const juce::AudioParameterChoice& choice, const juce::String& text)
{
    const auto index = choice.choices.indexOf (text, true);
    return std::max (index, 0);
}

float snapToRange (const juce::NormalisableRange<float>& range, float x)
{
    x = range.snapToLegalValue (x);
    // The framework does not clamp what a custom snapping function returns; written so
    // that NaN lands on the start of the range too.
    if (! (x > range.start) || range.end <= range.start)
        return range.start;
    return std::min (x, range.end);
}

/** A parameter's normalised value n in preset form: a choice's text, a switch's true or
    false, or the plain value rounded to 4 decimals in single precision, so that a saved
    0.3 reads back as the double nearest to 0.3f. */
juce::var presetFormOf (juce::RangedAudioParameter& parameter, float n)
{
    const auto v = parameter.convertFrom0to1 (n);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choice->choices[juce::jlimit (0, choice->choices.size() - 1, (int)std::nearbyint (v))];
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return n > 0.5f;
    return (double)(std::round (v * 10000.0f) / 10000.0f);
}

/** Every parameter that presets touch (ranged, not kept), in parameter order, in preset
    form, taking each normalised value from normalisedOf (parameter). */
template<typename NormalisedOf>
juce::var presetValues (const FxProcessor& processor, NormalisedOf&& normalisedOf)
{
    auto values = std::make_unique<juce::DynamicObject>();
    const auto& keepIds = processor.presetLibrary().keepIds();
    for (auto* parameter : processor.rangedParameters())
        if (! keepIds.contains (parameter->getParameterID()))
            values->setProperty (parameter->getParameterID(),
                                 presetFormOf (*parameter, normalisedOf (*parameter)));
    return values.release();
}
} // namespace

//==============================================================================
void FxProcessor::loadPreset (const juce::String& kind, const juce::String& presetNameToLoad)
{
    std::optional<Preset> found;
    if (kind == PresetLibrary::factoryKind)
    {
        const auto index = library.factoryIndexOf (presetNameToLoad);
        if (index < 0)
            return;
        found = library.factoryPresets()[(size_t)index];
    }
    else
    {
        found = library.findUserPreset (presetNameToLoad);
    }
    if (found.has_value())
        applyPreset (kind, *found);
}

bool FxProcessor::loadFactoryPreset (const juce::String& presetNameToLoad)
{
    if (library.factoryIndexOf (presetNameToLoad) < 0)
        return false;
    loadPreset (PresetLibrary::factoryKind, presetNameToLoad);
    return true;
}

bool FxProcessor::loadPresetFile (const juce::File& file, juce::String& error)
{
    const auto preset = PresetLibrary::readPresetFile (file, error);
    if (preset.has_value())
        applyPreset (PresetLibrary::userKind, *preset);
    return preset.has_value();
}

void FxProcessor::applyPreset (const juce::String& kind, const Preset& preset)
{
    if (kind == PresetLibrary::factoryKind)
        currentProgram = std::max (0, library.factoryIndexOf (preset.name));
    ParameterSession::BulkWrite write (session);
    applyValuesKeeping (preset.values, true, library.lockedIds());
    setCurrentPreset (kind, preset.name);
}

void FxProcessor::applyValues (const juce::NamedValueSet& values, bool resetMissing)
{
    applyValuesKeeping (values, resetMissing, {});
}

void FxProcessor::jumpToValues (const juce::NamedValueSet& values)
{
    ParameterSession::BulkWrite write (session);
    applyValues (values, false);
    session.markValuesJump();
}

void FxProcessor::applyValuesKeeping (const juce::NamedValueSet& values, bool resetMissing,
                                      const juce::StringArray& alsoKept)
{
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (onMessageThread)
        session.beginPresetStep();

    const auto& keepIds = library.keepIds();
    bool changed = false;
    for (auto* ranged : session.rangedParameters())
    {
        if (keepIds.contains (ranged->getParameterID()) || alsoKept.contains (ranged->getParameterID()))
            continue;

        float target = 0.0f;
        if (const auto* value = values.getVarPointer (ranged->getParameterID()))
            target = normalised (*ranged, *value);
        else if (resetMissing)
            target = ranged->getDefaultValue();
        else
            continue;

        if (std::abs (target - ranged->getValue()) < unchangedTolerance)
            continue;
        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (target);
        ranged->endChangeGesture();
        changed = true;
    }

    if (onMessageThread)
        session.endPresetStep (changed);
}

float FxProcessor::normalised (juce::RangedAudioParameter& parameter, const juce::var& value)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter);
        choice != nullptr && value.isString())
        return choice->convertTo0to1 ((float)indexOfChoice (*choice, value.toString()));
    if (value.isBool())
        return (bool)value ? 1.0f : 0.0f;
    // Text is read here rather than by the framework, whose reader overflows on long exponents.
    const auto number = value.isString() ? numbertext::leadingNumber (value.toString()) : (double)value;
    return parameter.convertTo0to1 (
        snapToRange (parameter.getNormalisableRange(), numbertext::clampedToFloat (number)));
}

juce::var FxProcessor::presetVar (const Preset& preset) const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("name", preset.name);
    object->setProperty ("category", preset.category);
    object->setProperty ("values", presetValues (*this,
                                                 [&preset] (juce::RangedAudioParameter& parameter)
                                                 {
                                                     const auto* given = preset.values.getVarPointer (
                                                         parameter.getParameterID());
                                                     return given != nullptr ? normalised (parameter, *given)
                                                                             : parameter.getDefaultValue();
                                                 }));
    return object.release();
}

//==============================================================================
juce::String FxProcessor::savePreset (const juce::String& input)
{
    const auto saved =
        library.saveUserPreset (input, presetValues (*this, [] (juce::RangedAudioParameter& parameter)
                                                     { return parameter.getValue(); }));
    if (saved.isNotEmpty())
        setCurrentPreset (PresetLibrary::userKind, saved);
    return saved;
}

void FxProcessor::deletePreset (const juce::String& input)
{
    if (library.deleteUserPreset (input) && presetKind() == PresetLibrary::userKind && presetName() == input)
        setCurrentPreset (PresetLibrary::factoryKind, library.firstPresetName());
}
} // namespace praxle
