#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiRop.h"
#include "RDPGdiShape.h"
#include "RFXTestEncoder.h"
#include "rdpInstance.h"
#include "rdpSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A renderer over a small 32-bit frame buffer, without update tables.
class RDPGdiShapeHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.desktopWidth = 16;
        settings.desktopHeight = 8;
        settings.colorDepth = 32;
        context.settings = &settings;
        gdi = rdpGdi::create(&context, GDI_FLAG_32BPP);
        ASSERT_NE(gdi, nullptr);
        context.gdi = gdi;
        std::memset(gdi->primaryBuffer, 0, 16 * 8 * 4);
    }
    void TearDown() override {
        if (gdi) {
            gdi->release();
        }
    }
    uint32_t pixel(int32_t x, int32_t y) const {
        uint32_t v = 0;
        std::memcpy(&v, gdi->primaryBuffer + (size_t(y) * 16 + x) * 4, 4);
        return v;
    }

    rdpSettings settings;
    rdpContext context;
    rdpGdi* gdi = nullptr;
};

TEST_F(RDPGdiShapeHandlersTest, OrdersDrawIntoTheDrawingSurfaceAndRecordIt) {
    OPAQUE_RECT_ORDER rect{2, 1, 3, 2, 0x00FF0000};
    EXPECT_TRUE(gdi_on_opaque_rect(&context, &rect));
    gdi_drawing_context* hdc = gdi->primary->hdc;
    // The order's colour in the session's depth, as a frame buffer pixel (blue here).
    EXPECT_EQ(pixel(2, 1), gdi_dc_color(hdc, color_convert(0x00FF0000, 32, gdi->clrconv)));
    EXPECT_EQ(pixel(2, 1) & 0x00FFFFFF, 0x000000FFu);
    EXPECT_EQ(pixel(5, 1), 0u);
    ASSERT_NE(hdc->hwnd, nullptr);
    ASSERT_EQ(hdc->hwnd->count, 1);
    EXPECT_EQ(hdc->hwnd->cinvalid[0].x, 2);
    EXPECT_EQ(hdc->hwnd->cinvalid[0].w, 3);

    // Bounds clip the next order; no bounds lift the clip.
    rdpBounds bounds{0, 0, 3, 7};
    EXPECT_TRUE(gdi_on_set_bounds(&context, &bounds));
    LINE_TO_ORDER line{};
    line.nXStart = 0;
    line.nYStart = 5;
    line.nXEnd = 16;
    line.nYEnd = 5;
    line.bRop2 = 16;
    EXPECT_TRUE(gdi_on_line_to(&context, &line));
    EXPECT_EQ(pixel(3, 5), 0x00FFFFFFu);
    EXPECT_EQ(pixel(4, 5), 0u);
    EXPECT_TRUE(gdi_on_set_bounds(&context, nullptr));
    EXPECT_EQ(hdc->clip->null, 1);

    // Without a renderer every handler drops its order.
    rdpContext empty;
    EXPECT_FALSE(gdi_on_opaque_rect(&empty, &rect));
    EXPECT_FALSE(gdi_on_set_bounds(&empty, nullptr));
    SURFACE_BITS_COMMAND cmd{};
    EXPECT_FALSE(gdi_on_surface_bits(&empty, &cmd));
}

TEST_F(RDPGdiShapeHandlersTest, UncompressedSurfaceBitsArriveBottomUp) {
    // 2 x 2 pixels at (3, 4): the first row of the data is the bottom row.
    const uint32_t data[4] = {0x00000011, 0x00000022, 0x00000033, 0x00000044};
    SURFACE_BITS_COMMAND cmd{};
    cmd.destLeft = 3;
    cmd.destTop = 4;
    cmd.bpp = 32;
    cmd.codecID = 0;
    cmd.width = 2;
    cmd.height = 2;
    cmd.bitmapDataLength = sizeof(data);
    cmd.bitmapData = reinterpret_cast<const uint8_t*>(data);
    EXPECT_TRUE(gdi_on_surface_bits(&context, &cmd));
    EXPECT_EQ(pixel(3, 4), 0x33u);
    EXPECT_EQ(pixel(4, 4), 0x44u);
    EXPECT_EQ(pixel(3, 5), 0x11u);
    EXPECT_EQ(pixel(4, 5), 0x22u);

    // A surface that runs past the frame buffer is clipped.
    cmd.destLeft = 15;
    cmd.destTop = 7;
    EXPECT_TRUE(gdi_on_surface_bits(&context, &cmd));
    EXPECT_EQ(pixel(15, 7), 0x33u);
}

TEST_F(RDPGdiShapeHandlersTest, SurfaceBitsWithBadLengthsOrCodecsDrawNothing) {
    std::vector<uint8_t> data(2 * 2 * 4 - 1, 0xAB);
    SURFACE_BITS_COMMAND cmd{};
    cmd.bpp = 32;
    cmd.width = 2;
    cmd.height = 2;
    cmd.bitmapDataLength = uint32_t(data.size());
    cmd.bitmapData = data.data();
    EXPECT_FALSE(gdi_on_surface_bits(&context, &cmd));
    cmd.bpp = 7;
    EXPECT_FALSE(gdi_on_surface_bits(&context, &cmd));
    cmd.bpp = 32;
    cmd.width = 0x10000;
    cmd.bitmapDataLength = 0xFFFFFFFF;
    EXPECT_FALSE(gdi_on_surface_bits(&context, &cmd));
    // An unknown codec is passed over; NSCodec data that does not decode is dropped.
    cmd.width = 2;
    cmd.codecID = 2;
    EXPECT_TRUE(gdi_on_surface_bits(&context, &cmd));
    cmd.codecID = 1;
    cmd.bitmapDataLength = 3;
    EXPECT_FALSE(gdi_on_surface_bits(&context, &cmd));
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_EQ(pixel(15, 7), 0u);

    // At 16 bits 8 bytes are needed and 15 present: drawn.
    cmd.codecID = 0;
    cmd.bpp = 16;
    cmd.bitmapDataLength = uint32_t(data.size());
    EXPECT_TRUE(gdi_on_surface_bits(&context, &cmd));
    EXPECT_NE(pixel(0, 0), 0u);
}

// One flat grey 64 x 64 tile shown through one rectangle: only the rectangle, moved by the
// command's origin, changes, and the frame buffer's clip is lifted afterwards.
TEST_F(RDPGdiShapeHandlersTest, RemoteFXSurfaceBitsPaintTheirRectangles) {
    std::vector<uint8_t> picture(64 * 64 * 4, 0x80);
    rfxtest::Options options;
    options.rects = {{2, 1, 5, 3}};
    const rfxtest::Bytes message = rfxtest::encode(picture.data(), 64, 64, 64 * 4, options);
    SURFACE_BITS_COMMAND cmd{};
    cmd.destLeft = 1;
    cmd.destTop = 2;
    cmd.bpp = 32;
    cmd.codecID = 3;
    cmd.width = 64;
    cmd.height = 64;
    cmd.bitmapDataLength = uint32_t(message.size());
    cmd.bitmapData = message.data();
    ASSERT_TRUE(gdi_on_surface_bits(&context, &cmd));
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t p = pixel(x, y) & 0x00FFFFFF;
            if (x >= 3 && x < 8 && y >= 3 && y < 6) {
                for (int shift : {0, 8, 16}) {
                    EXPECT_NEAR(int((p >> shift) & 0xFF), 0x80, 2) << "at (" << x << ", " << y << ")";
                }
            } else {
                EXPECT_EQ(p, 0u) << "at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(gdi->primary->hdc->clip->null, 1);

    // A message cut short is dropped whole.
    cmd.bitmapDataLength = uint32_t(message.size() / 2);
    std::memset(gdi->primaryBuffer, 0, 16 * 8 * 4);
    EXPECT_FALSE(gdi_on_surface_bits(&context, &cmd));
    EXPECT_EQ(pixel(4, 4), 0u);
}

TEST_F(RDPGdiShapeHandlersTest, PaletteUpdatesReplaceTheConversionPalette) {
    PALETTE_UPDATE pal{};
    pal.number = 256;
    pal.entries[7] = {0x10, 0x20, 0x30};
    EXPECT_TRUE(gdi_on_palette(gdi, &pal));
    EXPECT_EQ(gdi->clrconv->palette->entries[7].green, 0x20);
    EXPECT_FALSE(gdi_on_palette(nullptr, &pal));
}

}  // namespace
