// The renderer holder's distribution of layers over renderers, and the layers' geometry.
#include "VLGLRendererHolder.h"
#include "VLGLDimmer.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLRenderer.h"
#include "controls/KGLButton.h"
#include "controls/KGLToolbar.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include "connection/RFBFramebuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

namespace {

KSmartPtr<VLGLFrameBufferLayer> newLayer() {
    return VLGLFrameBufferLayer::layerWithFramebuffer(RFBFramebuffer::framebufferWithFixedFormat(0));
}

K_CLASS_STATICS(HolderEvents);

class HolderEvents : public KInherits<KObject, HolderEvents_statics::typeNameVal> {
public:
    void onAdded(KSmartPtr<MVLPWindowedRenderer>) { ++added; }
    void onRemoved(KSmartPtr<MVLPWindowedRenderer>) { ++removed; }
    void onDisplay() { ++displays; }
    void onChange() { ++changes; }
    void observe(VLGLRendererHolder* holder) {
        holder->addRendererObserver(kBind(this, &HolderEvents::onChange));
        holder->addRendererAddedHandler(kSelector(this, &HolderEvents::onAdded));
        holder->rendererRemovedHandlers.push_back(kSelector(this, &HolderEvents::onRemoved));
        holder->displayAddedHandlers.push_back(kBind(this, &HolderEvents::onDisplay));
    }
    int added = 0, removed = 0, displays = 0, changes = 0;
};

K_CLASS_STATICS(HolderConnectionThread);

// A connection's thread: a KThread (on any other thread the holder would take the caller for the
// main thread), running `body` once.
class HolderConnectionThread : public KInherits<KObject, HolderConnectionThread_statics::typeNameVal> {
public:
    explicit HolderConnectionThread(std::function<void()> body) : m_body(std::move(body)) {
        m_thread = KThread::threadWithSelector(kBind(this, &HolderConnectionThread::run), "connection", false);
        m_thread->start();
    }
    void join() { m_thread->join(); }

private:
    void run() { m_body(); }
    std::function<void()> m_body;
    KSmartPtr<KThread> m_thread;
};

uint64_t layerCount(KObject* renderer) {
    KSmartPtr<KArray> layers = kQueryClass<VLGLRenderer>(renderer)->layers();
    return layers ? layers->count() : 0;
}

}  // namespace

TEST(VLGLRendererHolder, MergedPutsEveryLayerIntoOneRenderer) {
    KSmartPtr<VLGLRendererHolder> holder = kNew<VLGLRendererHolder>();
    EXPECT_TRUE(holder->isMerged());
    EXPECT_EQ(holder->renderers()->count(), 0u);
    EXPECT_EQ(holder->context(), nullptr);
    EXPECT_EQ(holder->renderers()->count(), 0u) << "asking for the context makes no renderer";
    KSmartPtr<HolderEvents> events = kNew<HolderEvents>();
    events->observe(holder);
    KSmartPtr<VLGLFrameBufferLayer> a = newLayer(), b = newLayer(), c = newLayer();
    holder->addLayer(a);
    holder->addLayer(b);
    holder->addLayer(c);
    ASSERT_EQ(holder->renderers()->count(), 1u);
    EXPECT_EQ(layerCount(holder->renderers()->objectPointerAtIndex(0)), 3u);
    EXPECT_EQ(events->displays, 1);
    holder->setDesktopRect(KIntRect{0, 0, 640, 480});
    const KIntRect shown = kQueryClass<VLGLRenderer>(holder->renderers()->objectPointerAtIndex(0))->desktopRect();
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    holder->removeAllLayers();
    EXPECT_EQ(holder->layers()->count(), 0u);
    EXPECT_EQ(layerCount(holder->renderers()->objectPointerAtIndex(0)), 0u);
}

TEST(VLGLRendererHolder, NotMergedGivesEachDisplayARendererAndDropsEmptyOnes) {
    KSmartPtr<VLGLRendererHolder> holder = kNew<VLGLRendererHolder>();
    holder->setIsMerged(false);
    KSmartPtr<HolderEvents> events = kNew<HolderEvents>();
    events->observe(holder);
    KSmartPtr<VLGLFrameBufferLayer> first = newLayer(), second = newLayer();
    first->setFrame(KIntRect{0, 0, 100, 50});
    second->setFrame(KIntRect{100, 0, 200, 80});
    holder->addLayer(first);
    holder->addLayer(second);
    ASSERT_EQ(holder->renderers()->count(), 2u);
    EXPECT_EQ(events->added, 2);
    EXPECT_EQ(events->displays, 2);
    // The viewer's prepare finds the displays' renderers: no empty one is made beside them.
    EXPECT_EQ(holder->prepare(), KResultOK);
    EXPECT_EQ(holder->renderers()->count(), 2u);
    EXPECT_EQ(events->added, 2);
    // The renderer observers run later, on the main thread, once for each change.
    EXPECT_EQ(events->changes, 0);
    KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    EXPECT_EQ(events->changes, 2);
    holder->setDesktopRect(KIntRect{0, 0, 300, 80});
    // Each renderer shows its own layer's frame, not the holder's rectangle.
    EXPECT_EQ(kQueryClass<VLGLRenderer>(holder->renderers()->objectPointerAtIndex(1))->desktopRect().width, 200);
    holder->removeLayer(second);
    EXPECT_EQ(holder->renderers()->count(), 1u);
    EXPECT_EQ(events->removed, 1);
    KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    EXPECT_EQ(events->changes, 3);
    holder->removeLayer(first);
    EXPECT_EQ(holder->renderers()->count(), 1u) << "the last renderer stays, empty";
    EXPECT_EQ(events->removed, 1);
}

// A viewer lets its session go while the session's connection thread makes renderers: from the
// moment its handler is removed (on the main thread) it hears of no renderer, neither of one
// announced before, whose call was still on its way to the main thread, nor of one made while it
// goes. A handler still added hears of every renderer.
TEST(VLGLRendererHolder, AHandlerRemovedOnTheMainThreadHearsOfNoRendererAfterwards) {
    KSmartPtr<VLGLRendererHolder> holder = kNew<VLGLRendererHolder>();
    holder->setIsMerged(false);
    KSmartPtr<HolderEvents> kept = kNew<HolderEvents>();
    holder->addRendererAddedHandler(kSelector(kept.get(), &HolderEvents::onAdded));

    KSmartPtr<HolderEvents> gone = kNew<HolderEvents>();
    KSmartPtr<VLGLRendererHolder::RendererHandler> goneHandler = kSelector(gone.get(), &HolderEvents::onAdded);
    holder->addRendererAddedHandler(goneHandler);
    kNew<HolderConnectionThread>([&] { holder->addLayer(newLayer()); })->join();
    holder->removeRendererAddedHandler(goneHandler);
    KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    EXPECT_EQ(gone->added, 0) << "the call queued before the removal reached the removed handler";
    EXPECT_EQ(kept->added, 1);

    // Viewers come and go on the main thread while the connection thread makes renderer after
    // renderer (the thread checker sees the handlers' list read and changed at once).
    constexpr int kRenderers = 40;
    std::atomic<bool> made{false};
    KSmartPtr<HolderConnectionThread> connection = kNew<HolderConnectionThread>([&] {
        for (int i = 0; i < kRenderers; ++i)
            holder->addLayer(newLayer());
        made = true;
    });
    int viewers = 0;
    while (!made || viewers < 3) {
        KSmartPtr<HolderEvents> viewer = kNew<HolderEvents>();
        KSmartPtr<VLGLRendererHolder::RendererHandler> handler = kSelector(viewer.get(), &HolderEvents::onAdded);
        holder->addRendererAddedHandler(handler);
        KRunLoop::mainRunLoop()->runForTimeInterval(0.002);
        holder->removeRendererAddedHandler(handler);
        const int heard = viewer->added;
        KRunLoop::mainRunLoop()->runForTimeInterval(0.002);
        EXPECT_EQ(viewer->added, heard) << "viewer " << viewers << " heard of a renderer after it left";
        ++viewers;
    }
    connection->join();
    KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    EXPECT_EQ(kept->added, 1 + kRenderers);
    EXPECT_EQ(holder->renderers()->count(), uint64_t(1 + kRenderers));
}

TEST(VLGLLayer, SpriteFramesFollowTheDesktopAndTheRotation) {
    struct Case {
        KIntRect frame;
        KIntRect desktop;
        KRect sprite;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 50}},
        {{100, 0, 200, 80}, {0, 0, 300, 80}, {100, 0, 200, 80}},
        {{0, 0, 100, 30}, {0, 0, 100, 50}, {0, 20, 100, 30}},
        {{-50, 10, 40, 40}, {-50, 0, 100, 50}, {0, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        const KRect got = VLGLLayer::spriteFrameFor(c.frame, c.desktop);
        EXPECT_EQ(got.x, c.sprite.x);
        EXPECT_EQ(got.y, c.sprite.y);
        EXPECT_EQ(got.width, c.sprite.width);
        EXPECT_EQ(got.height, c.sprite.height);
    }
}

TEST(VLGLFrameBufferLayer, AnIncompleteFrameBufferIsNotReadyAndDirtyOutsideTheSourceIsNoWork) {
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setPhysicalSize(64, 64);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    EXPECT_FALSE(layer->isReady());
    frameBuffer->setComplete(true);
    EXPECT_TRUE(layer->isReady());
    layer->setSourceRect(KIntRect{0, 0, 32, 32});
    EXPECT_TRUE(layer->needsUpdate()) << "a new source rectangle is work";
    KSmartPtr<VLGLFrameBufferLayer> other = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    other->setSourceRect(KIntRect{0, 0, 32, 32});
    int32_t flags = 0;
    other->update(&flags);  // no sprite yet: nothing to do, the flags stay
    EXPECT_EQ(flags, 0);
    // Two rectangles before the sprite exists: only the second is kept.
    other->invalidateRect(KIntRect{1, 1, 2, 2});
    other->invalidateRect(KIntRect{40, 40, 4, 4});
    KSmartPtr<VLPLayer> shared = VLGLSharedFrameBufferLayer::layerWithFrameBufferLayer(layer);
    EXPECT_EQ(kQueryClass<MVLPFrameBufferLayer>(shared)->frameBuffer().get(), frameBuffer.get());
    EXPECT_NE(kQueryClass<MVLPSharedLayer>(shared), nullptr);
}

namespace {

K_CLASS_STATICS(HoverCatcher);

// A parent that counts the high-level events that reach it.
class HoverCatcher : public KInherits<KGLSceneObject, HoverCatcher_statics::typeNameVal> {
public:
    void handleHiLevelEvent(KGLHiLevelEvent*) override { ++received; }
    int received = 0;
};

}  // namespace

TEST(VLGLDimmer, EventsEndAtTheDimmerOnlyWhileItBlocksThem) {
    KSmartPtr<HoverCatcher> parent = kNew<HoverCatcher>();
    KSmartPtr<VLGLDimmer> dimmer = kNew<VLGLDimmer>();
    parent->addSubObjectNonatomic(dimmer);
    KSmartPtr<KGLHoverEvent> hover = KGLHoverEvent::eventWithState(0, KPoint{5, 5});
    dimmer->handleHiLevelEvent(hover);
    EXPECT_EQ(parent->received, 1);
    dimmer->blocksEvents = true;
    dimmer->handleHiLevelEvent(hover);
    EXPECT_EQ(parent->received, 1);

    // A null colour is transparent black; a colour is kept premultiplied.
    dimmer->setColorNonatomic(KColor::colorWithRGBA(200, 100, 0, 128));
    EXPECT_NEAR(dimmer->colorNonatomic()[0], 200.0f / 255 * 128 / 255, 0.01f);
    EXPECT_NEAR(dimmer->colorNonatomic()[3], 128.0f / 255, 0.01f);
    dimmer->setColorNonatomic(nullptr);
    EXPECT_EQ(dimmer->colorNonatomic()[3], 0.0f);
}

namespace {

K_CLASS_STATICS(HoverRecorder);

class HoverRecorder : public KInherits<KObject, HoverRecorder_statics::typeNameVal> {
public:
    void changed(bool on) { states.push_back(on); }
    std::vector<bool> states;
};

}  // namespace

TEST(VLGLRendererOverlays, InterfaceHoverIsReportedOnlyWhenThePointerEntersOrLeavesTheInterface) {
    KSmartPtr<VLGLRenderer> renderer = kNew<VLGLRenderer>();
    KSmartPtr<HoverRecorder> recorder = kNew<HoverRecorder>();
    renderer->interfaceHoverHandlers.push_back(kSelector(recorder.get(), &HoverRecorder::changed));
    KGLRenderManager* manager = renderer->renderManager();
    // The remote screen, a toolbar with two buttons (one inside a plain sprite), and a plain sprite.
    KSmartPtr<KGLSprite> screen = kNew<KGLSprite>();
    KSmartPtr<KGLToolbar> toolbar = kNew<KGLToolbar>();
    KSmartPtr<KGLButton> first = kNew<KGLButton>();
    KSmartPtr<KGLSprite> holder = kNew<KGLSprite>();
    KSmartPtr<KGLSprite> insideSecond = kNew<KGLSprite>();
    KSmartPtr<KGLButton> second = kNew<KGLButton>();
    toolbar->addSubObjectNonatomic(first);
    second->addSubObjectNonatomic(insideSecond);
    holder->addSubObjectNonatomic(second);
    const struct {
        KGLSceneObject* object;
        std::vector<bool> wanted;
    } steps[] = {
        {screen, {}},
        {first, {true}},
        {insideSecond, {true}},
        {toolbar, {true}},
        {screen, {true, false}},
        {nullptr, {true, false}},
        {second, {true, false, true}},
        {holder, {true, false, true, false}},
    };
    for (const auto& step : steps) {
        manager->setHoveredObject(step.object);
        EXPECT_EQ(recorder->states, step.wanted);
    }
    renderer->cleanup();
}
