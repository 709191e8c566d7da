#pragma once

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <string>

namespace praxle::clapHost
{
/** A .clap file opened as a host opens one: the library, its entry initialised with its own
    path, and its plug-in factory. The entry is deinitialised and the library closed on destruction. */
class ClapLibrary
{
public:
    explicit ClapLibrary (const std::string& path);
    ~ClapLibrary();
    ClapLibrary (const ClapLibrary&) = delete;
    ClapLibrary& operator= (const ClapLibrary&) = delete;

    /** Why opening failed; empty when the factory is usable. */
    const std::string& error() const { return problem; }
    /** The plug-in factory, or null when opening failed. */
    const clap_plugin_factory_t* factory() const { return pluginFactory; }
    /** The entry's factory for another factory id, or null. */
    const void* otherFactory (const char* id) const
    {
        return entry != nullptr ? entry->get_factory (id) : nullptr;
    }
    /** The first plug-in the factory describes, or null. */
    const clap_plugin_descriptor_t* descriptor() const;

private:
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* pluginFactory = nullptr;
    std::string problem;
};
} // namespace praxle::clapHost
