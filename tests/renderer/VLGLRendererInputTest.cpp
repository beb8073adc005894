// The session renderer in a window on the tests' display, drawing through its scroll renderer:
// a known frame buffer at each zoom step is read back and compared with a reference scaled in the
// test with the same filter, and the renderer's handler lists get what the scroll renderer
// reports (two-finger pan steps, edges, zoom, tablet), with the zoom limits of the fit.
#include "RendererTestWindow.h"

#include "gl/KGLOpenGLCalls.h"

#include "RFBClient.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "controls/KGLAnimatedSprite.h"
#include "controls/KGLNotifierRenderer.h"
#include "core/KArray.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEvent.h"
#include "scene/KGLGestureRecognizer.h"
#include "scene/KGLValues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Smooth enough to show the filter, varied enough to show a wrong pixel.
uint32_t patternPixel(int64_t x, int64_t y) {
    return uint32_t((x * 9 + y * 2) & 0xFF) | uint32_t((y * 11) & 0xFF) << 8 | uint32_t(((x + y) * 5) & 0xFF) << 16 |
           0xFF000000u;
}

KSmartPtr<RFBFramebuffer> patternFrameBuffer(int64_t width, int64_t height) {
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(RFBClient::formatBGRA32);
    frameBuffer->setPhysicalSize(width, height);
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        KBitmap* bitmap = frameBuffer->bitmap();
        for (int64_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bitmap->rowPointer(y));
            for (int64_t x = 0; x < width; ++x) {
                // Stored BGRA: swap red and blue of the RGBA word.
                const uint32_t p = patternPixel(x, y);
                row[x] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
            }
        }
        frameBuffer->addDirtyRect(KIntRect{0, 0, width, height});
    }
    frameBuffer->setComplete(true);
    return frameBuffer;
}

int channel(uint32_t pixel, int index) { return int((pixel >> (8 * index)) & 0xFF); }

// The frame buffer scaled by s with its top-left corner at (x0, y0) of a width x height view
// (rows from the top), sampled at the view pixels' centres as OpenGL samples a texture clamped
// at its edges: the nearest texel, or the four around the point weighted by distance. Outside
// the desktop the view is black; a pixel whose centre lies exactly on the desktop's edge may go
// either way and is marked 0 (not compared).
std::vector<uint32_t> scaledReference(int64_t w, int64_t h, double s, double x0, double y0, bool linear, int64_t width,
                                      int64_t height) {
    std::vector<uint32_t> out(size_t(width * height), rgba(0, 0, 0));
    auto texel = [&](int64_t x, int64_t y) {
        return patternPixel(std::clamp<int64_t>(x, 0, w - 1), std::clamp<int64_t>(y, 0, h - 1));
    };
    for (int64_t Y = 0; Y < height; ++Y) {
        for (int64_t X = 0; X < width; ++X) {
            const double u = (double(X) + 0.5 - x0) / s, v = (double(Y) + 0.5 - y0) / s;
            if (u == 0 || v == 0 || u == double(w) || v == double(h)) {
                out[size_t(Y * width + X)] = 0;
                continue;
            }
            if (u < 0 || v < 0 || u > double(w) || v > double(h))
                continue;
            if (!linear) {
                out[size_t(Y * width + X)] = texel(int64_t(u), int64_t(v));
                continue;
            }
            const double tx = u - 0.5, ty = v - 0.5;
            const auto ix = int64_t(std::floor(tx)), iy = int64_t(std::floor(ty));
            const double fx = tx - double(ix), fy = ty - double(iy);
            uint32_t result = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const double top = channel(texel(ix, iy), c) * (1 - fx) + channel(texel(ix + 1, iy), c) * fx;
                const double bottom = channel(texel(ix, iy + 1), c) * (1 - fx) + channel(texel(ix + 1, iy + 1), c) * fx;
                result |= uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << (8 * c);
            }
            out[size_t(Y * width + X)] = result;
        }
    }
    return out;
}

// The largest difference of a channel between the window and the wanted picture.
int largestDifference(GLTestSurface& surface, const std::vector<uint32_t>& wanted, int64_t width, int64_t height,
                      std::string* where) {
    std::vector<uint32_t> grabbed;
    if (!surface.grabWindow(&grabbed))
        return 256;
    int largest = 0;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            for (int c = 0; c < 3 && wanted[size_t(y * width + x)] != 0; ++c) {
                const int d = std::abs(channel(grabbed[size_t(y * surface.width() + x)], c) -
                                       channel(wanted[size_t(y * width + x)], c));
                if (d > largest) {
                    largest = d;
                    *where = std::to_string(x) + "," + std::to_string(y);
                }
            }
    return largest;
}

K_CLASS_STATICS(HandlerRecorder);

class HandlerRecorder : public KInherits<KObject, HandlerRecorder_statics::typeNameVal> {
public:
    void steps(const char* list, int64_t x, int64_t y, uint64_t count, double fraction) {
        char line[96];
        std::snprintf(line, sizeof line, "%s %lld,%lld %llu %.1f", list, (long long)x, (long long)y,
                      (unsigned long long)count, fraction);
        calls.emplace_back(line);
    }
    void plusX(int64_t x, int64_t y, uint64_t n, double f) { steps("+x", x, y, n, f); }
    void minusX(int64_t x, int64_t y, uint64_t n, double f) { steps("-x", x, y, n, f); }
    void plusY(int64_t x, int64_t y, uint64_t n, double f) { steps("+y", x, y, n, f); }
    void minusY(int64_t x, int64_t y, uint64_t n, double f) { steps("-y", x, y, n, f); }
    void edge(int32_t code) { calls.push_back("edge " + std::to_string(code)); }
    void zoom(double scale) { zooms.push_back(scale); }
    void pen(KGLTabletPointEvent* event) {
        calls.push_back("pen " + std::to_string(int64_t(event->location().x)) + "," +
                        std::to_string(int64_t(event->location().y)));
    }
    void tap(int64_t x, int64_t y) { calls.push_back("tap " + std::to_string(x) + "," + std::to_string(y)); }
    void wheel(int64_t x, int64_t y, double) {
        calls.push_back("hwheel " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> calls;
    std::vector<double> zooms;
};

}  // namespace

// The known frame buffer, drawn at each zoom step and fitted, against a reference scaled in the
// test with the same filter: point sampling at 100 % and 200 % must match exactly; the
// interpolated steps may differ by 3 of 255 per channel (the GPU's weights are 8-bit fixed point,
// the reference's exact).
TEST(VLGLRendererInput, EachZoomStepDrawsTheDesktopAsTheSameFilterScalesIt) {
    REQUIRE_DISPLAY();
    constexpr int64_t kWidth = 200, kHeight = 120, kDesktopWidth = 160, kDesktopHeight = 96;
    RendererTestWindow window{int(kWidth), int(kHeight), kRendererNotObserving};
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = patternFrameBuffer(kDesktopWidth, kDesktopHeight);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, kDesktopWidth, kDesktopHeight});
    // The viewer's floor: zoom down to one to one, up to 200 %; the fit is 125 %.
    window.renderer->scrollRenderer()->setMinZoomCappedAtOne(true);
    window.renderer->setDesktopRect(KIntRect{0, 0, kDesktopWidth, kDesktopHeight});
    window.renderer->addLayer(layer);
    struct Case {
        int32_t mode;
        double zoom;  // 0: fitted
        bool linear;
        int tolerance;
    } cases[] = {
        {VLGLScaleModeZoom, 1.0, false, 0},     {VLGLScaleModeZoom, 1.25, true, 3}, {VLGLScaleModeZoom, 1.5, true, 3},
        {VLGLScaleModeZoom, 1.75, true, 3},     {VLGLScaleModeZoom, 2.0, false, 0}, {VLGLScaleModeZoomFit, 0, true, 3},
        {VLGLScaleModeActualSize, 0, false, 0},
    };
    for (const Case& c : cases) {
        window.renderer->setScaleMode(c.mode);
        window.frames();
        if (c.mode == VLGLScaleModeZoom)
            window.renderer->setZoomScale(c.zoom);
        window.frames(8);
        // At rest the view is drawn about a whole-pixel pivot: the desktop's centre when it is
        // no larger than the view, else the point that puts its top-left corner at the view's.
        const double fit = std::min(double(kHeight) / kDesktopHeight, double(kWidth) / kDesktopWidth);
        const double s = c.mode == VLGLScaleModeActualSize ? 1.0 : c.zoom > 0 ? c.zoom : fit;
        const bool wider = s * kDesktopWidth > kWidth, taller = s * kDesktopHeight > kHeight;
        const double px = std::round(wider ? kWidth / (2 * s) : kDesktopWidth / 2.0);
        const double py = std::round(taller ? kDesktopHeight - kHeight / (2 * s) : kDesktopHeight / 2.0);
        double x0 = std::round(std::round(kWidth / 2.0) - (wider ? kWidth / (2 * s) : px)) + px - s * px;
        double y0 =
            kHeight - (std::round(std::round(kHeight / 2.0) - (taller ? kDesktopHeight - kHeight / (2 * s) : py)) + py -
                       s * py + s * kDesktopHeight);
        if (c.mode == VLGLScaleModeActualSize)
            x0 = y0 = 0;
        const KRect placed = window.renderer->desktopRectInView();
        EXPECT_DOUBLE_EQ(placed.x, x0) << c.zoom;
        EXPECT_DOUBLE_EQ(placed.y, y0) << c.zoom;
        EXPECT_FLOAT_EQ(float(placed.width), float(s * kDesktopWidth)) << c.zoom;
        // The same place in view points, y down from the top-left corner.
        const KRect content = window.renderer->contentRectInView();
        EXPECT_DOUBLE_EQ(content.x, x0) << c.zoom;
        EXPECT_DOUBLE_EQ(content.y, y0) << c.zoom;
        EXPECT_FLOAT_EQ(float(content.width), float(s * kDesktopWidth)) << c.zoom;
        EXPECT_FLOAT_EQ(float(content.height), float(s * kDesktopHeight)) << c.zoom;
        const std::vector<uint32_t> wanted =
            scaledReference(kDesktopWidth, kDesktopHeight, s, x0, y0, c.linear, kWidth, kHeight);
        std::string where;
        const int difference = largestDifference(window.surface, wanted, kWidth, kHeight, &where);
        EXPECT_LE(difference, c.tolerance) << "mode " << c.mode << " zoom " << s << " at " << where;
    }
}

TEST(VLGLRendererInput, FittingSetsTheZoomLimits) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(960, 600, kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    KSmartPtr<HandlerRecorder> recorder = kNew<HandlerRecorder>();
    renderer->zoomChangedHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::zoom));
    renderer->setDesktopRect(KIntRect{0, 0, 1920, 1080});
    window.frames();
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 0.5f);
    EXPECT_FLOAT_EQ(renderer->minimumZoomScale(), 0.5f);
    EXPECT_FLOAT_EQ(renderer->maximumZoomScale(), 2.0f);
    ASSERT_FALSE(recorder->zooms.empty());
    EXPECT_DOUBLE_EQ(recorder->zooms.back(), 0.5);
    // Zoom steps stay within the limits and are reported.
    renderer->zoomBy(10);
    window.frames();
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 2.0f);
    EXPECT_DOUBLE_EQ(recorder->zooms.back(), 2.0);
    // A window resize keeps a zoom that is not the fitted one.
    renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 480, 300});
    window.frames();
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 2.0f);
    EXPECT_FLOAT_EQ(renderer->minimumZoomScale(), 0.25f);
    // A fitted one follows the window.
    renderer->setZoomScale(0);
    window.frames();
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 0.25f);
    renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 960, 600});
    window.frames();
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 0.5f);
    // Fixed at the fit: no room to zoom.
    renderer->scrollRenderer()->setZoomFixed(true);
    window.frames();
    EXPECT_FLOAT_EQ(renderer->minimumZoomScale(), 0.5f);
    EXPECT_FLOAT_EQ(renderer->maximumZoomScale(), 0.5f);
    renderer->scrollRenderer()->setZoomFixed(false);
    window.frames();
    // Limits are the zoom mode's: in stretch mode they stay and nothing locks.
    renderer->setScaleMode(VLGLScaleModeStretch);
    window.frames();
    renderer->setMaximumZoomScale(7);
    window.frames();
    EXPECT_FLOAT_EQ(renderer->maximumZoomScale(), 2.0f);
    EXPECT_FALSE(renderer->scrollRenderer()->isMaxZoomLocked());
    // Mode 3 is one to one; mode 0 with a locked maximum keeps it through a refit.
    renderer->setScaleMode(VLGLScaleModeActualSize);
    window.frames();
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 1.0f);
    renderer->setScaleMode(VLGLScaleModeZoom);
    window.frames();
    renderer->setMaximumZoomScale(3);
    window.frames();
    renderer->setDesktopRect(KIntRect{0, 0, 1280, 720});
    window.frames();
    EXPECT_FLOAT_EQ(renderer->maximumZoomScale(), 3.0f);
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 0.75f);
}

// Mode 3 hides the shadows and takes the one-finger pan recognizer away; mode 0 gives both back.
TEST(VLGLRendererInput, ScaleModesChooseTheShadowsAndTheOneFingerPans) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 100, kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    renderer->setDesktopRect(KIntRect{0, 0, 400, 200});
    window.frames();
    EXPECT_EQ(renderer->panRecognizer()->view(), renderer->scrollRenderer());
    renderer->setScaleMode(VLGLScaleModeActualSize);
    renderer->setScaleMode(VLGLScaleModeActualSize);
    window.frames();
    EXPECT_FALSE(renderer->layerHolder()->shadowsVisibleNonatomic());
    EXPECT_EQ(renderer->panRecognizer()->view(), nullptr);
    // Outside mode 0 a one-finger pan never reaches the tree; two fingers and taps do.
    KSmartPtr<HandlerRecorder> recorder = kNew<HandlerRecorder>();
    renderer->singleTapHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::tap));
    renderer->panStepsPositiveXHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::plusX));
    const KPoint before = renderer->scrollRenderer()->pivotNonatomic();
    renderer->processEvent(KGLPanEvent::eventWithState(KGLEventBegan, 1, KPoint{100, 50}, KPoint{0, 0}, KPoint{0, 0}));
    renderer->processEvent(
        KGLPanEvent::eventWithState(KGLEventChanged, 1, KPoint{100, 50}, KPoint{-50, 0}, KPoint{0, 0}));
    window.frames();
    EXPECT_EQ(renderer->scrollRenderer()->pivotNonatomic().x, before.x);
    renderer->processEvent(KGLPanEvent::eventWithState(KGLEventBegan, 2, KPoint{100, 50}, KPoint{0, 0}, KPoint{0, 0}));
    renderer->processEvent(
        KGLPanEvent::eventWithState(KGLEventChanged, 2, KPoint{100, 50}, KPoint{25, 0}, KPoint{0, 0}));
    renderer->processEvent(KGLTapEvent::eventWithLocation(1, 1, KPoint{10, 90}));
    EXPECT_EQ(recorder->calls, std::vector<std::string>({"+x 100,50 2 2.5", "tap 10,10"}));
    renderer->setScaleMode(VLGLScaleModeZoom);
    window.frames();
    EXPECT_TRUE(renderer->layerHolder()->shadowsVisibleNonatomic());
    EXPECT_EQ(renderer->panRecognizer()->view(), renderer->scrollRenderer());
}

// What the scroll renderer reports becomes the handler lists' remote-desktop input.
TEST(VLGLRendererInput, TheScrollRenderersReportsBecomeRemoteInput) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 100, kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    renderer->setDesktopRect(KIntRect{100, 50, 400, 200});
    renderer->setScaleMode(VLGLScaleModeActualSize);
    window.frames();
    VLGLScrollRendererDelegate* delegate = renderer->scrollRenderer()->delegate;
    ASSERT_NE(delegate, nullptr);
    KSmartPtr<HandlerRecorder> recorder = kNew<HandlerRecorder>();
    renderer->panStepsPositiveXHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::plusX));
    renderer->panStepsNegativeXHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::minusX));
    renderer->panStepsPositiveYHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::plusY));
    renderer->panStepsNegativeYHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::minusY));
    renderer->edgeActionHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::edge));
    renderer->tabletPointHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::pen));
    renderer->horizontalWheelHandlers.push_back(kSelector(recorder.get(), &HandlerRecorder::wheel));
    auto& calls = recorder->calls;

    // Two-finger pans in steps of 10 remote pixels from where they began (scene (20, 90) is the
    // remote (120, 60)).
    auto pan = [&](int32_t state, KPoint t) {
        delegate->twoFingerPan(KGLPanEvent::eventWithState(state, 2, KPoint{20, 90}, t, KPoint{0, 0}));
    };
    pan(KGLEventBegan, {0, 0});
    pan(KGLEventChanged, {25, 0});
    pan(KGLEventChanged, {31, 0});
    pan(KGLEventChanged, {12, -10});
    pan(KGLEventEnded, {12, -10});
    EXPECT_EQ(calls,
              std::vector<std::string>({"+x 120,60 2 2.5", "+x 120,60 1 1.1", "-x 120,60 1 -1.8", "-y 120,60 1 -1.0"}));
    calls.clear();

    // Edges: 4 (top) gives 0; 0 gives nothing; nothing at all while observing.
    delegate->overscrollEdgeReleased(VLGLEdgeTop);
    delegate->overscrollEdgeReleased(VLGLEdgeNone);
    delegate->overscrollEdgeReleased(VLGLEdgeLeft);
    renderer->setObserveMode(true);
    delegate->overscrollEdgeReleased(VLGLEdgeRight);
    renderer->setObserveMode(false);
    EXPECT_EQ(calls, std::vector<std::string>({"edge 0", "edge 1"}));
    calls.clear();

    // The pen at the remote pixel under it, or at the virtual cursor in trackpad mode.
    KGLTabletPointRecord record;
    record.x = 30;
    record.y = 80;
    delegate->tabletPoint(KGLTabletPointEvent::eventWithTabletEvent(record));
    renderer->scrollRenderer()->setValueForKey(KGLNPointValue::valueWith(KPoint{7, 150}), VLGLKeyVirtualCursor);
    renderer->scrollRenderer()->setTrackpadMode(true);
    window.frames();
    delegate->tabletPoint(KGLTabletPointEvent::eventWithTabletEvent(record));
    renderer->scrollRenderer()->setTrackpadMode(false);
    window.frames();
    EXPECT_EQ(calls, std::vector<std::string>({"pen 130,70", "pen 107,100"}));
    calls.clear();

    // The horizontal wheel through the input path, held inside the desktop.
    renderer->processEvent(KGLMouseEvent::horizontalWheelEventWithLocation(KPoint{5, 6}, 2));
    renderer->processEvent(KGLMouseEvent::horizontalWheelEventWithLocation(KPoint{-40, 500}, 2));
    EXPECT_EQ(calls, std::vector<std::string>({"hwheel 105,56", "hwheel 100,249"}));
}

TEST(VLGLRendererInput, TouchIndicatorsShowAtTheirRemotePointOutsideObserveMode) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 100, kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    renderer->setDesktopRect(KIntRect{0, 0, 200, 100});
    renderer->setScaleMode(VLGLScaleModeActualSize);
    window.frames();
    std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    KSmartPtr<KMutableArray> frames = KMutableArray::array();
    frames->addObject(KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 4, 4, 16, false, white.data(), true));
    renderer->configureTouchIndicators(frames, frames);
    window.frames();
    KGLAnimatedSprite* first = renderer->touchIndicator(0);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->frame().width, 150);
    EXPECT_EQ(renderer->touchIndicator(1)->frame().width, 100);
    renderer->setObserveMode(true);
    renderer->showTouchIndicator(0, KPoint{20, 30});
    EXPECT_FALSE(first->isVisible());
    renderer->setObserveMode(false);
    renderer->showTouchIndicator(0, KPoint{20, 30});
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isPlaying());
    // The overlays' points grow upwards: the remote point 30 rows from the top is 70 from the bottom.
    EXPECT_EQ(first->anchor().x, 20);
    EXPECT_EQ(first->anchor().y, 70);
    renderer->hideTouchIndicator(0);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isPlaying());

    // Drawn where the remote point is: the 100-point second indicator about (150, 80) covers the
    // bottom right of the view and leaves its top black.
    KSmartPtr<KMutableArray> many = KMutableArray::array();
    for (int i = 0; i < 60; ++i)
        many->addObject(KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 4, 4, 16, false, white.data(), true));
    renderer->configureTouchIndicators(frames, many);
    renderer->touchIndicator(1)->setFramesPerSecond(1);
    renderer->showTouchIndicator(1, KPoint{150, 80});
    EXPECT_EQ(drawUntil(renderer, window.surface,
                        [&] {
                            return probeWindow(window.surface, {{150, 90, 255, 255, 255},
                                                                {150, 40, 255, 255, 255},
                                                                {150, 10, 0, 0, 0},
                                                                {60, 90, 0, 0, 0}});
                        }),
              "");
}

// The viewer's own pans and pinches scroll and zoom the view in scale mode 0 only.
TEST(VLGLRendererInput, InjectedGesturesMoveTheViewOnlyInZoomMode) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 100, kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    renderer->scrollRenderer()->setMinZoomCappedAtOne(true);
    renderer->setDesktopRect(KIntRect{0, 0, 400, 200});
    window.frames();
    renderer->setZoomScale(1);
    window.frames();
    const KPoint start = renderer->scrollRenderer()->pivotNonatomic();
    EXPECT_EQ(start.x, 100);  // the desktop's top-left corner at the view's
    renderer->panBegan(KPoint{100, 50});
    renderer->panChanged(KPoint{100, 50}, KPoint{-50, 0}, KPoint{0, 0});
    renderer->panChanged(KPoint{100, 50}, KPoint{-60, 0}, KPoint{0, 0});
    renderer->panEnded(KPoint{100, 50});
    window.frames();
    EXPECT_EQ(renderer->scrollRenderer()->pivotNonatomic().x, start.x + 60);
    renderer->setScaleMode(VLGLScaleModeActualSize);
    window.frames();
    const KPoint held = renderer->scrollRenderer()->pivotNonatomic();
    renderer->panBegan(KPoint{100, 50});
    renderer->panChanged(KPoint{100, 50}, KPoint{-50, 0}, KPoint{0, 0});
    renderer->zoomBegan(KPoint{100, 50});
    renderer->zoomChanged(KPoint{100, 50}, 2, 0);
    window.frames();
    EXPECT_EQ(renderer->scrollRenderer()->pivotNonatomic().x, held.x);
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 1.0f);
}

// After a lost context is recreated the scene's GPU objects are made again and every tile is
// uploaded again, so the window shows the desktop as before.
TEST(VLGLRendererInput, ReloadedAssetsDrawTheSamePicture) {
    REQUIRE_DISPLAY();
    constexpr int64_t kWidth = 160, kHeight = 96;
    RendererTestWindow window{int(kWidth), int(kHeight), kRendererNotObserving};
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = patternFrameBuffer(kWidth, kHeight);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, kWidth, kHeight});
    window.renderer->setDesktopRect(KIntRect{0, 0, kWidth, kHeight});
    window.renderer->addLayer(layer);
    window.renderer->setScaleMode(VLGLScaleModeActualSize);
    window.frames(8);
    const std::vector<uint32_t> wanted = scaledReference(kWidth, kHeight, 1, 0, 0, false, kWidth, kHeight);
    std::string where;
    ASSERT_EQ(largestDifference(window.surface, wanted, kWidth, kHeight, &where), 0) << where;
    EXPECT_EQ(window.renderer->reloadAssets(), 0);
    window.renderer->restoreAfterContextReset();
    window.frames(4);
    EXPECT_EQ(largestDifference(window.surface, wanted, kWidth, kHeight, &where), 0) << where;
    // A new density alone keeps the picture where it was.
    window.renderer->setContentScale(1);
    window.frames(2);
    EXPECT_EQ(largestDifference(window.surface, wanted, kWidth, kHeight, &where), 0) << where;
}

// The root view knows where the pointer rests (scene points, y up), so that an overlay fading
// under it can come back.
TEST(VLGLRendererInput, ThePointerMovedOverTheViewIsWhereTheRootViewSaysItIs) {
    REQUIRE_DISPLAY();
    RendererTestWindow window{200, 120, kRendererNotObserving};
    ASSERT_EQ(window.surface.failure(), "");
    window.renderer->pointerMoved(KPoint{30, 20});
    const KPoint at = window.renderer->rootView()->pointerLocation();
    EXPECT_DOUBLE_EQ(at.x, 30);
    EXPECT_DOUBLE_EQ(at.y, 100);
}
