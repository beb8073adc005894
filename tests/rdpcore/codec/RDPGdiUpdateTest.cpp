// The renderer behind the core's update handling: an order it refuses ends the update with an
// error, and surface-bits commands of each codec reach the frame buffer upright and are recorded
// in the invalid region.
#include "NSCodecTestEncoder.h"
#include "RDPGdiTestSession.h"
#include "RDPUpdateParser.h"
#include "RFXTestEncoder.h"

#include "rdpInstance.h"
#include "rdpOrders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A slow-path orders update: the update type, padding, the order count, padding, the orders.
Bytes slowOrders(const std::vector<Bytes>& orders) {
    Bytes out = {0x00, 0x00, 0x00, 0x00, uint8_t(orders.size()), uint8_t(orders.size() >> 8), 0x00, 0x00};
    for (const Bytes& order : orders)
        out.insert(out.end(), order.begin(), order.end());
    return out;
}

// PatBlt with every field: standard + type change, type 0x01, fields 1-12; left 1, top 2,
// width 3, height 4; ROP 0xF0 (pattern copy); back 0x000000, fore 0xFFFFFF; origin 0, 0; then
// the brush style and hatch given, and seven extra brush bytes.
Bytes patBlt(uint8_t style, uint8_t hatch) {
    return {0x09, 0x01, 0xFF, 0x0F, 0x01, 0x00, 0x02,  0x00,  0x03, 0x00, 0x04, 0x00, 0xF0, 0x00, 0x00,
            0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, style, hatch, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// An order the renderer cannot draw (a brush it does not know) is dropped; the update and the
// session go on, and the order after it is drawn.
TEST(RDPGdiUpdateTest, AnOrderTheRendererCannotDrawIsDroppedAndTheNextDrawn) {
    const struct {
        const char* what;
        uint8_t style;
        uint8_t hatch;
        bool drawn;
    } rows[] = {
        {"solid brush", 0x00, 0x00, true},
        {"hatch 5, the last one", 0x02, 0x05, true},
        {"hatch 6, unknown", 0x02, 0x06, false},
        {"hatch 0xFF, unknown", 0x02, 0xFF, false},
        {"brush style 4, unknown", 0x04, 0x00, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GdiSession s(16, 16, 32, GDI_FLAG_ALPHA | GDI_FLAG_32BPP);
        ASSERT_NE(s.gdi, nullptr);
        s.fill(0);
        RDPUpdateParser parser(&s.context, nullptr);
        const Bytes alone = slowOrders({patBlt(row.style, row.hatch)});
        EXPECT_EQ(parser.processSlowPathUpdate(alone.data(), alone.size()), 0);
        if (!row.drawn) {
            EXPECT_EQ(s.pixel(1, 2) & 0xFFFFFF, 0u);
        }
        s.fill(0);
        const Bytes update = slowOrders({patBlt(row.style, row.hatch), patBlt(0x00, 0x00)});
        EXPECT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
        EXPECT_EQ(s.pixel(1, 2) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(s.context.updateError, 0);
    }
}

// A brush style of the protocol that the renderer does not draw with (the null brush) leaves its
// order out without ending the update.
TEST(RDPGdiUpdateTest, TheNullBrushLeavesOnlyItsOrderOut) {
    GdiSession s(16, 16, 32, GDI_FLAG_ALPHA | GDI_FLAG_32BPP);
    ASSERT_NE(s.gdi, nullptr);
    s.fill(0);
    RDPUpdateParser parser(&s.context, nullptr);
    const Bytes update = slowOrders({patBlt(0x01, 0x00), patBlt(0x00, 0x00)});
    EXPECT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    EXPECT_EQ(s.context.updateError, 0);
    EXPECT_EQ(s.pixel(1, 2) & 0xFFFFFF, 0xFFFFFFu) << "the order after the null brush is drawn";
}

// Every handler the renderer binds drops what it cannot draw without ending the update.
TEST(RDPGdiUpdateTest, BoundHandlersDropWhatTheyCannotDraw) {
    GdiSession s(16, 16, 32, GDI_FLAG_ALPHA | GDI_FLAG_32BPP);
    ASSERT_NE(s.gdi, nullptr);
    s.fill(0);
    const std::vector<uint8_t> before = s.snapshot();

    // More points than a polyline can hold.
    POLYLINE_ORDER line{};
    line.numDeltaEntries = uint32_t(kRDPMaxDeltaPoints) + 1;
    line.points = line.pointList;
    line.penColor = 0xFFFFFF;
    line.bRop2 = 13;  // R2_COPYPEN
    s.update.primary.Polyline.call(&s.context, &line);
    // Surface bits shorter than their picture.
    const uint8_t few[3] = {};
    SURFACE_BITS_COMMAND bits{};
    bits.cmdType = kRDPSurfaceCommandSetSurfaceBits;
    bits.bpp = 32;
    bits.width = 2;
    bits.height = 2;
    bits.bitmapDataLength = sizeof few;
    bits.bitmapData = few;
    s.update.SurfaceBits.call(&s.context, &bits);
    EXPECT_EQ(s.snapshot(), before);
    EXPECT_EQ(s.context.updateError, 0);

    // A good one after them is drawn.
    line.numDeltaEntries = 2;
    line.pointList[0] = {3, 0};
    line.pointList[1] = {0, 3};
    s.update.primary.Polyline.call(&s.context, &line);
    EXPECT_NE(s.snapshot(), before);
    EXPECT_EQ(s.context.updateError, 0);
}

// ---- Surface bits through the bound handler, from known pictures.

constexpr uint32_t kTop = 0x00FF0000;     // red
constexpr uint32_t kBottom = 0x000000FF;  // blue

// A picture whose top half is red and bottom half blue, as B, G, R, X bytes, top row first.
Bytes picture(int width, int height) {
    Bytes out(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const uint32_t colour = y < height / 2 ? kTop : kBottom;
        for (int x = 0; x < width; ++x)
            std::memcpy(&out[(size_t(y) * width + x) * 4], &colour, 4);
    }
    return out;
}

Bytes reversedRows(const Bytes& image, int width, int height) {
    Bytes out(image.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[size_t(height - 1 - y) * row], &image[size_t(y) * row], row);
    return out;
}

SURFACE_BITS_COMMAND surfaceBits(uint32_t codec, uint32_t x, uint32_t y, int width, int height, const Bytes& data) {
    SURFACE_BITS_COMMAND bits{};
    bits.cmdType = kRDPSurfaceCommandSetSurfaceBits;
    bits.destLeft = x;
    bits.destTop = y;
    bits.destRight = x + uint32_t(width);
    bits.destBottom = y + uint32_t(height);
    bits.bpp = 32;
    bits.codecID = codec;
    bits.width = uint32_t(width);
    bits.height = uint32_t(height);
    bits.bitmapDataLength = uint32_t(data.size());
    bits.bitmapData = data.data();
    return bits;
}

// Near within a lossy codec's error, channel by channel.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

TEST(RDPGdiUpdateTest, SurfaceBitsOfEachCodecArriveUprightAndAreRecorded) {
    const struct {
        const char* what;
        uint32_t codec;
        int width;
        int height;
        int tolerance;
    } rows[] = {
        {"uncompressed", GDI_BITMAP_CODEC_NONE, 5, 4, 0},
        {"NSCodec", GDI_BITMAP_CODEC_NSCODEC, 5, 4, 2},
        {"RemoteFX", GDI_BITMAP_CODEC_REMOTEFX, 64, 64, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GdiSession s(80, 72, 32, GDI_FLAG_ALPHA | GDI_FLAG_32BPP);
        ASSERT_NE(s.gdi, nullptr);
        s.fill(0);
        gdi_invalid_reset(s.gdi->primary->hdc);

        const Bytes image = picture(row.width, row.height);
        Bytes data;
        if (row.codec == GDI_BITMAP_CODEC_NONE) {
            data = reversedRows(image, row.width, row.height);  // the wire's rows, last first
        } else if (row.codec == GDI_BITMAP_CODEC_NSCODEC) {
            const nsctest::Options options{1, false, false, false};
            data = nsctest::message(nsctest::makePlanes(image.data(), row.width, row.height, options), options);
        } else {
            data = rfxtest::encode(image.data(), row.width, row.height, row.width * 4);
        }
        const SURFACE_BITS_COMMAND bits = surfaceBits(row.codec, 7, 3, row.width, row.height, data);
        s.update.SurfaceBits.call(&s.context, &bits);
        EXPECT_EQ(s.context.updateError, 0);

        // The outer two rows of each half, away from the edge a lossy codec blurs.
        for (int y : {0, 1, row.height - 2, row.height - 1}) {
            const uint32_t want = y < row.height / 2 ? kTop : kBottom;
            for (int x : {0, row.width - 1}) {
                const uint32_t got = s.pixel(7 + x, 3 + y) & 0xFFFFFF;
                EXPECT_TRUE(near(got, want, row.tolerance))
                    << "at (" << x << ", " << y << "): " << std::hex << got << " wanted " << want;
            }
        }
        EXPECT_EQ(s.pixel(6, 3) & 0xFFFFFF, 0u) << "left of the picture";
        EXPECT_EQ(s.pixel(7, 2) & 0xFFFFFF, 0u) << "above the picture";

        const gdi_invalid_tracker* tracker = s.tracker();
        ASSERT_GE(tracker->count, 1);
        EXPECT_EQ(tracker->invalid->null, 0);
        EXPECT_LE(tracker->invalid->x, 7);
        EXPECT_LE(tracker->invalid->y, 3);
        EXPECT_GE(tracker->invalid->x + tracker->invalid->w, 7 + row.width);
        EXPECT_GE(tracker->invalid->y + tracker->invalid->h, 3 + row.height);
    }
}

}  // namespace
