/*
 * Reads the plug-in path from the command line and a duration factor from the environment into one
 * shared object that the tests consult.
 */
#include "HostOptions.h"

#include <cmath>
#include <iostream>

namespace praxle::host
{

bool HostOptions::parse (int argc, char** argv)
{
    // Stops one short of the end so that a value always follows the flag; a repeated flag
    // overrides the earlier one.
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--plugin")
            plugin = juce::File (juce::String (argv[i + 1]));

    const auto scale = juce::SystemStats::getEnvironmentVariable ("PRAXLE_HOST_DURATION_SCALE", "1");
    // Text that is not a number reads as 0 and becomes 0.05.
    durationScale = juce::jlimit (0.05, 10.0, scale.getDoubleValue());

    if (! plugin.exists())
    {
        std::cerr << "usage: praxle_host_harness --plugin PATH/Tollivar.vst3|PATH/Tollivar.lv2"
                  << " (not found: '" << plugin.getFullPathName() << "')\n";
        return false;
    }
    return true;
}

HostOptions& hostOptions()
{
    static HostOptions options;
    return options;
}

bool displayAvailable()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

int scaledSamples (double seconds, double sampleRate)
{
    return std::max (1, (int)std::lround (seconds * hostOptions().durationScale * sampleRate));
}

} // namespace praxle::host
