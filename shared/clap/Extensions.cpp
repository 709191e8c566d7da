/*
 * Translates the host's C calls into calls on ClapPlugin, its parameters, its ports and its
 * editor. A host first asks extension() for a table by id, then calls the table's function
 * pointers with its plug-in pointer, which instance() turns back into the C++ object. The lambdas
 * hold no state; they check output and stream pointers, adapt arguments and forward. Calls that
 * need an open editor go through withEditor, which also checks the thread.
 */
#include "clap/Extensions.h"

#include "clap/ClapPlugin.h"
#include "clap/MissingExtensions.h"
#include "clap/PortLayout.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

#include <cstring>

namespace praxle::clap
{
namespace
{
ClapPlugin& instance (const clap_plugin_t* face)
{
    return ClapPlugin::from (face);
}

/** Runs call with the open editor, or answers fallback when there is none. */
template<typename Call, typename Result = std::invoke_result_t<Call, EditorHost&>>
Result withEditor (const clap_plugin_t* face, Result fallback, Call&& call)
{
    // The thread is tested before the editor is looked up, so a call known to come from another
    // thread never reaches it. A host without a thread check counts as being on the main thread,
    // and then only the presence of an editor decides.
    auto& plugin = instance (face);
    if (! plugin.hostAccess().onMainThread() || plugin.editor() == nullptr)
        return fallback;
    return call (*plugin.editor());
}

// The entries are matched by position to count, get_info, get_value, value_to_text, text_to_value
// and flush, so their order must follow the CLAP struct. The null tests stand before each
// dereference, since the parameter object takes its results by reference.
const clap_plugin_params_t params{
    [] (const clap_plugin_t* p) { return instance (p).parameters().count(); },
    [] (const clap_plugin_t* p, std::uint32_t index, clap_param_info_t* info)
    { return info != nullptr && instance (p).parameters().info (index, *info); },
    [] (const clap_plugin_t* p, clap_id id, double* value)
    { return value != nullptr && instance (p).parameters().value (id, *value); },
    [] (const clap_plugin_t* p, clap_id id, double value, char* text, std::uint32_t size)
    { return instance (p).parameters().valueToText (id, value, text, size); },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
    { return value != nullptr && instance (p).parameters().textToValue (id, text, *value); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    { instance (p).flush (in, out); },
};

const clap_plugin_state_t state{
    [] (const clap_plugin_t* p, const clap_ostream_t* stream)
    { return stream != nullptr && instance (p).saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream)
    { return stream != nullptr && instance (p).loadState (*stream); },
};

// Saving ignores the context, so the stream gets the same state as through the plain state table.
// Loading reduces the context to one flag: 1 (preset) passes true, while 2 (duplicate) and 3
// (project) both pass false.
const PluginStateContext stateContext{
    [] (const clap_plugin_t* p, const clap_ostream_t* stream, std::uint32_t)
    { return stream != nullptr && instance (p).saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream, std::uint32_t context)
    { return stream != nullptr && instance (p).loadState (*stream, context == stateContextForPreset); },
};

const PluginPresetLoad presetLoad{
    [] (const clap_plugin_t* p, std::uint32_t kind, const char* location, const char* loadKey)
    { return instance (p).loadPreset (kind, location, loadKey); },
};

const PluginRemoteControls remoteControls{
    [] (const clap_plugin_t* p) { return instance (p).controlPageCount(); },
    [] (const clap_plugin_t* p, std::uint32_t index, RemoteControlsPage* page)
    { return page != nullptr && instance (p).controlPage (index, *page); },
};

// One port is reported for inputs and for outputs alike, whichever configuration is selected. Note
// that ports::info takes the direction before the index, the reverse of the callback's order.
const clap_plugin_audio_ports_t audioPorts{
    [] (const clap_plugin_t*, bool) { return std::uint32_t{1}; },
    [] (const clap_plugin_t* p, std::uint32_t index, bool isInput, clap_audio_port_info_t* info)
    { return info != nullptr && ports::info (instance (p).effect(), isInput, index, *info); },
};

const PluginAudioPortsConfig audioPortsConfig{
    [] (const clap_plugin_t* p) { return ports::configCount (instance (p).effect()); },
    [] (const clap_plugin_t* p, std::uint32_t index, AudioPortsConfig* config)
    { return config != nullptr && ports::config (instance (p).effect(), index, *config); },
    [] (const clap_plugin_t* p, clap_id id) { return instance (p).selectPorts (id); },
};

// Negative values are raised to 0 before the cast, because an unsigned result would wrap: -1 would
// reach the host as 4294967295 samples.
const clap_plugin_latency_t latency{
    [] (const clap_plugin_t* p)
    { return static_cast<std::uint32_t> (std::max (0, instance (p).effect().latencySamples())); },
};

const PluginTail tail{
    [] (const clap_plugin_t* p) { return instance (p).tailSamples(); },
};

// Creating and destroying bypass withEditor: before creation there is no editor, so the helper
// would only return its fallback. Support and preferred API need no instance at all. Since only
// embedded windows are offered, the transient-window call answers false and the title suggestion
// is ignored.
const clap_plugin_gui_t gui{
    [] (const clap_plugin_t*, const char* api, bool floating)
    { return EditorHost::supports (api, floating); },
    [] (const clap_plugin_t*, const char** api, bool* floating)
    {
        if (api == nullptr || floating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool floating)
    { return instance (p).createEditor (api, floating); },
    [] (const clap_plugin_t* p) { instance (p).destroyEditor(); },
    [] (const clap_plugin_t* p, double scale)
    { return withEditor (p, false, [scale] (EditorHost& e) { return e.setScale (scale); }); },
    [] (const clap_plugin_t* p, std::uint32_t* width, std::uint32_t* height)
    {
        // The && chain stops at a null pointer, so the lambda, which dereferences both, runs only
        // when they are valid. The same pattern guards the other calls that take pointers.
        return width != nullptr && height != nullptr &&
               withEditor (p, false, [=] (EditorHost& e) { return e.size (*width, *height); });
    },
    [] (const clap_plugin_t* p)
    { return withEditor (p, false, [] (EditorHost& e) { return e.canResize(); }); },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints) {
        return hints != nullptr &&
               withEditor (p, false, [=] (EditorHost& e) { return e.resizeHints (*hints); });
    },
    [] (const clap_plugin_t* p, std::uint32_t* width, std::uint32_t* height)
    {
        // Both values are input and output: the host's proposal is read from them and the accepted
        // size is written back.
        return width != nullptr && height != nullptr &&
               withEditor (p, false, [=] (EditorHost& e) { return e.adjustSize (*width, *height); });
    },
    [] (const clap_plugin_t* p, std::uint32_t width, std::uint32_t height)
    { return withEditor (p, false, [=] (EditorHost& e) { return e.setSize (width, height); }); },
    [] (const clap_plugin_t* p, const clap_window_t* window) {
        return window != nullptr &&
               withEditor (p, false, [=] (EditorHost& e) { return e.setParent (*window); });
    },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p)
    { return withEditor (p, false, [] (EditorHost& e) { return e.setVisible (true); }); },
    [] (const clap_plugin_t* p)
    { return withEditor (p, false, [] (EditorHost& e) { return e.setVisible (false); }); },
};

const clap_plugin_timer_support_t timerSupport{
    [] (const clap_plugin_t* p, clap_id timer)
    {
        // A tick that arrives while no editor exists is dropped. The id is passed on for the
        // editor to deal with.
        if (auto* editor = instance (p).editor())
            editor->onTimer (timer);
    },
};

// Pairs an id with a table whose type is erased. The host casts the pointer back according to the
// id alone, so a wrong pairing would compile and then call through the wrong struct.
struct Entry
{
    const char* id;
    const void* table;
};

// Extensions with a published and a draft id appear twice with the same table, so either id gives
// a host the same functions. A new extension needs a row here, or extension() answers null for it.
const Entry extensions[] = {
    {CLAP_EXT_PARAMS, &params},
    {CLAP_EXT_STATE, &state},
    {CLAP_EXT_AUDIO_PORTS, &audioPorts},
    {audioPortsConfigExtensionId, &audioPortsConfig},
    {CLAP_EXT_LATENCY, &latency},
    {tailExtensionId, &tail},
    {CLAP_EXT_GUI, &gui},
    {CLAP_EXT_TIMER_SUPPORT, &timerSupport},
    {stateContextExtensionId, &stateContext},
    {presetLoadExtensionIds[0], &presetLoad},
    {presetLoadExtensionIds[1], &presetLoad},
    {remoteControlsExtensionIds[0], &remoteControls},
    {remoteControlsExtensionIds[1], &remoteControls},
};
} // namespace

const void* extension (const char* id)
{
    if (id == nullptr)
        return nullptr;
    // Compares the text, not the pointers, as the host's id string has its own address.
    for (const auto& entry : extensions)
        if (std::strcmp (entry.id, id) == 0)
            return entry.table;
    return nullptr;
}
} // namespace praxle::clap
