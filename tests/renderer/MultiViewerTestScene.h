// The multi-viewer's scene drawing into a real window on the tests' display, its view one point a
// pixel over the whole window, with a clock the test moves.
#pragma once

#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLMultiViewerItem.h"
#include "VLGLMultiViewerPager.h"
#include "VLGLMultiViewerRenderer.h"
#include "scene/KGLClock.h"
#include "scene/KGLRenderManager.h"

#include <string>
#include <vector>

inline double& multiViewerTestTime() {
    static double now = 1000;
    return now;
}

inline double multiViewerTestClock() { return multiViewerTestTime(); }

// What the scene tells its observers, in order.
K_CLASS_STATICS(SceneRecorder);

class SceneRecorder : public KInherits<KObject, SceneRecorder_statics::typeNameVal> {
public:
    void selected(int32_t index) { events.push_back("select " + std::to_string(index)); }
    void doubleClicked(int32_t index) { events.push_back("double " + std::to_string(index)); }
    void removed(int32_t index) { events.push_back("remove " + std::to_string(index)); }
    void stopped() { events.push_back("stopped"); }
    void pages(int64_t count) { pageCounts.push_back(count); }
    void listen(VLGLMultiViewerRenderer* scene) {
        scene->selectionObservers.emplace_back(kSelector(this, &SceneRecorder::selected));
        scene->doubleClickObservers.emplace_back(kSelector(this, &SceneRecorder::doubleClicked));
        scene->removalObservers.emplace_back(kSelector(this, &SceneRecorder::removed));
        scene->slideShowStoppedObservers.emplace_back(kSelector(this, &SceneRecorder::stopped));
        scene->pageCountObservers.emplace_back(kSelector(this, &SceneRecorder::pages));
    }
    std::vector<std::string> events;
    std::vector<int64_t> pageCounts;
};

struct MultiViewerTestScene {
    GLTestSurface surface;
    KSmartPtr<VLGLMultiViewerRenderer> scene = kNew<VLGLMultiViewerRenderer>();

    MultiViewerTestScene(int width, int height) : surface(GLContextKind::EGL, width, height) {
        kglSetClock(&multiViewerTestClock);
        if (!surface.failure().empty())
            return;
        scene->init(surface.context());
        scene->setViewGeometry(1, 1, 1, KRect{0, 0, double(width), double(height)});
    }
    ~MultiViewerTestScene() {
        scene->shutdown();
        scene->destroy();
        kglSetClock(nullptr);
    }
    MultiViewerTestScene(const MultiViewerTestScene&) = delete;
    MultiViewerTestScene& operator=(const MultiViewerTestScene&) = delete;

    VLGLMultiViewerPager* pager() const { return scene->pager(); }
    VLGLMultiViewerItem* tile(int index) const { return scene->itemAtIndex(index); }

    // Frames drawn (not shown), the clock moved by `step` seconds before each.
    void frames(int count = 3, double step = 0) {
        for (int i = 0; i < count; ++i) {
            multiViewerTestTime() += step;
            scene->renderManager()->setNeedsDisplay(true);
            scene->renderFrame();
        }
    }
    // Frames until every running animation has ended (the clock moves 0.05 s a frame).
    void settle(int count = 30) { frames(count, 0.05); }
    // A frame drawn, shown in the window and finished.
    void show() {
        scene->renderManager()->setNeedsDisplay(true);
        if (scene->renderFrame())
            surface.context()->swapBuffers();
        glFinish();
    }
};
