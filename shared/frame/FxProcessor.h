#pragma once

#include "frame/PluginResources.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace praxle
{
/** The maker's shared effect frame. It owns what every effect has in common: a stereo (or
    mono-in, stereo-out) bus set-up, the parameter tree with its undo manager and the
    always-present "bypass", presets and host programs, the level mailboxes the editor
    reads, and a block wrapper that cleans the input, cuts the block into sub-blocks no
    longer than a scratch buffer allocated in prepareToPlay, guards the output against
    non-finite samples and crossfades bypass without a click. A concrete effect supplies
    its parameters and the hooks prepareFx, processFx and resetFx, and never overrides
    processBlock. */
class FxProcessor : public juce::AudioProcessor
{
public:
    /** A named set of parameter values in preset form (see normalised). */
    struct Preset
    {
        juce::String name;
        juce::String category;
        juce::NamedValueSet values;
    };

    /** Builds the frame for the effect called pluginName; "bypass" is appended to the
        layout, so it is always the last parameter. The factory presets come from the
        effect's "presets.json" among its resources, which the editor also serves. */
    FxProcessor (const juce::String& pluginName, juce::AudioProcessorValueTreeState::ParameterLayout layout,
                 PluginResources resources = {});
    ~FxProcessor() override;

    /** The effect's compiled files and version, as it handed them to the frame. */
    const PluginResources& pluginResources() const noexcept { return resources; }

    //==============================================================================
    const juce::String getName() const override { return name; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The effect's preparation for a sample rate; maxBlock bounds every sub-block. */
    virtual void prepareFx (double sampleRate, int maxBlock) = 0;
    /** Processes one sub-block of two channels in place. */
    virtual void processFx (juce::AudioBuffer<float>& block) = 0;
    /** Clears the effect's signal state. */
    virtual void resetFx() {}
    /** True while the effect rests: its signal state has died away, so that silent input gives
        silent output without running, until the input or a parameter changes. Audio thread,
        between blocks; a format may then tell its host that it can stop calling. */
    virtual bool isResting() const noexcept { return false; }
    /** Lets an effect add entries to the object sent to the page with every meter update. */
    virtual void uiLevels (juce::DynamicObject& levels) const { juce::ignoreUnused (levels); }
    /** The effect's decay time against frequency for the page's chart, worked out from the
        current controls off the audio thread; undefined for an effect without one. */
    virtual juce::var decayCurves() { return {}; }

    //==============================================================================
    /** Kind of the current preset: "factory", or the kind a user preset was loaded or saved with. */
    juce::String presetKind() const;
    /** Name of the current preset. */
    juce::String presetName() const;
    /** Records which preset is current and tells the audio path and the editor. */
    void setCurrentPreset (const juce::String& kind, const juce::String& presetNameToRecord);
    /** Tells the audio path and the editor that the sound jumps rather than glides: a preset
        load, a state restore, or the undo or redo of a preset's step. */
    void markPresetJump();
    /** Changes whenever the sound jumps: a preset jump or values the page applied at once. */
    std::int32_t jumpGeneration() const;

    /** Loads the factory preset name when kind is "factory", else the user preset name, as
        one multi-parameter write; an unknown name changes nothing. */
    void loadPreset (const juce::String& kind, const juce::String& presetNameToLoad);
    /** Sets parameters from values in preset form, as one undo step named "Preset" when
        called on the message thread. With resetMissing, unlisted parameters return to
        their defaults. Parameters in keepIds are never touched. */
    void applyValues (const juce::NamedValueSet& values, bool resetMissing);
    /** A value in preset form (number, boolean or choice text) as the parameter's
        normalised 0..1 value, snapped to its legal range. */
    static float normalised (juce::RangedAudioParameter& parameter, const juce::var& value);

    /** The folder of user preset files (created only when a preset is saved). */
    juce::File userPresetDir() const;
    /** The user presets found in userPresetDir, in natural, case-insensitive name order. */
    std::vector<Preset> userPresets() const;
    /** A complete preset as the page receives it: every preset parameter listed, missing
        ones at their defaults. */
    juce::var presetVar (const Preset& preset) const;

    /** Sends user preset files to folder instead of the music folder (tests); an empty File
        restores the music folder. The preset lock is read again from the settings beside it. */
    void setUserPresetDir (const juce::File& folder);
    /** The settings file beside the user preset folder, which keeps the choices that a new
        instance starts with. */
    juce::File settingsFile() const;

    /** True while preset loads (from the page or a host program change) leave the parameters
        in lockableIds as they are. A/B switches, undo and redo and state restores are not
        preset loads and set every value they hold. */
    bool presetLock() const { return presetLockOn.load(); }
    /** Turns the preset lock on or off; the choice is saved with the state and kept in the
        settings file for the next new instance. */
    void setPresetLock (bool on);

    /** Asks the audio path to silence the effect's tail; callable from any thread, takes no lock. */
    void requestTailClear() { ++tailClearGeneration; }

    /** Saves the current values as the user preset named after input (trimmed and made a
        safe file name of at most 64 characters) and makes it current. Returns the name it
        was saved under, or "" when no usable name is left or the file could not be written. */
    juce::String savePreset (const juce::String& input);
    /** Deletes the user preset file named after input (no trimming). When it was the
        current preset, the first factory preset becomes current; the values stay. */
    void deletePreset (const juce::String& input);

    /** The page's UI state: JSON text the processor saves with its state but never reads;
        "" when never set. */
    juce::String uiState() const;
    /** Stores the page's UI state; not an undo step. */
    void setUiState (const juce::String& text);

    /** Advances bulkWriteSeq around a multi-parameter write, so that the audio thread
        never reads a half-applied change; the second advance happens on every exit. */
    class BulkWrite
    {
    public:
        explicit BulkWrite (FxProcessor& p)
            : processor (p)
        {
            ++processor.bulkWriteSeq;
        }
        ~BulkWrite() { ++processor.bulkWriteSeq; }
        BulkWrite (const BulkWrite&) = delete;
        BulkWrite& operator= (const BulkWrite&) = delete;

    private:
        FxProcessor& processor;
    };

    //==============================================================================
    std::vector<Preset> factoryPresets;
    juce::StringArray keepIds;
    /** Bumped whenever a preset or a saved state is loaded. */
    std::atomic<int> presetGeneration{0};
    /** Odd while a multi-parameter write is under way (a sequence lock for the audio thread). */
    std::atomic<int> bulkWriteSeq{0};
    /** Bumped when the page applies a set of values (A/B). */
    std::atomic<int> valuesGeneration{0};
    /** Bumped by every request to silence the tail; the audio path acts once per change. */
    std::atomic<int> tailClearGeneration{0};
    /** The parameters that the preset lock keeps (the effect's level controls); set by the effect. */
    juce::StringArray lockableIds;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    /** Largest input peak since the editor last read it. */
    std::atomic<float> inputLevel{0.0f};
    /** Largest output peak since the editor last read it. */
    std::atomic<float> outputLevel{0.0f};

protected:
    int currentProgram = 0;
    juce::String name;
    /** Tail reported by the frame's default getTailLengthSeconds, in seconds. */
    double tailSeconds = 20.0;
    /** True while the first sub-block of a host block is processed, and after prepareToPlay. */
    bool blockStart = true;
    juce::AudioBuffer<float> dryScratch;
    /** Per channel a ring of latency + 1 samples aligning the dry signal with the output. */
    std::vector<std::vector<float>> dryDelay{2, std::vector<float> (1, 0.0f)};
    int dryWriteIndex = 0;
    bool bypassed = false;
    /** The effect has refreshed bypassed itself in this host block. */
    bool bypassReadThisBlock = false;
    /** 0 = fully processed, 1 = fully dry. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassMix{0.0f};

    /** Runs read() between two loads of bulkWriteSeq and tells whether what it read is one
        consistent set: false when a multi-parameter write was under way or happened in
        between, and the caller then keeps what it had. Takes no lock. */
    template<typename Read>
    bool readConsistently (Read&& read) const
    {
        const auto sequence = bulkWriteSeq.load();
        if ((sequence & 1) != 0)
            return false;
        read();
        return bulkWriteSeq.load() == sequence;
    }

    /** The bypass switch's value, 0 or 1, read without a lookup: the audio thread reads it. */
    float bypassValue() const noexcept { return bypassRaw->load(); }

private:
    const PluginResources resources;
    juce::RangedAudioParameter* const bypassParameter;
    const std::atomic<float>* const bypassRaw;

    static juce::AudioProcessorValueTreeState::ParameterLayout
    withBypass (juce::AudioProcessorValueTreeState::ParameterLayout layout);
    void loadFactoryPresets();
    void sanitiseInput (juce::AudioBuffer<float>& buffer) const;
    void refreshBypassTarget();
    void mixBypass (juce::AudioBuffer<float>& view);
    void announceValuesToHost();
    void applyValuesKeeping (const juce::NamedValueSet& values, bool resetMissing,
                             const juce::StringArray& alsoKept);
    /** Takes the choices a new instance starts with from the settings file. */
    void readSettings();

    /** Where user presets live when set (tests); empty means the music folder. */
    juce::File userPresetDirOverride;
    /** Set by a state restore: the next block tells the host every value once. */
    std::atomic<bool> hostNeedsValues{false};
    std::atomic<bool> presetLockOn{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxProcessor)
};
} // namespace praxle
