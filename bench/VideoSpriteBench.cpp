// The video sprite with Mesa's software OpenGL on a private Xvfb: a decoded 1920 x 1080 NV12
// picture in memory handed to the sprite (converted to RGB and uploaded), the same picture naming
// a quarter of itself as changed (only that converted and uploaded), and the picture handed over
// and drawn to the window (the frame finished, the buffer swap left out), beside
// memcpy of a frame of 32-bit pixels.
#include "GLBenchStage.h"

#include "KeFoundationRegistry.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "video/KEGLDRMVideoSprite.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using glbench::kHeight;
using glbench::kWidth;
using glbench::report;

struct Stage {
    glbench::GLWindow gl;
    KSmartPtr<KGLRenderManager> manager;
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<KEGLDRMVideoSprite> sprite;
    KSmartPtr<KMediaSample> picture;
    bool ready = false;

    Stage() {
        registerKeFoundationClasses();
        if (!gl.open())
            return;
        manager = KGLRenderManager::create(gl.context);
        tree = kNew<KGLRenderTree>();
        tree->setDefaultsFromRenderManager(manager);
        tree->projection.initWithOrtho(0, kWidth, 0, kHeight, -1, 1);
        manager->addRenderTree(tree);
        sprite = kNew<KEGLDRMVideoSprite>();
        sprite->setDefaultsFromRenderManager(manager);
        sprite->setFrame(KRect{0, 0, kWidth, kHeight});
        tree->addSubObject(sprite);
        // A picture of varied samples, NV12 as the software decoder gives it.
        std::vector<uint8_t> bytes(size_t(kWidth * kHeight * 3 / 2));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 2654435761u >> 13);
        KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeNV12);
        type->setIntForKey(kKMediaTypeWidth, kWidth);
        type->setIntForKey(kKMediaTypeHeight, kHeight);
        type->setIntForKey(kKMediaTypeYOffset, 0);
        type->setIntForKey(kKMediaTypeYPitch, kWidth);
        type->setIntForKey(kKMediaTypeUVOffset, kWidth * kHeight);
        type->setIntForKey(kKMediaTypeUVPitch, kWidth);
        picture = KMediaSample::sampleWithBytes(type, bytes.data(), bytes.size(), 0, nullptr, -1);
        sprite->setValueForKey(picture, KGLKeyVideoSample);
        ready = sprite->pictureTexture() != nullptr;
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage() {
        if (manager)
            manager->shutdown();
    }
};

Stage& stage() {
    static Stage* made = new Stage();
    return *made;
}

void BM_MemcpyFullFrame(benchmark::State& state) { glbench::memcpyFullFrame(state); }

void BM_PictureHandedOver(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL context or no picture texture");
        return;
    }
    for (auto _ : state) {
        s.sprite->setValueForKey(s.picture, KGLKeyVideoSample);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}

// The same picture naming a quarter of itself (960 x 540 in the middle) as changed: only that is
// converted and uploaded.
void BM_QuarterOfPictureHandedOver(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL context or no picture texture");
        return;
    }
    KSmartPtr<KMediaSample> part =
        KMediaSample::sampleWithBuffer(s.picture->type(), s.picture->buffer(), 0, nullptr, -1);
    part->setChangedRects({KIntRect{kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2}});
    for (auto _ : state) {
        s.sprite->setValueForKey(part, KGLKeyVideoSample);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight / 4);
}

void BM_PictureHandedOverAndDrawn(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no GL context or no picture texture");
        return;
    }
    auto* gl = kQueryClass<KGLOpenGLStateManager>(s.manager->stateManager());
    for (auto _ : state) {
        s.sprite->setValueForKey(s.picture, KGLKeyVideoSample);
        s.manager->layoutAndCommit();
        if (gl)
            gl->setViewport(0, 0, kWidth, kHeight);
        s.manager->setNeedsDisplay(true);
        s.manager->renderFrame();
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}

}  // namespace

BENCHMARK(BM_MemcpyFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureHandedOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuarterOfPictureHandedOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureHandedOverAndDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
