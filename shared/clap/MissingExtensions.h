#pragma once

#include <clap/plugin.h>
#include <clap/string-sizes.h>

#include <cstdint>

/** Two stable CLAP extensions that the header set we build against leaves out: the tail length
    (which gives CLAP_PROCESS_TAIL its meaning) and the choice of port configurations (through
    which a host offers a mono input). Declared here from the published ABI, under our own names
    so that a fuller header set can be adopted later without a clash. */
namespace praxle::clap
{
/** Extension id of the tail length. */
inline constexpr char tailExtensionId[] = "clap.tail";
/** Extension id of the port configurations. */
inline constexpr char audioPortsConfigExtensionId[] = "clap.audio-ports-config";

/** The plug-in's side of the tail extension. */
struct PluginTail
{
    /** Tail length in samples; INT32_MAX or more means an endless tail. [main-thread, audio-thread] */
    std::uint32_t (*get) (const clap_plugin_t* plugin);
};

/** One port configuration as a host lists it in a menu. */
struct AudioPortsConfig
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t inputPortCount;
    std::uint32_t outputPortCount;
    bool hasMainInput;
    std::uint32_t mainInputChannelCount;
    const char* mainInputPortType;
    bool hasMainOutput;
    std::uint32_t mainOutputChannelCount;
    const char* mainOutputPortType;
};

/** The plug-in's side of the port configuration extension. */
struct PluginAudioPortsConfig
{
    /** Number of configurations. [main-thread] */
    std::uint32_t (*count) (const clap_plugin_t* plugin);
    /** Fills config with the configuration at index; false when there is none. [main-thread] */
    bool (*get) (const clap_plugin_t* plugin, std::uint32_t index, AudioPortsConfig* config);
    /** Selects a configuration by id while deactivated; false when it cannot. [main-thread] */
    bool (*select) (const clap_plugin_t* plugin, clap_id configId);
};
} // namespace praxle::clap
