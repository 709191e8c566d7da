#pragma once

#include <clap/ext/gui.h>

namespace praxle::clapHost
{
/** A top-level X11 window of the host that an editor is embedded in, on the display that
    DISPLAY names. The X11 declarations stay in the source file: their macros clash with the
    test framework's names. */
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    /** Makes X errors non-fatal for the whole process, as hosts that embed plug-ins do: Xlib's
        default handler ends the process, and a plug-in framework leaves the handler to its host. */
    static void tolerateErrors();

    /** False when the display could not be opened. */
    bool isOpen() const { return display != nullptr; }
    /** The window as the plug-in's set_parent takes it. */
    clap_window_t clapWindow() const;
    /** Number of windows the plug-in has placed inside this one. */
    unsigned children() const;

private:
    void* display = nullptr;
    unsigned long window = 0;
};
} // namespace praxle::clapHost
