#include "imaging/KImageEncoderJPEG.h"

#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

const uint64_t kInitialOutputLength = 16384;

// ---- The libjpeg section. The standard error manager ends the process on a fatal error; ours
// jumps back instead, and longjmp skips C++ destructors, so only plain data lives between the
// setjmp and the libjpeg calls. Rows and output are reached through plain callbacks that return
// before any jump.

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegFailed(j_common_ptr info) {
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    longjmp(error->jump, 1);
}

void jpegMessage(j_common_ptr) {}

struct JpegDestination {
    jpeg_destination_mgr manager;
    KMutableData* data;
};

void startDestination(j_compress_ptr info) {
    JpegDestination* d = reinterpret_cast<JpegDestination*>(info->dest);
    d->manager.next_output_byte = static_cast<JOCTET*>(d->data->mutableBytes());
    d->manager.free_in_buffer = size_t(d->data->length());
}

boolean growDestination(j_compress_ptr info) {
    JpegDestination* d = reinterpret_cast<JpegDestination*>(info->dest);
    uint64_t n = d->data->length();
    d->data->setLength(2 * n);
    if (d->data->length() != 2 * n || !d->data->mutableBytes())
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    d->manager.next_output_byte = static_cast<JOCTET*>(d->data->mutableBytes()) + n;
    d->manager.free_in_buffer = size_t(n);
    return TRUE;
}

void endDestination(j_compress_ptr info) {
    JpegDestination* d = reinterpret_cast<JpegDestination*>(info->dest);
    d->data->setLength(d->data->length() - d->manager.free_in_buffer);
}

// Hands back display row n in blue, green, red, filler order.
typedef JSAMPROW (*RowSource)(void* context, JDIMENSION row);

bool compress(KMutableData* data, JDIMENSION width, JDIMENSION height, int quality, RowSource rowSource,
              void* context) {
    jpeg_compress_struct info;
    JpegError error;
    JpegDestination destination;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.output_message = jpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = startDestination;
    destination.manager.empty_output_buffer = growDestination;
    destination.manager.term_destination = endDestination;
    destination.data = data;
    info.dest = &destination.manager;

    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rowSource(context, info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// ---- Rows in the compressor's order.

struct RowContext {
    KBitmap* bitmap;
    KBitmapCanvas* canvas;
    int32_t format;
    int64_t width;
    int64_t height;
    uint8_t* buffer;  // one row of 4 x width bytes
};

JSAMPROW displayRow(void* context, JDIMENSION n) {
    RowContext* c = static_cast<RowContext*>(context);
    int64_t row = c->bitmap->flipped() ? c->height - 1 - int64_t(n) : int64_t(n);
    if (c->format == KBitmapFormatBGRA32)
        return c->bitmap->rowPointer(row);
    if (c->format == KBitmapFormatRGBA32) {
        const uint8_t* source = c->bitmap->rowPointer(row);
        for (int64_t x = 0; x < c->width; ++x) {
            c->buffer[4 * x] = source[4 * x + 2];
            c->buffer[4 * x + 1] = source[4 * x + 1];
            c->buffer[4 * x + 2] = source[4 * x];
            c->buffer[4 * x + 3] = source[4 * x + 3];
        }
    } else {
        c->canvas->readPixelsBGRA(KIntRect{0, row, c->width, 1}, c->buffer, 4 * c->width);
    }
    return c->buffer;
}

}  // namespace

int KImageEncoderJPEG::libraryQuality(float quality) {
    float scaled = quality * 100.0f;
    // The conversion of a float outside int's range is undefined; libjpeg clamps the rest.
    if (!(scaled > -1000.0f && scaled < 1000.0f))
        return scaled > 0 ? 100 : 0;
    return int(scaled);
}

KResult KImageEncoderJPEG::encodeBitmap(KBitmap* bitmap, KMutableData* data) {
    if (!bitmap || !data)
        return KResultInvalidArguments;
    const KIntSize size = bitmap->size();
    // JPEG holds at most 65500 pixels a side.
    if (size.width <= 0 || size.height <= 0 || size.width > JPEG_MAX_DIMENSION || size.height > JPEG_MAX_DIMENSION ||
        !bitmap->pixels()) {
        data->setLength(0);
        return KResultFail;
    }
    const int32_t format = bitmap->format();
    uint8_t* buffer = static_cast<uint8_t*>(memoryAllocate(size_t(4 * size.width)));
    if (!buffer) {
        data->setLength(0);
        return KResultFail;
    }
    KSmartPtr<KBitmapCanvas> canvas;
    if (format != KBitmapFormatBGRA32 && format != KBitmapFormatRGBA32)
        canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    RowContext context{bitmap, canvas, format, size.width, size.height, buffer};

    data->setLength(kInitialOutputLength);
    bitmap->lock();
    bool done = compress(data, JDIMENSION(size.width), JDIMENSION(size.height), libraryQuality(m_quality), displayRow,
                         &context);
    bitmap->unlock();
    memoryFree(buffer);
    if (!done) {
        data->setLength(0);
        return KResultFail;
    }
    return KResultOK;
}
