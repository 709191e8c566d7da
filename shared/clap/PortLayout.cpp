/*
 * Describes the plug-in's audio ports to the host and switches between two layouts, stereo or mono
 * in, with stereo out in both. config() and select() read the same table, so an id the host was
 * shown is one it can ask for. info() then reports the input that the processor really has, which
 * follows a successful select().
 */
#include "clap/PortLayout.h"

#include <cstring>

namespace praxle::clap::ports
{
namespace
{
struct Layout
{
    clap_id id;
    const char* name;
    std::uint32_t inputChannels;
};

// The position in this table is the index the host lists by; the id is what it selects by.
constexpr Layout layouts[] = {{stereoIn, "Stereo", 2}, {monoIn, "Mono to Stereo", 1}};
constexpr std::uint32_t outputChannels = 2;
constexpr clap_id mainPortId = 0;

const char* portType (std::uint32_t channels)
{
    return channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
}

void copyName (char (&destination)[CLAP_NAME_SIZE], const char* name)
{
    // strncpy writes no terminator when the name fills the limit, so the last byte is set by hand.
    std::strncpy (destination, name, CLAP_NAME_SIZE - 1);
    destination[CLAP_NAME_SIZE - 1] = '\0';
}
} // namespace

std::uint32_t configCount()
{
    return static_cast<std::uint32_t> (std::size (layouts));
}

bool config (std::uint32_t index, AudioPortsConfig& out)
{
    if (index >= configCount())
        return false;
    const auto& layout = layouts[index];
    out = {};
    out.id = layout.id;
    copyName (out.name, layout.name);
    out.inputPortCount = out.outputPortCount = 1;
    out.hasMainInput = out.hasMainOutput = true;
    out.mainInputChannelCount = layout.inputChannels;
    out.mainInputPortType = portType (layout.inputChannels);
    out.mainOutputChannelCount = outputChannels;
    out.mainOutputPortType = portType (outputChannels);
    return true;
}

bool select (juce::AudioProcessor& processor, clap_id id)
{
    for (const auto& layout : layouts)
    {
        if (layout.id != id)
            continue;
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (
            juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (layout.inputChannels)));
        buses.outputBuses.add (
            juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (outputChannels)));
        // The processor has the last word: an id found here still gives false when it refuses the
        // layout.
        return processor.setBusesLayout (buses);
    }
    return false;
}

bool info (const juce::AudioProcessor& processor, bool isInput, std::uint32_t index,
           clap_audio_port_info_t& out)
{
    if (index != 0)
        return false;
    // Stereo in gives 2 against 2 and pairs the ports; mono in gives 1 against 2 and leaves them
    // unpaired.
    const auto inputChannels = static_cast<std::uint32_t> (processor.getMainBusNumInputChannels());
    const auto channels = isInput ? inputChannels : outputChannels;
    out = {};
    out.id = mainPortId;
    copyName (out.name, isInput ? "Input" : "Output");
    out.flags = CLAP_AUDIO_PORT_IS_MAIN;
    out.channel_count = channels;
    out.port_type = portType (channels);
    // The output can be written over the input only when both have the same channels.
    out.in_place_pair = inputChannels == outputChannels ? mainPortId : CLAP_INVALID_ID;
    return true;
}
} // namespace praxle::clap::ports
