// Saved state, host programs and presets of the frame.
#include "frame/FxProcessor.h"

#include <PraxleUI.h>

#include <cmath>

namespace praxle
{
namespace
{
const juce::Identifier versionProperty ("version");
const juce::Identifier presetKindProperty ("presetKind");
const juce::Identifier presetNameProperty ("presetName");
const juce::String factoryKind ("factory");
const juce::String fallbackPresetName ("Default");
/** Applying a value closer than this to the current one sends nothing to the host. */
constexpr float unchangedTolerance = 0.000001f;

juce::NamedValueSet propertiesOf (const juce::var& object)
{
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->getProperties();
    return {};
}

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
} // namespace

//==============================================================================
void FxProcessor::loadFactoryPresets()
{
    int size = 0;
    const auto* data = PraxleUI::getNamedResource ("presets_json", size);
    if (data == nullptr)
        return;

    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    if (const auto* keep = parsed["keep"].getArray())
        for (const auto& id : *keep)
            keepIds.addIfNotAlreadyThere (id.toString());

    if (const auto* presets = parsed["presets"].getArray())
        for (const auto& preset : *presets)
            factoryPresets.push_back ({ preset["name"].toString(), preset["category"].toString(),
                                        propertiesOf (preset["values"]) });
}

//==============================================================================
void FxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (versionProperty, 1, nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void FxProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    BulkWrite write (*this);
    parameters.replaceState (juce::ValueTree::fromXml (*xml));

    currentProgram = 0;
    if (presetKind() == factoryKind)
        for (size_t i = 0; i < factoryPresets.size(); ++i)
            if (factoryPresets[i].name == presetName())
            {
                currentProgram = (int) i;
                break;
            }
    ++presetGeneration;
}

//==============================================================================
int FxProcessor::getNumPrograms() { return std::max (1, (int) factoryPresets.size()); }

void FxProcessor::setCurrentProgram (int index)
{
    if (index != currentProgram && juce::isPositiveAndBelow (index, (int) factoryPresets.size()))
        loadPreset (factoryKind, factoryPresets[(size_t) index].name);
}

const juce::String FxProcessor::getProgramName (int index)
{
    if (juce::isPositiveAndBelow (index, (int) factoryPresets.size()))
        return factoryPresets[(size_t) index].name;
    return fallbackPresetName;
}

//==============================================================================
juce::String FxProcessor::presetKind() const
{
    return parameters.state.getProperty (presetKindProperty, factoryKind).toString();
}

juce::String FxProcessor::presetName() const
{
    const auto firstFactoryName = factoryPresets.empty() ? fallbackPresetName : factoryPresets.front().name;
    return parameters.state.getProperty (presetNameProperty, firstFactoryName).toString();
}

void FxProcessor::setCurrentPreset (const juce::String& kind, const juce::String& presetNameToRecord)
{
    parameters.state.setProperty (presetKindProperty, kind, nullptr);
    parameters.state.setProperty (presetNameProperty, presetNameToRecord, nullptr);
    ++presetGeneration;
}

//==============================================================================
void FxProcessor::loadPreset (const juce::String& kind, const juce::String& presetNameToLoad)
{
    std::vector<Preset> user;
    const Preset* found = nullptr;
    if (kind == factoryKind)
    {
        for (size_t i = 0; i < factoryPresets.size() && found == nullptr; ++i)
            if (factoryPresets[i].name == presetNameToLoad)
            {
                found = &factoryPresets[i];
                currentProgram = (int) i;
            }
    }
    else
    {
        user = userPresets();
        for (const auto& preset : user)
            if (preset.name == presetNameToLoad)
                found = &preset; // the last of equal names in sorted order
    }
    if (found == nullptr)
        return;

    BulkWrite write (*this);
    applyValues (found->values, true);
    setCurrentPreset (kind, found->name);
}

void FxProcessor::applyValues (const juce::NamedValueSet& values, bool resetMissing)
{
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (onMessageThread)
    {
        parameters.copyState(); // flushes pending values, so the undo step starts from them
        undoManager.beginNewTransaction ("Preset");
    }

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || keepIds.contains (ranged->getParameterID()))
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
    }

    if (onMessageThread)
        parameters.copyState(); // records the changes in the "Preset" transaction now
}

float FxProcessor::normalised (juce::RangedAudioParameter& parameter, const juce::var& value)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter); choice != nullptr && value.isString())
        return choice->convertTo0to1 ((float) indexOfChoice (*choice, value.toString()));
    if (value.isBool())
        return (bool) value ? 1.0f : 0.0f;
    const auto& range = parameter.getNormalisableRange();
    return parameter.convertTo0to1 (snapToRange (range, (float) (double) value));
}

//==============================================================================
juce::File FxProcessor::userPresetDir() const
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Praxle Audio")
        .getChildFile (getName())
        .getChildFile ("Presets");
}

std::vector<FxProcessor::Preset> FxProcessor::userPresets() const
{
    std::vector<Preset> presets;
    const auto folder = userPresetDir();
    if (! folder.isDirectory())
        return presets;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        const auto parsed = juce::JSON::parse (file.loadFileAsString());
        if (parsed.getDynamicObject() == nullptr)
            continue;
        presets.push_back ({ file.getFileNameWithoutExtension(), "User", propertiesOf (parsed["values"]) });
    }
    std::sort (presets.begin(), presets.end(),
               [] (const Preset& a, const Preset& b) { return a.name.compareNatural (b.name, false) < 0; });
    return presets;
}

juce::var FxProcessor::presetVar (const Preset& preset) const
{
    auto values = std::make_unique<juce::DynamicObject>();
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || keepIds.contains (ranged->getParameterID()))
            continue;

        const auto* given = preset.values.getVarPointer (ranged->getParameterID());
        const auto n = given != nullptr ? normalised (*ranged, *given) : ranged->getDefaultValue();
        const auto v = ranged->convertFrom0to1 (n);
        juce::var entry;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            entry = choice->choices[juce::jlimit (0, choice->choices.size() - 1, (int) std::nearbyint (v))];
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            entry = n > 0.5f;
        else
            entry = (double) (std::round (v * 10000.0f) / 10000.0f);
        values->setProperty (ranged->getParameterID(), entry);
    }

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("name", preset.name);
    object->setProperty ("category", preset.category);
    object->setProperty ("values", values.release());
    return object.release();
}
} // namespace praxle
