/*
 * Reads the committed factory keys and prepares a user preset folder on disk for a test. The
 * folder's path comes from the plug-in's own discovery, so a test writes where the plug-in looks.
 * An empty path means none was declared, and then neither constructor nor destructor touches the
 * disk.
 */
#include "PresetFixture.h"

#include <fstream>

namespace praxle::clapHost
{
std::vector<std::string> committedFactoryKeys()
{
    std::ifstream file (PRAXLE_FACTORY_KEYS_FILE);
    std::vector<std::string> keys;
    for (std::string line; std::getline (file, line);)
        if (! line.empty())
            keys.push_back (line);
    return keys;
}

UserPresetFolder::UserPresetFolder (bool lockOn)
{
    const auto clapFactory = discoveryFactory (library(), clap::discovery::factoryIds[0]);
    if (clapFactory == nullptr)
        return;
    // If several file locations are declared, the last one is kept.
    for (const auto& location : discover (*clapFactory).locations)
        if (location.kind == clap::presetLocationFile)
            folder = location.location;
    if (folder.empty())
        return;
    std::filesystem::create_directories (folder);
    std::ofstream (folder.parent_path() / "settings.json") << (lockOn ? R"({"presetLock": true})" : "{}");
}

UserPresetFolder::~UserPresetFolder()
{
    if (folder.empty())
        return;
    // The overloads that take an error code do not throw on a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    std::filesystem::remove (folder.parent_path() / "settings.json", ignored);
}

std::string UserPresetFolder::write (const std::string& fileName, const std::string& text) const
{
    const auto path = folder / fileName;
    std::ofstream (path) << text;
    return path.string();
}
} // namespace praxle::clapHost
