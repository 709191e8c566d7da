#pragma once

// Xlib is kept out of this header: its macros (None, Bool) clash with other headers.
struct _XDisplay;

namespace praxle::host
{

/** Registers on the X server the atoms a window manager would have registered
    (WM_PROTOCOLS and the like) and keeps them alive while it exists. Under Xvfb no window
    manager runs; the framework looks these atoms up without creating them when it first
    opens the display, and a plug-in whose copy of the framework does that before they
    exist sets a property named by atom 0 on its first window: BadAtom, and Xlib ends the
    process. Does nothing without a display. */
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    /** Closes the connection: Xvfb forgets its atoms once its last client has gone. */
    ~WindowManagerAtoms();
    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    _XDisplay* display = nullptr;
};

} // namespace praxle::host
