/*
 * Draws primary orders into a small 16 x 12 frame buffer and compares the whole result with a
 * frame computed pixel by pixel, so stray writes outside the rectangle show as well. The usual
 * path is to build a session, compute the expected frame from the pixels as they are, send the
 * order through the update callback or straight to its gdi_on handler, and read the frame again.
 * The order of these steps matters, since the expected frame reads the live buffer. Further tests
 * cover the table of raster operations, brushes and sources that cannot be drawn, and the log
 * lines written for them. Log text collects in one global string that a scoped capture clears and
 * redirects.
 */
#include "RDPGdiOrders.h"

#include "RDPGdiTestSession.h"

#include "RDPGdiRop.h"
#include "RDPGdiShape.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by the tests here and filled only while keepLine is the sink; LogCapture empties it at
// its start.
std::string gLog;

// Ends each message with a bar, so a search that includes the bar matches a message to its very
// end, and a comparison of the whole string also shows extra messages. The level and the third
// argument are ignored.
void keepLine(int32_t, const char* module, const void*, const char* message) {
    gLog += std::string(module) + ": " + message + "|";
}

// Captures the log lines of one scope.
struct LogCapture {
    KLogSink previous;
    // setLogSink hands back the sink it replaces, which is kept so that the destructor can restore
    // it even when an ASSERT leaves the test early.
    LogCapture() : previous(setLogSink(keepLine)) { gLog.clear(); }
    ~LogCapture() { setLogSink(previous); }
    // A copy would restore the old sink when it was destroyed and end the capture too soon.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

// A 32-bit frame buffer of 16 x 12 whose pixels are all different.
struct OrderSession : GdiSession {
    // Pixel (0, 0) holds 0x00010011 and pixel (15, 11) holds 0x000C0110: the row sits above bit 16
    // and the column below it, so a pixel copied from the wrong place is noticed. None is 0 or
    // 0xFFFFFFFF, so blackness and whiteness change each pixel they touch.
    OrderSession() : GdiSession(16, 12, 32, 0x20) {
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 16; x++)
                set(x, y, 0x00010000u * uint32_t(y + 1) + uint32_t(x + 1) * 0x11u);
    }
    // The row length of 16 is fixed and nothing checks x and y, so they must lie inside the 16 x
    // 12 frame. The buffer is made of bytes, hence memcpy instead of a write through a cast
    // pointer.
    void set(int x, int y, uint32_t v) { std::memcpy(gdi->primaryBuffer + (size_t(y) * 16 + x) * 4, &v, 4); }
};

// The frame buffer after applying op to every pixel of the rectangle that lies inside it.
std::vector<uint32_t> expectedFrame(const GdiSession& s, int x0, int y0, int w, int h,
                                    const std::function<uint32_t(int, int, uint32_t)>& op) {
    // Reads the buffer as it is now, so it has to run before the order is sent; afterwards it
    // would apply op to pixels already changed.
    std::vector<uint32_t> frame;
    for (int y = 0; y < s.gdi->height; y++)
        for (int x = 0; x < s.gdi->width; x++) {
            // The right and bottom edges are exclusive. A negative or zero size contains no pixel,
            // and op is called only for pixels inside both the rectangle and the frame, so it may
            // index a source without checking for clipping.
            const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            frame.push_back(inside ? op(x, y, s.pixel(x, y)) : s.pixel(x, y));
        }
    return frame;
}

// An empty rectangle means op is never used, which leaves a plain snapshot of the frame.
std::vector<uint32_t> frame(const GdiSession& s) {
    return expectedFrame(s, 0, 0, 0, 0, [](int, int, uint32_t v) { return v; });
}

// The upper 16 bits of a code are its index, so an entry in the wrong place gives itself away; the
// lower 16 bits are compared through the named constants.
TEST(RDPGdiOrdersTest, Rop3TableRepeatsItsIndexAndNamesTheKnownCodes) {
    for (uint32_t i = 0; i < 256; i++)
        EXPECT_EQ(gdi_rop3_code(i) >> 16, i) << i;
    const struct {
        uint32_t index;
        uint32_t code;
    } known[] = {
        {0x00, GDI_BLACKNESS},  {0x0C, GDI_SPna},     {0x11, GDI_NOTSRCERASE}, {0x22, GDI_DSna},
        {0x33, GDI_NOTSRCCOPY}, {0x44, GDI_SRCERASE}, {0x55, GDI_DSTINVERT},   {0x5A, GDI_PATINVERT},
        {0x66, GDI_SRCINVERT},  {0x69, GDI_PDSxxn},   {0x88, GDI_SRCAND},      {0xA0, GDI_DPa},
        {0xA5, GDI_PDxn},       {0xAC, GDI_SPDSxax},  {0xB8, GDI_PSDPxax},     {0xBB, GDI_MERGEPAINT},
        {0xC0, GDI_MERGECOPY},  {0xCC, GDI_SRCCOPY},  {0xE2, GDI_DSPDxax},     {0xEE, GDI_SRCPAINT},
        {0xF0, GDI_PATCOPY},    {0xFB, GDI_PATPAINT}, {0xFF, GDI_WHITENESS},
    };
    for (const auto& k : known)
        EXPECT_EQ(gdi_rop3_code(k.index), k.code) << k.index;
    // Bits above the low byte are ignored: 0x1CC finds the same entry as 0xCC.
    EXPECT_EQ(gdi_rop3_code(0x1CC), 0x00CC0020u);
}

// Entries as the protocol's table of ternary raster operations gives them, written out literally
// so that they do not share a source with the table under test: the first eighteen rows, and the
// named operations further on.
TEST(RDPGdiOrdersTest, Rop3TableMatchesThePublishedCodes) {
    const struct {
        uint32_t index;
        uint32_t code;
        // Used only in the failure message.
        const char* rpn;
    } published[] = {
        {0x00, 0x00000042, "0"},       {0x01, 0x00010289, "DPSoon"},  {0x02, 0x00020C89, "DPSona"},
        {0x03, 0x000300AA, "PSon"},    {0x04, 0x00040C88, "SDPona"},  {0x05, 0x000500A9, "DPon"},
        {0x06, 0x00060865, "PDSxnon"}, {0x07, 0x000702C5, "PDSaon"},  {0x08, 0x00080F08, "SDPnaa"},
        {0x09, 0x00090245, "PDSxon"},  {0x0A, 0x000A0329, "DPna"},    {0x0B, 0x000B0B2A, "PSDnaon"},
        {0x0C, 0x000C0324, "SPna"},    {0x0D, 0x000D0B25, "PDSnaon"}, {0x0E, 0x000E08A5, "PDSonon"},
        {0x0F, 0x000F0001, "Pn"},      {0x10, 0x00100C85, "PDSona"},  {0x11, 0x001100A6, "DSon"},
        {0x33, 0x00330008, "Sn"},      {0x44, 0x00440328, "SDna"},    {0x55, 0x00550009, "Dn"},
        {0x5A, 0x005A0049, "DPx"},     {0x66, 0x00660046, "DSx"},     {0x88, 0x008800C6, "DSa"},
        {0xBB, 0x00BB0226, "DSno"},    {0xC0, 0x00C000CA, "PSa"},     {0xCC, 0x00CC0020, "S"},
        {0xEE, 0x00EE0086, "DSo"},     {0xF0, 0x00F00021, "P"},       {0xFB, 0x00FB0A09, "DPSnoo"},
        {0xFF, 0x00FF0062, "1"},
    };
    for (const auto& p : published)
        EXPECT_EQ(gdi_rop3_code(p.index), p.code) << std::hex << p.index << " " << p.rpn;
    for (uint32_t i = 0; i < 256; i++) {
        EXPECT_EQ(gdi_rop3_code(i) >> 16, i) << i;
        EXPECT_EQ(gdi_rop3_code(i + 0x100), gdi_rop3_code(i)) << "only the low byte counts: " << i;
    }
}

TEST(RDPGdiOrdersTest, DstBltMatchesTheReferenceAndStaysInsideTheFrameBuffer) {
    struct Case {
        const char* name;
        uint32_t bRop;
        int32_t x, y, w, h;
        std::function<uint32_t(uint32_t)> op;
    } cases[] = {
        {"blackness", 0x00, 2, 3, 5, 4, [](uint32_t) { return 0u; }},
        {"whiteness", 0xFF, 0, 0, 16, 1, [](uint32_t) { return 0xFFFFFFFFu; }},
        {"invert", 0x55, 3, 1, 2, 2, [](uint32_t v) { return ~v; }},
        {"invert across the right and bottom edges", 0x55, 14, 10, 10, 10, [](uint32_t v) { return ~v; }},
        {"blackness across the left and top edges", 0x00, -3, -2, 5, 4, [](uint32_t) { return 0u; }},
        {"wholly outside", 0x00, 16, 0, 4, 4, [](uint32_t) { return 0u; }},
        {"negative size", 0x00, 4, 4, -3, 2, [](uint32_t v) { return v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        ASSERT_NE(s.gdi, nullptr);
        // Captured before the order runs. For the rectangle at (14, 10) of 10 x 10 only 2 x 2
        // pixels lie inside the frame, and the one at (-3, -2) of 5 x 4 also leaves just the 2 x 2
        // corner at the origin. A negative width must change nothing.
        const auto expected = expectedFrame(s, c.x, c.y, c.w, c.h, [&](int, int, uint32_t v) { return c.op(v); });
        const DSTBLT_ORDER order{c.x, c.y, c.w, c.h, c.bRop};
        // Goes through the callback stored in the session's update, so it also checks that the
        // handler is hooked up there.
        s.update.primary.DstBlt.call(&s.context, &order);
        EXPECT_EQ(frame(s), expected);
    }
}

TEST(RDPGdiOrdersTest, ScrBltCopiesOverlappingBlocksInBothDirections) {
    struct Case {
        const char* name;
        int32_t x, y, w, h, xSrc, ySrc;
    } cases[] = {
        {"down and right by one", 3, 3, 6, 5, 2, 2},
        {"up and left by one", 2, 2, 6, 5, 3, 3},
        {"down by one row", 0, 1, 16, 8, 0, 0},
        {"up by one row", 0, 0, 16, 8, 0, 1},
        {"sideways right", 1, 4, 10, 2, 0, 4},
        {"sideways left", 0, 4, 10, 2, 1, 4},
        {"apart", 10, 0, 4, 4, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        ASSERT_NE(s.gdi, nullptr);
        // The expected pixels come from this snapshot and not from the buffer being changed, so an
        // overlapping copy must act as if the source had been set aside first. For the first case
        // pixel (3, 3) is taken from (2, 2), index 2 * 16 + 2 = 34, with its value from before the
        // order.
        const std::vector<uint32_t> before = frame(s);
        const auto expected = expectedFrame(s, c.x, c.y, c.w, c.h, [&](int x, int y, uint32_t) {
            return before[size_t(y - c.y + c.ySrc) * 16 + size_t(x - c.x + c.xSrc)];
        });
        const SCRBLT_ORDER order{c.x, c.y, c.w, c.h, 0xCC, c.xSrc, c.ySrc};
        s.update.primary.ScrBlt.call(&s.context, &order);
        EXPECT_EQ(frame(s), expected);
        // The destination must be reported as changed. The count is asserted first because the
        // checks below read the first entry.
        ASSERT_GE(s.tracker()->count, 1);
        EXPECT_EQ(s.tracker()->cinvalid[0].x, c.x);
        EXPECT_EQ(s.tracker()->cinvalid[0].w, c.w);
    }
}

TEST(RDPGdiOrdersTest, ScrBltIntoAnOffscreenSurfaceReadsTheFrameBuffer) {
    OrderSession s;
    ASSERT_NE(s.gdi, nullptr);
    gdiBitmap offscreen(s.gdi, 8, 8, 32, nullptr);
    std::memset(offscreen.bitmap->data, 0, 8 * 8 * 4);
    // Sends drawing to the 8 x 8 bitmap while the frame buffer stays the source. The order then
    // copies 3 x 3 pixels from (5, 6) of the frame to (1, 2) of the bitmap.
    offscreen.SetSurface(&s.context, false);
    const std::vector<uint32_t> before = frame(s);
    const SCRBLT_ORDER order{1, 2, 3, 3, 0xCC, 5, 6};
    EXPECT_TRUE(gdi_on_scr_blt(&s.context, &order));
    EXPECT_EQ(frame(s), before) << "the frame buffer is only the source";
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(gdi_bitmap_get_pixel32(offscreen.bitmap, 1 + x, 2 + y), before[size_t(6 + y) * 16 + 5 + x]);
    EXPECT_EQ(gdi_bitmap_get_pixel32(offscreen.bitmap, 0, 0), 0u);
    // offscreen is destroyed before s because it was declared later. Drawing goes back to the
    // primary bitmap first, or the session would be torn down while still pointing at a destroyed
    // one.
    s.gdi->drawing = s.gdi->primary;
}

// A 4 x 3 source bitmap of the renderer's depth with known pixels.
struct SourceBitmap {
    gdiBitmap bitmap;
    // Holds a pointer to the bitmap member beside it. Tests copy the order and change the copy,
    // which is valid only while this SourceBitmap lives; copying the whole struct would leave the
    // pointer on the first one.
    MEMBLT_ORDER order{};
    explicit SourceBitmap(GdiSession& s) {
        std::vector<uint8_t> pixels;
        // Pixel i has the bytes 10, 20 and 30 (hex) plus i, so the twelve pixels differ in each
        // channel and a swap of channels shows too. The total is 4 * 3 * 4 = 48 bytes, the length
        // passed below.
        for (uint32_t i = 0; i < 12; i++)
            pixels.insert(pixels.end(), {uint8_t(0x10 + i), uint8_t(0x20 + i), uint8_t(0x30 + i), 0});
        // Decompress loads the pixels and New follows it; pixel() reads the bitmap that exists
        // after both. These are EXPECTs because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(bitmap.Decompress(&s.context, pixels.data(), 4, 3, 32, 48, false, 0));
        EXPECT_TRUE(bitmap.New(&s.context));
        order.bitmap = &bitmap;
    }
    // Drops the top byte, so that only the colour is compared.
    uint32_t pixel(int x, int y) const { return gdi_bitmap_get_pixel32(bitmap.bitmap, x, y) & 0xFFFFFFu; }
};

TEST(RDPGdiOrdersTest, MemBltCopiesAndCombinesItsSource) {
    struct Case {
        const char* name;
        uint32_t bRop;
        int32_t x, y, w, h, xSrc, ySrc;
        std::function<uint32_t(uint32_t d, uint32_t s)> op;
    } cases[] = {
        {"copy", 0xCC, 2, 3, 4, 3, 0, 0, [](uint32_t, uint32_t s) { return s; }},
        {"copy of a part", 0xCC, 0, 0, 2, 2, 2, 1, [](uint32_t, uint32_t s) { return s; }},
        {"xor", 0x66, 5, 5, 4, 3, 0, 0, [](uint32_t d, uint32_t s) { return d ^ s; }},
        {"and", 0x88, 5, 5, 3, 2, 1, 1, [](uint32_t d, uint32_t s) { return d & s; }},
        {"clipped at the frame buffer's corner", 0xCC, 14, 10, 4, 3, 0, 0, [](uint32_t, uint32_t s) { return s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        ASSERT_NE(s.gdi, nullptr);
        SourceBitmap source(s);
        // x - c.x + c.xSrc maps a destination pixel back to the source: in the partial copy (0, 0)
        // comes from (2, 1). In the corner case just 2 x 2 pixels are inside the frame, so the
        // rest of the source is never asked for.
        const auto expected = expectedFrame(s, c.x, c.y, c.w, c.h, [&](int x, int y, uint32_t d) {
            return c.op(d & 0xFFFFFF, source.pixel(x - c.x + c.xSrc, y - c.y + c.ySrc)) & 0xFFFFFF;
        });
        MEMBLT_ORDER order = source.order;
        order.nLeftRect = c.x;
        order.nTopRect = c.y;
        order.nWidth = c.w;
        order.nHeight = c.h;
        order.bRop = c.bRop;
        order.nXSrc = c.xSrc;
        order.nYSrc = c.ySrc;
        EXPECT_TRUE(gdi_on_mem_blt(&s.context, &order));
        std::vector<uint32_t> got = frame(s);
        // The top byte may differ between source and destination, so it is cleared on both sides
        // before comparing.
        for (uint32_t& v : got)
            v &= 0xFFFFFF;
        std::vector<uint32_t> want = expected;
        for (uint32_t& v : want)
            v &= 0xFFFFFF;
        EXPECT_EQ(got, want);
    }
}

TEST(RDPGdiOrdersTest, MemBltNeverReadsOutsideItsSource) {
    OrderSession s;
    ASSERT_NE(s.gdi, nullptr);
    SourceBitmap source(s);
    const std::vector<uint32_t> before = frame(s);
    // The destination stays at (0, 0) for all three orders below. The first asks for 8 columns of
    // a source that has 4, the second has a single valid source pixel at (3, 2), and the third
    // starts left of the source. Whether they draw or are refused is left open, so their results
    // are not checked.
    MEMBLT_ORDER order = source.order;
    order.nWidth = 8;  // wider than the 4-pixel source
    order.nHeight = 3;
    order.bRop = 0xCC;
    gdi_on_mem_blt(&s.context, &order);
    order.nWidth = 2;
    order.nHeight = 2;
    order.nXSrc = 3;
    order.nYSrc = 2;  // starts inside, runs past the corner
    gdi_on_mem_blt(&s.context, &order);
    order.nXSrc = -1;
    gdi_on_mem_blt(&s.context, &order);
    // What may be drawn comes from inside the source; nothing outside the destination changes.
    const std::vector<uint32_t> after = frame(s);
    // The largest of the three rectangles is 8 x 3, so anything beyond it must be as before.
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 16; x++)
            if (x >= 8 || y >= 3) {
                EXPECT_EQ(after[size_t(y) * 16 + x], before[size_t(y) * 16 + x]) << x << "," << y;
            }
    order.bitmap = nullptr;
    EXPECT_FALSE(gdi_on_mem_blt(&s.context, &order));
}

// Fields not named here stay zero: the colours, the brush's hatch, depth, data and pattern. A test
// sets only what its brush needs.
PATBLT_ORDER patBlt(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t bRop, uint32_t style) {
    PATBLT_ORDER order{};
    order.nLeftRect = x;
    order.nTopRect = y;
    order.nWidth = w;
    order.nHeight = h;
    order.bRop = bRop;
    order.brush.style = style;
    return order;
}

TEST(RDPGdiOrdersTest, PatBltBrushes) {
    {
        SCOPED_TRACE("solid");
        OrderSession s;
        // Raster operation 0xF0 writes the pattern alone, so the old pixels must not show through.
        const auto expected = expectedFrame(s, 1, 1, 5, 2, [](int, int, uint32_t) { return 0xFFFFFFu; });
        PATBLT_ORDER order = patBlt(1, 1, 5, 2, 0xF0, 0);
        order.foreColor = 0xFFFFFF;
        EXPECT_TRUE(gdi_on_pat_blt(&s.context, &order));
        std::vector<uint32_t> got = frame(s);
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_EQ(got[i] & 0xFFFFFF, expected[i] & 0xFFFFFF) << i;
    }
    {
        SCOPED_TRACE("hatched cross");
        OrderSession s;
        // Operation 0x5A combines pattern and destination by exclusive or. On a black frame that
        // yields the pattern itself, which is why the frame is cleared first.
        const DSTBLT_ORDER clear{0, 0, 16, 12, 0x00};
        gdi_on_dst_blt(&s.context, &clear);
        PATBLT_ORDER order = patBlt(0, 0, 8, 8, 0x5A, 2);
        // The cross has its horizontal line in row 3 and its vertical line in column 4 of the 8 x
        // 8 tile; foreColor paints the lines and backColor the rest.
        order.brush.hatch = 4;
        order.foreColor = 0xFFFFFF;
        order.backColor = 0;
        EXPECT_TRUE(gdi_on_pat_blt(&s.context, &order));
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(s.pixel(x, y) & 0xFFFFFF, (y == 3 || x == 4) ? 0xFFFFFFu : 0u) << x << "," << y;
    }
    {
        SCOPED_TRACE("one-bit pattern of the order");
        OrderSession s;
        const DSTBLT_ORDER clear{0, 0, 16, 12, 0x00};
        gdi_on_dst_blt(&s.context, &clear);
        // Style 3 with a depth of 0 takes the 8 pattern bytes in the order as one bit per pixel. A
        // set bit paints backColor and a clear one foreColor, which is still 0, so the rows with
        // 0xFF come out white.
        PATBLT_ORDER order = patBlt(0, 0, 8, 8, 0x5A, 3);
        const uint8_t rows[8] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
        std::memcpy(order.brush.p8x8, rows, 8);
        order.backColor = 0xFFFFFF;
        EXPECT_TRUE(gdi_on_pat_blt(&s.context, &order));
        for (int y = 0; y < 8; y++)
            EXPECT_EQ(s.pixel(2, y) & 0xFFFFFF, y % 2 == 0 ? 0xFFFFFFu : 0u) << y;
    }
}

TEST(RDPGdiOrdersTest, UnusableBrushesDropTheOrderAndKeepTheSelectedBrush) {
    OrderSession s;
    ASSERT_NE(s.gdi, nullptr);
    gdi_drawing_context* hdc = s.gdi->primary->hdc;
    gdi_brush* selected = gdi_brush_new_solid(0x123456);
    // Put straight into the slot, so the test keeps ownership. The handlers swap in a brush of
    // their own and must leave this one selected on each path, including the early exits.
    hdc->brush = selected;
    const std::vector<uint32_t> before = frame(s);
    LogCapture log;

    // The null brush is the protocol's: logged and left out, not refused.
    PATBLT_ORDER nullBrush = patBlt(0, 0, 4, 4, 0xF0, 1);
    // Left-out orders still return true, whereas the invalid hatch and the colour brush without
    // data return false. A caller can therefore tell something not drawn from something malformed.
    EXPECT_TRUE(gdi_on_pat_blt(&s.context, &nullBrush));
    EXPECT_NE(gLog.find("rdp.gdi: unimplemented brush style:1\n"), std::string::npos) << gLog;
    PATBLT_ORDER badHatch = patBlt(0, 0, 4, 4, 0xF0, 2);
    badHatch.brush.hatch = 6;
    EXPECT_FALSE(gdi_on_pat_blt(&s.context, &badHatch));
    PATBLT_ORDER colourWithoutData = patBlt(0, 0, 4, 4, 0xF0, 3);
    colourWithoutData.brush.bpp = 32;
    EXPECT_FALSE(gdi_on_pat_blt(&s.context, &colourWithoutData));

    SourceBitmap source(s);
    MEM3BLT_ORDER mem3{};
    mem3.nWidth = 4;
    mem3.nHeight = 3;
    mem3.bRop = 0xCC;
    mem3.bitmap = source.order.bitmap;
    mem3.brush.style = 2;
    // Empties the text of the earlier orders, so that the comparison below can demand exactly one
    // message.
    gLog.clear();
    EXPECT_TRUE(gdi_on_mem3_blt(&s.context, &mem3)) << "a hatched brush is left out, not refused";
    EXPECT_EQ(gLog, "rdp.gdi: Mem3Blt unimplemented brush style:2|");
    mem3.brush.style = 3;
    mem3.brush.bpp = 16;
    mem3.brush.data = nullptr;
    EXPECT_FALSE(gdi_on_mem3_blt(&s.context, &mem3)) << "a colour brush without its image";
    mem3.brush.style = 0x83;
    EXPECT_FALSE(gdi_on_mem3_blt(&s.context, &mem3)) << "a cached brush nobody resolved";
    mem3.brush.style = 0;
    mem3.bitmap = nullptr;
    EXPECT_FALSE(gdi_on_mem3_blt(&s.context, &mem3)) << "no source";

    EXPECT_EQ(frame(s), before);
    EXPECT_EQ(hdc->brush, selected);

    // A drawn order puts the previous brush back too.
    PATBLT_ORDER solid = patBlt(0, 0, 2, 2, 0xF0, 0);
    EXPECT_TRUE(gdi_on_pat_blt(&s.context, &solid));
    mem3.bitmap = source.order.bitmap;
    EXPECT_TRUE(gdi_on_mem3_blt(&s.context, &mem3));
    EXPECT_EQ(hdc->brush, selected);
    // Pixel (3, 2) is outside the 2 x 2 solid rectangle and is the last pixel of the 4 x 3 source,
    // so it proves that the Mem3Blt drew.
    EXPECT_EQ(s.pixel(3, 2) & 0xFFFFFF, source.pixel(3, 2));
    // The slot is cleared before the brush is deleted, so the session is not torn down with a
    // dangling pointer in its context.
    hdc->brush = nullptr;
    gdi_delete_object(selected);
}

TEST(RDPGdiOrdersTest, HandlersWithoutRendererDoNothing) {
    // A bare context with no renderer attached. The handlers must notice this and return false
    // before they look at the order, and the last call checks the same for a null context.
    rdpContext context;
    const DSTBLT_ORDER dst{0, 0, 1, 1, 0};
    const SCRBLT_ORDER scr{0, 0, 1, 1, 0xCC, 0, 0};
    const PATBLT_ORDER pat{};
    const MEMBLT_ORDER mem{};
    const MEM3BLT_ORDER mem3{};
    EXPECT_FALSE(gdi_on_dst_blt(&context, &dst));
    EXPECT_FALSE(gdi_on_scr_blt(&context, &scr));
    EXPECT_FALSE(gdi_on_pat_blt(&context, &pat));
    EXPECT_FALSE(gdi_on_mem_blt(&context, &mem));
    EXPECT_FALSE(gdi_on_mem3_blt(&context, &mem3));
    EXPECT_FALSE(gdi_on_dst_blt(nullptr, &dst));
}

}  // namespace

// Stands outside the unnamed namespace but can still use its helpers, as they are visible
// throughout the same source file.
TEST(RDPGdiOrdersTest, PolygonAndEllipseOrdersAreLoggedByName) {
    OrderSession s;
    LogCapture capture;
    // The orders are all zero, since only the logged name is checked. The bar at the end of the
    // searched text makes sure that nothing follows the name in the message.
    const POLYGON_SC_ORDER polygonSC = {};
    const POLYGON_CB_ORDER polygonCB = {};
    const ELLIPSE_SC_ORDER ellipseSC = {};
    const ELLIPSE_CB_ORDER ellipseCB = {};
    gdi_on_polygon_sc(&s.context, &polygonSC);
    gdi_on_polygon_cb(&s.context, &polygonCB);
    gdi_on_ellipse_sc(&s.context, &ellipseSC);
    gdi_on_ellipse_cb(&s.context, &ellipseCB);
    for (const char* line :
         {"rdp.gdi: PolygonSC|", "rdp.gdi: PolygonCB|", "rdp.gdi: EllipseSC|", "rdp.gdi: EllipseCB|"})
        EXPECT_NE(gLog.find(line), std::string::npos) << line << " in " << gLog;
}
