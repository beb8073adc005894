/*
 * Creates a mapped window with a current OpenGL context of the wanted kind, and reads pixels back
 * from the X server or from the frame buffer as RGBA with the top row first. The constructor stops
 * at its first problem and leaves a text in the failure string, so tests have to look at that
 * before they draw. Teardown runs in the opposite order: pending work, context, window,
 * connection. Both readers give the same pixel format, so their results can be passed to the
 * comparison at the end.
 */
#include "GLTestDisplay.h"

// Qt before Xlib: Xlib's macros (None, Bool, Status) break Qt's headers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include "core/KRunLoop.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLEGLContext.h"
#include "gl/KGLOpenGLQtContext.h"
#include "gl/KGLOpenGLX11Context.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Keeps the Xlib and Qt types out of the class declaration. The window stays 0 and the display
// null until they are created, and the other methods test for that.
struct GLTestSurface::Native {
    Display* display = nullptr;
    Window window = 0;
    std::unique_ptr<QWindow> qtWindow;
};

const char* contextKindName(GLContextKind kind) {
    switch (kind) {
    case GLContextKind::EGL:
        return "EGL";
    case GLContextKind::GLX:
        return "GLX";
    case GLContextKind::Qt:
        return "Qt";
    }
    return "?";
}

namespace {

// Waits, bounded, until the server reports the window mapped.
bool waitForMap(Display* display, Window window) {
    // The steady clock keeps the limit of 20 seconds even if the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        // XCheckWindowEvent does not block; it returns false as soon as no matching event is
        // queued.
        while (XCheckWindowEvent(display, window, StructureNotifyMask | ExposureMask, &event)) {
            if (event.type == MapNotify || event.type == Expose)
                return true;
        }
        XWindowAttributes attributes;
        // Asking for the state also covers a window that is already viewable without a map event
        // having been seen here.
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

GLTestSurface::GLTestSurface(GLContextKind kind, int width, int height)
    : m_kind(kind), m_width(width), m_height(height), m_native(new Native) {
    // With no display there is nothing to build. Display, window and context stay empty, which the
    // destructor and grabWindow accept.
    if (!gDisplayFailure.empty()) {
        m_failure = gDisplayFailure;
        return;
    }
    KGLDisplayParameters info;
    if (kind == GLContextKind::Qt) {
        m_native->qtWindow.reset(new QWindow());
        m_native->qtWindow->setSurfaceType(QSurface::OpenGLSurface);
        m_native->qtWindow->setGeometry(0, 0, width, height);
        m_native->qtWindow->setFlags(Qt::FramelessWindowHint);
        m_native->qtWindow->show();
        QElapsedTimer elapsed;
        elapsed.start();
        // Exposure is reported through Qt events, so they have to be processed while waiting.
        while (!m_native->qtWindow->isExposed() && elapsed.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!m_native->qtWindow->isExposed()) {
            m_failure = "the Qt window was not exposed";
            return;
        }
        m_native->window = Window(m_native->qtWindow->winId());
        // A connection of the test's own beside Qt's. Window ids are valid across the whole
        // server, so the Qt window can be read through it.
        m_native->display = XOpenDisplay(nullptr);
        m_context = kNew<KGLOpenGLQtContext>(m_native->qtWindow.get(), 0, info).get();
    } else {
        m_native->display = XOpenDisplay(nullptr);
        if (!m_native->display) {
            m_failure = "no X display";
            return;
        }
        Display* display = m_native->display;
        XSetWindowAttributes attributes = {};
        // A window manager does not handle such a window, so its size and mapping do not depend on
        // one.
        attributes.override_redirect = True;
        attributes.background_pixel = 0;
        // The events have to be selected before the window is mapped, or the server would not send
        // the ones that waitForMap looks for.
        attributes.event_mask = StructureNotifyMask | ExposureMask;
        m_native->window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height),
                                         0, CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display, m_native->window);
        // Xlib buffers requests; this sends the map request off before the wait begins.
        XFlush(display);
        if (!waitForMap(display, m_native->window)) {
            m_failure = "the X window was not mapped";
            return;
        }
        if (kind == GLContextKind::EGL)
            m_context = kNew<KGLOpenGLEGLContext>(display, m_native->window, info).get();
        else
            m_context = kNew<KGLOpenGLX11Context>(m_native->window, info).get();
    }
    if (!m_context->isValid()) {
        m_failure = std::string("the ") + contextKindName(kind) + " context is not valid";
        return;
    }
    if (!m_context->makeCurrent())
        m_failure = std::string("the ") + contextKindName(kind) + " context could not be made current";
}

GLTestSurface::~GLTestSurface() {
    // Work posted to the main thread (a scene's commit) holds its render manager and with it the
    // context: it runs first, so that the context and its EGL display go before the X connection
    // (Mesa keeps an EGL display per connection address, and a new connection can get the same).
    QCoreApplication::sendPostedEvents();
    if (KSmartPtr<KRunLoop> main = KRunLoop::mainRunLoop())
        main->runForTimeInterval(0.001);
    if (m_context) {
        // The context is released and dropped while its window and connection still exist.
        m_context->releaseContext();
        m_context = nullptr;
    }
    m_native->qtWindow.reset();
    if (m_native->display) {
        // The Qt window belongs to QWindow, which has already destroyed it above. The id is also 0
        // after destroyWindow(), so no window is destroyed twice.
        if (m_kind != GLContextKind::Qt && m_native->window)
            XDestroyWindow(m_native->display, m_native->window);
        XCloseDisplay(m_native->display);
    }
}

_XDisplay* GLTestSurface::nativeDisplay() const { return m_native->display; }

unsigned long GLTestSurface::nativeWindow() const { return m_native->window; }

void GLTestSurface::destroyWindow() {
    if (m_kind == GLContextKind::Qt || !m_native->window)
        return;
    XDestroyWindow(m_native->display, m_native->window);
    // Waits until the server has carried out the request, so the window is really gone when this
    // returns.
    XSync(m_native->display, False);
    m_native->window = 0;
}

bool GLTestSurface::grabWindow(std::vector<uint32_t>* pixels) {
    if (!m_native->display || !m_native->window)
        return false;
    XSync(m_native->display, False);
    // The X server refuses this for a window that is not viewable or that reaches beyond the
    // screen. Placed at 0,0, the window must therefore fit the screen.
    XImage* image =
        XGetImage(m_native->display, m_native->window, 0, 0, unsigned(m_width), unsigned(m_height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    pixels->assign(size_t(m_width * m_height), 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // The shifts fit masks with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
            // 0x102030 gives red 0x10, green 0x20 and blue 0x30. Alpha is set to 255, as the
            // window picture is treated as opaque.
            const unsigned long p = XGetPixel(image, x, y);
            (*pixels)[size_t(y * m_width + x)] =
                rgba(uint8_t((p & image->red_mask) >> 16), uint8_t((p & image->green_mask) >> 8),
                     uint8_t(p & image->blue_mask), 255);
        }
    }
    XDestroyImage(image);
    return true;
}

std::vector<uint32_t> readFrameBuffer(int width, int height) {
    std::vector<uint32_t> bottomUp(size_t(width * height), 0);
    // A row of four-byte pixels is always a multiple of 4, so no padding gets between the rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL delivers the bottom row first. With a height of 4, row 0 of the result comes from row
    // 3 of what was read.
    std::vector<uint32_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            topDown[size_t(y * width + x)] = bottomUp[size_t((height - 1 - y) * width + x)];
    return topDown;
}

std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted, int width,
                            uint32_t ignoreMask) {
    if (got.size() != wanted.size())
        return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        // The ignored bits are set in both values and so cannot differ. A mask of 0xff000000
        // leaves out alpha, which is the high byte.
        if ((got[i] | ignoreMask) != (wanted[i] | ignoreMask)) {
            char line[96];
            // The index is turned back into a position: with a width of 4, index 5 is reported as
            // "1,1".
            std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted 0x%08x", int(i % size_t(width)),
                          int(i / size_t(width)), got[i], wanted[i]);
            return line;
        }
    }
    return "";
}
