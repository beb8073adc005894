// The multi-viewer's scene object: selection moves on the grid and in the zoomed state, the zoom
// in and out with its busy time, removals, taps reaching tiles and the pager, and the slide
// show stepping with the test's clock.
#include "MultiViewerTestScene.h"

#include "RFBClient.h"
#include "VLGLConnectionInfoPanel.h"
#include "VLGLDimmer.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLMultiViewerSlideShow.h"
#include "VLGLTiledSprite.h"
#include "connection/RFBFramebuffer.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLTextLabel.h"
#include "core/KString.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"

#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Seven tiles on a 1000 x 700 view without footers: at item width 0 one page of 4 x 3, at 0.5
// two pages of 3 x 2.
struct SevenTiles {
    KSmartPtr<SceneRecorder> recorder = kNew<SceneRecorder>();
    MultiViewerTestScene window{1000, 700};
    explicit SevenTiles(double itemWidth = 0.5, int count = 7) {
        if (!window.surface.failure().empty())
            return;
        recorder->listen(window.scene);
        window.scene->setFootersShown(false);
        window.scene->setItemWidth(itemWidth);
        window.scene->setItemCount(count);
        window.settle();
    }
    VLGLMultiViewerRenderer* scene() const { return window.scene; }
    int64_t page() const { return window.pager()->currentPage(); }
    std::vector<int> selectedFrames() const {
        std::vector<int> shown;
        for (int i = 0; i < scene()->itemCount(); ++i)
            if (window.tile(i)->selectionFrame()->isEffectivelyVisibleNonatomic())
                shown.push_back(i);
        return shown;
    }
};

// The centre of a tile in scene points (y up), from its frame on the shown page.
KPoint sceneCentre(MultiViewerTestScene& window, int index) {
    const KRect frame = window.tile(index)->frameNonatomic();
    const double pageX = double(window.pager()->currentPage()) * window.pager()->frameNonatomic().width;
    return KPoint{frame.x - pageX + frame.width / 2, frame.y + frame.height / 2};
}

}  // namespace

TEST(VLGLMultiViewerRenderer, TheSelectionMovesOnTheGridAndWraps) {
    REQUIRE_DISPLAY();
    struct Move {
        int32_t direction;
        int32_t selected;
        int64_t page;
    };
    const int32_t L = VLGLMultiViewerDirectionLeft, R = VLGLMultiViewerDirectionRight, U = VLGLMultiViewerDirectionUp,
                  D = VLGLMultiViewerDirectionDown;
    // 3 x 2 a page: 0 1 2 / 3 4 5 on page 0, 6 on page 1.
    const std::vector<Move> moves = {
        {R, 1, 0},                        // from no selection: the first tile of the page, then on
        {R, 2, 0}, {D, 5, 0}, {D, 5, 0},  // the last row keeps it
        {U, 2, 0}, {U, 2, 0},             // so does the first
        {R, 3, 0}, {R, 4, 0}, {R, 5, 0}, {R, 6, 1}, {D, 6, 1}, {R, 0, 0},  // right on the last wraps
        {L, 6, 1},                                                         // left on the first wraps too
    };
    SevenTiles seven;
    ASSERT_EQ(seven.window.surface.failure(), "");
    for (size_t i = 0; i < moves.size(); ++i) {
        seven.scene()->moveSelection(moves[i].direction, true);
        seven.window.settle();
        EXPECT_EQ(seven.scene()->selectedIndex(), moves[i].selected) << "move " << i;
        EXPECT_EQ(seven.page(), moves[i].page) << "move " << i;
        EXPECT_EQ(seven.selectedFrames(), std::vector<int>{moves[i].selected}) << "move " << i;
    }
    // The observers heard every move; the page changes made by the keys cleared nothing.
    ASSERT_EQ(seven.recorder->events.size(), moves.size());
    EXPECT_EQ(seven.recorder->events.front(), "select 1");
    EXPECT_EQ(seven.recorder->events.back(), "select 6");
}

TEST(VLGLMultiViewerRenderer, WithNoSelectionTheMoveStartsOnTheShownPage) {
    REQUIRE_DISPLAY();
    SevenTiles seven;
    ASSERT_EQ(seven.window.surface.failure(), "");
    seven.scene()->nextPage();
    seven.window.settle();
    ASSERT_EQ(seven.page(), 1);
    seven.scene()->moveSelection(VLGLMultiViewerDirectionLeft, false);
    seven.window.settle();
    EXPECT_EQ(seven.scene()->selectedIndex(), 5);
    EXPECT_EQ(seven.page(), 0);
}

TEST(VLGLMultiViewerRenderer, DownFromARowAboveAShortLastRowSelectsTheLastTile) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0);  // 4 x 3: 0 1 2 3 / 4 5 6
    ASSERT_EQ(seven.window.surface.failure(), "");
    for (int i = 0; i < 3; ++i)
        seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    ASSERT_EQ(seven.scene()->selectedIndex(), 3);
    seven.scene()->moveSelection(VLGLMultiViewerDirectionDown, false);
    EXPECT_EQ(seven.scene()->selectedIndex(), 6);
}

TEST(VLGLMultiViewerRenderer, PagingWrapsAndASwipedPageClearsTheSelection) {
    REQUIRE_DISPLAY();
    SevenTiles seven;
    ASSERT_EQ(seven.window.surface.failure(), "");
    ASSERT_EQ(seven.window.pager()->pageCount(), 2);
    seven.scene()->nextPage();
    seven.window.settle();
    EXPECT_EQ(seven.page(), 1);
    seven.scene()->nextPage();
    seven.window.settle();
    EXPECT_EQ(seven.page(), 0);
    seven.scene()->previousPage();
    seven.window.settle();
    EXPECT_EQ(seven.page(), 1);

    // From the first tile of page 1 to the last of page 0: the keys' page change keeps the
    // selection, one that the selection did not make drops it.
    seven.scene()->moveSelection(VLGLMultiViewerDirectionLeft, true);
    seven.window.settle();
    ASSERT_EQ(seven.scene()->selectedIndex(), 5);
    EXPECT_EQ(seven.page(), 0);
    seven.recorder->events.clear();
    seven.scene()->nextPage();
    seven.window.settle();
    EXPECT_EQ(seven.scene()->selectedIndex(), -1);
    EXPECT_EQ(seven.recorder->events, std::vector<std::string>{"select -1"});
    EXPECT_TRUE(seven.selectedFrames().empty());
}

// The selected tile grows to fill its page; input waits until the zoom has settled; in the
// zoomed state each page holds one tile and left and right move from tile to tile.
TEST(VLGLMultiViewerRenderer, TheZoomFillsThePageWithTheSelectedTileAndComesBack) {
    REQUIRE_DISPLAY();
    SevenTiles seven;
    ASSERT_EQ(seven.window.surface.failure(), "");
    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    ASSERT_EQ(seven.scene()->selectedIndex(), 2);
    const KRect gridFrame = seven.window.tile(2)->frameNonatomic();
    seven.recorder->events.clear();

    seven.scene()->toggleZoom();
    EXPECT_TRUE(seven.scene()->isZoomed());
    EXPECT_TRUE(seven.scene()->isBusy());
    EXPECT_EQ(seven.recorder->events, std::vector<std::string>{"stopped"});
    // Busy: keys, removals and taps wait for the zoom.
    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    seven.scene()->removeItem(0);
    seven.scene()->toggleZoom();
    EXPECT_EQ(seven.scene()->selectedIndex(), 2);
    EXPECT_EQ(seven.scene()->itemCount(), 7);
    EXPECT_TRUE(seven.scene()->isZoomed());

    // On the way through the 0.15 s grow.
    KRect growing = gridFrame;
    for (int i = 0; i < 4 && growing.width == gridFrame.width; ++i) {
        seven.window.frames(1, 0.04);
        growing = seven.window.tile(2)->frameNonatomic();
    }
    EXPECT_GT(growing.width, gridFrame.width);
    EXPECT_LT(growing.width, 1000);
    seven.window.settle();
    EXPECT_FALSE(seven.scene()->isBusy());
    EXPECT_TRUE(seven.window.pager()->isInZoomedState());
    // One tile a page; the zoomed tile on its own page, without footer or selection frame.
    const KRect zoomed = seven.window.tile(2)->frameNonatomic();
    EXPECT_EQ(zoomed.x, 2000);
    EXPECT_EQ(zoomed.y, 0);
    EXPECT_EQ(zoomed.width, 1000);
    EXPECT_EQ(zoomed.height, 700);
    EXPECT_EQ(seven.page(), 2);
    EXPECT_TRUE(seven.selectedFrames().empty());
    EXPECT_EQ(seven.window.tile(5)->frameNonatomic().x, 5000);
    EXPECT_TRUE(seven.window.tile(2)->isActiveNonatomic());

    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, true);
    seven.window.settle();
    EXPECT_EQ(seven.scene()->selectedIndex(), 3);
    EXPECT_EQ(seven.page(), 3);
    EXPECT_TRUE(seven.window.pager()->isZoomedTile(seven.window.tile(3)));

    // Out again: every tile back in its grid slot, the selected one framed.
    seven.scene()->toggleZoom();
    seven.window.settle();
    EXPECT_FALSE(seven.scene()->isZoomed());
    EXPECT_FALSE(seven.scene()->isBusy());
    EXPECT_FALSE(seven.window.pager()->isInZoomedState());
    EXPECT_EQ(seven.window.tile(2)->frameNonatomic().x, gridFrame.x);
    EXPECT_EQ(seven.window.tile(2)->frameNonatomic().width, gridFrame.width);
    EXPECT_EQ(seven.selectedFrames(), std::vector<int>{3});
    EXPECT_EQ(seven.page(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(seven.window.tile(i)->isActiveNonatomic()) << i;
}

TEST(VLGLMultiViewerRenderer, RemovingTilesMovesTheSelectionAndTellsTheObservers) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0, 3);
    ASSERT_EQ(seven.window.surface.failure(), "");
    // The selected last tile goes: the new last one is selected.
    seven.scene()->moveSelection(VLGLMultiViewerDirectionLeft, false);
    ASSERT_EQ(seven.scene()->selectedIndex(), 2);
    seven.recorder->events.clear();
    seven.scene()->removeItem(2);
    EXPECT_EQ(seven.scene()->selectedIndex(), 1);
    EXPECT_EQ(seven.recorder->events, (std::vector<std::string>{"stopped", "remove 2", "select 1"}));
    seven.window.settle();
    EXPECT_EQ(seven.selectedFrames(), std::vector<int>{1});
    // A tile before the selection goes: the index follows its tile.
    seven.scene()->removeItem(0);
    EXPECT_EQ(seven.scene()->selectedIndex(), 0);
    // Outside the list: nothing.
    seven.recorder->events.clear();
    seven.scene()->removeItem(5);
    seven.scene()->removeItem(-1);
    EXPECT_TRUE(seven.recorder->events.empty());
    // The only tile, zoomed: the zoom ends and nothing is selected.
    seven.scene()->toggleZoom();
    seven.window.settle();
    ASSERT_TRUE(seven.scene()->isZoomed());
    seven.scene()->removeSelectedItem();
    EXPECT_FALSE(seven.scene()->isZoomed());
    EXPECT_EQ(seven.scene()->selectedIndex(), -1);
    EXPECT_EQ(seven.recorder->events.back(), "select -1");
    seven.window.settle();
    EXPECT_FALSE(seven.window.pager()->isInZoomedState());
    EXPECT_EQ(seven.scene()->itemCount(), 0);
}

// Taps arrive through the render manager's hit tests: one selects the tile, two reach the
// double-click observers, one on the pager beside the tiles clears the selection, one in the
// toolbar's band is dropped.
TEST(VLGLMultiViewerRenderer, TapsSelectTilesAndClearTheSelection) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0);
    ASSERT_EQ(seven.window.surface.failure(), "");
    seven.window.show();
    const KPoint centre = sceneCentre(seven.window, 5);
    seven.scene()->dispatchEvent(KGLTapEvent::eventWithLocation(1, 1, centre));
    seven.window.frames(2);
    EXPECT_EQ(seven.scene()->selectedIndex(), 5);
    EXPECT_EQ(seven.selectedFrames(), std::vector<int>{5});
    seven.scene()->dispatchEvent(KGLTapEvent::eventWithLocation(1, 2, sceneCentre(seven.window, 1)));
    seven.window.frames(2);
    EXPECT_EQ(seven.recorder->events, (std::vector<std::string>{"select 5", "double 1"}));
    // Between the rows: the pager itself.
    seven.scene()->dispatchEvent(KGLTapEvent::eventWithLocation(1, 1, KPoint{500, 460}));
    seven.window.frames(2);
    EXPECT_EQ(seven.scene()->selectedIndex(), -1);
    EXPECT_EQ(seven.recorder->events.back(), "select -1");
}

// Every period the next page, the last wrapping to the first; a period of 0 ends the stepping,
// and so does stopping it during the wait.
TEST(VLGLMultiViewerRenderer, TheSlideShowStepsThroughThePagesWithTheClock) {
    REQUIRE_DISPLAY();
    SevenTiles seven(1, 3);  // one tile a page, three pages
    ASSERT_EQ(seven.window.surface.failure(), "");
    ASSERT_EQ(seven.window.pager()->pageCount(), 3);
    seven.scene()->setSlideShowPeriod(2);
    seven.window.frames(3, 0.5);
    EXPECT_EQ(seven.page(), 0);
    seven.window.frames(1, 0.6);  // 2.1 s
    seven.window.frames(10, 0.05);
    EXPECT_EQ(seven.page(), 1);
    seven.window.frames(4, 0.5);
    seven.window.frames(10, 0.05);
    EXPECT_EQ(seven.page(), 2);
    seven.window.frames(4, 0.5);  // from the last: to the first through the page change
    seven.window.frames(20, 0.05);
    EXPECT_EQ(seven.page(), 0);

    // Stopped during the wait: no further page.
    seven.window.frames(2, 0.5);
    seven.scene()->setSlideShowPeriod(0);
    seven.window.frames(20, 0.5);
    EXPECT_EQ(seven.page(), 0);

    // A period of 0 while running: the next step changes nothing and ends the chain.
    seven.scene()->setSlideShowPeriod(1);
    seven.window.frames(2, 0.3);
    seven.scene()->slideShow()->setPeriod(0);
    seven.window.frames(20, 0.3);
    EXPECT_EQ(seven.page(), 0);
    EXPECT_EQ(seven.scene()->slideShow()->periodNonatomic(), 0);
}

TEST(VLGLMultiViewerRenderer, WithOnePageEveryStepShowsThatPageAgain) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0, 2);
    ASSERT_EQ(seven.window.surface.failure(), "");
    seven.scene()->setSlideShowPeriod(1);
    seven.window.frames(20, 0.3);
    EXPECT_EQ(seven.page(), 0);
    // A toggled zoom stops it and says so once.
    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    seven.recorder->events.clear();
    seven.scene()->toggleZoom();
    EXPECT_EQ(std::count(seven.recorder->events.begin(), seven.recorder->events.end(), "stopped"), 1);
}

// The pointer over a tile whose footer is off shows the tile's hover text as the notifier's
// hint; leaving hides it; the zoomed tile shows its name in the info card instead.
TEST(VLGLMultiViewerRenderer, HoverShowsTheHintAndTheZoomedTileItsInfoCard) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0, 2);
    ASSERT_EQ(seven.window.surface.failure(), "");
    seven.scene()->setItemTitle(0, KSTR("office-pc"));
    seven.scene()->setItemStatus(0, KSTR("Connected"));
    seven.window.settle(5);
    auto* notifier = kQueryClass<KGLNotifierRenderer>(seven.scene()->renderManager()->notifierRenderer());
    ASSERT_NE(notifier, nullptr);
    seven.scene()->pointerMoved(sceneCentre(seven.window, 0));
    seven.window.settle();
    EXPECT_EQ(notifier->hintControlNonatomic(), seven.window.tile(0));
    seven.scene()->pointerLeft();
    seven.window.settle();
    EXPECT_NE(notifier->hintControlNonatomic(), seven.window.tile(0));

    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    ASSERT_EQ(seven.scene()->selectedIndex(), 0);
    seven.scene()->toggleZoom();
    seven.window.settle();
    KSmartPtr<KString> title = seven.scene()->infoPanel()->titleLabel()->text();
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->UTF8String(), "office-pc");
    // The zoomed tile shows no hint.
    seven.scene()->pointerMoved(KPoint{500, 350});
    seven.window.settle();
    EXPECT_NE(notifier->hintControlNonatomic(), seven.window.tile(0));
}

// A toolbar's band at the top stays free of tiles and of taps; the message sits in the middle of
// the view below it.
TEST(VLGLMultiViewerRenderer, TheToolbarBandStaysFreeAndTheMessageIsCentred) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0, 1);
    ASSERT_EQ(seven.window.surface.failure(), "");
    KSmartPtr<KGLSprite> toolbar = kNew<KGLSprite>();
    toolbar->setDefaultsFromRenderManager(seven.scene()->renderManager());
    toolbar->minimumHeight = 40;
    toolbar->setFrameNonatomic(KRect{0, 0, 1000, 40});
    seven.scene()->setToolbar(toolbar);
    seven.window.settle();
    const double inset = seven.window.pager()->topInset();
    ASSERT_GT(inset, 0);
    const KRect frame = seven.window.tile(0)->frameNonatomic();
    EXPECT_LE(frame.y + frame.height, 700 - inset);
    EXPECT_EQ(toolbar->frameNonatomic().y, 700 - inset);
    // A tap in the band does not clear the selection; one below it does.
    seven.scene()->moveSelection(VLGLMultiViewerDirectionRight, false);
    ASSERT_EQ(seven.scene()->selectedIndex(), 0);
    seven.window.pager()->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 1, KPoint{5, 700 - inset}));
    EXPECT_EQ(seven.scene()->selectedIndex(), 0);
    seven.window.pager()->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 1, KPoint{5, 700 - inset - 1}));
    EXPECT_EQ(seven.scene()->selectedIndex(), -1);

    seven.scene()->setMessage(KSTR("No computers"));
    seven.window.frames(2);
    KGLTextLabel* message = seven.scene()->messageLabel();
    ASSERT_NE(message, nullptr);
    const KRect placed = message->frameNonatomic();
    EXPECT_GT(placed.width, 0);
    EXPECT_EQ(placed.x, std::trunc((1000 - placed.width) / 2));
    EXPECT_EQ(placed.y, std::trunc((700 - placed.height - inset) / 2));
    seven.scene()->setMessage(nullptr);
    seven.window.frames(2);
    EXPECT_FALSE(message->isEffectivelyVisibleNonatomic());
}

// Only tiles on the shown page upload their layers; another page's tile uploads once it is shown.
TEST(VLGLMultiViewerRenderer, OnlyTilesInViewUploadTheirPictures) {
    REQUIRE_DISPLAY();
    SevenTiles seven(1, 3);  // one tile a page
    ASSERT_EQ(seven.window.surface.failure(), "");
    std::vector<KSmartPtr<VLGLFrameBufferLayer>> layers;
    for (int i = 0; i < 3; ++i) {
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(RFBClient::formatBGRA32);
        frameBuffer->setPhysicalSize(64, 48);
        frameBuffer->addDirtyRect(KIntRect{0, 0, 64, 48});
        frameBuffer->setComplete(true);
        KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
        layer->setFrame(KIntRect{0, 0, 64, 48});
        KSmartPtr<MVLPRenderer> renderer = seven.scene()->rendererAtIndex(i);
        renderer->addLayer(layer);
        renderer->setDesktopRect(KIntRect{0, 0, 64, 48});
        layers.push_back(layer);
    }
    seven.window.frames(4);
    auto uploads = [&](int i) {
        VLGLTiledSprite* sprite = layers[size_t(i)]->tiledSprite();
        return sprite ? sprite->tileUploadCount() : 0;
    };
    EXPECT_GT(uploads(0), 0u);
    EXPECT_EQ(uploads(2), 0u);
    seven.scene()->previousPage();  // from the first to the last
    seven.window.settle();
    EXPECT_EQ(seven.page(), 2);
    EXPECT_GT(uploads(2), 0u);
}

// Shutting the scene down shuts its render manager down and lets go of it; what the view may still
// call afterwards finds no manager and changes nothing.
TEST(VLGLMultiViewerRenderer, ShutdownLetsGoOfTheRenderManager) {
    REQUIRE_DISPLAY();
    SevenTiles seven(0.5, 3);
    ASSERT_EQ(seven.window.surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager(seven.scene()->renderManager());
    ASSERT_TRUE(manager);
    const int32_t held = manager->retainCount();
    seven.scene()->shutdown();
    EXPECT_EQ(seven.scene()->renderManager(), nullptr);
    EXPECT_LT(manager->retainCount(), held);

    KSmartPtr<KGLSprite> toolbar = kNew<KGLSprite>();
    seven.scene()->setToolbar(toolbar);
    seven.scene()->setBackgroundColor(KColor::colorWithRGBA(255, 255, 255, 255));
    seven.scene()->setItemCount(5);
    seven.scene()->setViewGeometry(1, 1, 1, KRect{0, 0, 800, 600});
    seven.scene()->invalidateScene();
    seven.scene()->pointerMoved(KPoint{10, 10});
    seven.scene()->setMessage(KSTR("No computers"));
    EXPECT_EQ(seven.scene()->itemCount(), 3);
    EXPECT_EQ(seven.scene()->renderFrame(), 0);
    EXPECT_EQ(seven.scene()->reloadAssets(), KResultFail);
}
