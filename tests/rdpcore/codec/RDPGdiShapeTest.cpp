/*
 * Draws lines, raster operations, solid fills, opaque rectangles, polylines, polygons and ellipses
 * into small in-memory bitmaps and compares the result pixel by pixel, then does the same for clip
 * bounds and palette updates through the fields they set. A drawing test builds a Surface, sets
 * the draw mode, brush or clip on its context, calls one drawing function and reads the bitmap
 * back, either with get() or as a text picture compared with rows(). A tracked Surface also has a
 * list of invalid rectangles under dc->hwnd, which shows the area a call recorded. Brushes that
 * were put on a context by hand are taken off again before they are deleted.
 */
#include "RDPGdiShape.h"
#include "RDPGdiRop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Owns a drawing context and the bitmap selected into it, and frees both when it goes out of
// scope. The bitmap starts black, so a pixel that is not 0 was written by the test.
struct Surface {
    gdi_drawing_context* dc = nullptr;
    gdi_bitmap* bmp = nullptr;
    int32_t bytes = 0;
    gdi_pen pen{};

    Surface(int32_t bpp, int32_t w, int32_t h, bool tracked = false) {
        gdi_color_flags flags{};
        // The tests that read dc->hwnd ask for a tracked context; the others draw without a record
        // of invalid rectangles.
        dc = tracked ? gdi_dc_new_tracked(&flags, bpp) : gdi_dc_new();
        dc->bitsPerPixel = bpp;
        // Integer division gives the storage size: 8 bits give 9 / 8 = 1 byte, 16 give 17 / 8 = 2,
        // 24 give 3 and 32 give 4.
        dc->bytesPerPixel = (bpp + 1) / 8;
        bytes = dc->bytesPerPixel;
        bmp = gdi_bitmap_new_compatible(dc, w, h);
        // Rows follow each other without padding, and get() and set() compute their offsets on the
        // same assumption.
        std::memset(bmp->data, 0, size_t(w) * h * bytes);
        gdi_select_object(dc, bmp);
        pen.objectType = GDIOBJECT_PEN;
        // The context points at this object's own pen, so line() can set the start point without
        // allocating a pen.
        dc->pen = &pen;
    }
    ~Surface() {
        gdi_delete_object(bmp);
        rdpGdi_free_drawing_context(dc);
    }
    // A copy would free the same context and bitmap a second time, and its dc->pen would still
    // point into the first object.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Copies one pixel into the low bytes of a zeroed word, so on a little-endian host a 16-bit
    // pixel reads as 0 to 0xFFFF. The coordinates are not checked and must lie inside the bitmap.
    uint32_t get(int32_t x, int32_t y) const {
        uint32_t v = 0;
        std::memcpy(&v, bmp->data + (size_t(y) * bmp->width + x) * bytes, size_t(bytes));
        return v;
    }
    void set(int32_t x, int32_t y, uint32_t v) {
        std::memcpy(bmp->data + (size_t(y) * bmp->width + x) * bytes, &v, size_t(bytes));
    }
    // The drawing call takes only the end point; the start is wherever the pen stands, so the
    // position has to be set first.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        pen.posX = x1;
        pen.posY = y1;
        gdi_shape_line_to(dc, x2, y2);
    }
    // One text row per bitmap row: '#' for a pixel whose colour bits are not 0 (the alpha byte
    // of 32-bit pixels aside), '.' for black.
    std::string picture() const {
        std::string out;
        for (int32_t y = 0; y < bmp->height; ++y) {
            for (int32_t x = 0; x < bmp->width; ++x) {
                out += (get(x, y) & 0x00FFFFFFu) ? '#' : '.';
            }
            out += '\n';
        }
        return out;
    }
};

// Ends every row with a line break, the last one too, because picture() does the same and the two
// strings are compared whole.
std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

TEST(RDPGdiShapeTest, LinesOmitTheirEndPoint) {
    for (int32_t bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        Surface s(bpp, 8, 4);
        // The white mode ignores the pen's colour, so the picture shows which pixels the walk
        // touched at each depth.
        s.dc->drawMode = GDI_R2_WHITE;
        s.line(0, 0, 5, 0);
        // The ideal line rises by 1/3 per column: 2 at x = 0, 2.33 at x = 1 and 2.67 at x = 2.
        // Rounding gives rows 2, 2 and 3, and the end (3, 3) stays black.
        s.line(0, 2, 3, 3);
        s.line(6, 3, 6, 3);
        EXPECT_EQ(s.picture(), rows({"#####...", "........", "##......", "..#....."}));
    }
}

// Every octant from (8, 8): the walk starts at the start point, steps one pixel at a time, stays
// within half a pixel of the ideal line along its minor axis and stops next to the end.
TEST(RDPGdiShapeTest, LinesInEveryOctantFollowTheIdealLine) {
    const int32_t ends[][2] = {{15, 11}, {11, 15}, {5, 15}, {1, 11}, {1, 5},   {5, 1}, {11, 1}, {15, 5},
                               {16, 8},  {8, 16},  {0, 8},  {8, 0},  {16, 16}, {0, 0}, {16, 0}, {0, 16}};
    for (const auto& e : ends) {
        SCOPED_TRACE(::testing::Message() << "to (" << e[0] << ", " << e[1] << ")");
        Surface s(32, 17, 17);
        s.dc->drawMode = GDI_R2_WHITE;
        s.line(8, 8, e[0], e[1]);
        const int32_t dx = std::abs(e[0] - 8);
        const int32_t dy = std::abs(e[1] - 8);
        int32_t count = 0;
        for (int32_t y = 0; y < 17; ++y) {
            for (int32_t x = 0; x < 17; ++x) {
                if (!s.get(x, y)) {
                    continue;
                }
                ++count;
                // The longer axis is the one walked pixel by pixel. No end equals the start, so
                // the divisor in the chosen branch is never 0.
                if (dx >= dy) {
                    const double ideal = 8 + double(x - 8) * (e[1] - 8) / (e[0] - 8);
                    EXPECT_LE(std::fabs(y - ideal), 0.5) << "pixel (" << x << ", " << y << ")";
                } else {
                    const double ideal = 8 + double(y - 8) * (e[0] - 8) / (e[1] - 8);
                    EXPECT_LE(std::fabs(x - ideal), 0.5) << "pixel (" << x << ", " << y << ")";
                }
            }
        }
        // One pixel per step along the longer axis, with the end left out: to (15, 11) the
        // distances are 7 and 3, so 7 pixels.
        EXPECT_EQ(count, std::max(dx, dy));
        EXPECT_NE(s.get(8, 8), 0u);
        EXPECT_EQ(s.get(e[0], e[1]), 0u);
    }
}

TEST(RDPGdiShapeTest, LinesKeepToTheClipRegionAndRecordIt) {
    Surface s(32, 40, 20, true);
    s.dc->drawMode = GDI_R2_WHITE;
    // The region is given as position and size, so it covers columns and rows 10 to 14.
    gdi_set_clip_region(s.dc, 10, 10, 5, 5);
    s.line(0, 12, 30, 12);
    for (int32_t x = 0; x < 40; ++x) {
        EXPECT_EQ(s.get(x, 12), (x >= 10 && x <= 14) ? 0x00FFFFFFu : 0u) << x;
    }
    // The recorded rectangle is the whole 5 x 5 clip region, not the single row the line touched.
    ASSERT_EQ(s.dc->hwnd->count, 1);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].x, 10);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].y, 10);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].w, 5);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].h, 5);

    // Without a clip the line's own box, cut to the bitmap; far outside coordinates draw nothing.
    gdi_set_null_clip_region(s.dc);
    // This is the second record, hence index 1: the box from -100000 to 100000 shrinks to the 40
    // columns of the bitmap and is one row high.
    s.line(-100000, 3, 100000, 3);
    EXPECT_EQ(s.get(0, 3), 0x00FFFFFFu);
    EXPECT_EQ(s.get(39, 3), 0x00FFFFFFu);
    EXPECT_EQ(s.dc->hwnd->cinvalid[1].x, 0);
    EXPECT_EQ(s.dc->hwnd->cinvalid[1].w, 40);
    EXPECT_EQ(s.dc->hwnd->cinvalid[1].h, 1);

    // A line whose start equals its end still records its box.
    s.line(2, 2, 2, 2);
    EXPECT_EQ(s.dc->hwnd->count, 3);
    // A 24-bit context draws nothing.
    Surface deep(24, 4, 4);
    deep.dc->drawMode = GDI_R2_WHITE;
    EXPECT_EQ(gdi_shape_line_to(deep.dc, 3, 0), 0);
}

// The sixteen modes: bit (2p + d) of mode - 1 is the new bit for pen bit p and destination bit d.
TEST(RDPGdiShapeTest, EveryBinaryRasterOperation) {
    for (int32_t bpp : {8, 16, 32}) {
        for (int32_t mode = 1; mode <= 16; ++mode) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " depth " << bpp);
            Surface s(bpp, 2, 1);
            // Cuts the pattern to the pixel size: 0x3C at 8 bits and 0xC33C at 16. Depth 32 is
            // handled apart because shifting a 32-bit value by 32 is undefined.
            const uint32_t d = 0x5AA5C33Cu & (bpp == 32 ? 0xFFFFFFFFu : (1u << (8 * s.bytes)) - 1);
            s.set(0, 0, d);
            s.pen.color = 0x00C89860;
            s.dc->drawMode = mode;
            // The end point is left out, so this line touches exactly the pixel (0, 0).
            s.line(0, 0, 1, 0);
            // At 8 bits the pen counts as 0 whatever its colour is.
            const uint32_t p = bpp == 8 ? 0 : gdi_dc_color(s.dc, 0x00C89860);
            uint32_t expected = 0;
            for (int bit = 0; bit < 8 * s.bytes; ++bit) {
                // The pen bit and destination bit form an index from 0 to 3 into the bits of mode
                // - 1. Mode 13 gives 12, binary 1100, so the result is 1 exactly where the pen bit
                // is 1. Mode 7 gives 0110, an exclusive or.
                const uint32_t idx = (((p >> bit) & 1) << 1) | ((d >> bit) & 1);
                expected |= ((uint32_t(mode - 1) >> idx) & 1) << bit;
            }
            // At 32 bits the white mode leaves the top byte 0, where the bit formula alone would
            // give 0xFFFFFFFF.
            if (mode == GDI_R2_WHITE && bpp == 32) {
                expected = 0x00FFFFFF;
            }
            EXPECT_EQ(s.get(0, 0), expected);
        }
    }
}

TEST(RDPGdiShapeTest, SolidFillsAreClippedAndRecorded) {
    for (int32_t bpp : {16, 32}) {
        Surface s(bpp, 6, 4, true);
        gdi_brush* brush = gdi_brush_new_solid(0x00FF8040);
        gdi_set_clip_region(s.dc, 1, 0, 4, 4);
        // The corners are inclusive, so top and bottom 2 mean one row. The clip covers columns 1
        // to 4, which cuts -3 to 100 down to four pixels.
        EXPECT_EQ(gdi_shape_fill_rect(s.dc, -3, 2, 100, 2, brush), 0);
        for (int32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(s.get(x, 2), (x >= 1 && x <= 4) ? gdi_dc_color(s.dc, 0x00FF8040) : 0u);
            EXPECT_EQ(s.get(x, 1), 0u);
        }
        ASSERT_EQ(s.dc->hwnd->count, 1);
        EXPECT_EQ(s.dc->hwnd->cinvalid[0].x, 1);
        EXPECT_EQ(s.dc->hwnd->cinvalid[0].w, 4);
        EXPECT_EQ(s.dc->hwnd->cinvalid[0].h, 1);
        // An empty or hidden rectangle neither draws nor records.
        EXPECT_EQ(gdi_shape_fill_rect(s.dc, 3, 3, 2, 3, brush), 0);
        // The clip ends at column 4, so a rectangle starting at column 5 is wholly hidden. The
        // call before it has its right edge left of its left edge.
        EXPECT_EQ(gdi_shape_fill_rect(s.dc, 5, 0, 9, 9, brush), 0);
        EXPECT_EQ(s.dc->hwnd->count, 1);
        gdi_delete_object(brush);
    }
    Surface s8(8, 2, 2);
    gdi_brush* brush = gdi_brush_new_solid(0x00FFFFFF);
    // The return value is 0 here as it is for the fills that drew, so only the pixel shows that an
    // 8-bit context is left as it was.
    EXPECT_EQ(gdi_shape_fill_rect(s8.dc, 0, 0, 1, 1, brush), 0);
    EXPECT_EQ(s8.get(1, 1), 0u);
    gdi_delete_object(brush);
}

TEST(RDPGdiShapeTest, OpaqueRectOrders) {
    rdp_color_conv* conv = color_conv_new(0);
    Surface s(32, 8, 4);
    // The order holds position and size: 3 columns from 1 and 2 rows from 1, unlike the inclusive
    // corners of gdi_shape_fill_rect.
    OPAQUE_RECT_ORDER one{1, 1, 3, 2, 0x00FFFFFF};
    EXPECT_TRUE(gdi_draw_opaque_rect(s.dc, &one, 24, conv));
    EXPECT_EQ(s.picture(), rows({"........", ".###....", ".###....", "........"}));
    EXPECT_EQ(s.get(1, 1), gdi_dc_color(s.dc, 0x00FFFFFF));

    Surface m(32, 8, 4);
    auto* multi = new MULTI_OPAQUE_RECT_ORDER{};
    multi->color = 0x00123456;
    // Entries are counted from index 1, so 2 means entries 1 and 2. Entry 0 covers the whole
    // surface and would turn the picture solid if it were read.
    multi->numRectangles = 2;
    multi->rectangles[0] = {0, 0, 8, 4};  // never read
    multi->rectangles[1] = {0, 0, 2, 1};
    // Reaches past the right and bottom edges; only columns 6 and 7 of row 3 are left.
    multi->rectangles[2] = {6, 3, 5, 5};
    EXPECT_TRUE(gdi_draw_multi_opaque_rect(m.dc, multi, 24, conv));
    EXPECT_EQ(m.picture(), rows({"##......", "........", "........", "......##"}));
    // One more than the limit is refused, while a count of 0 further down succeeds with nothing to
    // draw.
    multi->numRectangles = uint32_t(kRDPMaxDeltaRects + 1);
    EXPECT_FALSE(gdi_draw_multi_opaque_rect(m.dc, multi, 24, conv));
    multi->numRectangles = 0;
    EXPECT_TRUE(gdi_draw_multi_opaque_rect(m.dc, multi, 24, conv));
    delete multi;
    color_conv_free(conv);
}

TEST(RDPGdiShapeTest, LineOrdersAndPolylines) {
    rdp_color_conv* conv = color_conv_new(0);
    Surface s(32, 4, 3);
    // The order supplies its own pen. Afterwards the context must have its former pen, here none,
    // and its former draw mode back.
    s.dc->pen = nullptr;
    gdi_set_rop2(s.dc, 13);
    LINE_TO_ORDER line{};
    line.nXStart = 0;
    line.nYStart = 2;
    // Column 4 lies just outside the bitmap, but as the end point it is not drawn, so the line
    // fills columns 0 to 3. The pen width of 9 still gives a single row.
    line.nXEnd = 4;
    line.nYEnd = 2;
    line.bRop2 = 0;  // keeps R2_COPYPEN
    line.penColor = 0x00FFFFFF;
    line.penWidth = 9;
    EXPECT_TRUE(gdi_draw_line_to(s.dc, &line, 24, conv));
    EXPECT_EQ(s.picture(), rows({"....", "....", "####"}));
    EXPECT_EQ(s.dc->drawMode, 13);
    EXPECT_EQ(s.dc->pen, nullptr);

    Surface p(32, 3, 3);
    auto* poly = new POLYLINE_ORDER{};
    poly->bRop2 = GDI_R2_WHITE;
    poly->numDeltaEntries = 3;
    // Each entry is an offset from the point before it, starting at (0, 0): the path runs to (1,
    // 0), (1, 1) and (0, 1). Each segment leaves out its end, which the next one draws as its
    // start, so only the last point stays black.
    poly->pointList[0] = {1, 0};
    poly->pointList[1] = {0, 1};
    poly->pointList[2] = {-1, 0};
    poly->points = poly->pointList;
    EXPECT_TRUE(gdi_draw_polyline(p.dc, poly, 24, conv));
    EXPECT_EQ(p.picture(), rows({"##.", ".#.", "..."}));
    poly->numDeltaEntries = uint32_t(kRDPMaxDeltaPoints + 1);
    EXPECT_FALSE(gdi_draw_polyline(p.dc, poly, 24, conv));
    poly->numDeltaEntries = 2;
    // The count is valid again here, so the refusal comes from the null point list.
    poly->points = nullptr;
    EXPECT_FALSE(gdi_draw_polyline(p.dc, poly, 24, conv));
    delete poly;
    color_conv_free(conv);
}

TEST(RDPGdiShapeTest, PolygonsByFillMode) {
    // A triangle: the left edge is drawn, the slanted right edge and the bottom are not.
    Surface t(32, 8, 7);
    gdi_brush* white = gdi_brush_new_solid(0x00FFFFFF);
    t.dc->brush = white;
    t.dc->drawMode = 13;
    // These points are absolute, and the last is joined to the first. Row y gets 6 - y pixels, so
    // row 6 is empty.
    const DELTA_POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
    EXPECT_EQ(gdi_polygon_fill(t.dc, tri, 3, GDI_FILL_ALTERNATE), 1);
    EXPECT_EQ(t.picture(), rows({"######..", "#####...", "####....", "###.....", "##......", "#.......", "........"}));

    // A square with a square inside, both drawn the same way round: the alternate rule leaves the
    // inner square open, the winding rule fills it.
    const DELTA_POINT ring[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
    Surface a(32, 9, 9);
    a.dc->brush = white;
    a.dc->drawMode = 13;
    EXPECT_EQ(gdi_polygon_fill(a.dc, ring, 10, GDI_FILL_ALTERNATE), 1);
    EXPECT_EQ(a.picture(), rows({"########.", "########.", "##....##.", "##....##.", "##....##.", "##....##.",
                                 "########.", "########.", "........."}));
    Surface w(32, 9, 9);
    w.dc->brush = white;
    w.dc->drawMode = 13;
    EXPECT_EQ(gdi_polygon_fill(w.dc, ring, 10, GDI_FILL_WINDING), 1);
    EXPECT_EQ(w.picture(), rows({"########.", "########.", "########.", "########.", "########.", "########.",
                                 "########.", "########.", "........."}));

    // Bad counts and modes draw nothing.
    EXPECT_EQ(gdi_polygon_fill(w.dc, ring, 2, GDI_FILL_WINDING), 0);
    EXPECT_EQ(gdi_polygon_fill(w.dc, ring, 10, 3), 0);
    // The three surfaces share one brush and outlive it, so each context lets go of it before its
    // single deletion.
    t.dc->brush = nullptr;
    a.dc->brush = nullptr;
    w.dc->brush = nullptr;
    gdi_delete_object(white);
}

TEST(RDPGdiShapeTest, PolygonOrders) {
    rdp_color_conv* conv = color_conv_new(0);
    Surface s(32, 8, 8, true);
    auto* sc = new POLYGON_SC_ORDER{};
    sc->xStart = 1;
    sc->yStart = 1;
    sc->bRop2 = 13;
    sc->fillMode = GDI_FILL_ALTERNATE;
    sc->brushColor = 0x00FFFFFF;
    sc->numPoints = 3;
    // Offsets again, taken from the start (1, 1): the corners are (5, 1), (5, 4) and (1, 4). The
    // right and bottom edges are left out, which gives 4 x 3 pixels.
    sc->pointList[0] = {4, 0};
    sc->pointList[1] = {0, 3};
    sc->pointList[2] = {-4, 0};
    sc->points = sc->pointList;
    EXPECT_TRUE(gdi_draw_polygon_sc(s.dc, sc, 24, conv));
    EXPECT_EQ(s.picture(),
              rows({"........", ".####...", ".####...", ".####...", "........", "........", "........", "........"}));
    // The order's brush and mode are gone after the call: the context has no brush again and the
    // mode it had before.
    EXPECT_EQ(s.dc->brush, nullptr);
    EXPECT_EQ(s.dc->drawMode, GDI_R2_BLACK);
    ASSERT_EQ(s.dc->hwnd->count, 1);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].x, 1);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].w, 4);
    EXPECT_EQ(s.dc->hwnd->cinvalid[0].h, 3);
    sc->fillMode = 0;
    EXPECT_FALSE(gdi_draw_polygon_sc(s.dc, sc, 24, conv));
    sc->fillMode = GDI_FILL_WINDING;
    sc->numPoints = uint32_t(kRDPMaxDeltaPoints + 1);
    EXPECT_FALSE(gdi_draw_polygon_sc(s.dc, sc, 24, conv));
    delete sc;

    // A hatched cross: hatch lines (row 3 and column 4 of each 8 x 8 cell) in the fore colour.
    Surface h(32, 8, 8);
    auto* cb = new POLYGON_CB_ORDER{};
    cb->bRop2 = 13;
    cb->fillMode = GDI_FILL_WINDING;
    cb->backColor = 0x00000000;
    cb->foreColor = 0x00FFFFFF;
    cb->brush.style = kRDPBrushStyleHatched;
    cb->brush.hatch = 4;
    cb->numPoints = 3;
    cb->pointList[0] = {8, 0};
    cb->pointList[1] = {0, 8};
    cb->pointList[2] = {-8, 0};
    cb->points = cb->pointList;
    EXPECT_TRUE(gdi_draw_polygon_cb(h.dc, cb, 24, conv));
    EXPECT_EQ(h.picture(),
              rows({"....#...", "....#...", "....#...", "########", "....#...", "....#...", "....#...", "....#..."}));
    // The points and fill mode are those that just drew, so the hatch number alone makes the order
    // fail.
    cb->brush.hatch = 6;
    EXPECT_FALSE(gdi_draw_polygon_cb(h.dc, cb, 24, conv));
    // A cached brush that nothing resolved is refused.
    cb->brush.style = kRDPBrushStylePattern | kRDPBrushStyleCached;
    cb->brush.data = nullptr;
    EXPECT_FALSE(gdi_draw_polygon_cb(h.dc, cb, 24, conv));
    // A one-bit pattern of the order's own bytes.
    Surface pt(32, 8, 2);
    cb->brush.style = kRDPBrushStylePattern;
    const uint8_t bits[8] = {0xAA, 0x55, 0, 0, 0, 0, 0, 0};
    std::memcpy(cb->brush.p8x8, bits, 8);
    // A set bit takes the back colour and a clear bit the fore colour. 0xAA is 10101010 from the
    // left, so with a white back colour row 0 starts with a drawn pixel.
    cb->backColor = 0x00FFFFFF;
    cb->foreColor = 0;
    EXPECT_TRUE(gdi_draw_polygon_cb(pt.dc, cb, 24, conv));
    EXPECT_EQ(pt.picture(), rows({"#.#.#.#.", ".#.#.#.#"}));
    delete cb;
    color_conv_free(conv);
}

TEST(RDPGdiShapeTest, Ellipses) {
    rdp_color_conv* conv = color_conv_new(0);
    for (int32_t bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        Surface s(bpp, 9, 7);
        // The box corners are inclusive: columns 1 to 7 and rows 1 to 5. The white mode makes the
        // order's colour of 0 irrelevant.
        ELLIPSE_SC_ORDER order{1, 1, 7, 5, GDI_R2_WHITE, GDI_FILL_ALTERNATE, 0};
        EXPECT_TRUE(gdi_draw_ellipse_sc(s.dc, &order, 24, conv));
        EXPECT_EQ(s.picture(),
                  rows({".........", "..#####..", ".#######.", ".#######.", ".#######.", "..#####..", "........."}));
        // Under a clip only the ellipse's pixels inside it change.
        gdi_set_clip_region(s.dc, 0, 0, 3, 7);
        // The clip covers columns 0 to 2, so row 1 loses its pixel at column 2 and keeps columns 3
        // to 6.
        order.bRop2 = GDI_R2_BLACK;
        EXPECT_TRUE(gdi_draw_ellipse_sc(s.dc, &order, 24, conv));
        EXPECT_EQ(s.picture(),
                  rows({".........", "...####..", "...#####.", "...#####.", "...#####.", "...####..", "........."}));
    }
    Surface c(32, 4, 4);
    ELLIPSE_SC_ORDER circle{0, 0, 3, 3, 13, GDI_FILL_ALTERNATE, 0x00FFFFFF};
    EXPECT_TRUE(gdi_draw_ellipse_sc(c.dc, &circle, 24, conv));
    EXPECT_EQ(c.picture(), rows({".##.", "####", "####", ".##."}));
    color_conv_free(conv);
}

TEST(RDPGdiShapeTest, BoundsAndPalette) {
    Surface s(32, 4, 4);
    // Bounds are inclusive edges, the clip is position and size: the width is 3 - 1 + 1 = 3 and
    // the height 3 - 2 + 1 = 2. Null bounds remove the clip again.
    rdpBounds b{1, 2, 3, 3};
    gdi_apply_bounds(s.dc, &b);
    EXPECT_EQ(s.dc->clip->null, 0);
    EXPECT_EQ(s.dc->clip->x, 1);
    EXPECT_EQ(s.dc->clip->y, 2);
    EXPECT_EQ(s.dc->clip->w, 3);
    EXPECT_EQ(s.dc->clip->h, 2);
    gdi_apply_bounds(s.dc, nullptr);
    EXPECT_EQ(s.dc->clip->null, 1);

    rdp_color_conv* conv = color_conv_new(0);
    PALETTE_UPDATE pal{};
    pal.number = 3;
    // Lies beyond the announced 3 entries and must still arrive: the number sets the palette's
    // count but does not limit what is copied.
    pal.entries[255] = {1, 2, 3};
    EXPECT_TRUE(gdi_apply_palette(conv, &pal));
    EXPECT_EQ(conv->palette->count, 3u);
    EXPECT_EQ(conv->palette->entries[255].blue, 3);
    EXPECT_FALSE(gdi_apply_palette(nullptr, &pal));
    color_conv_free(conv);
}

}  // namespace
