/*
 * Translates the core's bus layouts into CLAP port configurations and port descriptions. It holds
 * no state: config and select number the core's list of layouts, while info describes the layout
 * in use, so its answers change after a successful select.
 */
#include "clap/PortLayout.h"

#include <cstring>

namespace praxle::clap::ports
{
namespace
{
// Input and output share this id, and info also names it as the in-place partner.
constexpr clap_id mainPortId = 0;

const char* portType (int channels)
{
    return channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
}

/** What a host's menu of layouts shows. */
const char* nameOf (BusLayout layout)
{
    return layout.inputChannels == layout.outputChannels ? "Stereo" : "Mono to Stereo";
}

// strncpy writes no terminator when the name fills the space it is given, so the last byte is set
// by hand.
void copyName (char (&destination)[CLAP_NAME_SIZE], const char* name)
{
    std::strncpy (destination, name, CLAP_NAME_SIZE - 1);
    destination[CLAP_NAME_SIZE - 1] = '\0';
}
} // namespace

std::uint32_t configCount (const EffectCore& core)
{
    return static_cast<std::uint32_t> (core.busLayouts().size());
}

bool config (const EffectCore& core, std::uint32_t index, AudioPortsConfig& out)
{
    if (index >= configCount (core))
        return false;
    const auto layout = core.busLayouts()[index];
    out = {};
    out.id = index;
    copyName (out.name, nameOf (layout));
    out.inputPortCount = out.outputPortCount = 1;
    out.hasMainInput = out.hasMainOutput = true;
    out.mainInputChannelCount = static_cast<std::uint32_t> (layout.inputChannels);
    out.mainInputPortType = portType (layout.inputChannels);
    out.mainOutputChannelCount = static_cast<std::uint32_t> (layout.outputChannels);
    out.mainOutputPortType = portType (layout.outputChannels);
    return true;
}

// The range check has to come first, because the id is used directly as an index into the layouts.
bool select (EffectCore& core, clap_id id)
{
    return id < configCount (core) && core.selectBusLayout (core.busLayouts()[id]);
}

bool info (const EffectCore& core, bool isInput, std::uint32_t index, clap_audio_port_info_t& out)
{
    if (index != 0)
        return false;
    const auto layout = core.busLayout();
    const auto channels = isInput ? layout.inputChannels : layout.outputChannels;
    out = {};
    out.id = mainPortId;
    copyName (out.name, isInput ? "Input" : "Output");
    out.flags = CLAP_AUDIO_PORT_IS_MAIN;
    out.channel_count = static_cast<std::uint32_t> (channels);
    out.port_type = portType (channels);
    // The output can be written over the input only when both have the same channels.
    out.in_place_pair = layout.inputChannels == layout.outputChannels ? mainPortId : CLAP_INVALID_ID;
    return true;
}
} // namespace praxle::clap::ports
