// The PNG and JPEG encoders, read back by ImageMagick (PNG, exactly) and djpeg (JPEG, by PSNR),
// in every bitmap format and with flipped rows; failures are results, never an exit.
#include "../ImageTestFiles.h"
#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageDecoderPNG.h"
#include "imaging/KImageEncoderJPEG.h"
#include "imaging/KImageEncoderPNG.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

namespace {

// Paints a known gradient into a bitmap of a chosen format and row order, encodes it, and compares
// what an outside tool reads back with a prediction computed separately. makeBitmap and
// expectedRGB both draw on channel and must stay in step: a change to how one packs or narrows a
// pixel needs the matching change in the other. PNG has to match byte for byte, while JPEG is held
// to a PSNR threshold. The remaining tests cover single pixels, output growth, the quality scale
// and failures.
const char* const kDjpeg = "/usr/bin/djpeg";
// The sides differ, so swapped axes are noticed, and neither is a multiple of JPEG's 8-pixel
// block, so partial blocks at the edges are exercised. Both must stay above 1, since channel
// divides by side minus 1.
const int64_t kW = 37, kH = 23;

// Smooth gradients (JPEG's chroma subsampling smears hard colour edges); the RGB of each pixel is what every format can
// show after its own narrowing, so the expected file bytes follow from the bitmap alone.
uint8_t channel(int64_t x, int64_t y, int c) {
    switch (c) {
    case 0:
        // Integer division stretches 0..36 over 0..255: x = 18 gives 4590 / 36 = 127, and x = 36
        // gives exactly 255.
        return uint8_t(x * 255 / (kW - 1));
    case 1:
        return uint8_t(y * 255 / (kH - 1));
    default:
        return uint8_t(x * y * 255 / ((kW - 1) * (kH - 1)));
    }
}

// Fills the bitmap in display order whatever its memory order, so the flipped and unflipped
// versions show the same picture and share one expected result.
KSmartPtr<KBitmap> makeBitmap(int32_t format, bool flipped) {
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(format);
    EXPECT_EQ(bitmap->resize(kW, kH), KResultOK);
    bitmap->setFlipped(flipped);
    for (int64_t y = 0; y < kH; ++y) {
        // Display row y lives at memory row kH - 1 - y when flipped.
        uint8_t* row = bitmap->rowPointer(flipped ? kH - 1 - y : y);
        for (int64_t x = 0; x < kW; ++x) {
            unsigned r = channel(x, y, 0), g = channel(x, y, 1), b = channel(x, y, 2);
            uint16_t word;
            switch (format) {
            case KBitmapFormatRGBA32:
                row[4 * x] = uint8_t(r), row[4 * x + 1] = uint8_t(g), row[4 * x + 2] = uint8_t(b);
                // Alpha runs from 0 to 252 across the row and does not appear in expectedRGB, so
                // an encoder that blended or premultiplied with it would fail the comparison.
                row[4 * x + 3] = uint8_t(x * 7);
                break;
            case KBitmapFormatBGRA32:
                row[4 * x] = uint8_t(b), row[4 * x + 1] = uint8_t(g), row[4 * x + 2] = uint8_t(r);
                row[4 * x + 3] = uint8_t(x * 7);
                break;
            case KBitmapFormatRGB555:
                // Five bits per channel with the top bit left clear: full red, 255, becomes 31 <<
                // 10 = 0x7c00.
                word = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                std::memcpy(row + 2 * x, &word, 2);
                break;
            default:
                // Any format without a case of its own lands here and is packed as 565, so a new
                // entry in kFormats needs a case above and a matching branch in expectedRGB.
                word = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                std::memcpy(row + 2 * x, &word, 2);
                break;
            }
        }
    }
    return bitmap;
}

// The RGB the encoders must produce for a pixel of makeBitmap, in display order.
std::string expectedRGB(int32_t format) {
    // The two 32-bit formats keep all eight bits, so their channel values pass through unchanged.
    std::string out;
    for (int64_t y = 0; y < kH; ++y)
        for (int64_t x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                unsigned v = channel(x, y, c);
                // 555 leaves the three lost bits at zero, so 255 comes back as 248.
                if (format == KBitmapFormatRGB555)
                    v = (v >> 3) << 3;
                else if (format == KBitmapFormatRGB565) {
                    // 565 instead refills the lost low bits from the channel's own top bits, so
                    // full intensity returns to 255. For red 200, n = 25 and the result is 200 |
                    // (25 >> 2) = 206; for green 200, n = 50 and the result is 200 | (50 >> 4) =
                    // 203.
                    unsigned bits = c == 1 ? 6 : 5;
                    unsigned n = v >> (8 - bits);
                    v = (n << (8 - bits)) | (n >> (2 * bits - 8));
                }
                out += char(v);
            }
    return out;
}

const int32_t kFormats[] = {KBitmapFormatRGBA32, KBitmapFormatBGRA32, KBitmapFormatRGB555, KBitmapFormatRGB565};

class KImageEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool(kConvert) || !haveTool(kDjpeg))
            SKIP_OR_FAIL_IN_CI() << "ImageMagick or djpeg is not installed";
        ASSERT_TRUE(dir.valid());
    }
    // Puts the encoded bytes on disk for the outside tools and returns the path. Loops reuse one
    // name, so each round overwrites the previous file.
    std::string save(KData* data, const char* name) {
        EXPECT_TRUE(dir.write(name, bytesOf(data)));
        return dir.path(name);
    }
    TemporaryDirectory dir;
};

TEST_F(KImageEncoderTest, PNGReadsBackExactlyInEveryFormatAndOrientation) {
    KSmartPtr<KImageEncoderPNG> encoder = kNew<KImageEncoderPNG>();
    for (int32_t format : kFormats) {
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(std::to_string(format) + (flipped ? " flipped" : ""));
            // The output starts out non-empty, so an encoder that appended would leave "old" in
            // front of the signature.
            KSmartPtr<KMutableData> data = KMutableData::mutableDataWithBytes("old", 3);
            ASSERT_EQ(encoder->encodeBitmap(makeBitmap(format, flipped), data), KResultOK);
            std::string file = bytesOf(data);
            ASSERT_EQ(file.compare(0, 8, pngSignature()), 0) << "the old contents were replaced";
            // The PNG header chunk's fields begin at byte 16, after the signature, chunk length
            // and chunk type. Width and height take eight bytes, which puts the bit depth at 24
            // and the colour type at 25.
            EXPECT_EQ(uint8_t(file[24]), 8);
            EXPECT_EQ(uint8_t(file[25]), 2) << "RGB without alpha";
            EXPECT_EQ(magickDecode(save(data, "out.png"), "rgb"), expectedRGB(format));
        }
    }
}

TEST_F(KImageEncoderTest, PNGPixelConversions) {
    struct Case {
        int32_t format;
        std::string pixel;
        std::string rgb;
    };
    // The explicit lengths are needed because several pixels contain zero bytes, at which a plain
    // C string would end. The 16-bit words are stored low byte first: 00 f8 is 0xf800, pure 565
    // red, which widens to ff, while 555 red, 0x7c00, stops at f8.
    const Case cases[] = {
        {KBitmapFormatBGRA32, std::string("\x10\x20\x30\x40", 4), std::string("\x30\x20\x10", 3)},
        {KBitmapFormatRGBA32, std::string("\x10\x20\x30\x40", 4), std::string("\x10\x20\x30", 3)},
        {KBitmapFormatRGB565, std::string("\x00\xf8", 2), std::string("\xff\x00\x00", 3)},
        {KBitmapFormatRGB565, std::string("\xe0\x07", 2), std::string("\x00\xff\x00", 3)},
        {KBitmapFormatRGB555, std::string("\x00\x7c", 2), std::string("\xf8\x00\x00", 3)},
        {KBitmapFormatRGB555, std::string("\x1f\x00", 2), std::string("\x00\x00\xf8", 3)},
    };
    KSmartPtr<KImageEncoderPNG> encoder = kNew<KImageEncoderPNG>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        KSmartPtr<KBitmap> bitmap =
            KBitmap::bitmapWithPixels(c.format, 1, 1, int64_t(c.pixel.size()), false, c.pixel.data(), true);
        KSmartPtr<KMutableData> data = KMutableData::mutableData();
        ASSERT_EQ(encoder->encodeBitmap(bitmap, data), KResultOK);
        EXPECT_EQ(magickDecode(save(data, "pixel.png"), "rgb"), c.rgb);
    }
}

TEST_F(KImageEncoderTest, PNGRoundTripThroughOurDecoder) {
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    // The source has varying alpha, BGRA order and flipped rows, yet the decoded picture must be
    // opaque, RGBA and upright.
    ASSERT_EQ(kNew<KImageEncoderPNG>()->encodeBitmap(makeBitmap(KBitmapFormatBGRA32, true), data), KResultOK);
    KSmartPtr<KBitmap> decoded = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(kNew<KImageDecoderPNG>()->decodeData(data, decoded), KResultOK);
    std::string rgba = rgbaOf(decoded), rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.append(rgba, i, 3);
        ASSERT_EQ(uint8_t(rgba[i + 3]), 255);
    }
    EXPECT_EQ(rgb, expectedRGB(KBitmapFormatBGRA32));
}

TEST_F(KImageEncoderTest, JPEGReadsBackCloseInEveryFormatAndOrientation) {
    KSmartPtr<KImageEncoderJPEG> encoder = kNew<KImageEncoderJPEG>();
    encoder->setQuality(0.9f);
    for (int32_t format : kFormats) {
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(std::to_string(format) + (flipped ? " flipped" : ""));
            KSmartPtr<KMutableData> data = KMutableData::mutableData();
            ASSERT_EQ(encoder->encodeBitmap(makeBitmap(format, flipped), data), KResultOK);
            std::string file = bytesOf(data);
            ASSERT_GT(file.size(), 4u);
            // A JPEG file opens with the marker ff d8 and closes with ff d9. Unused buffer space
            // left after the image would push the closing marker away from the end.
            EXPECT_EQ(file.substr(0, 2), "\xff\xd8");
            EXPECT_EQ(file.substr(file.size() - 2), "\xff\xd9") << "trimmed to the file's end";
            int w = 0, h = 0;
            std::string pixels = ppmPixels(run(std::string(kDjpeg) + " -pnm '" + save(data, "out.jpg") + "'"), &w, &h);
            ASSERT_EQ(w, kW);
            ASSERT_EQ(h, kH);
            std::string expected = expectedRGB(format);
            EXPECT_GT(psnr(expected, pixels), 30.0);
            // Upside down it would be far off: the orientation is right.
            std::string upsideDown;
            // Rows of 37 * 3 = 111 bytes are copied last to first. The counter must be signed,
            // because the loop ends when y reaches -1.
            for (int64_t y = kH - 1; y >= 0; --y)
                upsideDown.append(expected, size_t(y * kW * 3), size_t(kW * 3));
            EXPECT_LT(psnr(upsideDown, pixels), 20.0);
        }
    }
}

TEST_F(KImageEncoderTest, JPEGOutputGrowsByDoublingAndEndsAtTheFileLength) {
    // Noise hardly compresses: far more than the first 16384 bytes.
    const int64_t side = 512;
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    ASSERT_EQ(bitmap->resize(side, side), KResultOK);
    // A fixed seed makes the noise the same on every run. The generator relies on unsigned
    // wrap-around, and the top byte is taken because the low bits of such a generator repeat after
    // short cycles.
    uint32_t seed = 12345;
    for (int64_t y = 0; y < side; ++y)
        for (int64_t x = 0; x < 4 * side; ++x)
            bitmap->rowPointer(y)[x] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    KSmartPtr<KImageEncoderJPEG> encoder = kNew<KImageEncoderJPEG>();
    encoder->setQuality(1.0f);
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    ASSERT_EQ(encoder->encodeBitmap(bitmap, data), KResultOK);
    // Two doublings of 16384 reach 65536, so a longer file needs at least a third.
    EXPECT_GT(data->length(), 65536u);
    int w = 0, h = 0;
    // All 512 * 512 * 3 = 786432 bytes must come back, so a chunk lost while the output grew would
    // show.
    EXPECT_EQ(ppmPixels(run(std::string(kDjpeg) + " -pnm '" + save(data, "big.jpg") + "'"), &w, &h).size(),
              size_t(side * side * 3));
    EXPECT_EQ(bytesOf(data).substr(data->length() - 2), "\xff\xd9");
}

TEST_F(KImageEncoderTest, JPEGQualityIsTheIntegerPartOfAHundredfold) {
    struct Case {
        float quality;
        int library;
    };
    // The hundredfold is cut, not rounded: 0.999 gives 99. The 0.7 case is sensitive to precision,
    // since 0.7f * 100 rounds to 70 in float but is 69.9999988 in double, which would cut to 69.
    // The huge values must be limited before conversion, because turning an out-of-range float
    // into an int is undefined.
    for (const Case& c : {Case{0.7f, 70}, Case{0.5f, 50}, Case{0.999f, 99}, Case{0.0f, 0}, Case{1.0f, 100},
                          Case{1e30f, 100}, Case{-1e30f, 0}}) {
        EXPECT_EQ(KImageEncoderJPEG::libraryQuality(c.quality), c.library) << c.quality;
    }
    KSmartPtr<KImageEncoderJPEG> encoder = kNew<KImageEncoderJPEG>();
    // Read before any setter runs, so this pins the default.
    EXPECT_FLOAT_EQ(encoder->quality(), 0.7f);
    // Quality is set through this interface while encoding goes through the encoder, so the size
    // comparison below also proves that both reach the same setting.
    MImageEncoderQuality* quality = kQueryClass<MImageEncoderQuality>(encoder);
    ASSERT_NE(quality, nullptr);
    // Higher quality keeps more detail: a larger file.
    KSmartPtr<KBitmap> bitmap = makeBitmap(KBitmapFormatRGBA32, false);
    KSmartPtr<KMutableData> low = KMutableData::mutableData(), high = KMutableData::mutableData();
    quality->setQuality(0.1f);
    ASSERT_EQ(encoder->encodeBitmap(bitmap, low), KResultOK);
    quality->setQuality(0.95f);
    ASSERT_EQ(encoder->encodeBitmap(bitmap, high), KResultOK);
    EXPECT_LT(low->length(), high->length());
}

TEST_F(KImageEncoderTest, FailuresAreReportedAndNeverEndTheProcess) {
    KSmartPtr<KImageEncoderPNG> png = kNew<KImageEncoderPNG>();
    KSmartPtr<KImageEncoderJPEG> jpeg = kNew<KImageEncoderJPEG>();
    KSmartPtr<KBitmap> empty = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    KSmartPtr<KBitmap> tooWide = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    // libjpeg accepts sides up to 65500, so this width is one pixel too many.
    ASSERT_EQ(tooWide->resize(65501, 1), KResultOK);
    // The casts give both encoders one pointer type, which the braced list needs in order to be
    // deduced.
    for (KImageEncoder* encoder : {static_cast<KImageEncoder*>(png), static_cast<KImageEncoder*>(jpeg)}) {
        SCOPED_TRACE(encoder->className());
        KSmartPtr<KMutableData> data = KMutableData::mutableDataWithBytes("old", 3);
        EXPECT_EQ(encoder->encodeBitmap(empty, data), KResultFail);
        // A failed encode leaves the output empty rather than keeping the old bytes, so callers
        // cannot mistake them for a new image.
        EXPECT_EQ(data->length(), 0u);
        EXPECT_EQ(encoder->encodeBitmap(nullptr, data), KResultInvalidArguments);
        EXPECT_EQ(encoder->encodeBitmap(empty, nullptr), KResultInvalidArguments);
    }
    // Beyond JPEG's largest side: libjpeg's own error manager would end the process here.
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    EXPECT_EQ(jpeg->encodeBitmap(tooWide, data), KResultFail);
    EXPECT_EQ(data->length(), 0u);
    // The same encoder works again afterwards.
    EXPECT_EQ(jpeg->encodeBitmap(makeBitmap(KBitmapFormatRGB565, false), data), KResultOK);
    EXPECT_GT(data->length(), 0u);
}

}  // namespace
