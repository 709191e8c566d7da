#include "ClapLibrary.h"

#include <dlfcn.h>

namespace praxle::clapHost
{
ClapLibrary::ClapLibrary (const std::string& path)
{
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        problem = dlerror();
        return;
    }
    entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
    if (entry == nullptr || ! clap_version_is_compatible (entry->clap_version) ||
        ! entry->init (path.c_str()))
    {
        problem = "no usable clap_entry in " + path;
        entry = nullptr;
        return;
    }
    pluginFactory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (pluginFactory == nullptr || pluginFactory->get_plugin_count (pluginFactory) == 0)
        problem = "no plug-in factory in " + path;
}

ClapLibrary::~ClapLibrary()
{
    if (entry != nullptr)
        entry->deinit();
    // The library stays loaded: a plug-in's framework may leave threads or exit handlers behind
    // that run code from it until the process ends, as hosts that scan many plug-ins also allow.
}

const clap_plugin_descriptor_t* ClapLibrary::descriptor() const
{
    return pluginFactory != nullptr ? pluginFactory->get_plugin_descriptor (pluginFactory, 0) : nullptr;
}
} // namespace praxle::clapHost
