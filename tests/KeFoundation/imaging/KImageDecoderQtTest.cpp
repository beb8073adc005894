// The Qt image decoder with files ImageMagick makes in formats other than PNG, compared with
// ImageMagick's own decode of them.
#include "imagingqt/KImageDecoderQt.h"
#include "../ImageTestFiles.h"
#include "../QtTestApplication.h"
#include "imaging/KImageDecoder.h"
#include "imaging/KImageEncoderJPEG.h"
#include "imagingqt/KBitmapQt.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

namespace {

// Runs on one 14x9 gradient that SetUp keeps in memory and also writes as raw RGBA. The make
// helper converts that raw file to a named format, and the tests pass the resulting bytes to the
// decoder held by the fixture. The JPEG test instead encodes the in-memory gradient itself and
// decodes it through KImageDecoder. googletest builds a fresh fixture for each test, so neither
// files nor decoder state carry over.
class KImageDecoderQtTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        if (!haveTool(kConvert))
            SKIP_OR_FAIL_IN_CI() << "ImageMagick is not installed";
        ASSERT_TRUE(dir.valid());
        // The largest values are 13 * 18 = 234, 8 * 28 = 224 and 21 * 10 = 210, so no channel
        // wraps, and the different slopes expose swapped channels or axes.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 14; ++x)
                source += {char(x * 18), char(y * 28), char((x + y) * 10), char(255)};
        ASSERT_TRUE(dir.write("source.rgba", source));
    }
    // The picture written by ImageMagick in a format of its own.
    std::string make(const std::string& output) {
        // The argument splits at the colon: "gif:picture.gif" gives the format prefix "gif:" and a
        // file "picture.gif" in the temporary directory.
        std::string path = dir.path(output.substr(output.find(':') + 1));
        // Raw RGBA has no header, so size and depth must be given. A failure is only an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(run(std::string(kConvert) + " -size 14x9 -depth 8 rgba:'" + dir.path("source.rgba") +
                      "' -alpha off " + output.substr(0, output.find(':') + 1) + "'" + path + "'"),
                  "<failed>");
        return path;
    }
    TemporaryDirectory dir;
    std::string source;
    KSmartPtr<KImageDecoderQt> decoder = kNew<KImageDecoderQt>();
};

TEST_F(KImageDecoderQtTest, OtherFormatsDecodeIntoAMemoryBitmap) {
    for (const char* output : {"bmp3:picture.bmp", "gif:picture.gif", "ppm:picture.ppm"}) {
        SCOPED_TRACE(output);
        std::string path = make(output);
        std::string expected = magickDecode(path);
        ASSERT_EQ(expected.size(), 14u * 9u * 4u);
        for (int32_t format : {KBitmapFormatBGRA32, KBitmapFormatRGBA32}) {
            KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(format);
            ASSERT_EQ(decoder->decodeData(dataOf(readFile(path)), bitmap), KResultOK);
            ASSERT_EQ(bitmap->size().width, 14);
            ASSERT_EQ(bitmap->size().height, 9);
            EXPECT_EQ(rgbaOf(bitmap), expected);
        }
    }
}

TEST_F(KImageDecoderQtTest, AQtBitmapAdoptsTheDecodedImage) {
    std::string path = make("bmp3:picture.bmp");
    KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>();
    // Starting from a 16-bit format shows that decoding replaces the bitmap's format rather than
    // converting the picture to it.
    bitmap->setFormat(KBitmapFormatRGB565);
    ASSERT_EQ(decoder->decodeData(dataOf(readFile(path)), bitmap), KResultOK);
    EXPECT_EQ(bitmap->size().width, 14);
    // A 24-bit BMP reads as RGB32, which the bitmap takes as premultiplied RGBA.
    EXPECT_EQ(bitmap->format(), KBitmapFormatRGBA32);
    EXPECT_EQ(bitmap->image().format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(rgbaOf(bitmap), magickDecode(path));
}

TEST_F(KImageDecoderQtTest, JPEGComesBackThroughTheRegistry) {
    // The row stride is 14 pixels * 4 bytes = 56.
    KSmartPtr<KBitmap> picture = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 14, 9, 56, false, source.data(), true);
    KSmartPtr<KMutableData> jpeg = KMutableData::mutableData();
    KSmartPtr<KImageEncoderJPEG> encoder = kNew<KImageEncoderJPEG>();
    encoder->setQuality(0.95f);
    ASSERT_EQ(encoder->encodeBitmap(picture, jpeg), KResultOK);
    KSmartPtr<KBitmap> decoded = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(KImageDecoder::decodeImageData(jpeg, decoded), KResultOK);
    EXPECT_GT(psnr(rgbaOf(decoded), source), 30.0);
}

TEST_F(KImageDecoderQtTest, BadInputLeavesTheBitmapAlone) {
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    // A size unlike the 14x9 picture, so a decode that resized the bitmap before failing would
    // show at the end.
    ASSERT_EQ(bitmap->resize(2, 3), KResultOK);
    std::string gif = readFile(make("gif:picture.gif"));
    // A GIF's signature and screen descriptor take 13 bytes, so 12 bytes cut the file inside its
    // header.
    EXPECT_EQ(decoder->decodeData(dataOf(gif.substr(0, 12)), bitmap), KResultFail);
    EXPECT_EQ(decoder->decodeData(dataOf("not an image"), bitmap), KResultFail);
    EXPECT_EQ(decoder->decodeData(dataOf(""), bitmap), KResultInvalidArguments);
    EXPECT_EQ(decoder->decodeData(nullptr, bitmap), KResultInvalidArguments);
    EXPECT_EQ(decoder->decodeData(dataOf(gif), nullptr), KResultInvalidArguments);
    EXPECT_EQ(bitmap->size().width, 2);
    EXPECT_EQ(bitmap->size().height, 3);
}

}  // namespace
