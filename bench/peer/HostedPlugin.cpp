/*
 * Drives one plug-in through its life: construction offers the features, instantiates, connects
 * the ports and activates; process() then copies the input in, prepares the atom outputs, runs the
 * instance and hands over queued worker responses. Scheduled work executes inside the schedule
 * call itself, but its responses wait in pendingResponses until the run is over. The plug-in holds
 * raw pointers to the port buffers, the feature structures and this object, so these must stay
 * where they are while the instance lives. restore() changes controls by writing into the same
 * values the control ports are connected to.
 */
#include "HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace praxle::bench
{
namespace
{
/** Room for the worker responses of one run(); responses beyond it are refused, not allocated. */
constexpr size_t responseCapacityBytes = 1 << 16;
/** Worker responses are kept 64-bit aligned, as plug-ins may read them as structures. */
constexpr size_t responseAlignment = 8;

// Takes ownership of the node: its text is copied before the node is freed, and a null node gives
// an empty string.
std::string takeString (LilvNode* node)
{
    std::string text = node != nullptr ? lilv_node_as_string (node) : "";
    lilv_node_free (node);
    return text;
}

std::string pluginName (const LilvPlugin* plugin)
{
    return takeString (lilv_plugin_get_name (plugin));
}

// Rounds up to a multiple of responseAlignment: 13 becomes 20 / 8 * 8 = 16, while 0 and 16 stay as
// they are.
size_t aligned (size_t bytes)
{
    return (bytes + responseAlignment - 1) / responseAlignment * responseAlignment;
}

/** The plug-in's required features that the host does not offer, separated by spaces. */
std::string missingFeatures (const LilvPlugin* plugin, const std::vector<const LV2_Feature*>& offered)
{
    std::string missing;
    auto* required = lilv_plugin_get_required_features (plugin);
    LILV_FOREACH (nodes, it, required)
    {
        const std::string uri = lilv_node_as_uri (lilv_nodes_get (required, it));
        // The offered list carries its null terminator, so null entries are passed over; URIs are
        // compared by text, not by pointer.
        const auto isOffered = std::any_of (offered.begin(), offered.end(),
                                            [&] (const LV2_Feature* feature)
                                            { return feature != nullptr && uri == feature->URI; });
        if (! isOffered)
            missing += " " + uri;
    }
    lilv_nodes_free (required);
    return missing;
}
} // namespace

HostedPlugin::HostedPlugin (Lv2Host& lv2Host, const LilvPlugin* lv2Plugin)
    : name (pluginName (lv2Plugin))
    , host (lv2Host)
    , plugin (lv2Plugin)
    , chunkType (host.urids.map (LV2_ATOM__Chunk))
{
    // The handle is this object, which scheduleWork casts back. Both structures must be filled
    // before instantiation, when the plug-in receives them.
    workerSchedule = {this, &HostedPlugin::scheduleWork};
    workerFeature = {LV2_WORKER__schedule, &workerSchedule};
    features = host.sharedFeatures();
    features.push_back (&workerFeature);
    // LV2 feature arrays end with a null pointer.
    features.push_back (nullptr);
    instance.reset (lilv_plugin_instantiate (plugin, host.settings.sampleRate, features.data()));
    if (instance == nullptr)
    {
        const auto missing = missingFeatures (plugin, features);
        throw std::runtime_error (name + " refused to instantiate" +
                                  (missing.empty() ? "" : "; it needs features this host lacks:" + missing));
    }
    // Null when the plug-in has no worker interface; scheduleWork then refuses work and
    // deliverWorkResponses does nothing.
    worker = static_cast<const LV2_Worker_Interface*> (
        lilv_instance_get_extension_data (instance.get(), LV2_WORKER__interface));
    // Fixes the capacity that respond() checks against, so queuing a response never reallocates
    // during a run.
    pendingResponses.reserve (responseCapacityBytes);
    // Connecting can throw, so it precedes activation: the destructor does not run for a
    // half-built object, and the smart pointer frees the instance without deactivating it.
    connectPorts();
    lilv_instance_activate (instance.get());
}

HostedPlugin::~HostedPlugin()
{
    // Must happen while the instance still exists; its deleter frees it after this body.
    lilv_instance_deactivate (instance.get());
}

void HostedPlugin::connectPorts()
{
    const auto count = lilv_plugin_get_num_ports (plugin);
    std::vector<float> minimum (count), defaults (count);
    // Ports without a stated minimum or default get NaN here, which the control branch below
    // resolves.
    lilv_plugin_get_port_ranges_float (plugin, minimum.data(), nullptr, defaults.data());
    // Sized once, before any port is connected: the ports receive addresses of single elements,
    // which a later resize could invalidate.
    controlValues.assign (count, 0.0f);
    std::array<size_t, 2> audioPorts{}; // inputs, outputs
    for (uint32_t index = 0; index < count; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, host.ports.input);
        if (lilv_port_is_a (plugin, port, host.ports.audio))
        {
            // A reference, so the increment below counts the ports seen per direction; channels
            // follow port order, the first becoming left and the second right.
            auto& channel = audioPorts[isInput ? 0 : 1];
            if (channel == 2)
                throw std::runtime_error (name + " has more than two audio " +
                                          (isInput ? "inputs" : "outputs"));
            auto& buffer = (isInput ? audioIn : audioOut)[channel++];
            buffer.assign ((size_t)host.settings.maxBlockLength, 0.0f);
            lilv_instance_connect_port (instance.get(), index, buffer.data());
        }
        else if (lilv_port_is_a (plugin, port, host.ports.control))
        {
            // The default wins, then the minimum, then zero: a port with minimum 20 and no default
            // starts at 20.
            const auto fallback = std::isnan (minimum[index]) ? 0.0f : minimum[index];
            controlValues[index] = std::isnan (defaults[index]) ? fallback : defaults[index];
            lilv_instance_connect_port (instance.get(), index, &controlValues[index]);
        }
        else if (lilv_port_is_a (plugin, port, host.ports.atom))
            connectAtomPort (port, index, isInput);
        else if (lilv_port_has_property (plugin, port, host.ports.connectionOptional))
            lilv_instance_connect_port (instance.get(), index, nullptr);
        else
            throw std::runtime_error (name + " has port " + std::to_string (index) +
                                      " of a kind this host does not provide");
    }
    // More than two ports per direction already threw in the loop, so this catches mono and
    // missing audio.
    if (audioPorts[0] != 2 || audioPorts[1] != 2)
        throw std::runtime_error (name + " is not a stereo-in, stereo-out plug-in");
}

void HostedPlugin::connectAtomPort (const LilvPort* port, uint32_t index, bool isInput)
{
    // The host's setting is the least capacity; a port that asks for more gets what it asks for.
    auto capacity = (uint32_t)host.settings.atomCapacityBytes;
    if (auto* minimumSize = lilv_port_get (plugin, port, host.ports.minimumSize))
    {
        capacity = std::max (capacity, (uint32_t)lilv_node_as_int (minimumSize));
        lilv_node_free (minimumSize);
    }
    // Rounds up to whole words: 100 bytes need 13 words, or 104 bytes. When atomBuffers grows, the
    // inner vectors are moved and keep their storage, so addresses already connected stay valid.
    auto& buffer = atomBuffers.emplace_back ((capacity + sizeof (uint64_t) - 1) / sizeof (uint64_t), 0);
    auto* atom = reinterpret_cast<LV2_Atom*> (buffer.data());
    if (isInput)
    {
        // An empty sequence: the host sends no events.
        atom->size = sizeof (LV2_Atom_Sequence_Body);
        atom->type = host.urids.map (LV2_ATOM__Sequence);
    }
    else
        atomOutputs.push_back ({atom, (uint32_t)(buffer.size() * sizeof (uint64_t))});
    lilv_instance_connect_port (instance.get(), index, buffer.data());
}

void HostedPlugin::process (const float* left, const float* right, uint32_t frames)
{
    std::copy_n (left, frames, audioIn[0].data());
    std::copy_n (right, frames, audioIn[1].data());
    // Needed before every run, because the plug-in overwrites the size and type with those of its
    // own output.
    resetAtomOutputs();
    lilv_instance_run (instance.get(), frames);
    deliverWorkResponses();
}

void HostedPlugin::resetAtomOutputs()
{
    // Before each run an output sequence port holds a chunk announcing the space it offers.
    for (const auto& output : atomOutputs)
    {
        // An atom's size excludes its own header, so a buffer of 8192 bytes announces 8184.
        output.atom->size = output.capacityBytes - (uint32_t)sizeof (LV2_Atom);
        output.atom->type = chunkType;
    }
}

void HostedPlugin::deliverWorkResponses()
{
    if (worker == nullptr)
        return;
    auto* handle = lilv_instance_get_handle (instance.get());
    // Each record is an 8-byte slot holding the size, then the padded payload: 13 bytes of
    // response take 8 + 16 = 24. The vector's size is read again on each pass, so a response
    // queued from within a callback is delivered too.
    for (size_t offset = 0; offset < pendingResponses.size();)
    {
        uint32_t size = 0;
        std::memcpy (&size, pendingResponses.data() + offset, sizeof (size));
        offset += responseAlignment;
        worker->work_response (handle, size, pendingResponses.data() + offset);
        offset += aligned (size);
    }
    // Clearing keeps the capacity, on which the limit in respond() depends.
    pendingResponses.clear();
    // end_run is optional in the interface; when present it is called after every block, even one
    // without responses.
    if (worker->end_run != nullptr)
        worker->end_run (handle);
}

LV2_Worker_Status HostedPlugin::scheduleWork (LV2_Worker_Schedule_Handle self, uint32_t size,
                                              const void* data)
{
    // The work runs on the calling thread and finishes before this returns, so the plug-in gets
    // the status of the work itself.
    auto& hosted = *static_cast<HostedPlugin*> (self);
    if (hosted.worker == nullptr)
        return LV2_WORKER_ERR_UNKNOWN;
    return hosted.worker->work (lilv_instance_get_handle (hosted.instance.get()), &HostedPlugin::respond,
                                &hosted, size, data);
}

LV2_Worker_Status HostedPlugin::respond (LV2_Worker_Respond_Handle self, uint32_t size, const void* data)
{
    auto& pending = static_cast<HostedPlugin*> (self)->pendingResponses;
    const auto start = pending.size();
    // Checked before anything is written, so a refused response leaves the queue unchanged.
    if (start + responseAlignment + aligned (size) > pending.capacity())
        return LV2_WORKER_ERR_NO_SPACE;
    pending.resize (start + responseAlignment + aligned (size));
    std::memcpy (pending.data() + start, &size, sizeof (size));
    std::memcpy (pending.data() + start + responseAlignment, data, size);
    return LV2_WORKER_SUCCESS;
}

void HostedPlugin::restore (const LilvState* state)
{
    // Port values come back through setPortValue. The features go along so that the plug-in can
    // use them while restoring; responses to work scheduled then wait for the next process().
    lilv_state_restore (state, instance.get(), &HostedPlugin::setPortValue, this, 0, features.data());
}

void HostedPlugin::setPortValue (const char* symbol, void* self, const void* value, uint32_t size,
                                 uint32_t type)
{
    auto& hosted = *static_cast<HostedPlugin*> (self);
    // Only float values are taken; other types, and symbols the plug-in lacks, are ignored and
    // leave the controls unchanged.
    if (size != sizeof (float) || type != hosted.host.urids.map (LV2_ATOM__Float))
        return;
    auto* symbolNode = lilv_new_string (hosted.host.world.get(), symbol);
    // The port is already connected to this element, so the next run sees the new value without
    // reconnecting.
    if (const auto* port = lilv_plugin_get_port_by_symbol (hosted.plugin, symbolNode))
        std::memcpy (&hosted.controlValues[lilv_port_get_index (hosted.plugin, port)], value, sizeof (float));
    lilv_node_free (symbolNode);
}
} // namespace praxle::bench
