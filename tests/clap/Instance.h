#pragma once

#include "ClapLibrary.h"
#include "Events.h"
#include "MissingExtensions.h"
#include "TestHost.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace praxle::clapHost
{
/** One plug-in instance with its own host, created and initialised from the library's first
    plug-in; deactivated and destroyed on destruction. The test's thread is its main thread. */
class Instance
{
public:
    explicit Instance (const ClapLibrary& library);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    /** False when the factory gave no plug-in or its init failed. */
    bool isValid() const { return plugin != nullptr; }
    const clap_plugin_t& clap() const { return *plugin; }
    TestHost& host() { return testHost; }

    /** The plug-in's table for an extension, or null. */
    template<typename Table>
    const Table* extension (const char* id) const
    {
        return static_cast<const Table*> (plugin->get_extension (plugin, id));
    }
    const clap_plugin_params_t* params() const { return extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); }
    const clap_plugin_state_t* state() const { return extension<clap_plugin_state_t> (CLAP_EXT_STATE); }
    const clap_plugin_gui_t* gui() const { return extension<clap_plugin_gui_t> (CLAP_EXT_GUI); }

    /** Activates and starts processing on the audio thread. */
    bool activate (double sampleRate, std::uint32_t maxFrames);
    /** Stops processing and deactivates, when active. */
    void deactivate();

    /** Runs one block from the audio thread: in is read by the plug-in, out written. With one
        input channel only inL is passed; transport is the host's, none when null. */
    clap_process_status process (const float* inL, const float* inR, float* outL, float* outR,
                                 std::uint32_t frames, const InputEvents* events = nullptr,
                                 OutputEvents* sent = nullptr, std::uint32_t inputChannels = 2,
                                 const clap_event_transport_t* transport = nullptr);
    /** Applies events without audio, as a host does while not processing. */
    void flush (const InputEvents& events, OutputEvents* sent = nullptr);

    /** The plug-in's saved state, or nothing when saving failed. */
    std::optional<std::vector<std::uint8_t>> saveState() const;
    /** Hands bytes to the plug-in's state loading; with a context, through the state context. */
    bool loadState (const std::vector<std::uint8_t>& bytes,
                    std::optional<std::uint32_t> context = std::nullopt) const;
    /** Asks the plug-in's preset loading for the preset at a location. */
    bool loadPreset (std::uint32_t locationKind, const char* location, const char* loadKey) const;

    /** Every parameter's info, in the plug-in's order. */
    std::vector<clap_param_info_t> parameters() const;
    /** The parameter called name, if there is one. */
    std::optional<clap_param_info_t> parameterNamed (const std::string& name) const;
    /** The current value of a parameter, NaN when the plug-in gives none. */
    double value (clap_id id) const;
    /** The text for a value, empty when the plug-in gives none. */
    std::string text (clap_id id, double value) const;

private:
    TestHost testHost;
    const clap_plugin_t* plugin = nullptr;
    bool active = false;
};
} // namespace praxle::clapHost
