#pragma once

#include <clap/host.h>
#include <clap/plugin.h>
#include <clap/stream.h>
#include <clap/string-sizes.h>

#include <cstdint>

/** Stable CLAP extensions that the header set we build against leaves out: the tail length
    (which gives CLAP_PROCESS_TAIL its meaning), the choice of port configurations (through
    which a host offers a mono input), and from CLAP 1.2 the remote control pages, the state
    context and the loading of a preset the host's browser found. Declared here from the
    published ABI, under our own names so that a fuller header set can be adopted later without
    a clash. Where the published headers keep a compatibility id for the last draft, which has
    the same layout, both ids are answered. */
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

/** Extension ids of the remote control pages: the published one and the last draft's. */
inline constexpr const char* remoteControlsExtensionIds[] = {"clap.remote-controls/2",
                                                             "clap.remote-controls.draft/2"};
/** Knobs on one remote control page. */
inline constexpr std::uint32_t remoteControlsPerPage = 8;

/** One page of controls that the host maps onto its knobs. */
struct RemoteControlsPage
{
    char sectionName[CLAP_NAME_SIZE];
    clap_id pageId;
    char pageName[CLAP_NAME_SIZE];
    /** CLAP_INVALID_ID leaves a knob empty. */
    clap_id paramIds[remoteControlsPerPage];
    /** True for a page that belongs to the loaded preset rather than to the plug-in. */
    bool isForPreset;
};

/** The plug-in's side of the remote control pages. */
struct PluginRemoteControls
{
    /** Number of pages. [main-thread] */
    std::uint32_t (*count) (const clap_plugin_t* plugin);
    /** Fills page with the page at index; false when there is none. [main-thread] */
    bool (*get) (const clap_plugin_t* plugin, std::uint32_t pageIndex, RemoteControlsPage* page);
};

/** Extension id of the state context (its draft numbered the contexts differently, so it has
    no compatibility id). */
inline constexpr char stateContextExtensionId[] = "clap.state-context/2";

/** Why a host saves or loads a state. */
enum StateContext : std::uint32_t
{
    /** A preset the user picks: the tail may ring on, the preset lock holds. */
    stateContextForPreset = 1,
    /** A copy of the instance. */
    stateContextForDuplicate = 2,
    /** The project the host opens. */
    stateContextForProject = 3,
};

/** The plug-in's side of the state context. */
struct PluginStateContext
{
    /** Saves the state for a context. [main-thread] */
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream, std::uint32_t context);
    /** Loads a state saved for a context. [main-thread] */
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream, std::uint32_t context);
};

/** Extension ids of the preset loading, the plug-in's and the host's: the published one and the
    last draft's. */
inline constexpr const char* presetLoadExtensionIds[] = {"clap.preset-load/2", "clap.preset-load.draft/2"};

/** Where a preset lies. */
enum PresetLocationKind : std::uint32_t
{
    /** A file; the location is its path. */
    presetLocationFile = 0,
    /** Inside the plug-in; the location is null and the load key names the preset. */
    presetLocationPlugin = 1,
};

/** The plug-in's side of the preset loading. */
struct PluginPresetLoad
{
    /** Loads the preset at a location; false when it could not, after telling the host why
        through its on_error. [main-thread] */
    bool (*fromLocation) (const clap_plugin_t* plugin, std::uint32_t locationKind, const char* location,
                          const char* loadKey);
};

/** The host's side of the preset loading. */
struct HostPresetLoad
{
    /** A preset could not be loaded; osError is 0 when the system gave none. [main-thread] */
    void (*onError) (const clap_host_t* host, std::uint32_t locationKind, const char* location,
                     const char* loadKey, std::int32_t osError, const char* message);
    /** A preset was loaded, whoever asked for it. [main-thread] */
    void (*loaded) (const clap_host_t* host, std::uint32_t locationKind, const char* location,
                    const char* loadKey);
};
} // namespace praxle::clap
