#pragma once

#include "clap/EditorHost.h"
#include "clap/HostAccess.h"
#include "clap/MessageLoop.h"
#include "clap/MissingExtensions.h"
#include "clap/ParameterBridge.h"

#include <clap/plugin.h>
#include <clap/stream.h>

#include "core/EffectCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace praxle::clap
{
/** One CLAP instance around the effect core that createEffectCore() makes: it translates the
    host's calls into the core's and holds no effect logic of its own. Calls marked for the
    host's main thread are refused when the host says they come from elsewhere. */
class ClapPlugin
{
public:
    ClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    ~ClapPlugin();
    ClapPlugin (const ClapPlugin&) = delete;
    ClapPlugin& operator= (const ClapPlugin&) = delete;

    /** The C face handed to the host; its plugin_data points back here. */
    const clap_plugin_t* clapPlugin() const { return &plugin; }
    /** The instance behind a C face handed out above. */
    static ClapPlugin& from (const clap_plugin_t* face)
    {
        return *static_cast<ClapPlugin*> (face->plugin_data);
    }

    bool init();
    bool activate (double sampleRate, std::uint32_t maxFrames);
    void deactivate();
    void reset();
    /** Runs one host block; parameter events take effect at their sample offsets. */
    clap_process_status process (const clap_process_t& block);
    /** Applies parameter events and hands over the plug-in's own changes without audio. */
    void flush (const clap_input_events_t* in, const clap_output_events_t* out);

    /** The core's state, the same bytes the other formats save. */
    bool saveState (const clap_ostream_t& stream);
    /** Restores a state saved by any format; false when no bytes could be read. For a preset
        the state's values are taken as a preset load takes them (the tail rings on, the
        preset lock holds); otherwise exactly. */
    bool loadState (const clap_istream_t& stream, bool asPreset = false);
    /** Loads a factory preset by its key (its name) or a user preset file by its path, as the
        page loads one; the host learns why when it fails. */
    bool loadPreset (std::uint32_t locationKind, const char* location, const char* loadKey);
    /** Number of remote control pages. */
    std::uint32_t controlPageCount() const;
    /** Fills page with the remote control page at index; false past the end. */
    bool controlPage (std::uint32_t index, RemoteControlsPage& page) const;
    /** Tail length in samples at the current rate; INT32_MAX when endless. */
    std::uint32_t tailSamples() const;
    /** Selects a port configuration; only while deactivated. */
    bool selectPorts (clap_id config);

    /** Creates the embedded editor; false when the API is not embedded X11 or it fails. */
    bool createEditor (const char* api, bool floating);
    /** Closes the editor, if one is open. */
    void destroyEditor();

    EffectCore& effect() const { return *core; }
    ParameterBridge& parameters() const { return *bridge; }
    EditorHost* editor() const { return editorHost.get(); }
    const HostAccess& hostAccess() const { return host; }
    bool isActive() const { return active; }

private:
    /** Processes frames [start, start + length) of the host's block; true when its input was silent. */
    bool render (const clap_process_t& block, std::uint32_t start, std::uint32_t length);
    /** The tempo a block's transport gives, 0 when it has none. */
    static double tempoOf (const clap_event_transport_t* transport);
    clap_process_status status (bool silentInput) const;
    /** Runs a multi-parameter change quietly, then has the host rescan the values; gives what
        change gave. */
    template<typename Change>
    bool changeAllValues (Change&& change);
    /** Loads the preset at a location; false with the reason, naming the file, in error. */
    bool loadPresetFrom (std::uint32_t locationKind, const char* location, const char* loadKey,
                         juce::String& error);

    clap_plugin_t plugin;
    HostAccess host;
    juce::ScopedJuceInitialiser_GUI framework;
    /** An open editor hands the messages to the host's timer instead. */
    messages::BackgroundThread messageThread;
    std::unique_ptr<EffectCore> core;
    std::unique_ptr<ParameterBridge> bridge;
    std::unique_ptr<EditorHost> editorHost;
    bool active = false;
};
} // namespace praxle::clap
