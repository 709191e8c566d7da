#pragma once

#include "core/PluginResources.h"

namespace tollivar
{
/** Tollivar's page and factory presets as compiled into the plug-in, with its version. */
praxle::PluginResources embeddedResources();
} // namespace tollivar
