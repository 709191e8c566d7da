#pragma once

#include "clap/MissingExtensions.h"

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

namespace praxle::clap
{
/** The host and the extensions of it that the adapter uses, looked up once after init. Any of
    them may be missing; each call below does nothing (or answers "yes") when it is. */
class HostAccess
{
public:
    explicit HostAccess (const clap_host_t* hostToUse)
        : host (hostToUse)
    {
    }

    /** Looks the host's extensions up; the host allows this from init on. */
    void queryExtensions();

    /** False only when the host can tell, and says, that the caller is not its main thread. */
    bool onMainThread() const;
    /** False only when the host can tell, and says, that the caller is not an audio thread. */
    bool onAudioThread() const;

    /** Asks for a flush of parameter changes made on the plug-in's side. Not from the audio thread. */
    void requestParameterFlush() const;
    /** Tells the host that every parameter may hold a new value. Main thread. */
    void rescanParameterValues() const;
    /** Asks the host to resize the embedded editor, in its pixels. */
    bool requestResize (unsigned width, unsigned height) const;

    /** Tells the host that the preset at a location could not be loaded, and why. Main thread. */
    void presetLoadFailed (std::uint32_t locationKind, const char* location, const char* loadKey,
                           const char* message) const;
    /** Tells the host that the preset at a location was loaded. Main thread. */
    void presetLoaded (std::uint32_t locationKind, const char* location, const char* loadKey) const;

    /** Registers a periodic timer; false when the host offers none. Main thread. */
    bool registerTimer (unsigned periodMs, clap_id& id) const;
    /** Removes a timer registered above. Main thread. */
    void unregisterTimer (clap_id id) const;

private:
    const clap_host_t* host;
    const clap_host_params_t* params = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const HostPresetLoad* presetLoad = nullptr;
};
} // namespace praxle::clap
