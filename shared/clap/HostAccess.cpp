/*
 * Wraps the host's optional extension tables so that callers need no null checks of their own.
 * queryExtensions fills the pointers that the other methods read; until it has run they are null
 * and each method takes its fallback path. The thread checks then answer true, requests with a
 * result answer false, and notifications do nothing.
 */
#include "clap/HostAccess.h"

namespace praxle::clap
{
namespace
{
template<typename Extension>
const Extension* extension (const clap_host_t* host, const char* id)
{
    // The cast is unchecked, so the id passed in has to belong to the Extension type named by the
    // caller.
    return host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id))
                                          : nullptr;
}
} // namespace

void HostAccess::queryExtensions()
{
    params = extension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
    threadCheck = extension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
    timers = extension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
    gui = extension<clap_host_gui_t> (host, CLAP_EXT_GUI);
    // Ids are tried in array order, the published one before the draft's, and the first table
    // found is kept. Once presetLoad is set, later ids are not asked for.
    for (const auto* id : presetLoadExtensionIds)
        if (presetLoad == nullptr)
            presetLoad = extension<HostPresetLoad> (host, id);
}

bool HostAccess::onMainThread() const
{
    // Without the extension the answer is true, so code guarded by this test still runs on hosts
    // that cannot tell.
    return threadCheck == nullptr || threadCheck->is_main_thread (host);
}

bool HostAccess::onAudioThread() const
{
    return threadCheck == nullptr || threadCheck->is_audio_thread (host);
}

void HostAccess::requestParameterFlush() const
{
    if (params != nullptr)
        params->request_flush (host);
}

void HostAccess::rescanParameterValues() const
{
    if (params != nullptr)
        params->rescan (host, CLAP_PARAM_RESCAN_VALUES);
}

bool HostAccess::requestResize (unsigned width, unsigned height) const
{
    return gui != nullptr && gui->request_resize (host, width, height);
}

void HostAccess::presetLoadFailed (std::uint32_t locationKind, const char* location, const char* loadKey,
                                   const char* message) const
{
    // The callback is tested as well as the table. The 0 is the osError argument, meaning no
    // system error code is given.
    if (presetLoad != nullptr && presetLoad->onError != nullptr)
        presetLoad->onError (host, locationKind, location, loadKey, 0, message);
}

void HostAccess::presetLoaded (std::uint32_t locationKind, const char* location, const char* loadKey) const
{
    if (presetLoad != nullptr && presetLoad->loaded != nullptr)
        presetLoad->loaded (host, locationKind, location, loadKey);
}

bool HostAccess::registerTimer (unsigned periodMs, clap_id& id) const
{
    // When there is no timer support, id keeps the value the caller gave it.
    return timers != nullptr && timers->register_timer (host, periodMs, &id);
}

void HostAccess::unregisterTimer (clap_id id) const
{
    if (timers != nullptr)
        timers->unregister_timer (host, id);
}
} // namespace praxle::clap
