// The bitmap classes and the colour value.
#include "imaging/KBitmap.h"
#include "Sanitizers.h"
#include "core/KClassFactory.h"
#include "core/KString.h"
#include "imaging/KBitmapGeneric.h"
#include "imaging/KBitmapPlatform.h"
#include "imaging/KColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string text(KString* s) { return s ? s->UTF8String() : "(null)"; }

TEST(KBitmap, BytesPerPixelByFormat) {
    struct Case {
        int32_t format;
        int64_t bpp;
    } cases[] = {{0, 4}, {1, 2}, {2, 4}, {3, 2}, {5, 4}};
    for (auto c : cases) {
        KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(c.format);
        EXPECT_EQ(b->bytesPerPixel(), c.bpp) << c.format;
        EXPECT_EQ(b->format(), c.format);
    }
    EXPECT_EQ(kNew<KBitmapGeneric>()->format(), KBitmapFormatUnset);
}

TEST(KBitmap, NewBitmapIsEmpty) {
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    EXPECT_EQ(b->size().width, 0);
    EXPECT_EQ(b->size().height, 0);
    EXPECT_EQ(b->bytesPerRow(), 0);
    EXPECT_EQ(b->bufferLength(), -1);
    EXPECT_EQ(b->pixels(), nullptr);
    EXPECT_FALSE(b->flipped());
}

TEST(KBitmap, ResizeRoundsRowsAndAddsSlack) {
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(b->resize(10, 3), KResultOK);
    EXPECT_EQ(b->bytesPerRow(), 64);
    EXPECT_EQ(b->bufferLength(), 64 * 16);
    EXPECT_EQ(b->rowPointer(2), b->pixels() + 128);
    // The slack rows are real memory: write them all (ASan checks).
    std::memset(b->pixels(), 0xab, size_t(b->bufferLength()));

    struct Case {
        int64_t asked, bpr, length;
    } cases[] = {{0, 20, 60}, {64, 64, 192}, {21, 21, 63}};
    for (auto c : cases) {
        KSmartPtr<KBitmap> w = KBitmap::bitmapWithFormat(KBitmapFormatRGB565);
        ASSERT_EQ(w->resizeWithBytesPerRow(10, 3, c.asked), KResultOK);
        EXPECT_EQ(w->bytesPerRow(), c.bpr) << c.asked;
        EXPECT_EQ(w->bufferLength(), c.length) << c.asked;
    }
}

TEST(KBitmap, ResizeToSameSizeKeepsContent) {
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    ASSERT_EQ(b->resize(7, 5), KResultOK);
    uint8_t* pixels = b->pixels();
    pixels[0] = 0x5a;
    ASSERT_EQ(b->resize(7, 5), KResultOK);
    EXPECT_EQ(b->pixels(), pixels);
    EXPECT_EQ(b->pixels()[0], 0x5a);
    ASSERT_EQ(b->resize(8, 5), KResultOK);
    EXPECT_EQ(b->size().width, 8);
}

TEST(KBitmap, ImpossibleResizeFailsAndLeavesAnEmptyBitmap) {
    struct Case {
        int64_t w, h;
    } cases[] = {{-1, 10}, {10, -1}, {int64_t(1) << 40, int64_t(1) << 40}, {INT64_MAX, 1}, {1, INT64_MAX}};
    for (auto c : cases) {
        KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
        ASSERT_EQ(b->resize(4, 4), KResultOK);
        EXPECT_NE(b->resize(c.w, c.h), KResultOK) << c.w << "x" << c.h;
        EXPECT_EQ(b->pixels(), nullptr);
        EXPECT_EQ(b->size().width, 0);
        EXPECT_EQ(b->size().height, 0);
        EXPECT_EQ(b->bufferLength(), -1);
        EXPECT_NE(b->resizeWithBytesPerRow(c.w, c.h, 0), KResultOK);
    }
#if !VELMORA_ASAN  // its allocator ends the program on a refused allocation
    // An allocation the system refuses (more than the address space can hold).
    KSmartPtr<KBitmap> huge = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    EXPECT_EQ(huge->resize(int64_t(1) << 28, int64_t(1) << 28), KResultFail);
    EXPECT_EQ(huge->pixels(), nullptr);
#endif
}

TEST(KBitmap, BorrowedPixelsStayTheCallersAndCopiesOwnTheirs) {
    uint8_t pixels[4 * 3 * 2];
    for (size_t i = 0; i < sizeof pixels; ++i)
        pixels[i] = uint8_t(i);
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 3, 2, 12, true, pixels, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixels(), pixels);
    EXPECT_EQ(b->bufferLength(), 24);
    EXPECT_TRUE(b->flipped());
    EXPECT_FALSE(kQueryClass<KBitmapGeneric>(b)->ownsPixels());

    KSmartPtr<KObject> copied = b->copy();
    KBitmap* c = kQueryClass<KBitmap>(copied);
    ASSERT_TRUE(c);
    EXPECT_NE(c->pixels(), pixels);
    EXPECT_EQ(std::memcmp(c->pixels(), pixels, sizeof pixels), 0);
    EXPECT_EQ(c->bytesPerRow(), 12);
    EXPECT_TRUE(c->flipped());
    EXPECT_TRUE(kQueryClass<KBitmapGeneric>(copied)->ownsPixels());
    b = nullptr;  // must not free the stack array (ASan would report it)

    KSmartPtr<KBitmap> own = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 3, 2, 12, false, pixels, true);
    ASSERT_TRUE(own);
    EXPECT_NE(own->pixels(), pixels);
    EXPECT_EQ(own->bufferLength(), 12 * 16);
    EXPECT_EQ(std::memcmp(own->pixels(), pixels, sizeof pixels), 0);

    // A row distance shorter than a row would let readers run past the caller's buffer.
    EXPECT_FALSE(KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 3, 2, 8, false, pixels, false));
    EXPECT_FALSE(KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, -3, 2, 12, false, pixels, true));
}

TEST(KBitmap, Description) {
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatRGB565);
    ASSERT_EQ(b->resizeWithBytesPerRow(640, 480, 1280), KResultOK);
    EXPECT_EQ(text(b->description()), "<KBitmap RGB565 640x480 1280>");
    KSmartPtr<KBitmap> u = KBitmap::bitmapWithFormat(KBitmapFormatUnset);
    EXPECT_EQ(text(u->description()), "<KBitmap  0x0 0>");
}

// The test program registers the platform bitmap when the platform half is built in; either
// way the caller gets a bitmap of the asked format.
TEST(KBitmap, PlatformBitmapOrMemoryBitmap) {
    KSmartPtr<KBitmap> b = KBitmap::platformBitmapWithFormat(KBitmapFormatBGRA32, nullptr);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->format(), KBitmapFormatBGRA32);
    bool registered = KClassFactory::shared()->implementationCount(true, KBitmapPlatform_statics::typeNameVal) > 0;
    EXPECT_EQ(kQueryClass<KBitmapPlatform>(b) != nullptr, registered);
    EXPECT_EQ(kQueryClass<KBitmapGeneric>(b) != nullptr, !registered);
    EXPECT_EQ(kQueryClass<MBitmapDrawing>(b) != nullptr, registered);
}

TEST(KColor, PackingAndTexts) {
    KSmartPtr<KColor> c = KColor::colorWithRGBA(255, 128, 0, 255);
    EXPECT_EQ(c->value(), 0xff0080ffu);
    EXPECT_EQ(text(c->description()), "<KColor: 255 128 0 a:255>");
    EXPECT_EQ(text(c->hexString()), "#ff8000ff");
    EXPECT_EQ(KColor::colorWithRGBA(256 + 1, -1, 2, 3)->value(), 0x0302ff01u);
    EXPECT_EQ(KColor::colorWithFloats(1, 0.5f, 0, 1)->value(), 0xff007fffu);
    EXPECT_EQ(KColor::colorWithFloats(1.5f, 0, 0, 1)->red(), 126);
    EXPECT_EQ(KColor::blackColor()->value(), 0xff000000u);
    EXPECT_EQ(KColor::whiteColor()->value(), 0xffffffffu);
    EXPECT_EQ(KColor::clearColor()->value(), 0u);
    float p[4];
    KColor::colorWithRGBA(255, 0, 0, 128)->premultipliedComponents(p);
    EXPECT_NEAR(p[0], 0.50196, 1e-5);
    EXPECT_NEAR(p[3], 0.50196, 1e-5);
}

TEST(KColor, HexStrings) {
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {{"ff8000", 0xff0080ffu},   {"#ff8000ff", 0xff0080ffu}, {"#ff800080", 0x800080ffu},
                 {"#zz", 0xff000000u},      {"", 0xff000000u},          {"#", 0xff000000u},
                 {"#ff80008", 0x800080ffu}, {"#1", 0xff000010u},        {"#11223344556677", 0x44332211u},
                 {"AbC", 0xff00c0abu}};
    for (auto c : cases)
        EXPECT_EQ(KColor::colorWithHexString(KString::stringWithUTF8String(c.text))->value(), c.value) << c.text;
    EXPECT_FALSE(KColor::colorWithHexString(nullptr));
}

TEST(KColor, EqualityHashAndCopy) {
    KSmartPtr<KColor> a = KColor::colorWithHexString(KSTR("ff8000"));
    KSmartPtr<KColor> b = KColor::colorWithHexString(KSTR("#ff8000ff"));
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_FALSE(a->isEqual(KSTR("ff8000")));
    KSmartPtr<KObject> copy = a->copy();
    EXPECT_TRUE(a->isEqual(copy));
    EXPECT_NE(copy.get(), static_cast<KObject*>(a.get()));
}

TEST(KColor, HueSaturationBrightnessRoundTrip) {
    struct Case {
        uint32_t value;
        float h, s, v;
    } cases[] = {{0xff0000ffu, 0, 1, 1},   {0xff00ff00u, 120, 1, 1},          {0xffff0000u, 240, 1, 1},
                 {0xffff00ffu, 300, 1, 1}, {0xff808080u, 0, 0, 128 / 255.0f}, {0xff000000u, 0, 0, 0}};
    for (auto c : cases) {
        KSmartPtr<KColor> color = KColor::colorWithValue(c.value);
        float hsb[4];
        color->hsbComponents(hsb);
        EXPECT_NEAR(hsb[0], c.h, 1e-3) << std::hex << c.value;
        EXPECT_NEAR(hsb[1], c.s, 1e-3);
        EXPECT_NEAR(hsb[2], c.v, 1e-3);
        KSmartPtr<KColor> back = KColor::colorWithValue(0);
        back->setHSB(hsb);
        EXPECT_EQ(back->value(), c.value) << std::hex << c.value;
    }
    float white[4] = {400, 1, 1, 1};
    KSmartPtr<KColor> grey = KColor::colorWithValue(0);
    grey->setHSB(white);  // hue past the circle: all channels m = v - C = 0
    EXPECT_EQ(grey->value(), 0xff000000u);
    // A hue below 0 takes the yellow-to-green sextant: X = C * (1 - 1.5) gives red -127 mod 256.
    float negative[4] = {-30, 1, 1, 1};
    KSmartPtr<KColor> turned = KColor::colorWithValue(0);
    turned->setHSB(negative);
    EXPECT_EQ(turned->value(), 0xff00ff81u);
}

}  // namespace
