#pragma once

#include "ClapLibrary.h"

#include <string>

namespace praxle::clapHost
{
/** The .clap under test, opened once for the whole run (a CLAP entry is initialised only once). */
const ClapLibrary& library();
/** The path given with --plugin. */
const std::string& pluginPath();
/** True when --ours was given: the plug-in is Tollivar, and its own checks run too. */
bool isOurs();
/** True when an X display is there for editors. */
bool displayAvailable();

/** Reads --plugin PATH and --ours from the command line; false when --plugin is missing. */
bool parseOptions (int argc, char** argv);
} // namespace praxle::clapHost

/** Skips the test when the plug-in under test is not ours. */
#define PRAXLE_ONLY_OURS()                                                                                   \
    if (! praxle::clapHost::isOurs())                                                                        \
    GTEST_SKIP() << "a check of Tollivar's own behaviour"
