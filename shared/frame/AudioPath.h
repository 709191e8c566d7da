#pragma once

#include "core/EffectCore.h"
#include "frame/EffectHooks.h"
#include "frame/ParameterSession.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace praxle
{
/** The frame's block wrapper around an effect: it cleans the host's input, feeds a mono input to
    both sides, raises the level mailboxes, cuts the block into sub-blocks no longer than a scratch
    buffer allocated in prepare, reads the controls and the bypass switch once per host block,
    guards the output against non-finite samples and crossfades bypass without a click. Audio
    thread, except prepare and reset, which the host never calls while it processes. */
class AudioPath
{
public:
    explicit AudioPath (const ParameterSession& session);

    /** Sizes the scratch buffer and the dry rings, reads the effect's controls and prepares it,
        and sets the bypass crossfade to the switch's position. */
    void prepare (double sampleRate, int maximumBlockSize, int latency, EffectHooks& effect);
    /** Clears the effect's signal state and the dry rings; the bypass jumps to its switch. */
    void reset (EffectHooks& effect);
    /** True once prepare has run and a block of buffer's shape can be processed. */
    bool canProcess (const juce::AudioBuffer<float>& buffer) const;
    /** Processes buffer in place: its first inputChannels channels hold the input, channels 0 and
        1 the output. Gives true when the input, once cleaned, was silent. */
    bool process (juce::AudioBuffer<float>& buffer, int inputChannels, int latency, EffectHooks& effect);
    /** Puts a host's input into the block's output channels, where process takes it, and gives
        the input channels now there: a block without input is silence, and a mono input is left
        for process to feed both sides with. */
    static int takeHostInput (const EffectCore::HostBlock& block);

    /** Reads a set of values consistently with the bypass switch (ParameterSession); a consistent
        read also takes the switch for this block's crossfade. */
    template<typename Read>
    bool readConsistently (Read&& read)
    {
        bypassReadThisBlock = true;
        const auto bypass = session.readConsistently (std::forward<Read> (read));
        if (bypass.has_value())
            bypassed = *bypass;
        return bypass.has_value();
    }

    /** The largest input and output peaks (linear) since the last call. */
    struct Peaks
    {
        float input = 0.0f, output = 0.0f;
    };
    /** Takes both level mailboxes and leaves them at 0; safe against the audio thread. */
    Peaks takePeaks() noexcept;

private:
    void sanitiseInput (juce::AudioBuffer<float>& buffer, int inputChannels) const;
    void startBlock (EffectHooks& effect);
    void refreshBypassTarget();
    void mixBypass (juce::AudioBuffer<float>& view, int latency);
    void jumpBypassToSwitch();

    const ParameterSession& session;
    /** Largest input peak since the editor last read it. */
    std::atomic<float> inputLevel{0.0f};
    /** Largest output peak since the editor last read it. */
    std::atomic<float> outputLevel{0.0f};
    juce::AudioBuffer<float> dryScratch;
    /** Per channel a ring of latency + 1 samples aligning the dry signal with the output. */
    std::vector<std::vector<float>> dryDelay{2, std::vector<float> (1, 0.0f)};
    int dryWriteIndex = 0;
    bool bypassed = false;
    /** The effect's readControls has read the bypass switch in this host block. */
    bool bypassReadThisBlock = false;
    /** 0 = fully processed, 1 = fully dry. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassMix{0.0f};
};
} // namespace praxle
