// The decoder and encoder registries as the class factory fills them at start-up, and the
// thumbnailer's four fitting modes.
#include "../ImageTestFiles.h"
#include "../QtTestApplication.h"
#include "core/KClassFactory.h"
#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapPlatform.h"
#include "imaging/KFont.h"
#include "imaging/KImageDecoder.h"
#include "imaging/KImageDecoderPNG.h"
#include "imaging/KImageEncoder.h"
#include "imaging/KThumbnailer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Asks the class factory for the implementation at a given position of an interface's chain and
// reports its class name, or "(none)" when nothing is created. The registry tests rest on that
// order, because decoding tries the decoders in turn and the last one asked determines the error a
// caller sees. The thumbnailer tests then scale one large two-colour picture, using an encoder
// found through the same registry, and check both the scaled bitmap and the encoded bytes.
std::string implementationName(const char* interface, int32_t index) {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, interface, index);
    return object ? object->className() : "(none)";
}

TEST(KImageRegistryTest, ImplementationsAreChainedInRegistrationOrder) {
    testApplication();
    EXPECT_EQ(implementationName(KImageDecoder_statics::typeNameVal, 0), "KImageDecoderPNG");
    EXPECT_EQ(implementationName(KImageDecoder_statics::typeNameVal, 1), "KImageDecoderQt");
    EXPECT_EQ(implementationName(KImageEncoder_statics::typeNameVal, 0), "KImageEncoderPNG");
    EXPECT_EQ(implementationName(KImageEncoder_statics::typeNameVal, 1), "KImageEncoderJPEG");
    EXPECT_EQ(implementationName(KBitmapPlatform_statics::typeNameVal, 0), "KBitmapQt");
    EXPECT_EQ(implementationName(KFont_statics::typeNameVal, 0), "KFontQt");
}

TEST(KImageRegistryTest, EncodersAreFoundByFileFormat) {
    KSmartPtr<KImageEncoder> png = KImageEncoder::encoderForFormat(KImageFormatPNG);
    KSmartPtr<KImageEncoder> jpeg = KImageEncoder::encoderForFormat(KImageFormatJPEG);
    ASSERT_TRUE(png && jpeg);
    EXPECT_STREQ(png->className(), "KImageEncoderPNG");
    EXPECT_STREQ(jpeg->className(), "KImageEncoderJPEG");
    // A format that no encoder takes yields a null pointer, so callers must test the result before
    // using it.
    EXPECT_FALSE(KImageEncoder::encoderForFormat(7));
    EXPECT_EQ(png->prepareForFormat(KImageFormatJPEG), KResultFail);

    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(bitmap->resize(8, 8), KResultOK);
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    // The three calls share one data object. The signature checks after the JPEG and PNG calls
    // show that each success replaces the previous output.
    EXPECT_EQ(KImageEncoder::encodeBitmapInFormat(bitmap, data, 7), KResultFail);
    ASSERT_EQ(KImageEncoder::encodeBitmapInFormat(bitmap, data, KImageFormatJPEG), KResultOK);
    EXPECT_EQ(bytesOf(data).substr(0, 2), "\xff\xd8");
    ASSERT_EQ(KImageEncoder::encodeBitmapInFormat(bitmap, data, KImageFormatPNG), KResultOK);
    EXPECT_EQ(bytesOf(data).substr(0, 8), pngSignature());
    // The last encoder's failure comes back.
    KSmartPtr<KBitmap> empty = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    EXPECT_EQ(KImageEncoder::encodeBitmapInFormat(empty, data, KImageFormatPNG), KResultFail);
}

TEST(KImageRegistryTest, DecodingAsksEachDecoderAndReportsTheLastResult) {
    testApplication();
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    KSmartPtr<KData> png = dataOf(readFile(pngFixture("rgba8.png")));
    // Missing arguments give KResultFail here, unlike a direct call to the Qt decoder, which
    // answers a null argument with KResultInvalidArguments.
    EXPECT_EQ(KImageDecoder::decodeImageData(nullptr, bitmap), KResultFail);
    EXPECT_EQ(KImageDecoder::decodeImageData(png, nullptr), KResultFail);
    // PNG refuses empty data with KResultFail, the Qt decoder, asked last, with KResultInvalidArguments.
    EXPECT_EQ(KImageDecoder::decodeImageData(dataOf(""), bitmap), KResultInvalidArguments);
    EXPECT_EQ(KImageDecoder::decodeImageData(dataOf("no picture at all"), bitmap), KResultFail);
    ASSERT_EQ(KImageDecoder::decodeImageData(png, bitmap), KResultOK);
    EXPECT_EQ(bitmap->size().width, 13);
    // A platform bitmap of a 32-bit format is filled by the PNG decoder like a memory bitmap.
    KSmartPtr<KBitmap> platform = KBitmap::platformBitmapWithFormat(KBitmapFormatBGRA32, nullptr);
    ASSERT_EQ(KImageDecoder::decodeImageData(png, platform), KResultOK);
    EXPECT_STREQ(platform->className(), "KBitmapQt");
    // rgbaOf brings both bitmaps to one byte order, so the platform bitmap's own storage does not
    // affect the comparison.
    EXPECT_EQ(rgbaOf(platform), rgbaOf(bitmap));
}

TEST(KImageRegistryTest, AspectFit) {
    struct Case {
        int64_t w, h, bw, bh, fw, fh;
    };
    // The tighter side decides and the other is scaled with integer division: 1920x1080 in 160x160
    // is limited by width and gets 160 * 1080 / 1920 = 90 rows, and 300x100 in 100x100 gets 33
    // rows, not 33.3. A source with a zero side fits to 0x0 instead of dividing by zero.
    const Case cases[] = {
        {1920, 1080, 160, 160, 160, 90}, {1080, 1920, 160, 160, 90, 160}, {100, 100, 160, 90, 90, 90},
        {300, 100, 100, 100, 100, 33},   {0, 100, 160, 160, 0, 0},
    };
    for (const Case& c : cases) {
        KIntSize fit = KThumbnailer::aspectFit(c.w, c.h, c.bw, c.bh);
        EXPECT_EQ(fit.width, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(fit.height, c.fh) << c.w << "x" << c.h;
    }
}

class KThumbnailerTest : public ::testing::Test {
protected:
    // RGBA bytes read as one little-endian word, so the constants run alpha, blue, green, red:
    // kRed, 0xff0000ff, is the bytes ff 00 00 ff.
    static constexpr uint32_t kGreen = 0xff00ff00u, kRed = 0xff0000ffu, kBlue = 0xffff0000u;

    void SetUp() override {
        source = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
        ASSERT_EQ(source->resize(1920, 1080), KResultOK);
        // Green in the middle square the fill mode keeps, blue at the sides it crops.
        for (int64_t y = 0; y < 1080; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(source->rowPointer(y));
            // The middle square is 1080 wide, leaving (1920 - 1080) / 2 = 420 columns on each
            // side, so green covers 420 to 1499.
            for (int64_t x = 0; x < 1920; ++x)
                row[x] = x < 420 || x >= 1500 ? kBlue : kGreen;
        }
        // The encoder must be the PNG one, because expectEncoded reads the result with the PNG
        // decoder.
        thumbnailer = KThumbnailer::thumbnailerWithSize(160, 160, KImageEncoder::encoderForFormat(KImageFormatPNG));
    }
    // Reads the thumbnailer's own bitmap, which holds the latest thumbnail, so a test must make
    // one first.
    uint32_t pixel(int64_t x, int64_t y) {
        return reinterpret_cast<uint32_t*>(thumbnailer->bitmap()->rowPointer(y))[x];
    }
    // The encoded thumbnail is a picture of the thumbnail bitmap's size.
    void expectEncoded(KMutableData* data, int64_t w, int64_t h) {
        // An ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(data);
        KSmartPtr<KBitmap> decoded = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
        ASSERT_EQ(kNew<KImageDecoderPNG>()->decodeData(data, decoded), KResultOK);
        EXPECT_EQ(decoded->size().width, w);
        EXPECT_EQ(decoded->size().height, h);
    }
    KSmartPtr<KBitmap> source;
    KSmartPtr<KThumbnailer> thumbnailer;
};

TEST_F(KThumbnailerTest, FitWithBarsLetterboxesTheWholePicture) {
    KSmartPtr<KMutableData> data = thumbnailer->thumbnailData(source, KThumbnailModeFitWithBars, kRed);
    expectEncoded(data, 160, 160);
    // The picture fits as 160x90, which leaves bars of (160 - 90) / 2 = 35 rows. Rows 0 to 34 and
    // 125 to 159 are bar, and the rows probed here and below sit on either side of both edges.
    for (int64_t y : {0, 34, 125, 159})
        EXPECT_EQ(pixel(80, y), kRed) << y;
    for (int64_t y : {35, 80, 124}) {
        EXPECT_EQ(pixel(80, y), kGreen) << y;
        // One thumbnail column covers 12 source columns, so column 2 falls near source column 24,
        // in the blue that ends at 420 / 12 = 35, and column 80 falls in the middle of the green.
        EXPECT_EQ(pixel(2, y), kBlue) << y;
    }
}

TEST_F(KThumbnailerTest, FitTakesTheFittedSize) {
    // Without bars the bitmap itself shrinks to 160x90, so the red background is not expected at
    // either probed pixel.
    expectEncoded(thumbnailer->thumbnailData(source, KThumbnailModeFit, kRed), 160, 90);
    EXPECT_EQ(thumbnailer->bitmap()->size().width, 160);
    EXPECT_EQ(thumbnailer->bitmap()->size().height, 90);
    EXPECT_EQ(pixel(2, 45), kBlue);
    EXPECT_EQ(pixel(80, 45), kGreen);
}

TEST_F(KThumbnailerTest, StretchAndFillCoverTheWholeThumbnail) {
    expectEncoded(thumbnailer->thumbnailData(source, KThumbnailModeStretch, kRed), 160, 160);
    EXPECT_EQ(pixel(2, 2), kBlue);
    // With bars this row would be red; stretched, it maps to about source row 1012 and shows the
    // picture.
    EXPECT_EQ(pixel(80, 150), kGreen);
    // Fill crops the sides away: only the green middle square is left.
    expectEncoded(thumbnailer->thumbnailData(source, KThumbnailModeFill, kRed), 160, 160);
    // The outermost pixels are probed because a crop that was slightly too wide, or scaling that
    // blended in columns beyond it, would tint them blue.
    for (int64_t x : {0, 80, 159})
        for (int64_t y : {0, 80, 159})
            EXPECT_EQ(pixel(x, y), kGreen) << x << "," << y;
}

TEST_F(KThumbnailerTest, EmptyInputGivesNoThumbnail) {
    KSmartPtr<KBitmap> empty = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    EXPECT_FALSE(thumbnailer->thumbnailData(empty, KThumbnailModeFit, kRed));
    EXPECT_FALSE(thumbnailer->thumbnailData(nullptr, KThumbnailModeFit, kRed));
    // A source rectangle without width gives no thumbnail even though the bitmap itself is full.
    EXPECT_FALSE(thumbnailer->thumbnailDataInRect(source, KThumbnailModeFill, kRed, KIntRect{0, 0, 0, 10}));
    // Here the source is good and the thumbnail has no height, so the check must cover the target
    // size as well as the input.
    KSmartPtr<KThumbnailer> flat = KThumbnailer::thumbnailerWithSize(160, 0, KImageEncoder::encoderForFormat(0));
    EXPECT_FALSE(flat->thumbnailData(source, KThumbnailModeFill, kRed));
}

}  // namespace
