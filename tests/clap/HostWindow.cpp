/*
 * Opens an X connection of its own and maps a top-level window whose id is handed to a plug-in as
 * the parent of its editor; children() then asks the server what was placed inside. If the display
 * cannot be opened no window is made, so check isOpen() before calling children(), which needs the
 * connection.
 */
#include "HostWindow.h"

#include <X11/Xlib.h>

#include <iostream>
#include <utility>

namespace praxle::clapHost
{
namespace
{
Display* xDisplay (void* display)
{
    return static_cast<Display*> (display);
}
// The first error is shown; plug-in frameworks ask for properties a virtual display lacks, and
// the same error then comes by the dozen.
int reportError (Display* display, XErrorEvent* error)
{
    static bool shown = false;
    // exchange returns the old value, so the first call gets false and goes on to print, and later
    // calls leave here.
    if (std::exchange (shown, true))
        return 0;
    char text[128] = {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::cerr << "X error ignored (and any after it): " << text << " (request "
              << static_cast<int> (error->request_code) << ")\n";
    return 0;
}
} // namespace

void HostWindow::tolerateErrors()
{
    XSetErrorHandler (reportError);
}

HostWindow::HostWindow()
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;
    auto* d = xDisplay (display);
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 1200, 1200, 0, 0, 0);
    XMapWindow (d, window);
    // Waits until the server has handled the requests, so that the window exists before the
    // plug-in uses its id over another connection.
    XSync (d, False);
}

HostWindow::~HostWindow()
{
    if (display == nullptr)
        return;
    XDestroyWindow (xDisplay (display), window);
    XCloseDisplay (xDisplay (display));
}

clap_window_t HostWindow::clapWindow() const
{
    clap_window_t w{};
    w.api = CLAP_WINDOW_API_X11;
    w.x11 = window;
    return w;
}

unsigned HostWindow::children() const
{
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;
    XSync (xDisplay (display), False);
    if (XQueryTree (xDisplay (display), window, &root, &parent, &list, &count) == 0)
        return 0;
    // Xlib allocates the list for the caller; only the count is wanted.
    XFree (list);
    return count;
}
} // namespace praxle::clapHost
