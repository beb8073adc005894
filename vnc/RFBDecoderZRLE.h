// ZRLE rectangles (encoding 16): one zlib stream for the session carrying 64 x 64 tiles, each
// raw, solid, packed-palette, plain run-length or palette run-length. A rectangle's compressed
// payload is inflated a window at a time, and the tiles are read only within the inflated
// bytes.
#pragma once

#include "RFBDecoder.h"
#include "RFBZlibStream.h"

class KBitmap;

K_CLASS_STATICS(RFBDecoderZRLE);

class RFBDecoderZRLE : public KInherits<RFBDecoder, RFBDecoderZRLE_statics::typeNameVal> {
public:
    RFBDecoderZRLE();

protected:
    KResult decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) override;
    bool acceptsBitsPerPixel(int64_t) const override { return true; }

public:
private:
    // Inflated tiles in the output scratch area: bytes [used, have) are still to be drawn.
    struct Window {
        uint8_t* bytes = nullptr;
        uint64_t capacity = 0;
        uint64_t have = 0;
        uint64_t used = 0;
        bool ended = false;
        const uint8_t* in = nullptr;
        uint64_t inLeft = 0;
    };
    // Moves the bytes still to be drawn to the front and inflates after them until the window is
    // full or the payload has given everything (then `ended`); grows a full window first.
    KResult inflateMore(Window& window);
    KResult tooMuchData(int64_t width, int64_t height);
    KResult decodeTile(const uint8_t*& p, const uint8_t* end, int64_t x, int64_t y, int64_t w, int64_t h,
                       uint32_t* pixels);
    // The same tile written straight into the rows of a bitmap that takes the wire's pixels:
    // 3-byte CPIXELs into a 32-bit one in its own layout (Pixel uint32_t), little-endian 16-bit
    // words into a 16-bit one (uint16_t). No tile buffer and no second copy.
    template <class Pixel>
    KResult decodeTileInto(KBitmap* bitmap, const uint8_t*& p, const uint8_t* end, int64_t x, int64_t y, int64_t w,
                           int64_t h);
    // A palette or run tile of 16-bit words into a 16-bit frame buffer: the wire's words are
    // the frame buffer's, so they are kept as they are (as raw tiles are), not widened to 32
    // bits and narrowed again.
    KResult decodeWordTile(const uint8_t*& p, const uint8_t* end, uint8_t subencoding, int64_t x, int64_t y, int64_t w,
                           int64_t h);
    uint32_t readCPixel(const uint8_t* p) const;
    // With `words`, the palette holds the wire's pixel values instead of their 32-bit colours.
    KResult readPalette(const uint8_t*& p, const uint8_t* end, uint8_t subencoding, int64_t cp, int64_t& paletteSize,
                        bool words = false);

    KSmartPtr<RFBZlibStream> m_zlib;
    uint32_t m_palette[128];
    int64_t m_cpixelBytes;
    bool m_framebuffer555;
    // RGB565 or RGB555: 16-bit CPIXELs are its own words.
    bool m_framebuffer16 = false;
    // 8-bit pixels are widened into the frame buffer's word order.
    bool m_framebufferBGRA;
};
