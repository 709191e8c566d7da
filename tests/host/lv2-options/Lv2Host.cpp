/*
 * Drives a plug-in through lilv: finds it in one bundle, instantiates it with a chosen form of the
 * block-length option, and moves audio, control values, patch messages and states in and out.
 * World owns the lilv data and must outlive an Instance, which keeps only a reference to it.
 * Instance owns the buffers its ports point into, so samples and control values written there
 * reach the plug-in at the next run. Each run first resets the atom buffers, so whatever the
 * plug-in wrote in a block must be read before the next one.
 */
#include "Lv2Host.h"

#include "support/TestSignal.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace praxle::test::lv2
{
namespace
{
// Room for a sequence of patch messages in and out; the plug-in asks for about ten kilobytes.
constexpr std::size_t atomBytes = 32768;

/** A lilv node freed when it goes. */
struct Node
{
    LilvNode* node;
    explicit Node (LilvNode* n)
        : node (n)
    {
    }
    ~Node() { lilv_node_free (node); }
    // Not copyable: two holders of one pointer would free it twice.
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
};
} // namespace

// Both feature structs carry this object's address as their handle, so the map must stay where it
// was built for as long as a plug-in or lilv holds either of them.
UridMap::UridMap()
    : mapData{this, [] (LV2_URID_Map_Handle self, const char* uri)
              { return static_cast<UridMap*> (self)->map (uri); }}
    , unmapData{this,
                [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) -> const char*
                {
                    const auto& all = static_cast<UridMap*> (handle)->uris;
                    // Numbers start at 1, so with three URIs 1 to 3 are found, while 0 and 4 give
                    // null.
                    return urid >= 1 && urid <= all.size() ? all[urid - 1].c_str() : nullptr;
                }}
{
}

// Looks the URI up first, so the same text gets the same number each time. Entries are not removed
// or reordered, as that would change numbers already handed out. The first URI mapped gets 1; 0
// stays free to mean no URID.
LV2_URID UridMap::map (const char* uri)
{
    const auto found = std::find (uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID> (found - uris.begin() + 1);
    uris.emplace_back (uri);
    return static_cast<LV2_URID> (uris.size());
}

World::World (const std::string& bundleFolder)
    : lilvWorld (lilv_world_new())
{
    // lilv wants a bundle's URI to end in a slash, as it names a folder. Only this bundle is
    // loaded, so a copy of the plug-in installed elsewhere on the machine is not picked up.
    const Node bundle{lilv_new_file_uri (lilvWorld, nullptr, (bundleFolder + "/").c_str())};
    lilv_world_load_bundle (lilvWorld, bundle.node);
    const Node uri{lilv_new_uri (lilvWorld, pluginUri)};
    lilvPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), uri.node);
    if (lilvPlugin != nullptr)
        lilv_world_load_resource (lilvWorld, lilv_plugin_get_uri (lilvPlugin)); // its presets
}

std::vector<std::pair<std::string, std::string>> World::presets() const
{
    std::vector<std::pair<std::string, std::string>> found;
    const Node presetClass{lilv_new_uri (lilvWorld, LV2_PRESETS__Preset)};
    const Node label{lilv_new_uri (lilvWorld, LILV_NS_RDFS "label")};
    auto* related = lilv_plugin_get_related (lilvPlugin, presetClass.node);
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        // A preset's label may stand in its own file, so that file is loaded before the label is
        // looked up. A preset without a label is listed with an empty one.
        lilv_world_load_resource (lilvWorld, preset);
        auto* labels = lilv_world_find_nodes (lilvWorld, preset, label.node, nullptr);
        found.emplace_back (lilv_node_as_uri (preset),
                            labels != nullptr && lilv_nodes_size (labels) > 0
                                ? lilv_node_as_string (lilv_nodes_get_first (labels))
                                : "");
        lilv_nodes_free (labels);
    }
    lilv_nodes_free (related);
    return found;
}

World::~World()
{
    // The plug-in pointer belongs to the world and goes with it, so it is not freed by itself.
    lilv_world_free (lilvWorld);
}

Instance::Instance (const World& worldIn, BlockOption option, bool connectAtomPorts)
    : world (worldIn)
{
    // Declared outside the switch because the options store pointers to these two values, which
    // must still exist when the plug-in is instantiated.
    const std::int32_t narrowLength = maxBlock;
    const std::int64_t wideLength = maxBlock;
    const auto intType = urids.map (LV2_ATOM__Int);
    const auto maxBlockKey = urids.map (LV2_BUF_SIZE__maxBlockLength);

    std::vector<LV2_Options_Option> options;
    switch (option)
    {
        case BlockOption::int4:
            options.push_back (
                {LV2_OPTIONS_INSTANCE, 0, maxBlockKey, sizeof narrowLength, intType, &narrowLength});
            break;
        case BlockOption::int8:
            // The type still says atom:Int, but the size says eight bytes; only the long8 case
            // gives a type that matches that width.
            options.push_back (
                {LV2_OPTIONS_INSTANCE, 0, maxBlockKey, sizeof wideLength, intType, &wideLength});
            break;
        case BlockOption::long8:
            options.push_back ({LV2_OPTIONS_INSTANCE, 0, maxBlockKey, sizeof wideLength,
                                urids.map (LV2_ATOM__Long), &wideLength});
            break;
        case BlockOption::none:
            break;
    }
    // An entry with key 0 and a null value ends the list, so it goes in last, and in every case.
    // With BlockOption::none it is the only entry.
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    LV2_Feature mapFeature{LV2_URID__map, urids.mapFeature()};
    // Taken once the list is complete: a later push_back could move the entries and leave this
    // pointer stale.
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options.data()};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};

    // Both early returns leave instance null, which valid() reports as false and the destructor
    // accepts.
    if (world.plugin() == nullptr)
        return;
    instance = lilv_plugin_instantiate (world.plugin(), sampleRate, features);
    if (instance == nullptr)
        return;
    // Ports are connected before activation and the first run, so the plug-in has its buffers by
    // the time it processes.
    connectPorts (connectAtomPorts);
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    // Runs before the members are destroyed, so the buffers and the URID map still exist while the
    // plug-in shuts down.
    if (instance == nullptr)
        return;
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

void Instance::connectPorts (bool connectAtomPorts)
{
    const auto* plugin = world.plugin();
    auto* lilvWorld = world.world();
    const Node audioClass{lilv_new_uri (lilvWorld, LILV_URI_AUDIO_PORT)};
    const Node controlClass{lilv_new_uri (lilvWorld, LILV_URI_CONTROL_PORT)};
    const Node atomClass{lilv_new_uri (lilvWorld, LV2_ATOM__AtomPort)};
    const Node inputClass{lilv_new_uri (lilvWorld, LILV_URI_INPUT_PORT)};

    const auto count = lilv_plugin_get_num_ports (plugin);
    // lilv gives NaN for a port that states no default; such a control starts at 0 below.
    std::vector<float> defaults (count, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    // Every buffer is made before any is connected: the lists must not move once connected.
    std::vector<std::pair<std::uint32_t, bool>> audioPorts;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, inputClass.node);
        const auto symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        if (lilv_port_is_a (plugin, port, audioClass.node))
            audioPorts.emplace_back (index, isInput);
        else if (lilv_port_is_a (plugin, port, controlClass.node))
            controls.push_back (
                {symbol, index, isInput, std::isnan (defaults[index]) ? 0.0f : defaults[index]});
        else if (lilv_port_is_a (plugin, port, atomClass.node) && connectAtomPorts)
        {
            // Stored as 64-bit words because atoms need eight-byte alignment: 32768 bytes make
            // 4096 words.
            atoms.emplace_back (atomBytes / sizeof (std::uint64_t), 0);
            if (isInput)
                atomInputs.push_back (static_cast<std::uint32_t> (atoms.size() - 1));
            // Connecting here is possible because growing the outer list moves the inner vectors
            // but not their heap storage. A control's value lies inside its Port, within the list
            // itself, so controls are connected only after the loop.
            lilv_instance_connect_port (instance, index, atoms.back().data());
        }
    }

    // Inputs first, then outputs, whatever their order in the plug-in's list.
    std::stable_partition (audioPorts.begin(), audioPorts.end(), [] (const auto& p) { return p.second; });
    // input (c) reads buffer c and output (c) buffer 2 + c, which relies on the order made above
    // and on two inputs. Outputs at ports 0 and 1 with inputs at 2 and 3 are ordered 2, 3, 0, 1.
    audio.assign (audioPorts.size(), std::vector<float> (maxBlock, 0.0f));
    for (std::size_t i = 0; i < audioPorts.size(); ++i)
        lilv_instance_connect_port (instance, audioPorts[i].first, audio[i].data());
    for (auto& control : controls)
        lilv_instance_connect_port (instance, control.index, &control.value);
}

const Instance::Port* Instance::findControl (const std::string& symbol) const
{
    const auto found = std::find_if (controls.begin(), controls.end(),
                                     [&] (const Port& port) { return port.symbol == symbol; });
    return found == controls.end() ? nullptr : &*found;
}

Instance::Port* Instance::findControl (const std::string& symbol)
{
    return const_cast<Port*> (std::as_const (*this).findControl (symbol));
}

bool Instance::setControl (const std::string& symbol, float value)
{
    auto* port = findControl (symbol);
    if (port == nullptr || ! port->isInput)
        return false;
    // The port is connected to this very float, so the plug-in sees the new value at its next run
    // with no further call.
    port->value = value;
    return true;
}

float Instance::control (const std::string& symbol) const
{
    const auto* port = findControl (symbol);
    return port != nullptr ? port->value : std::numeric_limits<float>::quiet_NaN();
}

void Instance::queuePatchSet (const std::string& id, float value)
{
    // Without connected atom ports there is nowhere to put a message, and the call does nothing.
    if (atomInputs.empty())
        return;
    // Forged straight into the next block's input sequence; prepareAtomBuffers closes it.
    auto& buffer = atoms[atomInputs.front()];
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (buffer.data());
    // The first message for a block writes a fresh header with no events; later ones are appended
    // after it, so several can go out in one block.
    if (! eventsQueued)
    {
        sequence->atom = {sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence)};
        sequence->body = {0, 0};
        eventsQueued = true;
    }

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, urids.mapFeature());
    // atom.size counts the sequence's body and events but not the atom header. With nothing queued
    // it is 8, so the first event starts 16 bytes in.
    auto* end = reinterpret_cast<std::uint8_t*> (sequence) + sizeof (LV2_Atom) + sequence->atom.size;
    lv2_atom_forge_set_buffer (
        &forge, end, atomBytes - static_cast<std::size_t> (end - reinterpret_cast<std::uint8_t*> (sequence)));
    const auto before = forge.offset;
    lv2_atom_forge_frame_time (&forge, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, urids.map ((std::string (pluginUri) + ":" + id).c_str()));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, value);
    lv2_atom_forge_pop (&forge, &object);
    // Adds the event's padded length so that the next one starts on an eight-byte boundary. One
    // message takes 72 bytes: 8 for the time, 16 for the object and 24 for each of its two
    // properties. The size thus goes from 8 to 80.
    sequence->atom.size += static_cast<std::uint32_t> (lv2_atom_pad_size (forge.offset - before));
}

void Instance::prepareAtomBuffers()
{
    for (std::size_t i = 0; i < atoms.size(); ++i)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atoms[i].data());
        const auto isInput = std::find (atomInputs.begin(), atomInputs.end(), i) != atomInputs.end();
        if (isInput && eventsQueued)
            continue; // the queued messages
        sequence->atom.type = isInput ? urids.map (LV2_ATOM__Sequence) : 0;
        // An empty input sequence is just its body, 8 bytes. An output instead states the room the
        // plug-in may fill, 32760 bytes. This is redone each block because the plug-in's own size
        // replaces it.
        sequence->atom.size = isInput ? sizeof (LV2_Atom_Sequence_Body) : atomBytes - sizeof (LV2_Atom);
        sequence->body = {0, 0};
    }
}

int Instance::patchSetsOut()
{
    const auto object = urids.map (LV2_ATOM__Object);
    const auto set = urids.map (LV2_PATCH__Set);
    auto count = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i)
    {
        if (std::find (atomInputs.begin(), atomInputs.end(), i) != atomInputs.end())
            continue;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atoms[i].data());
        // prepareAtomBuffers set the type to 0, so an output that does not hold a sequence now is
        // passed over.
        if (sequence->atom.type != urids.map (LV2_ATOM__Sequence))
            continue;
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            // The object's type is read only once the event is known to be an object.
            if (event->body.type == object &&
                reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == set)
                ++count;
        }
    }
    return count;
}

void Instance::run (std::uint32_t frames)
{
    prepareAtomBuffers();
    // Cleared after the buffers are prepared, so queued messages go out in this block only; the
    // next run empties the input again.
    eventsQueued = false;
    lilv_instance_run (instance, frames);
}

const void* Instance::portValue (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type)
{
    auto& host = *static_cast<Instance*> (self);
    const auto* port = host.findControl (symbol);
    // Null tells lilv that there is no value, so output ports stay out of the saved state.
    if (port == nullptr || ! port->isInput)
        return nullptr;
    *size = sizeof (float);
    *type = host.urids.map (LV2_ATOM__Float);
    return &port->value;
}

void Instance::setPortValue (const char* symbol, void* self, const void* value, std::uint32_t size,
                             std::uint32_t type)
{
    auto& host = *static_cast<Instance*> (self);
    auto* port = host.findControl (symbol);
    // A value of another type or size leaves the port as it was.
    if (port != nullptr && port->isInput && size == sizeof (float) &&
        type == host.urids.map (LV2_ATOM__Float))
        port->value = *static_cast<const float*> (value);
}

bool Instance::saveState (const std::string& folder)
{
    auto* state = lilv_state_new_from_instance (world.plugin(), instance, urids.mapFeature(), nullptr,
                                                nullptr, nullptr, folder.c_str(), &Instance::portValue, this,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    if (state == nullptr)
        return false;
    // The unmap feature turns the numbers in the state back into URIs, since the numbers hold only
    // for this instance's map.
    const auto saved = lilv_state_save (world.world(), urids.mapFeature(), urids.unmapFeature(), state,
                                        nullptr, folder.c_str(), "state.ttl");
    lilv_state_free (state);
    return saved == 0;
}

bool Instance::restoreState (const std::string& stateFile)
{
    auto* state = lilv_state_new_from_file (world.world(), urids.mapFeature(), nullptr, stateFile.c_str());
    if (state == nullptr)
        return false;
    // lilv hands each port value to setPortValue, which changes only the host's floats; the
    // plug-in reads them at its next run.
    lilv_state_restore (state, instance, &Instance::setPortValue, this, 0, nullptr);
    lilv_state_free (state);
    return true;
}

bool Instance::restorePreset (const std::string& presetUri)
{
    const Node uri{lilv_new_uri (world.world(), presetUri.c_str())};
    // Reads the preset from data already in the world. World::presets loads each preset's file, so
    // it is called first.
    auto* state = lilv_state_new_from_world (world.world(), urids.mapFeature(), uri.node);
    if (state == nullptr)
        return false;
    lilv_state_restore (state, instance, &Instance::setPortValue, this, 0, nullptr);
    lilv_state_free (state);
    return true;
}

std::vector<float> renderTestSignal (Instance& instance, int frames, int blockSize, int keepEvery)
{
    ImpulseAndNoiseBurst signal;
    std::vector<float> kept;
    for (int start = 0; start < frames; start += blockSize)
    {
        // The last block may be shorter: 1000 frames in blocks of 256 end with one of 232.
        // blockSize must be from 1 to maxBlock, as the buffers hold no more and a step of 0 would
        // not advance.
        const auto count = std::min (blockSize, frames - start);
        for (int i = 0; i < count; ++i)
            std::tie (instance.input (0)[i], instance.input (1)[i]) = signal.at (start + i);
        instance.run (static_cast<std::uint32_t> (count));
        // Frames are counted from the start of the render, not of the block. With blocks of 256
        // and keepEvery 100, the second block keeps 300, 400 and 500.
        for (int i = 0; i < count; ++i)
            if ((start + i) % keepEvery == 0)
            {
                kept.push_back (instance.output (0)[i]);
                kept.push_back (instance.output (1)[i]);
            }
    }
    return kept;
}
} // namespace praxle::test::lv2
