#pragma once

#include "clap/MissingExtensions.h"

#include <clap/ext/audio-ports.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace praxle::clap
{
/** The effect's audio ports: one main input, stereo or mono, and one stereo main output. A host
    that offers a mono input picks the mono configuration; the processor decides whether it takes it. */
namespace ports
{
/** Configuration ids, stable across versions. */
enum ConfigId : clap_id
{
    stereoIn = 0,
    monoIn = 1
};

/** Number of configurations offered. */
std::uint32_t configCount();
/** Describes the configuration at index; false past the end. */
bool config (std::uint32_t index, AudioPortsConfig& out);
/** Gives processor the bus layout of configuration id; false when the id is unknown or the
    processor refuses the layout. Only while deactivated. */
bool select (juce::AudioProcessor& processor, clap_id id);
/** Describes port index (0 only) of the processor's current layout. */
bool info (const juce::AudioProcessor& processor, bool isInput, std::uint32_t index,
           clap_audio_port_info_t& out);
} // namespace ports
} // namespace praxle::clap
