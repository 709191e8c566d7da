#pragma once

#include "clap/MissingExtensions.h"
#include "core/EffectCore.h"

#include <clap/ext/audio-ports.h>

namespace praxle::clap
{
/** The effect's audio ports as CLAP hosts see them: one main input and one main output, in the
    layouts the core takes. A configuration's id is its place in the core's list of layouts, so
    ids stay put as long as that order does. */
namespace ports
{
/** Number of configurations offered: the core's layouts. */
std::uint32_t configCount (const EffectCore& core);
/** Describes the configuration at index; false past the end. */
bool config (const EffectCore& core, std::uint32_t index, AudioPortsConfig& out);
/** Switches the core to the layout of configuration id; false when the id is unknown or the core
    refuses the layout. Only while deactivated. */
bool select (EffectCore& core, clap_id id);
/** Describes port index (0 only) of the core's current layout. */
bool info (const EffectCore& core, bool isInput, std::uint32_t index, clap_audio_port_info_t& out);
} // namespace ports
} // namespace praxle::clap
