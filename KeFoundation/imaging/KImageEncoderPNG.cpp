#include "imaging/KImageEncoderPNG.h"

#include "imaging/KBitmap.h"
#include "core/KMutableData.h"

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

WriteResult writePng(KMutableData* data, uint32_t width, uint32_t height, png_bytep* rows,
                     int transforms) {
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
    data->setLength(0);
    png_set_write_fn(png, data, appendToData, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_set_compression_level(png, 9);
    png_write_png(png, info, transforms, nullptr);
    png_destroy_write_struct(&png, &info);
    return kWriteOK;
}

uint16_t wordAt(const uint8_t* row, int64_t x) {
    uint16_t t;
    std::memcpy(&t, row + 2 * x, 2);
    return t;
}

} // namespace

KResult KImageEncoderPNG::encodeBitmap(KBitmap* bitmap, KMutableData* data) {
    if (!bitmap || !data)
        return KResultInvalidArguments;
    const KIntSize size = bitmap->size();
    const int64_t w = size.width, h = size.height;
    // libpng refuses what PNG cannot hold; anything it would refuse fails here already.
    if (w <= 0 || h <= 0 || w > int64_t(PNG_UINT_31_MAX) / 4 || h > int64_t(PNG_UINT_31_MAX) ||
        !bitmap->pixels()) {
        data->setLength(0);
        return KResultFail;
    }
    const int32_t format = bitmap->format();
    const bool wide = format == KBitmapFormatRGBA32 || format == KBitmapFormatBGRA32;
    const int64_t rowBytes = wide ? 4 * w : 3 * w;

    uint8_t* buffer = static_cast<uint8_t*>(memoryAllocate(size_t(rowBytes) * size_t(h)));
    png_bytep* rows = static_cast<png_bytep*>(memoryAllocate(size_t(h) * sizeof(png_bytep)));
    if (!buffer || !rows) {
        memoryFree(buffer);
        memoryFree(rows);
        data->setLength(0);
        return KResultFail;
    }
    bitmap->lock();
    for (int64_t i = 0; i < h; ++i) {
        const uint8_t* source = bitmap->rowPointer(bitmap->flipped() ? h - 1 - i : i);
        uint8_t* row = buffer + i * rowBytes;
        rows[i] = row;
        if (wide) {
            std::memcpy(row, source, size_t(rowBytes));
            if (format == KBitmapFormatBGRA32) {
                for (int64_t x = 0; x < w; ++x) {
                    uint8_t blue = row[4 * x];
                    row[4 * x] = row[4 * x + 2];
                    row[4 * x + 2] = blue;
                }
            }
        } else if (format == KBitmapFormatRGB555) {
            for (int64_t x = 0; x < w; ++x) {
                uint16_t t = wordAt(source, x);
                row[3 * x] = uint8_t(((t >> 10) & 31) << 3);
                row[3 * x + 1] = uint8_t(((t >> 5) & 31) << 3);
                row[3 * x + 2] = uint8_t((t & 31) << 3);
            }
        } else {
            for (int64_t x = 0; x < w; ++x) {
                uint16_t t = wordAt(source, x);
                unsigned r = t >> 11, g = (t >> 5) & 63, b = t & 31;
                row[3 * x] = uint8_t((r << 3) | (r >> 2));
                row[3 * x + 1] = uint8_t((g << 2) | (g >> 4));
                row[3 * x + 2] = uint8_t((b << 3) | (b >> 2));
            }
        }
    }
    bitmap->unlock();

    WriteResult written = writePng(data, uint32_t(w), uint32_t(h), rows,
                                   wide ? PNG_TRANSFORM_STRIP_FILLER_AFTER : PNG_TRANSFORM_IDENTITY);
    memoryFree(rows);
    memoryFree(buffer);
    if (written == kWriteFailed)
        data->setLength(0);
    return written == kWriteOK ? KResultOK : KResultFail;
}
