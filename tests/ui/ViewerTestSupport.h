// What the viewer window tests read from the X servers: pixels of a window or of the root window,
// the server's pointer, a window on the server's display that takes the keyboard focus and
// records the keys and buttons that reach it.
#pragma once

#include "UITestEnvironment.h"

#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RFBServerSettings.h"

// Before Xlib, whose None and Bool would meet gtest's and Qt's names.
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include "ViewerScreens.h"

#include <QCoreApplication>
#include <QEvent>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// The pixels of a window (or of the root window with 0) of a display, 0x00RRGGBB, top row first,
// and its size; empty when it cannot be read.
inline std::vector<uint32_t> grab(const std::string& displayName, unsigned long window, int* width, int* height) {
    ScreenGrab picture = grabWindow(displayName, window);
    if (!picture.empty()) {
        *width = picture.width;
        *height = picture.height;
    }
    return std::move(picture.pixels);
}

// Empty when the viewer window shows the server's screen from its top-left corner, else where it
// first differs. Each colour channel may be off by up to `tolerance` (0: exact). With `centred`,
// the screen is looked for in the window's middle, where the scroll tree puts content smaller
// than its view.
inline std::string compareWithServer(VLQtViewerWindow* window, const std::string& serverDisplay, int tolerance,
                                     bool centred = false) {
    const ScreenGrab server = grabWindow(serverDisplay, 0);
    const ScreenGrab shown = grabWindow(testDisplay(), window->winId());
    if (server.empty() || shown.empty())
        return "no grab";
    if (shown.width < server.width || shown.height < server.height)
        return "window " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + " smaller than screen " +
               std::to_string(server.width) + "x" + std::to_string(server.height);
    const int left = centred ? (shown.width - server.width) / 2 : 0;
    const int top = centred ? (shown.height - server.height) / 2 : 0;
    for (int y = 0; y < server.height; ++y)
        for (int x = 0; x < server.width; ++x)
            if (!samePixel(shown.at(left + x, top + y), server.at(x, y), tolerance))
                return "differs at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                       std::to_string(shown.at(left + x, top + y)) + ", server " + std::to_string(server.at(x, y)) +
                       ", window " + std::to_string(shown.width) + "x" + std::to_string(shown.height);
    return "";
}

// Where the server's pointer is, on its root window; false when it cannot be read.
inline bool serverPointer(const std::string& displayName, int* x, int* y) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int mask = 0;
    const bool read =
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &mask) != 0;
    XCloseDisplay(display);
    return read;
}

// Moves the test display's pointer to a point of the window.
inline void movePointerInto(unsigned long window, int x, int y) {
    Display* display = XOpenDisplay(testDisplay().c_str());
    if (!display)
        return;
    XWarpPointer(display, 0, Window(window), 0, 0, 0, 0, x, y);
    XFlush(display);
    XCloseDisplay(display);
}

// A window of the server's display, 200 by 100 at the top-left corner in its background colour,
// that has its keyboard focus and reads the keysyms pressed and the buttons clicked in it.
struct ServerKeyWindow {
    Display* display = nullptr;
    Window window = 0;
    // Where button 1 went down, in the window.
    std::vector<std::pair<int, int>> clicks;
    explicit ServerKeyWindow(const std::string& name, unsigned long background = 0)
        : display(XOpenDisplay(name.c_str())) {
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, background);
        XSelectInput(display, window, KeyPressMask | ButtonPressMask | ExposureMask);
        XMapRaised(display, window);
        XSync(display, False);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    ~ServerKeyWindow() {
        if (display)
            XCloseDisplay(display);
    }
    ServerKeyWindow(const ServerKeyWindow&) = delete;
    ServerKeyWindow& operator=(const ServerKeyWindow&) = delete;
    // The keysyms of the key presses that arrived since the last call.
    std::vector<unsigned long> pressed() {
        std::vector<unsigned long> keysyms;
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress)
                keysyms.push_back(XLookupKeysym(&event.xkey, 0));
            else if (event.type == ButtonPress && event.xbutton.button == Button1)
                clicks.emplace_back(event.xbutton.x, event.xbutton.y);
        }
        return keysyms;
    }
    // Runs events until a press of the keysym has arrived, for at most `milliseconds`; every keysym
    // pressed meanwhile is added to `seen`.
    bool waitForPress(unsigned long keysym, int milliseconds, std::vector<unsigned long>& seen) {
        return pumpUntil(
            [&] {
                for (unsigned long each : pressed())
                    seen.push_back(each);
                return std::find(seen.begin(), seen.end(), keysym) != seen.end();
            },
            milliseconds);
    }
};

inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A dispatcher with one connection to the entry, up to the Qt viewer it opened, shown (call it with
// ASSERT_NO_FATAL_FAILURE).
inline void openShownViewer(RFBServerSettings* entry, int wait, KSmartPtr<VLConnectionDispatcher>& dispatcher,
                            KSmartPtr<VLConnection>& record, KSmartPtr<VLQtViewer>& viewer) {
    dispatcher = kNew<VLConnectionDispatcher>();
    record = dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(record->viewer()) != nullptr; }, wait));
    viewer = kQueryClass<VLQtViewer>(record->viewer());
    ASSERT_TRUE(pumpUntil([&] { return !viewer->frames().empty() && viewer->frames().front()->isVisible(); }, wait));
}

// Closes what openShownViewer opened and lets the deferred deletions run.
inline void closeShownViewer(KSmartPtr<VLConnectionDispatcher>& dispatcher, KSmartPtr<VLConnection>& record,
                             KSmartPtr<VLQtViewer>& viewer) {
    if (viewer)
        viewer->close();
    viewer = nullptr;
    record = nullptr;
    if (dispatcher)
        dispatcher->terminate();
    dispatcher = nullptr;
    settle();
}

// The viewer window's session area as the screen shows it: the test display's root window, cut
// to where the window lies (and to the screen). Empty when it cannot be read.
inline std::vector<uint32_t> grabSessionArea(VLQtViewerWindow* session, int* width, int* height) {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(testDisplay().c_str());
    if (!display)
        return pixels;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XWindowAttributes screen;
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, Window(session->winId()), &attributes) &&
        XGetWindowAttributes(display, root, &screen) &&
        XTranslateCoordinates(display, Window(session->winId()), root, 0, 0, &x, &y, &child)) {
        const int w = std::min(attributes.width, screen.width - x);
        const int h = std::min(attributes.height, screen.height - y);
        XImage* image = w > 0 && h > 0 && x >= 0 && y >= 0
                            ? XGetImage(display, root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap)
                            : nullptr;
        if (image) {
            *width = w;
            *height = h;
            pixels.resize(size_t(w) * size_t(h));
            for (int row = 0; row < h; ++row)
                for (int column = 0; column < w; ++column)
                    pixels[size_t(row) * size_t(w) + size_t(column)] =
                        uint32_t(XGetPixel(image, column, row)) & 0xFFFFFFu;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixels;
}

// Empty when the two pictures are the same size and equal pixel for pixel, else what differs.
inline std::string comparePictures(const std::vector<uint32_t>& shown, int shownWidth, int shownHeight,
                                   const std::vector<uint32_t>& server, int serverWidth, int serverHeight) {
    if (shown.empty() || server.empty())
        return "no grab";
    if (shownWidth != serverWidth || shownHeight != serverHeight)
        return "shown " + std::to_string(shownWidth) + "x" + std::to_string(shownHeight) + ", server " +
               std::to_string(serverWidth) + "x" + std::to_string(serverHeight);
    for (size_t i = 0; i < server.size(); ++i)
        if (shown[i] != server[i])
            return "differs at " + std::to_string(i % size_t(serverWidth)) + "," +
                   std::to_string(i / size_t(serverWidth)) + ": shown " + std::to_string(shown[i]) + ", server " +
                   std::to_string(server[i]);
    return "";
}

// Empty when the session area on the screen equals the server's screen pixel for pixel.
inline std::string compareSessionAreaWithServer(VLQtViewerWindow* session, const std::string& serverDisplay) {
    int serverWidth = 0, serverHeight = 0, shownWidth = 0, shownHeight = 0;
    const std::vector<uint32_t> server = grab(serverDisplay, 0, &serverWidth, &serverHeight);
    const std::vector<uint32_t> shown = grabSessionArea(session, &shownWidth, &shownHeight);
    return comparePictures(shown, shownWidth, shownHeight, server, serverWidth, serverHeight);
}

// Runs a shell command on the side and pumps the event loop until it ends (the viewer may have
// to answer it, as for a clipboard the program owns); its standard output, or "(timeout)".
inline std::string runPumping(const std::string& command, int milliseconds = 15000) {
    char pattern[] = "/tmp/velmora-viewer-out-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return "(no file)";
    ::close(fd);
    const std::string done = std::string(pattern) + ".done";
    std::system(("{ (" + command + ") >'" + pattern + "' 2>/dev/null; touch '" + done + "'; } &").c_str());
    const bool ended = pumpUntil([&] { return ::access(done.c_str(), F_OK) == 0; }, milliseconds);
    std::string out;
    if (FILE* file = std::fopen(pattern, "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            out.append(buffer, got);
        std::fclose(file);
    }
    ::unlink(pattern);
    ::unlink(done.c_str());
    return ended ? out : "(timeout)";
}
