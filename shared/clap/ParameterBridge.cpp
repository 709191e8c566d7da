/*
 * Lists the core's parameters to a CLAP host, applies the host's events to them and reports the
 * plug-in's own changes back. Host events enter through apply, which checks them and finds the
 * entry by cookie or by id. The plug-in's changes enter through the listener callbacks, which all
 * lead to note: under a Scope of this bridge on the calling thread they are pushed at once or
 * dropped, otherwise they are queued until sendQueued. Values are normalised on the framework's
 * side and plain on the host's, and toPlain and toNormalised convert between them.
 */
#include "clap/ParameterBridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace praxle::clap
{
namespace
{
// The bridge whose Scope is open on this thread, and where its changes go.
thread_local const void* scopeOwner = nullptr;
// Null while an owner is set means that changes are dropped, so whether a Scope is open is read
// from scopeOwner, not from this.
thread_local const clap_output_events_t* scopeOut = nullptr;
// Set while a host event is applied, so that its echo through the listeners is not sent back.
thread_local bool applyingHostValue = false;

// Here size counts the terminator: a buffer of 256 takes at most 255 bytes of text.
void copyText (char* destination, std::size_t size, const juce::String& text)
{
    if (size == 0)
        return;
    const auto length = std::min (size - 1, text.getNumBytesAsUTF8());
    std::memcpy (destination, text.toRawUTF8(), length);
    destination[length] = '\0';
}
} // namespace

// Keeps what was in force before, so that Scopes can nest on a thread, also those of different
// bridges.
ParameterBridge::Scope::Scope (ParameterBridge& bridge, const clap_output_events_t* out)
    : previousOwner (std::exchange (scopeOwner, &bridge))
    , previousOut (std::exchange (scopeOut, out))
{
}

// Must run on the thread that opened the Scope, and nested Scopes must end in reverse order, since
// each one puts back what it found.
ParameterBridge::Scope::~Scope()
{
    scopeOwner = previousOwner;
    scopeOut = previousOut;
}

// Registers as a listener last, because a callback may come from then on and note needs the
// finished entries.
ParameterBridge::ParameterBridge (EffectCore& coreToUse, std::function<void()> requestFlushToUse)
    : core (coreToUse)
    , processor (core.audioProcessor())
    , bypass (core.getBypassParameter())
    , requestFlush (std::move (requestFlushToUse))
{
    // The entries are not added to or reordered after this loop, which keeps the addresses that
    // info gives out as cookies valid for the bridge's lifetime.
    for (auto* parameter : core.rangedParameters())
        entries.push_back ({idOf (parameter->getParameterID()), parameter,
                            ! parameter->isDiscrete() && ! parameter->isBoolean() && parameter != bypass});
    byId.resize (entries.size());
    // Sorts positions instead of the entries, whose order has to stay that of the parameters. Ids
    // 30, 10, 20 give byId 1, 2, 0.
    std::iota (byId.begin(), byId.end(), std::size_t{0});
    std::sort (byId.begin(), byId.end(), [this] (auto a, auto b) { return entries[a].id < entries[b].id; });
    processor.addListener (this);
}

ParameterBridge::~ParameterBridge()
{
    processor.removeListener (this);
}

bool ParameterBridge::info (std::uint32_t index, clap_param_info_t& out) const
{
    if (index >= entries.size())
        return false;
    const auto& entry = entries[index];
    auto& parameter = *entry.parameter;
    out = {};
    out.id = entry.id;
    // The entry's own address, which lets find skip the search when the host sends it back with an
    // event.
    out.cookie = const_cast<Entry*> (&entry);
    out.flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (entry.modulatable)
        out.flags |= CLAP_PARAM_IS_MODULATABLE;
    if (parameter.isDiscrete() || parameter.isBoolean())
        out.flags |= CLAP_PARAM_IS_STEPPED;
    // The bypass counts as stepped even if its parameter reports itself as neither discrete nor
    // boolean.
    if (&parameter == bypass)
        out.flags |= CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED;
    copyText (out.name, sizeof (out.name), parameter.getName (CLAP_NAME_SIZE));
    out.min_value = toPlain (entry, 0.0f);
    out.max_value = toPlain (entry, 1.0f);
    out.default_value = toPlain (entry, parameter.getDefaultValue());
    return true;
}

bool ParameterBridge::value (clap_id id, double& out) const
{
    const auto* entry = find (id, nullptr);
    if (entry == nullptr)
        return false;
    out = toPlain (*entry, entry->parameter->getValue());
    return true;
}

// The unit is added after the framework has made the text, so the whole may outgrow size; copyText
// then cuts it.
bool ParameterBridge::valueToText (clap_id id, double plain, char* text, std::uint32_t size) const
{
    const auto* entry = find (id, nullptr);
    if (entry == nullptr || text == nullptr || size == 0)
        return false;
    auto& parameter = *entry->parameter;
    auto shown = parameter.getText (toNormalised (*entry, plain), static_cast<int> (size));
    if (const auto unit = parameter.getLabel(); unit.isNotEmpty())
        shown << ' ' << unit;
    copyText (text, size, shown);
    return true;
}

bool ParameterBridge::textToValue (clap_id id, const char* text, double& out) const
{
    const auto* entry = find (id, nullptr);
    if (entry == nullptr || text == nullptr)
        return false;
    // The framework reads the text to a normalised value, which is turned into plain units for the
    // host.
    out = toPlain (*entry, entry->parameter->getValueForText (juce::String::fromUTF8 (text)));
    return true;
}

void ParameterBridge::apply (const clap_event_header_t& event)
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;
    // The size is checked before the cast, so that no field is read beyond the end of a shorter
    // event.
    if (event.type == CLAP_EVENT_PARAM_VALUE && event.size >= sizeof (clap_event_param_value_t))
        applyValue (reinterpret_cast<const clap_event_param_value_t&> (event));
    else if (event.type == CLAP_EVENT_PARAM_MOD && event.size >= sizeof (clap_event_param_mod_t))
        applyModulation (reinterpret_cast<const clap_event_param_mod_t&> (event));
}

void ParameterBridge::applyModulation (const clap_event_param_mod_t& modulation)
{
    // The effect has no voices: a modulation aimed at a note, key, channel or port has nothing
    // to move; only one for every voice (all wildcards) does.
    const auto global = modulation.note_id == -1 && modulation.key == -1 && modulation.channel == -1 &&
                        modulation.port_index == -1;
    const auto* entry = find (modulation.param_id, modulation.cookie);
    if (! global || entry == nullptr || ! entry->modulatable || ! std::isfinite (modulation.amount))
        return;
    // No offset moves a value further than across its whole range; so bounded it fits a float.
    const auto span = toPlain (*entry, 1.0f) - toPlain (*entry, 0.0f);
    // An entry's distance from the start of the vector is its parameter index, which the core
    // expects. With a range of -60 to 12 the span is 72, so an amount of 500 arrives as 72.
    core.setModulation (static_cast<std::size_t> (entry - entries.data()),
                        static_cast<float> (std::clamp (modulation.amount, -span, span)));
}

clap_id ParameterBridge::idOf (const juce::String& parameterId)
{
    return juce::VST3ClientExtensions::convertJuceParameterId (parameterId);
}

// A value that is already set, compared after conversion to float, stops here and wakes no
// listener. The echo of any other comes back through note, which looks at applyingHostValue only
// under a Scope of this bridge; without one open on this thread the echo would be queued for the
// host.
void ParameterBridge::applyValue (const clap_event_param_value_t& change)
{
    const auto* entry = find (change.param_id, change.cookie);
    if (entry == nullptr || ! std::isfinite (change.value))
        return;
    auto& parameter = *entry->parameter;
    const auto normalised = toNormalised (*entry, change.value);
    if (juce::exactlyEqual (normalised, parameter.getValue()))
        return;
    // As the framework's own wrappers do: set, then tell the parameter's listeners (the editor's
    // attachments), but not the host, which sent the value.
    const juce::ScopedValueSetter<bool> applying (applyingHostValue, true);
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}

void ParameterBridge::sendQueued (const clap_output_events_t& out)
{
    // Takes what is ready now. The read may wrap round the end of the array: ten changes from slot
    // 1020 are slots 1020 to 1023, then 0 to 5, in the order they were noted. The slots are freed
    // when reader goes out of scope.
    const auto reader = queue.read (queue.getNumReady());
    reader.forEach ([this, &out] (int index) { push (out, queued[static_cast<std::size_t> (index)]); });
}

const ParameterBridge::Entry* ParameterBridge::find (clap_id id, const void* cookie) const
{
    // A cookie is one the host got from info(), or null; an entry it names must still match the id.
    if (const auto* entry = static_cast<const Entry*> (cookie); entry != nullptr && entry >= entries.data() &&
                                                                entry < entries.data() + entries.size() &&
                                                                entry->id == id)
        return entry;
    // Finds the first id not below the wanted one, so the match has to be checked: among 10, 20
    // and 30, a search for 25 stops at 30 and gives null.
    const auto it =
        std::lower_bound (byId.begin(), byId.end(), id,
                          [this] (std::size_t index, clap_id wanted) { return entries[index].id < wanted; });
    return it != byId.end() && entries[*it].id == id ? &entries[*it] : nullptr;
}

double ParameterBridge::toPlain (const Entry& entry, float normalised)
{
    return static_cast<double> (entry.parameter->convertFrom0to1 (normalised));
}

float ParameterBridge::toNormalised (const Entry& entry, double plain)
{
    return entry.parameter->convertTo0to1 (static_cast<float> (plain));
}

// Sorts a change by where it happens: under this bridge's Scope it goes to the host's list or
// nowhere, and elsewhere it goes into the queue.
void ParameterBridge::note (int index, std::uint16_t type, float normalised)
{
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return;
    const auto& entry = entries[static_cast<std::size_t> (index)];
    const Change change{type, entry.id, toPlain (entry, normalised)};
    if (scopeOwner == this)
    {
        // Returns even when nothing was pushed, so a change dropped here does not turn up later
        // from the queue.
        if (! applyingHostValue && scopeOut != nullptr)
            push (*scopeOut, change);
        return;
    }
    // Only the message thread gets here; a full queue drops the change rather than wait.
    const auto writer = queue.write (1);
    // Runs once, or not at all when the queue is full. The fifo keeps one slot free, so 1024 slots
    // hold 1023 changes.
    writer.forEach ([this, &change] (int slot) { queued[static_cast<std::size_t> (slot)] = change; });
    if (requestFlush)
        requestFlush();
}

// Events carry time 0, the start of the block. A value is addressed to all voices by the -1
// wildcards; a gesture has no value, so the one in change is ignored.
bool ParameterBridge::push (const clap_output_events_t& out, const Change& change)
{
    if (change.type == CLAP_EVENT_PARAM_VALUE)
    {
        clap_event_param_value_t event{};
        event.header = {sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, change.type, 0};
        event.param_id = change.id;
        event.note_id = -1;
        event.port_index = event.channel = event.key = -1;
        event.value = change.value;
        return out.try_push (&out, &event.header);
    }
    clap_event_param_gesture_t event{};
    event.header = {sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, change.type, 0};
    event.param_id = change.id;
    return out.try_push (&out, &event.header);
}

void ParameterBridge::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    note (index, CLAP_EVENT_PARAM_VALUE, value);
}

// The 0 only fills the argument, as push sends no value with a gesture.
void ParameterBridge::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    note (index, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0.0f);
}

void ParameterBridge::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    note (index, CLAP_EVENT_PARAM_GESTURE_END, 0.0f);
}
} // namespace praxle::clap
