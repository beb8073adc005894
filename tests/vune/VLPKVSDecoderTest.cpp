// KVS frames from the test encoder into a frame buffer: every tile type pixel for pixel, tiles
// cut by the rectangle and by the picture, skip runs, DCT tiles and their refinement, the block
// cache, the quant factor's rescaling, both 32-bit layouts, rectangles whose tiles lie outside
// the picture (read, not drawn), and the frames that must fail (bad cache indexes, repeats off
// the edge, unknown types, zero runs past the coefficient order, truncated data) without
// touching memory outside.
#include "display/VLPKVSDecoder.h"
#include "VLPKVSTestEncoder.h"
#include "VUNERegistry.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KClassFactory.h"
#include "core/KIntRect.h"
#include "imaging/KBitmap.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

K_CLASS_STATICS(KVSTestLayer);

namespace {

class KVSTestLayer : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, KVSTestLayer_statics::typeNameVal> {
public:
    explicit KVSTestLayer(int32_t format) : m_frameBuffer(RFBFramebuffer::framebufferWithFixedFormat(0)) {
        m_frameBuffer->setInternalFormat(format);
    }
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_frameBuffer; }
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }

private:
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0, kWhite = 0xFFFFFF;

struct Fixture {
    KSmartPtr<KVSTestLayer> layer;
    KSmartPtr<VLPKVSDecoder> decoder = kNew<VLPKVSDecoder>();
    int32_t width, height;

    Fixture(int32_t w, int32_t h, int32_t format = KBitmapFormatRGBA32) : width(w), height(h) {
        layer = kNew<KVSTestLayer>(format);
        layer->frameBuffer()->setPhysicalSize(w, h);
        decoder->setFrameBufferLayer(layer.get());
    }
    KResult decode(const VLPKVSTestEncoder& encoder) {
        return decoder->decodeFrame(encoder.bytes().data(), encoder.bytes().size(), width, height);
    }
    // The pixel as 0xBBGGRR whatever the bitmap's layout.
    uint32_t at(int64_t x, int64_t y) {
        KBitmap* bitmap = layer->frameBuffer()->bitmap();
        uint32_t word;
        std::memcpy(&word, bitmap->rowPointer(y) + 4 * x, 4);
        if (bitmap->format() == KBitmapFormatBGRA32)
            word = (word & 0xFF00FF00u) | (word >> 16 & 0xFF) | (word & 0xFF) << 16;
        return word & 0xFFFFFF;
    }
    void fill(uint32_t rgb) { layer->frameBuffer()->fillRectWithColor(rgb | 0xFF000000u, 0, 0, width, height); }
    // Every pixel of the rectangle is `rgb`.
    bool rectIs(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t rgb) {
        for (int64_t j = y; j < y + h; ++j)
            for (int64_t i = x; i < x + w; ++i)
                if (at(i, j) != rgb)
                    return false;
        return true;
    }
};

// A first frame that only fixes the picture size (an empty rectangle).
void primeFrame(Fixture& f) {
    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.end();
    ASSERT_EQ(0, f.decode(e));
}

TEST(VLPKVSDecoder, FillAndMaskTilesDrawTheirPixels) {
    for (int32_t format : {KBitmapFormatRGBA32, KBitmapFormatBGRA32}) {
        SCOPED_TRACE(format);
        Fixture f(48, 8, format);
        const uint8_t rows[8] = {0x01, 0x80, 0xFF, 0x00, 0x0F, 0xF0, 0x55, 0xAA};
        VLPKVSTestEncoder e;
        e.header(-1, false);
        e.rect(0, 0, 48, 8);
        e.black();
        e.white();
        e.colour(0x123456);
        e.mask(rows);
        e.twoColours(kRed, kBlue, rows);
        e.colour(kGreen);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        EXPECT_TRUE(f.rectIs(0, 0, 8, 8, kBlack));
        EXPECT_TRUE(f.rectIs(8, 0, 8, 8, kWhite));
        EXPECT_TRUE(f.rectIs(16, 0, 8, 8, 0x123456));
        EXPECT_TRUE(f.rectIs(40, 0, 8, 8, kGreen));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool set = (rows[y] >> x) & 1;
                EXPECT_EQ(set ? kWhite : kBlack, f.at(24 + x, y)) << x << "," << y;
                EXPECT_EQ(set ? kBlue : kRed, f.at(32 + x, y)) << x << "," << y;
            }
        EXPECT_EQ((KIntRect{0, 0, 48, 8}), f.layer->frameBuffer()->dirtyRect());
        EXPECT_EQ((KIntRect{0, 0, 48, 8}), f.layer->frame());
    }
}

TEST(VLPKVSDecoder, TilesAreCutByTheRectangleAndThePicture) {
    // A 13-pixel rectangle has two tile columns, the second drawing 5; a 20 x 12 picture cuts
    // the tiles at its right and bottom edges.
    Fixture f(20, 12);
    f.fill(kGreen);
    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.rect(0, 0, 13, 8);
    e.colour(kRed);
    e.colour(kBlue);
    e.rect(2, 1, 8, 8);
    e.white();
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_TRUE(f.rectIs(0, 0, 8, 8, kRed));
    EXPECT_TRUE(f.rectIs(8, 0, 5, 8, kBlue));
    EXPECT_TRUE(f.rectIs(13, 0, 3, 8, kGreen));
    EXPECT_TRUE(f.rectIs(16, 8, 4, 4, kWhite));
    EXPECT_TRUE(f.rectIs(0, 8, 16, 4, kGreen));
}

// A stream is placed where its display lies, whatever its own size (a smaller one is stretched
// over it); without a display rectangle it lies at its own size. The pixels keep the stream's.
TEST(VLPKVSDecoder, AStreamIsPlacedOverTheDisplayRectangle) {
    struct Case {
        KIntRect display;
        KIntRect placed;
    };
    for (const Case& c : {Case{{0, 0, 0, 0}, {0, 0, 24, 16}}, Case{{0, 0, 40, 26}, {0, 0, 40, 26}},
                          Case{{160, 0, 40, 26}, {160, 0, 40, 26}}}) {
        SCOPED_TRACE(c.display.x + c.display.width);
        Fixture f(24, 16);
        f.layer->setFrame(KIntRect{0, 0, 99, 99});
        f.decoder->setDisplayRect(c.display);
        VLPKVSTestEncoder e;
        e.header(-1, false);
        e.rect(0, 0, 24, 16);
        for (int i = 0; i < 6; ++i)
            e.colour(kRed);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        EXPECT_EQ(c.placed, f.layer->frame());
        EXPECT_EQ(24, f.layer->frameBuffer()->size().width);
        EXPECT_EQ(16, f.layer->frameBuffer()->size().height);
        EXPECT_TRUE(f.rectIs(0, 0, 24, 16, kRed));
    }
}

TEST(VLPKVSDecoder, RepeatsCopyTheNeighboursPixelsAndState) {
    Fixture f(16, 16);
    const uint8_t rows[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.rect(0, 0, 16, 16);
    e.twoColours(kRed, kGreen, rows);
    e.repeatLeft();
    e.repeatAbove();
    e.repeatLeft();
    e.end();
    ASSERT_EQ(0, f.decode(e));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t expected = x == y ? kGreen : kRed;
            EXPECT_EQ(expected, f.at(x + 8, y));
            EXPECT_EQ(expected, f.at(x, y + 8));
            EXPECT_EQ(expected, f.at(x + 8, y + 8));
        }
}

TEST(VLPKVSDecoder, SkipRunsLeaveTilesAsTheyAre) {
    struct Case {
        uint16_t count;
        int drawn;  // tiles of the first rectangle's eight drawn afterwards in white
    } cases[] = {{1, 7}, {3, 5}, {8, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Fixture f(64, 16);
        f.fill(kGreen);
        VLPKVSTestEncoder e;
        e.header(-1, false);
        e.rect(0, 0, 64, 8);
        e.skip(c.count);
        for (int i = 0; i < c.drawn; ++i)
            e.white();
        // The run does not carry into the next rectangle.
        e.rect(0, 1, 8, 8);
        e.colour(kRed);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        const int skipped = 8 - c.drawn;
        EXPECT_TRUE(f.rectIs(0, 0, 8 * skipped, 8, kGreen));
        EXPECT_TRUE(f.rectIs(8 * skipped, 0, 64 - 8 * skipped, 8, kWhite));
        EXPECT_TRUE(f.rectIs(0, 8, 8, 8, kRed));
    }
}

double psnr(Fixture& f, const std::vector<uint32_t>& source, int32_t width, int32_t height) {
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = source[size_t(y * width + x)], b = f.at(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = double(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
                sum += d * d;
            }
        }
    const double mse = sum / (3.0 * width * height);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<uint32_t> photo(int32_t width, int32_t height) {
    std::vector<uint32_t> p(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = 128 + int(100 * std::sin(x * 0.21)), g = (x * 7 + y * 3) & 0xFF,
                      b = 128 + int(90 * std::cos(y * 0.17 + x * 0.05));
            p[size_t(y * width + x)] = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
        }
    return p;
}

void tileOf(const std::vector<uint32_t>& picture, int32_t width, int tx, int ty, uint32_t* tile) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile[8 * y + x] = picture[size_t((8 * ty + y) * width + 8 * tx + x)];
}

TEST(VLPKVSDecoder, DctTilesReproduceAPictureAndRefineIt) {
    const int32_t w = 32, h = 16;
    const int q = 2;
    const std::vector<uint32_t> picture = photo(w, h);
    std::vector<std::vector<int16_t>> blocks;
    for (int ty = 0; ty < h / 8; ++ty)
        for (int tx = 0; tx < w / 8; ++tx) {
            uint32_t tile[64];
            tileOf(picture, w, tx, ty, tile);
            blocks.emplace_back(192);
            VLPKVSTestEncoder::forwardDCT(tile, q, blocks.back().data());
        }
    // The DC values alone, then refinements of 20 positions until all 64 are there.
    Fixture f(w, h);
    VLPKVSTestEncoder e;
    e.header(q, true);
    e.rect(0, 0, w, h, 1);
    for (const std::vector<int16_t>& b : blocks)
        e.dct(true, false, b.data(), 1, 1);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(1, f.decoder->tileCoefficientCount(0, 0));
    EXPECT_EQ(blocks[0][0], f.decoder->tileCoefficients(0, 0)[0]);
    EXPECT_EQ(0, f.decoder->tileCoefficients(0, 0)[8]);
    const double coarse = psnr(f, picture, w, h);
    int count = 1;
    double previous = coarse;
    while (count < 64) {
        e.reset();
        e.header(-1, false);
        e.rect(0, 0, w, h, 20);
        const int last = std::min(count + 20, 64);
        for (const std::vector<int16_t>& b : blocks)
            e.dct(false, false, b.data(), count, last);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        count = last;
        EXPECT_EQ(count, f.decoder->tileCoefficientCount(3, 1));
        const double now = psnr(f, picture, w, h);
        EXPECT_GE(now + 0.5, previous);
        previous = now;
    }
    EXPECT_GT(previous, 38.0);
    EXPECT_GT(previous, coarse + 5);
    for (size_t i = 0; i < 192; ++i)
        EXPECT_EQ(blocks[5][i], f.decoder->tileCoefficients(1, 1)[i]) << i;
    // A tile already at 64 decodes nothing more but is drawn again.
    f.fill(kBlack);
    e.reset();
    e.header(-1, false);
    e.rect(0, 0, 8, 8, 10);
    e.dct(false, false, blocks[0].data(), 64, 64);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(64, f.decoder->tileCoefficientCount(0, 0));
    EXPECT_FALSE(f.rectIs(0, 0, 8, 8, kBlack));
}

TEST(VLPKVSDecoder, FlatDctTilesGiveTheirColour) {
    // A flat block has only DC values: with increment 1 the three DC values are the whole tile.
    for (uint32_t rgb : {0x808080u, 0x204060u, 0xF0E0D0u}) {
        uint32_t tile[64];
        for (uint32_t& p : tile)
            p = rgb;
        int16_t block[192];
        VLPKVSTestEncoder::forwardDCT(tile, 1, block);
        Fixture f(8, 8);
        VLPKVSTestEncoder e;
        e.header(1, false);
        e.rect(0, 0, 8, 8, 1);
        e.dct(true, false, block, 1, 1);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(double(rgb >> shift & 0xFF), double(f.at(3, 5) >> shift & 0xFF), 2.0) << std::hex << rgb;
    }
}

TEST(VLPKVSDecoder, TheBlockCacheHoldsFreshTilesUntilInvalidated) {
    const std::vector<uint32_t> picture = photo(16, 8);
    int16_t a[192], b[192];
    uint32_t tile[64];
    tileOf(picture, 16, 0, 0, tile);
    VLPKVSTestEncoder::forwardDCT(tile, 2, a);
    tileOf(picture, 16, 1, 0, tile);
    VLPKVSTestEncoder::forwardDCT(tile, 2, b);

    Fixture f(16, 8);
    VLPKVSTestEncoder e;
    e.header(2, true);
    e.rect(0, 0, 16, 8);
    e.dct(true, false, a, 1, 64);
    e.dct(true, false, b, 1, 64);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(2u, f.decoder->cacheValidCount());
    std::vector<uint32_t> drawn;
    for (int x = 0; x < 16; ++x)
        drawn.push_back(f.at(x, 3));

    // Entry 1 into the left tile, entry 0 into the right one.
    e.reset();
    e.header(-1, false);
    e.rect(0, 0, 16, 8);
    e.cached(1);
    e.cached(0);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(drawn[size_t(x + 8)], f.at(x, 3));
        EXPECT_EQ(drawn[size_t(x)], f.at(x + 8, 3));
    }
    // An index at the valid count fails; so does any index once the cache is invalidated.
    for (bool invalidate : {false, true}) {
        e.reset();
        e.header(-1, invalidate);
        e.rect(0, 0, 8, 8);
        e.cached(invalidate ? 0 : 2);
        e.end();
        EXPECT_EQ(-1, f.decode(e)) << invalidate;
    }
    EXPECT_EQ(0u, f.decoder->cacheValidCount());
}

TEST(VLPKVSDecoder, StoreBackAndCacheCountFollowTheTilesCacheIndex) {
    const std::vector<uint32_t> picture = photo(16, 8);
    int16_t a[192];
    uint32_t tile[64];
    tileOf(picture, 16, 0, 0, tile);
    VLPKVSTestEncoder::forwardDCT(tile, 2, a);
    Fixture f(16, 8);
    VLPKVSTestEncoder e;
    e.header(2, true);
    e.rect(0, 0, 8, 8, 4);
    e.dct(true, false, a, 1, 4);  // entry 0, four positions
    e.end();
    ASSERT_EQ(0, f.decode(e));
    // The right tile takes entry 0, refines it and stores it back; the left tile's count then
    // follows entry 0 through type 9.
    e.reset();
    e.header(-1, false);
    e.rect(1, 0, 8, 8, 10);
    e.cached(0);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    e.reset();
    e.header(-1, false);
    e.rect(1, 0, 8, 8, 10);
    e.dct(false, true, a, 4, 14);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(14, f.decoder->tileCoefficientCount(1, 0));
    e.reset();
    e.header(-1, false);
    e.rect(0, 0, 8, 8, 10);
    e.cacheCount();
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(14, f.decoder->tileCoefficientCount(0, 0));
}

TEST(VLPKVSDecoder, RaisingTheQuantFactorRescalesStoredCoefficients) {
    int16_t block[192];
    for (int i = 0; i < 192; ++i)
        block[i] = int16_t((i % 7) * 9 - 27);
    Fixture f(8, 8);
    VLPKVSTestEncoder e;
    e.header(10, true);
    e.rect(0, 0, 8, 8);
    e.dct(true, false, block, 1, 64);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    // 25 needs two halvings to come down to 10: a division by four, toward zero.
    e.reset();
    e.header(25, false);
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(25, f.decoder->quantFactor());
    for (int i = 0; i < 192; ++i)
        EXPECT_EQ(block[i] / 4, f.decoder->tileCoefficients(0, 0)[i]) << i;
    // Lowering it, or sending it again, rescales nothing.
    for (int q : {25, 12}) {
        e.reset();
        e.header(q, false);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        for (int i = 0; i < 192; ++i)
            EXPECT_EQ(block[i] / 4, f.decoder->tileCoefficients(0, 0)[i]) << i;
    }
}

TEST(VLPKVSDecoder, TablesSentInTheFrameDecodeLikeTheDefaults) {
    const std::vector<uint32_t> picture = photo(8, 8);
    uint32_t tile[64];
    tileOf(picture, 8, 0, 0, tile);
    int16_t block[192];
    VLPKVSTestEncoder::forwardDCT(tile, 2, block);
    std::vector<uint32_t> results[2];
    for (bool tables : {false, true}) {
        Fixture f(8, 8);
        VLPKVSTestEncoder e;
        e.header(2, true, tables);
        e.rect(0, 0, 8, 8);
        e.dct(true, false, block, 1, 64);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        for (int i = 0; i < 64; ++i)
            results[tables].push_back(f.at(i % 8, i / 8));
    }
    EXPECT_EQ(results[0], results[1]);
}

// A rectangle of one tile at the origin, for the tile that follows.
VLPKVSTestEncoder& tile(VLPKVSTestEncoder& e) {
    e.rect(0, 0, 8, 8);
    return e;
}

TEST(VLPKVSDecoder, MalformedFramesFailAndKeepWhatWasDrawn) {
    struct Case {
        const char* name;
        void (*body)(VLPKVSTestEncoder&);
        KResult expected;
    } cases[] = {
        {"repeat left at x 0", [](VLPKVSTestEncoder& e) { tile(e).repeatLeft(); }, -1},
        {"repeat above at y 0", [](VLPKVSTestEncoder& e) { tile(e).repeatAbove(); }, -1},
        {"unknown type 11", [](VLPKVSTestEncoder& e) { tile(e).tileType(11); }, -1},
        {"unknown type 15", [](VLPKVSTestEncoder& e) { tile(e).tileType(15); }, -1},
        {"cache index on an empty cache", [](VLPKVSTestEncoder& e) { tile(e).cached(0); }, -1},
        {"cache index far out", [](VLPKVSTestEncoder& e) { tile(e).cached(65535); }, -1},
        {"zero runs past the order",
         [](VLPKVSTestEncoder& e) {
             // A fresh DCT tile: Y DC of 0, then six runs of sixteen zeros and a value.
             tile(e).tileType(7);
             e.put(2, 2);
             e.put(0, 2);  // luminance DC category 0: code 00
             for (int i = 0; i < 6; ++i)
                 e.put(0x7F9, 11);  // ZRL
             e.put(0, 2);           // 0x01: code 00, then one bit
             e.put(1, 1);
         },
         -1},
        {"data ends inside a tile", [](VLPKVSTestEncoder& e) { tile(e).put(2, 4); }, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(32, 16);
        f.fill(kGreen);
        VLPKVSTestEncoder e;
        e.header(2, false);
        e.rect(0, 0, 8, 8);
        e.colour(kRed);
        c.body(e);
        if (c.expected != -10)
            e.end();
        EXPECT_EQ(c.expected, f.decode(e));
        EXPECT_TRUE(f.rectIs(0, 0, 8, 8, kRed));
        EXPECT_TRUE(f.rectIs(8, 0, 24, 16, kGreen));
    }
    // Every prefix of a good frame fails with -10 and never reads past it.
    Fixture f(16, 8);
    VLPKVSTestEncoder e;
    e.header(3, true, true);
    e.rect(0, 0, 16, 8);
    const uint8_t rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    e.twoColours(kRed, kBlue, rows);
    int16_t block[192] = {100, 5, -3};
    e.dct(true, false, block, 1, 64);
    e.end();
    for (size_t n = 0; n < e.bytes().size(); ++n) {
        std::vector<uint8_t> prefix(e.bytes().begin(), e.bytes().begin() + long(n));
        EXPECT_EQ(KResultInsufficientData, f.decoder->decodeFrame(prefix.data(), prefix.size(), 16, 8)) << n;
    }
    EXPECT_EQ(0, f.decode(e));
}

// A rectangle reaching past the picture, or lying wholly outside it, is read tile by tile so
// that the tiles after it land where they belong; only its pixels inside the picture are drawn,
// and its tiles outside store nothing into the block cache or the picture's tile states.
TEST(VLPKVSDecoder, TilesOutsideThePictureAreReadAndNotDrawn) {
    const uint8_t rows[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    int16_t block[192] = {40, 3, -2};
    block[64] = -20;
    block[128] = 30;
    struct Case {
        const char* name;
        uint32_t x8, y8, width, height;
        void (*tiles)(VLPKVSTestEncoder&, const uint8_t*, const int16_t*);
    } cases[] = {
        {"right of the picture", 4, 0, 16, 16,
         [](VLPKVSTestEncoder& e, const uint8_t* m, const int16_t* b) {
             e.colour(kBlue);
             e.twoColours(kRed, kBlue, m);
             e.dct(true, true, b, 1, 64);
             e.repeatLeft();
         }},
        {"below the picture", 0, 2, 16, 8,
         [](VLPKVSTestEncoder& e, const uint8_t*, const int16_t* b) {
             e.dct(true, false, b, 1, 64);
             e.repeatLeft();
         }},
        {"at the largest corner", 8191, 8191, 65535, 65535,
         [](VLPKVSTestEncoder& e, const uint8_t*, const int16_t*) {
             // 8,192 x 8,192 tiles, passed by 1,024 runs of 65,536.
             for (int i = 0; i < 1024; ++i)
                 e.skip(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(32, 16);
        f.fill(kGreen);
        VLPKVSTestEncoder e;
        e.header(8, false);
        e.rect(c.x8, c.y8, c.width, c.height);
        c.tiles(e, rows, block);
        // A tile after the rectangle lands where it belongs.
        e.rect(0, 0, 8, 8);
        e.colour(kRed);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        EXPECT_TRUE(f.rectIs(0, 0, 8, 8, kRed));
        EXPECT_TRUE(f.rectIs(8, 0, 24, 16, kGreen));
        EXPECT_TRUE(f.rectIs(0, 8, 8, 8, kGreen));
    }
    // Of a rectangle reaching right and down, or as wide as a rectangle can be, the tiles inside
    // draw and those outside leave the picture alone.
    {
        Fixture f(32, 16);
        f.fill(kGreen);
        VLPKVSTestEncoder e;
        e.header(8, false);
        e.rect(3, 1, 24, 16);
        e.colour(kWhite);  // (24, 8), the one tile inside
        e.mask(rows);
        e.repeatAbove();
        e.black();
        e.cacheCount();
        e.skip(2);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        EXPECT_TRUE(f.rectIs(24, 8, 8, 8, kWhite));
        EXPECT_TRUE(f.rectIs(0, 0, 32, 8, kGreen));
        EXPECT_TRUE(f.rectIs(0, 8, 24, 8, kGreen));
        EXPECT_EQ((KIntRect{24, 8, 8, 8}), f.layer->frameBuffer()->dirtyRect());
    }
    {
        Fixture f(32, 16);
        f.fill(kGreen);
        VLPKVSTestEncoder e;
        e.header(8, false);
        e.rect(0, 1, 65535, 8);
        e.colour(kWhite);
        e.repeatLeft();
        e.repeatLeft();
        e.repeatLeft();
        e.colour(kBlue);  // the first tile outside, then a run over the other 8,187
        e.skip(8187);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        EXPECT_TRUE(f.rectIs(0, 8, 32, 8, kWhite));
        EXPECT_TRUE(f.rectIs(0, 0, 32, 8, kGreen));
    }
    // A fresh DCT tile outside the picture takes its place in the block cache as the server
    // counts it, but its store-back writes no entry.
    {
        Fixture f(32, 16);
        VLPKVSTestEncoder e;
        e.header(8, true);
        e.rect(0, 0, 8, 8);
        e.dct(true, false, block, 1, 64);
        e.rect(4, 0, 8, 8);
        const int16_t other[192] = {-50};
        e.dct(true, true, other, 1, 64);
        e.end();
        ASSERT_EQ(0, f.decode(e));
        EXPECT_EQ(2u, f.decoder->cacheValidCount());
        const int16_t* kept = f.decoder->tileCoefficients(0, 0);
        const std::vector<int16_t> first(kept, kept + 192);
        VLPKVSTestEncoder again;
        again.header(8, false);
        again.rect(1, 0, 8, 8);
        again.cached(0);
        again.end();
        ASSERT_EQ(0, f.decode(again));
        const int16_t* loaded = f.decoder->tileCoefficients(1, 0);
        EXPECT_EQ(first, std::vector<int16_t>(loaded, loaded + 192));
    }
}

TEST(VLPKVSDecoder, NeverWrittenTilesStartZeroed) {
    // A refinement with a store-back on a tile nothing has written reads zeros and stores into
    // entry 0 (its cache index is 0); a cache count then reads that entry.
    Fixture f(16, 8);
    primeFrame(f);
    int16_t zero[192] = {};
    VLPKVSTestEncoder e;
    e.header(2, false);
    e.rect(0, 0, 16, 8, 5);
    e.dct(false, true, zero, 0, 5);
    e.cacheCount();
    e.end();
    ASSERT_EQ(0, f.decode(e));
    EXPECT_EQ(5, f.decoder->tileCoefficientCount(0, 0));
    EXPECT_EQ(5, f.decoder->tileCoefficientCount(1, 0));
    EXPECT_EQ(0u, f.decoder->cacheValidCount());
    for (int i = 0; i < 192; ++i)
        EXPECT_EQ(0, f.decoder->tileCoefficients(0, 0)[i]);
}

TEST(VLPKVSDecoder, TheClassFactoryOffersItForFormat414) {
    registerVUNEClasses();
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(false, "VLPDecoder", 0);
    ASSERT_TRUE(object);
    VLPDecoder* decoder = kQueryClass<VLPDecoder>(static_cast<MObject*>(object.get()));
    ASSERT_NE(nullptr, decoder);
    EXPECT_STREQ(" KVS", decoder->codecName()->UTF8String());
    EXPECT_FALSE(decoder->isReconfigurable());
    KSmartPtr<KMediaType> kvs = KMediaType::videoTypeWithFormat(414);
    KSmartPtr<KMediaType> other = KMediaType::videoTypeWithFormat(413);
    EXPECT_EQ(0, decoder->setInputType(kvs.get()));
    EXPECT_EQ(-1, decoder->setInputType(other.get()));

    // A sample carries the picture size in its media type.
    KSmartPtr<KVSTestLayer> layer = kNew<KVSTestLayer>(KBitmapFormatRGBA32);
    decoder->setFrameBufferLayer(layer.get());
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(414);
    type->setIntForKey(kKMediaTypeWidth, 24);
    type->setIntForKey(kKMediaTypeHeight, 16);
    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.rect(2, 1, 8, 8);
    e.white();
    e.end();
    KSmartPtr<KMediaSample> sample =
        KMediaSample::sampleWithBytes(type.get(), e.bytes().data(), e.bytes().size(), 0, nullptr, 0);
    ASSERT_EQ(0, decoder->pushSample(sample.get()));
    EXPECT_EQ(24, layer->frameBuffer()->size().width);
    EXPECT_EQ(16, layer->frameBuffer()->size().height);
}

}  // namespace
