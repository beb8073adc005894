// The tile grids of both tiled-sprite families without a GPU: a state manager whose textures
// remember what they were given shows which bitmap pixels every tile reads, which tiles an update
// uploads again, and how the texture pool grows and shrinks.
#include "controls/KGLTiledSprite.h"
#include "controls/KGLTiledSprite2.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The tile's pixels name their own bitmap position: red and green the low bits of x and y, blue
// and alpha their high bits.
uint32_t pixelAt(int64_t x, int64_t y) {
    return uint32_t(x & 0xff) | uint32_t(y & 0xff) << 8 | uint32_t((x >> 8) & 0xff) << 16 |
           uint32_t((y >> 8) & 0xff) << 24;
}

// Rows stored top-down, or bottom-up when flipped; every pixel says where it is in the picture.
KSmartPtr<KBitmap> namedBitmap(int64_t width, int64_t height, bool flipped = false) {
    std::vector<uint32_t> pixels(size_t(width * height));
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            pixels[size_t((flipped ? height - 1 - y : y) * width + x)] = pixelAt(x, y);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, flipped, pixels.data(), true);
}

}  // namespace

K_CLASS_STATICS(RecordingTexture);
K_CLASS_STATICS(RecordingStateManager);

class RecordingTexture : public KInherits<KGLTexture, RecordingTexture_statics::typeNameVal> {
public:
    KResult setPixels(KBitmap* bitmap) override {
        ++uploads;
        size = bitmap->size();
        // The picture's top-left pixel of the tile, whatever the row order.
        const int64_t row = bitmap->flipped() ? size.height - 1 : 0;
        first = *reinterpret_cast<const uint32_t*>(bitmap->pixels() + row * bitmap->bytesPerRow());
        return 0;
    }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
    int uploads = 0;
    KIntSize size{0, 0};
    uint32_t first = 0;
};

class RecordingStateManager : public KInherits<KGLStateManager, RecordingStateManager_statics::typeNameVal> {
public:
    KSmartPtr<KGLTexture> createTexture() override { return KSmartPtr<KGLTexture>(kNew<RecordingTexture>().get()); }
};

namespace {

// A render manager without a GPU whose state manager makes recording textures; changes apply at
// once.
struct TileScene {
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    KSmartPtr<RecordingStateManager> state = kNew<RecordingStateManager>();
    TileScene() { manager->setTransactionsEnabled(false); }
    ~TileScene() { manager->shutdown(); }
    RecordingTexture* tile(KGLTileGrid& grid, uint64_t index) {
        return static_cast<RecordingTexture*>(grid.textureAt(index));
    }
};

// The render manager reaches its state manager only through a context; the grids are given the
// recording one directly.
void rebuild(KGLTiledSprite* sprite, RecordingStateManager* state) {
    sprite->grid().rebuild(state, sprite->contentBitmapNonatomic(), sprite->imageSizeNonatomic(),
                           [sprite](int64_t x, int64_t y) { return sprite->tileSourceRect(x, y); });
}

std::vector<int64_t> sorted(std::vector<int64_t> tiles) {
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

}  // namespace

TEST(KGLTiledSprite, CutsTheImageIntoTilesFromTheBottomRowUp) {
    TileScene scene;
    KSmartPtr<KGLTiledSprite> sprite = kNew<KGLTiledSprite>();
    sprite->setDefaultsFromRenderManager(scene.manager);
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    sprite->setImageSizeNonatomic(KIntSize{1000, 600});
    rebuild(sprite, scene.state);
    KGLTileGrid& grid = sprite->grid();
    EXPECT_EQ(grid.columns(), 4);
    EXPECT_EQ(grid.rows(), 3);
    ASSERT_EQ(grid.textureCount(), 12u);
    EXPECT_FALSE(sprite->rebuildMarkNonatomic());
    struct Case {
        uint64_t tile;
        int64_t width, height, x, y;
    };
    // Tile 0 is the bottom-left tile: image rows 512 to 599.
    for (const Case& c : {Case{0, 256, 88, 0, 512}, Case{3, 232, 88, 768, 512}, Case{4, 256, 256, 0, 256},
                          Case{9, 256, 256, 256, 0}, Case{11, 232, 256, 768, 0}}) {
        RecordingTexture* texture = scene.tile(grid, c.tile);
        EXPECT_EQ(texture->uploads, 1) << c.tile;
        EXPECT_EQ(texture->size.width, c.width) << c.tile;
        EXPECT_EQ(texture->size.height, c.height) << c.tile;
        EXPECT_EQ(texture->first, pixelAt(c.x, c.y)) << c.tile;
    }

    // Exactly two tiles each way; then none, and the pool is emptied.
    sprite->setImageSizeNonatomic(KIntSize{512, 512});
    rebuild(sprite, scene.state);
    EXPECT_EQ(grid.columns() * grid.rows(), 4);
    EXPECT_EQ(scene.tile(grid, 0)->size.height, 256);
    sprite->setImageSizeNonatomic(KIntSize{0, 0});
    rebuild(sprite, scene.state);
    EXPECT_EQ(grid.textureCount(), 0u);

    // A tile side of 0 builds nothing and does not fail.
    sprite->setImageSizeNonatomic(KIntSize{1000, 600});
    sprite->setTileSizeNonatomic(KIntSize{0, 256});
    rebuild(sprite, scene.state);
    EXPECT_EQ(grid.textureCount(), 0u);
}

TEST(KGLTiledSprite, ThePoolKeepsItsTexturesAndGrowsOrShrinksAtTheEnd) {
    TileScene scene;
    KSmartPtr<KGLTiledSprite> sprite = kNew<KGLTiledSprite>();
    sprite->setDefaultsFromRenderManager(scene.manager);
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    sprite->setImageSizeNonatomic(KIntSize{512, 512});
    rebuild(sprite, scene.state);
    std::vector<KGLTexture*> first;
    for (uint64_t i = 0; i < 4; ++i)
        first.push_back(sprite->grid().textureAt(i));
    sprite->setImageSizeNonatomic(KIntSize{1000, 600});
    rebuild(sprite, scene.state);
    ASSERT_EQ(sprite->grid().textureCount(), 12u);
    for (uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(sprite->grid().textureAt(i), first[i]) << i;
    KGLTexture* last = sprite->grid().textureAt(3);
    sprite->setImageSizeNonatomic(KIntSize{512, 512});
    rebuild(sprite, scene.state);
    EXPECT_EQ(sprite->grid().textureCount(), 4u);
    EXPECT_EQ(sprite->grid().textureAt(3), last);
}

TEST(KGLTiledSprite, BitmapScaleAndBitmapEdgesCutTheSourceRectangle) {
    KSmartPtr<KGLTiledSprite> sprite = kNew<KGLTiledSprite>();
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    sprite->setBitmapScaleNonatomic(2.0);
    const KIntRect scaled = sprite->tileSourceRect(256, 0);
    EXPECT_EQ(scaled.x, 512);
    EXPECT_EQ(scaled.y, 0);
    EXPECT_EQ(scaled.width, 488) << "cut at the bitmap's right edge";
    EXPECT_EQ(scaled.height, 512);
    sprite->setBitmapScaleNonatomic(1.0);
    const KIntRect beyond = sprite->tileSourceRect(1024, 768);
    EXPECT_EQ(beyond.width, 0);
    EXPECT_EQ(beyond.height, 0);
}

TEST(KGLTiledSprite, BottomUpBitmapsAreReadAtTheRightRows) {
    TileScene scene;
    KSmartPtr<KGLTiledSprite> sprite = kNew<KGLTiledSprite>();
    sprite->setContentBitmapNonatomic(namedBitmap(600, 300, true));
    sprite->setImageSizeNonatomic(KIntSize{600, 300});
    rebuild(sprite, scene.state);
    // Tile 0 shows image rows 256 to 299, tile 3 rows 0 to 255.
    EXPECT_EQ(scene.tile(sprite->grid(), 0)->first, pixelAt(0, 256));
    EXPECT_EQ(scene.tile(sprite->grid(), 0)->size.height, 44);
    EXPECT_EQ(scene.tile(sprite->grid(), 4)->first, pixelAt(256, 0));
}

TEST(KGLTiledSprite, TilesAreBuiltOnlyWhenTheBitmapMatchesTheFrameInPixels) {
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    manager->setTransactionsEnabled(false);
    KSmartPtr<KGLTiledSprite> sprite = kNew<KGLTiledSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setContentScaleNonatomic(2);
    sprite->setFrameNonatomic(KRect{0, 0, 500, 300});
    sprite->setImageSizeNonatomic(KIntSize{1000, 600});
    KMatrix identity;
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        identity, identity, identity, KRect{0, 0, 500, 300}, KRect{0, 0, 500, 300}, 0, 1, false, false, 0, 0);
    sprite->setContentBitmapNonatomic(namedBitmap(500, 300));
    sprite->prepare(info);
    EXPECT_TRUE(sprite->rebuildMarkNonatomic()) << "500 x 300 pixels do not fill 500 x 300 points at scale 2";
    EXPECT_FALSE(sprite->grid().hasTiles());
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    sprite->prepare(info);
    EXPECT_FALSE(sprite->rebuildMarkNonatomic());
    EXPECT_EQ(sprite->grid().tileCount(), 12);

    // Key 12 is taken and changes nothing; a null tile size stores 0 x 0 and marks.
    EXPECT_TRUE(sprite->setValueForKey(KNumber::numberWithInt(2), 12));
    EXPECT_FALSE(sprite->rebuildMarkNonatomic());
    sprite->setValueForKey(nullptr, KGLKeyTileSize);
    EXPECT_EQ(sprite->tileSize().width, 0);
    EXPECT_TRUE(sprite->rebuildMarkNonatomic());
    EXPECT_EQ(sprite->gridCount(), 1);
    manager->shutdown();
}

TEST(KGLUpdatableTiledSprite, AnUpdateUploadsOnlyTheTilesTheDirtyRectangleTouches) {
    TileScene scene;
    KSmartPtr<KGLUpdatableTiledSprite> sprite = kNew<KGLUpdatableTiledSprite>();
    sprite->setDefaultsFromRenderManager(scene.manager);
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    EXPECT_FALSE(sprite->rebuildMarkNonatomic()) << "the updatable sprite's bitmap does not mark";
    sprite->setImageSizeNonatomic(KIntSize{1000, 600});
    rebuild(sprite, scene.state);
    sprite->updateTiles();
    EXPECT_TRUE(sprite->grid().lastUploadedTiles().empty()) << "nothing dirty";

    struct Case {
        KIntRect dirty;
        std::vector<int64_t> tiles;
    };
    const Case cases[] = {
        {{300, 10, 20, 20}, {9}},
        {{0, 590, 1000, 10}, {0, 1, 2, 3}},
        {{1001, 0, 5, 5}, {}},
        // A right edge of 512 touches columns 0 and 1 only.
        {{0, 0, 512, 10}, {8, 9}},
        // Past the right and bottom edges: clipped to the image.
        {{990, 590, 100, 100}, {3}},
        // Left of and above the image: from its edge.
        {{-50, -50, 60, 60}, {8}},
    };
    for (const Case& c : cases) {
        sprite->addDirtyRectNonatomic(c.dirty);
        sprite->updateTiles();
        EXPECT_EQ(sorted(sprite->grid().lastUploadedTiles()), c.tiles) << c.dirty.x << "," << c.dirty.y;
        EXPECT_EQ(sprite->dirtyRectNonatomic().width, 0) << "emptied";
    }
    // Whole tiles are uploaded again.
    RecordingTexture* tile9 = scene.tile(sprite->grid(), 9);
    EXPECT_EQ(tile9->size.width, 256);
    EXPECT_EQ(tile9->first, pixelAt(256, 0));

    // Two rectangles unite; the first after an update replaces the empty one.
    sprite->addDirtyRectNonatomic(KIntRect{10, 10, 5, 5});
    sprite->addDirtyRectNonatomic(KIntRect{100, 100, 10, 10});
    const KIntRect united = sprite->dirtyRectNonatomic();
    EXPECT_EQ(united.x, 10);
    EXPECT_EQ(united.y, 10);
    EXPECT_EQ(united.width, 100);
    EXPECT_EQ(united.height, 100);

    // The transactional path: key 27 collects (uniting with what is there), key 25 updates.
    sprite->addDirtyRect(KIntRect{300, 10, 20, 20});
    sprite->requestUpdate();
    EXPECT_EQ(sorted(sprite->grid().lastUploadedTiles()), (std::vector<int64_t>{8, 9}));
    EXPECT_TRUE(sprite->flag());
    sprite->setFlag(false);
    EXPECT_FALSE(sprite->flag());
}

TEST(KGLUpdatableTiledSprite, AnUpdateWithoutABitmapDoesNotFail) {
    TileScene scene;
    KSmartPtr<KGLUpdatableTiledSprite> sprite = kNew<KGLUpdatableTiledSprite>();
    sprite->setDefaultsFromRenderManager(scene.manager);
    sprite->setImageSizeNonatomic(KIntSize{100, 100});
    sprite->updateTiles();
    EXPECT_TRUE(sprite->rebuildMarkNonatomic());
    sprite->setContentBitmapNonatomic(nullptr);
    sprite->addDirtyRectNonatomic(KIntRect{0, 0, 10, 10});
    sprite->updateTiles();
}

namespace {

void rebuild2(KGLTiledSprite2* sprite, RecordingStateManager* state) {
    const KIntRect source = sprite->sourceRectNonatomic();
    sprite->grid().rebuild(state, sprite->contentBitmap().get(), KIntSize{source.width, source.height},
                           [sprite](int64_t x, int64_t y) { return sprite->tileSourceRect(x, y); });
}

}  // namespace

TEST(KGLTiledSprite2, TilesASourceRectangleOfTheBitmap) {
    TileScene scene;
    KSmartPtr<KGLTiledSprite2> sprite = kNew<KGLTiledSprite2>();
    sprite->setDefaultsFromRenderManager(scene.manager);
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    KIntRect source = sprite->sourceRect();
    EXPECT_EQ(source.width, 1000);
    EXPECT_EQ(source.height, 600);
    EXPECT_TRUE(sprite->rebuildMarkNonatomic());

    sprite->setSourceRectNonatomic(KIntRect{100, 50, 600, 400});
    rebuild2(sprite, scene.state);
    KGLTileGrid& grid = sprite->grid();
    EXPECT_EQ(grid.columns(), 3);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(scene.tile(grid, 0)->first, pixelAt(100, 306));
    EXPECT_EQ(scene.tile(grid, 0)->size.width, 256);
    EXPECT_EQ(scene.tile(grid, 0)->size.height, 144);
    EXPECT_EQ(scene.tile(grid, 2)->first, pixelAt(612, 306));
    EXPECT_EQ(scene.tile(grid, 2)->size.width, 88);

    // The same rectangle keeps the mark as it was; another x sets it.
    grid.rebuildMark = false;
    sprite->setSourceRectNonatomic(KIntRect{100, 50, 600, 400});
    EXPECT_FALSE(sprite->rebuildMarkNonatomic());
    sprite->setSourceRectNonatomic(KIntRect{101, 50, 600, 400});
    EXPECT_TRUE(sprite->rebuildMarkNonatomic());

    // Reaching beyond the bitmap's right edge: edge tiles are cut there.
    sprite->setSourceRectNonatomic(KIntRect{900, 0, 300, 100});
    const KIntRect cut = sprite->tileSourceRect(0, 0);
    EXPECT_EQ(cut.width, 100);
    const KIntRect outside = sprite->tileSourceRect(256, 0);
    EXPECT_EQ(outside.width, 0);

    // Keys 12 and 22 change nothing.
    grid.rebuildMark = false;
    sprite->setValueForKey(KNumber::numberWithInt(3), 12);
    sprite->setValueForKey(KNumber::numberWithInt(3), KGLKeyTiled2GridCount);
    EXPECT_FALSE(sprite->rebuildMarkNonatomic());
    EXPECT_EQ(sprite->gridCount(), 1);
}

TEST(KGLUpdatableTiledSprite2, DirtyRectanglesAreRelativeToTheSourceRectangle) {
    TileScene scene;
    KSmartPtr<KGLUpdatableTiledSprite2> sprite = kNew<KGLUpdatableTiledSprite2>();
    sprite->setDefaultsFromRenderManager(scene.manager);
    sprite->setSourceRectNonatomic(KIntRect{100, 50, 600, 400});
    sprite->setContentBitmapNonatomic(namedBitmap(1000, 600));
    const KIntRect kept = sprite->sourceRectNonatomic();
    EXPECT_EQ(kept.x, 100) << "a bitmap leaves the source rectangle alone";
    rebuild2(sprite, scene.state);
    sprite->addDirtyRectNonatomic(KIntRect{0, 0, 10, 10});
    sprite->updateTiles();
    EXPECT_EQ(sprite->grid().lastUploadedTiles(), std::vector<int64_t>{3});
    EXPECT_EQ(scene.tile(sprite->grid(), 3)->first, pixelAt(100, 50));
}
