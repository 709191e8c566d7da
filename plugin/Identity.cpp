// Tollivar as every format front names it; the name, vendor, version and bundle id are the
// build settings of plugin/CMakeLists.txt, which the framework's wrappers publish too.
#include "core/EffectCore.h"

namespace praxle
{
const EffectIdentity& effectIdentity()
{
    static constexpr const char* features[] = {"audio-effect", "reverb", "stereo", nullptr};
    static constexpr EffectIdentity identity{
        JucePlugin_Name,           JucePlugin_Manufacturer,
        JucePlugin_VersionString,  JUCE_STRINGIFY (JucePlugin_CFBundleIdentifier),
        "Dual algorithmic reverb", features};
    return identity;
}
} // namespace praxle
