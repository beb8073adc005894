/*
 * Checks the pixel format words, colour conversions, image copies and pointer shapes of RDPColor
 * against small images worked out by hand. Tables drive the copy and convert tests: a row holds
 * source bytes, the formats or depths and the exact bytes expected, and SCOPED_TRACE adds the
 * row's name to a failure. Multi-byte pixels are spelled as little-endian bytes, so the 16-bit
 * value 0xF81F appears as 1F F8. A converter given a null destination returns a new buffer that
 * the test releases with image_free, but some depth pairs return the source pointer itself, which
 * must not be released that way. Conversion contexts live in a smart pointer, so they are released
 * even when an ASSERT leaves a test early.
 */
#include "RDPColor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Lets unique_ptr release a context through color_conv_free instead of delete, which would not
// match how color_conv_new made it.
struct ConvFree {
    void operator()(rdp_color_conv* c) const { color_conv_free(c); }
};
using Conv = std::unique_ptr<rdp_color_conv, ConvFree>;

// The format word packs bits per pixel, a channel-order type and the widths of alpha, red, green
// and blue. Depth is the sum of the channel widths, so XRGB32 has 32 bits per pixel but depth 8 +
// 8 + 8 = 24, while ABGR32 also counts its alpha and has 32. Bytes are whole bytes only: a 1-bit
// format yields 0, so code that computes a row size from format_bytes needs another way for
// formats below 8 bits.
TEST(RDPColorTest, FormatWordFields) {
    EXPECT_EQ(FORMAT_XRGB32, image_format(32, 1, 0, 8, 8, 8));
    EXPECT_EQ(format_bytes(FORMAT_XRGB32), 4u);
    EXPECT_EQ(format_depth(FORMAT_XRGB32), 24u);
    EXPECT_EQ(format_depth(FORMAT_ABGR32), 32u);
    EXPECT_EQ(format_depth(FORMAT_RGB565), 16u);
    EXPECT_EQ(format_depth(FORMAT_BGR555), 15u);
    EXPECT_EQ(format_bytes(FORMAT_RGB555), 2u);
    EXPECT_EQ(format_type(FORMAT_XBGR32), FORMAT_TYPE_ABGR);
    EXPECT_EQ(format_bytes(FORMAT_MONO), 0u);
    EXPECT_EQ(format_bpp(FORMAT_A4), 4u);
}

// One pixel copied from each source format to each destination format.
TEST(RDPColorTest, ImageCopyTable) {
    // Entry 0 has three different channel bytes so that a red and blue swap shows; entry 1 is
    // nearly white, and the entries after it are zero.
    const uint32_t palette[256] = {0x00102030, 0x00F8FCF8};
    struct Case {
        const char* name;
        uint32_t srcFormat;
        Bytes src;
        uint32_t dstFormat;
        int result;
        Bytes dst;  // empty: nothing checked
    };
    // In XRGB32 memory order is blue, green, red, then the fourth byte. The RGB565 row therefore
    // reads blue 0xF8 >> 3 = 31 and green 0xFC >> 2 = 63, giving 63 << 5 | 31 = 0x07FF, stored as
    // FF 07. Going from 565 to 555 drops green's lowest bit (0x07E0 to 0x03E0), and going back
    // widens 31 to 63. Palette entries are copied with their own zero top byte, so those rows end
    // in 0x00, unlike the rows that set 0xFF.
    const std::vector<Case> cases = {
        {"XRGB32 to XBGR32 swaps and sets alpha", FORMAT_XRGB32, {1, 2, 3, 4}, FORMAT_XBGR32, 1, {3, 2, 1, 0xFF}},
        {"XRGB32 to ABGR32 swaps and keeps byte 3", FORMAT_XRGB32, {1, 2, 3, 4}, FORMAT_ABGR32, 1, {3, 2, 1, 4}},
        {"XRGB32 to XRGB32 copies", FORMAT_XRGB32, {1, 2, 3, 4}, FORMAT_XRGB32, 1, {1, 2, 3, 4}},
        {"XRGB32 to RGB24 writes red, green, blue", FORMAT_XRGB32, {1, 2, 3, 4}, FORMAT_RGB24, 1, {3, 2, 1}},
        {"XRGB32 to RGB565", FORMAT_XRGB32, {0xF8, 0xFC, 0x00, 0}, FORMAT_RGB565, 1, {0xFF, 0x07}},
        {"XRGB32 to RGB555", FORMAT_XRGB32, {0x00, 0x00, 0xF8, 0}, FORMAT_RGB555, 1, {0x00, 0x7C}},
        {"ARGB32 source refused", FORMAT_ARGB32, {1, 2, 3, 4}, FORMAT_XRGB32, -1, {0x5A, 0x5A, 0x5A, 0x5A}},
        {"RGB565 to XRGB32 widens", FORMAT_RGB565, {0x1F, 0xF8}, FORMAT_XRGB32, 1, {0xFF, 0x00, 0xFF, 0xFF}},
        {"RGB565 to BGR565 swaps", FORMAT_RGB565, {0x1F, 0x00}, FORMAT_BGR565, 1, {0x00, 0xF8}},
        {"RGB565 to RGB555 narrows green", FORMAT_RGB565, {0xE0, 0x07}, FORMAT_RGB555, 1, {0xE0, 0x03}},
        {"RGB555 to RGB565 widens green", FORMAT_RGB555, {0xE0, 0x03}, FORMAT_RGB565, 1, {0xE0, 0x07}},
        {"RGB555 to RGB555 clears bit 15", FORMAT_RGB555, {0x34, 0xF2}, FORMAT_RGB555, 1, {0x34, 0x72}},
        {"RGB555 to XRGB32", FORMAT_RGB555, {0x00, 0x7C}, FORMAT_XRGB32, 1, {0x00, 0x00, 0xFF, 0xFF}},
        {"RGB24 to XRGB32", FORMAT_RGB24, {1, 2, 3}, FORMAT_XRGB32, 1, {1, 2, 3, 0xFF}},
        {"RGB24 to BGR24 reverses", FORMAT_RGB24, {1, 2, 3}, FORMAT_BGR24, 1, {3, 2, 1}},
        {"RGB24 to RGB565", FORMAT_RGB24, {0x00, 0x00, 0xF8}, FORMAT_RGB565, 1, {0x00, 0xF8}},
        {"8-bit to XRGB32 through the palette", FORMAT_RGB8, {0}, FORMAT_XRGB32, 1, {0x30, 0x20, 0x10, 0x00}},
        {"8-bit to XBGR32", FORMAT_RGB8, {0}, FORMAT_XBGR32, 1, {0x10, 0x20, 0x30, 0x00}},
        {"8-bit to RGB565", FORMAT_RGB8, {1}, FORMAT_RGB565, 1, {0xFF, 0xFF}},
        {"8-bit to 8-bit copies indices", FORMAT_RGB8, {7}, FORMAT_RGB8, 1, {7}},
        {"1-bit set to XRGB32", FORMAT_MONO, {0x80}, FORMAT_XRGB32, 1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"1-bit clear to XRGB32", FORMAT_MONO, {0x00}, FORMAT_XRGB32, 1, {0x00, 0x00, 0x00, 0xFF}},
        {"1-bit to XBGR32 writes nothing", FORMAT_MONO, {0x80}, FORMAT_XBGR32, 1, {0x5A, 0x5A, 0x5A, 0x5A}},
        {"4-bit high nibble through the palette", FORMAT_A4, {0x10}, FORMAT_XRGB32, 1, {0xF8, 0xFC, 0xF8, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0x5A filler makes an untouched destination visible: the refused ARGB32 row and the
        // 1-bit to XBGR32 row expect it back, although the first returns -1 and the second returns
        // 1.
        Bytes dst(c.dst.size(), 0x5A);
        // Both row steps are passed as -1 instead of a byte count; the image is a single pixel at
        // the origin of both buffers.
        EXPECT_EQ(image_copy(dst.data(), c.dstFormat, -1, 0, 0, 1, 1, c.src.data(), c.srcFormat, -1, 0, 0, palette),
                  c.result);
        EXPECT_EQ(dst, c.dst);
    }
    // An indexed source has no colours of its own, so converting it to 32 bits without a palette
    // has to fail with -1.
    Bytes dst(4, 0);
    const uint8_t idx = 0;
    EXPECT_EQ(image_copy(dst.data(), FORMAT_XRGB32, -1, 0, 0, 1, 1, &idx, FORMAT_RGB8, -1, 0, 0, nullptr), -1)
        << "8-bit source without palette";
}

TEST(RDPColorTest, ImageCopyFlipAndOffsets) {
    // Two rows; the destination's flip tag differs, so rows are taken bottom-up.
    const uint32_t src[2] = {0x00000001, 0x00000002};
    uint32_t dst[2] = {0, 0};
    // Only the flip bit of the word changes, the channel layout stays the same, so the pixels are
    // copied as they are and just the row order is reversed. Steps are in bytes: 4 is one 32-bit
    // pixel per row.
    const uint32_t flipped = FORMAT_XRGB32 | 0x40000000u;
    ASSERT_EQ(image_copy(reinterpret_cast<uint8_t*>(dst), flipped, 4, 0, 0, 1, 2, reinterpret_cast<const uint8_t*>(src),
                         FORMAT_XRGB32, 4, 0, 0, nullptr),
              1);
    EXPECT_EQ(dst[0], 2u);
    EXPECT_EQ(dst[1], 1u);

    // A rectangle at an offset in both buffers.
    std::vector<uint32_t> a(16), b(16, 0);
    // Each pixel of the 4 x 4 source holds its own index, so a value found in b tells where it
    // came from.
    for (int i = 0; i < 16; i++)
        a[i] = static_cast<uint32_t>(i);
    // The destination starts at (2, 1) and the source at (1, 2), both with 16-byte rows. The first
    // pixel goes from index 2 * 4 + 1 = 9 to index 1 * 4 + 2 = 6, and the last of the 2 x 2 block
    // from index 14 to index 11.
    ASSERT_EQ(image_copy(reinterpret_cast<uint8_t*>(b.data()), FORMAT_XRGB32, 16, 2, 1, 2, 2,
                         reinterpret_cast<const uint8_t*>(a.data()), FORMAT_XRGB32, 16, 1, 2, nullptr),
              1);
    EXPECT_EQ(b[1 * 4 + 2], a[2 * 4 + 1]);
    EXPECT_EQ(b[2 * 4 + 3], a[3 * 4 + 2]);
    // A pixel outside the rectangle keeps its old value.
    EXPECT_EQ(b[0], 0u);
}

TEST(RDPColorTest, OverlapAndFill) {
    // 3 x 3 image; move the top two rows one row down, then one pixel right on the same rows.
    std::vector<uint32_t> img = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Source rows 0 and 1 overlap destination rows 1 and 2, so the copy has to run from the bottom
    // up. Top-down, row 1 would be overwritten with 1, 2, 3 before it was read, and row 2 would
    // end as 1, 2, 3 instead of 4, 5, 6.
    image_copy_overlap(reinterpret_cast<uint8_t*>(img.data()), FORMAT_XRGB32, 12, 0, 1, 3, 2, 0, 0);
    EXPECT_EQ(img, (std::vector<uint32_t>{1, 2, 3, 1, 2, 3, 4, 5, 6}));
    // Here the overlap lies within a row, so the order of the pixels matters: 1, 2, 3 must become
    // 1, 1, 2, whereas a plain copy from left to right would smear it into 1, 1, 1.
    image_copy_overlap(reinterpret_cast<uint8_t*>(img.data()), FORMAT_XRGB32, 12, 1, 0, 2, 3, 0, 0);
    EXPECT_EQ(img, (std::vector<uint32_t>{1, 1, 2, 1, 1, 2, 4, 4, 5}));

    std::vector<uint32_t> f(9, 0);
    // Fills the 2 x 2 block at (1, 1); the colour is stored unchanged, including its top byte.
    // Success is 0 here, not the 1 that image_copy returns.
    EXPECT_EQ(image_fill(reinterpret_cast<uint8_t*>(f.data()), FORMAT_XRGB32, 12, 1, 1, 2, 2, 0xABCDEF01u), 0);
    EXPECT_EQ(f, (std::vector<uint32_t>{0, 0, 0, 0, 0xABCDEF01u, 0xABCDEF01u, 0, 0xABCDEF01u, 0xABCDEF01u}));
    std::vector<uint16_t> g(4, 0);
    // A 16-bit destination is left untouched and the result is still 0, so the return value alone
    // does not tell a caller that something was drawn.
    EXPECT_EQ(image_fill(reinterpret_cast<uint8_t*>(g.data()), FORMAT_RGB565, 4, 0, 0, 2, 2, 0xFFFF), 0);
    EXPECT_EQ(g, (std::vector<uint16_t>(4, 0)));
}

TEST(RDPColorTest, ColorConvertByDepth) {
    // The bit 0x100 is passed along with the two named flags and must not turn on rgb555.
    Conv conv(color_conv_new(CLRCONV_ALPHA | CLRCONV_INVERT | 0x100));
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->alpha, 1);
    EXPECT_EQ(conv->invert, 1);
    EXPECT_EQ(conv->rgb555, 0);
    conv->palette->entries[5] = {0x11, 0x22, 0x33};
    struct Case {
        uint32_t color;
        int bpp;
        uint32_t expected;
    };
    // The result has red in bits 16 to 23 and blue in bits 0 to 7. Narrow channels are widened by
    // repeating their high bits: 5-bit blue 0x10 becomes 0x10 << 3 | 0x10 >> 2 = 0x84, and 31
    // becomes 0xFF. At 24 and 32 bits the three low bytes change places and a top byte such as
    // 0xAA is dropped. A depth without a rule, 4 here, hands the value back unchanged.
    const std::vector<Case> cases = {
        {1, 1, 0xFFFFFF},           {0, 1, 0},
        {5, 8, 0x112233},           {0x7C00, 15, 0xFF0000},
        {0x03E0, 15, 0x00FF00},     {0xF800, 16, 0xFF0000},
        {0x07E0, 16, 0x00FF00},     {0x0010, 16, 0x000084},
        {0x00112233, 24, 0x332211}, {0xAA112233, 32, 0x332211},
        {0x1234, 4, 0x1234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(color_convert(c.color, c.bpp, conv.get()), c.expected) << c.bpp << " " << c.color;
    // With no context there is no palette to look in, and the result is 0 rather than a crash.
    EXPECT_EQ(color_convert(5, 8, nullptr), 0u);
}

TEST(RDPColorTest, ImageConvertTable) {
    Conv plain(color_conv_new(0));
    Conv alpha(color_conv_new(CLRCONV_ALPHA));
    Conv inv(color_conv_new(CLRCONV_INVERT));
    Conv c555(color_conv_new(CLRCONV_RGB555));
    // All four contexts get the same entry, so the differences between the 8-bit rows come from
    // the flags alone.
    for (rdp_color_conv* c : {plain.get(), alpha.get(), inv.get(), c555.get()})
        c->palette->entries[1] = {0xF8, 0xFC, 0x08};
    struct Case {
        const char* name;
        Bytes src;
        int srcBpp, dstBpp;
        rdp_color_conv* conv;
        Bytes expected;
    };
    // The entry F8 FC 08 gives 31 << 11 | 63 << 5 | 1 = 0xFFE1 at 16 bits and 31 << 10 | 31 << 5 |
    // 1 = 0x7FE1 with the rgb555 flag. From 8 or 16 bits to 32 the fourth byte follows the alpha
    // flag: 0xFF with it, 0x00 for the inverting context that lacks it. From 24 to 32 it is 0xFF
    // even for the plain context. Inversion swaps the first and third byte.
    const std::vector<Case> cases = {
        {"8 to 8", {1}, 8, 8, plain.get(), {1}},
        {"8 to 16", {1}, 8, 16, plain.get(), {0xE1, 0xFF}},
        {"8 to 16 with rgb555", {1}, 8, 16, c555.get(), {0xE1, 0x7F}},
        {"8 to 32", {1}, 8, 32, alpha.get(), {0xF8, 0xFC, 0x08, 0xFF}},
        {"8 to 32 inverted", {1}, 8, 32, inv.get(), {0x08, 0xFC, 0xF8, 0x00}},
        {"15 to 16", {0xE0, 0x03}, 15, 16, plain.get(), {0xE0, 0x07}},
        {"15 to 15", {0x34, 0x12}, 15, 15, plain.get(), {0x34, 0x12}},
        {"15 to 32", {0x00, 0x7C}, 15, 32, alpha.get(), {0x00, 0x00, 0xFF, 0xFF}},
        {"16 to 16", {0x34, 0x12}, 16, 16, plain.get(), {0x34, 0x12}},
        {"16 to 16 rgb555", {0xE0, 0x07}, 16, 16, c555.get(), {0xE0, 0x03}},
        {"16 to 24", {0x00, 0xF8}, 16, 24, plain.get(), {0x00, 0x00, 0xFF}},
        {"16 to 32 inverted", {0x00, 0xF8}, 16, 32, inv.get(), {0xFF, 0x00, 0x00, 0x00}},
        {"24 to 32", {1, 2, 3}, 24, 32, plain.get(), {1, 2, 3, 0xFF}},
        {"24 to 32 inverted", {1, 2, 3}, 24, 32, inv.get(), {3, 2, 1, 0xFF}},
        {"32 to 16", {0x00, 0x00, 0xF8, 0}, 32, 16, plain.get(), {0x00, 0xF8}},
        {"32 to 24 inverted", {1, 2, 3, 4}, 32, 24, inv.get(), {3, 2, 1}},
        {"32 to 32 with alpha", {1, 2, 3, 4}, 32, 32, alpha.get(), {1, 2, 3, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null destination asks for a new buffer, which the caller then owns.
        uint8_t* out = image_convert(c.src.data(), nullptr, 1, 1, c.srcBpp, c.dstBpp, c.conv);
        ASSERT_NE(out, nullptr);
        // Must stop the test here: for a pair it does not handle, image_convert returns its
        // source, and image_free below would then be given memory that belongs to the vector.
        ASSERT_NE(out, c.src.data());
        EXPECT_EQ(Bytes(out, out + c.expected.size()), c.expected);
        image_free(out);
    }
    const uint8_t px[4] = {1, 2, 3, 4};
    // Two different ways to fail: an unknown source depth gives null, an unhandled pair of known
    // depths gives the source pointer, so callers have to compare the result with both.
    EXPECT_EQ(image_convert(px, nullptr, 1, 1, 4, 32, plain.get()), nullptr);
    EXPECT_EQ(image_convert(px, nullptr, 1, 1, 24, 16, plain.get()), px) << "unhandled pairs return the source";
}

// Whole 32-bit images, into a new buffer and in place: every pixel keeps its colour and, with
// the alpha flag, becomes opaque, however many pixels the image has.
TEST(RDPColorTest, ImageConvert32To32WholeImages) {
    Conv alpha(color_conv_new(CLRCONV_ALPHA));
    Conv plain(color_conv_new(0));
    // With two rows the images have 2, 6, 8, 10, 16 and 26 pixels, which covers counts that divide
    // by four and counts that leave a remainder at the end.
    for (int width : {1, 3, 4, 5, 8, 13}) {
        SCOPED_TRACE(width);
        Bytes src(size_t(width) * 2 * 4);
        // No source byte is 0xFF: 7 * i + 1 first reaches that at i = 146, and the largest buffer
        // has 13 * 2 * 4 = 104 bytes. Each alpha byte set to 0xFF below is therefore a real
        // change.
        for (size_t i = 0; i < src.size(); i++)
            src[i] = uint8_t(i * 7 + 1);
        Bytes opaque = src;
        for (size_t i = 3; i < opaque.size(); i += 4)
            opaque[i] = 0xFF;
        uint8_t* out = image_convert(src.data(), nullptr, width, 2, 32, 32, alpha.get());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Bytes(out, out + src.size()), opaque);
        image_free(out);
        out = image_convert(src.data(), nullptr, width, 2, 32, 32, plain.get());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Bytes(out, out + src.size()), src);
        image_free(out);
        // With the same pointer as source and destination nothing is allocated, so that pointer
        // comes back and is not given to image_free.
        Bytes inPlace = src;
        EXPECT_EQ(image_convert(inPlace.data(), inPlace.data(), width, 2, 32, 32, alpha.get()), inPlace.data());
        EXPECT_EQ(inPlace, opaque);
    }
}

TEST(RDPColorTest, FlipGlyphMonoIcon) {
    Bytes rows = {1, 2, 3, 4, 5, 6};
    Bytes out(6);
    // Rows are 2 bytes long and there are 3 of them. The second call below flips in place, where
    // the rows of a pair must be exchanged and the odd middle row 3, 4 stays put.
    image_flip(rows.data(), out.data(), 2, 3);
    EXPECT_EQ(out, (Bytes{5, 6, 3, 4, 1, 2}));
    image_flip(rows.data(), rows.data(), 2, 3);
    EXPECT_EQ(rows, (Bytes{5, 6, 3, 4, 1, 2}));

    // Bits are read from the highest down, one byte per row: 0xA0 starts with 1, 0, 1 and 0x40
    // with 0, 1, 0. Each bit becomes a whole byte, 0xFF or 0, giving 3 * 2 = 6 bytes.
    const uint8_t glyph[2] = {0xA0, 0x40};
    uint8_t* g = glyph_convert(3, 2, glyph);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Bytes(g, g + 6), (Bytes{0xFF, 0, 0xFF, 0, 0xFF, 0}));
    image_free(g);

    Conv conv(color_conv_new(CLRCONV_ALPHA));
    const uint8_t pattern[1] = {0x80};
    // A set bit takes the first colour argument and a clear bit the second. In 0x80 pixel 0 is set
    // and pixel 1 clear, and the alpha flag adds the 0xFF top byte that neither colour has.
    uint8_t* m = mono_image_convert(pattern, 2, 1, 1, 32, 0x00FF0000, 0x000000FF, conv.get());
    ASSERT_NE(m, nullptr);
    uint32_t px[2];
    std::memcpy(px, m, 8);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0xFF0000FFu);
    image_free(m);
    // For an 8-bit destination the pattern itself comes back, so there is nothing to free.
    EXPECT_EQ(mono_image_convert(pattern, 2, 1, 1, 8, 0, 0, conv.get()), pattern);

    // A 1 x 2 24-bit icon: rows reversed, alpha 0xFF where the mask bit is clear.
    const uint8_t icon[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t mask[8] = {0x80, 0, 0, 0, 0x00, 0, 0, 0};
    Conv none(color_conv_new(0));
    uint8_t* ic = icon_convert(icon, nullptr, mask, 1, 2, 24, none.get());
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(Bytes(ic, ic + 8), (Bytes{4, 5, 6, 0xFF, 1, 2, 3, 0xFF}));
    image_free(ic);
}

// Pointer shapes: masks with rows padded to 2 bytes, bottom-up except 1-bit XOR masks.
TEST(RDPColorTest, PointerShapesFromPaddedMasks) {
    Conv conv(color_conv_new(CLRCONV_ALPHA));
    // A row is rounded up to whole bytes and then to an even count: 3 * 24 bits are 9 bytes and
    // become 10, 17 bits are 3 bytes and become 4, while 12 bytes are even already. A mask's
    // length is that row size times the height, 10 * 3 = 30.
    EXPECT_EQ(pointer_mask_scanline(3, 24), 10u);
    EXPECT_EQ(pointer_mask_scanline(7, 1), 2u);
    EXPECT_EQ(pointer_mask_scanline(17, 1), 4u);
    EXPECT_EQ(pointer_mask_scanline(3, 32), 12u);
    EXPECT_EQ(pointer_xor_mask_length(3, 3, 24), 30u);
    EXPECT_EQ(pointer_and_mask_length(3, 3), 6u);

    // 3 x 2 at 24 bits: scan lines of 10 bytes, the bottom row first.
    Bytes xorMask = {
        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x11, 0x22, 0x33, 0xEE,  // bottom row, pad byte 0xEE
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xEE,  // top row
    };
    Bytes andMask = {0xC0, 0xEE, 0x00, 0xEE};  // bottom row: pixels 0 and 1 masked
    std::vector<uint32_t> out(6, 0);
    // The bottom row comes first in the masks but last in the output, so out[3] to out[5] come
    // from the first ten bytes. An 0xEE anywhere in the output would mean that a pad byte was
    // taken for a pixel.
    ASSERT_EQ(image_copy_from_pointer_data(out.data(), xorMask.data(), static_cast<uint32_t>(xorMask.size()),
                                           andMask.data(), static_cast<uint32_t>(andMask.size()), 3, 2, 24, conv.get()),
              1);
    EXPECT_EQ(out[0], 0xFF010203u);
    EXPECT_EQ(out[2], 0xFF070809u);
    EXPECT_EQ(out[3], 0u) << "opaque black under a set AND bit is transparent";
    EXPECT_EQ(out[4], 0xFFFFFFFFu) << "white under a set AND bit is the checkerboard (x, y same parity)";
    EXPECT_EQ(out[5], 0xFF112233u);

    // 1-bit masks: 16 x 1, both masks read top-down for a 1-bit XOR mask.
    const Bytes mono = {0x80, 0x01};
    const Bytes monoAnd = {0x80, 0x00};
    std::vector<uint32_t> m(16, 7);
    ASSERT_EQ(image_copy_from_pointer_data(m.data(), mono.data(), 2, monoAnd.data(), 2, 16, 1, 1, conv.get()), 1);
    EXPECT_EQ(m[0], 0xFFFFFFFFu);
    EXPECT_EQ(m[1], 0xFF000000u);
    EXPECT_EQ(m[15], 0xFFFFFFFFu);

    // 32 bits: the source's top byte is the alpha.
    const Bytes argb = {0x10, 0x20, 0x30, 0x80};
    uint32_t one = 0;
    // A null AND mask of length 0 is accepted at this depth.
    ASSERT_EQ(image_copy_from_pointer_data(&one, argb.data(), 4, nullptr, 0, 1, 1, 32, conv.get()), 1);
    EXPECT_EQ(one, 0x80302010u);
}

TEST(RDPColorTest, PointerShapesRefuseShortMasksAndBadSizes) {
    Conv conv(color_conv_new(0));
    std::vector<uint8_t> big(384 * 384 * 4, 0);
    std::vector<uint8_t> andMask(pointer_and_mask_length(384, 384), 0);
    std::vector<uint32_t> out(384 * 384 + 1, 0);
    EXPECT_EQ(image_copy_from_pointer_data(out.data(), big.data(), static_cast<uint32_t>(big.size()), andMask.data(),
                                           static_cast<uint32_t>(andMask.size()), 384, 384, 32, conv.get()),
              1)
        << "large pointers up to 384 x 384";
    // One pixel over the limit in width only. The masks it needs, 385 * 4 = 1540 and 50 bytes, fit
    // well within the lengths passed, so the refusal comes from the size.
    EXPECT_EQ(image_copy_from_pointer_data(out.data(), big.data(), static_cast<uint32_t>(big.size()), andMask.data(),
                                           static_cast<uint32_t>(andMask.size()), 385, 1, 32, conv.get()),
              -1);
    struct Case {
        const char* name;
        int w, h, bpp;
        uint32_t xorLength, andLength;
    };
    // The needed lengths follow the padded rows: 3 x 3 at 24 bits needs 10 * 3 = 30 bytes, not 27,
    // and the AND mask of a 7 x 3 shape needs 2 * 3 = 6, not 3. At 32 x 32 the exact needs are
    // 4096 and 128, so one byte less in either must be refused. The last three rows pass long
    // enough masks and fail for another reason.
    const std::vector<Case> cases = {
        {"XOR mask without row padding", 3, 3, 24, 27, 6},
        {"AND mask without row padding", 7, 3, 24, 66, 3},
        {"XOR mask one byte short", 32, 32, 32, 4095, 128},
        {"AND mask one byte short", 32, 32, 32, 4096, 127},
        {"zero width", 0, 1, 32, 4, 2},
        {"unknown depth", 4, 4, 12, 64, 8},
        {"8 bits without palette", 4, 4, 8, 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rdp_color_conv* ctx = conv.get();
        // A context on the stack without a palette; it is never given to color_conv_free. The
        // buffers behind the masks keep their full size, only the lengths passed are short.
        rdp_color_conv noPalette = {0, 0, 0, nullptr};
        if (c.bpp == 8)
            ctx = &noPalette;
        EXPECT_EQ(image_copy_from_pointer_data(out.data(), big.data(), c.xorLength, andMask.data(), c.andLength, c.w,
                                               c.h, c.bpp, ctx),
                  -1);
    }
}

}  // namespace
