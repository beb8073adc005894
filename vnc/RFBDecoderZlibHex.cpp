/*
 * Decodes Hextile-style rectangles whose tiles may arrive compressed. The three depth entry points
 * lead to decodeTiles, which lets the Hextile decoder walk the rectangle and hand decodeTile the
 * flag byte and place of a tile. Plain tiles are read from the connection; compressed ones are
 * inflated into a scratch buffer and go on as pixels or as a Hextile body in memory. Tiles must be
 * handled in arrival order, since both zlib streams and the two remembered colours carry state
 * onward.
 */
#include "RFBDecoderZlibHex.h"

#include "RFBDecoderHextile.h"
#include "core/KDebug.h"
#include "streams/KByteReader.h"

RFBDecoderZlibHex::RFBDecoderZlibHex()
    : m_background(0), m_foreground(0), m_rawZlib(kNew<RFBZlibStream>()), m_hextileZlib(kNew<RFBZlibStream>()) {
    debugPrint("[RFBDecoderZlibHex] initialized.");
}

KResult RFBDecoderZlibHex::decode8(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeTiles(x, y, width, height);
}

KResult RFBDecoderZlibHex::decode16(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeTiles(x, y, width, height);
}

KResult RFBDecoderZlibHex::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeTiles(x, y, width, height);
}

KResult RFBDecoderZlibHex::decodeTiles(int64_t x, int64_t y, int64_t width, int64_t height) {
    return RFBDecoderHextile::forEachTile(this, x, y, width, height,
                                          [this](uint8_t subencoding, int64_t tx, int64_t ty, int64_t tw, int64_t th) {
                                              return decodeTile(subencoding, tx, ty, tw, th);
                                          });
}

KResult RFBDecoderZlibHex::decodeTile(uint8_t subencoding, int64_t x, int64_t y, int64_t width, int64_t height) {
    // The raw flag wins over both zlib flags, so a tile flagged 1 + 32 is read uncompressed from
    // the connection.
    if (subencoding & RFBDecoderHextile::subencodingRaw || !(subencoding & (subencodingZlibRaw | subencodingZlib))) {
        RFBTileInput input = RFBTileInput::fromSource(this);
        return RFBDecoderHextile::decodeTile(this, input, subencoding, x, y, width, height, m_background, m_foreground);
    }
    uint8_t header[2];
    KResult r = readFully(header, 2);
    if (r < 0)
        return r;
    const uint64_t length = KByteReader(header).u16be();
    uint8_t* data = readIntoScratch(length, r);
    if (!data)
        return r;
    uint8_t* tile = outputScratch(kTileBufferSize);
    if (!tile)
        return KResultFBInvalidMessage;

    if (subencoding & subencodingZlibRaw) {
        const uint64_t size = uint64_t(width * height * bytesPerPixel());
        // A raw tile's size is known beforehand: 16 x 16 pixels of 4 bytes make 1024, within the
        // 2048-byte buffer.
        if (m_rawZlib->inflateExactly(data, length, tile, size) < 0)
            return KResultZlibError;
        pixelsToLittleEndian(tile, uint64_t(width * height));
        return putPixels(tile, x, y, width, height);
    }

    // The body's size is only known once it is parsed: inflate what the piece holds, then read
    // the tile from those bytes alone.
    const uint8_t* in = data;
    uint64_t inLeft = length;
    uint8_t* out = tile;
    uint64_t space = kTileBufferSize;
    while (inLeft > 0 && space > 0) {
        r = m_hextileZlib->inflatePart(in, inLeft, out, space);
        if (r == KResultZlibError)
            return r;
        if (r != KResultOK)
            break;
    }
    // Input left over means that the body overfilled the buffer or the stream stopped early.
    if (inLeft > 0)
        return KResultFBInvalidMessage;
    RFBTileInput input = RFBTileInput::fromMemory(this, tile, kTileBufferSize - space);
    // The mask keeps the Hextile flags 2 to 16 and drops the raw and zlib ones: 0x46 becomes 0x06.
    return RFBDecoderHextile::decodeTile(this, input, uint8_t(subencoding & 0x1E), x, y, width, height, m_background,
                                         m_foreground);
}
