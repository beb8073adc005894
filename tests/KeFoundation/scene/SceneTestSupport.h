// Support for the scene-graph tests: a clock the test moves, a main-thread queue the test drains
// (the commit of queued changes is posted there), a GL function table that records its calls and a
// scene object with a hit rectangle that records what reaches it.
#pragma once

#include "scene/KGLClock.h"
#include "scene/KGLContext.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSceneObject.h"

#include "core/KMainThread.h"
#include "core/KSelector.h"
#include "core/KThread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace scenetest {

// The local static of an inline function is one variable for the whole program, so all files that
// include this header move the same clock. It is returned by reference so that a test can assign
// to it or add to it.
inline double& fakeNow() {
    static double now = 1000.0;
    return now;
}
inline double fakeClock() { return fakeNow(); }

// Selectors posted to the main thread wait here until the test drains them on its own thread
// (the main thread of the test program).
class MainQueue {
public:
    // The hooks in place are saved first so that the destructor can put them back. instance() is
    // set before the new hooks go in, because post() uses it without a null check.
    MainQueue() : m_perform(mainThreadPerformHook()), m_delayed(mainThreadDelayedHook()) {
        instance() = this;
        setMainThreadHooks(&MainQueue::post, &MainQueue::postDelayed);
    }
    // Drains while its own hooks are still installed, so what the drained selectors post lands
    // here and runs too. The old hooks return before instance() is cleared; the other way round, a
    // post in between would go through a null pointer.
    ~MainQueue() {
        drainAll();
        setMainThreadHooks(m_perform, m_delayed);
        instance() = nullptr;
    }
    size_t pending() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }
    // Performs what is queued now (not what those calls queue).
    size_t drain() {
        std::vector<KSmartPtr<KSelector>> batch;
        {
            // The lock covers only the swap. A performed selector may post again, and post() takes
            // the same non-recursive mutex, so performing under the lock would deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            batch.swap(m_queue);
        }
        for (const KSmartPtr<KSelector>& selector : batch) {
            selector->perform();
            // Balances the retainTarget() in post().
            selector->releaseTarget();
        }
        return batch.size();
    }
    // Repeats until a batch is empty: if A posts B, the drains return 1, 1 and 0. A selector that
    // posts itself again each time would keep this from ending.
    void drainAll() {
        while (drain() > 0) {}
    }
    // One entry for each post, in the order of posting. Draining does not remove entries, so the
    // list covers the whole life of the queue.
    std::vector<bool> postedFromMainThread() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_postedFromMain;
    }

private:
    static MainQueue*& instance() {
        static MainQueue* queue = nullptr;
        return queue;
    }
    // May run on any thread. The target is retained before the selector is queued, so that a drain
    // on the test's thread cannot release it first. The flag is ignored: nothing here waits for
    // the selector to be performed.
    static void post(KSelector* selector, bool) {
        MainQueue* self = instance();
        selector->retainTarget();
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_queue.push_back(KSmartPtr<KSelector>(selector));
        self->m_postedFromMain.push_back(KThread::isMainThread());
    }
    // The delay is dropped, so a delayed selector runs at the next drain wherever the fake clock
    // stands.
    static void postDelayed(KSelector* selector, double) { post(selector, false); }

    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
    std::mutex m_mutex;
    std::vector<KSmartPtr<KSelector>> m_queue;
    std::vector<bool> m_postedFromMain;
};

struct GLRecord {
    // Shared by all tests of the program, which is why SetUp() clears it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> recorded;
        return recorded;
    }
    // Built once, on the first call. std::to_string prints a float with six decimals, so a width
    // of 2 is recorded as "lineWidth 2.000000", while enable and disable record their argument in
    // decimal.
    static const KGLFunctions* table() {
        static KGLFunctions functions = [] {
            KGLFunctions f;
            f.lineWidth = [](float w) { calls().push_back("lineWidth " + std::to_string(w)); };
            f.enable = [](uint32_t c) { calls().push_back("enable " + std::to_string(c)); };
            f.disable = [](uint32_t c) { calls().push_back("disable " + std::to_string(c)); };
            f.polygonOffset = [](float a, float b) {
                calls().push_back("polygonOffset " + std::to_string(a) + " " + std::to_string(b));
            };
            return f;
        }();
        return &functions;
    }
};

K_CLASS_STATICS(TestNode);

// A node that takes what falls into its rectangle (scene coordinates) unless told to decline.
class TestNode : public KInherits<KGLSceneObject, TestNode_statics::typeNameVal> {
public:
    TestNode(double x = 0, double y = 0, double w = 0, double h = 0, const char* nodeName = "") {
        rect = KRect{x, y, w, h};
        label = nodeName;
    }
    // All four edges are inclusive: with x 0 and width 10, both 0 and 10 hit, so two adjoining
    // nodes both contain their common edge. A node made with the default rectangle still contains
    // the point (0, 0).
    bool contains(KPoint p) const {
        return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
    }
    bool hitWithTouch(KGLTouch* touch) override { return contains(touch->location); }
    bool hitWithMouseEvent(KGLMouseEvent* event) override { return contains(event->location); }
    bool hitWithHoverEvent(KGLHiLevelEvent* event) override { return contains(event->location); }
    // The entry is logged before the decision, so a declining node shows up in the log as well.
    // Declining means running the base class handler.
    void handleMouseEvent(KGLMouseEvent* event) override {
        log.push_back(std::string("mouse ") + std::to_string(event->type));
        if (declines)
            KGLSceneObject::handleMouseEvent(event);
    }
    void handleTouchEvent(KGLMultiTouchEvent* event) override {
        log.push_back("touch");
        if (declines)
            KGLSceneObject::handleTouchEvent(event);
    }
    void handleHiLevelEvent(KGLHiLevelEvent* event) override {
        std::string kind = event->className();
        log.push_back(kind + " " + std::to_string(event->state));
        // Keeps the event object itself, not a copy, so a test can look at it after delivery.
        hiLevel.push_back(KSmartPtr<KGLHiLevelEvent>(event));
        if (declines)
            KGLSceneObject::handleHiLevelEvent(event);
    }
    void handlePointerTargetLoss() override { ++pointerLosses; }
    // Key 50 belongs to the test: applied counts each call, even one that sets the same value
    // again. Other keys go to the base class.
    bool setValueForKey(KObject* value, int32_t key) override {
        if (key == 50) {
            lastValue = value;
            ++applied;
            return true;
        }
        return KGLSceneObject::setValueForKey(value, key);
    }
    KSmartPtr<KObject> valueForKey(int32_t key) override {
        if (key == 50)
            return lastValue;
        return KGLSceneObject::valueForKey(key);
    }

    KRect rect;
    std::string label;
    bool declines = false;
    int pointerLosses = 0;
    int applied = 0;
    KSmartPtr<KObject> lastValue;
    std::vector<std::string> log;
    std::vector<KSmartPtr<KGLHiLevelEvent>> hiLevel;
};

// A manager over a recording context, a fake clock and a drained main queue.
class SceneFixture : public ::testing::Test {
protected:
    // The clock is reset and installed before the manager is created, so the manager starts on
    // fake time.
    void SetUp() override {
        fakeNow() = 1000.0;
        kglSetClock(&fakeClock);
        GLRecord::calls().clear();
        context = kNew<KGLContext>(GLRecord::table());
        manager = KGLRenderManager::create(context);
    }
    // The first drain runs pending work while the manager is still up; the second runs what
    // shutdown() itself posted.
    void TearDown() override {
        queue.drainAll();
        manager->shutdown();
        queue.drainAll();
        kglSetClock(nullptr);
    }
    // The main thread's commit, then one frame at the current time.
    int32_t frame() {
        queue.drainAll();
        return manager->renderFrame();
    }
    int32_t frameAfter(double seconds) {
        // Steps add up: two calls with 0.5 after SetUp() leave the clock at 1001.0.
        fakeNow() += seconds;
        return frame();
    }
    KSmartPtr<KGLRenderTree> addTree() {
        KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
        tree->setDefaultsFromRenderManager(manager);
        manager->addRenderTree(tree);
        return tree;
    }
    // The node gets the manager's defaults but is not put into a tree; the test does that.
    template <class T = TestNode, class... A>
    KSmartPtr<T> node(A... args) {
        KSmartPtr<T> n = kNew<T>(args...);
        n->setDefaultsFromRenderManager(manager);
        return n;
    }

    // Declared first so that it is destroyed last: whatever the manager or context posts while
    // being released still finds the queue.
    MainQueue queue;
    KSmartPtr<KGLContext> context;
    KSmartPtr<KGLRenderManager> manager;
};

}  // namespace scenetest
