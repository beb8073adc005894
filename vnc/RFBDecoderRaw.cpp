#include "RFBDecoderRaw.h"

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
    KResult r;
    uint8_t* data = readIntoScratch(length, r);
    if (!data)
        return r;
    pixelsToLittleEndian(data, count);
    return putPixels(data, x, y, width, height);
}
