// The link probe of the imaging: its registration and, with --check, what the imaging does on
// its own, without Qt's bitmaps and fonts: platform bitmaps are memory bitmaps, which fill, read
// back and go through the PNG coders; text has no font and draws nothing.
#include "core/KMutableData.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KBitmapGeneric.h"
#include "imaging/KBitmapPlatform.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "imaging/KImageDecoder.h"
#include "imaging/KImageEncoder.h"
#include "imaging/KeImagingRegistry.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int failures = 0;

void expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "KeImaging without Qt: %s\n", what);
        ++failures;
    }
}

std::vector<uint8_t> rgbaOf(KBitmap* bitmap) {
    KIntSize size = bitmap->size();
    std::vector<uint8_t> pixels(size_t(size.width * size.height * 4));
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    if (canvas->readPixelsRGBA(KIntRect{0, 0, size.width, size.height}, pixels.data(), size.width * 4) != KResultOK)
        pixels.clear();
    return pixels;
}

void check() {
    KSmartPtr<KBitmap> bitmap = KBitmap::platformBitmapWithFormat(KBitmapFormatRGBA32, nullptr);
    expect(bitmap != nullptr, "no bitmap for a platform bitmap");
    if (!bitmap)
        return;
    expect(kQueryClass<KBitmapGeneric>(bitmap) != nullptr, "the platform bitmap is not a memory bitmap");
    expect(kQueryClass<KBitmapPlatform>(bitmap) == nullptr, "a platform bitmap is registered");
    expect(bitmap->format() == KBitmapFormatRGBA32, "the platform bitmap lost its format");
    expect(bitmap->resize(5, 3) == KResultOK, "the memory bitmap does not resize");

    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    expect(canvas->drawing() == nullptr, "a memory bitmap has a drawing interface");
    canvas->fillRect(KColor::colorWithRGBA(0, 0, 0, 255)->value(), KIntRect{0, 0, 5, 3});
    canvas->fillRect(KColor::colorWithRGBA(10, 20, 30, 255)->value(), KIntRect{1, 1, 2, 1});
    std::vector<uint8_t> pixels = rgbaOf(bitmap);
    expect(pixels.size() == 5 * 3 * 4, "the pixels do not read back");
    if (pixels.size() == 5 * 3 * 4) {
        const uint8_t filled[4] = {10, 20, 30, 255};
        const uint8_t black[4] = {0, 0, 0, 255};
        expect(std::memcmp(&pixels[(5 + 1) * 4], filled, 4) == 0, "the filled rectangle is not there");
        expect(std::memcmp(&pixels[(5 + 3) * 4], black, 4) == 0, "the fill ran over its rectangle");
    }

    // No font without Qt's: asking for one gives none, and text measures and draws as nothing.
    KSmartPtr<KFont> font = KFont::systemFontOfSize(12);
    expect(font == nullptr, "a font came without Qt's fonts");
    KSmartPtr<KString> text = KString::stringWithUTF8String("text");
    KSize size = canvas->textSize(text, font);
    expect(size.width == 0 && size.height == 0, "text without a font has a size");
    canvas->drawTextAtPoint(text, font, 1, 2);
    expect(rgbaOf(bitmap) == pixels, "text without a font changed the pixels");

    KSmartPtr<KMutableData> png = KMutableData::mutableData();
    expect(KImageEncoder::encodeBitmapInFormat(bitmap, png, KImageFormatPNG) == KResultOK, "no PNG encoded");
    KSmartPtr<KBitmap> decoded = KBitmap::platformBitmapWithFormat(KBitmapFormatRGBA32, nullptr);
    expect(KImageDecoder::decodeImageData(png, decoded) == KResultOK, "the PNG does not decode");
    expect(decoded->size().width == 5 && decoded->size().height == 3, "the decoded PNG has another size");
    expect(rgbaOf(decoded) == pixels, "the decoded PNG has other pixels");
    KSmartPtr<KMutableData> jpeg = KMutableData::mutableData();
    expect(KImageEncoder::encodeBitmapInFormat(bitmap, jpeg, KImageFormatJPEG) == KResultOK, "no JPEG encoded");
}

}  // namespace

int main(int argc, char** argv) {
    registerKeImagingClasses();
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
        check();
        if (failures == 0)
            std::printf("KeImaging without Qt: memory bitmaps fill, read back and round-trip through PNG\n");
        return failures == 0 ? 0 : 1;
    }
    return 0;
}
