#include "WindowFocus.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace windowfocus {

namespace {

// The focus is read over a connection of the helper's own: its errors (a window gone while the
// tree is walked) come back as replies, and the test's own connection stays untouched.
struct Connection {
    explicit Connection(const std::string& display) : link(xcb_connect(display.c_str(), nullptr)) {}
    ~Connection() { xcb_disconnect(link); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool usable() const { return link && xcb_connection_has_error(link) == 0; }
    xcb_connection_t* link;
};

bool focusInside(xcb_connection_t* link, xcb_window_t window) {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focused(
        xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr), &std::free);
    if (!focused)
        return false;
    // None and PointerRoot are no window; the walk up ends at the root, whose parent is none.
    for (xcb_window_t at = focused->focus; at != XCB_NONE && at != XCB_INPUT_FOCUS_POINTER_ROOT;) {
        if (at == window)
            return true;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(link, xcb_query_tree(link, at), nullptr), &std::free);
        if (!tree)
            return false;
        at = tree->parent;
    }
    return false;
}

bool sleepingWait(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

int xdotool(const std::string& display, const std::string& arguments) {
    return std::system(("DISPLAY='" + display + "' timeout 20 xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

}  // namespace

bool holdsFocus(const std::string& display, unsigned long window) {
    Connection connection(display);
    return connection.usable() && focusInside(connection.link, xcb_window_t(window));
}

bool focus(const std::string& display, unsigned long window, const Wait& wait, std::string* why) {
    Connection connection(display);
    if (!connection.usable()) {
        if (why)
            *why = "no connection to the display " + display;
        return false;
    }
    const Wait& waitFor = wait ? wait : Wait(sleepingWait);
    const std::string id = std::to_string(window);
    const auto focused = [&] { return focusInside(connection.link, xcb_window_t(window)); };
    // A window manager that is slow under load may lose an activation asked for before the window
    // was mapped: it is asked again every 5 s of the 20.
    for (int ask = 0; ask < 4; ++ask) {
        if (focused())
            return true;
        if (xdotool(display, "windowactivate --sync " + id) != 0)
            xdotool(display, "windowfocus --sync " + id);
        if (waitFor(focused, 5000))
            return true;
    }
    if (why)
        *why = "the window " + id + " did not get the keyboard focus within 20 s";
    return false;
}

bool typeInto(const std::string& display, unsigned long window, const std::string& input, const Wait& wait,
              std::string* why) {
    if (!focus(display, window, wait, why))
        return false;
    if (xdotool(display, input) != 0) {
        if (why)
            *why = "xdotool " + input + " failed";
        return false;
    }
    return true;
}

}  // namespace windowfocus
