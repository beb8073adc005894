/*
 * Decodes frames of a bit-packed tile codec into a 32-bit frame buffer. pushSample passes each
 * sample to decodeFrame, which reads optional tables, quantiser and cache reset, then rectangles;
 * decodeRect walks their 8x8 tiles and fills, copies or renders each one. Huffman tables,
 * quantisers, every tile's coefficients and the block cache live on between frames, and later
 * frames refine or refer to them, so frames must be decoded in the order they were sent.
 * setFrameBufferLayer has to supply a frame buffer before the first frame.
 */
#include "display/VLPKVSDecoder.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/VLPLayer.h"
#include "core/KIntRect.h"
#include "core/KLog.h"
#include "core/KRecursiveMutex.h"
#include "imaging/KBitmap.h"
#include "imaging/KBlockDCT.h"
#include "streams/KBitStreamReader.h"

#include <algorithm>
#include <cstring>

static const char* const kModule = "VLPKVSDecoder";
static const char* const kHuffmanModule = "KVS_Huffman";

namespace {

// A block holds horizontal frequency i / 8 and vertical frequency i % 8: position p of the
// stream goes to block index kOrder[p].
const uint8_t* const kOrder = kdct::kZigzagTransposed;

// ITU-T T.81 Tables K.1 and K.2, row by row.
const uint8_t kLumaTable[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const uint8_t kChromaTable[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Tables K.3 to K.6: the count of codes of each length 1 to 16, then the symbols.
const uint8_t kLumaDCCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kChromaDCCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
// Both DC tables have twelve codes and share this list. A symbol is the number of magnitude bits
// that follow its code.
const uint8_t kDCSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// The counts add up to the 162 symbols below: 43 codes of up to 15 bits, and 0x77 = 119 codes of
// 16 bits.
const uint8_t kChromaACCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const uint8_t kChromaACSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Indexes into m_tables, and also the order in which a frame carries its four tables, so the
// values cannot be rearranged.
enum { kLumaDC = 0, kLumaAC = 1, kChromaDC = 2, kChromaAC = 3 };

// Red ends up in the lowest byte and alpha is opaque: bytes 10, 20, 30 (hex) give 0xFF302010.
inline uint32_t rgbaFromBytes(const uint8_t* rgb) {
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16 | 0xFF000000u;
}

}  // namespace

// Most significant bit first over the frame's bytes, through the foundation's bit reader; a read
// past the end fails with KResultInsufficientData and leaves the reader where it was.
struct VLPKVSDecoder::Bits : KBitStreamReader {
    Bits(const uint8_t* b, int32_t length) { init(b, length); }
    uint64_t remaining() const { return uint64_t(bitsRemaining()); }
    // n of 0 to 16.
    KResult read(int n, uint32_t* out) {
        if (n > bitsRemaining())
            return KResultInsufficientData;
        *out = takeBits(n);
        return KResultOK;
    }
    // Has no end check of its own, unlike read: the caller makes sure that 8 bits remain.
    uint32_t peek8() const { return peekBits(8); }
};

// One Huffman table in the form received (counts of lengths 1 to 16 after an ignored first
// byte, the symbol area) and in decoding form.
struct VLPKVSDecoder::Huffman : kdct::HuffmanCodes {
    uint8_t counts[17] = {};
    uint8_t symbols[256] = {};

    // A table that does not build is only logged; the caller gets no result and goes on with the
    // frame. For DC tables, symbols above 15 bring a warning here, and decodeDC fails only if one
    // turns up in the data.
    void build(bool dc) {
        const BuildResult built = HuffmanCodes::build(counts + 1, symbols);
        if (built != kBuilt) {
            logMessage(kHuffmanModule, nullptr, kLogWarn,
                       built == kTooManyCodes ? "bad huffman table 1!" : "bad huffman table 2!");
            return;
        }
        if (dc) {
            int32_t total = 0;
            for (int l = 1; l <= 16; ++l)
                total += counts[l];
            for (int i = 0; i < total; ++i)
                if (symbols[i] > 15) {
                    logMessage(kHuffmanModule, nullptr, kLogWarn, "bad huffman table 3!");
                    break;
                }
        }
    }

    // lengthCounts has no leading byte, so it is copied to counts + 1, leaving counts[l] as the
    // number of codes of length l. valueCount must not exceed the 256 symbols.
    void setDefault(const uint8_t* lengthCounts, const uint8_t* values, int32_t valueCount, bool dc) {
        counts[0] = 0;
        std::memcpy(counts + 1, lengthCounts, 16);
        std::memset(symbols, 0, sizeof(symbols));
        std::memcpy(symbols, values, size_t(valueCount));
        build(dc);
    }

    KResult decode(Bits& bits, uint32_t* symbol) const {
        // Codes of up to 8 bits are found in one step. An entry holds the code length in its high
        // byte and the symbol in its low byte, so 0x0305 drops 3 bits and gives symbol 5; zero
        // means no short code matches. Peeking consumes nothing, so the search below starts at the
        // same bit.
        if (bits.remaining() >= 8) {
            const uint16_t hit = lookahead[bits.peek8()];
            if (hit) {
                bits.dropBits(hit >> 8);
                *symbol = hit & 0xFF;
                return KResultOK;
            }
        }
        // Goes bit by bit for longer codes and for the last few bits of a frame. With the default
        // luma DC table, the bits 011 are no code at length 2 (1 is above the maximum, 0); at
        // length 3 the value 3 is within the maximum of 6, and with an offset of -1 it gives index
        // 2, hence symbol 2.
        int32_t code = 0;
        for (int l = 1; l <= 16; ++l) {
            uint32_t bit;
            const KResult r = bits.read(1, &bit);
            if (r < 0)
                return r;
            code = code << 1 | int32_t(bit);
            if (maxCode[l] >= 0 && code <= maxCode[l]) {
                const int32_t index = valueOffset[l] + code;
                *symbol = index >= 0 && index < 256 ? symbols[index] : 0;
                return KResultOK;
            }
        }
        // Sixteen bits that match no code are consumed and count as symbol 0, without failing: a
        // zero DC value, or the end of the block for AC.
        logMessage(kHuffmanModule, nullptr, kLogWarn, "bad huff input!");
        *symbol = 0;
        return KResultOK;
    }
};

// The default tables let a stream start without sending its own. The quantisers stay zero until
// setQuantFactor first fills them, and until then DCT tiles dequantise to zeros.
VLPKVSDecoder::VLPKVSDecoder() : m_tables(4) {
    logMessage(kModule, this, kLogDebug, "constructor.");
    std::memset(m_lumaQuant, 0, sizeof(m_lumaQuant));
    std::memset(m_chromaQuant, 0, sizeof(m_chromaQuant));
    std::memset(m_block, 0, sizeof(m_block));
    std::memset(m_pixels, 0, sizeof(m_pixels));
    m_tables[kLumaDC].setDefault(kLumaDCCounts, kDCSymbols, 12, true);
    m_tables[kLumaAC].setDefault(kdct::kLumaACCounts, kdct::kLumaACSymbols, 162, false);
    m_tables[kChromaDC].setDefault(kChromaDCCounts, kDCSymbols, 12, true);
    m_tables[kChromaAC].setDefault(kChromaACCounts, kChromaACSymbols, 162, false);
}

VLPKVSDecoder::~VLPKVSDecoder() { logMessage(kModule, this, kLogDebug, "destructor."); }

// The frame buffer is fetched once, here. A null layer, or one that is no MVLPFrameBufferLayer,
// leaves it null, and decodeFrame then fails.
void VLPKVSDecoder::setFrameBufferLayer(KObject* layer) {
    m_layer = layer;
    MVLPFrameBufferLayer* fbLayer = layer ? kQueryClass<MVLPFrameBufferLayer>(static_cast<MObject*>(layer)) : nullptr;
    m_frameBuffer = fbLayer ? fbLayer->frameBuffer() : nullptr;
}

// decodeFrame reads the rectangle only while the first frame sets up the picture; a later call
// does not move the layer.
void VLPKVSDecoder::setDisplayRect(const KIntRect& rect) {
    std::lock_guard<std::mutex> lock(m_displayRectLock);
    m_displayRect = rect;
}

KSmartPtr<KString> VLPKVSDecoder::codecName() { return KString::stringWithUTF8String(" KVS"); }

KResult VLPKVSDecoder::setInputType(KMediaType* type) {
    return type && type->format() == kVLPMediaFormatKVS ? KResultOK : KResultFail;
}

KResult VLPKVSDecoder::pushSample(KMediaSample* sample) {
    if (!sample || !sample->buffer() || !sample->type())
        return KResultFail;
    KMediaSampleBuffer* buffer = sample->buffer();
    return decodeFrame(static_cast<const uint8_t*>(buffer->bytes()), buffer->length(),
                       sample->type()->intForKey(kKMediaTypeWidth), sample->type()->intForKey(kKMediaTypeHeight));
}

VLPKVSDecoder::TileState* VLPKVSDecoder::tileAt(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= m_tilesAcross || row >= m_tilesDown)
        return nullptr;
    return const_cast<TileState*>(&m_tiles[size_t(row) * size_t(m_tilesAcross) + size_t(column)]);
}

// Points into the live tile state, whose contents change as further frames are decoded; null for a
// tile outside the picture.
const int16_t* VLPKVSDecoder::tileCoefficients(int32_t column, int32_t row) const {
    const TileState* state = tileAt(column, row);
    return state ? state->coefficients : nullptr;
}

uint8_t VLPKVSDecoder::tileCoefficientCount(int32_t column, int32_t row) const {
    const TileState* state = tileAt(column, row);
    return state ? state->coefficientCount : 0;
}

KResult VLPKVSDecoder::decodeFrame(const uint8_t* bytes, uint64_t length, int32_t width, int32_t height) {
    // Declared before the locker, so this reference is released after the mutex it owns has been
    // unlocked.
    KSmartPtr<RFBFramebuffer> fb = m_frameBuffer;
    if (!fb || (!bytes && length))
        return KResultFail;
    // The layer draws its frame buffer under the frame buffer's (recursive) mutex: held for the
    // whole frame, including the first frame's layer placement, the screen never shows half of it.
    KLocker<KRecursiveMutex> locker(fb->mutex());
    if (!m_conversionSetUp) {
        logMessage(kModule, this, kLogDebug, "setting up optimizations: %d.", int(fb->internalFormat()));
        m_conversionSetUp = true;
    }
    // The first frame that gets through this block fixes the picture size; later width and height
    // arguments are ignored. m_initialised is set last, so after a failure in here the next frame
    // tries again.
    if (!m_initialised) {
        if (width <= 0 || height <= 0 || width > int32_t(maximumSide) || height > int32_t(maximumSide)) {
            logMessage(kModule, this, kLogDebug, "bad picture size %dx%d.", int(width), int(height));
            return KResultFail;
        }
        m_width = width;
        m_height = height;
        // Rounded up so that a partial tile at the edge has state too: 1366 pixels need 171 tiles,
        // the last one 6 pixels wide.
        m_tilesAcross = (width + 7) / 8;
        m_tilesDown = (height + 7) / 8;
        if (fb->setPhysicalSize(width, height) < 0)
            return KResultFail;
        if (VLPLayer* layer = m_layer ? kQueryClass<VLPLayer>(static_cast<MObject*>(m_layer.get())) : nullptr) {
            // A further display's picture lies where that display lies on the desktop.
            KIntRect placed{0, 0, width, height};
            {
                std::lock_guard<std::mutex> lock(m_displayRectLock);
                if (m_displayRect.width > 0 && m_displayRect.height > 0)
                    placed = m_displayRect;
            }
            layer->setFrame(placed);
        }
        TileState zero{};
        m_tiles.assign(size_t(m_tilesAcross) * size_t(m_tilesDown), zero);
        m_initialised = true;
    }
    const int32_t format = fb->internalFormat();
    if (format != KBitmapFormatRGBA32 && format != KBitmapFormatBGRA32) {
        logMessage(kModule, this, kLogDebug, "frame buffer format %d is not a 32-bit format.", int(format));
        return KResultFail;
    }

    // The bit reader counts bytes in 32 bits; no frame comes near that.
    if (length > uint64_t(INT32_MAX))
        return KResultFail;
    // A frame of no bytes gets this far and fails on the header read. The three header bits
    // announce tables (4), quantiser (2) and cache reset (1), and their data follow in that order.
    Bits bits(bytes, int32_t(length));
    uint32_t header;
    KResult r = bits.read(3, &header);
    if (r < 0)
        return r;
    if (header & 4) {
        logMessage(kModule, this, kLogDebug, "have huff tables.");
        for (int t = 0; t < 4; ++t) {
            Huffman& table = m_tables[size_t(t)];
            // Each table takes 179 bytes, 716 for all four, and starts at whatever bit the reader
            // has reached. Reading into a buffer first means that a frame which ends inside a
            // table leaves that table as it was.
            uint8_t raw[17 + 162];
            for (uint8_t& byte : raw) {
                uint32_t v;
                if ((r = bits.read(8, &v)) < 0)
                    return r;
                byte = uint8_t(v);
            }
            std::memcpy(table.counts, raw, 17);
            std::memset(table.symbols, 0, sizeof(table.symbols));
            std::memcpy(table.symbols, raw + 17, 162);
            table.build(t == kLumaDC || t == kChromaDC);
        }
    }
    if (header & 2) {
        logMessage(kModule, this, kLogDebug, "have quant factor.");
        uint32_t q;
        if ((r = bits.read(6, &q)) < 0)
            return r;
        setQuantFactor(uint8_t(q));
        logMessage(kModule, this, kLogDebug, "quant factor: %d.", int(q));
    }
    if (header & 1) {
        logMessage(kModule, this, kLogDebug, "invalidated cache.");
        // Only the counters are reset; m_cache keeps its memory. Tile type 8 checks its index
        // against m_validCount, so it cannot name an older entry until that slot has been written
        // again.
        m_nextIndex = 0;
        m_validCount = 0;
    }
    for (;;) {
        // Only command 2 ends a frame successfully; the other three values each introduce a
        // rectangle. Running out of bits before the end command is a failure, though the tiles
        // decoded so far stay drawn.
        uint32_t command;
        if ((r = bits.read(2, &command)) < 0)
            return r;
        if (command == 2)
            return KResultOK;
        // x and y count tiles and are multiplied by 8 below, while w and h are in pixels. The
        // increment is sent less one, so 0 to 63 stand for 1 to 64 coefficients.
        uint32_t x, y, w, h, increment;
        if ((r = bits.read(13, &x)) < 0 || (r = bits.read(13, &y)) < 0 || (r = bits.read(16, &w)) < 0 ||
            (r = bits.read(16, &h)) < 0 || (r = bits.read(6, &increment)) < 0)
            return r;
        if ((r = decodeRect(bits, int32_t(x) * 8, int32_t(y) * 8, int32_t(w), int32_t(h), int32_t(increment) + 1)) < 0)
            return r;
    }
}

KResult VLPKVSDecoder::decodeRect(Bits& bits, int32_t x, int32_t y, int32_t width, int32_t height, int32_t increment) {
    // A width or height of 0 gives no tiles: nothing more is read for the rectangle, and nothing
    // is marked dirty.
    const int64_t columns = (int64_t(width) + 7) / 8;
    const int64_t rows = (int64_t(height) + 7) / 8;
    const int64_t tiles = columns * rows;
    RFBFramebuffer* fb = m_frameBuffer;
    // A tile outside the picture is read like any other, so that the tiles after it are read
    // where they lie, but draws nothing; its state is the scratch one, which starts every
    // rectangle zeroed. The rectangle's declared size costs nothing by itself: every tile that
    // is read takes at least four bits of the frame, and a skip run passes its tiles at once.
    m_outsideTile = TileState{};
    for (int64_t t = 0; t < tiles; ++t) {
        const int64_t c = t % columns;
        const int64_t r = t / columns;
        const int64_t px = x + 8 * c;
        const int64_t py = y + 8 * r;
        // The tile is cut to what is left of the rectangle and of the picture. A rectangle 20
        // pixels wide has 3 columns, and the last one shows 20 - 16 = 4 pixels.
        const int64_t visibleColumns = std::max<int64_t>(0, std::min<int64_t>({8, width - 8 * c, m_width - px}));
        const int64_t visibleRows = std::max<int64_t>(0, std::min<int64_t>({8, height - 8 * r, m_height - py}));
        // Rectangles start on multiples of 8, so each of their tiles is exactly one tile of the
        // picture and px / 8 finds its state.
        TileState* inside =
            tileAt(int32_t(std::min<int64_t>(px / 8, INT32_MAX)), int32_t(std::min<int64_t>(py / 8, INT32_MAX)));
        TileState& state = inside ? *inside : m_outsideTile;
        const bool drawn = visibleColumns > 0 && visibleRows > 0;
        uint32_t type;
        KResult result = bits.read(4, &type);
        if (result < 0)
            return result;
        switch (type) {
        case 0:
        case 1:
            if (drawn)
                fb->fillRectWithColor(type ? 0xFFFFFFFFu : 0xFF000000u, px, py, visibleColumns, visibleRows);
            state.tileType = type;
            break;
        case 2: {
            uint8_t rgb[3];
            for (uint8_t& byte : rgb) {
                uint32_t v;
                if ((result = bits.read(8, &v)) < 0)
                    return result;
                byte = uint8_t(v);
            }
            if (drawn)
                fb->fillRectWithColor(rgbaFromBytes(rgb), px, py, visibleColumns, visibleRows);
            state.tileType = type;
            break;
        }
        case 3:
        case 4: {
            // Two-colour tile: three bytes for clear bits, three for set bits, then one mask byte
            // per row. Type 4 sends all 14 bytes; type 3 sends only the 8 mask bytes and uses the
            // black and white preset here.
            uint8_t payload[14] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
            const int first = type == 3 ? 6 : 0;
            for (int i = first; i < 14; ++i) {
                uint32_t v;
                if ((result = bits.read(8, &v)) < 0)
                    return result;
                payload[i] = uint8_t(v);
            }
            const uint32_t clear = rgbaFromBytes(payload), set = rgbaFromBytes(payload + 3);
            // The lowest bit is the leftmost pixel: a row byte of 0x05 sets columns 0 and 2.
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    m_pixels[8 * row + column] = (payload[6 + row] >> column) & 1 ? set : clear;
            if (drawn)
                fb->putPixelsRGBAWithStride(m_pixels, 8, px, py, visibleColumns, visibleRows);
            state.tileType = type;
            break;
        }
        case 5:
        case 6: {
            const bool left = type == 5;
            if ((left && px < 8) || (!left && py < 8)) {
                logMessage(kModule, this, kLogDebug,
                           left ? "assert: @ ST %d:%d, repeat left: x < 8" : "assert: @ ST %d:%d, repeat above: y < 8",
                           int(c), int(r));
                return KResultFail;
            }
            // The neighbour of a tile inside the picture is inside it too.
            if (inside) {
                *inside = *tileAt(int32_t(px / 8) - (left ? 1 : 0), int32_t(py / 8) - (left ? 0 : 1));
                // The state taken over above includes the coefficients, so a later refinement
                // continues from the neighbour's block. The pixels are copied from the frame
                // buffer as they stand, not rendered again.
                copyNeighbour(left ? px - 8 : px, left ? py : py - 8, px, py, visibleColumns, visibleRows);
            } else if (const TileState* neighbour =
                           tileAt(int32_t(std::min<int64_t>(px / 8 - (left ? 1 : 0), INT32_MAX)),
                                  int32_t(std::min<int64_t>(py / 8 - (left ? 0 : 1), INT32_MAX)))) {
                m_outsideTile = *neighbour;
            }
            break;
        }
        case 7:
            if ((result = dctTile(bits, state, increment)) < 0)
                return result;
            if (drawn)
                renderBlock(px, py, visibleColumns, visibleRows);
            state.tileType = 7;
            break;
        case 8: {
            uint32_t index;
            if ((result = bits.read(16, &index)) < 0)
                return result;
            if (index >= std::min<uint32_t>(m_validCount, cacheEntries)) {
                logMessage(kModule, this, kLogDebug, "assert: bad index: %d, have %d.", int(index), int(m_validCount));
                return KResultFail;
            }
            // m_block is what renderBlock draws from, and the tile's state gets its own copy, so a
            // refinement can start from the cached block. cacheIndex records which entry the tile
            // came from.
            const CacheEntry& entry = m_cache[index];
            std::memcpy(m_block, entry.coefficients, sizeof(m_block));
            std::memcpy(state.coefficients, entry.coefficients, sizeof(state.coefficients));
            state.coefficientCount = entry.coefficientCount;
            state.cacheIndex = uint16_t(index);
            state.tileType = 8;
            if (drawn)
                renderBlock(px, py, visibleColumns, visibleRows);
            break;
        }
        case 9:
            if (state.cacheIndex >= cacheEntries)
                return KResultFail;
            // Draws nothing and reads no further bits: only the tile's coefficient count changes,
            // to that of its cache entry, or to 0 when the cache has not grown that far.
            state.coefficientCount = state.cacheIndex < m_cache.size() ? m_cache[state.cacheIndex].coefficientCount : 0;
            break;
        case 10: {
            // The count includes this tile, and the loop itself adds one to t: 3 adds 2 here and
            // so passes this tile and the next two. Passed tiles keep their pixels and state.
            uint32_t n;
            if ((result = bits.read(16, &n)) < 0)
                return result;
            // n = 0 passes this tile and the next 65,535.
            t += n == 0 ? 65535 : int64_t(n) - 1;
            break;
        }
        default:
            logMessage(kModule, this, kLogDebug, "assert: unknown tile type: %d:", int(type));
            logMessage(kModule, this, kLogDebug, "rect %d:%d %dx%d @ ST %d:%d.", int(x), int(y), int(width),
                       int(height), int(c), int(r));
            return KResultFail;
        }
    }
    // The whole rectangle is marked once, after its last tile, and clipped to the picture because
    // its declared size may reach beyond it.
    if (tiles > 0)
        fb->addDirtyRect(KIntRect::intersection(KIntRect{x, y, width, height}, KIntRect{0, 0, m_width, m_height}));
    return KResultOK;
}

// Reads a new block or the next coefficients of one already held. With an increment of 16, a fresh
// tile gets the DC value and positions 1 to 15, and the next pass reads positions 16 to 31. A tile
// that already holds all 64 has first equal to last and reads no coefficients.
KResult VLPKVSDecoder::dctTile(Bits& bits, TileState& state, int32_t increment) {
    uint32_t flags;
    KResult r = bits.read(2, &flags);
    if (r < 0)
        return r;
    const bool fresh = (flags & 2) != 0;
    const bool storeBack = (flags & 1) != 0;
    int32_t first, last;
    if (fresh) {
        std::memset(m_block, 0, sizeof(m_block));
        first = 1;
        last = std::min(increment, 64);
    } else {
        std::memcpy(m_block, state.coefficients, sizeof(m_block));
        first = std::min<int32_t>(state.coefficientCount, 64);
        last = std::min(first + increment, 64);
    }
    state.coefficientCount = uint8_t(last);
    // The second and third components share the chroma tables. Their coefficients lie at offsets
    // 64 and 128 of m_block.
    const Huffman* dc[3] = {&m_tables[kLumaDC], &m_tables[kChromaDC], &m_tables[kChromaDC]};
    const Huffman* ac[3] = {&m_tables[kLumaAC], &m_tables[kChromaAC], &m_tables[kChromaAC]};
    for (int component = 0; component < 3; ++component) {
        int16_t* block = m_block + 64 * component;
        if (fresh && (r = decodeDC(bits, *dc[component], block)) < 0)
            return r;
        if (last > 1 && (r = decodeAC(bits, *ac[component], block, first, last)) < 0)
            return r;
    }
    std::memcpy(state.coefficients, m_block, sizeof(m_block));
    if (fresh) {
        CacheEntry& entry = cacheEntry(m_nextIndex);
        std::memcpy(entry.coefficients, m_block, sizeof(m_block));
        entry.coefficientCount = state.coefficientCount;
        // Fresh blocks fill the cache in a circle: after the last entry, writing starts again at 0
        // and replaces the oldest. The encoder's indexes rely on this order, so every fresh tile
        // must take a slot, even one outside the picture.
        m_nextIndex = m_nextIndex + 1 >= cacheEntries ? 0 : m_nextIndex + 1;
        if (m_validCount < cacheEntries)
            ++m_validCount;
    }
    // A tile outside the picture names no cache entry of its own.
    if (storeBack && &state != &m_outsideTile) {
        if (state.cacheIndex >= cacheEntries)
            return KResultFail;
        CacheEntry& entry = cacheEntry(state.cacheIndex);
        std::memcpy(entry.coefficients, m_block, sizeof(m_block));
        entry.coefficientCount = state.coefficientCount;
    }
    return KResultOK;
}

// The cache grows as its entries are written, to at most `cacheEntries`: a stream that never
// fills it costs no more than it uses, and a decoder made for one frame (a new stream's first)
// does not clear 19 MB first. Entries start zeroed.
VLPKVSDecoder::CacheEntry& VLPKVSDecoder::cacheEntry(uint32_t index) {
    // index must be below cacheEntries. The first write makes 1024 entries; writing index 1024
    // then makes 2048, unless the limit is lower. Growing moves the entries, so a returned
    // reference must not be kept across another call.
    if (index >= m_cache.size())
        m_cache.resize(std::min<size_t>(cacheEntries, std::max<size_t>({size_t(index) + 1, 2 * m_cache.size(), 1024})),
                       CacheEntry{});
    return m_cache[index];
}

namespace {

// T.81's EXTEND: s bits of magnitude category s to a signed value.
KResult readExtended(VLPKVSDecoder::Bits& bits, uint32_t size, int16_t* value);

}  // namespace

// The value read is the DC coefficient itself. Nothing is added from the previous block, as JPEG's
// prediction would do, so tiles can be skipped or decoded on their own.
KResult VLPKVSDecoder::decodeDC(Bits& bits, const Huffman& table, int16_t* block) {
    uint32_t s;
    KResult r = table.decode(bits, &s);
    if (r < 0)
        return r;
    // A DC table whose symbols pass 15 is still used, but no coefficient has more than 15
    // magnitude bits: such a symbol is corrupt data and ends the frame.
    if (s > 15) {
        logMessage(kModule, this, kLogDebug, "assert: DC size %d.", int(s));
        return KResultFail;
    }
    return readExtended(bits, s, &block[0]);
}

KResult VLPKVSDecoder::decodeAC(Bits& bits, const Huffman& table, int16_t* block, int32_t first, int32_t last) {
    int32_t zeros = 0;
    while (first < last) {
        uint32_t b;
        KResult r = table.decode(bits, &b);
        if (r < 0)
            return r;
        // Sixteen zeros are only counted here. first stays put, and the positions are cleared once
        // the next coefficient shows how far the run goes.
        if (b == 0xF0) {
            zeros += 16;
            continue;
        }
        // End of block clears just the rest of this pass; positions from last onwards are left
        // alone.
        if (b == 0) {
            for (int32_t p = first; p < last; ++p)
                block[kOrder[p]] = 0;
            return KResultOK;
        }
        // The high four bits are a further run of zeros, the low four the magnitude size. With
        // first = 1, the symbols 0xF0 and 0x32 give k = 1 + 16 + 3 = 20 and read 2 bits; the next
        // search starts at 21.
        const int32_t k = first + zeros + int32_t(b >> 4);
        if (k >= 80) {
            logMessage(kModule, this, kLogDebug, "assert: zero run to position %d.", int(k));
            return KResultFail;
        }
        for (int32_t p = first; p < k; ++p)
            block[kOrder[p]] = 0;
        if ((r = readExtended(bits, b & 15, &block[kOrder[k]])) < 0)
            return r;
        zeros = 0;
        first = k + 1;
    }
    return KResultOK;
}

namespace {

KResult readExtended(VLPKVSDecoder::Bits& bits, uint32_t size, int16_t* value) {
    // Size 0 stands for the value 0 and has no bits. For size 3 the bits 101 give 5, while 010,
    // whose top bit is clear, gives 2 - 7 = -5.
    if (size == 0) {
        *value = 0;
        return KResultOK;
    }
    uint32_t v;
    const KResult r = bits.read(int(size), &v);
    if (r < 0)
        return r;
    *value = int16_t(kdct::extend(v, size));
    return KResultOK;
}

}  // namespace

void VLPKVSDecoder::setQuantFactor(uint8_t q) {
    if (q == m_quantFactor)
        return;
    logMessage(kModule, this, kLogDebug, "changing quant factor from %d to %d.", int(m_quantFactor), int(q));
    // The table value is halved in integers before it is multiplied: with q = 4, an entry of 11
    // gives 5 * 4 = 20, stored doubled as 40. Products below 16 are raised to 16, so no quantiser
    // is less than 32. With q at most 63 the upper bound is not reached; the largest product is 60
    // * 63 = 3780.
    for (int i = 0; i < 64; ++i) {
        m_lumaQuant[i] = int16_t(2 * std::min(std::max(kLumaTable[i] / 2 * int32_t(q), 16), 16384));
        m_chromaQuant[i] = int16_t(2 * std::min(std::max(kChromaTable[i] / 2 * int32_t(q), 16), 16384));
    }
    if (m_quantFactor != 0 && m_quantFactor < q) {
        // Coefficients held from a finer quantiser are scaled down by a power of two. n counts the
        // halvings that bring q to the old factor or below: from 4 to 20 it goes 20, 10, 5, 2, so
        // n = 3 and the divisor is 8. A falling factor, or the first one, changes no coefficients.
        int n = 0;
        for (uint32_t v = q; v > m_quantFactor; v /= 2)
            ++n;
        logMessage(kModule, this, kLogDebug, "shifting %d bit(s) right.", n);
        const int32_t divisor = 1 << n;
        // Only tiles last drawn from coefficients are scaled. Division rounds towards zero, so -5
        // / 8 becomes 0, where an arithmetic shift would give -1.
        for (TileState& state : m_tiles)
            if (state.tileType == 7 || state.tileType == 8)
                for (int16_t& coefficient : state.coefficients)
                    coefficient = int16_t(coefficient / divisor);
    }
    m_quantFactor = q;
}

// Dequantised coefficients are in sixteenths of JPEG's DCT units: value x factor / 16.
void VLPKVSDecoder::renderBlock(int64_t px, int64_t py, int64_t columns, int64_t rows) {
    float samples[3][64];
    for (int component = 0; component < 3; ++component) {
        const int16_t* quant = component == 0 ? m_lumaQuant : m_chromaQuant;
        const int16_t* block = m_block + 64 * component;
        float f[64];
        // A coefficient of 3 with a quantiser of 64 gives 3 * 64 / 16 = 12.
        for (int i = 0; i < 64; ++i)
            f[i] = float(block[i]) * float(quant[i]) / 16.0f;
        // The layout must match kOrder, which puts horizontal frequency in i / 8; another one
        // would swap the block's axes.
        kdct::inverseTransform(f, samples[component], kdct::Layout::horizontalRows);
    }
    kdct::pixelsFromYCbCr(samples[0], samples[1], samples[2], m_pixels, true);
    if (columns > 0 && rows > 0)
        m_frameBuffer->putPixelsRGBAWithStride(m_pixels, 8, px, py, columns, rows);
}

void VLPKVSDecoder::copyNeighbour(int64_t sx, int64_t sy, int64_t px, int64_t py, int64_t columns, int64_t rows) {
    RFBFramebuffer* fb = m_frameBuffer;
    // The 8x8 copy serves whole tiles only; a tile cut by the picture or rectangle edge is copied
    // row by row, so that nothing beyond its visible part is written.
    if (columns == 8 && rows == 8) {
        fb->copyBlock8x8(sx, sy, px, py);
        return;
    }
    KBitmap* bitmap = fb->bitmap();
    if (!bitmap || columns <= 0 || rows <= 0)
        return;
    const int64_t bpp = bitmap->bytesPerPixel();
    // Source and target lie 8 pixels apart in one direction, and at most 8 columns and rows are
    // copied, so no row reads pixels that this loop has already written.
    for (int64_t i = 0; i < rows; ++i)
        std::memmove(bitmap->rowPointer(py + i) + px * bpp, bitmap->rowPointer(sy + i) + sx * bpp,
                     size_t(columns * bpp));
}
