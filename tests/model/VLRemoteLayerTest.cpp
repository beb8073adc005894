// The records of remote windows: their layers, the restore of maximized windows around remote
// moves, and video samples that wait for a window renderer.
#include "ModelTestSupport.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPVideoAlphaLayer.h"
#include "connection/MVLPVideoLayer.h"
#include "connection/VLWindow.h"
#include "core/KClassFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes a rectangle as "x,y widthxheight", so {1, 2, 3, 4} gives "1,2 3x4". The tests compare
// these strings instead of KIntRect values, which lets a failed expectation print both rectangles
// in readable form.
std::string rectText(KIntRect r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// These must stand before the classes, because each class below passes its own typeNameVal as a
// template argument in its base list.
K_CLASS_STATICS(TestFrameBufferLayer);
K_CLASS_STATICS(TestSharedLayer);
K_CLASS_STATICS(TestVideoAlphaLayer);
K_CLASS_STATICS(TestLayerFactory);
K_CLASS_STATICS(TestWindowRenderer);

class TestFrameBufferLayer
    : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, TestFrameBufferLayer_statics::typeNameVal> {
public:
    explicit TestFrameBufferLayer(RFBFramebuffer* canvas) : m_canvas(canvas), m_frame{0, 0, 0, 0} {}
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_canvas; }
    // Counts each call, even one that repeats the current value, so a test can tell whether the
    // window filtered the repeats out. The call still goes on to VLPLayer, since usesAlpha() on
    // the layer is checked afterwards as well.
    void setUsesAlphaNonatomic(bool usesAlpha) override {
        ++alphaCalls;
        VLPLayer::setUsesAlphaNonatomic(usesAlpha);
    }
    int alphaCalls = 0;

private:
    KSmartPtr<RFBFramebuffer> m_canvas;
    KIntRect m_frame;
};

// Unlike the other two layers, this one implements no interface that hands out a frame buffer. A
// window showing it is therefore expected to return null from frameBuffer().
class TestSharedLayer : public KInherits<VLPLayer, TestSharedLayer_statics::typeNameVal> {
public:
    explicit TestSharedLayer(VLPLayer* layer) : source(layer), m_frame{0, 0, 0, 0} {}
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    KSmartPtr<VLPLayer> source;

private:
    KIntRect m_frame;
};

class TestVideoAlphaLayer : public KInheritsImplements2<VLPLayer, MVLPVideoAlphaLayer, MVLPVideoLayer,
                                                        TestVideoAlphaLayer_statics::typeNameVal> {
public:
    explicit TestVideoAlphaLayer(RFBFramebuffer* canvas) : m_canvas(canvas), m_frame{0, 0, 0, 0} {}
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    KSmartPtr<RFBFramebuffer> alphaFrameBuffer() override { return m_canvas; }
    // Logs a sample as "value@frame", for instance "3@0,0 8x8"; an object that is not a KNumber is
    // logged as -1. The value 99 stands for a sample the layer refuses, reported by a nonzero
    // result. Logging comes before the result is chosen, so a refused sample appears in the list
    // too.
    int32_t pushSample(KObject* sample, KIntRect frame) override {
        int32_t value = kQueryClass<KNumber>(sample) ? kQueryClass<KNumber>(sample)->intValue() : -1;
        samples.push_back(std::to_string(value) + "@" + rectText(frame));
        return value == 99 ? 1 : 0;
    }
    std::vector<std::string> samples;

private:
    KSmartPtr<RFBFramebuffer> m_canvas;
    KIntRect m_frame;
};

class TestLayerFactory : public KInheritsImplements1<KObject, MVLPLayerFactory, TestLayerFactory_statics::typeNameVal> {
public:
    KSmartPtr<VLPLayer> layerWithFramebuffer(RFBFramebuffer* frameBuffer) override {
        return kNew<TestFrameBufferLayer>(frameBuffer);
    }
    KSmartPtr<VLPLayer> sharedLayerWithFrameBufferLayer(VLPLayer* source) override {
        return kNew<TestSharedLayer>(source);
    }
    KSmartPtr<VLPLayer> videoAlphaLayerWithFramebuffer(RFBFramebuffer* frameBuffer) override {
        return kNew<TestVideoAlphaLayer>(frameBuffer);
    }
};

// Logs all calls that change the renderer in one list, so the tests can check their order across
// different methods and not just that they happened. acceptsContent() is a mere query and leaves
// no entry; adding one would upset the exact lists and counts compared below.
class TestWindowRenderer
    : public KInheritsImplements1<KObject, MVLPWindowRenderer, TestWindowRenderer_statics::typeNameVal> {
public:
    void addLayer(VLPLayer* layer) override { calls.push_back(std::string("add ") + layer->className()); }
    void removeLayer(VLPLayer* layer) override { calls.push_back(std::string("remove ") + layer->className()); }
    void setLayerRect(KIntRect rect) override { calls.push_back("rect " + rectText(rect)); }
    void setRendererFlag(bool flag) override { calls.push_back(flag ? "flag on" : "flag off"); }
    void setOwnsFrameBuffer(bool owns) override { calls.push_back(owns ? "owns" : "shares"); }
    bool acceptsContent() override { return true; }
    std::vector<std::string> calls;
};

// Runs before every test, while the shared class factory outlives them all. The lookup by name
// keeps the creator from being registered again on the second and later runs.
void registerTestLayers() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory->indexOfName(true, TestLayerFactory_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(TestLayerFactory_statics::typeNameVal,
                                             MVLPLayerFactory_statics::typeNameVal, kCreateObject<TestLayerFactory>, 1);
}

KSmartPtr<RFBFramebuffer> canvasOfSize(int64_t width, int64_t height) {
    KSmartPtr<RFBFramebuffer> framebuffer = kNew<RFBFramebuffer>(0);
    framebuffer->setInternalFormat(KBitmapFormatRGBA32);
    framebuffer->setPhysicalSize(width, height);
    return framebuffer;
}

// Wraps plain numbers as KNumber objects, in the order given; TestVideoAlphaLayer::pushSample
// unwraps them again for its log.
KSmartPtr<KArray> samples(std::initializer_list<int32_t> values) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (int32_t value : values)
        array->addObject(KNumber::numberWithInt(value));
    return array;
}

class VLRemoteLayer : public ::testing::Test {
protected:
    // Has to happen before a test creates a window: the tests expect the window's layer to be one
    // of the classes that TestLayerFactory makes.
    void SetUp() override { registerTestLayers(); }
};

TEST_F(VLRemoteLayer, TheWindowsLayerFollowsHowItShowsItsPicture) {
    KSmartPtr<RFBFramebuffer> canvas = canvasOfSize(640, 480);
    KSmartPtr<VLPLayer> source = kNew<TestFrameBufferLayer>(canvas.get());
    // The videoAlpha flag decides first: when it is set, the window gets the video alpha layer
    // whether or not it owns the picture. Ownership matters only without it, choosing between a
    // layer on the canvas itself and one that shares the source layer.
    struct Case {
        bool owns;
        bool videoAlpha;
        const char* layerClass;
        bool hasFrameBuffer;
    } cases[] = {
        {true, false, TestFrameBufferLayer_statics::typeNameVal, true},
        {true, true, TestVideoAlphaLayer_statics::typeNameVal, true},
        {false, true, TestVideoAlphaLayer_statics::typeNameVal, true},
        {false, false, TestSharedLayer_statics::typeNameVal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerClass);
        KSmartPtr<VLWindow> window = VLWindow::windowWithID(42, canvas, source, c.owns, c.videoAlpha, 2.0f);
        EXPECT_EQ(42, window->windowID());
        EXPECT_EQ(c.owns, window->ownsFrameBuffer());
        EXPECT_EQ(2.0f, window->scale());
        ASSERT_NE(nullptr, window->layer().get());
        EXPECT_STREQ(c.layerClass, window->layer()->className());
        EXPECT_EQ(c.hasFrameBuffer ? canvas.get() : nullptr, window->frameBuffer().get());
        // The size is expected in every row, including the shared one, where frameBuffer() is
        // null. It thus cannot be derived from that getter.
        EXPECT_EQ(640, window->frameBufferSize().width);
        EXPECT_EQ(480, window->frameBufferSize().height);
        if (TestSharedLayer* shared = kQueryClass<TestSharedLayer>(window->layer())) {
            EXPECT_EQ(source.get(), shared->source.get());
        }
    }
}

// Whether the picture's alpha counts goes to the window's layer when it changes, and only then.
TEST_F(VLRemoteLayer, TheWindowPassesAChangeOfAlphaToItsLayer) {
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(3, canvasOfSize(8, 8), nullptr, true, false, 1.0f);
    TestFrameBufferLayer* layer = kQueryClass<TestFrameBufferLayer>(window->layer());
    ASSERT_NE(nullptr, layer);
    EXPECT_FALSE(window->usesAlpha());
    window->setUsesAlpha(false);  // no change
    EXPECT_EQ(0, layer->alphaCalls);
    window->setUsesAlpha(true);
    // Repeats the value just set. The count of 1 below shows that only the first of the two calls
    // reached the layer.
    window->setUsesAlpha(true);
    EXPECT_TRUE(window->usesAlpha());
    EXPECT_TRUE(layer->usesAlpha());
    EXPECT_EQ(1, layer->alphaCalls);
    window->setUsesAlpha(false);
    EXPECT_FALSE(layer->usesAlpha());
    EXPECT_EQ(2, layer->alphaCalls);
}

TEST_F(VLRemoteLayer, AMaximizedWindowShownNormallyGetsItsSavedFrameBack) {
    const KIntRect normal{100, 50, 800, 600};
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(1, canvasOfSize(8, 8), nullptr, true, false, 1.0f);
    window->setShowState(VLWindowShowStateNormal);
    window->setFrame(normal);
    // The remote side moves the window, which saves the frame to return to.
    EXPECT_FALSE(window->setMoveSizeInProgress(true));
    // Ending the move returns false because no restore was waiting for it.
    EXPECT_FALSE(window->setMoveSizeInProgress(false));
    EXPECT_FALSE(window->setShowState(VLWindowShowStateMaximized));
    // Setting a frame while maximized must not overwrite the saved one, or the restore below would
    // yield 1920x1080 instead of 800x600.
    window->setFrame(KIntRect{0, 0, 1920, 1080});
    // True reports that this call changed the frame itself, here back to 100,50 800x600.
    EXPECT_TRUE(window->setShowState(VLWindowShowStateNormal));
    EXPECT_EQ(rectText(normal), rectText(window->frame()));
}

TEST_F(VLRemoteLayer, ARestoreDuringARemoteMoveWaitsForItsEnd) {
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(1, canvasOfSize(8, 8), nullptr, true, false, 1.0f);
    window->setShowState(VLWindowShowStateNormal);
    window->setFrame(KIntRect{100, 50, 800, 600});
    window->setMoveSizeInProgress(true);
    window->setMoveSizeInProgress(false);
    window->setShowState(VLWindowShowStateMaximized);
    window->setFrame(KIntRect{0, 0, 1920, 1080});

    EXPECT_FALSE(window->setMoveSizeInProgress(true));
    // The same change of state as in the test before, but a move is under way, so it returns false
    // and leaves the frame alone until the move ends.
    EXPECT_FALSE(window->setShowState(VLWindowShowStateNormal));
    EXPECT_EQ("0,0 1920x1080", rectText(window->frame()));
    // Dragged out of the maximized state: the restore follows the window's new place.
    window->setFrame(KIntRect{300, 200, 1920, 1080});
    // Size comes from the saved frame, position from the current one. The origin is taken as it
    // is, not as a distance moved: adding the shift of 300,200 to the saved 100,50 would have
    // given 400,250.
    EXPECT_EQ("300,200 800x600", rectText(window->restoreFrame()));
    EXPECT_TRUE(window->setMoveSizeInProgress(false));
    EXPECT_EQ("300,200 800x600", rectText(window->frame()));
    // Nothing is pending any more.
    EXPECT_FALSE(window->setMoveSizeInProgress(false));
}

TEST_F(VLRemoteLayer, ASavedFrameAboveTheDesktopIsNotRestored) {
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(1, canvasOfSize(8, 8), nullptr, true, false, 1.0f);
    window->setShowState(VLWindowShowStateNormal);
    window->setFrame(KIntRect{10, -30, 400, 300});
    window->setMoveSizeInProgress(true);
    window->setMoveSizeInProgress(false);
    window->setShowState(VLWindowShowStateMaximized);
    window->setMoveSizeInProgress(true);
    window->setShowState(VLWindowShowStateNormal);
    window->setFrame(KIntRect{0, 0, 1920, 1080});
    window->setFrame(KIntRect{5, -20, 1920, 1080});
    // The frame to return to has followed the window to 5,-20, so its top lies above zero. The end
    // of the move then returns false and the window keeps its large frame.
    EXPECT_FALSE(window->setMoveSizeInProgress(false));
    EXPECT_EQ("5,-20 1920x1080", rectText(window->frame()));
    // Still pending: a later end with a sound frame restores it.
    window->setFrame(KIntRect{5, 20, 1920, 1080});
    // No new move was started: the frame set after the first end is enough to move the restore to
    // 5,20, and a second end call applies it with the saved size of 400x300.
    EXPECT_TRUE(window->setMoveSizeInProgress(false));
    EXPECT_EQ("5,20 400x300", rectText(window->frame()));
}

TEST_F(VLRemoteLayer, HidingAWindowMarksItForUpdate) {
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(1, canvasOfSize(8, 8), nullptr, true, false, 1.0f);
    // A new window starts out marked. Taking the mark also clears it, which is why the second call
    // returns false.
    EXPECT_TRUE(window->takeNeedsUpdate());
    EXPECT_FALSE(window->takeNeedsUpdate());
    // Minimizing leaves the mark unset, so the true result further down comes from hiding alone.
    window->setShowState(VLWindowShowStateMinimized);
    EXPECT_FALSE(window->takeNeedsUpdate());
    window->setShowState(VLWindowShowStateHidden);
    EXPECT_TRUE(window->takeNeedsUpdate());
}

TEST_F(VLRemoteLayer, SamplesWaitForTheWindowRenderer) {
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(7, canvasOfSize(8, 8), nullptr, true, true, 1.0f);
    window->setLayerRect(KIntRect{1, 2, 3, 4});
    window->setRendererFlag(true);
    window->pushVideoSample(samples({1, 2}));
    window->pushVideoSample(samples({3, 4}));
    // Two is the size of the latest batch, not the number of batches: 3 and 4 have replaced 1 and
    // 2, which never reach the layer.
    EXPECT_EQ(2u, window->pendingSamples()->count());
    auto* layer = kQueryClass<TestVideoAlphaLayer>(window->layer());
    ASSERT_NE(nullptr, layer);
    // Set after the samples were pushed, yet they arrive with 8x8 below. The frame is read on
    // delivery, not when a sample is queued.
    layer->setFrame(KIntRect{0, 0, 8, 8});
    EXPECT_TRUE(layer->samples.empty());

    KSmartPtr<TestWindowRenderer> renderer = kNew<TestWindowRenderer>();
    window->setWindowRenderer(renderer);
    // Attaching replays what was set while no renderer was there, in this order: the rectangle,
    // the layer, the flag, then ownership.
    EXPECT_EQ((std::vector<std::string>{"rect 1,2 3x4", "add TestVideoAlphaLayer", "flag on", "owns"}),
              renderer->calls);
    EXPECT_EQ((std::vector<std::string>{"3@0,0 8x8", "4@0,0 8x8"}), layer->samples);
    // Once delivered, the waiting list is gone altogether, not merely empty.
    EXPECT_EQ(nullptr, window->pendingSamples().get());

    // Attached now: samples go straight to the layer, up to the first it refuses.
    window->pushVideoSample(samples({5, 99, 6}));
    EXPECT_EQ("99@0,0 8x8", layer->samples.back());
    // The log holds 3, 4, 5 and 99. The refusal of 99 ended the batch, so 6 was not delivered.
    EXPECT_EQ(4u, layer->samples.size());
    // The flag is already on, so this call does not reach the renderer. Four calls from attaching
    // plus "flag off" make the five counted below.
    window->setRendererFlag(true);
    window->setRendererFlag(false);
    EXPECT_EQ("flag off", renderer->calls.back());
    EXPECT_EQ(5u, renderer->calls.size());
}

TEST_F(VLRemoteLayer, SamplesReplaceAFrameBufferLayerByAVideoLayerWithItsFrame) {
    KSmartPtr<RFBFramebuffer> canvas = canvasOfSize(16, 16);
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(7, canvas, nullptr, true, false, 1.0f);
    window->layer()->setFrame(KIntRect{10, 20, 16, 16});
    KSmartPtr<TestWindowRenderer> renderer = kNew<TestWindowRenderer>();
    window->setWindowRenderer(renderer);
    // Drops the calls made on attaching, so that the comparison below sees only the exchange of
    // layers.
    renderer->calls.clear();

    // Even a null batch makes the window change to a video layer; it just delivers nothing.
    window->pushVideoSample(nullptr);
    auto* layer = kQueryClass<TestVideoAlphaLayer>(window->layer());
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("10,20 16x16", rectText(layer->frame()));
    EXPECT_EQ(canvas.get(), window->frameBuffer().get());
    // The old layer leaves before the new one is added, and the rectangle, flag and ownership are
    // not sent again.
    EXPECT_EQ((std::vector<std::string>{"remove TestFrameBufferLayer", "add TestVideoAlphaLayer"}), renderer->calls);
    EXPECT_TRUE(layer->samples.empty());

    window->pushVideoSample(samples({8}));
    EXPECT_EQ((std::vector<std::string>{"8@10,20 16x16"}), layer->samples);
}

TEST_F(VLRemoteLayer, PlainRecordKeeping) {
    // A window may exist without a canvas or a source layer; its size then reads as zero and its
    // frame buffer as null.
    KSmartPtr<VLWindow> window = VLWindow::windowWithID(3, nullptr, nullptr, false, false, 1.0f);
    EXPECT_EQ(0, window->frameBufferSize().width);
    EXPECT_EQ(nullptr, window->frameBuffer().get());
    window->setTitle(str("Notepad"));
    EXPECT_STREQ("Notepad", window->title()->UTF8String());
    window->setWindowKind(1);
    EXPECT_EQ(1, window->windowKind());
    KSmartPtr<KBitmap> icon = KBitmap::bitmapWithFormat(0);
    window->setIcon(icon);
    EXPECT_EQ(icon.get(), window->icon().get());
    EXPECT_FALSE(window->hasMargins());
    // One nonzero side is enough for hasMargins(). The fourth argument is the bottom.
    window->setMargins(0, 0, 0, 4);
    EXPECT_TRUE(window->hasMargins());
    EXPECT_EQ(4, window->margins().bottom);
    // The size can be set by hand even though this window has no frame buffer.
    window->setFrameBufferSize(KIntSize{10, 20});
    EXPECT_EQ(20, window->frameBufferSize().height);
    EXPECT_EQ(nullptr, window->windowRenderer().get());
}

}  // namespace
