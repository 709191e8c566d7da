#pragma once

namespace praxle::clap
{
/** What a plug-in tells CLAP hosts about itself beyond its processor: its reverse-domain id, a
    one-line description and its null-terminated list of CLAP feature keywords. The name, vendor
    and version come from the plug-in's build settings. */
struct PluginIdentity
{
    const char* id;
    const char* description;
    const char* const* features;
};

/** The plug-in's identity; defined by each plug-in beside its CLAP target. */
const PluginIdentity& pluginIdentity();
} // namespace praxle::clap
