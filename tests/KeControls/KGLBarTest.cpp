// The bar: its three quads computed from the frame, stops and cap widths, only when the frame is
// set; and the bar drawn, read back pixel by pixel.
#include "ControlDrawSupport.h"
#include "ControlTestSupport.h"

#include "controls/KGLBar.h"

#include "core/KNumber.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLValues.h"

using namespace scenetest;
using namespace controltest;

namespace {

// Pins the bar's geometry on two levels: the floats in its mesh, read with a stub texture and
// without drawing, and the pixels of a real draw. Stops and cap widths are only stored; setting
// the frame turns them into twelve vertices, provided a texture is present, so the order of the
// setters matters. Setters ending in Nonatomic and setValueForKey take effect at once, while the
// plain ones queue until frame() or draw() runs.
K_CLASS_STATICS(StoredTexture);
// A texture that stands for one with storage, for tests that only look at the vertices.
class StoredTexture : public KInherits<KGLTexture, StoredTexture_statics::typeNameVal> {
public:
    KResult setPixels(KBitmap*) override { return 0; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
};

struct Vertex {
    float x, y, u, v;
};

Vertex vertexOf(const KGLBar* bar, size_t index) {
    // A vertex is five floats: x, y, one skipped here, then u and v, so vertex 9 starts at float
    // 45. The index has to stay below twelve, the bar's vertex count.
    const float* v = &bar->mesh().vertices()[index * 5];
    return Vertex{v[0], v[1], v[3], v[4]};
}

class KGLBarTest : public SceneFixture {
protected:
    KSmartPtr<KGLBar> barWithImage() {
        KSmartPtr<KGLBar> bar = node<KGLBar>();
        bar->setGLTextureNonatomic(kNew<StoredTexture>());
        return bar;
    }
};

}  // namespace

TEST_F(KGLBarTest, VerticesFollowTheFrameStopsAndCaps) {
    struct Case {
        const char* name;
        float stops[4];
        float startCap, endCap;
        double width, height;
        // x of the four columns (0, start cap end, end cap start, width) and the u of the cap edges.
        float x1, x2;
        float u[4];
    };
    // The columns follow from the caps: x1 is the start cap and x2 the width less the end cap, as
    // in 300 - 93 = 207. With caps of 30 on a width of 40, x2 is 10, left of x1, and is not
    // clamped.
    const Case cases[] = {
        {"defaults, 100 by 10", {0.5f, 0.44f, 0.56f, 0.5f}, 0, 0, 100, 10, 0, 100, {0.5f, 0.44f, 0.56f, 0.5f}},
        {"toolbar caps, 300 wide",
         {0.27480915f, 0.27480915f, 0.29007635f, 0.29007635f},
         36,
         93,
         300,
         40,
         36,
         207,
         {0.27480915f, 0.27480915f, 0.29007635f, 0.29007635f}},
        {"caps wider than the bar turn the middle over",
         {0.2f, 0.3f, 0.7f, 0.8f},
         30,
         30,
         40,
         5,
         30,
         10,
         {0.2f, 0.3f, 0.7f, 0.8f}},
        {"one point wide", {0.2f, 0.3f, 0.7f, 0.8f}, 0, 0, 1, 1, 0, 1, {0.2f, 0.3f, 0.7f, 0.8f}},
    };
    for (const Case& c : cases) {
        KSmartPtr<KGLBar> bar = barWithImage();
        bar->setValueForKey(
            KGLVectorValue::valueWith(KVector::vectorWithComponents(c.stops[0], c.stops[1], c.stops[2], c.stops[3])),
            KGLKeyTextureStops);
        bar->setValueForKey(KNumber::numberWithFloat(c.startCap), KGLKeyStartCapLength);
        bar->setValueForKey(KNumber::numberWithFloat(c.endCap), KGLKeyEndCapLength);
        // Set last, since this call computes the vertices from the values above. The origin 5, 7
        // must not show up in them: the expected corners start at 0, 0.
        bar->setFrameNonatomic(KRect{5, 7, c.width, c.height});
        const float w = float(c.width), h = float(c.height);
        // Corners run counter-clockwise from the bottom left, with v 1 at the bottom. The inner
        // columns appear twice because neighbouring quads may need different u at the same x: with
        // the defaults, x 100 has u 0.56 in the middle quad and 0.5 in the end cap.
        const Vertex wanted[12] = {
            {0, 0, 0, 1},         {c.x1, 0, c.u[0], 1}, {c.x1, h, c.u[0], 0}, {0, h, 0, 0},
            {c.x1, 0, c.u[1], 1}, {c.x2, 0, c.u[2], 1}, {c.x2, h, c.u[2], 0}, {c.x1, h, c.u[1], 0},
            {c.x2, 0, c.u[3], 1}, {w, 0, 1, 1},         {w, h, 1, 0},         {c.x2, h, c.u[3], 0},
        };
        for (size_t i = 0; i < 12; ++i) {
            const Vertex got = vertexOf(bar, i);
            EXPECT_FLOAT_EQ(got.x, wanted[i].x) << c.name << ", vertex " << i;
            EXPECT_FLOAT_EQ(got.y, wanted[i].y) << c.name << ", vertex " << i;
            EXPECT_FLOAT_EQ(got.u, wanted[i].u) << c.name << ", vertex " << i;
            EXPECT_FLOAT_EQ(got.v, wanted[i].v) << c.name << ", vertex " << i;
        }
    }
    // Two triangles per quad, base + 0, 1, 2 and base + 2, 3, 0, with bases 0, 4 and 8.
    EXPECT_EQ(std::vector<uint32_t>(KGLBar::kIndices, KGLBar::kIndices + 18),
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
}

TEST_F(KGLBarTest, OnlyANewFrameMovesTheVertices) {
    KSmartPtr<KGLBar> bar = barWithImage();
    bar->setFrameNonatomic(KRect{0, 0, 100, 10});
    bar->setValueForKey(KNumber::numberWithFloat(20), KGLKeyStartCapLength);
    EXPECT_FLOAT_EQ(vertexOf(bar, 1).x, 0) << "a cap set after the frame waits for the next frame";
    // The same rectangle again still recomputes; skipping equal frames would leave the new cap
    // width unused.
    bar->setFrameNonatomic(KRect{0, 0, 100, 10});
    EXPECT_FLOAT_EQ(vertexOf(bar, 1).x, 20);

    KSmartPtr<KGLBar> bare = node<KGLBar>();
    bare->setFrameNonatomic(KRect{0, 0, 100, 10});
    bare->setGLTextureNonatomic(kNew<StoredTexture>());
    // Vertex 9 is the bottom right corner of the end cap, so its x equals the width once computed.
    // Adding the texture alone does not compute it, though the frame itself was kept.
    EXPECT_FLOAT_EQ(vertexOf(bare, 9).x, 0) << "without an image the frame computes nothing";
    EXPECT_EQ(bare->frameNonatomic().width, 100);
    bare->setFrameNonatomic(KRect{0, 0, 100, 10});
    EXPECT_FLOAT_EQ(vertexOf(bare, 9).x, 100);
}

TEST_F(KGLBarTest, KeysTakeTheirBoxesAndNullsZero) {
    KSmartPtr<KGLBar> bar = node<KGLBar>();
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[1], 0.44f);
    bar->setTextureStops(0.1f, 0.2f, 0.3f, 0.4f);
    bar->setStartCapLength(3);
    bar->setEndCapLength(4);
    EXPECT_FLOAT_EQ(bar->startCapLengthNonatomic(), 0) << "queued, not applied";
    frame();
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[3], 0.4f);
    EXPECT_FLOAT_EQ(bar->startCapLengthNonatomic(), 3);
    EXPECT_FLOAT_EQ(bar->endCapLengthNonatomic(), 4);
    // A null is accepted and clears the stops to zero, not back to their defaults.
    EXPECT_TRUE(bar->setValueForKey(nullptr, KGLKeyTextureStops));
    bar->setValueForKey(nullptr, KGLKeyEndCapLength);
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[0], 0);
    EXPECT_FLOAT_EQ(bar->endCapLengthNonatomic(), 0);
    EXPECT_FALSE(bar->valueForKey(KGLKeyTextureStops)) << "the bar has no getters";
    EXPECT_TRUE(kQueryClass<KGLControl>(static_cast<MObject*>(bar.get())));
}

// An 8 x 1 texture of eight colours: stops at texel edges put whole texels on whole pixels.
TEST_F(ControlDrawFixture, BarDrawsCapsAtTheirWidthAndStretchesTheMiddle) {
    ASSERT_EQ(failure(), "");
    std::vector<uint32_t> texels;
    // Red rises from 10 to 220 while green falls from 200 to 60, so no two texels match and a
    // shifted column shows up as a wrong colour.
    for (int i = 0; i < 8; ++i)
        texels.push_back(rgba(uint8_t(30 * i + 10), uint8_t(200 - 20 * i), uint8_t(i % 2 ? 255 : 0)));
    KSmartPtr<KGLTexture> texture = textureOf(texels, 8, 1);
    ASSERT_TRUE(texture);

    KSmartPtr<KGLBar> bar = kNew<KGLBar>();
    bar->setDefaultsFromRenderManager(manager);
    bar->setGLTexture(texture);
    // On eight texels these are the edges 2, 3, 5 and 6. The start cap shows texels 0 and 1, the
    // middle 3 and 4, the end cap 6 and 7; texels 2 and 5 must not appear.
    bar->setTextureStops(0.25f, 0.375f, 0.625f, 0.75f);
    bar->setStartCapLength(8);
    bar->setEndCapLength(8);
    bar->setFrame(KRect{4, 10, 40, 4});
    tree->addSubObject(bar);
    std::vector<uint32_t> pixels = draw();

    // Frame rows 10..13 from the bottom are rows 34..37 from the top.
    for (int y = 33; y <= 38; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t wanted = rgba(0, 0, 0);
            if (y >= 34 && y <= 37 && x >= 4 && x < 44) {
                const int i = x - 4;
                // Cap texels are 8 / 2 = 4 pixels wide, middle ones 24 / 2 = 12. So i = 20 gives 3
                // + 12 / 12 = 4, and i = 32 starts the end cap at texel 6.
                const int column = i < 8 ? i / 4 : i < 32 ? 3 + (i - 8) / 12 : 6 + (i - 32) / 4;
                wanted = texels[size_t(column)];
            }
            ASSERT_EQ(at(pixels, x, y), wanted) << x << "," << y;
        }
    }

    // A wider frame: the caps keep their width, the middle takes the rest.
    bar->setFrame(KRect{4, 10, 56, 4});
    pixels = draw();
    // The middle now covers 56 - 16 = 40 pixels, 20 per texel, so texel 3 ends at offset 27 and
    // the end cap starts at 48.
    EXPECT_EQ(at(pixels, 4 + 7, 35), texels[1]);
    EXPECT_EQ(at(pixels, 4 + 8, 35), texels[3]);
    EXPECT_EQ(at(pixels, 4 + 27, 35), texels[3]);
    EXPECT_EQ(at(pixels, 4 + 28, 35), texels[4]);
    EXPECT_EQ(at(pixels, 4 + 48, 35), texels[6]);
    EXPECT_EQ(at(pixels, 4 + 55, 35), texels[7]);
    EXPECT_EQ(at(pixels, 4 + 56, 35), rgba(0, 0, 0));

    bar->setVisible(false);
    pixels = draw();
    EXPECT_EQ(at(pixels, 10, 35), rgba(0, 0, 0)) << "a hidden bar draws nothing";
}

TEST_F(ControlDrawFixture, BarThatGoesAwayHandsItsBufferToTheRenderSide) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLTexture> texture = textureOf(std::vector<uint32_t>(4, rgba(200, 100, 50)), 4, 1);
    ASSERT_TRUE(texture);
    KSmartPtr<KGLBar> bar = kNew<KGLBar>();
    bar->setDefaultsFromRenderManager(manager);
    bar->setGLTexture(texture);
    bar->setFrame(KRect{4, 10, 40, 4});
    tree->addSubObject(bar);
    draw();
    expectBufferReleasedOnTheRenderSide(bar, bar->mesh().buffer());
}
