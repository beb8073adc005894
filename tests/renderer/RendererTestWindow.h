// A session renderer drawing into a real window on the tests' display, its view one point a
// pixel over the whole window.
#pragma once

#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLRenderer.h"
#include "scene/KGLRenderManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// What the renderer is set to beyond its view: one remote pixel a view pixel, and out of the
// observe mode.
enum RendererTestWindowSetting : unsigned { kRendererActualSize = 1u, kRendererNotObserving = 2u };

struct RendererTestWindow {
    GLTestSurface surface;
    KSmartPtr<VLGLRenderer> renderer = kNew<VLGLRenderer>();
    // A window that could not be made leaves its reason in surface.failure() and the renderer
    // not set up. The context is OpenGL ES unless another kind is asked for.
    RendererTestWindow(int width, int height, unsigned settings = kRendererActualSize,
                       GLContextKind kind = GLContextKind::EGL)
        : surface(kind, width, height) {
        if (!surface.failure().empty())
            return;
        renderer->setupWithContext(surface.context());
        renderer->setViewGeometry(1, 1, 1, KRect{0, 0, double(width), double(height)});
        if (settings & kRendererActualSize)
            renderer->setScaleMode(VLGLScaleModeActualSize);
        if (settings & kRendererNotObserving)
            renderer->setObserveMode(false);
    }
    ~RendererTestWindow() { renderer->cleanup(); }
    RendererTestWindow(const RendererTestWindow&) = delete;
    RendererTestWindow& operator=(const RendererTestWindow&) = delete;

    // One frame drawn, shown in the window and finished.
    void frame() {
        renderer->renderManager()->setNeedsDisplay(true);
        if (renderer->renderFrame())
            surface.context()->swapBuffers();
        glFinish();
    }
    // The frames drawn and shown, finished once after the last.
    void frames(int count = 4) {
        for (int i = 0; i < count; ++i) {
            renderer->renderManager()->setNeedsDisplay(true);
            if (renderer->renderFrame())
                surface.context()->swapBuffers();
        }
        glFinish();
    }
    // The frames drawn but neither shown nor waited for: the scene's layout, events and timers run.
    void renderFrames(int count) {
        for (int i = 0; i < count; ++i) {
            renderer->renderManager()->setNeedsDisplay(true);
            renderer->renderFrame();
        }
    }
};

// A window pixel, x and y from the window's top-left, and the colour wanted there.
struct WindowProbe {
    int x, y, red, green, blue;
};

// Empty when every probe shows its colour, each channel within 2; else the first that does not.
inline std::string probeWindow(GLTestSurface& surface, const std::vector<WindowProbe>& probes) {
    std::vector<uint32_t> grabbed;
    if (!surface.grabWindow(&grabbed))
        return "no grab";
    for (const WindowProbe& p : probes) {
        const uint32_t got = grabbed[size_t(p.y * surface.width() + p.x)];
        const int wanted[3] = {p.red, p.green, p.blue};  // red in the low byte
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(int((got >> (8 * channel)) & 0xFF) - wanted[channel]) > 2) {
                char line[96];
                std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted %d,%d,%d", p.x, p.y, got, p.red, p.green,
                              p.blue);
                return line;
            }
        }
    }
    return "";
}

// Draws frames, each shown and finished, until `difference` answers empty; what it answered last
// otherwise. The bound only ends a hang: on a loaded machine a few frames may take seconds.
inline std::string drawUntil(VLGLRenderer* renderer, GLTestSurface& surface,
                             const std::function<std::string()>& difference) {
    std::string found = "nothing drawn";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        renderer->renderManager()->setNeedsDisplay(true);
        if (renderer->renderFrame())
            surface.context()->swapBuffers();
        glFinish();
        found = difference();
        if (found.empty())
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return found;
}

// Draws until every probe shows its colour, bounded.
inline std::string drawUntilProbed(VLGLRenderer* renderer, GLTestSurface& surface,
                                   const std::vector<WindowProbe>& probes) {
    return drawUntil(renderer, surface, [&] { return probeWindow(surface, probes); });
}

inline std::string drawUntilProbed(RendererTestWindow& window, const std::vector<WindowProbe>& probes) {
    return drawUntilProbed(window.renderer, window.surface, probes);
}
