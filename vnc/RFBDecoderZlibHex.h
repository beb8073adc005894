// ZlibHex rectangles (encoding 8): Hextile tiles that may come compressed, raw tiles on one zlib
// stream and Hextile tile bodies on another; both streams go on for the decoder's life. The
// background and foreground carry over as in Hextile.
#pragma once

#include "RFBDecoder.h"
#include "RFBZlibStream.h"

K_CLASS_STATICS(RFBDecoderZlibHex);

class RFBDecoderZlibHex : public KInherits<RFBDecoder, RFBDecoderZlibHex_statics::typeNameVal> {
public:
    enum : uint8_t { subencodingZlibRaw = 32, subencodingZlib = 64 };
    // Room for one inflated tile body.
    static constexpr uint64_t kTileBufferSize = 2048;

    RFBDecoderZlibHex();

    KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;

private:
    KResult decodeTiles(int64_t x, int64_t y, int64_t width, int64_t height);
    KResult decodeTile(uint8_t subencoding, int64_t x, int64_t y, int64_t width, int64_t height);

    uint32_t m_background;
    uint32_t m_foreground;
    KSmartPtr<RFBZlibStream> m_rawZlib;
    KSmartPtr<RFBZlibStream> m_hextileZlib;
};
