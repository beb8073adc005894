// From a change of a remote screen's frame buffer to its pixels drawn in a window by the session
// renderer (the layer's tiled sprite uploads what changed, the scene is drawn, glFinish), for a
// full 1920 x 1080 frame and for 40 scattered 64 x 64 tiles, each beside memcpy of the same
// bytes; and how many frames an idle session draws in 5 s. Mesa's software OpenGL on a private
// Xvfb; wall-clock times, as Mesa draws on threads of its own.
#include "GLBenchStage.h"

#include "KeFoundationRegistry.h"
#include "RendererRegistry.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLRenderer.h"
#include "VLGLTiledSprite.h"
#include "connection/RFBFramebuffer.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLX11Context.h"
#include "imaging/KBitmap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using glbench::kHeight;
using glbench::kTile;
using glbench::kTiles;
using glbench::kWidth;
using glbench::report;
using glbench::scatteredTiles;

struct Stage {
    glbench::GLWindow gl;
    KSmartPtr<VLGLRenderer> renderer;
    KSmartPtr<RFBFramebuffer> frameBuffer;
    KSmartPtr<VLGLFrameBufferLayer> layer;
    bool ready = false;

    Stage() {
        registerKeFoundationClasses();
        registerRendererClasses();
        if (!gl.open())
            return;
        renderer = kNew<VLGLRenderer>();
        renderer->setupWithContext(gl.context);
        renderer->setViewGeometry(1, 1, 1, KRect{0, 0, kWidth, kHeight});
        renderer->setScaleMode(VLGLScaleModeActualSize);
        frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(2);
        frameBuffer->setPhysicalSize(kWidth, kHeight);
        {
            KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
            KBitmap* bitmap = frameBuffer->bitmap();
            for (int y = 0; y < kHeight; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(bitmap->rowPointer(y));
                for (int x = 0; x < kWidth; ++x)
                    row[x] = uint32_t((y * kWidth + x) * 2654435761u) | 0xff000000u;
            }
        }
        frameBuffer->setComplete(true);
        layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
        layer->setFrame(KIntRect{0, 0, kWidth, kHeight});
        renderer->setDesktopRect(KIntRect{0, 0, kWidth, kHeight});
        renderer->addLayer(layer);
        for (int i = 0; i < 3; ++i)
            renderer->renderFrame();
        glFinish();
        ready = layer->tiledSprite() && layer->tiledSprite()->tileCount() == 40;
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage() {
        if (renderer)
            renderer->cleanup();
        renderer = nullptr;
        layer = nullptr;
    }
};

Stage& stage() {
    static Stage* made = new Stage();
    return *made;
}

void BM_MemcpyFullFrame(benchmark::State& state) { glbench::memcpyFullFrame(state); }
BENCHMARK(BM_MemcpyFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullFrameChangeToPixelsDrawn(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    for (auto _ : state) {
        s.frameBuffer->addDirtyRect(KIntRect{0, 0, kWidth, kHeight});
        if (!s.renderer->renderFrame())
            state.SkipWithError("the change was not drawn");
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_FullFrameChangeToPixelsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyScatteredTiles(benchmark::State& state) { glbench::memcpyScatteredTiles(state); }
BENCHMARK(BM_MemcpyScatteredTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The client reports each tile to the frame buffer, whose dirty area is one rectangle: the
// sprite uploads the 256 x 256 tiles under the rectangle that holds them all.
void BM_ScatteredTilesChangeToPixelsDrawn(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    const std::vector<KIntRect> tiles = scatteredTiles();
    const uint64_t before = s.layer->tiledSprite()->tileUploadCount();
    for (auto _ : state) {
        for (const KIntRect& tile : tiles)
            s.frameBuffer->addDirtyRect(tile);
        if (!s.renderer->renderFrame())
            state.SkipWithError("the change was not drawn");
        glFinish();
    }
    state.counters["sprite tiles/frame"] =
        double(s.layer->tiledSprite()->tileUploadCount() - before) / double(state.iterations());
    report(state, int64_t(kTiles) * kTile * kTile);
}
BENCHMARK(BM_ScatteredTilesChangeToPixelsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 64 x 64 tile changed: what a small update costs.
void BM_OneTileChangeToPixelsDrawn(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    for (auto _ : state) {
        s.frameBuffer->addDirtyRect(KIntRect{300, 300, kTile, kTile});
        if (!s.renderer->renderFrame())
            state.SkipWithError("the change was not drawn");
        glFinish();
    }
    report(state, int64_t(kTile) * kTile);
}
BENCHMARK(BM_OneTileChangeToPixelsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ticks at 60 Hz for 5 s with nothing changing: no frame may be drawn.
void BM_IdleSessionFramesIn5s(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    s.renderer->renderFrame();
    uint64_t drawn = 0;
    uint64_t ticks = 0;
    for (auto _ : state) {
        const uint64_t before = s.renderer->framesDrawn();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            s.renderer->renderFrame();
            ++ticks;
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        drawn += s.renderer->framesDrawn() - before;
    }
    state.counters["frames drawn"] = double(drawn);
    state.counters["ticks"] = double(ticks);
}
BENCHMARK(BM_IdleSessionFramesIn5s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
