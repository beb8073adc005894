// The display wiring of an RDP session: the renderer's frame buffer as the bitmap of the
// connection's RFBFramebuffer, the paints that hand dirty rectangles to it, the first-frame
// report, the server's desktop resize, the client-side resize requests and the pointer shapes.
// The renderer is a stand-in frame source over a plain buffer.
#include "GFXTestLayers.h"
#include "MonitorTestSupport.h"
#include "RDPCache.h"
#include "RDPColor.h"
#include "RDPTestSupport.h"
#include "rdpGraphics.h"
#include "rdpOrders.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace rdptest;

namespace {

K_CLASS_STATICS(FakeFrameSource);

// Owns the pixels and counts calls, so a test can play the renderer: it fills `invalid` with the
// rectangles a paint is to report and reads `resets` and `markers` afterwards.
class FakeFrameSource : public KInherits<RDPFrameSource, FakeFrameSource_statics::typeNameVal> {
public:
    FakeFrameSource(int32_t width, int32_t height, uint32_t format = FORMAT_XRGB32) : m_format(format) {
        resizeFrame(width, height);
    }
    int32_t frameWidth() override { return m_width; }
    int32_t frameHeight() override { return m_height; }
    int32_t frameBitsPerPixel() override { return format_bpp(m_format); }
    uint32_t frameFormat() override { return m_format; }
    // An empty frame gives null, so a caller can tell it from a buffer; the pointer holds until
    // the next resizeFrame, which may move the storage.
    uint8_t* framePixels() override { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    // Drops the rectangles of the previous paint, so a test has to fill `invalid` after the paint
    // has begun, as Fixture::paint does.
    void resetInvalid() override {
        resets++;
        invalid.clear();
    }
    void invalidRects(std::vector<KIntRect>* rects) override { *rects = invalid; }
    bool resizeFrame(int32_t width, int32_t height) override {
        m_width = width;
        m_height = height;
        // The fill is deliberately not zero: a test that finds zeros after a resize knows that the
        // connection cleared the frame, not this class. At 32 bits 64 x 48 takes 64 * 48 * 4 =
        // 12288 bytes.
        m_pixels.assign(size_t(width) * height * (format_bpp(m_format) / 8), 0xAB);
        return true;
    }
    void frameMarker() override { markers++; }

    std::vector<KIntRect> invalid;
    int resets = 0;
    int markers = 0;

private:
    // Set in the initializer list, because the constructor's body calls resizeFrame, which works
    // out the bytes per pixel from it.
    uint32_t m_format;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_pixels;
};

// Runs the connection's post-connect and paint path without a server. The using-declarations make
// the update handlers callable from the tests, and makeFrameSource swaps the renderer for the fake
// one.
class DisplayConnection : public RDPConnection {
public:
    using RDPConnection::onBeginPaint;
    using RDPConnection::onDesktopResize;
    using RDPConnection::onEndPaint;
    using RDPConnection::onFrameMarker;

    // A second reference to the source handed to the connection, through which tests set
    // rectangles and read counters. It is null until connectDisplay has run.
    KSmartPtr<FakeFrameSource> source;
    // The desktop size has to be set before connectDisplay, which copies it into the core's
    // settings. The default of 1000 x 1000 makes one percent of the desktop 10000 pixels.
    int32_t width = 1000;
    int32_t height = 1000;
    bool multimon = false;  // the core's multi-monitor mode, as pre-connect sets it

    // The context points at m_caches and m_graphics, which are members here and die before the
    // base class does. Both pointers are cleared first, so that whatever tears the core down later
    // finds null instead of freed members. The core is missing if connectDisplay never ran.
    ~DisplayConnection() override {
        if (m_core && m_core->context()) {
            m_core->context()->cache = nullptr;
            m_core->context()->graphics = nullptr;
        }
        caches_free(&m_caches);
    }
    // Post-connect of an attempt over a core instance that never connected, with the cache set
    // that pre-connect makes and the graphics table that the renderer makes.
    bool connectDisplay(RDPSettings* entry) {
        KSmartPtr<VLRemoteConnectionInitArgs> args = initArgs(entry, 0);
        initWithInitArgs(args.get());
        m_core = kNew<rdpInstance>();
        // The context has to exist before the lines below, which pass it to the caches and store
        // pointers in it.
        m_core->contextNew(128);
        m_core->settings()->desktopWidth = uint32_t(width);
        m_core->settings()->desktopHeight = uint32_t(height);
        m_core->settings()->useMultimon = multimon;
        // Comes after the size and multi-monitor settings, since the caches are set up from the
        // settings object.
        caches_init(&m_caches, m_core->settings(), m_core->context());
        m_core->context()->cache = &m_caches;
        m_core->context()->graphics = &m_graphics;
        // Comes last: post-connect asks makeFrameSource for a frame of the size set above and uses
        // the cache and graphics tables of the context.
        return postConnect(m_core.get());
    }
    rdpInstance* instance() { return m_core.get(); }
    // The session context the core hands its update handlers.
    rdpContext* context() { return m_core->context(); }
    KSmartPtr<rdpInstance> m_core;
    rdpCache m_caches;
    rdpGraphics m_graphics;

protected:
    // The unnamed argument is ignored, so the frame is FORMAT_XRGB32 with four bytes a pixel
    // whatever the connection asks for. The size comes from the settings that connectDisplay
    // filled in.
    KSmartPtr<RDPFrameSource> makeFrameSource(rdpInstance* instance, uint32_t) override {
        source = kNew<FakeFrameSource>(int32_t(instance->settings()->desktopWidth),
                                       int32_t(instance->settings()->desktopHeight));
        return KSmartPtr<RDPFrameSource>(source.get());
    }
};

K_CLASS_STATICS(DisplayObserver);

// Records what the connection reports, in order of arrival. The lists and firstFrames have no
// lock; a test that paints on another thread polls `reported` and reads the rest after joining
// that thread.
class DisplayObserver : public KInherits<KObject, DisplayObserver_statics::typeNameVal> {
public:
    void progress(VLRemoteConnection*, int32_t percent) { percents.push_back(percent); }
    // Runs on the thread that paints. Continuing from inside the callback releases the wait at the
    // first frame before it can block; with `continues` false the paint stays blocked until
    // someone else calls continueWithInit.
    void firstFrame(VLRemoteConnection* c) {
        firstFrames++;
        reported++;
        if (continues && c)
            c->continueWithInit();
    }
    void resized(VLRemoteConnection*, int64_t w, int64_t h) { sizes.push_back(KIntSize{w, h}); }
    // Adds one entry to both lists on each call, so cursors[i] and hotspots[i] belong to the same
    // report. A null image is kept as 0 x 0, which keeps the indexes in step.
    void cursor(VLRemoteConnection*, KBitmap* image, int64_t x, int64_t y, double) {
        cursors.push_back(image ? image->size() : KIntSize{0, 0});
        hotspots.push_back(KIntPoint{x, y});
    }
    void observe(RDPConnection* c) {
        c->progressObservers.addObserver(kSelector(this, &DisplayObserver::progress));
        c->framebufferObservers.addObserver(kSelector(this, &DisplayObserver::firstFrame));
        c->sizeObservers.addObserver(kSelector(this, &DisplayObserver::resized));
        c->cursorImageObservers.addObserver(kSelector(this, &DisplayObserver::cursor));
    }
    std::vector<int32_t> percents;
    int firstFrames = 0;
    std::atomic<int> reported{0};  // firstFrames, for another thread
    bool continues = true;         // the owner continues at once, as with its viewer made
    std::vector<KIntSize> sizes;
    std::vector<KIntSize> cursors;
    std::vector<KIntPoint> hotspots;
};

// One connection with its observer and settings entry. Tests change the entry or the connection's
// size fields first and then call connect.
struct Fixture {
    KSmartPtr<DisplayConnection> connection = kNew<DisplayConnection>();
    KSmartPtr<DisplayObserver> observer = kNew<DisplayObserver>();
    KSmartPtr<RDPSettings> entry = rdpEntry();

    bool connect() {
        // Observers go in before post-connect, so that anything reported while connecting is
        // recorded too.
        observer->observe(connection.get());
        return connection->connectDisplay(entry.get());
    }
    // Plays one paint of the core. The rectangles are set between begin and end because
    // resetInvalid empties the list; set any earlier, they could be lost before the end of the
    // paint reads them.
    void paint(const std::vector<KIntRect>& rects) {
        connection->onBeginPaint();
        connection->source->invalid = rects;
        connection->onEndPaint();
    }
};

}  // namespace

TEST(KBitmapRDPGDI, FormatsOfTheFrameBuffer) {
    struct Case {
        uint32_t frameFormat;
        int32_t bitmapFormat;
    };
    // Four frame formats have a bitmap format to match. BGR565 and the last value have none and
    // must give KBitmapFormatUnset, not a near match that would show wrong colours.
    const Case cases[] = {{FORMAT_XRGB32, KBitmapFormatBGRA32}, {FORMAT_XBGR32, KBitmapFormatRGBA32},
                          {FORMAT_RGB565, KBitmapFormatRGB565}, {FORMAT_RGB555, KBitmapFormatRGB555},
                          {FORMAT_BGR565, KBitmapFormatUnset},  {0x18000888u, KBitmapFormatUnset}};
    for (const Case& c : cases) {
        KSmartPtr<FakeFrameSource> source = kNew<FakeFrameSource>(4, 4, c.frameFormat);
        KSmartPtr<KBitmapRDPGDI> bitmap = kNew<KBitmapRDPGDI>(source.get());
        EXPECT_EQ(bitmap->format(), c.bitmapFormat) << std::hex << c.frameFormat;
    }
}

TEST(KBitmapRDPGDI, ReadsTheRenderersGeometryOnEveryCall) {
    KSmartPtr<FakeFrameSource> source = kNew<FakeFrameSource>(10, 5, FORMAT_RGB565);
    KSmartPtr<KBitmapRDPGDI> bitmap = kNew<KBitmapRDPGDI>(source.get());
    // Two bytes a pixel give rows of 10 * 2 = 20 bytes, a buffer of 20 * 5 = 100 bytes, and row 3
    // at offset 3 * 20 = 60.
    EXPECT_EQ(bitmap->bytesPerPixel(), 2);
    EXPECT_EQ(bitmap->bytesPerRow(), 20);
    EXPECT_EQ(bitmap->bufferLength(), 100);
    EXPECT_EQ(bitmap->rowPointer(3), source->framePixels() + 60);
    // Resizing the bitmap does nothing: the renderer owns the size.
    EXPECT_EQ(bitmap->resize(50, 50), KResultOK);
    EXPECT_EQ(bitmap->size().width, 10);
    // The size changes behind the bitmap's back and the storage may move. A bitmap that had kept
    // the old width, height or pointer would fail the checks below.
    source->resizeFrame(30, 7);
    EXPECT_EQ(bitmap->size().width, 30);
    EXPECT_EQ(bitmap->size().height, 7);
    EXPECT_EQ(bitmap->pixels(), source->framePixels());
    EXPECT_EQ(bitmap->bufferLength(), 30 * 7 * 2);
}

TEST(RDPDisplay, PostConnectShowsTheRenderersPixels) {
    Fixture f;
    f.connection->width = 64;
    f.connection->height = 48;
    ASSERT_TRUE(f.connect());
    KSmartPtr<RFBFramebuffer> frameBuffer = f.connection->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    ASSERT_TRUE(f.connection->frameBufferLayer());
    EXPECT_EQ(frameBuffer->size().width, 64);
    EXPECT_EQ(frameBuffer->size().height, 48);
    ASSERT_TRUE(frameBuffer->bitmap());
    // The same address, not equal contents: what the renderer draws is visible in the frame buffer
    // without a copy.
    EXPECT_EQ(frameBuffer->bitmap()->pixels(), f.connection->source->framePixels());
    EXPECT_EQ(f.connection->frameBufferLayer()->frame().width, 64);
    // The frame buffer exists now but holds no picture yet; it becomes complete with the first
    // paint that changed something.
    EXPECT_FALSE(frameBuffer->isComplete());
}

TEST(RDPDisplay, EndPaintHandsTheChangedRectanglesAndReportsTheFirstFrameOnce) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    KSmartPtr<RFBFramebuffer> frameBuffer = f.connection->frameBuffer();

    // A paint that changed nothing reports nothing.
    f.paint({});
    EXPECT_EQ(f.observer->firstFrames, 0);

    // A first paint of 100 x 100 on a 1000 x 1000 desktop: 1 percent, first frame, complete.
    f.paint({KIntRect{10, 20, 50, 100}, KIntRect{60, 20, 50, 100}});
    // Two paints need at least one reset each, or rectangles of one would leak into the next.
    // Further resets are allowed.
    EXPECT_GE(f.connection->source->resets, 2);
    // The two rectangles touch at x = 60, so their union runs from 10 to 110: x 10, width 100,
    // height 100.
    EXPECT_EQ(frameBuffer->dirtyRect().x, 10);
    EXPECT_EQ(frameBuffer->dirtyRect().width, 100);
    EXPECT_EQ(frameBuffer->dirtyRect().height, 100);
    ASSERT_EQ(f.observer->percents.size(), 1u);
    // 100 * 100 = 10000 changed pixels of 1000000 make 1 percent.
    EXPECT_EQ(f.observer->percents[0], 1);
    EXPECT_EQ(f.observer->firstFrames, 1);
    EXPECT_TRUE(frameBuffer->isComplete());

    // Later paints only add dirty rectangles.
    f.paint({KIntRect{900, 900, 100, 100}});
    EXPECT_EQ(f.observer->firstFrames, 1);
    EXPECT_EQ(f.observer->percents.size(), 1u);
    // Nothing has taken the dirty rectangle since the first paint, so it grows: from x = 10 to 900
    // + 100 = 1000, a width of 990.
    EXPECT_EQ(frameBuffer->dirtyRect().width, 990);
    // The empty paint counts as well: one empty and two with changes.
    EXPECT_EQ(f.connection->paintCount(), 3);

    f.connection->onFrameMarker(1);
    EXPECT_EQ(f.connection->source->markers, 1);
}

// The first session stops at its first frame until the owner has made its viewer and continues.
TEST(RDPDisplay, TheFirstFrameWaitsUntilTheOwnerContinues) {
    Fixture f;
    f.observer->continues = false;
    ASSERT_TRUE(f.connect());
    std::atomic<bool> painted{false};
    // The paint needs a thread of its own, because its end blocks at the first frame until
    // continueWithInit is called from this one.
    std::thread server([&] {
        f.paint({KIntRect{0, 0, 10, 10}});
        painted = true;
    });
    // Polls the atomic counter; firstFrames is a plain int that the server thread writes.
    ASSERT_TRUE(waitUntil([&] { return f.observer->reported.load() == 1; }, 10));
    // Half a second without `painted` is taken as proof that the session is waiting.
    EXPECT_FALSE(waitUntil([&] { return painted.load(); }, 0.5)) << "the session went on before the owner";
    f.connection->continueWithInit();
    EXPECT_TRUE(waitUntil([&] { return painted.load(); }, 10));
    // After the join the plain members of the observer can be read here without a race.
    server.join();
    EXPECT_EQ(f.observer->firstFrames, 1);
}

// The layer hears of every paint that changed something as the paint ends, so that the viewer
// draws it at once, and hears it with the frame buffer free for the render thread.
TEST(RDPDisplay, EndPaintTellsTheLayerWhatChanged) {
    // Has to precede connect, where the connection gets its layer; the cast below needs that layer
    // to be of the test class.
    gfxtest::registerTestLayers();
    Fixture f;
    ASSERT_TRUE(f.connect());
    auto* layer = kQueryClass<gfxtest::GFXTestFrameBufferLayer>(f.connection->frameBufferLayer().get());
    ASSERT_NE(layer, nullptr);
    // Asks for containment and not equality, so the layer may be told of a larger area, such as
    // the union of several rectangles.
    const auto contains = [](const KIntRect& outer, const KIntRect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
               outer.y + outer.height >= inner.y + inner.height;
    };
    struct Step {
        const char* name;
        std::vector<KIntRect> painted;
        size_t invalidations;  // after the step
    };
    // The counts are running totals over one connection: the empty paints leave them at 0 and 2,
    // the others add one each, even the one with two rectangles.
    const Step steps[] = {
        {"a paint that changed nothing", {}, 0},
        {"the first picture", {KIntRect{10, 20, 50, 100}, KIntRect{60, 20, 50, 100}}, 1},
        {"a later change", {KIntRect{900, 900, 100, 100}}, 2},
        {"another empty paint", {}, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        f.paint(step.painted);
        // Guards the layer's records while they are read. The lock ends with the loop's body, so
        // the next paint does not meet it.
        std::lock_guard<std::mutex> lock(layer->mutex);
        ASSERT_EQ(layer->invalidated.size(), step.invalidations);
        // After an empty paint there is no new record to look at, and in the first step the lists
        // are still empty, where back() would be undefined.
        if (step.painted.empty())
            continue;
        for (const KIntRect& painted : step.painted)
            EXPECT_TRUE(contains(layer->invalidated.back(), painted));
        EXPECT_TRUE(layer->frameBufferFree.back()) << "the paint still held the frame buffer";
    }
}

TEST(RDPDisplay, AWholeFirstPaintReportsAHundredPercent) {
    Fixture f;
    f.connection->width = 320;
    f.connection->height = 200;
    ASSERT_TRUE(f.connect());
    f.paint({KIntRect{0, 0, 320, 200}});
    ASSERT_EQ(f.observer->percents.size(), 1u);
    EXPECT_EQ(f.observer->percents[0], 100);
}

TEST(RDPDisplay, ServerResizeShowsTheRenderersPixelsClearedAtTheNewSize) {
    Fixture f;
    f.connection->width = 100;
    f.connection->height = 80;
    ASSERT_TRUE(f.connect());
    f.paint({KIntRect{0, 0, 100, 80}});
    // Called directly, in place of the server's resize message, on a session that has already
    // shown a picture.
    f.connection->onDesktopResize(200, 150);
    KSmartPtr<RFBFramebuffer> frameBuffer = f.connection->frameBuffer();
    EXPECT_EQ(frameBuffer->size().width, 200);
    EXPECT_EQ(frameBuffer->size().height, 150);
    EXPECT_EQ(f.connection->source->frameWidth(), 200);
    EXPECT_EQ(frameBuffer->bitmap()->pixels(), f.connection->source->framePixels());
    // Fetched after the resize, since the source assigns its storage anew and an older pointer
    // could dangle.
    const uint8_t* pixels = f.connection->source->framePixels();
    std::vector<uint8_t> zero(size_t(200) * 150 * 4, 0);
    // The source fills a resized frame with 0xAB, so 200 * 150 * 4 = 120000 zero bytes show that
    // the connection did the clearing.
    EXPECT_EQ(std::memcmp(pixels, zero.data(), zero.size()), 0) << "cleared to 0";
    EXPECT_EQ(f.connection->frameBufferLayer()->frame().width, 200);
    EXPECT_EQ(frameBuffer->scale(), 1.0);
    EXPECT_EQ(f.connection->desktopSize().height, 150);
    // The observer was listening before post-connect, so a single entry also shows that connecting
    // did not report a size change.
    ASSERT_EQ(f.observer->sizes.size(), 1u);
    EXPECT_EQ(f.observer->sizes[0].width, 200);
}

TEST(RDPDisplay, ViewSizeIsPendingOnlyForAutofitWithoutMultimon) {
    struct Case {
        const char* profile;
        bool multimon;
        bool pending;
    };
    const Case cases[] = {{"rdp.desktopSizeProfileAutofit", false, true},
                          {"rdp.desktopSizeProfileAutofitRetina", false, true},
                          {"rdp.desktopSizeProfileCustom", false, false},
                          {"rdp.desktopSizeProfileAutofit", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Each case gets a new connection, so a resize left pending by one cannot pass for the
        // result of the next.
        Fixture f;
        setText(f.entry.get(), "rdp.desktopSizeProfile", c.profile);
        // This is the user's setting in the entry; the core's own multi-monitor flag stays off in
        // this test.
        f.entry->setBoolForKey(c.multimon, KSTR("rdp.useMultimon"));
        ASSERT_TRUE(f.connect());
        f.connection->setViewSize(800, 600);
        EXPECT_EQ(f.connection->isResizePending(), c.pending);
    }
    // The same size again sets nothing pending.
    Fixture f;
    setText(f.entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileAutofit");
    ASSERT_TRUE(f.connect());
    f.connection->setViewSize(0, 0);
    EXPECT_FALSE(f.connection->isResizePending());
}

// With every local monitor in the session, the renderer shows each monitor's part of the frame
// buffer in a shared layer of its own, with the display's id and ordinal; a paint tells every one
// of them what changed and leaves the frame buffer's dirty rectangle empty (no layer of the
// renderer would take it). Without a display configuration the whole desktop shows in the frame
// buffer's own layer.
TEST(RDPDisplay, MultimonShowsEachMonitorInASharedLayerAndTellsEveryLayerWhatChanged) {
    gfxtest::registerTestLayers();
    Fixture f;
    // Wide enough for two monitors of 1280 x 1024 side by side.
    f.connection->width = 2560;
    f.connection->height = 1024;
    f.connection->multimon = true;
    KSmartPtr<monitortest::MonitorTestRenderer> renderer = kNew<monitortest::MonitorTestRenderer>();
    // The renderer and the display configuration have to be in place before connect, which is
    // where the layers are made.
    f.connection->setRenderer(renderer.get());
    f.connection->setDisplayConfiguration(monitortest::twoMonitors().get());
    ASSERT_TRUE(f.connect());
    EXPECT_TRUE(f.connection->isResizePending());
    ASSERT_EQ(renderer->layerCount(), 2u);
    // Frame and source rectangle are the same for each monitor: its part is shown at the place it
    // has in the desktop, without scaling.
    const KIntRect parts[] = {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    // The ids differ from the ordinals 0 and 1, so a layer that mixed up id and ordinal would
    // fail.
    const int32_t ids[] = {7, 9};
    for (uint64_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        KSmartPtr<gfxtest::GFXTestSharedLayer> layer = renderer->sharedLayer(i);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->source.get(), f.connection->frameBufferLayer().get());
        EXPECT_EQ(layer->frame(), parts[i]);
        EXPECT_EQ(layer->sourceRect(), parts[i]);
        EXPECT_EQ(layer->displayID(), ids[i]);
        EXPECT_EQ(layer->displayIndex(), int64_t(i));
    }

    f.paint({KIntRect{100, 100, 50, 50}, KIntRect{1300, 10, 20, 20}});
    // The union of both rectangles: x from 100 to 1300 + 20 = 1320, y from 10 to 100 + 50 = 150.
    // Both layers get it whole, in desktop coordinates, not cut to their monitor's part.
    const KIntRect dirty{100, 10, 1220, 140};
    for (uint64_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        KSmartPtr<gfxtest::GFXTestSharedLayer> layer = renderer->sharedLayer(i);
        std::lock_guard<std::mutex> lock(layer->mutex);
        ASSERT_EQ(layer->invalidated.size(), 1u);
        EXPECT_EQ(layer->invalidated[0], dirty);
    }
    const KIntRect left = f.connection->frameBuffer()->dirtyRect();
    EXPECT_TRUE(left.width <= 0 || left.height <= 0) << left.width << "x" << left.height;
    // Taking the shared-layer path must not skip the first-frame report or repeat it.
    EXPECT_EQ(f.observer->firstFrames, 1);

    // The same mode without a display configuration: the renderer gets one layer, the frame
    // buffer's own, and a paint invalidates that one.
    Fixture none;
    none.connection->multimon = true;
    KSmartPtr<monitortest::MonitorTestRenderer> single = kNew<monitortest::MonitorTestRenderer>();
    none.connection->setRenderer(single.get());
    ASSERT_TRUE(none.connect());
    ASSERT_EQ(single->layerCount(), 1u);
    EXPECT_EQ(single->layers()->objectPointerAtIndex(0), none.connection->frameBufferLayer().get());
    none.paint({KIntRect{0, 0, 10, 10}});
    auto* whole = kQueryClass<gfxtest::GFXTestFrameBufferLayer>(none.connection->frameBufferLayer().get());
    ASSERT_NE(whole, nullptr);
    std::lock_guard<std::mutex> lock(whole->mutex);
    EXPECT_EQ(whole->invalidated.size(), 1u);
}

TEST(RDPDisplay, ViewResizeIsSupportedOnceDisplayControlIsReadyForAutofit) {
    Fixture f;
    setText(f.entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileAutofit");
    ASSERT_TRUE(f.connect());
    // The autofit profile alone is not enough; the display control channel has to be ready too,
    // which the next line stands in for.
    EXPECT_FALSE(f.connection->isViewResizeSupported());
    f.connection->displayControlReady();
    EXPECT_TRUE(f.connection->isViewResizeSupported());
    // The answer is also published in the connection's settings, for those who read it there.
    EXPECT_TRUE(f.connection->settings()->boolForKey(KSTR("isViewResizeable")));
}

TEST(RDPDisplay, PointerUpdatesReplaceTheCursorUnderTheLock) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    rdpPointerUpdate& pointer = f.connection->instance()->update()->pointer;
    // Post-connect has to have filled in these handlers; calling an empty one below would crash
    // the test run.
    ASSERT_TRUE(pointer.PointerNew);
    ASSERT_TRUE(pointer.PointerLarge);
    ASSERT_TRUE(pointer.PointerCached);

    // A 2 x 2 32-bit new pointer into cache slot 1.
    std::vector<uint8_t> xorMask(16, 0xFF);
    // The AND mask has one bit a pixel with rows padded to 2 bytes, so two rows take 4 bytes. The
    // XOR mask takes 2 * 2 * 4 = 16.
    std::vector<uint8_t> andMask(4, 0x00);
    POINTER_NEW_UPDATE shape = {};
    shape.xorBpp = 32;
    shape.colorPtrAttr.cacheIndex = 1;
    shape.colorPtrAttr.xPos = 1;
    shape.colorPtrAttr.width = 2;
    shape.colorPtrAttr.height = 2;
    shape.colorPtrAttr.lengthXorMask = 16;
    shape.colorPtrAttr.lengthAndMask = 4;
    shape.colorPtrAttr.xorMaskData = xorMask.data();
    shape.colorPtrAttr.andMaskData = andMask.data();
    pointer.PointerNew(f.connection->context(), &shape);
    ASSERT_EQ(f.observer->cursors.size(), 1u);
    EXPECT_EQ(f.observer->cursors[0].width, 2);
    EXPECT_EQ(f.observer->hotspots[0].x, 1);
    ASSERT_TRUE(f.connection->cursorImage());

    // A large pointer of 200 x 150, then the cached one again.
    std::vector<uint8_t> large(size_t(200) * 150 * 4, 0x40);
    POINTER_LARGE_UPDATE big = {};
    big.xorBpp = 32;
    // A slot other than the first pointer's, so that slot 1 still holds the small shape when it is
    // asked for again.
    big.cacheIndex = 2;
    big.width = 200;
    big.height = 150;
    big.lengthXorMask = uint32_t(large.size());
    big.xorMaskData = large.data();
    pointer.PointerLarge(f.connection->context(), &big);
    ASSERT_EQ(f.observer->cursors.size(), 2u);
    EXPECT_EQ(f.observer->cursors[1].width, 200);
    POINTER_CACHED_UPDATE cached = {1};
    pointer.PointerCached(f.connection->context(), &cached);
    ASSERT_EQ(f.observer->cursors.size(), 3u);
    // The width of 2 tells the cached shape from the 200-wide one that was just on screen.
    EXPECT_EQ(f.observer->cursors[2].width, 2);

    // A short mask, an empty slot and a slot outside the cache change nothing.
    shape.colorPtrAttr.lengthXorMask = 15;
    // Fifteen bytes are one short of the 16 that a 2 x 2 shape at 32 bits needs, so it has to be
    // refused before it is read or shown.
    pointer.PointerNew(f.connection->context(), &shape);
    POINTER_CACHED_UPDATE empty = {5};
    pointer.PointerCached(f.connection->context(), &empty);
    POINTER_CACHED_UPDATE outside = {4000};
    pointer.PointerCached(f.connection->context(), &outside);
    EXPECT_EQ(f.observer->cursors.size(), 3u);
    // The cursor on screen is still the last good one; refused updates do not clear it.
    EXPECT_EQ(f.connection->cursorImage()->size().width, 2);
}

// The pointer cache's messages: an index outside the cache is reported, a slot never filled
// and an unknown system pointer change nothing on screen.
namespace {

// A global, because the log sink is a plain function with no object to keep its lines in. Tests
// clear it before they install the sink.
std::vector<std::string> g_pointerLines;

// Keeps the lines of the "pointer" module as level, space, message, with the message's own line
// end. The module is checked for null first, since a std::string must not be built from null.
void keepPointerLine(int32_t level, const char* module, const void*, const char* message) {
    if (module && std::string(module) == "pointer")
        g_pointerLines.push_back(std::to_string(level) + " " + message);
}

}  // namespace

TEST(RDPDisplay, PointerCacheReportsIndexesOutsideTheCacheAndUnknownSystemPointers) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    rdpPointerUpdate& pointer = f.connection->instance()->update()->pointer;
    ASSERT_TRUE(pointer.PointerCached);
    ASSERT_TRUE(pointer.PointerSystem);
    g_pointerLines.clear();
    const KLogSink previous = setLogSink(keepPointerLine);

    // Slot 5 is inside the cache but was never filled: nothing is shown and, as the expected lines
    // below confirm, nothing is logged.
    POINTER_CACHED_UPDATE empty = {5};
    pointer.PointerCached(f.connection->context(), &empty);
    POINTER_CACHED_UPDATE outside = {4000};
    pointer.PointerCached(f.connection->context(), &outside);
    POINTER_SYSTEM_UPDATE unknown = {};
    unknown.type = 0x7F02;
    pointer.PointerSystem(f.connection->context(), &unknown);

    // The old sink goes back before the checks, so that nothing logged later lands in the list.
    setLogSink(previous);
    EXPECT_EQ(g_pointerLines, (std::vector<std::string>{"3 invalid pointer index:4000\n",
                                                        "3 Unknown system pointer type (0x00007F02)\n"}));
    EXPECT_TRUE(f.observer->cursors.empty());
}

// The pointer cache's functions keep the shapes and show them through the connection's pointer
// operations, which the graphics table holds from post-connect on.
TEST(RDPDisplay, ShapesSetThroughThePointerCacheReachTheViewer) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    rdpContext* context = f.connection->context();
    // The cast matters: with several base classes the address of the MRDPPointerCallbacks part can
    // differ from that of the connection itself.
    ASSERT_EQ(context->graphics->pointerCallbacks, static_cast<MRDPPointerCallbacks*>(f.connection.get()));
    rdpPointerUpdate& pointer = f.connection->instance()->update()->pointer;
    g_pointerLines.clear();
    const KLogSink previous = setLogSink(keepPointerLine);

    // A 3 x 1 colour pointer (24 bits, rows padded to 2 bytes) into slot 7, hot spot (2, 0).
    std::vector<uint8_t> xorMask = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0};
    // Three pixels of 3 bytes make 9, padded to 10 for the XOR row; three mask bits fit in one
    // byte, padded to 2 for the AND row.
    std::vector<uint8_t> andMask = {0x00, 0x00};
    // In order: slot 7, hot spot (2, 0), size 3 x 1, the AND length 2 and the XOR length 10, then
    // the two masks.
    POINTER_COLOR_UPDATE color = {7, 2, 0, 3, 1, 2, 10, xorMask.data(), andMask.data()};
    pointer.PointerColor(context, &color);
    // A borrowed pointer to the cache's own entry. It is used again further down, so slot 7 must
    // not be filled anew before that.
    rdpPointer* cached = context->cache->pointer->get(7);
    ASSERT_NE(cached, nullptr) << "the shape is kept in the session's pointer cache";
    // The cache keeps the depth the server sent; the conversion for the screen happens when the
    // shape is shown.
    EXPECT_EQ(cached->xorBpp, 24u);
    ASSERT_EQ(f.observer->cursors.size(), 1u);
    EXPECT_EQ(f.observer->cursors[0].width, 3);
    EXPECT_EQ(f.observer->hotspots[0].x, 2);

    // A large pointer of 40 x 30, then the colour pointer again from the cache.
    std::vector<uint8_t> large(size_t(40) * 30 * 4, 0x40);
    POINTER_LARGE_UPDATE big = {};
    big.xorBpp = 32;
    big.cacheIndex = 8;
    big.width = 40;
    big.height = 30;
    big.lengthXorMask = uint32_t(large.size());
    big.xorMaskData = large.data();
    pointer.PointerLarge(context, &big);
    ASSERT_NE(context->cache->pointer->get(8), nullptr) << "large pointers share the cache";
    POINTER_CACHED_UPDATE again = {7};
    pointer.PointerCached(context, &again);
    ASSERT_EQ(f.observer->cursors.size(), 3u);
    EXPECT_EQ(f.observer->cursors[1].width, 40);
    EXPECT_EQ(f.observer->cursors[2].width, 3);
    ASSERT_TRUE(f.connection->cursorImage());
    EXPECT_EQ(f.connection->cursorImage()->size().width, 3);
    EXPECT_EQ(f.connection->cursorHotspot().x, 2);
    again.cacheIndex = 8;
    pointer.PointerCached(context, &again);
    ASSERT_EQ(f.observer->cursors.size(), 4u);
    EXPECT_EQ(f.observer->cursors[3].width, 40);

    // The pointer operations of the graphics table show a shape too: the session converts it.
    pointer_new_call(context->graphics, cached);
    // One more report without a cache index: the shape went straight through the graphics table to
    // the connection.
    ASSERT_EQ(f.observer->cursors.size(), 5u);
    EXPECT_EQ(f.observer->cursors[4].width, 3);
    // The hidden and the default pointer change nothing on screen.
    POINTER_SYSTEM_UPDATE system = {0};
    pointer.PointerSystem(context, &system);
    system.type = 0x7F00;
    pointer.PointerSystem(context, &system);
    EXPECT_EQ(f.observer->cursors.size(), 5u);

    // A colour pointer for a slot outside the cache is shown, not kept.
    color.cacheIndex = 20;
    color.width = 1;
    // One pixel of 3 bytes is padded to 4. The AND length of 2 still fits, as one mask bit also
    // takes a padded row of 2 bytes.
    color.lengthXorMask = 4;
    pointer.PointerColor(context, &color);
    ASSERT_EQ(f.observer->cursors.size(), 6u);
    EXPECT_EQ(f.observer->cursors[5].width, 1);
    setLogSink(previous);
    // A single line for the whole run: neither the two system pointers nor the shapes in slots 7
    // and 8 logged anything.
    EXPECT_EQ(g_pointerLines, (std::vector<std::string>{"3 invalid pointer index:20\n"}));
}

TEST(RDPDisplay, PreConnectSettings) {
    // At 8 bits too the frame buffer is RGB565, which the frame buffer can show (not BGR565).
    EXPECT_EQ(RDPConnection::gdiFormatFlags(8, KBitmapFormatBGRA32), 9u);
    // At 8, 15 and 16 bits the result is 9 whichever bitmap format is preferred; at 24 and 32 bits
    // the preference decides between 33 and 35.
    EXPECT_EQ(RDPConnection::gdiFormatFlags(16, KBitmapFormatBGRA32), 9u);
    EXPECT_EQ(RDPConnection::gdiFormatFlags(15, KBitmapFormatRGBA32), 9u);
    EXPECT_EQ(RDPConnection::gdiFormatFlags(24, KBitmapFormatBGRA32), 33u);
    EXPECT_EQ(RDPConnection::gdiFormatFlags(32, KBitmapFormatRGBA32), 35u);

    rdpSettings core;
    core.bitmapCacheEnabled = true;
    // Starts at 1, so that the drop to 0 in proxy mode further down can be seen.
    core.brushSupportLevel = 1;
    RDPConnection::applyOrderSupport(&core, false);
    // Indexed by order number: 1 where the client offers the order, 0 where it does not, with the
    // bitmap cache on and proxy mode off.
    const uint8_t expected[32] = {1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0,
                                  0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(core.orderSupport[i], expected[i]) << "order " << i;
    EXPECT_EQ(core.brushSupportLevel, 1u);
    // Runs on the same settings object, so entries 8 and 13, both 1 after the first call, have to
    // be actively switched off here.
    RDPConnection::applyOrderSupport(&core, true);
    EXPECT_EQ(core.orderSupport[8], 0) << "LineTo off in proxy mode";
    EXPECT_EQ(core.orderSupport[13], 0);
    EXPECT_EQ(core.brushSupportLevel, 0u);
}
