#pragma once

#include "core/EffectCore.h"
#include "frame/AudioPath.h"
#include "frame/EffectHooks.h"
#include "frame/ParameterModulation.h"
#include "frame/ParameterSession.h"
#include "frame/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace praxle
{
/** The maker's shared effect frame: the effect core that our own format fronts drive, and the
    framework's processor that its format wrappers drive, one object. It is made of pieces with one job each:
   the parameter session (tree, undo, the change counters), the audio path (input cleaning, sub-blocks,
   bypass, meters), the state codec and the preset library; here they meet the framework's calls, the host
   programs and the presets applied to the parameters. A concrete effect supplies its parameters, its tail
   length and the hooks of EffectHooks, and never overrides processBlock. */
class FxProcessor : public juce::AudioProcessor, public EffectCore, public EffectHooks
{
public:
    using Preset = PresetLibrary::Preset;
    using Peaks = AudioPath::Peaks;
    using ChangeCounters = ParameterSession::ChangeCounters;
    /** Makes the editor window of a processor; the effect hands the frame its editor this way,
        so that the frame knows no editor. */
    using EditorFactory = juce::AudioProcessorEditor* (*)(FxProcessor&);

    /** Builds the frame for the effect called pluginName; "bypass" is appended to the
        layout, followed by the parameters added after it (ParameterSession::LaterParameters).
        The factory presets come from the effect's "presets.json" among its resources, which
        the editor also serves. Without an editor factory the effect has no editor. */
    FxProcessor (const juce::String& pluginName, juce::AudioProcessorValueTreeState::ParameterLayout layout,
                 PluginResources resources = {}, EditorFactory editorFactory = nullptr,
                 ParameterSession::LaterParameters afterBypass = {});
    ~FxProcessor() override;

    /** The effect's compiled files, version and page shape, as it handed them to the frame. */
    const PluginResources& pluginResources() const noexcept override { return resources; }
    /** The factory list, the user preset files and the preset lock. */
    PresetLibrary& presetLibrary() noexcept { return library; }
    /** The factory list, the user preset files and the preset lock. */
    const PresetLibrary& presetLibrary() const noexcept { return library; }

    //==============================================================================
    const juce::String getName() const override { return name; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return makeEditor != nullptr; }
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** Restores a state saved by getStateInformation, as setStateInformation does, and tells
        whether it was one: bytes that are not leave everything as it was and give false. */
    bool restoreState (const void* data, int sizeInBytes) override;
    bool restoreStateAsPreset (const void* data, int sizeInBytes) override;
    /** True exactly for the layouts of busLayouts(). */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Stereo in, then mono in; always stereo out. */
    std::span<const praxle::BusLayout> busLayouts() const override;
    bool selectBusLayout (praxle::BusLayout layout) override;
    praxle::BusLayout busLayout() const override;
    void prepare (double sampleRate, int maxBlock) override;
    void release() override { releaseResources(); }
    void resetSignal() override { reset(); }
    bool process (const HostBlock& block) override;
    double sampleRateOrAssumed() const override;
    double tailSeconds() const override { return getTailLengthSeconds(); }
    int latencySamples() const override { return getLatencySamples(); }
    void saveState (juce::MemoryBlock& destination) override { getStateInformation (destination); }
    juce::AudioProcessor& audioProcessor() noexcept override { return *this; }
    bool loadFactoryPreset (const juce::String& presetNameToLoad) override;
    bool loadPresetFile (const juce::File& file, juce::String& error) override;
    void setModulation (std::size_t parameterIndex, float offset) noexcept override
    {
        modulationOffsets.set (parameterIndex, offset);
    }
    /** The effect's pages of controls for a host's knobs; none unless the effect names them. */
    std::span<const ControlPage> controlPages() const noexcept override { return {}; }

    /** True while the effect rests: its signal state has died away, so that silent input gives
        silent output without running, until the input or a parameter changes. Audio thread,
        between blocks; a format may then tell its host that it can stop calling. */
    bool isResting() const noexcept override { return false; }
    /** The effect's own native functions and menu commands, which the editor registers after
        the frame's; asked once per editor, on the message thread. */
    std::vector<PageFunction> pageFunctions() override { return {}; }

    //==============================================================================
    /** Raw value (in its own units) of the parameter id, which must exist. It looks the id up, so
        the audio thread reads through values found once instead (see parameterTree). */
    float rawValue (juce::StringRef id) const { return session.tree().getRawParameterValue (id)->load(); }
    /** Every parameter in parameter order. */
    const std::vector<juce::RangedAudioParameter*>& rangedParameters() const noexcept override
    {
        return session.rangedParameters();
    }
    /** The parameter with this ID, or nullptr. */
    juce::RangedAudioParameter* findParameter (juce::StringRef id) const
    {
        return session.tree().getParameter (id);
    }

    /** Takes both level mailboxes and leaves them at 0; safe against the audio thread. */
    Peaks takePeaks() noexcept { return audio.takePeaks(); }
    /** The change counters, for the editor and for tests. */
    ChangeCounters changeCounters() const noexcept { return session.changeCounters(); }
    /** Changes whenever the sound jumps: a preset jump or values applied at once. */
    std::int32_t jumpGeneration() const { return session.jumpGeneration(); }

    //==============================================================================
    /** Kind of the current preset: "factory", or the kind a user preset was loaded or saved with. */
    juce::String presetKind() const;
    /** Name of the current preset. */
    juce::String presetName() const;
    /** Records which preset is current and tells the audio path and the editor. */
    void setCurrentPreset (const juce::String& kind, const juce::String& presetNameToRecord);

    /** Loads the factory preset name when kind is "factory", else the user preset name, as
        one multi-parameter write; an unknown name changes nothing. While the preset lock is
        on, the lockable parameters keep their values. */
    void loadPreset (const juce::String& kind, const juce::String& presetNameToLoad);
    /** Sets parameters from values in preset form, as one undo step named "Preset" when
        called on the message thread. With resetMissing, unlisted parameters return to
        their defaults. Parameters in keepIds are never touched. */
    void applyValues (const juce::NamedValueSet& values, bool resetMissing);
    /** Sets only the listed values as one multi-parameter write and one undo step, which the
        audio path takes as a jump of the sound rather than a glide (the page's A/B switch). */
    void jumpToValues (const juce::NamedValueSet& values);
    /** A value in preset form (number, boolean or choice text) as the parameter's
        normalised 0..1 value, snapped to its legal range. */
    static float normalised (juce::RangedAudioParameter& parameter, const juce::var& value);
    /** A complete preset as the page receives it: every preset parameter listed, missing
        ones at their defaults. */
    juce::var presetVar (const Preset& preset) const;
    /** Saves the current values as a user preset (see PresetLibrary::saveUserPreset) and makes
        it current; returns the name it was saved under, or "". */
    juce::String savePreset (const juce::String& input);
    /** Deletes the user preset file named after input. When it was the current preset, the
        first factory preset becomes current; the values stay. */
    void deletePreset (const juce::String& input);

    //==============================================================================
    /** True when there is a step to undo. */
    bool canUndo() const { return session.canUndo(); }
    /** True when there is a step to redo. */
    bool canRedo() const { return session.canRedo(); }
    /** Undoes one step as one multi-parameter write; a preset's step is a jump of the sound. */
    void undo() { session.undo(); }
    /** Redoes one step, like undo. */
    void redo() { session.redo(); }
    /** The undo history, for the framework's parameter attachments, which record the editor's
        gestures in it. */
    juce::UndoManager* undoManagerForAttachments() noexcept { return session.undoHistory(); }
    /** Writes parameter changes still pending into the state tree, which records them in the
        undo step under way; the framework otherwise does this on a timer. */
    void recordPendingEdits() { session.recordPendingEdits(); }

    /** The page's UI state: JSON text the processor saves with its state but never reads;
        "" when never set. */
    juce::String uiState() const;
    /** Stores the page's UI state; not an undo step. */
    void setUiState (const juce::String& text);

protected:
    /** The parameter tree, in which an effect finds its parameters' values once, at construction. */
    const juce::AudioProcessorValueTreeState& parameterTree() const noexcept { return session.tree(); }
    /** The host's modulation offsets, which the effect adds where it reads its controls. */
    const ParameterModulation& modulation() const noexcept { return modulationOffsets; }

    /** Runs read() between two loads of bulkWriteSeq and tells whether what it read is one
        consistent set (ParameterSession::readConsistently); the bypass switch is read in the
        same set, so a restored state's bypass arrives in the same block as its controls. Audio
        thread; takes no lock. */
    template<typename Read>
    bool readConsistently (Read&& read)
    {
        return audio.readConsistently (std::forward<Read> (read));
    }

    /** The tempo in beats per minute the host gave with the block being processed; nothing when
        it gave none. Audio thread. */
    std::optional<double> hostTempo() const noexcept { return blockTempo; }
    /** Turns the momentary switches off again once the effect has acted on them, telling the
        host; a host's automation presses them, never holds them. */
    void releaseTriggers() { session.turnTriggersOff(); }

private:
    bool runBlock (juce::AudioBuffer<float>& buffer, int inputChannels, std::optional<double> tempo);
    /** The tempo of the framework's play head, where the host gives one. */
    std::optional<double> playHeadTempo() const;
    void announceValuesToHost();
    /** Applies preset as a preset load: one multi-parameter write that leaves the locked
        parameters alone and makes it the current preset of kind. */
    void applyPreset (const juce::String& kind, const Preset& preset);
    void applyValuesKeeping (const juce::NamedValueSet& values, bool resetMissing,
                             const juce::StringArray& alsoKept);

    const juce::String name;
    const PluginResources resources;
    const EditorFactory makeEditor;
    PresetLibrary library;
    ParameterSession session;
    AudioPath audio;
    ParameterModulation modulationOffsets{session.rangedParameters().size()};
    int currentProgram = 0;
    /** Set by a state restore: the next block tells the host every value once. */
    std::atomic<bool> hostNeedsValues{false};
    /** The host's tempo for the block being processed. */
    std::optional<double> blockTempo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxProcessor)
};
} // namespace praxle
