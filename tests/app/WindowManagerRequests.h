// What a pager or `wmctrl` asks of the window manager for a window of the program: closing it
// and making it full screen, as client messages to the root window (EWMH). Included after the
// tests' other headers: Xlib's macros clash with their names.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace wmrequests {

inline void sendToRoot(const std::string& name, unsigned long window, const char* type, long first, long second,
                       long fourth) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[3] = fourth;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace wmrequests

// Asks the window manager to make a window full screen (_NET_WM_STATE_FULLSCREEN), as its own
// full-screen command does.
inline void askFullScreen(const std::string& name, unsigned long window) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return;
    const long fullScreen = long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    XCloseDisplay(display);
    // Added, by a normal application.
    wmrequests::sendToRoot(name, window, "_NET_WM_STATE", 1, fullScreen, 1);
}

// Asks the window manager to close a window (_NET_CLOSE_WINDOW, as a pager or `wmctrl -c` does);
// the manager sends the window its WM_DELETE_WINDOW, as its own close button and key do.
inline void askClose(const std::string& name, unsigned long window) {
    // At once, asked by the user through a pager.
    wmrequests::sendToRoot(name, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
}

// Asks the window manager to maximize a window, both ways (_NET_WM_STATE_MAXIMIZED_VERT and
// _HORZ), as its title bar's maximize button does.
inline void askMaximize(const std::string& name, unsigned long window) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return;
    const long vertical = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long horizontal = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    XCloseDisplay(display);
    wmrequests::sendToRoot(name, window, "_NET_WM_STATE", 1, vertical, 2);
    wmrequests::sendToRoot(name, window, "_NET_WM_STATE", 1, horizontal, 2);
}
