// One multi-viewer tile: its renderer face (what a protocol client hands it), its layout (the
// picture shrunk to fit and centred, the footer band, spinners and selection frame), the hover
// texts of its footer, and what it draws, read back from the window.
#include "MultiViewerTestScene.h"

#include "RFBClient.h"
#include "VLGLDimmer.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLMultiViewerFooter.h"
#include "VLGLShadowSprite.h"
#include "VLGLSpinner.h"
#include "connection/RFBFramebuffer.h"
#include "controls/KGLTextLabel.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEvent.h"

#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

K_CLASS_STATICS(ScaleRecorder);

class ScaleRecorder : public KInherits<KObject, ScaleRecorder_statics::typeNameVal> {
public:
    void scaled(int32_t index, float scale) { scales.emplace_back(index, scale); }
    std::vector<std::pair<int32_t, float>> scales;
};

// A frame buffer of one colour (BGRA in memory), complete unless asked otherwise.
KSmartPtr<RFBFramebuffer> solidFrameBuffer(int64_t width, int64_t height, uint8_t r, uint8_t g, uint8_t b,
                                           bool complete = true) {
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(RFBClient::formatBGRA32);
    frameBuffer->setPhysicalSize(width, height);
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        KBitmap* bitmap = frameBuffer->bitmap();
        for (int64_t y = 0; y < height; ++y) {
            uint8_t* row = bitmap->rowPointer(y);
            for (int64_t x = 0; x < width; ++x) {
                row[x * 4] = b;
                row[x * 4 + 1] = g;
                row[x * 4 + 2] = r;
                row[x * 4 + 3] = 255;
            }
        }
        frameBuffer->addDirtyRect(KIntRect{0, 0, width, height});
    }
    frameBuffer->setComplete(complete);
    return frameBuffer;
}

// Hands the tile's renderer a layer over the frame buffer, as a protocol client does.
KSmartPtr<VLGLFrameBufferLayer> attach(MVLPRenderer* renderer, RFBFramebuffer* frameBuffer, int64_t width,
                                       int64_t height) {
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, width, height});
    renderer->addLayer(layer);
    renderer->setDesktopRect(KIntRect{0, 0, width, height});
    return layer;
}

KSmartPtr<KBitmap> squareImage(int64_t side) {
    std::vector<uint8_t> pixels(size_t(side * side * 4), 0xFF);
    return KBitmap::bitmapWithPixels(RFBClient::formatBGRA32, side, side, side * 4, false, pixels.data(), true);
}

// One tile on a 1000 x 700 view: (57, 21, 886, 665) without footers.
struct OneTile {
    MultiViewerTestScene window{1000, 700};
    explicit OneTile(bool footers = false) {
        if (!window.surface.failure().empty())
            return;
        window.scene->setFootersShown(footers);
        window.scene->setItemCount(1);
        window.settle();
    }
    VLGLMultiViewerItem* tile() const { return window.tile(0); }
};

}  // namespace

TEST(VLGLMultiViewerItem, TheRendererFaceTakesLayersAndTheDesktopFromAnyThread) {
    REQUIRE_DISPLAY();
    OneTile one;
    ASSERT_EQ(one.window.surface.failure(), "");
    KSmartPtr<MVLPRenderer> renderer = one.window.scene->rendererAtIndex(0);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(kQueryClass<VLGLMultiViewerItem>(renderer.get()), one.tile());
    EXPECT_NE(kQueryClass<MVLPWindowedRenderer>(renderer.get()), nullptr);
    EXPECT_EQ(renderer->prepare(), 0);
    EXPECT_NE(renderer->context(), nullptr);
    renderer->setIsMerged(false);
    EXPECT_TRUE(renderer->isMerged());

    // From a connection's thread: queued, read back as queued, applied at the next frame.
    KSmartPtr<RFBFramebuffer> frameBuffer = solidFrameBuffer(400, 300, 200, 40, 40);
    KSmartPtr<VLGLFrameBufferLayer> layer;
    std::thread client([&] { layer = attach(renderer, frameBuffer, 400, 300); });
    client.join();
    EXPECT_EQ(renderer->desktopRect().width, 400);
    ASSERT_NE(renderer->layers(), nullptr);
    EXPECT_EQ(renderer->layers()->count(), 1u);
    one.window.frames(3);
    EXPECT_TRUE(one.tile()->layerHolder()->isEffectivelyVisibleNonatomic());
    EXPECT_FALSE(one.tile()->darkDimmer()->isEffectivelyVisibleNonatomic());
    renderer->removeAllLayers();
    one.window.frames(3);
    EXPECT_EQ(renderer->layers()->count(), 0u);
    EXPECT_FALSE(one.tile()->layerHolder()->isEffectivelyVisibleNonatomic());
    EXPECT_TRUE(one.tile()->darkDimmer()->isEffectivelyVisibleNonatomic());
}

// The remote desktop is shrunk to fit the content area, never enlarged, and centred; the scale
// shown reaches the observers once it moves by more than 0.1.
TEST(VLGLMultiViewerItem, ThePictureIsShrunkToFitAndCentred) {
    REQUIRE_DISPLAY();
    OneTile one;
    ASSERT_EQ(one.window.surface.failure(), "");
    KSmartPtr<ScaleRecorder> recorder = kNew<ScaleRecorder>();
    one.window.scene->scaleObservers.emplace_back(kSelector(recorder.get(), &ScaleRecorder::scaled));
    KSmartPtr<MVLPRenderer> renderer = one.window.scene->rendererAtIndex(0);
    struct Case {
        int64_t width, height;
        float scale;
        float tx, ty;
    };
    // Tile (57, 21, 886, 665): a small desktop at 1.0 in the middle, a large one at 886 / 1600.
    const float large = 886.0f / 1600.0f;
    const std::vector<Case> cases = {
        {400, 300, 1.0f, 243, 182.5f},
        {1600, 1200, large, (886 - large * 1600) / 2 + (1 - large) * 57, (1 - large) * 21 + (665 - large * 1200) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        renderer->removeAllLayers();
        attach(renderer, solidFrameBuffer(c.width, c.height, 10, 20, 30), c.width, c.height);
        one.window.frames(3);
        const KMatrix& m = one.tile()->layerHolder()->transformNonatomic();
        EXPECT_NEAR(m.m[0], c.scale, 1e-4);
        EXPECT_NEAR(m.m[5], c.scale, 1e-4);
        EXPECT_NEAR(m.m[12], c.tx, 0.01);
        EXPECT_NEAR(m.m[13], c.ty, 0.01);
        EXPECT_EQ(one.tile()->shadow()->frameNonatomic().width, double(c.width));
    }
    ASSERT_EQ(recorder->scales.size(), 1u);
    EXPECT_EQ(recorder->scales[0].first, 0);
    EXPECT_NEAR(recorder->scales[0].second, large, 1e-4);
}

// Layers without a first complete picture (or a desktop without size) keep the tile dark; the
// big spinner asked for shows until the picture is complete.
TEST(VLGLMultiViewerItem, UntilTheFirstCompletePictureTheTileStaysDarkWithItsSpinner) {
    REQUIRE_DISPLAY();
    OneTile one;
    ASSERT_EQ(one.window.surface.failure(), "");
    one.window.scene->setSpinnerImage(squareImage(32));
    KSmartPtr<MVLPRenderer> renderer = one.window.scene->rendererAtIndex(0);
    KSmartPtr<RFBFramebuffer> frameBuffer = solidFrameBuffer(400, 300, 10, 200, 10, false);
    attach(renderer, frameBuffer, 400, 300);
    one.window.scene->setItemWaitingForPicture(0);
    one.window.frames(3);
    EXPECT_TRUE(one.tile()->darkDimmer()->isEffectivelyVisibleNonatomic());
    EXPECT_FALSE(one.tile()->layerHolder()->isEffectivelyVisibleNonatomic());
    EXPECT_TRUE(one.tile()->spinner()->isEffectivelyVisibleNonatomic());
    // Centred in the content area at its own size.
    EXPECT_EQ(one.tile()->spinner()->frameNonatomic().x, double((886 - 32) / 2));
    EXPECT_EQ(one.tile()->spinner()->frameNonatomic().y, double((665 - 32) / 2));
    frameBuffer->setComplete(true);
    one.window.frames(3);
    EXPECT_FALSE(one.tile()->spinner()->isEffectivelyVisibleNonatomic());
    EXPECT_FALSE(one.tile()->darkDimmer()->isEffectivelyVisibleNonatomic());
    EXPECT_TRUE(one.tile()->layerHolder()->isEffectivelyVisibleNonatomic());
    // A desktop without size: no picture, no division by zero.
    renderer->setDesktopRect(KIntRect{0, 0, 0, 0});
    one.window.frames(3);
    EXPECT_TRUE(one.tile()->darkDimmer()->isEffectivelyVisibleNonatomic());
    EXPECT_EQ(one.tile()->layerHolder()->transformNonatomic().m[0], 1.0f);
}

TEST(VLGLMultiViewerItem, FramesAreWholePointsAndTheBandSitsUnderThePicture) {
    REQUIRE_DISPLAY();
    OneTile one(true);
    ASSERT_EQ(one.window.surface.failure(), "");
    one.window.scene->setSmallSpinnerImage(squareImage(20));
    one.window.frames(3);
    VLGLMultiViewerItem* tile = one.tile();
    tile->setFrameNonatomic(KRect{10.7, 20.9, 300.6, 200.2});
    EXPECT_EQ(tile->frameNonatomic().x, 10);
    EXPECT_EQ(tile->frameNonatomic().y, 20);
    EXPECT_EQ(tile->frameNonatomic().width, 300);
    EXPECT_EQ(tile->frameNonatomic().height, 200);
    tile->layout(false);
    const KRect selection = tile->selectionFrame()->frameNonatomic();
    EXPECT_EQ(selection.x, -7);
    EXPECT_EQ(selection.y, -7);
    EXPECT_EQ(selection.width, 314);
    EXPECT_EQ(selection.height, 214);
    EXPECT_EQ(tile->footerHeight(), 35);
    const KRect dark = tile->darkDimmer()->frameNonatomic();
    EXPECT_EQ(dark.y, 35);
    EXPECT_EQ(dark.height, 165);
    EXPECT_EQ(tile->smallSpinner()->frameNonatomic().y, 200 - 20 - 10);

    // Footer switched off: at once hidden, the whole tile is content.
    tile->footer()->setShownNonatomic(false);
    tile->layout(false);
    EXPECT_EQ(tile->footerHeight(), 0);
    EXPECT_FALSE(tile->footer()->isEffectivelyVisibleNonatomic());
    EXPECT_EQ(tile->darkDimmer()->frameNonatomic().y, 0);
    EXPECT_EQ(tile->darkDimmer()->frameNonatomic().height, 200);
    EXPECT_EQ(tile->smallSpinner()->frameNonatomic().x, 10);
    EXPECT_EQ(tile->smallSpinner()->frameNonatomic().y, 200 - 20 - 10);
    // On again: shown at the next layout.
    tile->footer()->setShownNonatomic(true);
    EXPECT_FALSE(tile->footer()->isEffectivelyVisibleNonatomic());
    tile->layout(false);
    EXPECT_TRUE(tile->footer()->isEffectivelyVisibleNonatomic());
    EXPECT_EQ(tile->darkDimmer()->frameNonatomic().y, 35);
}

// The hover text: the title and status together while the footer is off, the status alone when
// the footer has to cut it, nothing while the footer shows everything.
TEST(VLGLMultiViewerItem, TheHoverTextStandsInForWhatTheFooterDoesNotShow) {
    REQUIRE_DISPLAY();
    OneTile one(true);
    ASSERT_EQ(one.window.surface.failure(), "");
    VLGLMultiViewerRenderer* scene = one.window.scene;
    auto hover = [&]() -> std::string {
        one.window.settle(5);
        KString* title = one.tile()->titleNonatomic();
        return title ? title->UTF8String() : "";
    };
    scene->setItemTitle(0, KSTR("office-pc"));
    scene->setItemStatus(0, KSTR("Connected"));
    EXPECT_EQ(hover(), "");
    const std::string longStatus(400, 'x');
    scene->setItemStatus(0, KString::stringWithUTF8String(longStatus.c_str()));
    EXPECT_EQ(hover(), longStatus);
    // The status label is cut to the picture's width.
    EXPECT_LE(one.tile()->statusLabel()->frameNonatomic().width, 886);
    scene->setFootersShown(false);
    scene->setItemStatus(0, KSTR("Connected"));
    EXPECT_EQ(hover(), "office-pc: Connected");
    scene->setItemStatus(0, nullptr);
    EXPECT_EQ(hover(), "office-pc");
    scene->setItemTitle(0, nullptr);
    EXPECT_EQ(hover(), "");
}

// What the window shows: the remote picture in the middle of its tile (the background beside it),
// the dark content area of a tile without picture, and the light frame around the selected tile.
TEST(VLGLMultiViewerItem, TheWindowShowsPicturesDarkTilesAndTheSelectionFrame) {
    REQUIRE_DISPLAY();
    MultiViewerTestScene window(1000, 700);
    ASSERT_EQ(window.surface.failure(), "");
    window.scene->setFootersShown(false);
    window.scene->setItemCount(2);
    window.settle();
    // Two tiles side by side: grid of 2 x 1 (or wider); read their frames.
    const KRect first = window.tile(0)->frameNonatomic();
    const KRect second = window.tile(1)->frameNonatomic();
    ASSERT_GT(first.width, 100);
    attach(window.scene->rendererAtIndex(0), solidFrameBuffer(160, 120, 200, 40, 40), 160, 120);
    window.scene->moveSelection(VLGLMultiViewerDirectionRight, false);  // selects tile 1
    ASSERT_EQ(window.scene->selectedIndex(), 1);
    auto toWindow = [](double x, double y) { return std::pair<int, int>{int(x), int(700 - 1 - y)}; };
    const auto picture = toWindow(first.x + first.width / 2, first.y + first.height / 2);
    const auto pictureOutside = toWindow(first.x + first.width / 2 - 100, first.y + first.height / 2);
    const auto dark = toWindow(second.x + second.width / 2, second.y + second.height / 2);
    const auto frame = toWindow(second.x - 3, second.y + second.height / 2);
    std::string difference = "nothing drawn";
    for (int i = 0; i < 60 && !difference.empty(); ++i) {
        window.show();
        std::vector<uint32_t> grabbed;
        if (!window.surface.grabWindow(&grabbed)) {
            difference = "no grab";
            continue;
        }
        auto at = [&](std::pair<int, int> p) { return grabbed[size_t(p.second * 1000 + p.first)] & 0xFFFFFFu; };
        auto near = [](uint32_t got, int r, int g, int b) {
            return std::abs(int(got & 0xFF) - r) <= 2 && std::abs(int((got >> 8) & 0xFF) - g) <= 2 &&
                   std::abs(int((got >> 16) & 0xFF) - b) <= 2;
        };
        char line[160];
        std::snprintf(line, sizeof line, "picture %06x, beside it %06x, dark %06x, frame %06x", at(picture),
                      at(pictureOutside), at(dark), at(frame));
        difference = near(at(picture), 200, 40, 40) && near(at(pictureOutside), 0, 0, 0) &&
                             near(at(dark), 48, 48, 48) && near(at(frame), 216, 225, 232)
                         ? ""
                         : line;
        multiViewerTestTime() += 0.05;
    }
    EXPECT_EQ(difference, "");
}

// A connection keeps its tile's renderer after the tile was removed, or after the scene went: the
// tile no longer points into the scene, and what the connection still calls is harmless.
TEST(VLGLMultiViewerItem, ARemovedTileKeptByItsConnectionStaysHarmless) {
    REQUIRE_DISPLAY();
    KSmartPtr<MVLPRenderer> kept;
    KSmartPtr<MVLPRenderer> afterScene;
    {
        MultiViewerTestScene window(640, 480);
        ASSERT_EQ(window.surface.failure(), "");
        window.scene->setItemCount(2);
        window.settle();
        kept = window.scene->rendererAtIndex(0);
        afterScene = window.scene->rendererAtIndex(1);
        window.scene->removeItem(0);
        window.settle();
        auto* tile = kQueryClass<VLGLMultiViewerItem>(kept.get());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->pager(), nullptr);
        EXPECT_TRUE(tile->singleTapObservers.empty());
        tile->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 1, KPoint{1, 1}));
        attach(kept, solidFrameBuffer(32, 32, 1, 2, 3), 32, 32);
        window.settle();
        EXPECT_EQ(window.scene->itemCount(), 1);
    }
    attach(afterScene, solidFrameBuffer(32, 32, 1, 2, 3), 32, 32);
    afterScene->removeAllLayers();
    EXPECT_EQ(kQueryClass<VLGLMultiViewerItem>(afterScene.get())->pager(), nullptr);
}

// A connection thread keeps changing the desktop while the GUI thread draws: every change reaches
// the scene at a frame, and the last one is what the tile shows.
TEST(VLGLMultiViewerItem, DesktopChangesFromAConnectionThreadMeetFramesSafely) {
    REQUIRE_DISPLAY();
    OneTile one;
    ASSERT_EQ(one.window.surface.failure(), "");
    KSmartPtr<MVLPRenderer> renderer = one.window.scene->rendererAtIndex(0);
    attach(renderer, solidFrameBuffer(1600, 1200, 9, 9, 9), 1600, 1200);
    std::atomic<bool> done{false};
    std::thread client([&] {
        for (int i = 0; i < 300; ++i)
            renderer->setDesktopRect(i % 2 ? KIntRect{0, 0, 1600, 1200} : KIntRect{0, 0, 400, 300});
        renderer->setDesktopRect(KIntRect{0, 0, 400, 300});
        done = true;
    });
    while (!done)
        one.window.frames(1);
    client.join();
    one.window.frames(3);
    EXPECT_EQ(one.tile()->layerHolder()->desktopRect().width, 400);
    EXPECT_NEAR(one.tile()->layerHolder()->transformNonatomic().m[0], 1.0f, 1e-5);
}
