/*
 * Keeps the command-line choices in file-level variables that the tests read later. parseOptions
 * must run before the first call of library(), which opens whatever path holds at that moment and
 * keeps that library for the rest of the run.
 */
#include "HostOptions.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace praxle::clapHost
{
namespace
{
std::string path;
bool ours = false;
} // namespace

const ClapLibrary& library()
{
    static const ClapLibrary opened (path);
    return opened;
}

const std::string& pluginPath()
{
    return path;
}

bool isOurs()
{
    return ours;
}

bool displayAvailable()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != '\0';
}

bool parseOptions (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        // A --plugin that ends the line has no value to take and leaves path as it was.
        if (std::strcmp (argv[i], "--plugin") == 0 && i + 1 < argc)
            path = argv[++i];
        else if (std::strcmp (argv[i], "--ours") == 0)
            ours = true;
    }
    return ! path.empty();
}
} // namespace praxle::clapHost
