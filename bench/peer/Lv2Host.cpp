/*
 * Holds what the hosted plug-ins share: the lilv world with its discovered plug-ins, the URID
 * mapping, the port class nodes, and the options and features offered at instantiation. The
 * constructor loads the world first, since the port classes are made from it, then builds options
 * that point into settings and features that point to those options. Plug-ins are given these
 * addresses, so the host must outlive them and stay in place.
 */
#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>

#include <stdexcept>

namespace praxle::bench
{
namespace
{
LilvWorld* loadWorld (const std::string& lv2Path)
{
    // The path option has to be set before loading, which is when bundles are searched for; an
    // empty path leaves lilv's default search path in force.
    auto* world = lilv_world_new();
    if (! lv2Path.empty())
    {
        auto* path = lilv_new_string (world, lv2Path.c_str());
        lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
        lilv_node_free (path);
    }
    lilv_world_load_all (world);
    return world;
}

LV2_Options_Option instanceOption (LV2_URID key, LV2_URID type, uint32_t size, const void* value)
{
    return {LV2_OPTIONS_INSTANCE, 0, key, size, type, value};
}
} // namespace

// Nodes are created once and reused for each port test; this object owns them and frees them in
// its destructor.
PortClasses::PortClasses (LilvWorld* world)
    : input (lilv_new_uri (world, LV2_CORE__InputPort))
    , output (lilv_new_uri (world, LV2_CORE__OutputPort))
    , audio (lilv_new_uri (world, LV2_CORE__AudioPort))
    , control (lilv_new_uri (world, LV2_CORE__ControlPort))
    , atom (lilv_new_uri (world, LV2_ATOM__AtomPort))
    , connectionOptional (lilv_new_uri (world, LV2_CORE__connectionOptional))
    , minimumSize (lilv_new_uri (world, LV2_RESIZE_PORT__minimumSize))
{
}

PortClasses::~PortClasses()
{
    for (auto* node : {input, output, audio, control, atom, connectionOptional, minimumSize})
        lilv_node_free (node);
}

Lv2Host::Lv2Host (const HostSettings& hostSettings, const std::string& lv2Path)
    : settings (hostSettings)
    , world (loadWorld (lv2Path))
    , ports (world.get())
{
    // The options store pointers to the settings, not copies of them. The all-zero entry at the
    // end terminates the list.
    const auto intType = urids.map (LV2_ATOM__Int);
    const auto floatType = urids.map (LV2_ATOM__Float);
    // A fixed block length, so the host announces it as minimum, nominal and maximum alike.
    options = {instanceOption (urids.map (LV2_PARAMETERS__sampleRate), floatType, sizeof (float),
                               &settings.sampleRate),
               instanceOption (urids.map (LV2_BUF_SIZE__minBlockLength), intType, sizeof (int32_t),
                               &settings.maxBlockLength),
               instanceOption (urids.map (LV2_BUF_SIZE__nominalBlockLength), intType, sizeof (int32_t),
                               &settings.maxBlockLength),
               instanceOption (urids.map (LV2_BUF_SIZE__maxBlockLength), intType, sizeof (int32_t),
                               &settings.maxBlockLength),
               instanceOption (urids.map (LV2_BUF_SIZE__sequenceSize), intType, sizeof (int32_t),
                               &settings.atomCapacityBytes),
               LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    mapFeature = {LV2_URID__map, &urids.mapFeature};
    unmapFeature = {LV2_URID__unmap, &urids.unmapFeature};
    // Taken only once the options are filled, so the address is that of the finished list.
    optionsFeature = {LV2_OPTIONS__options, options.data()};
    // Carries no data: its presence alone is the promise that block lengths are bounded.
    boundedBlockLengthFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
}

const LilvPlugin* Lv2Host::findPlugin (const std::string& uri) const
{
    // The node serves only the lookup; the plug-in found belongs to the world and must not be
    // freed by the caller.
    auto* node = lilv_new_uri (world.get(), uri.c_str());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), node);
    lilv_node_free (node);
    if (plugin == nullptr)
        throw std::runtime_error ("no LV2 plug-in <" + uri + "> on the LV2 path (set LV2_PATH)");
    return plugin;
}

std::vector<OwnedState> Lv2Host::presetsOf (const LilvPlugin* plugin)
{
    auto* presetClass = lilv_new_uri (world.get(), LV2_PRESETS__Preset);
    auto* presets = lilv_plugin_get_related (plugin, presetClass);
    std::vector<OwnedState> states;
    LILV_FOREACH (nodes, it, presets)
    {
        const auto* preset = lilv_nodes_get (presets, it);
        // A preset's description usually sits in a file of its own, so it is loaded before the
        // state is read.
        lilv_world_load_resource (world.get(), preset);
        // Presets that yield no state are skipped, so the result can be shorter than the preset
        // list.
        if (auto* state = lilv_state_new_from_world (world.get(), &urids.mapFeature, preset))
            states.emplace_back (state);
    }
    lilv_nodes_free (presets);
    lilv_node_free (presetClass);
    return states;
}

std::vector<const LV2_Feature*> Lv2Host::sharedFeatures() const
{
    // The list has no null terminator yet: HostedPlugin appends its worker feature first, then the
    // terminator.
    return {&mapFeature, &unmapFeature, &optionsFeature, &boundedBlockLengthFeature};
}
} // namespace praxle::bench
