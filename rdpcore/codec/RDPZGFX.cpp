#include "RDPZGFX.h"
#include "core/KResult.h"

#include "streams/KBitStreamReader.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct ZGFXToken {
    uint8_t prefixLength;
    uint16_t prefixCode;
    uint8_t valueBits;
    bool match;  // else a literal
    uint32_t valueBase;
};

// Ordered by prefix length so that the first entry of a prefix's length that equals it is the
// token; the codes form a prefix-free set. The table has all forty entries of the standard's
// (26 literals, 14 matches): each match's base is the one before it plus the range of its value
// bits, so no distance is left without a code.
constexpr ZGFXToken kTokens[] = {
    {1, 0b0, 8, false, 0},
    {5, 0b10001, 5, true, 0},
    {5, 0b10010, 7, true, 32},
    {5, 0b10011, 9, true, 160},
    {5, 0b10100, 10, true, 672},
    {5, 0b10101, 12, true, 1696},
    {5, 0b11000, 0, false, 0x00},
    {5, 0b11001, 0, false, 0x01},
    {6, 0b101100, 14, true, 5792},
    {6, 0b101101, 15, true, 22176},
    {6, 0b110100, 0, false, 0x02},
    {6, 0b110101, 0, false, 0x03},
    {6, 0b110110, 0, false, 0xFF},
    {7, 0b1011100, 18, true, 54944},
    {7, 0b1011101, 20, true, 317088},
    {7, 0b1101110, 0, false, 0x04},
    {7, 0b1101111, 0, false, 0x05},
    {7, 0b1110000, 0, false, 0x06},
    {7, 0b1110001, 0, false, 0x07},
    {7, 0b1110010, 0, false, 0x08},
    {7, 0b1110011, 0, false, 0x09},
    {7, 0b1110100, 0, false, 0x0A},
    {7, 0b1110101, 0, false, 0x0B},
    {7, 0b1110110, 0, false, 0x3A},
    {7, 0b1110111, 0, false, 0x3B},
    {7, 0b1111000, 0, false, 0x3C},
    {7, 0b1111001, 0, false, 0x3D},
    {7, 0b1111010, 0, false, 0x3E},
    {7, 0b1111011, 0, false, 0x3F},
    {7, 0b1111100, 0, false, 0x40},
    {7, 0b1111101, 0, false, 0x80},
    {8, 0b10111100, 20, true, 1365664},
    {8, 0b10111101, 21, true, 2414240},
    {8, 0b11111100, 0, false, 0x0C},
    {8, 0b11111101, 0, false, 0x38},
    {8, 0b11111110, 0, false, 0x39},
    {8, 0b11111111, 0, false, 0x66},
    {9, 0b101111100, 22, true, 4511392},
    {9, 0b101111101, 23, true, 8705696},
    {9, 0b101111110, 24, true, 17094304},
};
constexpr uint8_t kMaxPrefixLength = 9;

void historyWrite(ZGFX_CONTEXT* c, const uint8_t* src, size_t count) {
    // A segment never exceeds the output buffer, far below the history's size.
    size_t first = ZGFX_HISTORY_SIZE - c->historyIndex;
    if (first > count)
        first = count;
    std::memcpy(c->historyBuffer + c->historyIndex, src, first);
    std::memcpy(c->historyBuffer, src + first, count - first);
    c->historyIndex = static_cast<uint32_t>((c->historyIndex + count) % ZGFX_HISTORY_SIZE);
}

bool outputLiteral(ZGFX_CONTEXT* c, uint8_t byte) {
    if (c->outputCount >= ZGFX_SEGMENT_MAX_OUTPUT)
        return false;
    c->outputBuffer[c->outputCount++] = byte;
    c->historyBuffer[c->historyIndex] = byte;
    if (++c->historyIndex == ZGFX_HISTORY_SIZE)
        c->historyIndex = 0;
    return true;
}

// Copies `count` bytes from `distance` bytes back in the history; a distance below the count
// repeats the distance's bytes, which the byte-wise copy through the history gives by itself.
bool outputMatch(ZGFX_CONTEXT* c, uint32_t distance, uint32_t count) {
    if (distance == 0 || distance > ZGFX_HISTORY_SIZE || count > ZGFX_SEGMENT_MAX_OUTPUT - c->outputCount)
        return false;
    uint32_t from = (c->historyIndex + ZGFX_HISTORY_SIZE - distance) % ZGFX_HISTORY_SIZE;
    uint8_t* out = c->outputBuffer + c->outputCount;
    if (distance >= count && from + count <= ZGFX_HISTORY_SIZE) {
        std::memcpy(out, c->historyBuffer + from, count);
        c->outputCount += count;
        historyWrite(c, out, count);
        return true;
    }
    if (from + count <= ZGFX_HISTORY_SIZE && c->historyIndex + count <= ZGFX_HISTORY_SIZE) {
        // A repeat of the last `distance` bytes, built in the history by copies that double:
        // everything from `from` up to what is written so far repeats with that period.
        uint8_t* src = c->historyBuffer + from;
        uint8_t* dst = c->historyBuffer + c->historyIndex;
        uint32_t copied = 0;
        while (copied < count) {
            const uint32_t n = std::min(copied + distance, count - copied);
            std::memcpy(dst + copied, src, n);
            copied += n;
        }
        std::memcpy(out, dst, count);
        c->outputCount += count;
        c->historyIndex = (c->historyIndex + count) % ZGFX_HISTORY_SIZE;
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = c->historyBuffer[from];
        if (++from == ZGFX_HISTORY_SIZE)
            from = 0;
        out[i] = byte;
        c->historyBuffer[c->historyIndex] = byte;
        if (++c->historyIndex == ZGFX_HISTORY_SIZE)
            c->historyIndex = 0;
    }
    c->outputCount += count;
    return true;
}

// The token of every 9-bit prefix, found once: a prefix-free code means the first entry whose
// code starts the nine bits is the one bit-by-bit matching finds.
struct TokenLookup {
    int8_t index[1 << kMaxPrefixLength];
    TokenLookup() : index() {
        for (int bits = 0; bits < (1 << kMaxPrefixLength); ++bits) {
            index[bits] = -1;
            for (size_t i = 0; i < sizeof(kTokens) / sizeof(kTokens[0]); ++i) {
                const ZGFXToken& t = kTokens[i];
                if ((bits >> (kMaxPrefixLength - t.prefixLength)) == t.prefixCode) {
                    index[bits] = static_cast<int8_t>(i);
                    break;
                }
            }
        }
    }
};

// The length of a match: a 0 for 3, else k ones (at most 15: anything longer cannot fit a
// segment), a 0 and k + 1 bits for 2^(k+1) plus their value; at most 32 bits, read from one
// window. False when the segment's bits end first.
bool readMatchLength(KBitStreamReader& in, int64_t bitsTotal, uint32_t* length) {
    const int64_t remaining = bitsTotal - in.bitPosition();
    const uint64_t window = in.peekWindow();
    const int ones = ~window == 0 ? 64 : __builtin_clzll(~window);
    if (ones == 0) {
        if (remaining < 1)
            return false;
        in.dropBits(1);
        *length = 3;
        return true;
    }
    const int bits = 2 * ones + 2;
    if (ones > 15 || bits > remaining)
        return false;
    const uint32_t extra = uint32_t((window << (ones + 1)) >> (64 - (ones + 1)));
    in.dropBits(bits);
    *length = (uint32_t(1) << (ones + 1)) + extra;
    return true;
}

// The tokens of one compressed segment. Each token's prefix, value and a raw run's count come
// from one window of the reader (at most 48 bits), a match's length from a second one; the
// window may hold the unused bits of the last byte and zeros past the segment, which is why
// every field is checked against the segment's `bitsTotal` before the reader moves past it.
bool decodeBits(ZGFX_CONTEXT* c, KBitStreamReader& in, int64_t bitsTotal) {
    static const TokenLookup lookup;
    for (;;) {
        const int64_t remaining = bitsTotal - in.bitPosition();
        if (remaining <= 0)
            return true;
        const uint64_t window = in.peekWindow();
        const int index = lookup.index[window >> (64 - kMaxPrefixLength)];
        if (index < 0) {
            // No code starts so: its bits are dropped and a new token starts after them.
            if (remaining < kMaxPrefixLength)
                return false;
            in.dropBits(kMaxPrefixLength);
            continue;
        }
        const ZGFXToken& token = kTokens[index];
        const int used = token.prefixLength + token.valueBits;
        if (used > remaining)
            return false;
        uint32_t value = token.valueBase;
        if (token.valueBits != 0)
            value += uint32_t((window << token.prefixLength) >> (64 - token.valueBits));
        if (!token.match) {
            in.dropBits(used);
            if (!outputLiteral(c, static_cast<uint8_t>(value)))
                return false;
            continue;
        }
        if (value == 0) {
            // A raw run: a byte count, then the bytes from the next byte boundary on.
            if (used + 15 > remaining)
                return false;
            const uint32_t count = uint32_t((window << used) >> (64 - 15));
            in.dropBits(used + 15);
            in.alignToByte();
            const int64_t start = in.bytePosition;
            if (start * 8 > bitsTotal || int64_t(count) * 8 > bitsTotal - start * 8 ||
                count > ZGFX_SEGMENT_MAX_OUTPUT - c->outputCount)
                return false;
            const uint8_t* bytes = in.bytes + start;
            std::memcpy(c->outputBuffer + c->outputCount, bytes, count);
            historyWrite(c, bytes, count);
            c->outputCount += count;
            in.bytePosition += int32_t(count);
            continue;
        }
        in.dropBits(used);
        uint32_t length = 0;
        if (!readMatchLength(in, bitsTotal, &length) || !outputMatch(c, value, length))
            return false;
    }
}

bool decompressSegment(ZGFX_CONTEXT* c, const uint8_t* segment, size_t size) {
    if (size == 0)
        return false;
    c->outputCount = 0;
    const uint8_t header = segment[0];
    const uint8_t* data = segment + 1;
    const size_t dataSize = size - 1;
    if ((header & ZGFX_PACKET_COMPRESSED) == 0) {
        if (dataSize > ZGFX_SEGMENT_MAX_OUTPUT)
            return false;
        std::memcpy(c->outputBuffer, data, dataSize);
        historyWrite(c, data, dataSize);
        c->outputCount = dataSize;
        return true;
    }
    // The last byte counts the unused low bits of the byte before it. A segment beyond the
    // reader's reach would give far more than a segment's output.
    if (dataSize == 0 || dataSize - 1 > size_t(INT32_MAX))
        return false;
    const uint8_t unused = data[dataSize - 1];
    if (unused > 7 || (dataSize == 1 && unused != 0))
        return false;
    KBitStreamReader in;
    in.init(data, int32_t(dataSize - 1));
    return decodeBits(c, in, int64_t(dataSize - 1) * 8 - unused);
}

uint8_t* allocateResult(size_t size) {
    // One byte at least, so that an empty result is still a buffer the caller frees.
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

}  // namespace

ZGFX_CONTEXT* zgfx_context_new(bool compressor) {
    auto* c = static_cast<ZGFX_CONTEXT*>(std::calloc(1, sizeof(ZGFX_CONTEXT)));
    if (!c)
        return nullptr;
    c->compressor = compressor;
    zgfx_context_reset(c);
    return c;
}

void zgfx_context_reset(ZGFX_CONTEXT* context) {
    if (context)
        context->historyIndex = 0;
}

void zgfx_context_free(ZGFX_CONTEXT* context) { std::free(context); }

void zgfx_buffer_free(uint8_t* buffer) { std::free(buffer); }

int zgfx_decompress(ZGFX_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst, uint32_t* dstSize) {
    if (!dst || !dstSize)
        return KResultFail;
    *dst = nullptr;
    *dstSize = 0;
    if (!context || !src || srcSize == 0)
        return KResultFail;
    if (src[0] == ZGFX_SEGMENTED_SINGLE) {
        if (!decompressSegment(context, src + 1, srcSize - 1))
            return KResultFail;
        uint8_t* out = allocateResult(context->outputCount);
        if (!out)
            return KResultFail;
        std::memcpy(out, context->outputBuffer, context->outputCount);
        *dst = out;
        *dstSize = static_cast<uint32_t>(context->outputCount);
        return 1;
    }
    if (src[0] != ZGFX_SEGMENTED_MULTIPART || srcSize < 7)
        return KResultFail;
    KByteReader in(src, srcSize);
    in.skip(1);
    const uint32_t segmentCount = in.u16le();
    const uint32_t uncompressedSize = in.u32le();
    // Each segment has a size field and a header byte, and gives at most a full output buffer:
    // a larger total cannot be honest, and is not allocated.
    if (uint64_t(segmentCount) * 5 > srcSize - 7 ||
        uint64_t(uncompressedSize) > uint64_t(segmentCount) * ZGFX_SEGMENT_MAX_OUTPUT)
        return KResultFail;
    uint8_t* out = allocateResult(uncompressedSize);
    if (!out)
        return KResultFail;
    size_t written = 0;
    for (uint32_t i = 0; i < segmentCount; ++i) {
        const uint32_t size = in.u32le();
        const uint8_t* segment = in.bytes(size);
        if (!in.ok() || !decompressSegment(context, segment, size) ||
            context->outputCount > uncompressedSize - written) {
            std::free(out);
            return KResultFail;
        }
        std::memcpy(out + written, context->outputBuffer, context->outputCount);
        written += context->outputCount;
    }
    // A result the segments do not fill would hand the caller uninitialised bytes.
    if (written != uncompressedSize) {
        std::free(out);
        return KResultFail;
    }
    *dst = out;
    *dstSize = uncompressedSize;
    return 1;
}
