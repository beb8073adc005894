#include "RFBDecoderRRE.h"

#include "connection/RFBFramebuffer.h"
#include "streams/KByteReader.h"

#include <algorithm>

KResult RFBDecoderRRE::decode8(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeSubrectangles(this, 2, x, y, width, height);
}

KResult RFBDecoderRRE::decode16(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeSubrectangles(this, 2, x, y, width, height);
}

KResult RFBDecoderRRE::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeSubrectangles(this, 2, x, y, width, height);
}

KResult RFBDecoderRRE::decodeSubrectangles(RFBDecoder* decoder, int64_t coordinateBytes, int64_t x, int64_t y,
                                           int64_t width, int64_t height) {
    const int64_t bpp = decoder->bytesPerPixel();
    uint8_t header[8];
    KResult r = decoder->readFully(header, uint64_t(4 + bpp));
    if (r < 0)
        return r;
    const uint64_t count = KByteReader(header).u32be();
    const uint32_t background = decoder->pixelValue(header + 4);
    // More sub-rectangles than pixels draw nothing new: such a count is a server's attempt to
    // keep the client busy, refused before its records are read.
    if (count > uint64_t(width * height))
        return KResultFBInvalidMessage;
    // 64 bits: a count near 2^32 times a record must not wrap into a small block.
    const uint64_t recordSize = uint64_t(bpp + 4 * coordinateBytes);
    const uint64_t blockSize = count * recordSize;
    uint8_t* records = nullptr;
    if (count) {
        records = decoder->inputScratch(blockSize);
        if (!records)
            return KResultFBInvalidMessage;
        r = decoder->readFully(records, blockSize);
        if (r < 0)
            return r;
    }
    const KByteReader in(records, count ? blockSize : 0);
    auto coordinate = [&in, coordinateBytes](uint64_t at) -> int64_t {
        return coordinateBytes == 2 ? int64_t(in.u16beAt(at)) : int64_t(in.u8At(at));
    };
    decoder->fillPixel(background, x, y, width, height);
    // The work grows with the count times the area, not with the bytes: it is charged by the
    // pixels painted, so a few hundred kilobytes cannot keep the session painting for minutes.
    r = decoder->chargeWork(uint64_t(width * height));
    if (r < 0)
        return r;
    // A sub-rectangle may reach outside its rectangle: its fill is clipped to the framebuffer, and
    // only what is painted is charged.
    const KIntSize screen = decoder->framebuffer() ? decoder->framebuffer()->size() : KIntSize{0, 0};
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t c = i * recordSize + uint64_t(bpp);
        const int64_t sx = x + coordinate(c), sy = y + coordinate(c + coordinateBytes);
        const int64_t sw = coordinate(c + 2 * coordinateBytes), sh = coordinate(c + 3 * coordinateBytes);
        decoder->fillPixel(decoder->pixelValue(records + i * recordSize), sx, sy, sw, sh);
        const int64_t paintedWidth = std::max<int64_t>(0, std::min(sx + sw, screen.width) - sx);
        const int64_t paintedHeight = std::max<int64_t>(0, std::min(sy + sh, screen.height) - sy);
        r = decoder->chargeWork(uint64_t(paintedWidth * paintedHeight) + 1);
        if (r < 0)
            return r;
    }
    return KResultOK;
}
