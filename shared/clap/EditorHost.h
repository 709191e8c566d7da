#pragma once

#include "clap/HostAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace praxle::clap
{
/** The processor's editor embedded in a host's X11 window. While it exists the host's main
    thread is the framework's message thread, and the framework's messages (window events, the
    web view's pipes, timers) are dispatched from a host timer; without an editor they run on the
    framework's own background thread, as in the other Linux formats. Sizes cross in the host's
    pixels; the editor's own limits and aspect ratio decide what a host-driven size becomes.
    Every member is called on the host's main thread. */
class EditorHost
{
public:
    /** Creates the editor, not yet shown; check isValid() afterwards. */
    EditorHost (juce::AudioProcessor& processor, const HostAccess& host);
    ~EditorHost();
    EditorHost (const EditorHost&) = delete;
    EditorHost& operator= (const EditorHost&) = delete;

    /** True for an editor embedded in an X11 window, the only kind offered. */
    static bool supports (const char* api, bool floating);

    /** False when the processor gave no editor or the host gave no timer. */
    bool isValid() const;
    /** Sets the host's scale factor (physical pixels per logical pixel). */
    bool setScale (double scale);
    /** The editor's current size in host pixels. */
    bool size (std::uint32_t& width, std::uint32_t& height) const;
    /** True when the editor may be resized by the host. */
    bool canResize() const;
    /** Fills in the resize rules: both directions, fixed aspect ratio when the editor has one. */
    bool resizeHints (clap_gui_resize_hints_t& hints) const;
    /** Changes width and height to the nearest size the editor accepts. */
    bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
    /** Resizes the editor to the nearest size it accepts. */
    bool setSize (std::uint32_t width, std::uint32_t height);
    /** Embeds the editor in the host's window. */
    bool setParent (const clap_window_t& window);
    /** Shows or hides the embedded window; the editor keeps its page loaded while hidden. */
    bool setVisible (bool visible);
    /** Runs the framework's pending messages; called from the host's timer. */
    void onTimer (clap_id timer);

private:
    class Window;
    const HostAccess& host;
    clap_id timer = CLAP_INVALID_ID;
    std::unique_ptr<Window> window;
};
} // namespace praxle::clap
