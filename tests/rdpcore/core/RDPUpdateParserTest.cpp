#include "RDPUpdateParser.h"
#include "RDPBulk.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A slow-path orders update: the update type, padding, the order count, padding, the orders.
Bytes slowOrders(std::initializer_list<Bytes> orders) {
    Bytes out = {0x00, 0x00, 0x00, 0x00, uint8_t(orders.size()), uint8_t(orders.size() >> 8), 0x00, 0x00};
    for (const Bytes& order : orders)
        out.insert(out.end(), order.begin(), order.end());
    return out;
}

// One fast-path update: header, size, payload.
Bytes fastPathUpdate(uint8_t code, uint8_t fragmentation, const Bytes& payload) {
    Bytes out = {uint8_t(code | (fragmentation << 4)), uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A context whose update tables record what they are handed.
class Recorder {
public:
    Recorder() {
        context.settings = &settings;
        context.update = &update;
        update.BeginPaint.append([this](rdpContext*) { events.push_back("begin"); });
        update.EndPaint.append([this](rdpContext*) { events.push_back("end"); });
        update.SetBounds.append([this](rdpContext*, const rdpBounds* b) {
            events.push_back(b ? "bounds" : "nobounds");
            if (b)
                bounds.push_back(*b);
        });
        update.primary.OpaqueRect.append([this](rdpContext*, const OPAQUE_RECT_ORDER* o) {
            events.push_back("opaque");
            opaqueRects.push_back(*o);
        });
        update.primary.MultiOpaqueRect.append([this](rdpContext*, const MULTI_OPAQUE_RECT_ORDER* o) {
            events.push_back("multiopaque");
            multiOpaqueRects.push_back(*o);
        });
        update.primary.DstBlt.append([this](rdpContext*, const DSTBLT_ORDER* o) {
            events.push_back("dstblt");
            dstBlts.push_back(*o);
        });
        update.primary.PatBlt.append([this](rdpContext*, const PATBLT_ORDER* o) {
            events.push_back("patblt");
            patBlts.push_back(*o);
            patBltDataWasOwn.push_back(o->brush.data == o->brush.p8x8);
        });
        update.primary.Polyline.append([this](rdpContext*, const POLYLINE_ORDER* o) {
            events.push_back("polyline");
            polylines.push_back(*o);
            polylinePoints.emplace_back(o->points, o->points + o->numDeltaEntries);
        });
        update.primary.MemBlt.append([this](rdpContext*, const MEMBLT_ORDER* o) { memBlts.push_back(*o); });
        update.primary.LineTo.append([this](rdpContext*, const LINE_TO_ORDER* o) { lineTos.push_back(*o); });
        update.primary.GlyphIndex.append(
            [this](rdpContext*, const GLYPH_INDEX_ORDER* o) { glyphIndexes.push_back(*o); });
        update.primary.FastGlyph.append([this](rdpContext*, const FAST_GLYPH_ORDER* o) {
            fastGlyphs.push_back(*o);
            fastGlyphBits.emplace_back(o->glyphData.aj, o->glyphData.aj + o->glyphData.cb);
        });
        update.secondary.CacheBitmapV2.append([this](rdpContext*, const CACHE_BITMAP_V2_ORDER* o) {
            cacheBitmapsV2.push_back(*o);
            cacheBitmapBytes.emplace_back(o->bitmapDataStream, o->bitmapDataStream + o->bitmapLength);
        });
        update.secondary.CacheGlyph.append([this](rdpContext*, const CACHE_GLYPH_ORDER* o) {
            events.push_back("glyph1");
            glyphs.emplace_back(o->glyphData[0].aj, o->glyphData[0].aj + o->glyphData[0].cb);
        });
        update.secondary.CacheGlyphV2.append([this](rdpContext*, const CACHE_GLYPH_V2_ORDER* o) {
            events.push_back("glyph2");
            glyphV2 = o->glyphData[0];
            glyphs.emplace_back(o->glyphData[0].aj, o->glyphData[0].aj + o->glyphData[0].cb);
        });
        update.secondary.CacheBrush.append([this](rdpContext*, const CACHE_BRUSH_ORDER* o) { brushes.push_back(*o); });
        update.secondary.CacheColorTable.append(
            [this](rdpContext*, const CACHE_COLOR_TABLE_ORDER* o) { colorTables.push_back(*o); });
        update.altsec.CreateOffscreenBitmap.append([this](rdpContext*, const CREATE_OFFSCREEN_BITMAP_ORDER* o) {
            offscreens.push_back(*o);
            offscreenDeletes.emplace_back(o->deleteList.indices, o->deleteList.indices + o->deleteList.cIndices);
        });
        update.altsec.SwitchSurface.append(
            [this](rdpContext*, const SWITCH_SURFACE_ORDER* o) { surfaces.push_back(o->bitmapId); });
        update.altsec.FrameMarker.append(
            [this](rdpContext*, const FRAME_MARKER_ORDER* o) { frameMarkers.push_back(o->action); });
        update.BitmapUpdate.append([this](const BITMAP_UPDATE* u) {
            events.push_back("bitmap");
            bitmapRects.assign(u->rectangles, u->rectangles + u->number);
            for (const BITMAP_DATA& r : bitmapRects)
                bitmapBytes.emplace_back(r.bitmapDataStream, r.bitmapDataStream + r.bitmapLength);
        });
        update.Palette.append([this](const PALETTE_UPDATE* p) {
            events.push_back("palette");
            std::memcpy(&palette, p, sizeof palette);
        });
        update.SurfaceBits.append([this](rdpContext*, const SURFACE_BITS_COMMAND* c) {
            events.push_back("surfacebits");
            surfaceBits.push_back(*c);
            surfaceBytes.emplace_back(c->bitmapData, c->bitmapData + c->bitmapDataLength);
        });
        update.SurfaceFrameMarker.append([this](rdpContext*, const SURFACE_FRAME_MARKER* m) {
            events.push_back("framemarker");
            surfaceMarkers.push_back(*m);
        });
        update.pointer.PointerSystem = [this](rdpContext*, const POINTER_SYSTEM_UPDATE* p) {
            systemPointers.push_back(p->type);
        };
        update.pointer.PointerPosition = [this](rdpContext*, const POINTER_POSITION_UPDATE* p) {
            positions.push_back({p->xPos, p->yPos});
        };
        update.pointer.PointerColor = [this](rdpContext*, const POINTER_COLOR_UPDATE* p) {
            colorPointers.push_back(*p);
            masks.emplace_back(p->xorMaskData, p->xorMaskData + p->lengthXorMask);
            masks.emplace_back(p->andMaskData, p->andMaskData + p->lengthAndMask);
        };
        update.pointer.PointerNew = [this](rdpContext*, const POINTER_NEW_UPDATE* p) { newPointers.push_back(*p); };
        update.pointer.PointerCached = [this](rdpContext*, const POINTER_CACHED_UPDATE* p) {
            cachedPointers.push_back(p->cacheIndex);
        };
        update.pointer.PointerLarge = [this](rdpContext*, const POINTER_LARGE_UPDATE* p) {
            largePointers.push_back(*p);
        };
    }

    rdpSettings settings;
    rdpUpdate update;
    rdpContext context;
    std::vector<std::string> events;
    std::vector<rdpBounds> bounds;
    std::vector<OPAQUE_RECT_ORDER> opaqueRects;
    std::vector<MULTI_OPAQUE_RECT_ORDER> multiOpaqueRects;
    std::vector<DSTBLT_ORDER> dstBlts;
    std::vector<PATBLT_ORDER> patBlts;
    std::vector<bool> patBltDataWasOwn;
    std::vector<POLYLINE_ORDER> polylines;
    std::vector<std::vector<DELTA_POINT>> polylinePoints;
    std::vector<MEMBLT_ORDER> memBlts;
    std::vector<LINE_TO_ORDER> lineTos;
    std::vector<GLYPH_INDEX_ORDER> glyphIndexes;
    std::vector<FAST_GLYPH_ORDER> fastGlyphs;
    std::vector<Bytes> fastGlyphBits;
    std::vector<CACHE_BITMAP_V2_ORDER> cacheBitmapsV2;
    std::vector<Bytes> cacheBitmapBytes;
    std::vector<Bytes> glyphs;
    GLYPH_DATA glyphV2 = {};
    std::vector<CACHE_BRUSH_ORDER> brushes;
    std::vector<CACHE_COLOR_TABLE_ORDER> colorTables;
    std::vector<CREATE_OFFSCREEN_BITMAP_ORDER> offscreens;
    std::vector<std::vector<uint16_t>> offscreenDeletes;
    std::vector<uint32_t> surfaces;
    std::vector<uint32_t> frameMarkers;
    std::vector<BITMAP_DATA> bitmapRects;
    std::vector<Bytes> bitmapBytes;
    PALETTE_UPDATE palette = {};
    std::vector<SURFACE_BITS_COMMAND> surfaceBits;
    std::vector<Bytes> surfaceBytes;
    std::vector<SURFACE_FRAME_MARKER> surfaceMarkers;
    std::vector<uint32_t> systemPointers;
    std::vector<std::pair<uint32_t, uint32_t>> positions;
    std::vector<POINTER_COLOR_UPDATE> colorPointers;
    std::vector<Bytes> masks;
    std::vector<POINTER_NEW_UPDATE> newPointers;
    std::vector<uint32_t> cachedPointers;
    std::vector<POINTER_LARGE_UPDATE> largePointers;
};

// ---- Fixtures: orders with their bytes annotated.

// OpaqueRect with every field: standard + type change, type 0x0A, fields 1-7, left 16, top 32,
// width 48, height 64, red 0x11, green 0x22, blue 0x33.
const Bytes kOpaqueRect = {0x09, 0x0A, 0x7F, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40, 0x00, 0x11, 0x22, 0x33};

// MultiOpaqueRect: fields 1-9; the rectangle 0, 0, 0, 0; colour AA BB CC; two rectangles in
// eight bytes: zero bits 0x03 (the second one keeps width and height), then 10, 20, 48, 100
// (two bytes), then -5 and +30.
const Bytes kMultiOpaqueRect = {0x09, 0x12, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAA,
                                0xBB, 0xCC, 0x02, 0x08, 0x00, 0x03, 0x0A, 0x14, 0x30, 0x80, 0x64, 0x7B, 0x1E};

// Polyline from (10, 20), ROP2 13, pen colour 01 02 03, three points (1, 0), (0, 1), (-1, 0):
// zero bits 0x64 (y of the first, x of the second, y of the third), then 1, 1, -1.
const Bytes kPolyline = {0x09, 0x16, 0x7F, 0x0A, 0x00, 0x14, 0x00, 0x0D, 0x00, 0x00,
                         0x01, 0x02, 0x03, 0x03, 0x04, 0x64, 0x01, 0x01, 0x7F};

// PatBlt with a pattern brush: fields 1-12; 1, 2, 3, 4; ROP 0xF0; back 0x000000, fore 0xFFFFFF;
// origin 0, 0; style 3; hatch (the bottom row) 0x11, then the other seven rows bottom up.
const Bytes kPatBltPattern = {0x09, 0x01, 0xFF, 0x0F, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0xF0, 0x00, 0x00,
                              0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

// Secondary: cache bitmap revision 2, uncompressed (type 4); extra flags: cache 1, 32 bits
// (code 6 << 3), height same as width (0x01 << 7); width 2, length 16, cache index 0x0105
// (two bytes), then 16 bytes of pixels. Order length = 6 + 4 + 16 - 13 = 13.
const Bytes kCacheBitmapV2 = {0x03, 0x0D, 0x00, 0xB1, 0x00, 0x04, 0x02, 0x10, 0x81, 0x05, 0x00, 0x01, 0x02,
                              0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

// ---- Primary orders.

TEST(RDPUpdateParser, OpaqueRectFixtureFillsItsRecordBetweenBeginAndEndPaint) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes update = slowOrders({kOpaqueRect});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.opaqueRects.size(), 1u);
    const OPAQUE_RECT_ORDER& o = rec.opaqueRects[0];
    EXPECT_EQ(o.nLeftRect, 16);
    EXPECT_EQ(o.nTopRect, 32);
    EXPECT_EQ(o.nWidth, 48);
    EXPECT_EQ(o.nHeight, 64);
    EXPECT_EQ(o.color, 0x332211u);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "opaque", "end"}));
}

// Each row is one order processed after the rows before it: the fields an order leaves out keep
// their previous values, and delta coordinates are relative to them.
TEST(RDPUpdateParser, FieldsKeepTheirValuesAndDeltasApplyToThePreviousOrder) {
    struct Row {
        const char* what;
        Bytes order;
        OPAQUE_RECT_ORDER expected;
    };
    const Row rows[] = {
        {"all fields", kOpaqueRect, {16, 32, 48, 64, 0x332211}},
        {"delta left -2 and top +5, type kept", {0x11, 0x03, 0xFE, 0x05}, {14, 37, 48, 64, 0x332211}},
        {"only green changes", {0x01, 0x20, 0x99}, {14, 37, 48, 64, 0x339911}},
        {"zero field byte: nothing changes", {0x41}, {14, 37, 48, 64, 0x339911}},
        {"absolute width after deltas", {0x01, 0x04, 0x00, 0x01}, {14, 37, 256, 64, 0x339911}},
        {"negative absolute height", {0x01, 0x08, 0xFF, 0xFF}, {14, 37, 256, -1, 0x339911}},
        {"absolute left 32767", {0x01, 0x01, 0xFF, 0x7F}, {32767, 37, 256, -1, 0x339911}},
        {"a delta past the 16-bit range wraps", {0x11, 0x01, 0x01}, {-32768, 37, 256, -1, 0x339911}},
    };
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Bytes update = slowOrders({row.order});
        ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
        ASSERT_FALSE(rec.opaqueRects.empty());
        const OPAQUE_RECT_ORDER& o = rec.opaqueRects.back();
        EXPECT_EQ(o.nLeftRect, row.expected.nLeftRect);
        EXPECT_EQ(o.nTopRect, row.expected.nTopRect);
        EXPECT_EQ(o.nWidth, row.expected.nWidth);
        EXPECT_EQ(o.nHeight, row.expected.nHeight);
        EXPECT_EQ(o.color, row.expected.color);
    }
    EXPECT_EQ(rec.opaqueRects.size(), std::size(rows));
}

TEST(RDPUpdateParser, BoundsAreAbsoluteDeltaOrRepeatedAndFrameTheBoundedOrder) {
    struct Row {
        const char* what;
        Bytes order;
        bool bounded;
        rdpBounds expected;
    };
    const Row rows[] = {
        // DstBlt with bounds: flags 0x0F, left 1, top 2, right 100, bottom 200; no fields.
        {"absolute", {0x0D, 0x00, 0x00, 0x0F, 0x01, 0x00, 0x02, 0x00, 0x64, 0x00, 0xC8, 0x00}, true, {1, 2, 100, 200}},
        {"left +3, top -1", {0x05, 0x00, 0x30, 0x03, 0xFF}, true, {4, 1, 100, 200}},
        {"zero bounds deltas repeat the last bounds", {0x25, 0x00}, true, {4, 1, 100, 200}},
        {"right absolute, bottom -8", {0x05, 0x00, 0x84, 0x20, 0x00, 0xF8}, true, {4, 1, 32, 192}},
        {"no bounds", {0x01, 0x00}, false, {}},
    };
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rec.events.clear();
        rec.bounds.clear();
        const Bytes update = slowOrders({row.order});
        ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
        if (!row.bounded) {
            EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "dstblt", "end"}));
            continue;
        }
        EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "bounds", "dstblt", "nobounds", "end"}));
        ASSERT_EQ(rec.bounds.size(), 1u);
        EXPECT_EQ(rec.bounds[0].left, row.expected.left);
        EXPECT_EQ(rec.bounds[0].top, row.expected.top);
        EXPECT_EQ(rec.bounds[0].right, row.expected.right);
        EXPECT_EQ(rec.bounds[0].bottom, row.expected.bottom);
    }
}

TEST(RDPUpdateParser, MultiOpaqueRectDecodesItsDeltaRectanglesFromEntryOne) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes update = slowOrders({kMultiOpaqueRect});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.multiOpaqueRects.size(), 1u);
    const MULTI_OPAQUE_RECT_ORDER& o = rec.multiOpaqueRects[0];
    EXPECT_EQ(o.color, 0xCCBBAAu);
    EXPECT_EQ(o.numRectangles, 2u);
    EXPECT_EQ(o.cbData, 8u);
    EXPECT_EQ(o.rectangles[1].left, 10);
    EXPECT_EQ(o.rectangles[1].top, 20);
    EXPECT_EQ(o.rectangles[1].width, 48);
    EXPECT_EQ(o.rectangles[1].height, 100);
    EXPECT_EQ(o.rectangles[2].left, 5);
    EXPECT_EQ(o.rectangles[2].top, 50);
    EXPECT_EQ(o.rectangles[2].width, 48);
    EXPECT_EQ(o.rectangles[2].height, 100);
}

TEST(RDPUpdateParser, PolylinePointsAreDeltasOfOneOrTwoBytes) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // The second polyline keeps everything but its list: one point (-300, 200) in two-byte
    // deltas (0xFE 0xD4 and 0x80 0xC8).
    const Bytes second = {0x01, 0x40, 0x05, 0x00, 0xFE, 0xD4, 0x80, 0xC8};
    const Bytes update = slowOrders({kPolyline, {0x01, 0x20, 0x01}, second});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.polylines.size(), 3u);
    EXPECT_EQ(rec.polylines[0].xStart, 10);
    EXPECT_EQ(rec.polylines[0].yStart, 20);
    EXPECT_EQ(rec.polylines[0].bRop2, 13u);
    EXPECT_EQ(rec.polylines[0].penColor, 0x030201u);
    ASSERT_EQ(rec.polylinePoints[0].size(), 3u);
    const int expected[3][2] = {{1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.polylinePoints[0][i].x, expected[i][0]);
        EXPECT_EQ(rec.polylinePoints[0][i].y, expected[i][1]);
    }
    // The second order changes the count to 1 and keeps the first list.
    EXPECT_EQ(rec.polylines[1].numDeltaEntries, 1u);
    EXPECT_EQ(rec.polylinePoints[1][0].x, 1);
    ASSERT_EQ(rec.polylinePoints[2].size(), 1u);
    EXPECT_EQ(rec.polylinePoints[2][0].x, -300);
    EXPECT_EQ(rec.polylinePoints[2][0].y, 200);
}

TEST(RDPUpdateParser, BrushDataIsSetOnlyByAnOrderThatCarriesIt) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // Then a PatBlt that changes only the ROP, and one that makes the brush cached: style 0x81
    // (one-bit, cached), hatch = cache index 7.
    const Bytes update = slowOrders({kPatBltPattern, {0x01, 0x10, 0x00, 0x00}, {0x01, 0x00, 0x06, 0x81, 0x07}});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.patBlts.size(), 3u);
    const rdpBrush& first = rec.patBlts[0].brush;
    EXPECT_EQ(first.style, kRDPBrushStylePattern);
    const uint8_t rows[8] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(0, std::memcmp(first.p8x8, rows, 8));
    EXPECT_TRUE(rec.patBltDataWasOwn[0]);
    EXPECT_EQ(rec.patBlts[1].bRop, 0x00u);
    EXPECT_TRUE(rec.patBltDataWasOwn[1]);  // kept from the first order
    const rdpBrush& cached = rec.patBlts[2].brush;
    EXPECT_EQ(cached.style, 0x81u);
    EXPECT_EQ(cached.index, 7u);
    EXPECT_EQ(cached.bpp, 1u);
}

TEST(RDPUpdateParser, MemBltSplitsCacheIdAndColorIndex) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // Fields 1-9 (two field bytes): cache id 0x0302, rect 5, 6, 7, 8, ROP 0xCC, source 9, 10,
    // cache index 0x0123.
    const Bytes order = {0x09, 0x0D, 0xFF, 0x01, 0x02, 0x03, 0x05, 0x00, 0x06, 0x00, 0x07,
                         0x00, 0x08, 0x00, 0xCC, 0x09, 0x00, 0x0A, 0x00, 0x23, 0x01};
    const Bytes update = slowOrders({order});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.memBlts.size(), 1u);
    EXPECT_EQ(rec.memBlts[0].cacheId, 2u);
    EXPECT_EQ(rec.memBlts[0].colorIndex, 3u);
    EXPECT_EQ(rec.memBlts[0].nHeight, 8);
    EXPECT_EQ(rec.memBlts[0].bRop, 0xCCu);
    EXPECT_EQ(rec.memBlts[0].nYSrc, 10);
    EXPECT_EQ(rec.memBlts[0].cacheIndex, 0x123u);
}

TEST(RDPUpdateParser, GlyphOrdersCarryTheirBytesAndFastGlyphItsGlyph) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // GlyphIndex: three field bytes, fields 1, 3 and 22: cache 7, char inc 0, bytes 01 02 03.
    const Bytes glyphIndex = {0x09, 0x1B, 0x05, 0x00, 0x20, 0x07, 0x00, 0x03, 0x01, 0x02, 0x03};
    // FastGlyph: fields 1 and 15: cache 2; 13 bytes: index 9, x -1, y 2, cx 8, cy 2, then
    // 4 bytes of bits (two rows of one byte, padded to four).
    const Bytes fastGlyph = {0x09, 0x18, 0x01, 0x40, 0x02, 0x0D, 0x09, 0xFF, 0xFF, 0x02,
                             0x00, 0x08, 0x00, 0x02, 0x00, 0xAA, 0x55, 0x00, 0x00};
    const Bytes update = slowOrders({glyphIndex, fastGlyph});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.glyphIndexes.size(), 1u);
    EXPECT_EQ(rec.glyphIndexes[0].cacheId, 7u);
    EXPECT_EQ(rec.glyphIndexes[0].cbData, 3u);
    EXPECT_EQ(rec.glyphIndexes[0].data[2], 0x03);
    ASSERT_EQ(rec.fastGlyphs.size(), 1u);
    const FAST_GLYPH_ORDER& g = rec.fastGlyphs[0];
    EXPECT_EQ(g.cacheId, 2u);
    EXPECT_EQ(g.glyphData.cacheIndex, 9u);
    EXPECT_EQ(g.glyphData.x, -1);
    EXPECT_EQ(g.glyphData.y, 2);
    EXPECT_EQ(g.glyphData.cx, 8u);
    EXPECT_EQ(g.glyphData.cy, 2u);
    EXPECT_EQ(rec.fastGlyphBits[0], (Bytes{0xAA, 0x55, 0x00, 0x00}));
}

// One primary order with every field present, in absolute coordinates: the control byte with a
// type change, the type, the field flag bytes, then the fields as they are added.
class AllFields {
public:
    AllFields(uint8_t type, int flagBytes, int fields) : m_bytes{0x09, type} {
        const uint32_t flags = (1u << fields) - 1;
        for (int i = 0; i < flagBytes; ++i)
            m_bytes.push_back(uint8_t(flags >> (8 * i)));
    }
    AllFields& u8(uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    AllFields& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    AllFields& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    AllFields& color(uint8_t red, uint8_t green, uint8_t blue) { return u8(red).u8(green).u8(blue); }
    AllFields& u16s(std::initializer_list<uint16_t> values) {
        for (uint16_t v : values)
            u16(v);
        return *this;
    }
    // Background 0x332211 and foreground 0x665544.
    AllFields& colors() { return color(0x11, 0x22, 0x33).color(0x44, 0x55, 0x66); }
    // Brush origin 1, 2, style 3, hatch 0x81 and the seven more rows 1 to 7.
    AllFields& brush() {
        u8(1).u8(2).u8(3).u8(0x81);
        for (uint8_t row = 1; row <= 7; ++row)
            u8(row);
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

void expectTheAllFieldsBrush(const rdpBrush& brush) {
    EXPECT_EQ(brush.x, 1u);
    EXPECT_EQ(brush.y, 2u);
    EXPECT_EQ(brush.style, 3u);
    EXPECT_EQ(brush.hatch, 0x81u);
    // From the top row: the seven more rows reversed, then the hatch as the bottom row.
    EXPECT_EQ(Bytes(brush.p8x8, brush.p8x8 + 8), (Bytes{7, 6, 5, 4, 3, 2, 1, 0x81}));
}

// Each order with all its fields, each field a value of its own, lands every field in its member.
TEST(RDPUpdateParser, EveryFieldOfAnOrderLandsInItsOwnMember) {
    rdpUpdate update;
    rdpPrimaryUpdate& p = update.primary;
    SCRBLT_ORDER scrBlt{};
    SAVE_BITMAP_ORDER saveBitmap{};
    DRAW_NINE_GRID_ORDER nineGrid{};
    LINE_TO_ORDER lineTo{};
    MEM3BLT_ORDER mem3Blt{};
    FAST_INDEX_ORDER fastIndex{};
    ELLIPSE_CB_ORDER ellipse{};
    GLYPH_INDEX_ORDER glyphIndex{};
    p.ScrBlt.append([&](rdpContext*, const SCRBLT_ORDER* o) { scrBlt = *o; });
    p.SaveBitmap.append([&](rdpContext*, const SAVE_BITMAP_ORDER* o) { saveBitmap = *o; });
    p.DrawNineGrid.append([&](rdpContext*, const DRAW_NINE_GRID_ORDER* o) { nineGrid = *o; });
    p.LineTo.append([&](rdpContext*, const LINE_TO_ORDER* o) { lineTo = *o; });
    p.Mem3Blt.append([&](rdpContext*, const MEM3BLT_ORDER* o) { mem3Blt = *o; });
    p.FastIndex.append([&](rdpContext*, const FAST_INDEX_ORDER* o) { fastIndex = *o; });
    p.EllipseCB.append([&](rdpContext*, const ELLIPSE_CB_ORDER* o) { ellipse = *o; });
    p.GlyphIndex.append([&](rdpContext*, const GLYPH_INDEX_ORDER* o) { glyphIndex = *o; });
    rdpSettings settings;
    rdpContext context;
    context.settings = &settings;
    context.update = &update;
    RDPUpdateParser parser(&context, nullptr);

    const AllFields scr = AllFields(0x02, 1, 7).u16s({10, 11, 12, 13}).u8(0xCC).u16s({14, 0xFFF1});
    const AllFields save = AllFields(0x0B, 1, 6).u32(0x01020304).u16s({20, 21, 22, 23}).u8(1);
    const AllFields grid = AllFields(0x07, 1, 5).u16s({30, 31, 32, 33, 0x0405});
    const AllFields line = AllFields(0x09, 2, 10)
                               .u16s({2, 40, 41, 42, 43})
                               .color(0x11, 0x22, 0x33)
                               .u8(0x0D)
                               .u8(4)
                               .u8(5)
                               .color(0x44, 0x55, 0x66);
    const AllFields mem3 =
        AllFields(0x0E, 3, 16).u16s({0x0306, 50, 51, 52, 53}).u8(0xB8).u16s({54, 55}).colors().brush().u16(0x0234);
    const AllFields fast = AllFields(0x13, 2, 15)
                               .u8(9)
                               .u16(0x0C03)
                               .colors()
                               .u16s({60, 61, 62, 63, 64, 65, 66, 67, 68, 69})
                               .u8(2)
                               .u8(0xAB)
                               .u8(0xCD);
    const AllFields ellipseCB = AllFields(0x1A, 2, 13).u16s({70, 71, 72, 73}).u8(0x0D).u8(2).colors().brush();
    const AllFields glyph = AllFields(0x1B, 3, 22)
                                .u8(7)
                                .u8(3)
                                .u8(1)
                                .u8(1)
                                .colors()
                                .u16s({80, 81, 82, 83, 84, 85, 86, 0xFFFE})
                                .brush()
                                .u16s({88, 89})
                                .u8(1)
                                .u8(0x5A);
    const Bytes orders = slowOrders({scr.bytes(), save.bytes(), grid.bytes(), line.bytes(), mem3.bytes(), fast.bytes(),
                                     ellipseCB.bytes(), glyph.bytes()});
    ASSERT_EQ(parser.processSlowPathUpdate(orders.data(), orders.size()), 0);

    // Each order's members in field order, beside the values its fields carried.
    using Values = std::vector<int64_t>;
    EXPECT_EQ((Values{scrBlt.nLeftRect, scrBlt.nTopRect, scrBlt.nWidth, scrBlt.nHeight, scrBlt.bRop, scrBlt.nXSrc,
                      scrBlt.nYSrc}),
              (Values{10, 11, 12, 13, 0xCC, 14, -15}));
    EXPECT_EQ((Values{saveBitmap.savedBitmapPosition, saveBitmap.nLeftRect, saveBitmap.nTopRect, saveBitmap.nRightRect,
                      saveBitmap.nBottomRect, saveBitmap.operation}),
              (Values{0x01020304, 20, 21, 22, 23, 1}));
    EXPECT_EQ((Values{nineGrid.srcLeft, nineGrid.srcTop, nineGrid.srcRight, nineGrid.srcBottom, nineGrid.bitmapId}),
              (Values{30, 31, 32, 33, 0x0405}));
    EXPECT_EQ((Values{lineTo.backMode, lineTo.nXStart, lineTo.nYStart, lineTo.nXEnd, lineTo.nYEnd, lineTo.backColor,
                      lineTo.bRop2, lineTo.penStyle, lineTo.penWidth, lineTo.penColor}),
              (Values{2, 40, 41, 42, 43, 0x332211, 0x0D, 4, 5, 0x665544}));
    EXPECT_EQ((Values{mem3Blt.cacheId, mem3Blt.colorIndex, mem3Blt.nLeftRect, mem3Blt.nTopRect, mem3Blt.nWidth,
                      mem3Blt.nHeight, mem3Blt.bRop, mem3Blt.nXSrc, mem3Blt.nYSrc, mem3Blt.backColor, mem3Blt.foreColor,
                      mem3Blt.cacheIndex}),
              (Values{6, 3, 50, 51, 52, 53, 0xB8, 54, 55, 0x332211, 0x665544, 0x0234}));
    expectTheAllFieldsBrush(mem3Blt.brush);
    EXPECT_EQ(
        (Values{fastIndex.cacheId, fastIndex.ulCharInc, fastIndex.flAccel, fastIndex.backColor, fastIndex.foreColor,
                fastIndex.bkLeft, fastIndex.bkTop, fastIndex.bkRight, fastIndex.bkBottom, fastIndex.opLeft,
                fastIndex.opTop, fastIndex.opRight, fastIndex.opBottom, fastIndex.x, fastIndex.y, fastIndex.cbData}),
        (Values{9, 3, 0x0C, 0x332211, 0x665544, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 2}));
    EXPECT_EQ(Bytes(fastIndex.data, fastIndex.data + 2), (Bytes{0xAB, 0xCD}));
    EXPECT_EQ((Values{ellipse.leftRect, ellipse.topRect, ellipse.rightRect, ellipse.bottomRect, ellipse.bRop2,
                      ellipse.fillMode, ellipse.backColor, ellipse.foreColor}),
              (Values{70, 71, 72, 73, 0x0D, 2, 0x332211, 0x665544}));
    expectTheAllFieldsBrush(ellipse.brush);
    EXPECT_EQ((Values{glyphIndex.cacheId, glyphIndex.flAccel, glyphIndex.ulCharInc, glyphIndex.fOpRedundant,
                      glyphIndex.backColor, glyphIndex.foreColor, glyphIndex.bkLeft, glyphIndex.bkTop,
                      glyphIndex.bkRight, glyphIndex.bkBottom, glyphIndex.opLeft, glyphIndex.opTop, glyphIndex.opRight,
                      glyphIndex.opBottom, glyphIndex.x, glyphIndex.y, glyphIndex.cbData, glyphIndex.data[0]}),
              (Values{7, 3, 1, 1, 0x332211, 0x665544, 80, 81, 82, 83, 84, 85, 86, -2, 88, 89, 1, 0x5A}));
    expectTheAllFieldsBrush(glyphIndex.brush);
}

// Every primary order type reaches its own list, and its number of field flag bytes is right:
// an order of the type with no fields present is followed by an order that must still parse.
TEST(RDPUpdateParser, EveryPrimaryOrderTypeHasItsListAndFieldFlagBytes) {
    struct Row {
        uint8_t type;
        int fieldBytes;
        const char* list;
    };
    const Row rows[] = {
        {0x00, 1, "DstBlt"},
        {0x01, 2, "PatBlt"},
        {0x02, 1, "ScrBlt"},
        {0x07, 1, "DrawNineGrid"},
        {0x08, 1, "MultiDrawNineGrid"},
        {0x09, 2, "LineTo"},
        {0x0A, 1, "OpaqueRect"},
        {0x0B, 1, "SaveBitmap"},
        {0x0D, 2, "MemBlt"},
        {0x0E, 3, "Mem3Blt"},
        {0x0F, 1, "MultiDstBlt"},
        {0x10, 2, "MultiPatBlt"},
        {0x11, 2, "MultiScrBlt"},
        {0x12, 2, "MultiOpaqueRect"},
        {0x13, 2, "FastIndex"},
        {0x14, 1, "PolygonSC"},
        {0x15, 2, "PolygonCB"},
        {0x16, 1, "Polyline"},
        {0x18, 2, "FastGlyph"},
        {0x19, 1, "EllipseSC"},
        {0x1A, 2, "EllipseCB"},
        {0x1B, 3, "GlyphIndex"},
    };
    std::vector<std::string> called;
    rdpUpdate update;
    rdpPrimaryUpdate& p = update.primary;
    auto record = [&called](const char* name) {
        return [&called, name](rdpContext*, const void*) { called.push_back(name); };
    };
    p.DstBlt.append(record("DstBlt"));
    p.PatBlt.append(record("PatBlt"));
    p.ScrBlt.append(record("ScrBlt"));
    p.DrawNineGrid.append(record("DrawNineGrid"));
    p.MultiDrawNineGrid.append(record("MultiDrawNineGrid"));
    p.LineTo.append(record("LineTo"));
    p.OpaqueRect.append(record("OpaqueRect"));
    p.SaveBitmap.append(record("SaveBitmap"));
    p.MemBlt.append(record("MemBlt"));
    p.Mem3Blt.append(record("Mem3Blt"));
    p.MultiDstBlt.append(record("MultiDstBlt"));
    p.MultiPatBlt.append(record("MultiPatBlt"));
    p.MultiScrBlt.append(record("MultiScrBlt"));
    p.MultiOpaqueRect.append(record("MultiOpaqueRect"));
    p.FastIndex.append(record("FastIndex"));
    p.PolygonSC.append(record("PolygonSC"));
    p.PolygonCB.append(record("PolygonCB"));
    p.Polyline.append(record("Polyline"));
    p.FastGlyph.append(record("FastGlyph"));
    p.EllipseSC.append(record("EllipseSC"));
    p.EllipseCB.append(record("EllipseCB"));
    p.GlyphIndex.append(record("GlyphIndex"));
    rdpSettings settings;
    rdpContext context;
    context.settings = &settings;
    context.update = &update;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        called.clear();
        RDPUpdateParser parser(&context, nullptr);
        Bytes empty = {0x09, row.type};
        empty.resize(empty.size() + size_t(row.fieldBytes), 0x00);
        const Bytes orders = slowOrders({empty, kOpaqueRect});
        ASSERT_EQ(parser.processSlowPathUpdate(orders.data(), orders.size()), 0);
        EXPECT_EQ(called, (std::vector<std::string>{row.list, "OpaqueRect"}));
    }
}

// ---- Malformed input.

// Every strict prefix of a valid update is refused, without a read past it.
TEST(RDPUpdateParser, TruncatedOrdersAreRefused) {
    const Bytes fixtures[] = {kOpaqueRect, kMultiOpaqueRect, kPolyline, kPatBltPattern, kCacheBitmapV2};
    for (const Bytes& order : fixtures) {
        const Bytes whole = slowOrders({order});
        for (size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            Recorder rec;
            RDPUpdateParser parser(&rec.context, nullptr);
            // A heap copy of exactly the prefix, so that a read past it is caught by the sanitizer.
            std::vector<uint8_t> prefix(whole.begin(), whole.begin() + long(length));
            EXPECT_LT(parser.processSlowPathUpdate(prefix.data(), prefix.size()), 0);
        }
        Recorder rec;
        RDPUpdateParser parser(&rec.context, nullptr);
        EXPECT_EQ(parser.processSlowPathUpdate(whole.data(), whole.size()), 0);
    }
}

TEST(RDPUpdateParser, MalformedOrdersAreRefused) {
    struct Row {
        const char* what;
        Bytes order;
    };
    const Row rows[] = {
        {"rectangle list longer than the order", {0x09, 0x12, 0x00, 0x01, 0x32, 0x00, 0x03, 0x0A, 0x14, 0x30}},
        {"count that does not fit its list", {0x09, 0x12, 0x80, 0x01, 0x05, 0x03, 0x00, 0x00, 0x01, 0x02}},
        {"point list longer than the order", {0x09, 0x16, 0x40, 0x20, 0x01, 0x00}},
        {"unknown primary order type", {0x09, 0x03, 0x00}},
        {"unknown alternate secondary order", {0xFE}},
        {"alternate secondary class with the standard bit clear but not secondary", {0x00}},
        {"secondary order longer than the update", {0x03, 0x40, 0x00, 0x00, 0x00, 0x04, 0x00}},
        {"secondary order length below its header", {0x03, 0xF4, 0xFF, 0x00, 0x00, 0x00}},
        {"cache colour table with more than 256 colours", {0x03, 0xFC, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01}},
        {"glyph bits longer than the order",
         {0x03, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x20, 0x00}},
        {"fast glyph whose glyph does not fit its bytes",
         {0x09, 0x18, 0x00, 0x40, 0x09, 0x09, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Recorder rec;
        RDPUpdateParser parser(&rec.context, nullptr);
        const Bytes update = slowOrders({row.order});
        std::vector<uint8_t> exact(update);
        EXPECT_LT(parser.processSlowPathUpdate(exact.data(), exact.size()), 0);
    }
}

TEST(RDPUpdateParser, AnUnknownSecondaryOrderIsSkippedByItsLength) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // Type 6 (unused), three bytes of body: length = 6 + 3 - 13 = -4.
    const Bytes unknown = {0x03, 0xFC, 0xFF, 0x00, 0x00, 0x06, 0xAA, 0xBB, 0xCC};
    const Bytes update = slowOrders({unknown, kOpaqueRect});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    EXPECT_EQ(rec.opaqueRects.size(), 1u);
}

// ---- Secondary orders.

TEST(RDPUpdateParser, CacheBitmapV2FixtureDecodesItsVariableLengthFields) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes update = slowOrders({kCacheBitmapV2});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.cacheBitmapsV2.size(), 1u);
    const CACHE_BITMAP_V2_ORDER& o = rec.cacheBitmapsV2[0];
    EXPECT_EQ(o.cacheId, 1u);
    EXPECT_EQ(o.bitmapBpp, 32u);
    EXPECT_EQ(o.bitmapWidth, 2u);
    EXPECT_EQ(o.bitmapHeight, 2u);
    EXPECT_EQ(o.bitmapLength, 16u);
    EXPECT_EQ(o.cacheIndex, 0x105u);
    EXPECT_EQ(o.compressed, 0u);
    EXPECT_EQ(rec.cacheBitmapBytes[0].front(), 0x00);
    EXPECT_EQ(rec.cacheBitmapBytes[0].back(), 0x0F);
}

TEST(RDPUpdateParser, CacheGlyphRevisionFollowsTheGlyphSetting) {
    // Revision 1: cache 3, one glyph: index 0x0010, x 1, y -2, cx 3, cy 4, bits 4 bytes.
    const Bytes v1 = {0x03, 0x09, 0x00, 0x00, 0x00, 0x03, 0x03, 0x01, 0x10, 0x00, 0x01,
                      0x00, 0xFE, 0xFF, 0x03, 0x00, 0x04, 0x00, 0xA0, 0x40, 0xA0, 0x40};
    // Revision 2: extra flags: cache 3, one glyph (0x01 << 8); index 5, x 1, y -2 (0x42), cx 3,
    // cy 4, bits 4 bytes.
    const Bytes v2 = {0x03, 0x02, 0x00, 0x03, 0x01, 0x03, 0x05, 0x01, 0x42, 0x03, 0x04, 0xA0, 0x40, 0xA0, 0x40};
    for (bool glyphV2 : {false, true}) {
        SCOPED_TRACE(glyphV2);
        Recorder rec;
        rec.settings.glyphCacheV2 = glyphV2;
        RDPUpdateParser parser(&rec.context, nullptr);
        const Bytes update = slowOrders({glyphV2 ? v2 : v1});
        ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
        EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", glyphV2 ? "glyph2" : "glyph1", "end"}));
        ASSERT_EQ(rec.glyphs.size(), 1u);
        EXPECT_EQ(rec.glyphs[0], (Bytes{0xA0, 0x40, 0xA0, 0x40}));
        if (glyphV2) {
            EXPECT_EQ(rec.glyphV2.cacheIndex, 5u);
            EXPECT_EQ(rec.glyphV2.x, 1);
            EXPECT_EQ(rec.glyphV2.y, -2);
            EXPECT_EQ(rec.glyphV2.cx, 3u);
            EXPECT_EQ(rec.glyphV2.cy, 4u);
        }
    }
}

TEST(RDPUpdateParser, CacheBrushDecodesMonochromeAndFourColourBrushesFromTheTop) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // One-bit brush at index 2: rows bottom up 01..08. Body 6 + 8 bytes: length = 6+14-13 = 7.
    const Bytes mono = {0x03, 0x07, 0x00, 0x00, 0x00, 0x07, 0x02, 0x01, 0x08, 0x08,
                        0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    // 8-bit compressed brush at index 3: 16 bytes of indices (bottom row all index 1, the rest
    // index 0), then four colours 0x10, 0x20, 0x30, 0x40. Body 6 + 20: length 19.
    Bytes compressed = {0x03, 0x13, 0x00, 0x00, 0x00, 0x07, 0x03, 0x03, 0x08, 0x08, 0x00, 0x14, 0x55, 0x55};
    compressed.resize(compressed.size() + 14, 0x00);
    compressed.insert(compressed.end(), {0x10, 0x20, 0x30, 0x40});
    const Bytes update = slowOrders({mono, compressed});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.brushes.size(), 2u);
    EXPECT_EQ(rec.brushes[0].bpp, 1u);
    EXPECT_EQ(rec.brushes[0].length, 8u);
    const uint8_t monoRows[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(0, std::memcmp(rec.brushes[0].data, monoRows, 8));
    EXPECT_EQ(rec.brushes[1].bpp, 8u);
    EXPECT_EQ(rec.brushes[1].length, 64u);
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(rec.brushes[1].data[i], 0x10) << i;
    for (int i = 56; i < 64; ++i)
        EXPECT_EQ(rec.brushes[1].data[i], 0x20) << i;
}

// ---- Alternate secondary orders.

TEST(RDPUpdateParser, AlternateSecondaryOrdersReachTheirLists) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // Create offscreen bitmap 5 (with a delete list: 0x8005), 64 x 32, deleting 1 and 2;
    // switch surface to 5; frame marker action 1.
    const Bytes create = {0x06, 0x05, 0x80, 0x40, 0x00, 0x20, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00};
    const Bytes sw = {0x02, 0x05, 0x00};
    const Bytes marker = {0x36, 0x01, 0x00, 0x00, 0x00};
    // A window order (type 0x0B) skipped by its size: control byte, size 5, two bytes.
    const Bytes window = {0x2E, 0x05, 0x00, 0xAA, 0xBB};
    const Bytes update = slowOrders({create, sw, window, marker});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    ASSERT_EQ(rec.offscreens.size(), 1u);
    EXPECT_EQ(rec.offscreens[0].id, 5u);
    EXPECT_EQ(rec.offscreens[0].cx, 64u);
    EXPECT_EQ(rec.offscreens[0].cy, 32u);
    EXPECT_EQ(rec.offscreenDeletes[0], (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(rec.surfaces, (std::vector<uint32_t>{5}));
    EXPECT_EQ(rec.frameMarkers, (std::vector<uint32_t>{1}));
}

TEST(RDPUpdateParser, AnOffscreenDeleteListLongerThanTheUpdateIsRefused) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes create = {0x06, 0x05, 0x80, 0x40, 0x00, 0x20, 0x00, 0xFF, 0xFF, 0x01, 0x00};
    const Bytes update = slowOrders({create});
    EXPECT_LT(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    EXPECT_TRUE(rec.offscreens.empty());
}

// ---- Bitmap, palette, surface commands and pointers.

// One bitmap rectangle: 0, 0, 3, 1; 4 x 2 at 16 bits; compressed with its header (8 bytes:
// first row 0, body 4, scan width 8, uncompressed 16), bitmap length 12.
const Bytes kBitmapRect = {0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x10, 0x00, 0x01,
                           0x00, 0x0C, 0x00, 0x00, 0x00, 0x04, 0x00, 0x08, 0x00, 0x10, 0x00, 0xDE, 0xAD, 0xBE, 0xEF};

TEST(RDPUpdateParser, BitmapUpdateStripsTheCompressionHeader) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes update = concat({{0x01, 0x00, 0x01, 0x00}, kBitmapRect});
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "bitmap", "end"}));
    ASSERT_EQ(rec.bitmapRects.size(), 1u);
    const BITMAP_DATA& r = rec.bitmapRects[0];
    EXPECT_EQ(r.destRight, 3u);
    EXPECT_EQ(r.width, 4u);
    EXPECT_EQ(r.bitsPerPixel, 16u);
    EXPECT_EQ(r.compressed, 1u);
    EXPECT_EQ(r.cbCompMainBodySize, 4u);
    EXPECT_EQ(r.cbUncompressedSize, 16u);
    EXPECT_EQ(r.bitmapLength, 4u);
    EXPECT_EQ(rec.bitmapBytes[0], (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST(RDPUpdateParser, MalformedUpdatesAreRefused) {
    struct Row {
        const char* what;
        Bytes update;
    };
    const Row rows[] = {
        {"rectangle count larger than the update", concat({{0x01, 0x00, 0x40, 0x00}, kBitmapRect})},
        {"bitmap length shorter than the compression header",
         {0x01, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"palette of 257 colours", {0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00}},
        {"palette shorter than its colours", {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 1, 2, 3}},
        {"order count larger than the orders", slowOrders({kOpaqueRect, {}})},
        {"no update type", {0x01}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Recorder rec;
        RDPUpdateParser parser(&rec.context, nullptr);
        std::vector<uint8_t> exact(row.update);
        EXPECT_LT(parser.processSlowPathUpdate(exact.data(), exact.size()), 0);
    }
}

TEST(RDPUpdateParser, PaletteUpdateFillsTheWholeRecord) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes update = {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    EXPECT_EQ(rec.palette.number, 2u);
    EXPECT_EQ(rec.palette.entries[1].red, 0x40);
    EXPECT_EQ(rec.palette.entries[1].blue, 0x60);
    EXPECT_EQ(rec.palette.entries[2].red, 0x00);
}

TEST(RDPUpdateParser, SurfaceCommandsDeliverBitsAndFrameMarkers) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // Frame marker begin (action 0, frame 7); surface bits at 10, 20, 11, 21: 32 bits, no
    // header, codec 0, 2 x 1, 8 bytes; frame marker end (1, 7).
    const Bytes commands = {0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00,
                            0x14, 0x00, 0x0B, 0x00, 0x15, 0x00, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00,
                            0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 1,    2,    3,    4,    5,    6,
                            7,    8,    0x04, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00, 0x00};
    const Bytes pdu = fastPathUpdate(0x4, 0, commands);
    ASSERT_EQ(parser.processFastPathUpdates(pdu.data(), pdu.size()), 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "framemarker", "surfacebits", "framemarker", "end"}));
    ASSERT_EQ(rec.surfaceBits.size(), 1u);
    const SURFACE_BITS_COMMAND& c = rec.surfaceBits[0];
    EXPECT_EQ(c.cmdType, kRDPSurfaceCommandSetSurfaceBits);
    EXPECT_EQ(c.destLeft, 10u);
    EXPECT_EQ(c.destBottom, 21u);
    EXPECT_EQ(c.bpp, 32u);
    EXPECT_EQ(c.codecID, 0u);
    EXPECT_EQ(c.width, 2u);
    EXPECT_EQ(c.bitmapDataLength, 8u);
    EXPECT_EQ(rec.surfaceBytes[0], (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(rec.surfaceMarkers[1].frameAction, 1u);
    EXPECT_EQ(rec.surfaceMarkers[1].frameId, 7u);

    const Bytes unknown = fastPathUpdate(0x4, 0, {0x02, 0x00, 0, 0, 0, 0, 0, 0});
    EXPECT_LT(parser.processFastPathUpdates(unknown.data(), unknown.size()), 0);
}

TEST(RDPUpdateParser, PointerUpdatesOfBothPaths) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    // Colour pointer: cache 1, hot spot 2, 3, 1 x 1, AND mask 2 bytes, XOR mask 4 bytes.
    const Bytes color = {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00,
                         0x02, 0x00, 0x04, 0x00, 0x11, 0x22, 0x33, 0x44, 0x80, 0x00};
    const Bytes slow = concat({{0x06, 0x00, 0x00, 0x00}, color});
    ASSERT_EQ(parser.processSlowPathPointer(slow.data(), slow.size()), 0);
    ASSERT_EQ(rec.colorPointers.size(), 1u);
    EXPECT_EQ(rec.colorPointers[0].xPos, 2u);
    EXPECT_EQ(rec.masks[0], (Bytes{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(rec.masks[1], (Bytes{0x80, 0x00}));

    const Bytes system = {0x01, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00};
    ASSERT_EQ(parser.processSlowPathPointer(system.data(), system.size()), 0);
    const Bytes fast =
        concat({fastPathUpdate(0x5, 0, {}), fastPathUpdate(0x8, 0, {0x0A, 0x00, 0x0B, 0x00}),
                fastPathUpdate(0xA, 0, {0x03, 0x00}), fastPathUpdate(0xB, 0, concat({{0x20, 0x00}, color})),
                fastPathUpdate(0xC, 0, {0x20, 0x00, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
                                        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 1,    2,    3,    4,    0x80})});
    ASSERT_EQ(parser.processFastPathUpdates(fast.data(), fast.size()), 0);
    EXPECT_EQ(rec.systemPointers, (std::vector<uint32_t>{kRDPSystemPointerDefault, kRDPSystemPointerNull}));
    ASSERT_EQ(rec.positions.size(), 1u);
    EXPECT_EQ(rec.positions[0], (std::pair<uint32_t, uint32_t>{10, 11}));
    EXPECT_EQ(rec.cachedPointers, (std::vector<uint32_t>{3}));
    ASSERT_EQ(rec.newPointers.size(), 1u);
    EXPECT_EQ(rec.newPointers[0].xorBpp, 32u);
    EXPECT_EQ(rec.newPointers[0].colorPtrAttr.lengthXorMask, 4u);
    ASSERT_EQ(rec.largePointers.size(), 1u);
    EXPECT_EQ(rec.largePointers[0].cacheIndex, 4u);
    EXPECT_EQ(rec.largePointers[0].lengthXorMask, 4u);

    // A mask longer than the update.
    const Bytes shortColor = concat({{0x06, 0x00, 0x00, 0x00}, Bytes(color.begin(), color.end() - 3)});
    std::vector<uint8_t> exact(shortColor);
    EXPECT_LT(parser.processSlowPathPointer(exact.data(), exact.size()), 0);
}

// ---- Fast-path fragments and compression.

Bytes bitmapUpdatePayload() { return concat({{0x01, 0x00, 0x01, 0x00}, kBitmapRect}); }

TEST(RDPUpdateParser, FragmentsAreReassembledAcrossPdus) {
    const Bytes payload = bitmapUpdatePayload();
    const Bytes a(payload.begin(), payload.begin() + 5);
    const Bytes b(payload.begin() + 5, payload.begin() + 20);
    const Bytes c(payload.begin() + 20, payload.end());
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes first = fastPathUpdate(0x1, 2, a);
    const Bytes rest = concat({fastPathUpdate(0x1, 3, b), fastPathUpdate(0x1, 1, c)});
    ASSERT_EQ(parser.processFastPathUpdates(first.data(), first.size()), 0);
    EXPECT_TRUE(rec.bitmapRects.empty());
    ASSERT_EQ(parser.processFastPathUpdates(rest.data(), rest.size()), 0);
    ASSERT_EQ(rec.bitmapRects.size(), 1u);
    EXPECT_EQ(rec.bitmapBytes[0], (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
    // The parser is ready for the next update afterwards.
    const Bytes single = fastPathUpdate(0x1, 0, payload);
    ASSERT_EQ(parser.processFastPathUpdates(single.data(), single.size()), 0);
    EXPECT_EQ(rec.bitmapBytes.size(), 2u);
}

TEST(RDPUpdateParser, FragmentsOutOfOrderOrOversizeAreRefused) {
    const Bytes payload = bitmapUpdatePayload();
    const Bytes half(payload.begin(), payload.begin() + 10);
    struct Row {
        const char* what;
        Bytes pdu;
        uint32_t limit;
    };
    const Row rows[] = {
        {"next without first", fastPathUpdate(0x1, 3, half), 0x3FFFF},
        {"last without first", fastPathUpdate(0x1, 1, half), 0x3FFFF},
        {"first twice", concat({fastPathUpdate(0x1, 2, half), fastPathUpdate(0x1, 2, half)}), 0x3FFFF},
        {"single inside a fragmented update", concat({fastPathUpdate(0x1, 2, half), fastPathUpdate(0x3, 0, {})}),
         0x3FFFF},
        {"fragment of another update type", concat({fastPathUpdate(0x1, 2, half), fastPathUpdate(0x2, 1, half)}),
         0x3FFFF},
        {"reassembly beyond the limit", concat({fastPathUpdate(0x1, 2, half), fastPathUpdate(0x1, 1, half)}), 15},
        {"first fragment beyond the limit", fastPathUpdate(0x1, 2, half), 9},
        {"size beyond the PDU", {0x01, 0x20, 0x00, 0x01}, 0x3FFFF},
        {"compressed without a decompressor", {0x81, 0x21, 0x01, 0x00, 0x00}, 0x3FFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Recorder rec;
        rec.settings.multifragMaxRequestSize = row.limit;
        RDPUpdateParser parser(&rec.context, nullptr);
        std::vector<uint8_t> exact(row.pdu);
        EXPECT_LT(parser.processFastPathUpdates(exact.data(), exact.size()), 0);
        EXPECT_TRUE(rec.bitmapRects.empty());
    }
}

TEST(RDPUpdateParser, CompressedUpdatesAreDecompressedThroughTheBulkContext) {
    // Two orders updates compressed with the 64 KB scheme, the second against the history of the
    // first, each sent as one fast-path update with its compression flags.
    rdp_mppc_enc* encoder = mppc_enc_new(2);
    ASSERT_NE(encoder, nullptr);
    rdp_mppc_dec decoder = {};
    ASSERT_TRUE(mppc_dec_init(&decoder));
    Recorder rec;
    RDPUpdateParser parser(&rec.context, &decoder);
    const Bytes orders = concat({{0x03, 0x00}, kOpaqueRect, kOpaqueRect, kOpaqueRect});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(mppc_compress(encoder, orders.data(), int(orders.size())), 1);
        ASSERT_TRUE(encoder->flags & PACKET_COMPRESSED);
        const Bytes payload(encoder->outputBuffer, encoder->outputBuffer + encoder->bytes_in_opb);
        Bytes pdu = {uint8_t(0x00 | (0x2 << 6)), uint8_t(encoder->flags), uint8_t(payload.size()),
                     uint8_t(payload.size() >> 8)};
        pdu.insert(pdu.end(), payload.begin(), payload.end());
        ASSERT_EQ(parser.processFastPathUpdates(pdu.data(), pdu.size()), 0);
        EXPECT_EQ(rec.opaqueRects.size(), size_t(3 * (round + 1)));
    }
    EXPECT_EQ(rec.opaqueRects.back().color, 0x332211u);
    // A compressed update that does not decompress is dropped, and the session goes on: the
    // rest of the PDU and the next PDUs are still drawn. Compression type 3 is not supported.
    const Bytes broken = {0x80, 0x23, 0x02, 0x00, 0xFF, 0xFF};
    const Bytes after = concat({broken, fastPathUpdate(0x0, 0, concat({{0x01, 0x00}, kOpaqueRect}))});
    EXPECT_EQ(parser.processFastPathUpdates(after.data(), after.size()), 0);
    EXPECT_EQ(rec.opaqueRects.size(), 7u);
    // A dropped fragment ends the update it belonged to: its last fragment is then out of order.
    const Bytes half(after.begin(), after.begin() + 2);
    const Bytes brokenFirst = {0x80 | (2 << 4), 0x23, 0x02, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(parser.processFastPathUpdates(brokenFirst.data(), brokenFirst.size()), 0);
    const Bytes last = fastPathUpdate(0x0, 1, half);
    EXPECT_LT(parser.processFastPathUpdates(last.data(), last.size()), 0);
    mppc_dec_uninit(&decoder);
    mppc_enc_free(encoder);
}

TEST(RDPUpdateParser, ALimitLoweredDuringReassemblyStillBoundsIt) {
    const Bytes payload = bitmapUpdatePayload();
    const Bytes half(payload.begin(), payload.begin() + 10);
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes first = fastPathUpdate(0x1, 2, half);
    ASSERT_EQ(parser.processFastPathUpdates(first.data(), first.size()), 0);
    rec.settings.multifragMaxRequestSize = 5;
    const Bytes last = fastPathUpdate(0x1, 1, Bytes(payload.begin() + 10, payload.end()));
    EXPECT_LT(parser.processFastPathUpdates(last.data(), last.size()), 0);
    EXPECT_TRUE(rec.bitmapRects.empty());
}

TEST(RDPUpdateParser, FastPathOrdersAndUnknownUpdatesSkippedBySize) {
    Recorder rec;
    RDPUpdateParser parser(&rec.context, nullptr);
    const Bytes orders = concat({{0x01, 0x00}, kOpaqueRect});
    // Update code 7 is not one the program uses: skipped by its size.
    const Bytes pdu = concat({fastPathUpdate(0x7, 0, {1, 2, 3}), fastPathUpdate(0x0, 0, orders)});
    ASSERT_EQ(parser.processFastPathUpdates(pdu.data(), pdu.size()), 0);
    EXPECT_EQ(rec.opaqueRects.size(), 1u);
}

TEST(RDPUpdateParser, WithoutUpdateTablesItStillParses) {
    RDPUpdateParser parser(nullptr, nullptr);
    const Bytes update = slowOrders({kOpaqueRect, kMultiOpaqueRect, kPolyline, kPatBltPattern, kCacheBitmapV2});
    EXPECT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
}

}  // namespace
