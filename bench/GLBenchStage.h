// What the GL benchmarks share: a 1920 x 1080 override-redirect window on a private Xvfb with
// Mesa's software OpenGL current in it, the 40 scattered 64 x 64 tiles, the MPix/s report and
// the memcpy baselines of a full frame and of those tiles.
#pragma once

#include "XvfbServer.h"

#include "core/KIntRect.h"
#include "gl/KGLOpenGLX11Context.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace glbench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTile = 64;
constexpr int kTiles = 40;

// Scattered over the frame, none overlapping.
inline std::vector<KIntRect> scatteredTiles() {
    std::vector<KIntRect> tiles;
    for (int i = 0; i < kTiles; ++i)
        tiles.push_back(KIntRect{int64_t((i * 7 % 29) * kTile), int64_t((i * 5 % 16) * kTile), kTile, kTile});
    return tiles;
}

// The window and its context. Declared first in a benchmark's stage, it goes last: what was made
// with the context is released before the context, and the context before the window.
struct GLWindow {
    XvfbServer server;
    Display* display = nullptr;
    Window window = 0;
    KSmartPtr<KGLOpenGLX11Context> context;

    // True once the context is current in the mapped window.
    bool open() {
        std::string why;
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!server.start(&why, "1920x1080x24"))
            return false;
        setenv("DISPLAY", server.display().c_str(), 1);
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        context = kNew<KGLOpenGLX11Context>(window, KGLDisplayParameters());
        return context->makeCurrent();
    }
    GLWindow() = default;
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;
    ~GLWindow() {
        context = nullptr;
        if (display) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
};

inline void report(benchmark::State& state, int64_t pixelsPerIteration) {
    state.SetItemsProcessed(int64_t(state.iterations()) * pixelsPerIteration);
    state.counters["MPix/s"] =
        benchmark::Counter(double(state.iterations()) * double(pixelsPerIteration) / 1e6, benchmark::Counter::kIsRate);
}

inline void memcpyFullFrame(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth * kHeight), 7);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 4);
        benchmark::ClobberMemory();
    }
    report(state, int64_t(kWidth) * kHeight);
}

inline void memcpyScatteredTiles(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth * kHeight), 7);
    std::vector<uint32_t> target(source.size());
    const std::vector<KIntRect> tiles = scatteredTiles();
    for (auto _ : state) {
        for (const KIntRect& tile : tiles)
            for (int64_t y = tile.y; y < tile.y + tile.height; ++y)
                std::memcpy(&target[size_t(y * kWidth + tile.x)], &source[size_t(y * kWidth + tile.x)],
                            size_t(tile.width) * 4);
        benchmark::ClobberMemory();
    }
    report(state, int64_t(kTiles) * kTile * kTile);
}

}  // namespace glbench
