#include "imaging/KImageDecoderPNG.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

// ---- The libpng section. libpng reports errors by longjmp, which skips C++ destructors, so
// nothing below holds an object with one: plain pointers, plain structures and libpng calls.

struct PngSource {
    const uint8_t* bytes;
    size_t length;
    size_t position;
};

void readFromSource(png_structp png, png_bytep out, png_size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, source->bytes + source->position, count);
    source->position += count;
}

// Errors end the pass through the jump buffer, warnings are not worth a line.
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}

enum PassResult { kPassOK, kPassNoStructures, kPassFailed };

// libpng allocates a chunk's whole declared length before it reads the chunk, and neither its
// chunk limit nor this build's defaults stop that for every chunk type: four bytes of a file
// could ask for gigabytes. No chunk holds more than the file does, and nothing else libpng
// allocates for a picture of the allowed dimensions comes near it; the floor leaves room for
// the inflate state and for text and profile chunks that inflate.
constexpr size_t kAllocationFloor = size_t(8) << 20;

png_voidp allocateForPng(png_structp png, png_alloc_size_t size) {
    const PngSource* source = static_cast<const PngSource*>(png_get_mem_ptr(png));
    if (size > std::max(source->length, kAllocationFloor))
        return nullptr;  // libpng turns this into its "out of memory" error
    return std::malloc(size);
}

void freeForPng(png_structp, png_voidp block) { std::free(block); }

struct PngHeader {
    uint32_t width;
    uint32_t height;
};

bool openPng(PngSource* source, png_structp* png, png_infop* info) {
    *png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned, source, allocateForPng,
                                    freeForPng);
    if (!*png)
        return false;
    *info = png_create_info_struct(*png);
    if (!*info) {
        png_destroy_read_struct(png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(*png, source, readFromSource);
    png_set_user_limits(*png, KImageDecoderPNG::kMaximumDimension, KImageDecoderPNG::kMaximumDimension);
    return true;
}

// One pass of libpng over the source: pass(png, info) runs with the jump buffer set here, so an
// error inside it comes back to this frame, which frees the structures. The pass holds nothing
// with a destructor.
template <class Pass>
PassResult runPass(PngSource* source, Pass pass) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    if (!openPng(source, &png, &info))
        return kPassNoStructures;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return kPassFailed;
    }
    pass(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return kPassOK;
}

PassResult readHeader(PngSource* source, PngHeader* header) {
    return runPass(source, [header](png_structp png, png_infop info) {
        png_read_info(png, info);
        header->width = png_get_image_width(png, info);
        header->height = png_get_image_height(png, info);
    });
}

// Reads the picture into the rows (each at least 4 x width bytes) with 16-bit samples cut to
// 8, sub-byte samples unpacked and palettes and tRNS expanded; the colour type after those
// transforms goes to colorType.
PassResult readPixels(PngSource* source, const PngHeader* header, png_bytep* rows, int* colorType) {
    return runPass(source, [header, rows, colorType](png_structp png, png_infop info) {
        // Colours come out in sRGB, as screens show them: a file without gAMA is taken as sRGB
        // and left alone, one with another gamma is converted. libpng's own premultiplying mode
        // would make the output linear (far too dark on screen), so widenRow premultiplies
        // instead.
        png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
        png_read_info(png, info);
        png_set_strip_16(png);
        png_set_packing(png);
        png_set_expand(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The rows were sized from the first pass; the same bytes must give the same picture,
        // and no transform above gives more than four bytes a pixel.
        if (png_get_image_width(png, info) != header->width || png_get_image_height(png, info) != header->height ||
            png_get_rowbytes(png, info) > png_size_t(header->width) * 4)
            png_error(png, "unexpected row layout");
        *colorType = png_get_color_type(png, info);
        png_read_image(png, rows);
        png_read_end(png, nullptr);
    });
}

// ---- Widening to four bytes a pixel, from the last pixel towards the first so that no byte
// is overwritten before it has been read; colour channels are premultiplied by alpha.

inline uint8_t premultiplied(uint8_t value, uint8_t alpha) { return uint8_t((unsigned(value) * alpha + 127) / 255); }

void widenRow(uint8_t* row, int64_t width, int colorType, bool bgra) {
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB_ALPHA:
        for (int64_t x = 0; x < width; ++x) {
            uint8_t* p = row + 4 * x;
            uint8_t a = p[3];
            uint8_t r = premultiplied(p[0], a), g = premultiplied(p[1], a), b = premultiplied(p[2], a);
            p[0] = bgra ? b : r;
            p[1] = g;
            p[2] = bgra ? r : b;
        }
        break;
    case PNG_COLOR_TYPE_RGB:
        for (int64_t x = width - 1; x >= 0; --x) {
            const uint8_t* s = row + 3 * x;
            uint8_t r = s[0], g = s[1], b = s[2];
            uint8_t* d = row + 4 * x;
            d[0] = bgra ? b : r;
            d[1] = g;
            d[2] = bgra ? r : b;
            d[3] = 255;
        }
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (int64_t x = width - 1; x >= 0; --x) {
            uint8_t a = row[2 * x + 1], y = premultiplied(row[2 * x], a);
            uint8_t* d = row + 4 * x;
            d[0] = d[1] = d[2] = y;
            d[3] = a;
        }
        break;
    default:  // grey
        for (int64_t x = width - 1; x >= 0; --x) {
            uint8_t y = row[x];
            uint8_t* d = row + 4 * x;
            d[0] = d[1] = d[2] = y;
            d[3] = 255;
        }
        break;
    }
}

const char* const kModule = "KImageDecoderPNG";

}  // namespace

KResult KImageDecoderPNG::decodeData(KData* data, KBitmap* bitmap) {
    if (!data || !bitmap)
        return KResultInvalidArguments;
    const int32_t format = bitmap->format();
    // The rows are filled four bytes a pixel.
    if (format != KBitmapFormatRGBA32 && format != KBitmapFormatBGRA32)
        return KResultInvalidArguments;

    PngSource source{static_cast<const uint8_t*>(data->bytes()), size_t(data->length()), 0};
    if (!source.bytes || png_sig_cmp(source.bytes, 0, source.length) != 0)
        return KResultFail;

    PngHeader header{0, 0};
    PassResult pass = readHeader(&source, &header);
    if (pass == kPassNoStructures) {
        logMessage(kModule, nullptr, kLogDebug, "initPng fail");
        return KResultFail;
    }
    if (pass != kPassOK || header.width == 0 || header.height == 0 || header.width > kMaximumDimension ||
        header.height > kMaximumDimension || uint64_t(header.width) * header.height > kMaximumPixels)
        return KResultFail;

    const int64_t width = header.width, height = header.height;
    bitmap->lock();
    KResult result = bitmap->resize(width, height);
    KIntSize size = bitmap->size();
    if (result != KResultOK || size.width != width || size.height != height || bitmap->bytesPerRow() < 4 * width ||
        !bitmap->pixels()) {
        bitmap->unlock();
        return KResultFail;
    }
    png_bytep* rows = static_cast<png_bytep*>(memoryAllocate(size_t(height) * sizeof(png_bytep)));
    if (!rows) {
        bitmap->unlock();
        return KResultFail;
    }
    for (int64_t i = 0; i < height; ++i)
        rows[i] = bitmap->rowPointer(i);

    source.position = 0;
    int colorType = -1;
    pass = readPixels(&source, &header, rows, &colorType);
    if (pass == kPassNoStructures)
        logMessage(kModule, nullptr, kLogDebug, "initPng2 fail");
    result = KResultFail;
    if (pass == kPassOK && (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                            colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA)) {
        for (int64_t i = 0; i < height; ++i)
            widenRow(rows[i], width, colorType, format == KBitmapFormatBGRA32);
        result = KResultOK;
    }
    memoryFree(rows);
    bitmap->unlock();
    return result;
}
