// Reading back what the viewer's windows and the servers' screens show, for the tests that
// compare them: X grabs of a window or a root window, 0x00RRGGBB, top row first. Included after
// the Qt and GoogleTest headers, since Xlib's macros (Status, None, Bool) break theirs.
#pragma once

#include "UITestEnvironment.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct ScreenGrab {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    static int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }
};

// The window (the root window with 0) of a display; empty when it cannot be read.
inline ScreenGrab grabWindow(const std::string& displayName, unsigned long window) {
    ScreenGrab grab;
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return grab;
    const Window target = window ? Window(window) : DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, target, &attributes)) {
        XImage* image = XGetImage(display, target, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (image) {
            grab.width = attributes.width;
            grab.height = attributes.height;
            grab.pixels.resize(size_t(attributes.width) * size_t(attributes.height));
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                    grab.pixels[size_t(y) * size_t(attributes.width) + size_t(x)] =
                        uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return grab;
}

inline bool samePixel(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(ScreenGrab::channel(a, shift) - ScreenGrab::channel(b, shift)) > tolerance)
            return false;
    return true;
}

// Empty when the top-left of `shown` equals `screen` (each channel within `tolerance`), else
// where it first differs.
inline std::string compareScreens(const ScreenGrab& shown, const ScreenGrab& screen, int tolerance) {
    if (shown.empty() || screen.empty())
        return "no grab";
    if (shown.width < screen.width || shown.height < screen.height)
        return "window " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + " smaller than screen " +
               std::to_string(screen.width) + "x" + std::to_string(screen.height);
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (!samePixel(shown.at(x, y), screen.at(x, y), tolerance))
                return "differs at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                       std::to_string(shown.at(x, y)) + ", screen " + std::to_string(screen.at(x, y));
    return "";
}

// Runs the event loop until the window of the test display shows the server's screen.
inline std::string waitUntilWindowShows(unsigned long window, const std::string& serverDisplay, int tolerance,
                                        int milliseconds) {
    std::string difference = "not compared";
    pumpUntil(
        [&] {
            difference = compareScreens(grabWindow(testDisplay(), window), grabWindow(serverDisplay, 0), tolerance);
            return difference.empty();
        },
        milliseconds);
    return difference;
}
