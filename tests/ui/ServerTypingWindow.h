// A window on a server's X display that takes the display's keyboard focus and writes down what
// is typed into it, as an application there would see it: the text of every key press (with the
// modifiers the server holds at that moment, control characters included), and which keys the
// server still holds down (XQueryKeymap), by name.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

struct ServerTypingWindow {
    Display* display = nullptr;
    Window window = 0;
    // What the presses typed, UTF-8.
    std::string text;

    explicit ServerTypingWindow(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 120, 0, 0, 0xFFFFFF);
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask | ExposureMask);
        XMapRaised(display, window);
        XSync(display, False);
        focus();
    }
    ~ServerTypingWindow() {
        if (display)
            XCloseDisplay(display);
    }
    ServerTypingWindow(const ServerTypingWindow&) = delete;
    ServerTypingWindow& operator=(const ServerTypingWindow&) = delete;

    void focus() {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }

    // Reads the events that arrived; the text of each press is added to `text`.
    void read() {
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // A server may give a keysym it lacks a key of its own as it types it.
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
            if (event.type != KeyPress)
                continue;
            char bytes[16] = {};
            KeySym keysym = NoSymbol;
            const int length = XLookupString(&event.xkey, bytes, sizeof bytes - 1, &keysym, nullptr);
            // ASCII (control characters too: Ctrl+c is 0x03, and the keypad's "*") stands as Xlib
            // gives it; anything else as the character of its keysym, which Xlib's Latin-1 text
            // cannot give beyond Latin-1.
            if (length == 1 && uint8_t(bytes[0]) < 0x80) {
                text += bytes[0];
                continue;
            }
            appendUTF8(codePointOf(keysym));
        }
    }

    // The names of the keys the server holds down.
    std::vector<std::string> heldKeys() {
        std::vector<std::string> names;
        if (!display)
            return names;
        char map[32] = {};
        XQueryKeymap(display, map);
        for (int code = 8; code < 256; ++code) {
            if (!(uint8_t(map[code / 8]) & (1u << (code % 8))))
                continue;
            const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(code), 0, 0);
            const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr;
            names.push_back(name ? name : "keycode " + std::to_string(code));
        }
        return names;
    }

    static uint32_t codePointOf(KeySym keysym) {
        if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
            return uint32_t(keysym);
        if ((keysym & 0xFF000000) == 0x01000000)
            return uint32_t(keysym & 0x00FFFFFF);
        // EuroSign, and the euro sign's keysym of the Latin-9 block, which VNC typing uses.
        if (keysym == 0x20AC || keysym == 0x13A4)
            return 0x20AC;
        return 0;
    }

    void appendUTF8(uint32_t codePoint) {
        if (codePoint == 0)
            return;
        if (codePoint < 0x80) {
            text += char(codePoint);
        } else if (codePoint < 0x800) {
            text += char(0xC0 | (codePoint >> 6));
            text += char(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            text += char(0xE0 | (codePoint >> 12));
            text += char(0x80 | ((codePoint >> 6) & 0x3F));
            text += char(0x80 | (codePoint & 0x3F));
        } else {
            text += char(0xF0 | (codePoint >> 18));
            text += char(0x80 | ((codePoint >> 12) & 0x3F));
            text += char(0x80 | ((codePoint >> 6) & 0x3F));
            text += char(0x80 | (codePoint & 0x3F));
        }
    }
};
