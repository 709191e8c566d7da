#pragma once

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace praxle::clapHost
{
/** The host side that one plug-in instance sees: its main thread is the thread that made it,
    a thread is an audio thread only inside an AudioThreadScope, and its timers run when the test
    pumps them. It records what the plug-in asked of it. */
class TestHost
{
public:
    TestHost();
    TestHost (const TestHost&) = delete;
    TestHost& operator= (const TestHost&) = delete;

    /** The C face handed to the plug-in. */
    const clap_host_t* clapHost() const { return &host; }

    /** Marks the calling thread as the host's audio thread while it lives. */
    class AudioThreadScope
    {
    public:
        AudioThreadScope();
        ~AudioThreadScope();
        AudioThreadScope (const AudioThreadScope&) = delete;
        AudioThreadScope& operator= (const AudioThreadScope&) = delete;

    private:
        bool previous;
    };

    /** Runs the plug-in's due timers, and keeps doing so for the given time. */
    void pumpTimers (const clap_plugin_t& plugin, std::chrono::milliseconds duration);
    /** Number of timers the plug-in holds registered. */
    std::size_t timerCount() const { return timers.size(); }

    /** What the plug-in told the host's preset loading. */
    struct PresetReport
    {
        bool failed;
        std::uint32_t locationKind;
        std::string location, loadKey, message;
    };
    std::vector<PresetReport> presetReports;

    int flushRequests = 0;
    int valueRescans = 0;
    int resizeRequests = 0;
    unsigned requestedWidth = 0, requestedHeight = 0;

private:
    struct Timer
    {
        clap_id id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
    };

    static TestHost& from (const clap_host_t* h) { return *static_cast<TestHost*> (h->host_data); }
    static const void* extension (const clap_host_t* h, const char* id);
    static bool isMainThread (const clap_host_t* h);
    static bool isAudioThread (const clap_host_t* h);
    static bool registerTimer (const clap_host_t* h, std::uint32_t periodMs, clap_id* id);
    static bool unregisterTimer (const clap_host_t* h, clap_id id);

    clap_host_t host{};
    std::thread::id mainThread;
    std::vector<Timer> timers;
    clap_id nextTimer = 1;
};
} // namespace praxle::clapHost
