#pragma once

#include "ClapLibrary.h"
#include "MissingExtensions.h"
#include "MissingPresetDiscovery.h"

#include <cstdint>
#include <string>
#include <vector>

namespace praxle::clapHost
{
/** One preset as a host's browser indexed it. */
struct DiscoveredPreset
{
    std::string name, loadKey;
    std::uint32_t flags = 0;
    std::vector<std::string> creators, features, pluginIds;
};

/** What one provider declared and described, as an indexing host records it. */
struct Discovery
{
    struct Location
    {
        std::uint32_t flags;
        std::string name;
        std::uint32_t kind;
        std::string location;
    };

    std::vector<std::string> fileExtensions;
    std::vector<Location> locations;
    std::vector<DiscoveredPreset> presets;
    std::vector<std::string> errors;
};

/** The library's preset-discovery factory under id, or null. */
const clap::discovery::Factory* discoveryFactory (const ClapLibrary& library, const char* id);

/** Creates the factory's first provider as an indexing host does, initialises it (its declarations
    land in the result), and lets it describe the plug-in's own presets, then each of files. */
Discovery discover (const clap::discovery::Factory& factory, const std::vector<std::string>& files = {});
} // namespace praxle::clapHost
