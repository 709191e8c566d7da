// Tollivar as CLAP hosts list it; the name, vendor and version come from the build settings.
#include "clap/PluginIdentity.h"

namespace praxle::clap
{
const PluginIdentity& pluginIdentity()
{
    static constexpr const char* features[] = {"audio-effect", "reverb", "stereo", nullptr};
    static constexpr PluginIdentity identity{"audio.praxle.tollivar", "Dual algorithmic reverb", features};
    return identity;
}
} // namespace praxle::clap
