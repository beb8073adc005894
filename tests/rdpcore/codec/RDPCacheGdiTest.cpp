// The caches in front of the software renderer: orders parsed by the core reach the frame buffer
// through the caches with the renderer's own bitmaps.
#include "RDPCache.h"
#include "RDPColor.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiOrders.h"
#include "RDPPlanar.h"
#include "RDPUpdateParser.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CacheGdiSession : public ::testing::Test {
protected:
    void SetUp() override {
        settings.desktopWidth = 64;
        settings.desktopHeight = 32;
        settings.colorDepth = 32;
        context.settings = &settings;
        context.update = &update;
        context.graphics = &graphics;
        context.cache = &cache;
        caches_init(&cache, &settings, &context);
        gdi = rdpGdi::create(&context, GDI_FLAG_ALPHA | GDI_FLAG_32BPP);
        ASSERT_NE(gdi, nullptr);
        context.gdi = gdi;
        // Bound as the renderer binds them, when it does not yet.
        if (cache.bitmap->MemBlt.empty()) {
            cache.bitmap->MemBlt.append([](rdpContext* c, const MEMBLT_ORDER* o) { gdi_on_mem_blt(c, o); });
            cache.brush->PatBlt.append([](rdpContext* c, const PATBLT_ORDER* o) { gdi_on_pat_blt(c, o); });
        }
        if (update.primary.MemBlt.empty()) {
            brush_cache_register_callbacks(&context);
            glyph_cache_register_callbacks(&context);
            bitmap_cache_register_callbacks(&context);
            offscreen_cache_register_callbacks(&context);
        }
        std::memset(gdi->primaryBuffer, 0, size_t(gdi->width) * gdi->height * 4);
    }
    void TearDown() override {
        caches_free(&cache);
        context.gdi = nullptr;
        if (gdi)
            gdi->release();
    }
    uint32_t pixel(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, gdi->primaryBuffer + (size_t(y) * gdi->width + x) * 4, 4);
        return v & 0x00FFFFFF;
    }
    // A 2 x 2 bitmap of 32-bit pixels, rows bottom-up as the wire carries them.
    void cacheBitmap(uint32_t cell, uint32_t index, const uint32_t topDown[4]) {
        uint32_t wire[4] = {topDown[2], topDown[3], topDown[0], topDown[1]};
        CACHE_BITMAP_V2_ORDER o = {};
        o.cacheId = cell;
        o.cacheIndex = index;
        o.bitmapWidth = 2;
        o.bitmapHeight = 2;
        o.bitmapBpp = 32;
        o.bitmapLength = sizeof wire;
        o.bitmapDataStream = reinterpret_cast<const uint8_t*>(wire);
        update.secondary.CacheBitmapV2.call(&context, &o);
    }
    // One bitmap update of one rectangle (destination inclusive) of a bitmap of that size.
    void bitmapUpdate(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t width, uint32_t height,
                      uint32_t bpp, bool compressed, const std::vector<uint8_t>& wire) {
        BITMAP_DATA data = {};
        data.destLeft = left;
        data.destTop = top;
        data.destRight = right;
        data.destBottom = bottom;
        data.width = width;
        data.height = height;
        data.bitsPerPixel = bpp;
        data.compressed = compressed ? 1 : 0;
        data.bitmapLength = uint32_t(wire.size());
        data.bitmapDataStream = wire.data();
        const BITMAP_UPDATE one = {1, &data};
        update.BitmapUpdate.call(&one);
    }
    void memBlt(uint32_t cacheId, uint32_t index, int32_t x, int32_t y) {
        MEMBLT_ORDER o = {};
        o.cacheId = cacheId;
        o.cacheIndex = index;
        o.nLeftRect = x;
        o.nTopRect = y;
        o.nWidth = 2;
        o.nHeight = 2;
        o.bRop = 0xCC;
        update.primary.MemBlt.call(&context, &o);
    }

    rdpSettings settings;
    rdpUpdate update;
    rdpGraphics graphics;
    rdpCache cache;
    rdpContext context;
    rdpGdi* gdi = nullptr;
};

// Bitmap updates of changing sizes and depths, one after the other (each decoded into the buffer
// the last one left): each paints its own pixels, inside its destination rectangle and the frame
// buffer, and nothing else, whatever the larger ones before it held.
TEST_F(CacheGdiSession, BitmapUpdatesPaintOnlyTheirRectanglesWhateverCameBefore) {
    struct Row {
        uint32_t left, top, right, bottom;  // destination, inclusive
        uint32_t width, height, bpp;        // the bitmap
        uint32_t seed;
    };
    const Row rows[] = {
        {0, 0, 7, 5, 8, 6, 32, 0x10},      // whole
        {20, 4, 21, 5, 2, 2, 32, 0x20},    // smaller than the one before
        {30, 8, 32, 9, 6, 4, 32, 0x30},    // destination narrower and lower than the bitmap
        {60, 28, 67, 33, 8, 6, 32, 0x40},  // beyond the frame buffer's right and bottom edges
        {40, 10, 43, 12, 4, 3, 16, 0x50},  // 16 bits into the 32-bit frame buffer
        {2, 20, 9, 25, 8, 6, 32, 0x60},    // as large as the first again
    };
    std::vector<uint32_t> expected(64 * 32, 0);
    for (const Row& row : rows) {
        const uint32_t bytes = (row.bpp + 7) / 8;
        std::vector<uint8_t> wire(size_t(row.width) * row.height * bytes);
        for (uint32_t y = 0; y < row.height; y++) {
            for (uint32_t x = 0; x < row.width; x++) {
                // Rows arrive bottom-up; 16-bit pixels are black or white, whose conversion is plain.
                const uint32_t wireRow = row.height - 1 - y;
                uint8_t* p = &wire[(size_t(wireRow) * row.width + x) * bytes];
                uint32_t shown;
                if (row.bpp == 16) {
                    const uint16_t v = (x + y) % 2 ? 0xFFFF : 0x0000;
                    std::memcpy(p, &v, 2);
                    shown = v ? 0xFFFFFF : 0;
                } else {
                    const uint32_t v = (row.seed << 16) | (y << 8) | (x + 1);
                    std::memcpy(p, &v, 4);
                    shown = v & 0xFFFFFF;
                }
                const uint32_t fx = row.left + x, fy = row.top + y;
                if (fx <= row.right && fy <= row.bottom && fx < 64 && fy < 32)
                    expected[size_t(fy) * 64 + fx] = shown;
            }
        }
        bitmapUpdate(row.left, row.top, row.right, row.bottom, row.width, row.height, row.bpp, false, wire);
        int64_t differing = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 64; x++)
                differing += pixel(x, y) != expected[size_t(y) * 64 + x] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "after the bitmap at " << row.left << "," << row.top;
    }
}

// A planar bitmap (raw planes, no alpha plane) of top-down 0xRRGGBB pixels: the planes' rows run
// bottom-up, as the wire carries them, and end in a pad byte.
std::vector<uint8_t> planarWithoutAlpha(const std::vector<uint32_t>& topDown, uint32_t width, uint32_t height) {
    std::vector<uint8_t> wire = {0x20};
    for (int shift : {16, 8, 0})
        for (uint32_t y = 0; y < height; y++)
            for (uint32_t x = 0; x < width; x++)
                wire.push_back(uint8_t(topDown[size_t(height - 1 - y) * width + x] >> shift));
    wire.push_back(0);
    return wire;
}

// A run-length planar bitmap of top-down pixels, as the encoder makes it (the last row first),
// with an alpha plane of assorted values or without one.
std::vector<uint8_t> planarRunLength(const std::vector<uint32_t>& topDown, uint32_t width, uint32_t height,
                                     bool alphaPlane) {
    std::vector<uint32_t> pixels = topDown;
    uint32_t seed = 7;
    for (uint32_t& v : pixels)
        v |= alphaPlane ? ((seed = seed * 1103515245u + 12345u) >> 24) << 24 : 0xFF000000u;
    rdp_planar_context* context =
        planar_context_new(PLANAR_FORMAT_HEADER_RLE | (alphaPlane ? 0 : PLANAR_FORMAT_HEADER_NA), width, height);
    uint32_t size = 0;
    uint8_t* coded = context ? planar_compress(context, reinterpret_cast<const uint8_t*>(pixels.data()),
                                               alphaPlane ? FORMAT_ARGB32 : FORMAT_XRGB32, int(width), int(height),
                                               int(width * 4), nullptr, &size)
                             : nullptr;
    std::vector<uint8_t> wire = coded ? std::vector<uint8_t>(coded, coded + size) : std::vector<uint8_t>{};
    planar_buffer_free(coded);
    planar_context_free(context);
    return wire;
}

// Planar bitmap updates, raw or run-length coded (with and without an alpha plane), whether they
// cover their rectangle whole (decoded in place) or are cut by a narrower rectangle or the frame
// buffer's edge: each paints its own pixels opaque inside its rectangle and the frame buffer, a
// broken one (a plane cut short, or a byte too many) paints its rectangle black, and each reports
// the rectangle it painted, nothing around it touched.
TEST_F(CacheGdiSession, PlanarBitmapUpdatesPaintTheirRectanglesOpaque) {
    enum class Form { Raw, RunLength, RunLengthWithAlpha };
    enum class Fault { None, CutShort, ByteTooMany };
    struct Row {
        uint32_t left, top, right, bottom;  // destination, inclusive
        uint32_t width, height;             // the bitmap
        Fault fault;
    };
    const Row rows[] = {
        {4, 2, 11, 7, 8, 6, Fault::None},         // whole, inside
        {0, 0, 63, 31, 64, 32, Fault::None},      // the whole frame buffer
        {20, 10, 21, 12, 4, 3, Fault::None},      // narrower and lower than the bitmap
        {3, 5, 40, 20, 48, 20, Fault::None},      // narrower and lower, wide enough for vector steps
        {60, 28, 63, 31, 8, 6, Fault::None},      // beyond the right and bottom edges
        {30, 20, 33, 22, 4, 3, Fault::CutShort},  // broken
        {8, 8, 27, 17, 20, 10, Fault::ByteTooMany}, {1, 1, 1, 1, 1, 1, Fault::None},  // one pixel
    };
    uint32_t seed = 1;
    int runLengthCoded = 0;
    for (const Form form : {Form::Raw, Form::RunLength, Form::RunLengthWithAlpha})
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << "form " << int(form) << ", the bitmap at " << row.left << "," << row.top);
            std::memset(gdi->primaryBuffer, 0x5A, size_t(gdi->width) * gdi->height * 4);
            std::vector<uint32_t> topDown(size_t(row.width) * row.height);
            // Blocks of a colour with a noisy pixel now and then, so that the run-length form codes
            // runs and raw bytes and comes out smaller than the raw one.
            for (uint32_t y = 0; y < row.height; y++)
                for (uint32_t x = 0; x < row.width; x++)
                    topDown[size_t(y) * row.width + x] = (x + y) % 9 == 4
                                                             ? ((seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF)
                                                             : ((x / 5) * 0x123457u + (y / 3) * 0x89ABCu) & 0xFFFFFF;
            std::vector<uint8_t> wire =
                form == Form::Raw ? planarWithoutAlpha(topDown, row.width, row.height)
                                  : planarRunLength(topDown, row.width, row.height, form == Form::RunLengthWithAlpha);
            ASSERT_FALSE(wire.empty());
            // The encoder sends the smallest bitmaps raw, where runs would not be smaller.
            runLengthCoded += (wire[0] & PLANAR_FORMAT_HEADER_RLE) != 0 ? 1 : 0;
            const bool broken = row.fault != Fault::None;
            if (row.fault == Fault::CutShort)
                wire.resize(wire.size() / 2);
            else if (row.fault == Fault::ByteTooMany)
                wire.push_back(0);
            gdi->primary->hdc->hwnd->invalid->null = 1;
            gdi->primary->hdc->hwnd->count = 0;
            bitmapUpdate(row.left, row.top, row.right, row.bottom, row.width, row.height, 32, true, wire);
            const uint32_t right = std::min<uint32_t>(row.right, 63), bottom = std::min<uint32_t>(row.bottom, 31);
            int64_t differing = 0;
            for (uint32_t y = 0; y < 32; y++)
                for (uint32_t x = 0; x < 64; x++) {
                    uint32_t v = 0;
                    std::memcpy(&v, gdi->primaryBuffer + (size_t(y) * gdi->width + x) * 4, 4);
                    const bool inside = x >= row.left && x <= right && y >= row.top && y <= bottom;
                    const uint32_t expected =
                        !inside ? 0x5A5A5A5Au
                                : 0xFF000000u | (broken ? 0 : topDown[size_t(y - row.top) * row.width + x - row.left]);
                    differing += v != expected ? 1 : 0;
                }
            EXPECT_EQ(differing, 0);
            const gdi_region* invalid = gdi->primary->hdc->hwnd->invalid;
            EXPECT_EQ(invalid->null, 0);
            EXPECT_EQ(invalid->x, int32_t(row.left));
            EXPECT_EQ(invalid->y, int32_t(row.top));
            EXPECT_EQ(invalid->w, int32_t(right - row.left + 1));
            EXPECT_EQ(invalid->h, int32_t(bottom - row.top + 1));
        }
    EXPECT_GE(runLengthCoded, 10);
}

TEST_F(CacheGdiSession, ACachedBitmapIsCopiedToTheFrameBufferByMemBlt) {
    const uint32_t pixels[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    cacheBitmap(1, 0x7FFF, pixels);
    memBlt(1, 0x7FFF, 10, 20);
    EXPECT_EQ(pixel(10, 20), 0x112233u);
    EXPECT_EQ(pixel(11, 20), 0x445566u);
    EXPECT_EQ(pixel(10, 21), 0x778899u);
    EXPECT_EQ(pixel(11, 21), 0xAABBCCu);
    EXPECT_EQ(pixel(12, 20), 0u);
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheGdiSession, OrdersOnAnOffscreenSurfaceReachTheFrameBufferThroughIt) {
    const uint32_t pixels[4] = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
    cacheBitmap(0, 3, pixels);
    CREATE_OFFSCREEN_BITMAP_ORDER create = {5, 8, 8, {0, nullptr}};
    update.altsec.CreateOffscreenBitmap.call(&context, &create);
    SWITCH_SURFACE_ORDER toOffscreen = {5};
    update.altsec.SwitchSurface.call(&context, &toOffscreen);
    EXPECT_EQ(gdi->drawing, static_cast<gdiBitmap*>(cache.offscreen->get(5)));
    memBlt(0, 3, 0, 0);
    EXPECT_EQ(pixel(0, 0), 0u);  // drawn on the offscreen surface only
    SWITCH_SURFACE_ORDER toPrimary = {0xFFFF};
    update.altsec.SwitchSurface.call(&context, &toPrimary);
    EXPECT_EQ(gdi->drawing, gdi->primary);
    memBlt(0xFF, 5, 30, 10);
    EXPECT_EQ(pixel(30, 10), 0x010203u);
    EXPECT_EQ(pixel(31, 11), 0x0A0B0Cu);
}

TEST_F(CacheGdiSession, TheDrawingSurfaceIsNeverLeftOnAFreedBitmap) {
    CREATE_OFFSCREEN_BITMAP_ORDER create = {5, 8, 8, {0, nullptr}};
    update.altsec.CreateOffscreenBitmap.call(&context, &create);
    SWITCH_SURFACE_ORDER toOffscreen = {5};
    update.altsec.SwitchSurface.call(&context, &toOffscreen);
    ASSERT_NE(gdi->drawing, gdi->primary);
    // The same id again: the old surface goes, the new one is drawn on.
    update.altsec.CreateOffscreenBitmap.call(&context, &create);
    EXPECT_EQ(gdi->drawing, static_cast<gdiBitmap*>(cache.offscreen->get(5)));
    // Deleted through another order's list: the frame buffer is drawn on.
    const uint16_t deleteList[] = {5};
    CREATE_OFFSCREEN_BITMAP_ORDER other = {6, 4, 4, {1, deleteList}};
    update.altsec.CreateOffscreenBitmap.call(&context, &other);
    EXPECT_EQ(gdi->drawing, gdi->primary);
    const uint32_t pixels[4] = {0x000001, 0x000002, 0x000003, 0x000004};
    cacheBitmap(0, 0, pixels);
    memBlt(0, 0, 2, 2);
    EXPECT_EQ(pixel(2, 2), 0x000001u);
}

TEST_F(CacheGdiSession, APatBltWithACachedMonochromeBrushPaintsItsPattern) {
    CACHE_BRUSH_ORDER brush = {};
    brush.index = 1;
    brush.bpp = 1;
    for (int row = 0; row < 8; ++row)
        brush.data[row] = 0xAA;  // set bits on even columns
    update.secondary.CacheBrush.call(&context, &brush);
    PATBLT_ORDER o = {};
    o.nLeftRect = 0;
    o.nTopRect = 0;
    o.nWidth = 8;
    o.nHeight = 1;
    o.bRop = 0xF0;  // PATCOPY
    o.backColor = 0xFF0000;
    o.foreColor = 0x0000FF;
    o.brush.style = kRDPBrushStyleCached | 0x01;
    o.brush.index = 1;
    o.brush.bpp = 1;
    update.primary.PatBlt.call(&context, &o);
    EXPECT_NE(pixel(0, 0), pixel(1, 0));
    EXPECT_EQ(pixel(0, 0), pixel(2, 0));
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheGdiSession, GlyphTextIsPaintedInTheBackColourOverTheForeColourBox) {
    // Glyph 4 of cache 0: 8 x 1, its left half set.
    uint8_t bits[4] = {0xF0, 0, 0, 0};
    CACHE_GLYPH_ORDER glyphs = {};
    glyphs.cacheId = 0;
    glyphs.cGlyphs = 1;
    glyphs.glyphData[0] = {4, 0, 0, 8, 1, 4, bits};
    update.secondary.CacheGlyph.call(&context, &glyphs);
    GLYPH_INDEX_ORDER o = {};
    o.cacheId = 0;
    o.flAccel = kRDPGlyphCharIncEqualBM;
    o.backColor = 0x00FF00;
    o.foreColor = 0x0000FF;
    o.opLeft = 0;
    o.opTop = 5;
    o.opRight = 20;
    o.opBottom = 7;
    o.bkLeft = 0;
    o.bkTop = 5;
    o.bkRight = 20;
    o.bkBottom = 7;
    o.x = 2;
    o.y = 6;
    const uint8_t data[] = {4, 0xFF, 9, 1, 0xFE, 9};  // the glyph, kept as fragment 9, drawn again
    o.cbData = sizeof data;
    std::memcpy(o.data, data, sizeof data);
    update.primary.GlyphIndex.call(&context, &o);
    EXPECT_EQ(context.updateError, 0);
    const uint32_t text = pixel(2, 6);
    const uint32_t box = pixel(0, 6);
    EXPECT_NE(text, box);
    EXPECT_EQ(pixel(5, 6), text);
    EXPECT_EQ(pixel(6, 6), box);
    EXPECT_EQ(pixel(10, 6), text);  // the second copy, one glyph width on
    EXPECT_EQ(pixel(14, 6), box);
    EXPECT_EQ(pixel(0, 8), 0u);  // outside the box
}

}  // namespace
