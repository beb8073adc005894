#include "RFBDecoderRaw.h"

#include "RFBNetworkSource.h"
#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"

namespace {

// Below this many bytes a row is read with the others into the scratch area: on a socket every
// read is a system call, and many small ones cost more than the second copy.
const uint64_t kDirectRowBytes = 4096;

}  // namespace

KResult RFBDecoderRaw::decode8(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeRaw(x, y, width, height);
}

KResult RFBDecoderRaw::decode16(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeRaw(x, y, width, height);
}

KResult RFBDecoderRaw::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeRaw(x, y, width, height);
}

KResult RFBDecoderRaw::decodeRaw(int64_t x, int64_t y, int64_t width, int64_t height) {
    const uint64_t count = uint64_t(width) * uint64_t(height);
    if (count == 0)
        return KResultOK;
    const uint64_t length = count * uint64_t(bytesPerPixel());
    // Pixels that are the framebuffer's own move once, from the stream into its rows; the
    // framebuffer's mutex is held for each copy but not while the network is awaited. The bitmap
    // is kept alive meanwhile, should it be replaced. A failed read leaves the rows it reached
    // written: the session ends on it.
    RFBFramebuffer* fb = framebuffer();
    const int64_t bpp = bytesPerPixel();
    const uint64_t rowBytes = uint64_t(width * bpp);
    KSmartPtr<KBitmap> bitmap;
    if (fb && length <= kMaximumPayloadLength) {
        KLocker<RFBFramebuffer> locker(*fb);
        bitmap = bitmapTakingWirePixels();
    }
    if (bitmap && source()) {
        const bool contiguous = uint64_t(bitmap->bytesPerRow()) == rowBytes || height == 1;
        if (contiguous)
            return source()->readFullyGuarded(bitmap->rowPointer(y) + x * bpp, length, fb->mutex());
        if (rowBytes >= kDirectRowBytes) {
            for (int64_t row = 0; row < height; ++row) {
                const KResult r =
                    source()->readFullyGuarded(bitmap->rowPointer(y + row) + x * bpp, rowBytes, fb->mutex());
                if (r < 0)
                    return r;
            }
            return KResultOK;
        }
    }
    KResult r;
    uint8_t* data = readIntoScratch(length, r);
    if (!data)
        return r;
    pixelsToLittleEndian(data, count);
    return putPixels(data, x, y, width, height);
}
