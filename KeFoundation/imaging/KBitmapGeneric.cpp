/*
 * Manages the pixel buffer of a memory bitmap, either owned and freed here or borrowed and only
 * pointed at. Both resizes and setCopiedPixels go through allocate, which drops the old buffer
 * before it gets the new one, so the contents do not survive a change of size. A length of -1
 * marks a bitmap without a buffer. The copy constructor fills its own buffer directly, and copy
 * turns a failed attempt into null.
 */
#include "imaging/KBitmapGeneric.h"

#include <cstdlib>
#include <cstring>

namespace {

// 13 becomes 16, and 16 stays 16. The addition needs n to be at most INT64_MAX - 7.
int64_t roundUpTo8(int64_t n) { return (n + 7) / 8 * 8; }

// Sizes of pixel buffers come from remote servers and image files: a buffer that cannot be had
// is a result, not the end of the program, so these do not go through memoryAllocate (which
// aborts). Only this class allocates and frees them.
uint8_t* allocatePixels(int64_t length) { return static_cast<uint8_t*>(std::malloc(size_t(length > 0 ? length : 1))); }

void freePixels(uint8_t* pixels) { std::free(pixels); }

}  // namespace

KBitmapGeneric::KBitmapGeneric(KBitmapGeneric& other) {
    setFormat(other.format());
    setFlipped(other.flipped());
    m_width = other.m_width;
    m_height = other.m_height;
    m_bytesPerRow = other.m_bytesPerRow;
    m_bufferLength = other.m_bufferLength;
    if (other.m_pixels && other.m_bufferLength >= 0) {
        m_pixels = allocatePixels(other.m_bufferLength);
        if (m_pixels)
            std::memcpy(m_pixels, other.m_pixels, size_t(other.m_bufferLength));
        else
            m_width = m_height = m_bytesPerRow = 0, m_bufferLength = -1;
    }
}

KBitmapGeneric::~KBitmapGeneric() { releaseBuffer(); }

// Leaves size and length alone, so callers set them next.
void KBitmapGeneric::releaseBuffer() {
    if (m_ownsPixels && m_pixels)
        freePixels(m_pixels);
    m_pixels = nullptr;
    m_ownsPixels = true;
}

void KBitmapGeneric::setBorrowedPixels(uint8_t* pixels, int64_t width, int64_t height, int64_t bytesPerRow) {
    // Has to run before m_ownsPixels is cleared, or an owned buffer would never be freed.
    releaseBuffer();
    m_pixels = pixels;
    m_ownsPixels = false;
    m_width = width;
    m_height = height;
    m_bytesPerRow = bytesPerRow;
    m_bufferLength = bytesPerRow * height;
}

// pixels must not point into this bitmap's own buffer, which allocate frees before the copy.
KResult KBitmapGeneric::setCopiedPixels(const uint8_t* pixels, int64_t width, int64_t height, int64_t bytesPerRow) {
    KResult result = allocate(width, height, bytesPerRow, roundUpTo8(height) + 8);
    if (result == KResultOK && height > 0)
        std::memcpy(m_pixels, pixels, size_t(bytesPerRow * height));
    return result;
}

KResult KBitmapGeneric::allocate(int64_t width, int64_t height, int64_t bytesPerRow, int64_t rows) {
    releaseBuffer();
    m_width = m_height = m_bytesPerRow = 0;
    m_bufferLength = -1;
    int64_t length = 0;
    if (width < 0 || height < 0 || bytesPerRow < 0 || __builtin_mul_overflow(bytesPerRow, rows, &length) ||
        uint64_t(length) > SIZE_MAX)
        return KResultInvalidArguments;
    uint8_t* pixels = allocatePixels(length);
    if (!pixels)
        return KResultFail;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_bytesPerRow = bytesPerRow;
    m_bufferLength = length;
    return KResultOK;
}

KResult KBitmapGeneric::resize(int64_t width, int64_t height) {
    if (width == m_width && height == m_height)
        return KResultOK;
    // The bound keeps the rounding from overflowing. The -1 sizes make allocate empty the bitmap
    // and return KResultInvalidArguments.
    if (width < 0 || height < 0 || width > INT64_MAX / 8 || height > INT64_MAX / 8)
        return allocate(-1, -1, 0, 0);
    int64_t bytesPerRow = 0;
    if (__builtin_mul_overflow(bytesPerPixel(), roundUpTo8(width), &bytesPerRow))
        return allocate(-1, -1, 0, 0);
    // 13 x 5 at 4 bytes per pixel gives rows of 64 bytes and 16 rows, 1024 bytes.
    return allocate(width, height, bytesPerRow, roundUpTo8(height) + 8);
}

KResult KBitmapGeneric::resizeWithBytesPerRow(int64_t width, int64_t height, int64_t bytesPerRow) {
    if (width == m_width && height == m_height && bytesPerRow == m_bytesPerRow)
        return KResultOK;
    int64_t rowBytes = 0;
    if (width < 0 || height < 0 || __builtin_mul_overflow(bytesPerPixel(), width, &rowBytes))
        return allocate(-1, -1, 0, 0);
    // A distance too small for a row is raised: width 10 at 4 bytes per pixel turns 32 into 40.
    return allocate(width, height, rowBytes > bytesPerRow ? rowBytes : bytesPerRow, height);
}

KSmartPtr<KObject> KBitmapGeneric::copy() {
    KSmartPtr<KBitmapGeneric> bitmap = kNew<KBitmapGeneric>(*this);
    // A source without pixels still copies; only a failed allocation gives null.
    if (m_pixels && !bitmap->pixels())
        return nullptr;
    return bitmap;
}
