// What the benchmarks that watch a live session share without Qt: a thread's and a process's CPU
// time, the monotonic clock, an X client that animates part of the server's screen with a marker
// that changes colour every frame, and a counter of the frames that a viewer's screen shows.
#pragma once

#include "BenchPixels.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace viewerbench {

// This thread's CPU time in seconds.
inline double threadCPUSeconds() {
    struct timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Seconds of the monotonic clock (CLOCK_MONOTONIC, as the peers' time.monotonic()).
inline double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User and system time of a process so far, in seconds; negative when it cannot be read.
inline double processCPUSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index)
        if (index == 14 || index == 15)
            ticks += std::atof(field.c_str());
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// The X client that animates a part of the server's screen `rate` times a second, each frame
// drawn and synchronised with the server before the next one is due:
// - a moving picture: a noisy gradient twice the area's width, kept in a pixmap of the server and
//   shown from an offset that moves 24 pixels a frame, so that every frame is new to the encoder;
// - scrolling text: a terminal's text area that moves up one line of 18 rows a frame (a copy
//   within the window, which the server can send as a copy) and gets a new line of dark
//   "glyphs" on white at its bottom.
// The area's top left 16 x 16 pixels are a marker that takes the next of eight colours with
// every frame, so that a watcher can count the frames a viewer's screen has shown.
class ServerAnimation {
public:
    static const int kLeft = 100, kTop = 100, kLine = 18;
    // kind 0: a moving picture; 1: scrolling text; 2: one line of text written a frame, the lines
    // going down the area (a small change).
    ServerAnimation(const std::string& name, int kind, int width, int height, int rate)
        : m_kind(kind), m_text(kind != 0), m_width(width), m_height(height), m_rate(rate) {
        m_display = XOpenDisplay(name.c_str());
        if (!m_display)
            return;
        const int screen = DefaultScreen(m_display);
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        attributes.background_pixel = 0xFFFFFF;
        m_window =
            XCreateWindow(m_display, DefaultRootWindow(m_display), kLeft, kTop, unsigned(width), unsigned(height), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, m_window);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        if (!m_text) {
            m_pixmap = XCreatePixmap(m_display, m_window, unsigned(width) * 2, unsigned(height),
                                     unsigned(DefaultDepth(m_display, screen)));
            std::vector<uint32_t> pixels(size_t(width) * 2 * size_t(height));
            uint32_t noise = 12345;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width * 2; ++x) {
                    noise = noise * 1103515245u + 12345u;
                    const uint32_t grain = (noise >> 16) & 0x1F;
                    const uint32_t r = uint32_t(x * 255 / (width * 2)) ^ grain, g = uint32_t(y * 255 / height),
                                   b = uint32_t((x + y) & 0xFF) ^ grain;
                    pixels[size_t(y) * size_t(width) * 2 + size_t(x)] = r << 16 | g << 8 | b;
                }
            XImage* image =
                XCreateImage(m_display, DefaultVisual(m_display, screen), 24, ZPixmap, 0,
                             reinterpret_cast<char*>(pixels.data()), unsigned(width) * 2, unsigned(height), 32, 0);
            XPutImage(m_display, m_pixmap, m_gc, image, 0, 0, 0, 0, unsigned(width) * 2, unsigned(height));
            image->data = nullptr;
            XDestroyImage(image);
        } else {
            XSetForeground(m_display, m_gc, 0xFFFFFF);
            XFillRectangle(m_display, m_window, m_gc, 0, 0, unsigned(width), unsigned(height));
        }
        XSync(m_display, False);
    }
    ~ServerAnimation() {
        stop();
        if (m_display)
            XCloseDisplay(m_display);
    }
    ServerAnimation(const ServerAnimation&) = delete;
    ServerAnimation& operator=(const ServerAnimation&) = delete;

    bool ready() const { return m_display != nullptr; }
    static long markerColour(int frame) {
        static const long kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000};
        return kColours[frame % 8];
    }
    // The marker's centre on the desktop.
    static int markerX() { return kLeft + 8; }
    static int markerY() { return kTop + 8; }
    // Draws the first frame only, so that a viewer can be seen to show the area.
    void drawFirst() {
        drawFrame(0);
        XSync(m_display, False);
    }
    void start() {
        m_stop = false;
        m_frames = 0;
        m_late = 0;
        m_thread = std::thread([this] {
            const double started = threadCPUSeconds();
            const double period = 1.0 / m_rate;
            double due = now();
            for (int frame = 1; !m_stop; ++frame) {
                drawFrame(frame);
                XSync(m_display, False);
                ++m_frames;
                due += period;
                const double left = due - now();
                if (left > 0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(left));
                else {
                    // Behind: the server did not take the frame in its time; start the next period now.
                    ++m_late;
                    due = now();
                }
            }
            m_cpu = threadCPUSeconds() - started;
        });
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int frames() const { return m_frames; }
    // Frames the server's X side did not take within their period.
    int late() const { return m_late; }
    double cpuSeconds() const { return m_cpu; }

private:
    void drawFrame(int frame) {
        if (!m_text) {
            XCopyArea(m_display, m_pixmap, m_window, m_gc, (frame * 24) % m_width, 0, unsigned(m_width),
                      unsigned(m_height), 0, 0);
        } else {
            // The line written: the bottom one after a scroll, or the next one down.
            const int lineTop = m_kind == 2 ? kLine + (frame * kLine) % (m_height - 2 * kLine) : m_height - kLine;
            if (m_kind != 2)
                XCopyArea(m_display, m_window, m_window, m_gc, 0, kLine, unsigned(m_width), unsigned(m_height - kLine),
                          0, 0);
            XSetForeground(m_display, m_gc, 0xFFFFFF);
            XFillRectangle(m_display, m_window, m_gc, 0, lineTop, unsigned(m_width), kLine);
            XSetForeground(m_display, m_gc, 0x202020);
            std::vector<XRectangle> glyphs;
            uint32_t noise = uint32_t(frame) * 2654435761u;
            for (int column = 24; column + 9 < m_width; column += 10) {
                noise = noise * 1103515245u + 12345u;
                if ((noise >> 16) % 7 == 0)
                    continue;  // a space
                glyphs.push_back(XRectangle{short(column), short(lineTop + 3), 7, 12});
            }
            XFillRectangles(m_display, m_window, m_gc, glyphs.data(), int(glyphs.size()));
        }
        XSetForeground(m_display, m_gc, static_cast<unsigned long>(markerColour(frame)));
        XFillRectangle(m_display, m_window, m_gc, 0, 0, 16, 16);
    }

    int m_kind;
    bool m_text;
    int m_width, m_height, m_rate;
    Display* m_display = nullptr;
    Window m_window = 0;
    Pixmap m_pixmap = 0;
    GC m_gc = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_frames{0}, m_late{0};
    double m_cpu = 0;
};

// Counts, on a thread and display connection of its own, the frames of a ServerAnimation that a
// window (the root window with 0) of the viewer's display shows: every change of the marker to
// another of its colours. The desktop may lie (dx, dy) into the window, and a viewer of fewer
// colours shows the marker's colours within `tolerance` in each channel.
class FrameCounter {
public:
    FrameCounter(const std::string& displayName, unsigned long window, int dx = 0, int dy = 0, int tolerance = 0) {
        m_thread = std::thread([this, displayName, window, dx, dy, tolerance] {
            const double started = threadCPUSeconds();
            const int x = ServerAnimation::markerX() + dx, y = ServerAnimation::markerY() + dy;
            // The marker's colour a pixel shows, or -1.
            const auto markerShown = [tolerance](long pixel) {
                for (int colour = 0; colour < 8 && pixel >= 0; ++colour) {
                    const long wanted = ServerAnimation::markerColour(colour);
                    bool near = true;
                    for (int shift : {0, 8, 16})
                        near =
                            near && std::abs(int((pixel >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) <= tolerance;
                    if (near)
                        return colour;
                }
                return -1;
            };
            if (Display* display = XOpenDisplay(displayName.c_str())) {
                // What the screen shows at the start is no new frame.
                long last = pixelAt(display, window, x, y);
                int lastColour = markerShown(last);
                while (!m_stop) {
                    const long pixel = pixelAt(display, window, x, y);
                    if (pixel != last) {
                        const int colour = markerShown(pixel);
                        if (colour >= 0 && colour != lastColour) {
                            ++m_shown;
                            lastColour = colour;
                        }
                        last = pixel;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                XCloseDisplay(display);
            }
            m_cpu = threadCPUSeconds() - started;
        });
    }
    ~FrameCounter() { stop(); }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int shown() const { return m_shown; }
    // This thread's CPU time, known once stopped.
    double cpuSeconds() const { return m_cpu; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_shown{0};
    double m_cpu = 0;
};

}  // namespace viewerbench
