// The clipboard model's DIB of an image: a stored DIB as it is, else the PNG, TIFF or JPEG image
// made into a bottom-up 32-bit DIB, which the clipboard then keeps.
#include "TinyPNG.h"
#include "connection/VLClipboard.h"

#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageEncoderPNG.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Copies the bytes into a vector; null data gives an empty one, so a missing DIB fails the size
// assertion before any byte is indexed.
std::vector<uint8_t> bytesOf(KData* data) {
    const auto* p = data ? static_cast<const uint8_t*>(data->bytes()) : nullptr;
    return p ? std::vector<uint8_t>(p, p + data->length()) : std::vector<uint8_t>();
}

// Reads four bytes with the lowest first, so 28 00 00 00 gives 40. It needs four bytes from the
// given offset, which is why callers assert the size beforehand.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A PNG of the RGBA pixels, width x height, top line first.
KSmartPtr<KData> pngOf(const std::vector<uint8_t>& rgba, int64_t width, int64_t height) {
    KSmartPtr<KBitmap> bitmap =
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, rgba.data(), true);
    KSmartPtr<KMutableData> png = KMutableData::mutableData();
    // Zero from the encoder means success. Any failure gives null, which the first test asserts
    // against before it uses the PNG.
    if (!bitmap || kNew<KImageEncoderPNG>()->encodeBitmap(bitmap.get(), png.get()) != 0)
        return nullptr;
    return KSmartPtr<KData>(png.get());
}

}  // namespace

TEST(VLClipboardDIB, APNGImageBecomesABottomUpDIBThatTheClipboardKeeps) {
    // Two lines of two opaque pixels: red, green over blue, white.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    KSmartPtr<KData> png = pngOf(rgba, 2, 2);
    ASSERT_TRUE(png);
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setPNGData(png.get());
    // Bytes that are no JPEG are stored next to the good PNG, so a correct DIB can only have come
    // from the PNG.
    clipboard->setJPEGData(KData::dataWithBytes("not a jpeg", 10));

    KSmartPtr<KData> dib = clipboard->dibData();
    const std::vector<uint8_t> b = bytesOf(dib.get());
    // A 40-byte header and four pixels of four bytes make 56 bytes.
    ASSERT_EQ(b.size(), 40u + 2 * 2 * 4);
    EXPECT_EQ(le32(b, 0), 40u);
    EXPECT_EQ(le32(b, 4), 2u);
    EXPECT_EQ(le32(b, 8), 2u);
    EXPECT_EQ(b[12] | b[13] << 8, 1);
    EXPECT_EQ(b[14] | b[15] << 8, 32);
    // The six fields from offset 16 to 36 are all zero; a zero compression field means plain,
    // uncompressed pixels.
    for (size_t at = 16; at < 40; at += 4)
        EXPECT_EQ(le32(b, at), 0u) << "header field at " << at;
    // The bottom line first, each pixel blue, green, red, alpha.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255};
    // The source's second line, blue and white, comes first here. Blue is 0, 0, 255, 255 in the
    // source and 255, 0, 0, 255 once its red and blue are swapped.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 40, b.end()), pixels);

    KSmartPtr<KArray> types = clipboard->types();
    ASSERT_TRUE(types && types->count() > 0);
    // The converted DIB is appended as the last type, so the images the peer sent keep their
    // places ahead of it.
    EXPECT_TRUE(kQueryClass<KString>(types->objectAtIndex(types->count() - 1).get())->isEqual(VLClipboard::typeDIB()));
    EXPECT_EQ(bytesOf(clipboard->dataForType(VLClipboard::typeDIB()).get()), b);
    EXPECT_EQ(bytesOf(clipboard->dibData().get()), b) << "a later call gives the stored DIB";
}

TEST(VLClipboardDIB, HalfTransparentColourIsNotDarkened) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setPNGData(KData::dataWithBytes(tinyRGBAPNG().data(), tinyRGBAPNG().size()).get());
    const std::vector<uint8_t> b = bytesOf(clipboard->dibData().get());
    ASSERT_EQ(b.size(), 44u);
    // The colour must come out as red 200, green 100, blue 50 beside an alpha of 128. Colour left
    // multiplied by its alpha would be about half that, near 100, 50 and 25, far outside the
    // tolerance of 2 left for rounding.
    EXPECT_NEAR(b[40], 50, 2);
    EXPECT_NEAR(b[41], 100, 2);
    EXPECT_NEAR(b[42], 200, 2);
    EXPECT_EQ(b[43], 128);
}

TEST(VLClipboardDIB, NoDIBWithoutAConvertibleImage) {
    // A stored DIB wins over a PNG that could be converted, and its three bytes come back without
    // being checked as a DIB.
    KSmartPtr<VLClipboard> stored = kNew<VLClipboard>();
    stored->setDIBData(KData::dataWithBytes("dib", 3));
    stored->setPNGData(pngOf({1, 2, 3, 255}, 1, 1).get());
    EXPECT_EQ(bytesOf(stored->dibData().get()), (std::vector<uint8_t>{'d', 'i', 'b'}));

    // Each case names the setter to call, so one loop covers several image types. Empty bytes
    // stand for a promise and are passed as null.
    struct Case {
        const char* what;
        KResult (VLClipboard::*set)(KData*);
        std::string bytes;
    };
    const Case cases[] = {
        {"only a GIF", &VLClipboard::setGIFData, "GIF89a\x01\x00\x01\x00"},
        {"a PNG that does not decode", &VLClipboard::setPNGData, "\x89PNG\r\n\x1a\n broken"},
        {"a promised PNG", &VLClipboard::setPNGData, ""},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        (clipboard.get()->*c.set)(c.bytes.empty() ? nullptr
                                                  : KData::dataWithBytes(c.bytes.data(), c.bytes.size()).get());
        // The count is taken after the image is set, so the check below would notice a failed
        // conversion that still listed a DIB type.
        const uint64_t typesBefore = clipboard->types()->count();
        EXPECT_FALSE(clipboard->dibData()) << c.what;
        EXPECT_EQ(clipboard->types()->count(), typesBefore) << c.what << ": the clipboard is unchanged";
    }
}
