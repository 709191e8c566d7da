/*
 * Takes one plug-in through CLAP's life cycle: create and init, activate and start, process, stop
 * and deactivate, destroy. The active flag ties activate, deactivate and the destructor together,
 * and calls that CLAP places on the audio thread run inside an AudioThreadScope. When creation or
 * init fails plugin stays null, and apart from destruction the methods that call the plug-in do
 * not check for that, so callers ask isValid first. State, presets and parameters go through
 * extension tables that are looked up on each call and may be absent.
 */
#include "Instance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace praxle::clapHost
{
namespace
{
// The read position of one load. It refers to the caller's bytes without owning them, and position
// never passes their size.
struct ByteReader
{
    const std::vector<std::uint8_t>& bytes;
    std::size_t position = 0;
};
} // namespace

Instance::Instance (const ClapLibrary& library)
{
    const auto* descriptor = library.descriptor();
    if (descriptor == nullptr)
        return;
    plugin = library.factory()->create_plugin (library.factory(), testHost.clapHost(), descriptor->id);
    // CLAP wants a plug-in destroyed even when its init fails. Setting the pointer to null keeps
    // the destructor from destroying it a second time.
    if (plugin != nullptr && ! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
    }
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;
    // A plug-in may not be destroyed while active.
    deactivate();
    plugin->destroy (plugin);
}

bool Instance::activate (double sampleRate, std::uint32_t maxFrames)
{
    // A second call while active returns false and leaves the running setup as it was. Blocks may
    // have from 1 to maxFrames frames.
    if (active || ! plugin->activate (plugin, sampleRate, 1, maxFrames))
        return false;
    // Set before processing starts, so that an instance that activates but refuses to start is
    // still deactivated later.
    active = true;
    const TestHost::AudioThreadScope audio;
    return plugin->start_processing (plugin);
}

void Instance::deactivate()
{
    if (! active)
        return;
    {
        // The inner block ends this scope before plugin->deactivate, which CLAP places on the main
        // thread.
        const TestHost::AudioThreadScope audio;
        plugin->stop_processing (plugin);
    }
    plugin->deactivate (plugin);
    active = false;
}

clap_process_status Instance::process (const float* inL, const float* inR, float* outL, float* outR,
                                       std::uint32_t frames, const InputEvents* events, OutputEvents* sent,
                                       std::uint32_t inputChannels, const clap_event_transport_t* transport)
{
    // Stand in for lists the caller leaves out, and are shared by all instances. Being static,
    // they reserve their storage once and not in each block.
    static const InputEvents none;
    static OutputEvents discarded;
    // CLAP's buffer type has no const channel pointers, hence the cast; the plug-in must only read
    // these.
    float* inputs[] = {const_cast<float*> (inL), const_cast<float*> (inR)};
    float* outputs[] = {outL, outR};
    clap_audio_buffer_t input{inputs, nullptr, inputChannels, 0, 0};
    clap_audio_buffer_t output{outputs, nullptr, 2, 0, 0};
    // Without this, ignored events would pile up over the blocks until the list was full and
    // refused more.
    if (sent == nullptr)
        discarded.clear();
    clap_process_t block{};
    // In CLAP -1 says that the host has no steady sample clock.
    block.steady_time = -1;
    block.transport = transport;
    block.frames_count = frames;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    block.audio_inputs_count = block.audio_outputs_count = 1;
    block.in_events = (events != nullptr ? events : &none)->list();
    block.out_events = (sent != nullptr ? sent : &discarded)->list();
    const TestHost::AudioThreadScope audio;
    return plugin->process (plugin, &block);
}

// Opens no audio thread scope, so it is meant for an inactive instance, where CLAP has flush on
// the main thread. Without the params extension it does nothing.
void Instance::flush (const InputEvents& events, OutputEvents* sent)
{
    static OutputEvents discarded;
    discarded.clear();
    if (const auto* p = params())
        p->flush (plugin, events.list(), (sent != nullptr ? sent : &discarded)->list());
}

std::optional<std::vector<std::uint8_t>> Instance::saveState() const
{
    std::vector<std::uint8_t> bytes;
    clap_ostream_t stream{&bytes,
                          [] (const clap_ostream_t* s, const void* data, std::uint64_t size) -> std::int64_t
                          {
                              auto& out = *static_cast<std::vector<std::uint8_t>*> (s->ctx);
                              const auto* first = static_cast<const std::uint8_t*> (data);
                              // Takes the whole piece each time, so a plug-in may save in as many
                              // writes as it likes.
                              out.insert (out.end(), first, first + size);
                              return static_cast<std::int64_t> (size);
                          }};
    if (state() == nullptr || ! state()->save (plugin, &stream))
        return std::nullopt;
    return bytes;
}

bool Instance::loadState (const std::vector<std::uint8_t>& bytes, std::optional<std::uint32_t> context) const
{
    ByteReader reader{bytes};
    // Hands the bytes over in small pieces, as a host reading a project file may.
    clap_istream_t stream{&reader,
                          [] (const clap_istream_t* s, void* buffer, std::uint64_t size) -> std::int64_t
                          {
                              auto& r = *static_cast<ByteReader*> (s->ctx);
                              // 2500 bytes read with a large buffer come as 1000, 1000 and 500,
                              // and then 0, which tells the plug-in that the stream has ended.
                              const auto step = std::min<std::uint64_t> (
                                  {size, std::uint64_t{1000}, r.bytes.size() - r.position});
                              std::copy_n (r.bytes.begin() + static_cast<std::ptrdiff_t> (r.position), step,
                                           static_cast<std::uint8_t*> (buffer));
                              r.position += step;
                              return static_cast<std::int64_t> (step);
                          }};
    if (context.has_value())
    {
        // Without the extension this fails; it does not fall back to the plain state loading.
        const auto* withContext = extension<clap::PluginStateContext> (clap::stateContextExtensionId);
        return withContext != nullptr && withContext->load (plugin, &stream, *context);
    }
    return state() != nullptr && state()->load (plugin, &stream);
}

bool Instance::loadPreset (std::uint32_t locationKind, const char* location, const char* loadKey) const
{
    const auto* presets = extension<clap::PluginPresetLoad> (clap::presetLoadExtensionIds[0]);
    return presets != nullptr && presets->fromLocation (plugin, locationKind, location, loadKey);
}

// Parameters whose get_info fails are left out, so a place in the result need not be the plug-in's
// own index.
std::vector<clap_param_info_t> Instance::parameters() const
{
    std::vector<clap_param_info_t> infos;
    if (const auto* p = params())
        for (std::uint32_t i = 0; i < p->count (plugin); ++i)
            if (clap_param_info_t info{}; p->get_info (plugin, i, &info))
                infos.push_back (info);
    return infos;
}

// Asks for all the infos anew on each call; of two parameters with the same name the first wins.
std::optional<clap_param_info_t> Instance::parameterNamed (const std::string& name) const
{
    for (const auto& info : parameters())
        if (name == info.name)
            return info;
    return std::nullopt;
}

double Instance::value (clap_id id) const
{
    double result = std::numeric_limits<double>::quiet_NaN();
    // Returns a new NaN and not result, which a failing get_value may have written to. NaN fails
    // both sides of a range check, so a missing value can't pass as a good one.
    if (const auto* p = params(); p == nullptr || ! p->get_value (plugin, id, &result))
        return std::numeric_limits<double>::quiet_NaN();
    return result;
}

std::string Instance::text (clap_id id, double value) const
{
    char buffer[CLAP_NAME_SIZE] = {};
    if (const auto* p = params();
        p == nullptr || ! p->value_to_text (plugin, id, value, buffer, sizeof (buffer)))
        return {};
    return buffer;
}
} // namespace praxle::clapHost
