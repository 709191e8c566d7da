/*
 * Opens an X connection of its own, interns a fixed list of atom names and holds the connection
 * until destruction.
 */
#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

namespace praxle::host
{

WindowManagerAtoms::WindowManagerAtoms()
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;

    const char* names[] = {"WM_PROTOCOLS",
                           "WM_TAKE_FOCUS",
                           "WM_DELETE_WINDOW",
                           "WM_CHANGE_STATE",
                           "WM_STATE",
                           "_NET_WM_PING",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_MAXIMIZED_VERT"};
    // False for only_if_exists makes the server create a missing atom; True would merely look it
    // up.
    for (const auto* name : names)
        XInternAtom (display, name, False);
    XSync (display, False);
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    // The pointer is null when the constructor found no display, and XCloseDisplay needs an open
    // one.
    if (display != nullptr)
        XCloseDisplay (display);
}

} // namespace praxle::host
