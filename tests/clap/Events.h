#pragma once

#include <clap/events.h>

#include <cstdint>
#include <vector>

namespace praxle::clapHost
{
/** Events for one block, in time order as the plug-in requires; copies of each event are kept. */
class InputEvents
{
public:
    InputEvents();
    InputEvents (const InputEvents&) = delete;
    InputEvents& operator= (const InputEvents&) = delete;

    /** Adds a parameter value change at the sample offset; the caller keeps offsets ascending. */
    void addValue (std::uint32_t time, clap_id id, double value, void* cookie = nullptr);
    /** Adds a modulation (an offset in the parameter's units) at the sample offset, for every
        note, port, channel and key unless a note id is given. */
    void addModulation (std::uint32_t time, clap_id id, double amount, void* cookie = nullptr,
                        std::int32_t noteId = -1);
    void clear() { events.clear(); }
    std::size_t size() const { return events.size(); }
    const clap_input_events_t* list() const { return &face; }

private:
    union Event
    {
        clap_event_header_t header;
        clap_event_param_value_t value;
        clap_event_param_mod_t modulation;
    };
    std::vector<Event> events;
    clap_input_events_t face{};
};

/** Collects what a plug-in sends to the host. Storage is reserved ahead, so that pushing in a
    block allocates nothing in the host either. */
class OutputEvents
{
public:
    OutputEvents();
    OutputEvents (const OutputEvents&) = delete;
    OutputEvents& operator= (const OutputEvents&) = delete;

    void clear() { values.clear(), gestures = 0; }
    const clap_output_events_t* list() const { return &face; }

    /** The parameter value changes received, in order. */
    std::vector<clap_event_param_value_t> values;
    /** Gesture begin and end events received. */
    int gestures = 0;

private:
    clap_output_events_t face{};
};
} // namespace praxle::clapHost
