/*
 * Adapts the CLAP C interface to an effect core: the lambdas in the function table recover the
 * instance from plugin_data and forward to its methods. init has to succeed before the calls that
 * use the core or the bridge, since it makes both; activate then prepares the core, and process
 * refuses blocks until that is done. Parameter events go through the bridge and audio through
 * render, in time order. State and presets both go through changeAllValues, which tells the host
 * once about many new values.
 */
#include "clap/ClapPlugin.h"

#include "clap/Extensions.h"
#include "clap/PortLayout.h"

#include <cmath>
#include <limits>

namespace praxle::clap
{
namespace
{
// A state larger than this is not one of ours; reading stops there.
constexpr std::int64_t maxStateBytes = 64 << 20;
constexpr std::int64_t stateChunkBytes = 4096;
constexpr std::uint32_t endlessTail = std::numeric_limits<std::int32_t>::max();
} // namespace

ClapPlugin::ClapPlugin (const clap_host_t* hostToUse, const clap_plugin_descriptor_t* descriptor)
    : host (hostToUse)
{
    plugin.desc = descriptor;
    plugin.plugin_data = this;
    // Lambdas without captures convert to the C table's function pointers, so the instance can
    // only come from the face that the host passes in.
    plugin.init = [] (const clap_plugin_t* p) { return from (p).init(); };
    plugin.destroy = [] (const clap_plugin_t* p) { delete &from (p); };
    plugin.activate = [] (const clap_plugin_t* p, double sampleRate, std::uint32_t, std::uint32_t maxFrames)
    { return from (p).activate (sampleRate, maxFrames); };
    plugin.deactivate = [] (const clap_plugin_t* p) { from (p).deactivate(); };
    plugin.start_processing = [] (const clap_plugin_t* p) { return from (p).isActive(); };
    plugin.stop_processing = [] (const clap_plugin_t*) {};
    plugin.reset = [] (const clap_plugin_t* p) { from (p).reset(); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* block)
    { return block != nullptr ? from (p).process (*block) : CLAP_PROCESS_ERROR; };
    plugin.get_extension = [] (const clap_plugin_t*, const char* id) { return extension (id); };
    plugin.on_main_thread = [] (const clap_plugin_t*) {};
}

ClapPlugin::~ClapPlugin()
{
    // The editor before the core it shows, the core before the framework goes.
    editorHost.reset();
    // The bridge was built on the core, so it goes first.
    bridge.reset();
    core.reset();
}

bool ClapPlugin::init()
{
    // CLAP forbids asking the host for extensions before init, so this can't move to the
    // constructor.
    host.queryExtensions();
    if (! host.onMainThread() || core != nullptr)
        return false;
    core = createEffectCore();
    if (core == nullptr)
        return false;
    bridge = std::make_unique<ParameterBridge> (*core, [this] { host.requestParameterFlush(); });
    return true;
}

bool ClapPlugin::activate (double sampleRate, std::uint32_t maxFrames)
{
    // The negated comparison refuses a NaN rate as well as zero and negative ones.
    if (! host.onMainThread() || active || ! (sampleRate > 0.0) || maxFrames == 0)
        return false;
    // The core takes an int; a larger unsigned count is capped instead of turning negative.
    const auto blockSize =
        static_cast<int> (std::min<std::uint32_t> (maxFrames, std::numeric_limits<int>::max()));
    core->prepare (sampleRate, blockSize);
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    if (! host.onMainThread() || ! active)
        return;
    core->release();
    active = false;
}

void ClapPlugin::reset()
{
    if (active)
        core->resetSignal();
}

double ClapPlugin::tempoOf (const clap_event_transport_t* transport)
{
    // The block's transport, as the host had it when the block began; 0 means none.
    return transport != nullptr && (transport->flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 ? transport->tempo
                                                                                      : 0.0;
}

clap_process_status ClapPlugin::process (const clap_process_t& block)
{
    if (! active || ! host.onAudioThread() || block.audio_outputs_count < 1)
        return CLAP_PROCESS_ERROR;
    const auto& output = block.audio_outputs[0];
    // render writes channels 0 and 1 as 32-bit floats without checking again, so both are required
    // here.
    if (output.data32 == nullptr || output.channel_count < 2)
        return CLAP_PROCESS_ERROR;

    const ParameterBridge::Scope scope (*bridge, block.out_events);
    if (block.out_events != nullptr)
        bridge->sendQueued (*block.out_events);

    // The core reads its parameters once per call, so the block is cut where an event lands.
    const auto frames = block.frames_count;
    std::uint32_t done = 0;
    auto silentInput = true;
    const auto* events = block.in_events;
    const auto count = events != nullptr ? events->size (events) : 0u;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* event = events->get (events, i);
        if (event == nullptr)
            continue;
        // An event stamped past the block is pulled back to its end and still applied. With 512
        // frames and events at 0, 100 and 100, the first is applied before any audio, frames 0 to
        // 99 are rendered, the other two are applied together, and the remaining 412 frames follow
        // after the loop.
        const auto at = std::min (event->time, frames);
        // An event at or before the frames already rendered cuts nothing and is applied at once,
        // so rendering never steps backwards.
        if (at > done)
        {
            // render stands left of the && so that it runs even after a segment whose input was
            // not silent; the other way round, short-circuiting would skip its audio.
            silentInput = render (block, done, at - done) && silentInput;
            done = at;
        }
        bridge->apply (*event);
    }
    if (done < frames)
        silentInput = render (block, done, frames - done) && silentInput;
    return status (silentInput);
}

void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out)
{
    const ParameterBridge::Scope scope (*bridge, out);
    const auto count = in != nullptr ? in->size (in) : 0u;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* event = in->get (in, i))
            bridge->apply (*event);
    if (out != nullptr)
        bridge->sendQueued (*out);
}

bool ClapPlugin::render (const clap_process_t& block, std::uint32_t start, std::uint32_t length)
{
    // Pointers into the host's buffers from start on; the core takes the input from there.
    const auto* input = block.audio_inputs_count > 0 ? &block.audio_inputs[0] : nullptr;
    // Input is optional: without a bus or 32-bit data the count is 0 and both pointers stay null.
    // Of a wider bus only the first two channels are used.
    const auto inputChannels =
        input != nullptr && input->data32 != nullptr ? std::min<std::uint32_t> (input->channel_count, 2) : 0u;
    const float* in[2] = {};
    for (std::uint32_t channel = 0; channel < inputChannels; ++channel)
        in[channel] = input->data32[channel] + start;
    const auto& output = block.audio_outputs[0];
    float* const out[] = {output.data32[0] + start, output.data32[1] + start};
    return core->process (
        {in, static_cast<int> (inputChannels), out, static_cast<int> (length), tempoOf (block.transport)});
}

clap_process_status ClapPlugin::status (bool silentInput) const
{
    // Resting: silence in gives silence out without running, until the input or a value changes.
    if (core->isResting())
        return CLAP_PROCESS_SLEEP;
    // TAIL lets the host go by the tail length to decide how long to keep processing after the
    // input falls silent.
    return silentInput ? CLAP_PROCESS_TAIL : CLAP_PROCESS_CONTINUE;
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    if (! host.onMainThread())
        return false;
    juce::MemoryBlock state;
    core->saveState (state);
    const auto* bytes = static_cast<const char*> (state.getData());
    std::uint64_t written = 0;
    // The stream may take fewer bytes than offered, so each pass continues where the last one
    // stopped; a step of zero or less ends the save as failed.
    while (written < state.getSize())
    {
        const auto step = stream.write (&stream, bytes + written, state.getSize() - written);
        if (step <= 0)
            return false;
        written += static_cast<std::uint64_t> (step);
    }
    return true;
}

template<typename Change>
bool ClapPlugin::changeAllValues (Change&& change)
{
    // The inner block closes the quiet scope before the host is asked to rescan.
    auto changed = false;
    {
        // The host learns the new values from the rescan below, not one event at a time.
        const ParameterBridge::Scope quiet (*bridge, nullptr);
        changed = change();
    }
    if (changed)
        host.rescanParameterValues();
    return changed;
}

bool ClapPlugin::loadState (const clap_istream_t& stream, bool asPreset)
{
    if (! host.onMainThread())
        return false;
    juce::MemoryBlock state;
    char chunk[stateChunkBytes];
    for (;;)
    {
        const auto step = stream.read (&stream, chunk, sizeof (chunk));
        // The limit is tested before the chunk is added, and a failure here returns before the
        // core has been touched.
        if (step < 0 || static_cast<std::int64_t> (state.getSize()) + step > maxStateBytes)
            return false;
        // A read may be short, so only a step of 0 marks the end of the stream.
        if (step == 0)
            break;
        state.append (chunk, static_cast<std::size_t> (step));
    }
    if (state.isEmpty())
        return false;
    return changeAllValues (
        [&]
        {
            // The size fits an int because reading stopped at maxStateBytes.
            const auto size = static_cast<int> (state.getSize());
            return asPreset ? core->restoreStateAsPreset (state.getData(), size)
                            : core->restoreState (state.getData(), size);
        });
}

bool ClapPlugin::loadPreset (std::uint32_t locationKind, const char* location, const char* loadKey)
{
    if (! host.onMainThread())
        return false;
    juce::String error;
    const auto loaded =
        changeAllValues ([&] { return loadPresetFrom (locationKind, location, loadKey, error); });
    // changeAllValues has already asked for the rescan, so the host hears of the new values before
    // it hears which preset gave them.
    if (loaded)
        host.presetLoaded (locationKind, location, loadKey);
    else
        host.presetLoadFailed (locationKind, location, loadKey, error.toRawUTF8());
    return loaded;
}

bool ClapPlugin::loadPresetFrom (std::uint32_t locationKind, const char* location, const char* loadKey,
                                 juce::String& error)
{
    // A plug-in location without a key, or a file location without a path, matches neither branch
    // and ends in the general error below.
    if (locationKind == presetLocationPlugin && loadKey != nullptr)
    {
        const auto name = juce::String::fromUTF8 (loadKey);
        if (core->loadFactoryPreset (name))
            return true;
        error = "no factory preset is called \"" + name + "\"";
        return false;
    }
    if (locationKind == presetLocationFile && location != nullptr)
    {
        const juce::File file (juce::String::fromUTF8 (location));
        juce::String reason;
        if (core->loadPresetFile (file, reason))
            return true;
        error = file.getFileName() + ": " + reason;
        return false;
    }
    error = "not a location of this plug-in's presets";
    return false;
}

std::uint32_t ClapPlugin::controlPageCount() const
{
    return static_cast<std::uint32_t> (core->controlPages().size());
}

bool ClapPlugin::controlPage (std::uint32_t index, RemoteControlsPage& page) const
{
    const auto pages = core->controlPages();
    if (index >= pages.size())
        return false;
    const auto& source = pages[index];
    page = {};
    // A name too long for the host's fixed buffer is cut to fit.
    juce::String (source.section).copyToUTF8 (page.sectionName, sizeof (page.sectionName));
    juce::String (source.name).copyToUTF8 (page.pageName, sizeof (page.pageName));
    page.pageId = source.id;
    static_assert (ControlPage::slots == remoteControlsPerPage);
    for (std::size_t slot = 0; slot < ControlPage::slots; ++slot)
    {
        // An empty slot gets the invalid id instead of being skipped, so the other controls keep
        // their positions on the page.
        const auto* id = source.parameterIds[slot];
        page.paramIds[slot] = id != nullptr ? ParameterBridge::idOf (id) : CLAP_INVALID_ID;
    }
    return true;
}

std::uint32_t ClapPlugin::tailSamples() const
{
    const auto samples = core->tailSeconds() * core->sampleRateOrAssumed();
    // Endless and oversized tails are caught before the cast below, because converting a double
    // that is out of the integer's range is undefined.
    if (! std::isfinite (samples) || samples >= endlessTail)
        return endlessTail;
    // Rounded up so that a last partial sample counts: 24000.48 gives 24001.
    return samples > 0.0 ? static_cast<std::uint32_t> (std::ceil (samples)) : 0u;
}

bool ClapPlugin::selectPorts (clap_id config)
{
    // The order matters: select runs only once the thread and the inactive state have been
    // confirmed.
    return host.onMainThread() && ! active && ports::select (*core, config);
}

bool ClapPlugin::createEditor (const char* api, bool floating)
{
    if (! host.onMainThread() || editorHost != nullptr || ! EditorHost::supports (api, floating))
        return false;
    editorHost = std::make_unique<EditorHost> (core->audioProcessor(), host);
    // A host that can't open its window or editor is dropped at once, so editor() stays null and a
    // later call can try again.
    if (! editorHost->isValid())
        editorHost.reset();
    return editorHost != nullptr;
}

void ClapPlugin::destroyEditor()
{
    if (host.onMainThread())
        editorHost.reset();
}
} // namespace praxle::clap
