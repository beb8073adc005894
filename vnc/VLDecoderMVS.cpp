/*
 * Decodes tile packets into a frame buffer, 8x8 pixels at a time, in two stages. A paint packet
 * draws each tile coarsely and leaves a TileRecord of what it did; a later refinement packet reads
 * those records, adds the missing precision and stores the finished coefficients in a cache that
 * packets of both kinds can draw from by index. A third kind of packet replaces the quantisation
 * tables, which then hold for everything decoded after it. The blocks and pixels under
 * construction live in m_blocks and m_tile, shared by all the methods, so packets must come one at
 * a time and in stream order.
 */
#include "VLDecoderMVS.h"

#include "RFBClient.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "core/KLog.h"
#include "imaging/KBlockDCT.h"
#include "streams/KBitStreamReader.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

static const char* const kModule = "VLDecoderMVS";

namespace {

using kdct::kZigzag;

const uint8_t kDefaultLuma[64] = {16, 11, 11, 14, 24, 22, 24, 33, 11, 12, 11, 11, 26, 18, 19, 23,
                                  13, 13, 14, 24, 20, 21, 22, 28, 13, 17, 14, 21, 23, 25, 34, 34,
                                  17, 22, 18, 25, 31, 32, 34, 44, 24, 20, 17, 27, 35, 40, 44, 54,
                                  30, 35, 28, 30, 34, 44, 54, 64, 35, 30, 33, 38, 45, 55, 65, 75};

const uint8_t kDefaultChroma[64] = {19, 19, 24, 47, 76, 99, 99, 99, 19, 21, 26, 66, 99, 99, 99, 99,
                                    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                    76, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

const uint32_t kColourA = 0xFFFFFFFFu;
const uint32_t kColourB = 0xFF000000u;
// The highest cache slot an index may name. refineTile fills slots 1 to 64999 and then starts
// again at 1.
const int32_t kCacheIndexLimit = 64999;

inline int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Packs an opaque pixel with red in the lowest byte for RGBA and blue there for BGRA: (181, 213,
// 254) gives 0xFFFED5B5 or 0xFFB5D5FE. White and black are the same in both orders, which is why
// kColourA, kColourB and colourE can be plain constants.
inline uint32_t pixel(int32_t r, int32_t g, int32_t b, bool rgba) {
    return rgba ? uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u
                : uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | 0xFF000000u;
}

// An 8x8 block copy onto a tile, cut to the tile where the rectangle cuts it, so that nothing
// outside the rectangle is written.
void copyOntoTile(RFBFramebuffer* fb, int64_t sourceX, int64_t sourceY, int64_t x, int64_t y, int64_t width,
                  int64_t height) {
    if (width == 8 && height == 8) {
        fb->copyBlock8x8(sourceX, sourceY, x, y);
        return;
    }
    // A cut tile is copied only from a source that is not negative and fits 16 bits, the width to
    // which the paint code casts the source position it records.
    if (sourceX < 0 || sourceY < 0 || int16_t(sourceX) != sourceX || int16_t(sourceY) != sourceY)
        return;
    fb->copyRect(x, y, KIntRect{sourceX, sourceY, width, height});
}

}  // namespace

// Bits most significant first, from a byte range; a read past its end gives zeros and marks
// the reader spent, which fails the packet.
struct VLDecoderMVS::BitReader {
    const uint8_t* bytes;
    KBitStreamReader stream;
    bool spent = false;

    BitReader(const uint8_t* b, uint64_t n) : bytes(b) {
        // The reader counts in int32_t, so a longer range is cut to INT32_MAX bytes instead of
        // wrapping to a negative length.
        stream.init(b, int32_t(std::min<uint64_t>(n, uint64_t(INT32_MAX))));
    }
    // In bits from the start.
    uint64_t position() const { return uint64_t(stream.bitPosition()); }
    uint32_t bit() {
        if (stream.bitsRemaining() == 0) {
            spent = true;
            return 0;
        }
        return stream.takeBit();
    }
    uint32_t bits(int n) {
        // The quick path needs all n bits to be there. Otherwise the bits are taken singly, so
        // that those still left count as real ones and only the rest become zeros with spent set.
        if (n <= 32 && stream.bitsRemaining() >= n)
            return stream.takeBits(n);
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | bit();
        return v;
    }
    // The next 8 bits without consuming them (zeros past the end).
    uint32_t peek8() const { return stream.peekBits(8); }
    // Past the end is as far as a skip needs to go: the next read marks the reader spent.
    void skip(uint32_t n) { stream.dropBits(int32_t(std::min<int64_t>(n, stream.bitsRemaining() + 1))); }
    // Unary count with limit m: bits until a 0 or m bits.
    uint32_t unary(uint32_t limit) {
        // The count includes the ending 0, so the result is at least 1 for a nonzero limit: 0
        // gives 1, 10 gives 2, 110 gives 3. A result equal to the limit is what the callers treat
        // as an error, whether or not the last bit was 0.
        uint32_t n = 0;
        while (n < limit) {
            ++n;
            if (bit() == 0 || spent)
                break;
        }
        return n;
    }
};

// What the tiles of one paint packet hand on to each other. It is made anew for each packet, so
// prediction never reaches back into an earlier one.
struct VLDecoderMVS::PacketState {
    uint32_t qualityA = 0;
    uint32_t qualityB = 0;
    // DC values of the last tile dctTile finished; the next tile codes its own as differences from
    // them.
    int32_t predictorY = 0;
    int32_t predictorCb = 0;
    int32_t predictorCr = 0;
    bool haveDCT = false;
    // The last DCT tile's coefficients, for a tile that repeats it. Copied whole from m_blocks
    // with memcpy, so the two must keep the same size and element type.
    int32_t previous[3][64];
    TileRecord previousRecord;
};

// The cache starts zeroed and m_cacheLast at 0, so the first implied index is 1, the slot the
// first refined tile goes to. m_paintCounter is raised before use, so no packet before a wrap has
// generation 0, the value of a cleared record.
VLDecoderMVS::VLDecoderMVS()
    : m_tileCacheWidth(-1),
      m_tileCacheHeight(-1),
      m_coefficientCache(size_t(coefficientCacheEntries) * coefficientCacheEntrySize, 0),
      m_cacheNext(0),
      m_cacheInserted(0),
      m_cacheLast(0),
      m_paintCounter(0),
      m_mode(1) {
    setQuantizationTables(kDefaultLuma, kDefaultChroma);
    for (int i = 0; i < 256; ++i) {
        const int32_t x = i - 128;
        // Red and blue are rounded and shifted down here, so a lookup is the finished offset:
        // index 255 gives (91881 * 127 + 32768) >> 16 = 178 for red.
        m_crToRed[i] = (91881 * x + 32768) >> 16;
        m_cbToBlue[i] = (116130 * x + 32768) >> 16;
        // The two green parts stay scaled by 65536 because they are added before the shift. The
        // rounding half is in the Cb table only; in both it would count twice.
        m_crToGreen[i] = -46802 * x;
        m_cbToGreen[i] = -22554 * x + 32768;
    }
    // Entries beyond the copied symbols stay 0, which decodeChromaAC takes as the end of a block.
    std::memset(m_huffmanValues, 0, sizeof m_huffmanValues);
    std::memcpy(m_huffmanValues, kdct::kLumaACSymbols, sizeof kdct::kLumaACSymbols);
    if (m_lumaAC.build(kdct::kLumaACCounts, m_huffmanValues) != kdct::HuffmanCodes::kBuilt)
        logMessage(kModule, nullptr, kLogDebug, "fail");
    std::memset(m_blocks, 0, sizeof m_blocks);
    std::memset(m_tile, 0, sizeof m_tile);
    logMessage(kModule, nullptr, kLogDebug, "initialized.");
}

VLDecoderMVS::~VLDecoderMVS() { logMessage(kModule, nullptr, kLogDebug, "destructor."); }

const uint8_t* VLDecoderMVS::zigzag() { return kZigzag; }

// The values are used position by position against m_blocks, which is in plain and not zigzag
// order, so the tables must come in that order too. Tiles already drawn are not touched.
void VLDecoderMVS::setQuantizationTables(const uint8_t luma[64], const uint8_t chroma[64]) {
    for (int i = 0; i < 64; ++i) {
        m_quant[0][i] = luma[i];
        m_quant[1][i] = chroma[i];
    }
}

uint32_t VLDecoderMVS::colorFromYCbCr(int32_t y, int32_t cb, int32_t cr, bool rgba) const {
    // The mask keeps the index inside the 256-entry tables whatever the caller passes. At 128 both
    // chroma offsets are 0, and red, green and blue all equal y.
    cb &= 255;
    cr &= 255;
    const int32_t r = clamp255(y + m_crToRed[cr]);
    const int32_t g = clamp255(y + ((m_cbToGreen[cb] + m_crToGreen[cr]) >> 16));
    const int32_t b = clamp255(y + m_cbToBlue[cb]);
    return pixel(r, g, b, rgba);
}

void VLDecoderMVS::clearBlocks() { std::memset(m_blocks, 0, sizeof m_blocks); }

// Turns the coefficients in m_blocks into the 64 pixels of m_tile: dequantise, inverse transform,
// convert the colour. Block 0 is luma with table 0; block 1 is Cb and block 2 is Cr, which share
// table 1. m_blocks is left as it was, so callers may still save it afterwards.
void VLDecoderMVS::reconstructBlocks(bool rgba) {
    float samples[3][64];
    for (int c = 0; c < 3; ++c) {
        const uint16_t* q = m_quant[c == 0 ? 0 : 1];
        float f[64];
        for (int i = 0; i < 64; ++i)
            f[i] = float(m_blocks[c][i]) * float(q[i]);
        kdct::inverseTransform(f, samples[c], kdct::Layout::verticalRows);
    }
    kdct::pixelsFromYCbCr(samples[0], samples[1], samples[2], m_tile, rgba);
}

void VLDecoderMVS::setUpTileCache(int64_t width, int64_t height) {
    // With the same size the records must survive, since a refinement packet depends on those of
    // earlier paint packets. A new size drops them all, because the tile indices change meaning
    // with the width.
    if (width == m_tileCacheWidth && height == m_tileCacheHeight)
        return;
    logMessage(kModule, nullptr, kLogDebug, "setting up tile cache %dx%d.", int(width), int(height));
    // Partial tiles at the right and bottom edges get a record too: 1920x1080 gives 240 * 135 =
    // 32400.
    const uint64_t count = uint64_t((width + 7) / 8) * uint64_t((height + 7) / 8);
    m_tileCache.assign(count, TileRecord());
    // A cleared record has chroma counts of 0, and refineTile refuses it until dctTile has set
    // them to 1.
    std::memset(static_cast<void*>(m_tileCache.data()), 0, count * sizeof(TileRecord));
    m_tileCacheWidth = width;
    m_tileCacheHeight = height;
    logMessage(kModule, nullptr, kLogDebug, "tile cache: %p - %p (%d x %d = 0x%x).",
               static_cast<void*>(m_tileCache.data()), static_cast<void*>(m_tileCache.data() + count),
               int(sizeof(TileRecord)), int(count), unsigned(count * sizeof(TileRecord)));
}

KResult VLDecoderMVS::decodePacket(const uint8_t* packet, uint64_t length, KObject* layer, int64_t x, int64_t y,
                                   int64_t width, int64_t height) {
    MVLPFrameBufferLayer* fbLayer = layer ? kQueryClass<MVLPFrameBufferLayer>(static_cast<MObject*>(layer)) : nullptr;
    KSmartPtr<RFBFramebuffer> fb = fbLayer ? fbLayer->frameBuffer() : nullptr;
    if (!fb)
        return KResultFail;
    // The layer draws its frame buffer under the frame buffer's mutex, so that mutex is the lock
    // that keeps a half-updated tile set from the screen. It is taken for every packet, a
    // quantisation packet too, since the format and size are read under it first.
    KLocker<KRecursiveMutex> locker(fb->mutex());
    const int32_t format = fb->internalFormat();
    // Tiles are built as 32-bit pixels for the 16-bit formats as well; the flag only picks the
    // channel order and the matching put call.
    bool rgba;
    if (format == RFBClient::formatRGBA32 || format == RFBClient::formatRGB555)
        rgba = true;
    else if (format == RFBClient::formatBGRA32 || format == RFBClient::formatRGB565)
        rgba = false;
    else
        return KResultFail;
    const KIntSize size = fb->size();
    // Done before the position is checked, so even a packet with a negative position, which draws
    // nothing and succeeds, brings the records to the current size.
    setUpTileCache(size.width, size.height);
    if (x < 0 || y < 0)
        return KResultOK;
    if (!packet || length == 0) {
        logMessage(kModule, nullptr, kLogDebug, "error: unknown update type.");
        return KResultFBInvalidMessage;
    }
    // Tiles outside the framebuffer would have no record.
    if (width < 0 || height < 0 || x + width > size.width || y + height > size.height)
        return KResultFBInvalidMessage;
    // The first byte names the kind of packet. The bounds checked above keep every tile index of
    // the rectangle inside m_tileCache, so the paint and refinement loops index it without a
    // check.
    switch (packet[0]) {
    case 0:
        return paintPacket(packet, length, fb.get(), x, y, width, height, rgba);
    case 1:
        return refinementPacket(packet, length, fb.get(), x, y, width, height, rgba);
    case 2:
        return quantizationPacket(packet, length);
    default:
        logMessage(kModule, nullptr, kLogDebug, "error: unknown update type.");
        return KResultFBInvalidMessage;
    }
}

KResult VLDecoderMVS::quantizationPacket(const uint8_t* packet, uint64_t length) {
    logMessage(kModule, nullptr, kLogDebug, "quantization update.");
    // One type byte and two tables of 64 bytes: luma from byte 1, chroma from byte 65. Any other
    // length changes neither table.
    if (length != quantizationPacketLength) {
        logMessage(kModule, nullptr, kLogDebug, "error: quantization update size mismatch: %d != 129.", int(length));
        return KResultFBInvalidMessage;
    }
    setQuantizationTables(packet + 1, packet + 65);
    return KResultOK;
}

// Reads a signed number with a unary prefix that picks the magnitude range; the lowest bit read is
// the sign. 00 is 0, 010 is 1 and 011 is -1. Running out of bits is not reported here: the reader
// is marked spent and the packet loop fails.
KResult VLDecoderMVS::signedValue(BitReader& bits, int32_t* value) {
    const uint32_t n = bits.unary(40);
    if (n >= 40) {
        logMessage(kModule, nullptr, kLogDebug, "ExpandDC error: oneBits >= 40.");
        return KResultFBInvalidMessage;
    }
    if (n == 1) {
        if (bits.bit() == 0) {
            *value = 0;
            return KResultOK;
        }
        *value = bits.bit() ? -1 : 1;
        return KResultOK;
    }
    uint32_t z, magnitude;
    if (n == 2) {
        z = bits.bits(2);
        magnitude = 2 + (z >> 1);
    } else if (n == 3) {
        z = bits.bits(3);
        magnitude = 4 + (z >> 1);
    } else {
        z = bits.bits(4);
        // The ranges join without gaps: prefix 2 covers 2 to 3, prefix 3 covers 4 to 7, prefix 4
        // starts at 8 * 4 - 24 = 8 and covers 8 to 15, prefix 5 covers 16 to 23.
        magnitude = 8 * n - 24 + (z >> 1);
    }
    *value = (z & 1) ? -int32_t(magnitude) : int32_t(magnitude);
    return KResultOK;
}

// Rebuilds m_tile from a cached tile. An index is accepted only up to the number of tiles inserted
// so far; slot 0 is within that from the start and holds zeros, as refineTile never writes it.
KResult VLDecoderMVS::cacheTile(uint32_t index, bool rgba) {
    if (index > uint32_t(kCacheIndexLimit) || int64_t(index) > int64_t(m_cacheInserted)) {
        logMessage(kModule, nullptr, kLogDebug, "error: bad cacheIndex = %d, cacheEntries = %d.", int(index),
                   int(m_cacheInserted));
        // With m_mode 0 a bad index is not an error: m_tile keeps the pixels it had and the caller
        // draws those.
        return m_mode ? KResultFBInvalidMessage : KResultOK;
    }
    if (m_coefficientCache.empty()) {
        logMessage(kModule, nullptr, kLogDebug, "error: cacheEntry == NULL.");
        return KResultFBInvalidMessage;
    }
    clearBlocks();
    // An entry uses 99 bytes, all in zigzag order: 64 of luma, then the first 15 of Cr from byte
    // 64 and the first 20 of Cb from byte 79. The chroma coefficients beyond these stay zero.
    // refineTile writes the same layout, so both must change together.
    const int8_t* entry = m_coefficientCache.data() + size_t(index) * coefficientCacheEntrySize;
    for (int p = 0; p < 64; ++p)
        m_blocks[0][kZigzag[p]] = entry[p];
    for (int p = 0; p < 15; ++p)
        m_blocks[2][kZigzag[p]] = entry[64 + p];
    for (int p = 0; p < 20; ++p)
        m_blocks[1][kZigzag[p]] = entry[79 + p];
    reconstructBlocks(rgba);
    // The next implied index follows the last one used, explicit or implied: after 300 comes 301.
    m_cacheLast = int32_t(index);
    return KResultOK;
}

// Decodes a coarse DCT tile into m_tile and fills its record for later refinement. Luma has DC and
// AC; chroma has DC only. The first bit asks for a repeat of the last DCT tile in this packet, and
// without one the blocks stay zero.
KResult VLDecoderMVS::dctTile(BitReader& bits, PacketState& state, TileRecord& record, bool rgba) {
    clearBlocks();
    if (bits.bit()) {
        if (state.haveDCT) {
            for (int i = 0; i < 64; ++i)
                m_blocks[0][i] = state.previous[0][i];
            // A paint tile has no chroma AC, so the DC is all there is to repeat.
            m_blocks[1][0] = state.previous[1][0];
            m_blocks[2][0] = state.previous[2][0];
            // This overwrites the generation and reference paintPacket has just set, but with
            // equal values: the saved record is from the same packet and also a DCT tile.
            record = state.previousRecord;
        }
    } else {
        // The low bit picks which of the packet's two quality values applies; the high bit says
        // that both chroma DCs are the predictors unchanged.
        const uint32_t f = bits.bits(2);
        const uint32_t q = (f & 1) ? state.qualityB : state.qualityA;
        int32_t d = 0;
        if (f & 2) {
            m_blocks[1][0] = state.predictorCb;
            m_blocks[2][0] = state.predictorCr;
        } else {
            KResult r = signedValue(bits, &d);
            if (r < 0)
                return r;
            // Chroma DC is sent in steps of 2: with a predictor of 6 and d = 1 it becomes (3 - 1)
            // * 2 = 4. The odd values come with refineTile's extra bit.
            m_blocks[1][0] = (state.predictorCb / 2 - d) * 2;
            r = signedValue(bits, &d);
            if (r < 0)
                return r;
            m_blocks[2][0] = (state.predictorCr / 2 - d) * 2;
        }
        KResult r = signedValue(bits, &d);
        if (r < 0)
            return r;
        m_blocks[0][0] = state.predictorY - d;
        uint32_t k = 1;
        while (k <= 63 && !bits.spent) {
            // Coefficients are sent in multiples of a step that depends on quality and position.
            // With q = 10, positions 1 to 9 use 8 and the rest 16; with q = 20, positions 1 to 19
            // use 2 and the rest 8. refineTile reads as many bits as fill each step, so the two
            // must agree.
            const int32_t step = q <= 14 ? (k < q ? 8 : 16) : (k < q ? 2 : 8);
            if (bits.bit()) {
                uint32_t z, magnitude;
                if (k <= 5) {
                    const uint32_t n = bits.unary(34);
                    if (n >= 34) {
                        logMessage(kModule, nullptr, kLogDebug, "error: onebits == 34.");
                        return KResultFBInvalidMessage;
                    }
                    if (n <= 4) {
                        z = bits.bits(3);
                        // Magnitudes start at 2, since 1 has the shorter code below. Prefixes 1 to
                        // 4 cover 2 to 5, 6 to 9, 10 to 13 and 14 to 17, and prefix 5 goes on at 8
                        // * 5 - 22 = 18.
                        magnitude = 4 * n - 2 + (z >> 1);
                    } else {
                        z = bits.bits(4);
                        magnitude = 8 * n - 22 + (z >> 1);
                    }
                } else {
                    const uint32_t n = bits.unary(20);
                    if (n >= 20) {
                        logMessage(kModule, nullptr, kLogDebug, "error: oneBits == 20.");
                        return KResultFBInvalidMessage;
                    }
                    if (n == 1) {
                        z = bits.bits(2);
                        magnitude = 2 + (z >> 1);
                    } else if (n == 2) {
                        z = bits.bits(3);
                        magnitude = 4 + (z >> 1);
                    } else {
                        z = bits.bits(4);
                        // Later positions have tighter ranges: prefix 1 covers 2 to 3, prefix 2
                        // covers 4 to 7, and prefix 3 starts at 8 * 3 - 16 = 8.
                        magnitude = 8 * n - 16 + (z >> 1);
                    }
                }
                const int32_t value = int32_t(magnitude) * step;
                m_blocks[0][kZigzag[k]] = (z & 1) ? -value : value;
                ++k;
                continue;
            }
            // After a 0 bit: 00 is one zero coefficient, 10 and 11 are plus and minus one step,
            // and 01 leads to the end of the block or a run of zeros.
            const uint32_t c = bits.bits(2);
            if (c == 0) {
                ++k;
            } else if (c == 2 || c == 3) {
                m_blocks[0][kZigzag[k]] = c == 2 ? step : -step;
                ++k;
            } else {
                if (bits.bit() == 0)
                    break;
                const uint32_t g = bits.bits(2);
                if (g < 3) {
                    // Runs of 3, 4 or 5 zeros; longer ones take the loop below.
                    k += g + 3;
                    continue;
                }
                uint32_t skip = 6;
                bool past = false;
                for (;;) {
                    // Groups of three bits are added while they are 7: 7 and then 2 make a run of
                    // 6 + 7 + 2 = 15 zeros. A run past position 63 ends the block.
                    const uint32_t z = bits.bits(3);
                    skip += z;
                    if (k + skip > 63) {
                        past = true;
                        break;
                    }
                    if (z < 7 || bits.spent)
                        break;
                }
                if (past) {
                    // The block ends here and keeps the record as it was.
                    state.haveDCT = true;
                    std::memcpy(state.previous, m_blocks, sizeof m_blocks);
                    state.predictorY = m_blocks[0][0];
                    state.predictorCb = m_blocks[1][0];
                    state.predictorCr = m_blocks[2][0];
                    state.previousRecord = record;
                    reconstructBlocks(rgba);
                    return KResultOK;
                }
                k += skip;
            }
        }
        record.quality = uint8_t(q);
        // The record keeps luma in zigzag order while m_blocks is in plain order. refineTile walks
        // the record by zigzag position and relies on this.
        for (int p = 0; p < 64; ++p)
            record.luma[p] = int8_t(m_blocks[0][kZigzag[p]]);
        record.cbCount = 1;
        record.cbDC = int8_t(m_blocks[1][0]);
        record.crCount = 1;
        record.crDC = int8_t(m_blocks[2][0]);
    }
    // Saved for a repeated tile too, so a run of repeats keeps passing on the same block and
    // predictors.
    std::memcpy(state.previous, m_blocks, sizeof m_blocks);
    state.predictorY = m_blocks[0][0];
    state.predictorCb = m_blocks[1][0];
    state.predictorCr = m_blocks[2][0];
    state.haveDCT = true;
    state.previousRecord = record;
    reconstructBlocks(rgba);
    return KResultOK;
}

// Draws the rectangle row by row from two bit streams: one says which kind of tile comes next and
// for how long, the other holds the tiles' contents. Each tile is written to the frame buffer at
// once because later tiles may copy from it; a packet that fails half way therefore leaves the
// tiles before the failure drawn.
KResult VLDecoderMVS::paintPacket(const uint8_t* packet, uint64_t length, RFBFramebuffer* fb, int64_t x, int64_t y,
                                  int64_t width, int64_t height, bool rgba) {
    if (length < 6)
        return KResultFBInvalidMessage;
    const KByteReader in(packet, length);
    // The three bytes from 3 on say where the tile data starts, counted from the start of the
    // packet. Before that, from byte 6, lies the run stream; an offset of 6 leaves it empty.
    const uint64_t offset = in.ubeAt(3, 3);
    if (offset < 6 || offset > length)
        return KResultFBInvalidMessage;
    // Gives this packet's tiles a generation of their own, by which a refinement packet can tell
    // whether a tile and its copy source were painted together.
    ++m_paintCounter;
    PacketState state;
    state.qualityA = packet[1];
    state.qualityB = packet[2];
    std::memset(state.previous, 0, sizeof state.previous);
    std::memset(&state.previousRecord, 0, sizeof state.previousRecord);
    // The colours of kind 4 last from tile to tile until they are sent again; these are the values
    // for a packet that reuses them before sending any.
    uint32_t colourC = 0xFFFFFFFFu;
    uint32_t colourD = pixel(181, 213, 254, rgba);
    uint32_t colourE = 0xFF000000u;
    BitReader runs(packet + 6, offset - 6);
    BitReader data(packet + offset, length - offset);
    // The first bit of the run stream is consumed without effect; the tile kinds start after it.
    runs.bit();
    const int64_t T = (fb->size().width + 7) / 8;
    const int64_t columns = (width + 7) / 8, rows = (height + 7) / 8;
    uint32_t kind = 0;
    uint64_t left = 0;
    int64_t previousX = x - 8, previousY = y;
    auto readColour = [&](uint32_t* colour) {
        const int32_t yy = int32_t(data.bits(8));
        const int32_t p = int32_t(data.bits(6));
        // Chroma has 6 bits and is scaled by 4 to the 0 to 252 range, so 32 is neutral.
        const int32_t r = int32_t(data.bits(6));
        *colour = colorFromYCbCr(yy, 4 * p, 4 * r, rgba);
    };
    for (int64_t j = 0; j < rows; ++j) {
        for (int64_t i = 0; i < columns; ++i) {
            // A run is not tied to a row: it goes on into the next one, and what is left of it
            // after the last tile is dropped.
            if (left == 0) {
                kind = runs.bits(3);
                uint64_t count = 0;
                if (runs.bit()) {
                    const uint32_t a = runs.bits(4);
                    if (a < 15) {
                        // count is the tiles after the first, so a clear flag bit means 1 tile and
                        // a = 0 means 2.
                        count = a + 1;
                    } else {
                        const uint32_t b = runs.bits(8);
                        if (b < 128) {
                            count = b + 16;
                        } else {
                            const uint32_t c = runs.bits(8);
                            // Seven bits per byte, lowest first, with the high bit saying that
                            // another byte follows: 133 and then 2 give 5 + 256 + 16 = 277, a run
                            // of 278 tiles.
                            if (c < 128)
                                count = ((b & 127) | c << 7) + 16;
                            else
                                count = ((b & 127) | (c & 127) << 7 | runs.bits(8) << 14) + 16;
                        }
                    }
                }
                left = count + 1;
            }
            --left;
            const int64_t tx = x + 8 * i, ty = y + 8 * j;
            // The last column and row may be cut: a width of 20 gives tiles of 8, 8 and 4 pixels.
            const int64_t tw = width - 8 * i < 8 ? width - 8 * i : 8;
            const int64_t th = height - 8 * j < 8 ? height - 8 * j : 8;
            const int64_t index = T * (y / 8) + (x / 8) + j * T + i;
            TileRecord& record = m_tileCache[size_t(index)];
            record.generation = int32_t(m_paintCounter);
            // Stays -1 unless the tile is copied from a neighbour, so that a refinement packet
            // finds no source for it.
            record.reference = -1;
            record.sourceX = 0;
            record.sourceY = 0;
            bool put = true;
            KResult r = KResultOK;
            switch (kind) {
            case 0:
                for (uint32_t& p : m_tile)
                    p = kColourA;
                break;
            case 1:
                record.reference = int32_t(index - 1);
                // The source is the tile drawn just before this one, so in the first column it is
                // the last tile of the row above.
                record.sourceX = int16_t(previousX);
                record.sourceY = int16_t(previousY);
                copyOntoTile(fb, previousX, previousY, tx, ty, tw, th);
                put = false;
                break;
            case 2:
                record.reference = int32_t(index - T);
                record.sourceX = int16_t(tx);
                record.sourceY = int16_t(ty - 8);
                copyOntoTile(fb, tx, ty - 8, tx, ty, tw, th);
                put = false;
                break;
            case 3: {
                // A set bit stands for a row wholly in the first colour, with no byte of its own;
                // each clear bit is followed by a byte with one bit per pixel, leftmost highest. A
                // mask of 0xFE is thus followed by a single byte, for the last row.
                const uint32_t rowMask = data.bits(8);
                for (int row = 0; row < 8; ++row) {
                    const uint32_t mask = (rowMask >> (7 - row)) & 1 ? 0xFF : data.bits(8);
                    for (int col = 0; col < 8; ++col)
                        m_tile[8 * row + col] = (mask >> (7 - col)) & 1 ? kColourA : kColourB;
                }
                break;
            }
            case 4: {
                // The first bit tells a tile of two colours from a flat one. The flat colour is
                // kept apart from the pair, so reusing one does not disturb the other.
                const uint32_t m = data.bit();
                const uint32_t reuse = data.bit();
                if (m) {
                    if (!reuse) {
                        readColour(&colourC);
                        readColour(&colourD);
                    }
                    const uint32_t rowMask = data.bits(8);
                    for (int row = 0; row < 8; ++row) {
                        const uint32_t mask = (rowMask >> (7 - row)) & 1 ? 0xFF : data.bits(8);
                        for (int col = 0; col < 8; ++col)
                            m_tile[8 * row + col] = (mask >> (7 - col)) & 1 ? colourC : colourD;
                    }
                } else {
                    if (!reuse)
                        readColour(&colourE);
                    for (uint32_t& p : m_tile)
                        p = colourE;
                }
                break;
            }
            case 5:
                r = dctTile(data, state, record, rgba);
                break;
            case 6: {
                // The high and low bytes are read in separate statements because the order of two
                // reads within one expression is not fixed.
                const uint32_t h = data.bits(8);
                const uint32_t l = data.bits(8);
                r = cacheTile(256 * h + l, rgba);
                break;
            }
            default:
                r = cacheTile(uint32_t(m_cacheLast + 1), rgba);
                break;
            }
            if (r < 0)
                return r;
            // Checked before the put, so a tile decoded from the zeros after the end of the data
            // is not drawn.
            if (runs.spent || data.spent) {
                logMessage(kModule, nullptr, kLogInfo, "error: paint packet ends inside tile %d.", int(index));
                return KResultFBInvalidMessage;
            }
            if (put) {
                if (rgba)
                    fb->putPixelsRGBAWithStride(m_tile, 8, tx, ty, tw, th);
                else
                    fb->putPixelsBGRAWithStride(m_tile, 8, tx, ty, tw, th);
            }
            previousX = tx;
            previousY = ty;
        }
    }
    // A wrong marker is only logged, but one that is not there fails the packet, although its
    // tiles are already drawn.
    const uint32_t marker = data.bits(8);
    if (data.spent)
        return KResultFBInvalidMessage;
    if (marker != 0x6D)
        logMessage(kModule, nullptr, kLogDebug, "EOS marker %x @ (%p).", marker,
                   static_cast<const void*>(data.bytes + data.position() / 8));
    return KResultOK;
}

// A value from -1 to 1: 0 is 0, 10 is 1 and 11 is -1. This is enough where a coarse step of 2 left
// out only the odd values.
static int32_t smallSigned(VLDecoderMVS::BitReader& bits) {
    if (bits.bit() == 0)
        return 0;
    return bits.bit() ? -1 : 1;
}

// Reads the run-and-size Huffman codes of one chroma block. k counts AC coefficients from 0, so
// the zigzag position is k + 1; decoding stops once k reaches count or at an end-of-block symbol.
void VLDecoderMVS::decodeChromaAC(BitReader& bits, int32_t* block, uint32_t count) {
    uint32_t k = 0;
    while (k < count && !bits.spent) {
        // The next 8 bits find any short code at once: the entry has the code's length in its high
        // byte and the symbol in its low byte. 0 means the code is longer or unknown, and it is
        // then extended bit by bit up to 16 bits.
        const uint16_t entry = m_lumaAC.lookahead[bits.peek8()];
        uint32_t symbol;
        if (entry) {
            bits.skip(entry >> 8);
            symbol = entry & 0xFF;
        } else {
            int32_t code = int32_t(bits.bits(8));
            int length = 8;
            while (length < 16 && code > m_lumaAC.maxCode[length]) {
                code = code << 1 | int32_t(bits.bit());
                ++length;
            }
            if (code > m_lumaAC.maxCode[length]) {
                logMessage(kModule, nullptr, kLogDebug, "bad huffman code.");
                // An unknown code ends this block like an end-of-block symbol; the packet goes on.
                symbol = 0;
            } else {
                symbol = m_huffmanValues[code + m_lumaAC.valueOffset[length]];
            }
        }
        const uint32_t run = symbol >> 4, size = symbol & 15;
        if (size) {
            k += run;
            // k is at most 63 and a run at most 15 here, so the index can reach 63 + 15 + 1 = 79.
            // kZigzag must therefore have 80 entries, all of them inside the block.
            block[kZigzag[k + 1 < 80 ? k + 1 : 79]] = kdct::extend(bits.bits(int(size)), size);
            ++k;
        } else if (run == 15) {
            // Run 15 with size 0 is sixteen zeros and no coefficient; any other symbol of size 0
            // ends the block.
            k += 16;
        } else {
            break;
        }
    }
}

// Brings a coarse tile to full precision, draws it into m_tile and adds it to the coefficient
// cache. The caller must have cleared m_blocks, since only the positions sent are written. The
// record is not changed, so refining the tile again starts from the same coarse values.
KResult VLDecoderMVS::refineTile(BitReader& bits, const TileRecord& record, int64_t tileIndex, uint32_t crCount,
                                 uint32_t cbCount, bool rgba) {
    const uint32_t d = record.quality;
    m_blocks[0][0] = record.luma[0];
    // The number of luma coefficients, 1 to 64 with the DC; the DC is final already and those
    // beyond the count stay zero.
    const uint32_t f = bits.bits(6) + 1;
    for (uint32_t k = 1; k < f; ++k) {
        int32_t c = record.luma[k];
        if (k < d) {
            if (c != 0) {
                // The extra bits fill the step dctTile used: 3 bits for 8, 1 bit for 2, and
                // further down 4 bits for 16. They are added away from zero, so a coarse 16 with
                // step 8 becomes 16 to 23 and a coarse -16 becomes -16 to -23.
                const int32_t e = int32_t(bits.bits(d <= 14 ? 3 : 1));
                c = c > 0 ? c + e : c - e;
            } else if (d <= 14) {
                // A coarse zero has no sign to extend, so the whole signed value is sent.
                const KResult r = signedValue(bits, &c);
                if (r < 0)
                    return r;
            } else {
                c = smallSigned(bits);
            }
        } else if (c != 0) {
            const int32_t e = int32_t(bits.bits(d <= 14 ? 4 : 3));
            c = c > 0 ? c + e : c - e;
        } else {
            const KResult r = signedValue(bits, &c);
            if (r < 0)
                return r;
        }
        m_blocks[0][kZigzag[k]] = c;
    }
    if (record.crCount != 1) {
        logMessage(kModule, nullptr, kLogDebug, "PartialUpdate: error: chroma2Count %d, tileIndex %d.",
                   int(record.crCount), int(tileIndex));
        return KResultFBInvalidMessage;
    }
    int32_t c = record.crDC;
    // Restores the bit the step of 2 left out: a coarse 4 becomes 4 or 5, -4 becomes -4 or -5, and
    // 0 becomes -1, 0 or 1. Cr comes before Cb in the stream.
    m_blocks[2][0] = c ? (c > 0 ? c + int32_t(bits.bit()) : c - int32_t(bits.bit())) : smallSigned(bits);
    decodeChromaAC(bits, m_blocks[2], crCount < 64 ? crCount : 64);
    if (record.cbCount != 1) {
        logMessage(kModule, nullptr, kLogDebug, "error: chroma1Count %d, tileIndex %d.", int(record.cbCount),
                   int(tileIndex));
        return KResultFBInvalidMessage;
    }
    c = record.cbDC;
    m_blocks[1][0] = c ? (c > 0 ? c + int32_t(bits.bit()) : c - int32_t(bits.bit())) : smallSigned(bits);
    decodeChromaAC(bits, m_blocks[1], cbCount < 64 ? cbCount : 64);

    ++m_cacheInserted;
    // Advanced before the write, so the first tile goes to slot 1; after slot 64999 the oldest
    // entries are overwritten from 1 on. m_cacheInserted does not wrap with it, and once it passes
    // the limit every slot may be named.
    m_cacheNext = m_cacheNext > 64998 ? 1 : m_cacheNext + 1;
    int8_t* entry = m_coefficientCache.data() + size_t(m_cacheNext) * coefficientCacheEntrySize;
    for (int p = 0; p < 64; ++p)
        entry[p] = int8_t(m_blocks[0][kZigzag[p]]);
    for (int p = 0; p < 15; ++p)
        entry[64 + p] = int8_t(m_blocks[2][kZigzag[p]]);
    for (int p = 0; p < 20; ++p)
        entry[79 + p] = int8_t(m_blocks[1][kZigzag[p]]);
    reconstructBlocks(rgba);
    return KResultOK;
}

// Walks the same tile grid as paintPacket, with two bits per tile: 0 leaves it alone, 1 refines
// it, 2 repeats its copy and 3 draws from the cache. Bytes 1 and 2 bound the chroma AC
// coefficients of each refined tile, Cr first.
KResult VLDecoderMVS::refinementPacket(const uint8_t* packet, uint64_t length, RFBFramebuffer* fb, int64_t x, int64_t y,
                                       int64_t width, int64_t height, bool rgba) {
    if (length < 3)
        return KResultFBInvalidMessage;
    const uint32_t crCount = packet[1], cbCount = packet[2];
    BitReader bits(packet + 3, length - 3);
    const int64_t T = (fb->size().width + 7) / 8;
    const int64_t columns = (width + 7) / 8, rows = (height + 7) / 8;
    const int64_t records = int64_t(m_tileCache.size());
    for (int64_t j = 0; j < rows; ++j) {
        for (int64_t i = 0; i < columns; ++i) {
            clearBlocks();
            const int64_t tx = x + 8 * i, ty = y + 8 * j;
            const int64_t tw = width - 8 * i < 8 ? width - 8 * i : 8;
            const int64_t th = height - 8 * j < 8 ? height - 8 * j : 8;
            const int64_t index = T * (y / 8) + (x / 8) + j * T + i;
            const TileRecord& record = m_tileCache[size_t(index)];
            const uint32_t code = bits.bits(2);
            KResult r = KResultOK;
            bool put = false;
            if (code == 1) {
                r = refineTile(bits, record, index, crCount, cbCount, rgba);
                put = true;
            } else if (code == 2) {
                // The copy is made again because the source may have been refined since. It is
                // skipped when the two generations differ, that is, when source and copy were last
                // painted by different packets.
                if (record.reference >= 0 && record.reference < records &&
                    m_tileCache[size_t(record.reference)].generation == record.generation)
                    copyOntoTile(fb, record.sourceX, record.sourceY, tx, ty, tw, th);
            } else if (code == 3) {
                uint32_t cacheIndex;
                if (bits.bit()) {
                    cacheIndex = uint32_t(m_cacheLast + 1);
                } else {
                    const uint32_t h = bits.bits(8);
                    cacheIndex = 256 * h + bits.bits(8);
                }
                r = cacheTile(cacheIndex, rgba);
                put = true;
            }
            if (r < 0)
                return r;
            if (bits.spent) {
                logMessage(kModule, nullptr, kLogInfo, "error: refinement packet ends inside tile %d.", int(index));
                return KResultFBInvalidMessage;
            }
            if (put) {
                if (rgba)
                    fb->putPixelsRGBAWithStride(m_tile, 8, tx, ty, tw, th);
                else
                    fb->putPixelsBGRAWithStride(m_tile, 8, tx, ty, tw, th);
            }
        }
    }
    // Separate initialisers run from left to right, so the three markers are read in stream order.
    // As in a paint packet, wrong values are logged and missing ones fail.
    const uint32_t marker0 = bits.bits(8), marker1 = bits.bits(8), marker2 = bits.bits(8);
    if (bits.spent)
        return KResultFBInvalidMessage;
    const void* at = bits.bytes + bits.position() / 8;
    if (marker0 != 0x6D)
        logMessage(kModule, nullptr, kLogDebug, "warning: eos marker0 %x instead of 0x6d @ %p (%d).", marker0, at,
                   int(bits.position() / 8));
    if (marker1 != 0x76)
        logMessage(kModule, nullptr, kLogDebug, "warning: eos marker1 %x instead of 0x76 @ %p.", marker1, at);
    if (marker2 != 0x73)
        logMessage(kModule, nullptr, kLogDebug, "warning: eos marker2 %x instead of 0x73 @ %p.", marker2, at);
    return KResultOK;
}
