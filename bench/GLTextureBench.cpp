// Getting a remote screen's pixels onto the GPU: a full 1920 x 1080 BGRA frame and 40 scattered
// 64 x 64 dirty tiles of it uploaded into a texture, and that texture drawn to a 1920 x 1080
// window, with Mesa's software OpenGL on a private Xvfb, each beside memcpy of the same bytes.
// Counters are in pixels per second (MPix/s in the report). The GL cases end with glFinish, so
// the driver's work is inside the time; times are wall-clock, as Mesa draws on threads of its own.
#include "GLTestDrawing.h"
#include "XvfbServer.h"

#include "KeFoundationRegistry.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLX11Context.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTile = 64;
constexpr int kTiles = 40;

struct Stage {
    XvfbServer server;
    Display* display = nullptr;
    Window window = 0;
    KSmartPtr<KGLOpenGLX11Context> context;
    std::unique_ptr<GLQuadPainter> painter;
    KSmartPtr<KGLOpenGLTexture> texture;
    std::vector<uint32_t> frame = std::vector<uint32_t>(size_t(kWidth * kHeight));
    std::vector<KIntRect> tiles;
    bool ready = false;

    Stage() {
        std::string why;
        registerKeFoundationClasses();
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!server.start(&why, "1920x1080x24"))
            return;
        setenv("DISPLAY", server.display().c_str(), 1);
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        context = kNew<KGLOpenGLX11Context>(window, KGLDisplayParameters());
        if (!context->makeCurrent())
            return;
        painter.reset(new GLQuadPainter(context, kWidth, kHeight));
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = uint32_t(i * 2654435761u) | 0xff000000u;
        texture = kNew<KGLOpenGLTexture>();
        texture->uploadPixels(frame.data(), KIntSize{kWidth, kHeight}, KGLTextureFormatBGRA, kWidth * 4, false);
        // Scattered over the frame, none overlapping.
        for (int i = 0; i < kTiles; ++i)
            tiles.push_back(KIntRect{int64_t((i * 7 % 29) * kTile), int64_t((i * 5 % 16) * kTile), kTile, kTile});
        ready = painter->failure().empty();
    }
    ~Stage() {
        texture = nullptr;
        painter.reset();
        context = nullptr;
        if (display) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
};

Stage& stage() {
    static Stage* made = new Stage();
    return *made;
}

void report(benchmark::State& state, int64_t pixelsPerIteration) {
    state.SetItemsProcessed(int64_t(state.iterations()) * pixelsPerIteration);
    state.counters["MPix/s"] =
        benchmark::Counter(double(state.iterations()) * double(pixelsPerIteration) / 1e6, benchmark::Counter::kIsRate);
}

void BM_MemcpyFullFrame(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth * kHeight), 7);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 4);
        benchmark::ClobberMemory();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_MemcpyFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadFullFrame(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    for (auto _ : state) {
        s.texture->updatePixelsInRect(s.frame.data(), KIntRect{0, 0, kWidth, kHeight}, KGLTextureFormatBGRA, kWidth * 4,
                                      false);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_UploadFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyDirtyTiles(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth * kHeight), 7);
    std::vector<uint32_t> target(source.size());
    std::vector<KIntRect> tiles;
    for (int i = 0; i < kTiles; ++i)
        tiles.push_back(KIntRect{int64_t((i * 7 % 29) * kTile), int64_t((i * 5 % 16) * kTile), kTile, kTile});
    for (auto _ : state) {
        for (const KIntRect& tile : tiles)
            for (int64_t y = tile.y; y < tile.y + tile.height; ++y)
                std::memcpy(&target[size_t(y * kWidth + tile.x)], &source[size_t(y * kWidth + tile.x)],
                            size_t(tile.width) * 4);
        benchmark::ClobberMemory();
    }
    report(state, int64_t(kTiles) * kTile * kTile);
}
BENCHMARK(BM_MemcpyDirtyTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UploadDirtyTiles(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    for (auto _ : state) {
        // Each tile straight from the frame: the row length steps over the rest of each row.
        for (const KIntRect& tile : s.tiles)
            s.texture->updatePixelsInRect(&s.frame[size_t(tile.y * kWidth + tile.x)], tile, KGLTextureFormatBGRA,
                                          kWidth * 4, false);
        glFinish();
    }
    report(state, int64_t(kTiles) * kTile * kTile);
}
BENCHMARK(BM_UploadDirtyTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DrawFullFrameTexture(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    for (auto _ : state) {
        s.painter->textured(s.texture, 0, 0, kWidth, kHeight, 1.0f, false, KGLBlendNone);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_DrawFullFrameTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every call the scene graph makes through its context's function table is counted.
int64_t gTableCalls = 0;

void BM_IdleFrame(benchmark::State& state) {
    static const KGLFunctions counting = {[](float) { ++gTableCalls; }, [](uint32_t) { ++gTableCalls; },
                                          [](uint32_t) { ++gTableCalls; }, [](float, float) { ++gTableCalls; }};
    KSmartPtr<KGLContext> context = kNew<KGLContext>(&counting);
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(context);
    manager->setNeedsDisplay(true);
    manager->renderFrame();
    gTableCalls = 0;
    int64_t drawn = 0;
    for (auto _ : state)
        drawn += manager->renderFrame();
    // Nothing changed: no frame is prepared or drawn, and no GL call is made.
    state.counters["GL calls/frame"] = double(gTableCalls) / double(state.iterations());
    state.counters["frames drawn"] = double(drawn);
    manager->shutdown();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kNanosecond);

// The same with a scene of 100 sprites on the real context: the first frame draws them, the idle
// frames after it make no draw call.
void BM_IdleFrameWithSprites(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL on a private Xvfb");
        return;
    }
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(s.context);
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setDefaultsFromRenderManager(manager);
    tree->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    manager->addRenderTree(tree);
    for (int i = 0; i < 100; ++i) {
        KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
        sprite->setDefaultsFromRenderManager(manager);
        sprite->setGLTexture(s.texture);
        sprite->setFrame(KRect{double(i % 10 * 64), double(i / 10 * 64), 64, 64});
        tree->addSubObject(sprite);
    }
    manager->layoutAndCommit();
    const uint64_t before = KGLOpenGLVertexBuffer::drawCallCount();
    manager->renderFrame();
    glFinish();
    const uint64_t firstFrame = KGLOpenGLVertexBuffer::drawCallCount() - before;
    int64_t drawn = 0;
    const uint64_t idleStart = KGLOpenGLVertexBuffer::drawCallCount();
    for (auto _ : state)
        drawn += manager->renderFrame();
    state.counters["draw calls, first frame"] = double(firstFrame);
    state.counters["draw calls/idle frame"] =
        double(KGLOpenGLVertexBuffer::drawCallCount() - idleStart) / double(state.iterations());
    state.counters["frames drawn"] = double(drawn);
    manager->shutdown();
}
BENCHMARK(BM_IdleFrameWithSprites)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
