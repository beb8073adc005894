// The mosaic sprite (its tile model for several frame and texture sizes, and the tiles drawn at
// the texture's size) and the nine-patch sprite (where each piece goes, and the nine pieces drawn).
#include "ControlDrawSupport.h"
#include "ControlTestSupport.h"

#include "controls/KGLMosaicSprite.h"
#include "controls/KGLNinePatchSprite.h"

#include "core/KNull.h"
#include "scene/KGLModel.h"
#include "scene/KGLPlatformObject.h"

using namespace scenetest;
using namespace controltest;

namespace {

K_CLASS_STATICS(SizedTexture);
class SizedTexture : public KInherits<KGLTexture, SizedTexture_statics::typeNameVal> {
public:
    explicit SizedTexture(KIntSize pixels) : m_pixels(pixels) {}
    KResult setPixels(KBitmap*) override { return 0; }
    KIntSize size() const override { return m_pixels; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}

private:
    KIntSize m_pixels;
};

// Columns' widths of the bottom row, rows' heights of the left column, and the largest u and v.
struct Tiles {
    std::vector<float> widths, heights;
    float maxU = 0, maxV = 0;
    size_t quads = 0, indices = 0;
};

Tiles tilesOf(const KGLMosaicSprite* sprite) {
    Tiles tiles;
    const KGLModel* model = sprite->model();
    if (!model)
        return tiles;
    const std::vector<float>& v = model->vertices();
    tiles.quads = v.size() / 20;
    tiles.indices = model->indices().size();
    for (size_t q = 0; q < tiles.quads; ++q) {
        const float* quad = &v[q * 20];
        if (quad[1] == 0)
            tiles.widths.push_back(quad[5] - quad[0]);
        if (quad[0] == 0)
            tiles.heights.push_back(quad[11] - quad[6]);
        tiles.maxU = std::max(tiles.maxU, quad[8]);
        tiles.maxV = std::max(tiles.maxV, quad[4]);
    }
    return tiles;
}

}  // namespace

TEST(KGLMosaicModel, TilesAtTheTextureSizeCutAtTheRightAndBottom) {
    struct Case {
        const char* name;
        KRect frame;
        KIntSize texture;
        std::vector<float> widths, heights;
        float maxU, maxV;
    };
    const Case cases[] = {
        {"100 x 50 over 32 x 32", {0, 0, 100, 50}, {32, 32}, {32, 32, 32, 4}, {18, 32}, 1, 1},
        {"64 x 64 over 32 x 32", {0, 0, 64, 64}, {32, 32}, {32, 32}, {32, 32}, 1, 1},
        {"fractional width", {0, 0, 100.7, 32}, {32, 32}, {32, 32, 32, 4}, {32}, 1, 1},
        {"smaller than the texture", {5, 7, 10, 20}, {32, 32}, {10}, {20}, 10.0f / 32, 20.0f / 32},
    };
    for (const Case& c : cases) {
        KSmartPtr<KGLMosaicSprite> sprite = kNew<KGLMosaicSprite>();
        sprite->setGLTextureNonatomic(kNew<SizedTexture>(c.texture));
        sprite->setFrameNonatomic(c.frame);
        EXPECT_TRUE(sprite->needsModelRebuild());
        sprite->rebuildModel();
        const Tiles tiles = tilesOf(sprite);
        EXPECT_EQ(tiles.widths, c.widths) << c.name;
        EXPECT_EQ(tiles.heights, c.heights) << c.name;
        EXPECT_EQ(tiles.quads, c.widths.size() * c.heights.size()) << c.name;
        EXPECT_EQ(tiles.indices, tiles.quads * 6) << c.name;
        EXPECT_FLOAT_EQ(tiles.maxU, c.maxU) << c.name;
        EXPECT_FLOAT_EQ(tiles.maxV, c.maxV) << c.name;
    }
    // The first case's cut tiles: the right column's u reaches 0.125, the bottom row's v 0.5625.
    KSmartPtr<KGLMosaicSprite> sprite = kNew<KGLMosaicSprite>();
    sprite->setGLTextureNonatomic(kNew<SizedTexture>(KIntSize{32, 32}));
    sprite->setFrameNonatomic(KRect{0, 0, 100, 50});
    sprite->rebuildModel();
    const std::vector<float>& v = sprite->model()->vertices();
    EXPECT_FLOAT_EQ(v[3 * 20 + 8], 0.125f);
    EXPECT_FLOAT_EQ(v[0 * 20 + 4], 0.5625f);
    EXPECT_EQ(std::vector<uint32_t>(sprite->model()->indices().begin() + 6, sprite->model()->indices().begin() + 12),
              (std::vector<uint32_t>{4, 5, 6, 6, 7, 4}));
    // The tiles are the object's model, as its geometry reports it: 8 quads.
    EXPECT_EQ(sprite->valueForKey(12).get(), static_cast<KObject*>(sprite->model()));
    EXPECT_EQ(sprite->vertexCount(), 32u);
    EXPECT_EQ(sprite->triangleCount(), 16u);
    // Setting key 12 from outside leaves the tiles in place; a new frame builds a new model.
    KSmartPtr<KObject> built = sprite->valueForKey(12);
    EXPECT_TRUE(sprite->setValueForKey(nullptr, 12));
    EXPECT_EQ(sprite->valueForKey(12), built);
    sprite->setFrameNonatomic(KRect{0, 0, 64, 64});
    sprite->rebuildModel();
    EXPECT_NE(sprite->valueForKey(12), built);
    EXPECT_EQ(sprite->triangleCount(), 8u);

    KSmartPtr<KGLMosaicSprite> empty = kNew<KGLMosaicSprite>();
    empty->setGLTextureNonatomic(kNew<SizedTexture>(KIntSize{0, 32}));
    empty->setFrameNonatomic(KRect{0, 0, 10, 10});
    empty->rebuildModel();
    EXPECT_FALSE(empty->model()) << "an empty texture builds nothing";
    EXPECT_TRUE(empty->setValueForKey(nullptr, 12));
}

TEST(KGLNinePatchPlacement, PiecesGoToTheirCornersEdgesAndCentre) {
    const KRect frame{0, 0, 100, 60};
    KIntSize sizes[9] = {{10, 10}, {1, 10}, {10, 10}, {10, 1}, {1, 1}, {10, 1}, {10, 10}, {1, 10}, {10, 10}};
    struct Case {
        int piece;
        KGLPiecePlacement wanted;
    };
    const Case cases[] = {
        {0, {10, 10, 0, 50}}, {2, {10, 10, 90, 50}}, {6, {10, 10, 0, 0}},   {8, {10, 10, 90, 0}}, {1, {80, 10, 10, 50}},
        {3, {10, 40, 0, 10}}, {4, {80, 40, 10, 10}}, {5, {10, 40, 90, 10}}, {7, {80, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        const KGLPiecePlacement got = KGLNinePatchSprite::placement(c.piece, frame, sizes);
        EXPECT_EQ(got.sx, c.wanted.sx) << c.piece;
        EXPECT_EQ(got.sy, c.wanted.sy) << c.piece;
        EXPECT_EQ(got.tx, c.wanted.tx) << c.piece;
        EXPECT_EQ(got.ty, c.wanted.ty) << c.piece;
    }
    // Without the top-left corner the top edge and the centre start at x and are W - w2 wide.
    sizes[0] = KIntSize{0, 0};
    EXPECT_EQ(KGLNinePatchSprite::placement(1, frame, sizes).tx, 0);
    EXPECT_EQ(KGLNinePatchSprite::placement(1, frame, sizes).sx, 90);
    EXPECT_EQ(KGLNinePatchSprite::placement(4, frame, sizes).sx, 90);
    // A taller bottom-right corner: the right edge starts on top of it.
    sizes[8] = KIntSize{10, 20};
    EXPECT_EQ(KGLNinePatchSprite::placement(5, frame, sizes).ty, 20);
    EXPECT_EQ(KGLNinePatchSprite::placement(5, frame, sizes).sy, 30);
}

namespace {

KSmartPtr<KBitmap> solidBitmap(uint32_t color, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width * height), color);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

}  // namespace

TEST_F(ControlDrawFixture, MosaicRepeatsItsTextureAtItsOwnSize) {
    ASSERT_EQ(failure(), "");
    // 4 x 4 texels: the top row red and green alternating, the other rows blue.
    std::vector<uint32_t> texels(16, rgba(0, 0, 255));
    texels[0] = texels[2] = rgba(255, 0, 0);
    texels[1] = texels[3] = rgba(0, 255, 0);
    KSmartPtr<KGLTexture> texture = textureOf(texels, 4, 4);
    ASSERT_TRUE(texture);
    KSmartPtr<KGLMosaicSprite> mosaic = kNew<KGLMosaicSprite>();
    mosaic->setDefaultsFromRenderManager(manager);
    mosaic->setGLTexture(texture);
    mosaic->setFrame(KRect{0, 0, 10, 6});
    KMatrix moved;
    moved.initWithTranslation(20, 10, 0);
    mosaic->setTransform(moved);
    tree->addSubObject(mosaic);
    std::vector<uint32_t> pixels = draw();
    // Rows 0..5 from the bottom of the sprite at y 10..15: rows 37..32 from the top. Row 0 is the
    // cut bottom row (2 high), showing the texture's top 2 rows at their size.
    auto texelAt = [&](int sx, int sy) {
        // Sprite pixel (sx, sy) from its bottom left; the bottom tile row shows texture rows 0..1.
        const int rowFromTileTop = sy < 2 ? 1 - sy : 3 - (sy - 2);
        return texels[size_t(rowFromTileTop * 4 + sx % 4)];
    };
    for (int sy = 0; sy < 6; ++sy)
        for (int sx = 0; sx < 10; ++sx)
            ASSERT_EQ(at(pixels, 20 + sx, kHeight - 1 - (10 + sy)), texelAt(sx, sy)) << sx << "," << sy;
    EXPECT_EQ(at(pixels, 30, kHeight - 11), rgba(0, 0, 0)) << "cut at the frame";
    EXPECT_EQ(at(pixels, 19, kHeight - 11), rgba(0, 0, 0));
}

TEST_F(ControlDrawFixture, NinePatchDrawsCornersAtTheirSizeAndStretchesTheRest) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KMutableArray> pieces = KMutableArray::array();
    const int sizes[9][2] = {{4, 4}, {1, 4}, {4, 4}, {4, 1}, {1, 1}, {4, 1}, {4, 4}, {1, 4}, {4, 4}};
    for (int i = 0; i < 9; ++i)
        pieces->addObject(solidBitmap(rgba(uint8_t(25 * i + 20), uint8_t(200 - 20 * i), 90), sizes[i][0], sizes[i][1]));
    KSmartPtr<KGLNinePatchSprite> patch = kNew<KGLNinePatchSprite>();
    patch->setDefaultsFromRenderManager(manager);
    patch->setFrame(KRect{10, 10, 20, 12});
    patch->setPieceBitmaps(pieces);
    tree->addSubObject(patch);
    std::vector<uint32_t> pixels = draw();
    auto color = [](int i) { return rgba(uint8_t(25 * i + 20), uint8_t(200 - 20 * i), 90); };
    // From the top left: the frame spans columns 10..29 and rows 26..37.
    const struct {
        int x, y, piece;
    } probes[] = {
        {10, 26, 0}, {13, 29, 0}, {14, 26, 1}, {25, 29, 1}, {26, 26, 2}, {29, 29, 2}, {10, 30, 3}, {13, 33, 3},
        {14, 30, 4}, {25, 33, 4}, {29, 33, 5}, {10, 34, 6}, {13, 37, 6}, {20, 37, 7}, {26, 34, 8}, {29, 37, 8},
    };
    for (const auto& p : probes)
        EXPECT_EQ(at(pixels, p.x, p.y), color(p.piece)) << p.x << "," << p.y;
    EXPECT_EQ(at(pixels, 9, 30), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 30, 30), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 20, 25), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 20, 38), rgba(0, 0, 0));

    // Nine nulls: nothing drawn, no failure.
    KSmartPtr<KMutableArray> nulls = KMutableArray::array();
    for (int i = 0; i < 9; ++i)
        nulls->addObject(KNull::null());
    patch->setPieceBitmaps(nulls);
    pixels = draw();
    EXPECT_EQ(at(pixels, 20, 30), rgba(0, 0, 0));
    ASSERT_TRUE(patch->pieceTexturesNonatomic());
    EXPECT_EQ(patch->pieceTexturesNonatomic()->count(), 9u);
}

TEST_F(ControlDrawFixture, NinePatchFilteringReachesThePiecesAlreadyMade) {
    ASSERT_EQ(failure(), "");
    // Only the centre: it takes the whole frame.
    KSmartPtr<KMutableArray> pieces = KMutableArray::array();
    for (int i = 0; i < 9; ++i)
        pieces->addObject(i == 4 ? static_cast<KObject*>(redBlueTexels().get()) : KNull::null());
    KSmartPtr<KGLNinePatchSprite> patch = kNew<KGLNinePatchSprite>();
    patch->setDefaultsFromRenderManager(manager);
    patch->setFrame(KRect{0, 8, 32, 16});
    patch->setPieceBitmaps(pieces);
    tree->addSubObject(patch);
    EXPECT_NE(at(draw(), 15, 30), rgba(255, 0, 0)) << "smooth by default: the two texels blend";
    patch->setFilteringModeNonatomic(0);
    std::vector<uint32_t> pixels = draw();
    EXPECT_EQ(at(pixels, 15, 30), rgba(255, 0, 0));
    EXPECT_EQ(at(pixels, 16, 30), rgba(0, 0, 255));
}

TEST_F(ControlDrawFixture, MosaicThatGoesAwayHandsItsBufferToTheRenderSide) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLTexture> texture = textureOf(std::vector<uint32_t>(16, rgba(0, 0, 255)), 4, 4);
    ASSERT_TRUE(texture);
    KSmartPtr<KGLMosaicSprite> mosaic = kNew<KGLMosaicSprite>();
    mosaic->setDefaultsFromRenderManager(manager);
    mosaic->setGLTexture(texture);
    mosaic->setFrame(KRect{0, 0, 10, 6});
    tree->addSubObject(mosaic);
    draw();
    ASSERT_TRUE(mosaic->model());
    expectBufferReleasedOnTheRenderSide(mosaic, mosaic->model()->vertexBuffer());
}
