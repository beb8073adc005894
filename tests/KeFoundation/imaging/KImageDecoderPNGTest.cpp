// The PNG decoder against ImageMagick's decode of the same files: every colour type and depth,
// palettes with and without tRNS, interlacing; then what a hostile or broken file does.
#include "imaging/KImageDecoderPNG.h"
#include "../ImageTestFiles.h"
#include "../TestLogCapture.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageDecoder.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    const char* file;
    int depth;
    int colorType;
    bool interlaced;
};

const Fixture kFixtures[] = {
    {"grey1.png", 1, 0, false},
    {"grey2.png", 2, 0, false},
    {"grey4.png", 4, 0, false},
    {"grey8.png", 8, 0, false},
    {"grey16.png", 16, 0, false},
    {"grey8trns.png", 8, 0, false},
    {"greyalpha8.png", 8, 4, false},
    {"greyalpha16.png", 16, 4, false},
    {"rgb8.png", 8, 2, false},
    {"rgb16.png", 16, 2, false},
    {"rgb8trns.png", 8, 2, false},
    {"rgba8.png", 8, 6, false},
    {"rgba16.png", 16, 6, false},
    {"palette1.png", 1, 3, false},
    {"palette2.png", 2, 3, false},
    {"palette4.png", 4, 3, false},
    {"palette8.png", 8, 3, false},
    {"palette1trns.png", 1, 3, false},
    {"palette2trns.png", 2, 3, false},
    {"palette4trns.png", 4, 3, false},
    {"palette8trns.png", 8, 3, false},
    {"interlaced_rgba8.png", 8, 6, true},
    {"interlaced_grey2.png", 2, 0, true},
    {"interlaced_palette4trns.png", 4, 3, true},
    {"interlaced_rgb16.png", 16, 2, true},
};

// ImageMagick's RGBA with the colour channels premultiplied, as the decoder delivers them.
std::string expectedPremultiplied(const std::string& rgba) {
    std::string out = rgba;
    for (size_t i = 0; i + 3 < out.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            out[i + c] = char(premultiply(uint8_t(rgba[i + c]), uint8_t(rgba[i + 3])));
    return out;
}

// Equal, allowing libpng's own rounding of premultiplied samples (one step) where alpha < 255.
::testing::AssertionResult samePixels(const std::string& expected, const std::string& actual) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        int e = uint8_t(expected[i]), a = uint8_t(actual[i]);
        bool translucent = uint8_t(expected[i | 3]) != 255;
        if (e != a && !(translucent && (i & 3) != 3 && std::abs(e - a) <= 1))
            return ::testing::AssertionFailure()
                   << "pixel " << i / 4 << " channel " << i % 4 << ": expected " << e << ", got " << a;
    }
    return ::testing::AssertionSuccess();
}

class KImageDecoderPNGTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool(kConvert))
            SKIP_OR_FAIL_IN_CI() << "ImageMagick is not installed";
    }
    KSmartPtr<KImageDecoderPNG> decoder = kNew<KImageDecoderPNG>();
};

TEST_F(KImageDecoderPNGTest, EveryColourTypeAndDepthMatchesImageMagick) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        std::string file = readFile(pngFixture(f.file));
        ASSERT_GT(file.size(), 33u);
        // The fixture is what its name says.
        EXPECT_EQ(uint8_t(file[24]), f.depth);
        EXPECT_EQ(uint8_t(file[25]), f.colorType);
        EXPECT_EQ(uint8_t(file[28]), f.interlaced ? 1 : 0);

        std::string expected = expectedPremultiplied(magickDecode(pngFixture(f.file)));
        ASSERT_EQ(expected.size(), 13u * 7u * 4u);
        for (int32_t format : {KBitmapFormatRGBA32, KBitmapFormatBGRA32}) {
            SCOPED_TRACE(format);
            KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(format);
            ASSERT_EQ(decoder->decodeData(dataOf(file), bitmap), KResultOK);
            EXPECT_EQ(bitmap->size().width, 13);
            EXPECT_EQ(bitmap->size().height, 7);
            EXPECT_TRUE(samePixels(expected, rgbaOf(bitmap)));
        }
    }
}

TEST_F(KImageDecoderPNGTest, ImageMagickFilesWithAdaptiveFilteringAndInterlacing) {
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    // A larger picture, so that ImageMagick's encoder picks varied row filters.
    std::string source;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 57; ++x)
            source += {char(x * 4), char(y * 6), char((x * y) % 256), char((x + y) % 4 ? 255 : x * 4)};
    ASSERT_TRUE(dir.write("source.rgba", source));
    for (const char* options : {"", "-interlace PNG"}) {
        SCOPED_TRACE(options);
        std::string png = dir.path("made.png");
        ASSERT_NE(run(std::string(kConvert) + " -size 57x40 -depth 8 rgba:'" + dir.path("source.rgba") +
                      "' -strip -define png:exclude-chunk=gAMA,cHRM " + options + " '" + png + "'"),
                  "<failed>");
        KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
        ASSERT_EQ(decoder->decodeData(dataOf(readFile(png)), bitmap), KResultOK);
        EXPECT_TRUE(samePixels(expectedPremultiplied(magickDecode(png)), rgbaOf(bitmap)));
    }
}

// ImageMagick's usual file carries gAMA 1/2.2, which is sRGB's: the pixels must come out as
// they went in, not converted to linear light (several times darker).
TEST_F(KImageDecoderPNGTest, FilesWithAnSRGBGammaChunkKeepTheirColours) {
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    std::string source;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            source += {char(x * 16), char(y * 16), char(x * y), char(x % 3 ? 255 : y * 16)};
    ASSERT_TRUE(dir.write("source.rgba", source));
    for (const char* options : {"-alpha off", "-define png:color-type=6"}) {
        SCOPED_TRACE(options);
        std::string png = dir.path("gamma.png");
        ASSERT_NE(run(std::string(kConvert) + " -size 16x16 -depth 8 rgba:'" + dir.path("source.rgba") + "' " +
                      options + " '" + png + "'"),
                  "<failed>");
        ASSERT_NE(readFile(png).find("gAMA"), std::string::npos);
        KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
        ASSERT_EQ(decoder->decodeData(dataOf(readFile(png)), bitmap), KResultOK);
        EXPECT_TRUE(samePixels(expectedPremultiplied(magickDecode(png)), rgbaOf(bitmap)));
    }
}

TEST_F(KImageDecoderPNGTest, SmallPicturesDecodeToExactPixels) {
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.write("grey.raw", std::string("\x0a\xc8", 2)));
    ASSERT_NE(run(std::string(kConvert) + " -size 2x1 -depth 8 gray:'" + dir.path("grey.raw") +
                  "' -strip -define png:exclude-chunk=gAMA,cHRM '" + dir.path("grey.png") + "'"),
              "<failed>");
    KSmartPtr<KBitmap> grey = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(decoder->decodeData(dataOf(readFile(dir.path("grey.png"))), grey), KResultOK);
    EXPECT_EQ(rgbaOf(grey), std::string("\x0a\x0a\x0a\xff\xc8\xc8\xc8\xff", 8));

    ASSERT_TRUE(dir.write("red.raw", std::string("\xff\x00\x00\x80", 4)));
    ASSERT_NE(run(std::string(kConvert) + " -size 1x1 -depth 8 rgba:'" + dir.path("red.raw") +
                  "' -strip -define png:exclude-chunk=gAMA,cHRM -define png:color-type=6 '" + dir.path("red.png") +
                  "'"),
              "<failed>");
    std::string red = readFile(dir.path("red.png"));
    KSmartPtr<KBitmap> rgba = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(decoder->decodeData(dataOf(red), rgba), KResultOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rgba->rowPointer(0)), 4), std::string("\x80\x00\x00\x80", 4));
    KSmartPtr<KBitmap> bgra = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    ASSERT_EQ(decoder->decodeData(dataOf(red), bgra), KResultOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bgra->rowPointer(0)), 4), std::string("\x00\x00\x80\x80", 4));
}

TEST_F(KImageDecoderPNGTest, DataThatIsNotPNGIsRefusedQuietlyAndLeavesTheBitmap) {
    LogCapture log;
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(bitmap->resize(3, 2), KResultOK);
    std::string file = readFile(pngFixture("rgb8.png"));
    file[0] = 'G';
    for (const std::string& bytes : {file, std::string("GIF89a"), std::string()}) {
        EXPECT_EQ(decoder->decodeData(dataOf(bytes), bitmap), KResultFail);
        EXPECT_EQ(bitmap->size().width, 3);
        EXPECT_EQ(bitmap->size().height, 2);
    }
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(decoder->decodeData(nullptr, bitmap), KResultInvalidArguments);
    EXPECT_EQ(decoder->decodeData(dataOf(file), nullptr), KResultInvalidArguments);
}

TEST_F(KImageDecoderPNGTest, TruncatedAndCorruptFilesFailCleanly) {
    for (const char* name : {"rgba8.png", "interlaced_palette4trns.png", "grey16.png"}) {
        SCOPED_TRACE(name);
        const std::string file = readFile(pngFixture(name));
        // Every cut, from inside the signature to just before the end chunk's last byte.
        for (size_t length = 1; length < file.size(); ++length) {
            KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
            KResult result = decoder->decodeData(dataOf(file.substr(0, length)), bitmap);
            // libpng does not need the end chunk's checksum to finish the picture.
            if (length + 12 <= file.size()) {
                EXPECT_EQ(result, KResultFail) << "length " << length;
            }
        }
        // A flipped bit anywhere past the signature breaks a checksum or the stream.
        for (size_t at = 8; at < file.size(); at += 3) {
            std::string corrupt = file;
            corrupt[at] = char(corrupt[at] ^ 0x10);
            KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
            KResult result = decoder->decodeData(dataOf(corrupt), bitmap);
            EXPECT_TRUE(result == KResultFail || result == KResultOK) << "offset " << at;
            if (at < 33) {  // inside the header chunk: its checksum no longer matches
                EXPECT_EQ(result, KResultFail) << "offset " << at;
            }
        }
    }
}

TEST_F(KImageDecoderPNGTest, HugeDimensionsAreRefusedBeforeAnyAllocation) {
    struct Case {
        uint32_t width, height;
    };
    const Case cases[] = {
        {100000, 100000},
        {KImageDecoderPNG::kMaximumDimension + 1, 1},
        {1, KImageDecoderPNG::kMaximumDimension + 1},
        {16000, 16000},  // each side allowed, the area not
        {0x7fffffff, 0x7fffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
        ASSERT_EQ(bitmap->resize(2, 2), KResultOK);
        EXPECT_EQ(decoder->decodeData(dataOf(pngHeaderOnly(c.width, c.height)), bitmap), KResultFail);
        EXPECT_EQ(bitmap->size().width, 2);
    }
    // Up to the limit the header is accepted and the bitmap sized; the broken pixel data then
    // fails the decode.
    for (uint32_t width : {4u, KImageDecoderPNG::kMaximumDimension}) {
        std::string ihdr = be32(width) + be32(1) + std::string("\x08\x06\x00\x00\x00", 5);
        std::string file =
            pngSignature() + pngChunk("IHDR", ihdr) + pngChunk("IDAT", "not zlib") + pngChunk("IEND", "");
        KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
        EXPECT_EQ(decoder->decodeData(dataOf(file), bitmap), KResultFail);
        EXPECT_EQ(bitmap->size().width, int64_t(width));
    }
}

TEST_F(KImageDecoderPNGTest, SixteenBitBitmapsAreRefusedAndTheRegistryFallsThroughToQt) {
    std::string file = readFile(pngFixture("rgb8.png"));
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGB565);
    EXPECT_EQ(decoder->decodeData(dataOf(file), bitmap), KResultInvalidArguments);
    EXPECT_EQ(bitmap->size().width, 0);
    // The Qt decoder converts into the 16-bit format instead.
    ASSERT_EQ(KImageDecoder::decodeImageData(dataOf(file), bitmap), KResultOK);
    EXPECT_EQ(bitmap->size().width, 13);
    std::string rgb = magickDecode(pngFixture("rgb8.png"), "rgb");
    uint16_t word;
    std::memcpy(&word, bitmap->rowPointer(0) + 2 * 5, 2);
    EXPECT_EQ(word >> 11, uint8_t(rgb[5 * 3]) >> 3);
    EXPECT_EQ((word >> 5) & 63, uint8_t(rgb[5 * 3 + 1]) >> 2);
}

}  // namespace
