#pragma once

#include <clap/events.h>
#include <clap/ext/params.h>

#include "core/EffectCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace praxle::clap
{
/** The core's parameters as CLAP sees them. Ids are the framework's VST3 parameter ids
    (a hash of the parameter's string id), so they stay put when parameters are added or
    reordered and match what the VST3 build reports. Values travel in the parameter's own units
    (seconds, dB, a choice's index), texts carry the unit the other formats show beside them.

    Changes the plug-in makes itself (the editor, a frame that re-announces its values) reach the
    host as output events: from the audio thread straight into the block's output list, from
    the message thread through a fixed queue that the next process or flush empties. */
class ParameterBridge : private juce::AudioProcessorListener
{
public:
    /** requestFlush is called when a change waits in the queue for the host to collect it. */
    ParameterBridge (EffectCore& core, std::function<void()> requestFlush);
    ~ParameterBridge() override;

    /** Number of parameters. */
    std::uint32_t count() const { return static_cast<std::uint32_t> (entries.size()); }
    /** Describes the parameter at index; false past the end. */
    bool info (std::uint32_t index, clap_param_info_t& out) const;
    /** The current value of the parameter id in its own units; false for an unknown id. */
    bool value (clap_id id, double& out) const;
    /** The text the other formats show for value, with its unit; false for an unknown id. */
    bool valueToText (clap_id id, double value, char* text, std::uint32_t size) const;
    /** Reads a typed text as the other formats do; false for an unknown id or a null text. */
    bool textToValue (clap_id id, const char* text, double& out) const;

    /** Applies one host event if it is a parameter value change or a modulation of a continuous
        parameter (an offset in its own units, which only the sound hears); anything else is
        ignored. Audio thread (or main thread while inactive); takes no lock and does not allocate. */
    void apply (const clap_event_header_t& event);
    /** The CLAP id that a parameter with the framework's string id has (a hash of the string id,
        whether or not such a parameter exists). */
    static clap_id idOf (const juce::String& parameterId);
    /** Hands the host what the plug-in changed since the last call. Same threads as apply. */
    void sendQueued (const clap_output_events_t& out);

    /** While an object of this class lives on a thread, changes on that thread go to out at
        once (out null: they are dropped, as during a state load the host rescans anyway). */
    class Scope
    {
    public:
        Scope (ParameterBridge& bridge, const clap_output_events_t* out);
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        const void* previousOwner;
        const clap_output_events_t* previousOut;
    };

private:
    struct Entry
    {
        clap_id id;
        juce::RangedAudioParameter* parameter;
        /** Continuous: a host's modulators may move it. */
        bool modulatable;
    };

    /** A change noted on the message thread, waiting for the audio side. */
    struct Change
    {
        std::uint16_t type;
        clap_id id;
        double value;
    };

    const Entry* find (clap_id id, const void* cookie) const;
    void applyValue (const clap_event_param_value_t& change);
    void applyModulation (const clap_event_param_mod_t& modulation);
    static double toPlain (const Entry& entry, float normalised);
    static float toNormalised (const Entry& entry, double plain);
    void note (int index, std::uint16_t type, float normalised);
    static bool push (const clap_output_events_t& out, const Change& change);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    EffectCore& core;
    juce::AudioProcessor& processor;
    const juce::AudioProcessorParameter* const bypass;
    std::function<void()> requestFlush;
    /** In parameter order, so that a listener's parameter index is an index here. */
    std::vector<Entry> entries;
    /** Indices into entries, sorted by id, for events that come without a cookie. */
    std::vector<std::size_t> byId;
    static constexpr int queueSize = 1024;
    juce::AbstractFifo queue{queueSize};
    std::array<Change, queueSize> queued{};
};
} // namespace praxle::clap
