#include "imaging/KImageEncoderPNG.h"

#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapPixels.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// ---- The libpng section: longjmp skips C++ destructors, so only plain data lives here. The
// output data is reached through the plain callbacks below, which return before any jump.

void appendToData(png_structp png, png_bytep bytes, png_size_t count) {
    KMutableData* data = static_cast<KMutableData*>(png_get_io_ptr(png));
    uint64_t old = data->length();
    data->setLength(old + count);
    if (data->length() != old + count)
        png_error(png, "out of memory");
    std::memcpy(static_cast<uint8_t*>(data->mutableBytes()) + old, bytes, count);
}

void flushNothing(png_structp) {}
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}

enum WriteResult { kWriteOK, kWriteNoStructures, kWriteFailed };

// One row of a 16-bit bitmap as 8-bit RGB, each channel widened as the canvas widens it.
void widenRow(const uint8_t* source, uint8_t* row, int64_t width, bool is555) {
    for (int64_t x = 0; x < width; ++x) {
        const uint16_t pixel = kpixel::load16(source + 2 * x);
        const uint32_t rgba = is555 ? kpixel::rgb555To32(pixel, false) : kpixel::rgb565To32(pixel, false);
        row[3 * x] = uint8_t(rgba);
        row[3 * x + 1] = uint8_t(rgba >> 8);
        row[3 * x + 2] = uint8_t(rgba >> 16);
    }
}

// Rows go to libpng straight from the bitmap (the 32-bit formats need no copy: libpng drops the
// fourth byte and swaps blue and red as it reads), and are compressed for speed: screenshots and
// thumbnails of whole screens are written while the user waits, and a 4K screen at the
// strongest level takes many seconds for a few per cent of size. Level 2 with the Sub filter
// keeps most of what the adaptive filters gain on screen content at a fraction of their cost.
WriteResult writePng(KMutableData* data, KBitmap* bitmap, uint32_t width, uint32_t height, uint8_t* scratch) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (!png)
        return kWriteNoStructures;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return kWriteNoStructures;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return kWriteFailed;
    }
    const int32_t format = bitmap->format();
    const bool wide = format == KBitmapFormatRGBA32 || format == KBitmapFormatBGRA32;
    data->setLength(0);
    png_set_write_fn(png, data, appendToData, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    if (wide) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        if (format == KBitmapFormatBGRA32)
            png_set_bgr(png);
    }
    const bool flipped = bitmap->flipped();
    for (uint32_t i = 0; i < height; ++i) {
        uint8_t* source = bitmap->rowPointer(flipped ? int64_t(height) - 1 - i : int64_t(i));
        if (wide) {
            png_write_row(png, source);
        } else {
            widenRow(source, scratch, width, format == KBitmapFormatRGB555);
            png_write_row(png, scratch);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return kWriteOK;
}

}  // namespace

KResult KImageEncoderPNG::encodeBitmap(KBitmap* bitmap, KMutableData* data) {
    if (!bitmap || !data)
        return KResultInvalidArguments;
    const KIntSize size = bitmap->size();
    const int64_t w = size.width, h = size.height;
    // libpng refuses what PNG cannot hold; anything it would refuse fails here already.
    if (w <= 0 || h <= 0 || w > int64_t(PNG_UINT_31_MAX) / 4 || h > int64_t(PNG_UINT_31_MAX) || !bitmap->pixels()) {
        data->setLength(0);
        return KResultFail;
    }
    const int32_t format = bitmap->format();
    const bool wide = format == KBitmapFormatRGBA32 || format == KBitmapFormatBGRA32;
    // The 16-bit formats are widened one row at a time into this row.
    uint8_t* scratch = wide ? nullptr : static_cast<uint8_t*>(memoryAllocate(size_t(3 * w)));
    if (!wide && !scratch) {
        data->setLength(0);
        return KResultFail;
    }
    bitmap->lock();
    WriteResult written = writePng(data, bitmap, uint32_t(w), uint32_t(h), scratch);
    bitmap->unlock();
    memoryFree(scratch);
    if (written == kWriteFailed)
        data->setLength(0);
    return written == kWriteOK ? KResultOK : KResultFail;
}
