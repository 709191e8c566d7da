/*
 * Answers a host's first questions: which factories exist, which plug-in they offer and how to
 * make one. The host enters through clap_entry, whose last callback hands a factory id to
 * factoryFor and gets a pointer to a shared factory object. Entry set-up and tear-down do no work,
 * because the descriptor is built on first use.
 */
#include "clap/ClapPlugin.h"
#include "clap/PresetDiscovery.h"
#include "core/EffectCore.h"

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>

namespace praxle::clap
{
namespace
{
const clap_plugin_descriptor_t& descriptor()
{
    static const clap_plugin_descriptor_t desc = []
    {
        const auto& identity = effectIdentity();
        clap_plugin_descriptor_t d{};
        d.clap_version = CLAP_VERSION;
        // These assignments copy pointers, not text, so the identity's strings and feature list
        // have to outlive the static descriptor.
        d.id = identity.bundleId;
        d.name = identity.name;
        d.vendor = identity.vendor;
        d.url = "";
        d.manual_url = "";
        d.support_url = "";
        d.version = identity.version;
        d.description = identity.description;
        d.features = const_cast<const char**> (identity.features);
        return d;
    }();
    return desc;
}

const clap_plugin_factory_t factory{
    [] (const clap_plugin_factory_t*) { return std::uint32_t{1}; },
    [] (const clap_plugin_factory_t*, std::uint32_t index) -> const clap_plugin_descriptor_t*
    { return index == 0 ? &descriptor() : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t*
    {
        // The null tests come first because strcmp needs two real strings and the version is read
        // through host.
        if (host == nullptr || id == nullptr || std::strcmp (id, descriptor().id) != 0 ||
            ! clap_version_is_compatible (host->clap_version))
            return nullptr;
        // The factory keeps no reference to the new object; the host holds it through the returned
        // pointer.
        return (new ClapPlugin (host, &descriptor()))->clapPlugin();
    },
};

/** The factory for a factory id: the plug-ins, or the presets for a host's browser. */
const void* factoryFor (const char* id)
{
    if (id == nullptr)
        return nullptr;
    if (std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0)
        return &factory;
    for (const auto* discoveryId : discovery::factoryIds)
        if (std::strcmp (id, discoveryId) == 0)
            return &presetDiscoveryFactory();
    return nullptr;
}
} // namespace
} // namespace praxle::clap

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry{
    CLAP_VERSION,
    [] (const char*) { return true; },
    [] {},
    [] (const char* id) { return praxle::clap::factoryFor (id); },
};
