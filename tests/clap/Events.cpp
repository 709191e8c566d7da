/*
 * Backs CLAP's C event lists with vectors, one list that the plug-in reads and one that it writes.
 * The lambdas in each face capture nothing and find their object again through ctx, which holds
 * its address, so an object must stay where it was built. Events added for a block are read by
 * index through get, and what the plug-in pushes gathers until clear.
 */
#include "Events.h"

namespace praxle::clapHost
{
namespace
{
// Enough for any test block; a plug-in that sends more is told the queue is full.
constexpr std::size_t capacity = 4096;
} // namespace

InputEvents::InputEvents()
{
    events.reserve (capacity);
    face.ctx = this;
    face.size = [] (const clap_input_events_t* l)
    { return static_cast<std::uint32_t> (static_cast<const InputEvents*> (l->ctx)->events.size()); };
    face.get = [] (const clap_input_events_t* l, std::uint32_t index) -> const clap_event_header_t*
    {
        const auto& events = static_cast<const InputEvents*> (l->ctx)->events;
        // The header shares its address with the whole union, so the plug-in can cast this pointer
        // by the event's type. A later add may move the storage and clear ends it, so the pointer
        // is for the current block.
        return index < events.size() ? &events[index].header : nullptr;
    };
}

void InputEvents::addValue (std::uint32_t time, clap_id id, double value, void* cookie)
{
    clap_event_param_value_t event{};
    event.header = {sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.cookie = cookie;
    // In CLAP -1 is a wildcard: the value applies to all notes, ports, channels and keys.
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    events.push_back ({.value = event});
}

void InputEvents::addModulation (std::uint32_t time, clap_id id, double amount, void* cookie,
                                 std::int32_t noteId)
{
    clap_event_param_mod_t event{};
    event.header = {sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
    event.param_id = id;
    event.cookie = cookie;
    event.note_id = noteId;
    event.port_index = event.channel = event.key = -1;
    event.amount = amount;
    events.push_back ({.modulation = event});
}

OutputEvents::OutputEvents()
{
    values.reserve (capacity);
    face.ctx = this;
    face.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* event)
    {
        auto& self = *static_cast<OutputEvents*> (l->ctx);
        if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
            return false;
        if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)
        {
            ++self.gestures;
            return true;
        }
        // Value event number 4097 is refused, which keeps push_back within the reserved storage.
        if (event->type != CLAP_EVENT_PARAM_VALUE || self.values.size() == capacity)
            return false;
        self.values.push_back (*reinterpret_cast<const clap_event_param_value_t*> (event));
        return true;
    };
}
} // namespace praxle::clapHost
