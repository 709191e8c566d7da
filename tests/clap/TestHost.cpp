/*
 * Answers a plug-in's calls through the CLAP host struct and notes what was asked. The plug-in
 * fetches function tables through extension(); their callbacks carry no state of their own and
 * find the TestHost again through host_data. Thread checks compare against the constructing thread
 * and a per-thread flag that AudioThreadScope sets. Timers are only entries in a list until
 * pumpTimers() runs and calls the plug-in back on the calling thread.
 */
#include "TestHost.h"

#include "MissingExtensions.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace praxle::clapHost
{
namespace
{
// One flag per thread, shared by the TestHost objects: marking one thread as audio leaves the
// others unmarked.
thread_local bool audioThread = false;

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string textOrEmpty (const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

// Keeps the earlier flag so that scopes can nest: an inner scope ends by restoring true, and the
// outermost one restores false.
TestHost::AudioThreadScope::AudioThreadScope()
    : previous (std::exchange (audioThread, true))
{
}

TestHost::AudioThreadScope::~AudioThreadScope()
{
    audioThread = previous;
}

TestHost::TestHost()
    : mainThread (std::this_thread::get_id())
{
    host.clap_version = CLAP_VERSION;
    // from() casts this pointer back, so the TestHost must stay at its address for as long as the
    // plug-in holds the struct; copying is deleted for that reason.
    host.host_data = this;
    host.name = "praxle CLAP test host";
    host.vendor = "Praxle Audio";
    host.url = "";
    host.version = "1";
    host.get_extension = extension;
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};
}

bool TestHost::isMainThread (const clap_host_t* h)
{
    return std::this_thread::get_id() == from (h).mainThread;
}

bool TestHost::isAudioThread (const clap_host_t*)
{
    return audioThread;
}

bool TestHost::registerTimer (const clap_host_t* h, std::uint32_t periodMs, clap_id* id)
{
    auto& self = from (h);
    if (id == nullptr || ! isMainThread (h))
        return false;
    // Hosts may raise short periods; 30 Hz must be allowed, faster is kept as asked.
    const auto period = std::chrono::milliseconds (std::max<std::uint32_t> (periodMs, 1));
    *id = self.nextTimer++;
    // The first call comes one full period after registration, not at once.
    self.timers.push_back ({*id, period, std::chrono::steady_clock::now() + period});
    return true;
}

bool TestHost::unregisterTimer (const clap_host_t* h, clap_id id)
{
    auto& timers = from (h).timers;
    const auto it = std::find_if (timers.begin(), timers.end(), [id] (const Timer& t) { return t.id == id; });
    if (it == timers.end())
        return false;
    timers.erase (it);
    return true;
}

// The loop tests the time at its end, so even a duration of zero gives the due timers one pass.
void TestHost::pumpTimers (const clap_plugin_t& plugin, std::chrono::milliseconds duration)
{
    const auto* support = static_cast<const clap_plugin_timer_support_t*> (
        plugin.get_extension (&plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto end = std::chrono::steady_clock::now() + duration;
    do
    {
        const auto now = std::chrono::steady_clock::now();
        // By id: a timer callback may register or remove timers.
        std::vector<clap_id> due;
        for (auto& timer : timers)
            if (timer.due <= now)
            {
                due.push_back (timer.id);
                // Counted from now, not from the old due time, so missed periods are not made up:
                // a 30 ms timer pumped 100 ms late fires once, then again 30 ms later.
                timer.due = now + timer.period;
            }
        if (support != nullptr)
            for (const auto id : due)
                support->on_timer (&plugin, id);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    } while (std::chrono::steady_clock::now() < end);
}

const void* TestHost::extension (const clap_host_t*, const char* id)
{
    // The tables are static because the plug-in keeps the returned pointers after this call ends.
    static const clap_host_thread_check_t threadCheck{isMainThread, isAudioThread};
    static const clap_host_timer_support_t timerSupport{registerTimer, unregisterTimer};
    static const clap_host_params_t params{
        [] (const clap_host_t* h, clap_param_rescan_flags flags)
        {
            if ((flags & CLAP_PARAM_RESCAN_VALUES) != 0)
                ++from (h).valueRescans;
        },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) { ++from (h).flushRequests; },
    };
    // A resize is recorded and granted, but no window changes; the test reads the requested size
    // itself.
    static const clap_host_gui_t gui{
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, std::uint32_t width, std::uint32_t height)
        {
            auto& self = from (h);
            ++self.resizeRequests;
            self.requestedWidth = width;
            self.requestedHeight = height;
            return true;
        },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {},
    };
    static const clap::HostPresetLoad presetLoad{
        [] (const clap_host_t* h, std::uint32_t kind, const char* location, const char* key, std::int32_t,
            const char* message)
        {
            from (h).presetReports.push_back (
                {true, kind, textOrEmpty (location), textOrEmpty (key), textOrEmpty (message)});
        },
        [] (const clap_host_t* h, std::uint32_t kind, const char* location, const char* key) {
            from (h).presetReports.push_back ({false, kind, textOrEmpty (location), textOrEmpty (key), {}});
        },
    };
    static const clap_host_state_t state{[] (const clap_host_t*) {}};
    static const clap_host_latency_t latency{[] (const clap_host_t*) {}};
    static const clap_host_audio_ports_t audioPorts{
        [] (const clap_host_t*, std::uint32_t) { return true; },
        [] (const clap_host_t*, std::uint32_t) {},
    };

    const std::pair<const char*, const void*> extensions[] = {
        {CLAP_EXT_THREAD_CHECK, &threadCheck},
        {CLAP_EXT_TIMER_SUPPORT, &timerSupport},
        {CLAP_EXT_PARAMS, &params},
        {CLAP_EXT_GUI, &gui},
        {CLAP_EXT_STATE, &state},
        {CLAP_EXT_LATENCY, &latency},
        {CLAP_EXT_AUDIO_PORTS, &audioPorts},
        {clap::presetLoadExtensionIds[0], &presetLoad},
    };
    // Ids are compared by content, since the plug-in's string has its own address. A null id
    // matches nothing and gets null, as an unknown one does.
    for (const auto& [name, table] : extensions)
        if (id != nullptr && std::strcmp (name, id) == 0)
            return table;
    return nullptr;
}
} // namespace praxle::clapHost
