// The memory bitmap: a plain pixel buffer, owned or borrowed.
#pragma once

#include "imaging/KBitmap.h"

K_CLASS_STATICS(KBitmapGeneric);

class KBitmapGeneric : public KInherits<KBitmap, KBitmapGeneric_statics::typeNameVal> {
public:
    KBitmapGeneric() = default;
    // Same format, size, row distance and flipped flag over a copy of the other's buffer; when
    // that copy cannot be allocated the bitmap has no pixels (check pixels()).
    explicit KBitmapGeneric(KBitmapGeneric& other);
    ~KBitmapGeneric() override;

    KBitmapGeneric& operator=(const KBitmapGeneric&) = delete;

    // Borrows the pixels (not freed) with a buffer length of bytesPerRow x height.
    void setBorrowedPixels(uint8_t* pixels, int64_t width, int64_t height, int64_t bytesPerRow);
    // Its own copy of bytesPerRow x height bytes in a buffer with the slack rows of resize.
    KResult setCopiedPixels(const uint8_t* pixels, int64_t width, int64_t height, int64_t bytesPerRow);

    // Rows are rounded up to 8 pixels, and the buffer has the height rounded up to 8 plus 8 rows,
    // so that block decoders may run past the last row.
    KResult resize(int64_t width, int64_t height) override;
    // Exactly bytesPerRow x height bytes, bytesPerRow at least a row of pixels.
    KResult resizeWithBytesPerRow(int64_t width, int64_t height, int64_t bytesPerRow) override;
    int64_t bytesPerPixel() override { return bytesPerPixelOfFormat(format()); }
    int64_t bytesPerRow() override { return m_bytesPerRow; }
    uint8_t* rowPointer(int64_t row) override { return m_pixels + row * m_bytesPerRow; }
    uint8_t* pixels() override { return m_pixels; }
    KIntSize size() override { return KIntSize{m_width, m_height}; }
    int64_t bufferLength() override { return m_bufferLength; }

    bool ownsPixels() const { return m_ownsPixels; }

    KSmartPtr<KObject> copy() override;

private:
    void releaseBuffer();
    // The old buffer goes first; on failure the bitmap is left empty.
    KResult allocate(int64_t width, int64_t height, int64_t bytesPerRow, int64_t rows);

    int64_t m_width = 0;
    int64_t m_height = 0;
    int64_t m_bufferLength = -1;
    uint8_t* m_pixels = nullptr;
    int64_t m_bytesPerRow = 0;
    bool m_ownsPixels = true;
};
