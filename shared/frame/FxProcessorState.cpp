// Saved state, host programs and presets of the frame.
#include "frame/FxProcessor.h"
#include "frame/NumberText.h"
#include "frame/PresetFileName.h"
#include "frame/PresetFiles.h"
#include "frame/SettingsFile.h"
#include "frame/StateBlob.h"

#include <cmath>
#include <utility>

namespace praxle
{
namespace
{
const juce::Identifier versionProperty ("version");
const juce::Identifier presetKindProperty ("presetKind");
const juce::Identifier presetNameProperty ("presetName");
const juce::Identifier uiProperty ("ui");
/** The preset lock, in the saved state and in the settings file. */
const juce::Identifier presetLockProperty ("presetLock");
const juce::String factoryKind ("factory");
const juce::String userKind ("user");
const juce::String fallbackPresetName ("Default");
/** Applying a value closer than this to the current one sends nothing to the host. */
constexpr float unchangedTolerance = 0.000001f;

juce::NamedValueSet propertiesOf (const juce::var& object)
{
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->getProperties();
    return {};
}

/** Name of the first preset, which is current until another one is chosen. */
juce::String firstPresetName (const std::vector<FxProcessor::Preset>& presets)
{
    return presets.empty() ? fallbackPresetName : presets.front().name;
}

/** Index of the first preset called name (case-sensitive), or -1. */
int indexOfPreset (const std::vector<FxProcessor::Preset>& presets, const juce::String& name)
{
    const auto found =
        std::find_if (presets.begin(), presets.end(),
                      [&name] (const FxProcessor::Preset& preset) { return preset.name == name; });
    return found == presets.end() ? -1 : (int)std::distance (presets.begin(), found);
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
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged != nullptr && ! processor.keepIds.contains (ranged->getParameterID()))
            values->setProperty (ranged->getParameterID(), presetFormOf (*ranged, normalisedOf (*ranged)));
    }
    return values.release();
}

/** Rides in every undo step of a preset load or an applied set of values: undoing or redoing
    the step is a jump of the sound, which the audio path crossfades rather than glides. The
    parameter changes are recorded after it, so they are undone first and the jump is marked
    once the values are back. */
class PresetJumpMark : public juce::UndoableAction
{
public:
    explicit PresetJumpMark (FxProcessor& p)
        : processor (p)
    {
    }

    bool perform() override
    {
        // The first perform is the load itself, which marks its own jump.
        if (std::exchange (performedOnce, true))
            processor.markPresetJump();
        return true;
    }

    bool undo() override
    {
        processor.markPresetJump();
        return true;
    }

private:
    FxProcessor& processor;
    bool performedOnce = false;
};

/** Natural order ignoring case ("Take 2" before "take 10"); names equal in that order fall
    back to a case-sensitive comparison, so that the listing does not depend on the order
    in which the file system returns the files. */
bool listsBefore (const FxProcessor::Preset& a, const FxProcessor::Preset& b)
{
    if (const auto natural = a.name.compareNatural (b.name, false); natural != 0)
        return natural < 0;
    return a.name.compare (b.name) < 0;
}
} // namespace

//==============================================================================
void FxProcessor::loadFactoryPresets()
{
    int size = 0;
    const auto* data = resources.file ("presets.json", size);
    if (data == nullptr)
        return;

    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    if (const auto* keep = parsed["keep"].getArray())
        for (const auto& id : *keep)
            keepIds.addIfNotAlreadyThere (id.toString());

    if (const auto* presets = parsed["presets"].getArray())
        for (const auto& preset : *presets)
            factoryPresets.push_back (
                {preset["name"].toString(), preset["category"].toString(), propertiesOf (preset["values"])});
}

//==============================================================================
void FxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (versionProperty, 1, nullptr);
    state.setProperty (presetLockProperty, presetLock() ? 1 : 0, nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void FxProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto type = parameters.state.getType();
    const auto xml = stateblob::xmlFromBlob (data, sizeInBytes, getParameters().size());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (type.toString()))
        return;

    // Checked and built completely before the first parameter changes, so a bad value can
    // only fall back to its default, never stop the restore half-way.
    const auto restored = stateblob::sanitisedTree (*xml, type, parameters);

    BulkWrite write (*this);
    parameters.replaceState (restored);
    currentProgram =
        presetKind() == factoryKind ? std::max (0, indexOfPreset (factoryPresets, presetName())) : 0;
    // Stored as 1 or 0. A state saved before the lock existed reads as off: its presets set
    // every value when it was made.
    presetLockOn = restored.getProperty (presetLockProperty).toString() == "1";
    markPresetJump();
    hostNeedsValues = true;
}

juce::String FxProcessor::uiState() const
{
    return parameters.state.getProperty (uiProperty, "").toString();
}

void FxProcessor::setUiState (const juce::String& text)
{
    parameters.state.setProperty (uiProperty, text, nullptr);
}

//==============================================================================
int FxProcessor::getNumPrograms()
{
    return std::max (1, (int)factoryPresets.size());
}

void FxProcessor::setCurrentProgram (int index)
{
    if (index != currentProgram && juce::isPositiveAndBelow (index, (int)factoryPresets.size()))
        loadPreset (factoryKind, factoryPresets[(size_t)index].name);
}

const juce::String FxProcessor::getProgramName (int index)
{
    if (juce::isPositiveAndBelow (index, (int)factoryPresets.size()))
        return factoryPresets[(size_t)index].name;
    return fallbackPresetName;
}

//==============================================================================
juce::String FxProcessor::presetKind() const
{
    return parameters.state.getProperty (presetKindProperty, factoryKind).toString();
}

juce::String FxProcessor::presetName() const
{
    return parameters.state.getProperty (presetNameProperty, firstPresetName (factoryPresets)).toString();
}

void FxProcessor::setCurrentPreset (const juce::String& kind, const juce::String& presetNameToRecord)
{
    parameters.state.setProperty (presetKindProperty, kind, nullptr);
    parameters.state.setProperty (presetNameProperty, presetNameToRecord, nullptr);
    markPresetJump();
}

void FxProcessor::markPresetJump()
{
    ++presetGeneration;
}

std::int32_t FxProcessor::jumpGeneration() const
{
    // A wrapping sum: only its changes matter, and a change of either counter is a jump.
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (presetGeneration.load()) +
                                      static_cast<std::uint32_t> (valuesGeneration.load()));
}

//==============================================================================
void FxProcessor::loadPreset (const juce::String& kind, const juce::String& presetNameToLoad)
{
    std::vector<Preset> user;
    const Preset* found = nullptr;
    if (kind == factoryKind)
    {
        const auto index = indexOfPreset (factoryPresets, presetNameToLoad);
        if (index < 0)
            return;
        found = &factoryPresets[(size_t)index];
        currentProgram = index;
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
    applyValuesKeeping (found->values, true, presetLock() ? lockableIds : juce::StringArray());
    setCurrentPreset (kind, found->name);
}

void FxProcessor::applyValues (const juce::NamedValueSet& values, bool resetMissing)
{
    applyValuesKeeping (values, resetMissing, {});
}

void FxProcessor::applyValuesKeeping (const juce::NamedValueSet& values, bool resetMissing,
                                      const juce::StringArray& alsoKept)
{
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (onMessageThread)
    {
        parameters.copyState(); // flushes pending values, so the undo step starts from them
        undoManager.beginNewTransaction ("Preset");
    }

    bool changed = false;
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || keepIds.contains (ranged->getParameterID()) ||
            alsoKept.contains (ranged->getParameterID()))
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
    {
        if (changed)
            undoManager.perform (new PresetJumpMark (*this));
        parameters.copyState(); // records the changes in the "Preset" transaction now
    }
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
juce::File FxProcessor::userPresetDir() const
{
    if (userPresetDirOverride != juce::File())
        return userPresetDirOverride;
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Praxle Audio")
        .getChildFile (getName())
        .getChildFile ("Presets");
}

void FxProcessor::setUserPresetDir (const juce::File& folder)
{
    userPresetDirOverride = folder;
    readSettings();
}

juce::File FxProcessor::settingsFile() const
{
    return userPresetDir().getSiblingFile ("settings.json");
}

void FxProcessor::readSettings()
{
    presetLockOn = settingsfile::readFlag (settingsFile(), presetLockProperty);
}

void FxProcessor::setPresetLock (bool on)
{
    presetLockOn = on;
    // A choice that cannot be kept still holds for this instance and its saved state.
    settingsfile::writeFlag (settingsFile(), presetLockProperty, on);
}

std::vector<FxProcessor::Preset> FxProcessor::userPresets() const
{
    std::vector<Preset> presets;
    const auto folder = userPresetDir();
    if (! folder.isDirectory())
        return presets;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
        if (const auto object = presetfile::readObject (file); object.isObject())
            presets.push_back ({file.getFileNameWithoutExtension(), "User", propertiesOf (object["values"])});
    std::sort (presets.begin(), presets.end(), listsBefore);
    return presets;
}

juce::String FxProcessor::savePreset (const juce::String& input)
{
    const auto savedName = presetfile::savedName (input);
    if (savedName.isEmpty())
        return {};

    const auto folder = userPresetDir();
    folder.createDirectory(); // a folder that cannot be made shows as a failed write below

    auto file = std::make_unique<juce::DynamicObject>();
    file->setProperty ("plugin", getName());
    file->setProperty ("version", 1);
    file->setProperty ("values", presetValues (*this, [] (juce::RangedAudioParameter& parameter)
                                               { return parameter.getValue(); }));
    if (! presetfile::replaceWithTextSafely (folder.getChildFile (savedName + ".json"),
                                             juce::JSON::toString (file.release())))
        return {};

    setCurrentPreset (userKind, savedName);
    return savedName;
}

void FxProcessor::deletePreset (const juce::String& input)
{
    const auto fileName = presetfile::legalName (input);
    if (! presetfile::isSafeName (fileName))
        return;

    const auto file = userPresetDir().getChildFile (fileName + ".json");
    if (! file.existsAsFile() || ! file.deleteFile())
        return;

    if (presetKind() == userKind && presetName() == input)
        setCurrentPreset (factoryKind, firstPresetName (factoryPresets));
}
} // namespace praxle
