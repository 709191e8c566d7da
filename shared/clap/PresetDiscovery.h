#pragma once

#include "clap/MissingPresetDiscovery.h"

namespace praxle::clap
{
/** The effect's preset-discovery factory: one provider that declares the presets inside the
    plug-in (the effect's factory presets, loaded by their names as keys) and the user preset
    folder (one preset per file), and describes each preset with its name, creator, the plug-in
    it is for and its category as a feature. */
const discovery::Factory& presetDiscoveryFactory();
} // namespace praxle::clap
