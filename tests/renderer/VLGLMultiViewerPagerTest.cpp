// The multi-viewer's pager in a real scene: tiles laid out on grid pages for several counts, view
// sizes, footer bands and item widths; paging, the zoom in and out, and taps on the pager.
#include "MultiViewerTestScene.h"

#include "RFBClient.h"
#include "VLGLDimmer.h"
#include "VLGLMultiViewerFooter.h"
#include "controls/KGLButton.h"
#include "controls/KGLPageRenderTree.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEvent.h"

#include "PrivateDisplay.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    const char* name;
    double viewWidth, viewHeight;
    int count;
    bool footers;
    double itemWidth;
    int64_t columns, rows, pages;
    double tileWidth, tileHeight;
    // A few tiles' origins (index, x, y).
    std::vector<std::array<double, 3>> origins;
};

}  // namespace

// The grid for a 1000 x 700 view (and a portrait one): a page-control band of 7 points, tiles of
// aspect 0.75 plus the footer band, 14 points apart, the item width growing them to one a page.
TEST(VLGLMultiViewerPager, TilesAreLaidOutOnGridPages) {
    REQUIRE_DISPLAY();
    const std::vector<LayoutCase> cases = {
        {"one tile", 1000, 700, 1, false, 0, 1, 1, 1, 886, 665, {{0, 57, 21}}},
        {"seven tiles",
         1000,
         700,
         7,
         false,
         0,
         4,
         3,
         1,
         232,
         174,
         {{0, 14, 483}, {1, 260, 483}, {2, 507, 483}, {3, 753, 483}, {4, 14, 266}, {6, 507, 266}}},
        {"thirteen tiles", 1000, 700, 13, false, 0, 5, 4, 1, 182, 137, {{0, 15, 534}, {5, 15, 368}, {10, 15, 202}}},
        {"seven at half width",
         1000,
         700,
         7,
         false,
         0.5,
         3,
         2,
         2,
         313,
         235,
         {{0, 15, 390}, {3, 15, 81}, {6, 1015, 390}}},
        {"seven at full width", 1000, 700, 7, false, 1, 1, 1, 7, 886, 665, {{0, 57, 21}, {1, 1057, 21}, {6, 6057, 21}}},
        {"portrait with footers", 800, 1000, 5, true, 0, 2, 3, 1, 369, 311, {{0, 20, 674}, {2, 20, 348}, {4, 20, 22}}},
        {"portrait at full width", 800, 1000, 5, true, 1, 1, 1, 5, 772, 614, {}},
    };
    MultiViewerTestScene window(640, 480);
    ASSERT_EQ(window.surface.failure(), "");
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.scene->setItemCount(0);
        window.scene->setFootersShown(c.footers);
        window.scene->setItemWidth(c.itemWidth);
        window.scene->setViewGeometry(1, 1, 1, KRect{0, 0, c.viewWidth, c.viewHeight});
        window.scene->setItemCount(c.count);
        window.settle();
        int64_t columns = 0, rows = 0;
        window.pager()->gridSize(&columns, &rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(window.pager()->pageCount(), c.pages);
        for (int i = 0; i < c.count; ++i) {
            const KRect frame = window.tile(i)->frameNonatomic();
            EXPECT_EQ(frame.width, c.tileWidth) << i;
            EXPECT_EQ(frame.height, c.tileHeight) << i;
        }
        for (const auto& origin : c.origins) {
            const KRect frame = window.tile(int(origin[0]))->frameNonatomic();
            EXPECT_EQ(frame.x, origin[1]) << origin[0];
            EXPECT_EQ(frame.y, origin[2]) << origin[0];
        }
    }
}

TEST(VLGLMultiViewerPager, TheTileWidthSearchKeepsTheMinimumForFewOrNoTiles) {
    EXPECT_EQ(VLGLMultiViewerPager::tileWidthForArea(1000, 693, 0, 0), 180);
    EXPECT_NEAR(VLGLMultiViewerPager::tileWidthForArea(1000, 693, 1, 0), 886.67, 0.01);
    EXPECT_NEAR(VLGLMultiViewerPager::tileWidthForArea(1000, 693, 7, 0), 232.5, 0.01);
    EXPECT_NEAR(VLGLMultiViewerPager::tileWidthForArea(1000, 693, 13, 0), 183.2, 0.01);
    EXPECT_NEAR(VLGLMultiViewerPager::tileWidthForArea(800, 993, 5, 35), 369.78, 0.01);
    // Too many tiles for the area: the minimum.
    EXPECT_EQ(VLGLMultiViewerPager::tileWidthForArea(300, 200, 40, 0), 180);
}

// A view smaller than one tile still holds one tile a page, and locating a tile never divides by
// an empty grid.
TEST(VLGLMultiViewerPager, AViewSmallerThanOneTileShowsOneTileAPage) {
    REQUIRE_DISPLAY();
    MultiViewerTestScene window(640, 480);
    ASSERT_EQ(window.surface.failure(), "");
    window.scene->setViewGeometry(1, 1, 1, KRect{0, 0, 150, 120});
    window.scene->setItemCount(3);
    window.settle();
    int64_t columns = 0, rows = 0;
    window.pager()->gridSize(&columns, &rows);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(window.pager()->pageCount(), 3);
    EXPECT_EQ(window.pager()->locateTile(2).page, 2);
    window.scene->moveSelection(VLGLMultiViewerDirectionRight, false);
    window.settle();
    EXPECT_EQ(window.scene->selectedIndex(), 1);
}

// The page control's band under the tiles: its dot picture's height, the margin's third value
// (the scene sets 5, 10, 10) and 7 points.
TEST(VLGLMultiViewerPager, ThePageControlsDotPictureWidensTheBandUnderTheTiles) {
    REQUIRE_DISPLAY();
    MultiViewerTestScene window(1000, 700);
    ASSERT_EQ(window.surface.failure(), "");
    std::vector<uint8_t> pixels(size_t(12 * 12 * 4), 0xFF);
    KSmartPtr<KBitmap> dot = KBitmap::bitmapWithPixels(RFBClient::formatBGRA32, 12, 12, 48, false, pixels.data(), true);
    KBitmap* const dots[6] = {dot, dot, dot, dot, dot, dot};
    window.scene->setPageControlImages(dots, nullptr);
    window.scene->setFootersShown(false);
    window.scene->setItemCount(1);
    window.settle();
    // H = 700 - (12 + 10 + 7) = 671: the tile is (671 - 28) high and 4 / 3 as wide.
    const KRect frame = window.tile(0)->frameNonatomic();
    EXPECT_EQ(frame.height, 643);
    EXPECT_EQ(frame.width, 857);
    EXPECT_EQ(frame.y, 29 + 14);
}

// The arrow pictures go to the four arrows in the row's order: first, previous, next, last; the
// page label between previous and next takes none.
TEST(VLGLMultiViewerPager, EachArrowOfThePageStripGetsItsOwnPicture) {
    REQUIRE_DISPLAY();
    MultiViewerTestScene window(640, 480);
    ASSERT_EQ(window.surface.failure(), "");
    std::vector<uint8_t> pixels(size_t(8 * 8 * 4), 0xFF);
    KSmartPtr<KBitmap> arrows[12];
    KBitmap* arrowPointers[12];
    for (int i = 0; i < 12; ++i) {
        arrows[i] = KBitmap::bitmapWithPixels(RFBClient::formatBGRA32, 8, 8, 32, false, pixels.data(), true);
        arrowPointers[i] = arrows[i].get();
    }
    window.scene->setPageControlImages(nullptr, arrowPointers);
    window.settle();
    KMutableArray* items = window.pager()->arrowHolder()->subObjectsNonatomic();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->count(), 5u);
    const struct {
        uint64_t item;
        int picture;
    } cases[] = {{0, 0}, {1, 3}, {3, 6}, {4, 9}};
    for (const auto& c : cases) {
        KGLButton* button = kQueryClass<KGLButton>(items->objectAtIndex(c.item).get());
        ASSERT_TRUE(button) << "item " << c.item;
        EXPECT_EQ(button->normalImageNonatomic(false).get(), arrows[c.picture].get()) << "item " << c.item;
        EXPECT_EQ(button->pushedImageNonatomic(false).get(), arrows[c.picture + 1].get()) << "item " << c.item;
        EXPECT_EQ(button->hoverImageNonatomic(false).get(), arrows[c.picture + 2].get()) << "item " << c.item;
    }
}
