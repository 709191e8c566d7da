#pragma once

#include "Discovery.h"
#include "HostOptions.h"

#include <filesystem>
#include <string>
#include <vector>

namespace praxle::clapHost
{
/** The factory preset keys as committed: a later version must list the same, in this order. */
std::vector<std::string> committedFactoryKeys();

/** The user preset folder and the settings file beside it that the plug-in declares, made for a
    test and removed with the object (the test host runs with a home folder of its own, so these
    are never the user's); the preset lock is on while lockOn is. Instances made while it lives
    read its settings. */
class UserPresetFolder
{
public:
    explicit UserPresetFolder (bool lockOn);
    ~UserPresetFolder();
    UserPresetFolder (const UserPresetFolder&) = delete;
    UserPresetFolder& operator= (const UserPresetFolder&) = delete;

    /** Writes a preset file of this name (with the extension) holding text; gives its path. */
    std::string write (const std::string& fileName, const std::string& text) const;

private:
    std::filesystem::path folder;
};
} // namespace praxle::clapHost
