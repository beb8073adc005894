// ZRLE rectangles (encoding 16): one zlib stream for the session carrying 64 x 64 tiles, each
// raw, solid, packed-palette, plain run-length or palette run-length. A rectangle's compressed
// payload is inflated whole before any tile is drawn, and the tiles are read only within the
// inflated bytes.
#pragma once

#include "KZLibHelper.h"
#include "RFBDecoder.h"

K_CLASS_STATICS(RFBDecoderZRLE);

class RFBDecoderZRLE : public KInherits<RFBDecoder, RFBDecoderZRLE_statics::typeNameVal> {
public:
    RFBDecoderZRLE();

    KResult decode(const RFBPixelFormat& format, int64_t x, int64_t y, int64_t width, int64_t height) override;

private:
    // The inflated tiles of the rectangle into the output scratch area; the length in `length`.
    KResult inflateRectangle(const uint8_t* data, uint64_t dataLength, uint64_t expected, uint8_t*& output,
                             uint64_t& length);
    KResult decodeTile(const uint8_t*& p, const uint8_t* end, int64_t x, int64_t y, int64_t w, int64_t h,
                       uint32_t* pixels);
    uint32_t readCPixel(const uint8_t* p) const;

    KSmartPtr<KZLibHelper> m_zlib;
    uint32_t m_palette[128];
    int64_t m_cpixelBytes;
    bool m_framebuffer555;
};
