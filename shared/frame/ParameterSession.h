#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace praxle
{
/** The parameters of one effect instance and everything that writes several of them at once: the
    parameter tree (type "STATE") with "bypass" after the effect's first parameters, its undo
    history, and the change counters through which a multi-parameter write reaches the audio
    thread in one piece.

    bulkWriteSeq is a sequence lock: every multi-parameter write (BulkWrite) advances it before its
    first change and after its last, so it is odd while one is under way; readConsistently keeps
    what it read only when the counter was even and unchanged around the read. presetGeneration and
    valuesGeneration tell a jump of the sound from a glide. */
class ParameterSession
{
public:
    /** Parameters an effect added after hosts had learnt where "bypass" is: they follow it, so
        that every earlier parameter keeps its index. */
    using LaterParameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    /** Builds the tree over processor from the effect's layout with "bypass" appended, and then
        the parameters the effect added after hosts had learnt where "bypass" is. */
    ParameterSession (juce::AudioProcessor& processor,
                      juce::AudioProcessorValueTreeState::ParameterLayout layout,
                      LaterParameters afterBypass = {});
    ~ParameterSession();

    /** The parameter tree; its state carries the saved state's root properties too. */
    juce::AudioProcessorValueTreeState& tree() noexcept { return parameters; }
    /** The parameter tree. */
    const juce::AudioProcessorValueTreeState& tree() const noexcept { return parameters; }
    /** Every parameter in parameter order. */
    const std::vector<juce::RangedAudioParameter*>& rangedParameters() const noexcept { return ranged; }
    /** The momentary switches (param::TriggerParameter) among them. */
    const std::vector<juce::RangedAudioParameter*>& triggers() const noexcept { return momentary; }
    /** Turns every momentary switch off, telling the host: after the audio path has acted on
        them, or after an undo step, so stepping never presses one. */
    void turnTriggersOff();
    /** The host's bypass switch. */
    juce::RangedAudioParameter* bypassParameter() const noexcept { return bypass; }
    /** The bypass switch as it stands, read without a lookup: the audio thread reads it. */
    bool bypassOn() const noexcept { return bypassRaw->load() > 0.5f; }

    //==============================================================================
    /** Runs read() between two loads of bulkWriteSeq. Gives the bypass switch, read in the same
        set, when what was read is one consistent set; nothing when a multi-parameter write was
        under way or happened in between, and the caller then keeps what it had. Audio thread;
        takes no lock. */
    template<typename Read>
    std::optional<bool> readConsistently (Read&& read) const
    {
        const auto sequence = bulkWriteSeq.load();
        if ((sequence & 1) != 0)
            return std::nullopt;
        const auto bypassed = bypassOn();
        read();
        if (bulkWriteSeq.load() != sequence)
            return std::nullopt;
        return bypassed;
    }

    /** Advances bulkWriteSeq around a multi-parameter write, so that the audio thread never reads a
        half-applied change; the second advance happens on every exit. */
    class BulkWrite
    {
    public:
        explicit BulkWrite (ParameterSession& session)
            : sequence (session.bulkWriteSeq)
        {
            ++sequence;
        }
        ~BulkWrite() { ++sequence; }
        BulkWrite (const BulkWrite&) = delete;
        BulkWrite& operator= (const BulkWrite&) = delete;

    private:
        std::atomic<int>& sequence;
    };

    /** The three change counters as they stand (each read on its own). */
    struct ChangeCounters
    {
        /** Odd while a multi-parameter write is under way. */
        int bulkWriteSeq = 0;
        /** Advanced whenever a preset or a saved state is loaded, and by a preset's undo or redo. */
        int presetGeneration = 0;
        /** Advanced when values are applied at once (jumpToValues). */
        int valuesGeneration = 0;
    };
    /** The change counters, for the editor and for tests. */
    ChangeCounters changeCounters() const noexcept;
    /** Changes whenever the sound jumps: a preset jump or values applied at once. */
    std::int32_t jumpGeneration() const noexcept;
    /** A preset or a saved state was loaded, or a preset's step undone or redone. */
    void markPresetJump() noexcept { ++presetGeneration; }
    /** Values were applied at once. */
    void markValuesJump() noexcept { ++valuesGeneration; }

    //==============================================================================
    /** Starts the undo step named "Preset" of a multi-parameter write, from the edits still pending.
        Message thread. */
    void beginPresetStep();
    /** Ends the step begun above; changed tells whether a value moved, so that undoing or redoing
        the step is a jump of the sound. */
    void endPresetStep (bool changed);

    /** True when there is a step to undo. */
    bool canUndo() const { return undoManager.canUndo(); }
    /** True when there is a step to redo. */
    bool canRedo() const { return undoManager.canRedo(); }
    /** Undoes one step as one multi-parameter write; a preset's step is a jump of the sound. */
    void undo() { step (false); }
    /** Redoes one step, like undo. */
    void redo() { step (true); }
    /** The undo history, for the framework's parameter attachments. */
    juce::UndoManager* undoHistory() noexcept { return &undoManager; }
    /** Writes parameter changes still pending into the state tree, which records them in the
        undo step under way; the framework otherwise does this on a timer. */
    void recordPendingEdits();

private:
    class PresetJumpMark;
    void step (bool forward);

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    const std::vector<juce::RangedAudioParameter*> ranged;
    const std::vector<juce::RangedAudioParameter*> momentary;
    juce::RangedAudioParameter* const bypass;
    const std::atomic<float>* const bypassRaw;
    std::atomic<int> presetGeneration{0};
    std::atomic<int> bulkWriteSeq{0};
    std::atomic<int> valuesGeneration{0};
};
} // namespace praxle
