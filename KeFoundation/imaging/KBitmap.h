// The picture type of the system: a rectangle of pixels in one of four fixed formats. Users read
// a bitmap through its virtual operations only, so that platform bitmaps with other storage fit
// in; writers that might touch a platform bitmap bracket their work with lock() and unlock().
#pragma once

#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KBitmap);

// Pixel format codes; the values are stored and exchanged as they are.
enum : int32_t {
    // Bytes red, green, blue, alpha: as a little-endian word, the KColor packing.
    KBitmapFormatRGBA32 = 0,
    // 16-bit word: red bits 10-14, green 5-9, blue 0-4, bit 15 written as 0.
    KBitmapFormatRGB555 = 1,
    // Bytes blue, green, red, alpha.
    KBitmapFormatBGRA32 = 2,
    // 16-bit word: red bits 11-15, green 5-10, blue 0-4.
    KBitmapFormatRGB565 = 3,
    // A new bitmap whose format is not set yet (4 bytes per pixel).
    KBitmapFormatUnset = 5,
};

class KBitmap : public KInherits<KObject, KBitmap_statics::typeNameVal> {
public:
    KBitmap() = default;
    ~KBitmap() override = default;

    // ---- Creation.

    // An empty memory bitmap of the format; size it with resize.
    static KSmartPtr<KBitmap> bitmapWithFormat(int32_t format);
    // A memory bitmap over the caller's pixels (kept alive by the caller, not freed) or, with
    // copy, over its own copy of bytesPerRow x height bytes. Null for a negative size or a row
    // distance shorter than a row, or when the copy cannot be allocated.
    static KSmartPtr<KBitmap> bitmapWithPixels(int32_t format, int64_t width, int64_t height, int64_t bytesPerRow,
                                               bool flipped, const void* pixels, bool copy);
    // The first platform bitmap registered under "KBitmapPlatform", given the context and the
    // format; a memory bitmap of the format when none is registered.
    static KSmartPtr<KBitmap> platformBitmapWithFormat(int32_t format, void* context);

    // 2 for the 16-bit formats, 4 for every other code.
    static int64_t bytesPerPixelOfFormat(int32_t format) {
        return format == KBitmapFormatRGB555 || format == KBitmapFormatRGB565 ? 2 : 4;
    }
    // "RGBA32", "RGB555", "BGRA32", "RGB565", or "" for other codes.
    static const char* formatName(int32_t format);

    // ---- Virtual operations.

    virtual void setFormat(int32_t format) { m_format = format; }
    virtual void lock() {}
    virtual void unlock() {}
    // The content after a resize is not initialised. Fails (and leaves the bitmap empty) when
    // the size is negative or the buffer cannot be allocated.
    virtual KResult resize(int64_t width, int64_t height) = 0;
    // The base ignores the row distance.
    virtual KResult resizeWithBytesPerRow(int64_t width, int64_t height, int64_t bytesPerRow) {
        (void)bytesPerRow;
        return resize(width, height);
    }
    virtual int64_t bytesPerPixel() = 0;
    virtual int64_t bytesPerRow() = 0;
    // Row 0 is the first row in memory; the row is not checked and flipped is not applied.
    virtual uint8_t* rowPointer(int64_t row) = 0;
    virtual uint8_t* pixels() = 0;
    virtual KIntSize size() = 0;
    virtual int32_t format() { return m_format; }
    // -1 for a bitmap that never had pixels.
    virtual int64_t bufferLength() = 0;

    // The rows are stored bottom-up: the first row in memory is the picture's bottom line.
    bool flipped() const { return m_flipped; }
    void setFlipped(bool flipped) { m_flipped = flipped; }

    KSmartPtr<KString> description() override;

private:
    int32_t m_format = KBitmapFormatUnset;
    bool m_flipped = false;
};
