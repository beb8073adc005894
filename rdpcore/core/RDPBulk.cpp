#include "RDPBulk.h"

#include "RDPBulkTables.h"

#include "core/KLog.h"
#include "streams/KBitSpanWriter.h"
#include "streams/KBitStreamReader.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const kModule = "mmpc_dec";

constexpr uint32_t kRdp6Window = 32768;

// The source is read a token at a time: one window of the reader holds a whole token (at most
// 49 bits for MPPC, 54 for RDP 6.0), whose fields are taken from it and which the reader then
// moves past. `used` counts the token's bits taken so far; a field is taken only when the source
// holds all of it (`available` bits from the token's start). The MPPC schemes pack their bits
// most significant first (the window's top bit is the next one), the RDP 6.0 scheme least
// significant first within each byte (the window's bottom bit is the next one).
bool fieldHighFirst(uint64_t window, int64_t available, int& used, int n, uint32_t* value) {
    if (used + n > available) {
        return false;
    }
    *value = n == 0 ? 0 : uint32_t((window << used) >> (64 - n));
    used += n;
    return true;
}

bool fieldLowFirst(uint64_t window, int64_t available, int& used, int n, uint32_t* value) {
    if (used + n > available) {
        return false;
    }
    *value = uint32_t((window >> used) & ((uint64_t(1) << n) - 1));
    used += n;
    return true;
}

KBitStreamReader readerOver(const uint8_t* src, int srcSize) {
    KBitStreamReader reader;
    reader.init(src, srcSize);
    return reader;
}

// The window of a decompression call: the history and the write position. Every write goes
// through here, so no stream can reach outside the history.
struct HistoryWriter {
    uint8_t* start;
    uint8_t* end;  // one past the history's last byte
    uint8_t* dst;

    bool literal(uint8_t value) {
        if (dst >= end) {
            return false;
        }
        *dst++ = value;
        return true;
    }
    // A copy from `offset` bytes back, byte by byte forward so that a length above the offset
    // repeats the last `offset` bytes. A source before the history's start wraps round to its
    // end, where the bytes from before the last move to the front still lie.
    bool copy(uint32_t offset, uint32_t length) {
        const uint64_t size = uint64_t(end - start);
        if (offset > size || length > uint64_t(end - dst)) {
            return false;
        }
        if (offset > uint64_t(dst - start)) {
            size_t from = size_t(uint64_t(dst - start) + size - offset);
            for (uint32_t i = 0; i < length; i++) {
                dst[i] = start[from];
                from = from + 1 == size ? 0 : from + 1;
            }
            dst += length;
            return true;
        }
        const uint8_t* from = dst - offset;
        if (offset >= length) {
            std::memcpy(dst, from, length);
            dst += length;
            return true;
        }
        for (uint32_t i = 0; i < length; i++) {
            dst[i] = from[i];
        }
        dst += length;
        return true;
    }
};

// The position and content resets of the MPPC schemes.
void applyMppcResets(rdp_mppc_dec* ctx, int flags) {
    if (flags & PACKET_AT_FRONT) {
        ctx->history_ptr = ctx->history_buf;
    }
    if (flags & PACKET_FLUSHED) {
        std::memset(ctx->history_buf, 0, RDP_BULK_HISTORY_SIZE);
        ctx->history_ptr = ctx->history_buf;
    }
}

// A PDU sent uncompressed joins the history as it is.
int appendRaw(rdp_mppc_dec* ctx, const uint8_t* src, int srcSize, uint32_t* rlen) {
    const uint8_t* end = ctx->history_buf + RDP_BULK_HISTORY_SIZE;
    if (uint64_t(srcSize) > uint64_t(end - ctx->history_ptr)) {
        return 0;
    }
    if (srcSize > 0) {
        std::memcpy(ctx->history_ptr, src, size_t(srcSize));
    }
    ctx->history_ptr += srcSize;
    *rlen = uint32_t(srcSize);
    return 1;
}

// The length of match of both MPPC schemes: 0 for 3, else k ones, a zero and k + 1 bits for
// 2^(k+1) + value. False for a truncated item or more ones than the scheme allows.
bool readMppcLength(uint64_t window, int64_t available, int& used, int maxOnes, uint32_t* length) {
    int ones = 0;
    uint32_t bit = 0;
    for (;;) {
        if (!fieldHighFirst(window, available, used, 1, &bit)) {
            return false;
        }
        if (bit == 0) {
            break;
        }
        if (++ones > maxOnes) {
            return false;
        }
    }
    if (ones == 0) {
        *length = 3;
        return true;
    }
    uint32_t value = 0;
    if (!fieldHighFirst(window, available, used, ones + 1, &value)) {
        return false;
    }
    *length = (uint32_t(1) << (ones + 1)) + value;
    return true;
}

bool checkHistory(const rdp_mppc_dec* ctx, const char* nullText) {
    if (ctx == nullptr || ctx->history_buf == nullptr || ctx->history_ptr == nullptr) {
        logMessage(kModule, ctx, kLogWarn, "%s", nullText);
        return false;
    }
    return true;
}

bool checkSource(const uint8_t* src, int srcSize) { return srcSize >= 0 && (src != nullptr || srcSize == 0); }

// The copy offset of an MPPC copy tuple, by its prefix: three classes with the 8 KB history, four
// with the 64 KB one (RFC 2118, MS-RDPBCGR 3.1.8.4).
bool readMppcOffset(uint64_t window, int64_t available, int& used, bool largeHistory, uint32_t* offset) {
    uint32_t v = 0;
    if (!largeHistory) {
        const uint32_t top4 = uint32_t(window >> 60);
        if (top4 == 0xF) {
            if (!fieldHighFirst(window, available, used, 10, &v))
                return false;
            *offset = v & 0x3F;
        } else if (top4 == 0xE) {
            if (!fieldHighFirst(window, available, used, 12, &v))
                return false;
            *offset = 64 + (v & 0xFF);
        } else {
            if (!fieldHighFirst(window, available, used, 16, &v))
                return false;
            *offset = 320 + (v & 0x1FFF);
        }
        return true;
    }
    if (uint32_t(window >> 59) == 0x1F) {
        if (!fieldHighFirst(window, available, used, 11, &v))
            return false;
        *offset = v & 0x3F;
    } else if (uint32_t(window >> 59) == 0x1E) {
        if (!fieldHighFirst(window, available, used, 13, &v))
            return false;
        *offset = 64 + (v & 0xFF);
    } else if (uint32_t(window >> 60) == 0xE) {
        if (!fieldHighFirst(window, available, used, 15, &v))
            return false;
        *offset = 320 + (v & 0x7FF);
    } else {
        if (!fieldHighFirst(window, available, used, 19, &v))
            return false;
        *offset = (2368 + (v & 0xFFFF)) & 0xFFFF;
    }
    return true;
}

// The MPPC decompressor of both history sizes: literals and copy tuples into the history.
int decompressMppc(rdp_mppc_dec* ctx, const uint8_t* src, int srcSize, int flags, uint32_t* roff, uint32_t* rlen,
                   bool largeHistory) {
    if (!checkHistory(ctx, largeHistory ? "decompress_rdp_5: null\n" : "decompress_rdp_4: null\n") ||
        !checkSource(src, srcSize)) {
        return 0;
    }
    *roff = uint32_t(ctx->history_ptr - ctx->history_buf);
    *rlen = 0;
    applyMppcResets(ctx, flags);
    if (flags & (PACKET_AT_FRONT | PACKET_FLUSHED)) {
        *roff = 0;
    }
    if (!(flags & PACKET_COMPRESSED)) {
        return appendRaw(ctx, src, srcSize, rlen);
    }
    HistoryWriter out{ctx->history_buf, ctx->history_buf + RDP_BULK_HISTORY_SIZE, ctx->history_ptr};
    KBitStreamReader bits = readerOver(src, srcSize);
    for (;;) {
        const int64_t available = bits.bitsRemaining();
        if (available < 8) {
            break;
        }
        const uint64_t window = bits.peekWindow();
        int used = 0;
        uint32_t v = 0;
        if ((window >> 63) == 0) {
            if (!fieldHighFirst(window, available, used, 8, &v) || !out.literal(uint8_t(v))) {
                return 0;
            }
        } else if ((window >> 62) == 2) {
            if (!fieldHighFirst(window, available, used, 9, &v) || !out.literal(uint8_t(0x80 | (v & 0x7F)))) {
                return 0;
            }
        } else {
            uint32_t offset = 0;
            uint32_t length = 0;
            if (!readMppcOffset(window, available, used, largeHistory, &offset) ||
                !readMppcLength(window, available, used, largeHistory ? 14 : 11, &length) ||
                !out.copy(offset, length)) {
                return 0;
            }
        }
        bits.dropBits(used);
    }
    *rlen = uint32_t(out.dst - ctx->history_ptr);
    ctx->history_ptr = out.dst;
    return 1;
}

int decompress_rdp_4(rdp_mppc_dec* ctx, const uint8_t* src, int srcSize, int flags, uint32_t* roff, uint32_t* rlen) {
    logMessage(kModule, ctx, kLogDebug, "decompress_rdp_4:\n");
    return decompressMppc(ctx, src, srcSize, flags, roff, rlen, false);
}

int decompress_rdp_5(rdp_mppc_dec* ctx, const uint8_t* src, int srcSize, int flags, uint32_t* roff, uint32_t* rlen) {
    return decompressMppc(ctx, src, srcSize, flags, roff, rlen, true);
}

// Direct lookup of a prefix code: the next 13 bits index an entry holding the symbol (high bits)
// and its code length (low 4 bits); 0 marks a bit pattern that starts no code.
struct PrefixTable {
    uint16_t entries[1 << rdpbulk::kMaxCodeLength];

    PrefixTable(const uint16_t* codes, const uint8_t* lengths, int symbols) : entries() {
        for (int s = 0; s < symbols; s++) {
            const int len = lengths[s];
            for (uint32_t high = 0; high < (uint32_t(1) << (rdpbulk::kMaxCodeLength - len)); high++) {
                entries[codes[s] | (high << len)] = uint16_t((s << 4) | len);
            }
        }
    }
};

const PrefixTable& lecTable() {
    static const PrefixTable table(rdpbulk::kLecCode, rdpbulk::kLecLength, rdpbulk::kLecSymbols);
    return table;
}

const PrefixTable& lomTable() {
    static const PrefixTable table(rdpbulk::kLomCode, rdpbulk::kLomLength, rdpbulk::kLomSymbols);
    return table;
}

// One symbol; false when the bits start no code or the code runs past the source.
bool readSymbol(uint64_t window, int64_t available, int& used, const PrefixTable& table, int* symbol) {
    const uint16_t entry = table.entries[(window >> used) & ((uint32_t(1) << rdpbulk::kMaxCodeLength) - 1)];
    const int length = entry & 0xF;
    if (entry == 0 || used + length > available) {
        return false;
    }
    used += length;
    *symbol = entry >> 4;
    return true;
}

int decompress_rdp_6(rdp_mppc_dec* ctx, const uint8_t* src, int srcSize, int flags, uint32_t* roff, uint32_t* rlen) {
    if (!checkHistory(ctx, "decompress_rdp_6: null\n") || ctx->offset_cache == nullptr || !checkSource(src, srcSize)) {
        return 0;
    }
    *roff = uint32_t(ctx->history_ptr - ctx->history_buf);
    *rlen = 0;
    if (flags & PACKET_FLUSHED) {
        // Flushing wipes whatever moving to the front would have kept.
        ctx->history_ptr = ctx->history_buf;
        std::memset(ctx->history_buf, 0, RDP_BULK_HISTORY_SIZE);
        std::memset(ctx->offset_cache, 0, 4 * sizeof(uint16_t));
        *roff = 0;
    } else if (flags & PACKET_AT_FRONT) {
        // The sliding window keeps the last 32 KB before the write position; a position that
        // has not yet written that much has no such window.
        if (*roff < kRdp6Window) {
            return 0;
        }
        std::memmove(ctx->history_buf, ctx->history_ptr - kRdp6Window, kRdp6Window);
        ctx->history_ptr = ctx->history_buf + kRdp6Window;
        *roff = kRdp6Window;
    }
    if (!(flags & PACKET_COMPRESSED)) {
        return appendRaw(ctx, src, srcSize, rlen);
    }
    const PrefixTable& lec = lecTable();
    const PrefixTable& lom = lomTable();
    uint16_t* cache = ctx->offset_cache;
    HistoryWriter out{ctx->history_buf, ctx->history_buf + RDP_BULK_HISTORY_SIZE, ctx->history_ptr};
    KBitStreamReader bits = readerOver(src, srcSize);
    for (;;) {
        const int64_t available = bits.bitsRemaining();
        if (available < 8) {
            break;
        }
        const uint64_t window = bits.peekWindowLowFirst();
        int used = 0;
        int symbol = 0;
        if (!readSymbol(window, available, used, lec, &symbol)) {
            return 0;
        }
        if (symbol < rdpbulk::kLecEndOfStream) {
            if (!out.literal(uint8_t(symbol))) {
                return 0;
            }
            bits.dropBits(used);
            continue;
        }
        if (symbol == rdpbulk::kLecEndOfStream) {
            break;
        }
        uint32_t offset = 0;
        if (symbol < rdpbulk::kLecFirstCachedOffset) {
            const int index = symbol - rdpbulk::kLecFirstCopyOffset;
            uint32_t extra = 0;
            if (!fieldLowFirst(window, available, used, rdpbulk::kCopyOffsetBits[index], &extra)) {
                return 0;
            }
            offset = rdpbulk::kCopyOffsetBase[index] - 1 + extra;
            cache[3] = cache[2];
            cache[2] = cache[1];
            cache[1] = cache[0];
            cache[0] = uint16_t(offset);
        } else {
            const int index = symbol - rdpbulk::kLecFirstCachedOffset;
            offset = cache[index];
            if (index != 0) {
                cache[index] = cache[0];
                cache[0] = uint16_t(offset);
            }
        }
        int lengthSymbol = 0;
        uint32_t extra = 0;
        if (!readSymbol(window, available, used, lom, &lengthSymbol) ||
            !fieldLowFirst(window, available, used, rdpbulk::kLomBits[lengthSymbol], &extra)) {
            return 0;
        }
        if (!out.copy(offset, rdpbulk::kLomBase[lengthSymbol] + extra)) {
            return 0;
        }
        bits.dropBits(used);
    }
    *rlen = uint32_t(out.dst - ctx->history_ptr);
    ctx->history_ptr = out.dst;
    return 1;
}

}  // namespace

bool mppc_dec_init(rdp_mppc_dec* ctx) {
    if (ctx == nullptr) {
        return false;
    }
    ctx->history_buf = static_cast<uint8_t*>(std::calloc(RDP_BULK_HISTORY_SIZE, 1));
    ctx->offset_cache = static_cast<uint16_t*>(std::calloc(4, sizeof(uint16_t)));
    if (ctx->history_buf == nullptr || ctx->offset_cache == nullptr) {
        mppc_dec_uninit(ctx);
        return false;
    }
    ctx->history_buf_end = ctx->history_buf + RDP_BULK_HISTORY_SIZE - 1;
    ctx->history_ptr = ctx->history_buf;
    return true;
}

void mppc_dec_uninit(rdp_mppc_dec* ctx) {
    if (ctx == nullptr) {
        return;
    }
    std::free(ctx->history_buf);
    std::free(ctx->offset_cache);
    ctx->history_buf = nullptr;
    ctx->history_buf_end = nullptr;
    ctx->history_ptr = nullptr;
    ctx->offset_cache = nullptr;
}

int decompress_rdp(rdp_mppc_dec* ctx, const uint8_t* src, int srcSize, int flags, uint32_t* roff, uint32_t* rlen) {
    if (roff == nullptr || rlen == nullptr) {
        return 0;
    }
    switch (flags & PACKET_COMPR_TYPE_MASK) {
    case PACKET_COMPR_TYPE_8K:
        return decompress_rdp_4(ctx, src, srcSize, flags, roff, rlen);
    case PACKET_COMPR_TYPE_64K:
        return decompress_rdp_5(ctx, src, srcSize, flags, roff, rlen);
    case PACKET_COMPR_TYPE_RDP6:
        return decompress_rdp_6(ctx, src, srcSize, flags, roff, rlen);
    case PACKET_COMPR_TYPE_RDP61:
        return 0;
    default:
        // Two hex digits, as "%2.2x" gives them in printf: the logger's formatter takes no
        // precision for integers and would pad with a space instead.
        logMessage(kModule, ctx, kLogDebug, "invalid RDP compression code 0x%02x\n", flags & PACKET_COMPR_TYPE_MASK);
        return 0;
    }
}

namespace {

uint16_t crc16Of3(const uint8_t* p) {
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < 3; i++) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
        }
    }
    return crc;
}

void putLiteral(KBitSpanWriter& bits, uint8_t value) {
    if (value < 0x80) {
        bits.put(value, 8);
    } else {
        bits.put(0x100 | (value & 0x7F), 9);  // 10 and the low 7 bits
    }
}

void putCopyOffset64K(KBitSpanWriter& bits, uint32_t offset) {
    if (offset < 64) {
        bits.put((0x1F << 6) | offset, 11);
    } else if (offset < 320) {
        bits.put((0x1E << 8) | (offset - 64), 13);
    } else if (offset < 2368) {
        bits.put((0xE << 11) | (offset - 320), 15);
    } else {
        bits.put((0x6 << 16) | (offset - 2368), 19);
    }
}

// 3 is a single 0; otherwise k ones, a zero and the k + 1 low bits of a length in
// [2^(k+1), 2^(k+2)).
void putLengthOfMatch(KBitSpanWriter& bits, uint32_t length) {
    if (length == 3) {
        bits.put(0, 1);
        return;
    }
    int top = 31 - __builtin_clz(length);  // length in [2^top, 2^(top+1))
    const int ones = top - 1;
    bits.put(((uint32_t(1) << ones) - 1) << 1, ones + 1);
    bits.put(length & ((uint32_t(1) << top) - 1), top);
}

constexpr uint32_t kMaxMatch = 65535;

void resetHistory(rdp_mppc_enc* enc) {
    enc->historyOffset = 0;
    std::memset(enc->hash_table, 0, size_t(enc->hash_table_size) * sizeof(uint16_t));
}

int compress64K(rdp_mppc_enc* enc, const uint8_t* src, int len) {
    enc->flags = PACKET_COMPR_TYPE_64K;
    enc->bytes_in_opb = 0;
    if (enc->first_pkt) {
        enc->flagsHold |= PACKET_AT_FRONT;
        enc->first_pkt = 0;
    }
    if (enc->historyOffset + len > enc->historySize) {
        enc->flagsHold |= PACKET_AT_FRONT;
        resetHistory(enc);
    }
    uint8_t* history = enc->historyBuffer;
    const uint32_t base = uint32_t(enc->historyOffset);
    const uint32_t end = base + uint32_t(len);  // the data stored so far ends here
    std::memcpy(history + base, src, size_t(len));
    enc->historyOffset += len;

    // Compressed output that reaches the input's size is useless, so the writer stops there.
    std::memset(enc->outputBuffer, 0, size_t(len));
    KBitSpanWriter bits(enc->outputBuffer, size_t(len));
    uint16_t* hash = enc->hash_table;
    uint32_t p = base;
    if (base == 0) {
        // Nothing precedes the first bytes of a fresh history.
        for (; p < 2 && p < end; p++) {
            if (p + 2 < end) {
                hash[crc16Of3(history + p)] = uint16_t(p);
            }
            putLiteral(bits, history[p]);
        }
    }
    while (p + 2 < end && !bits.full()) {
        const uint16_t h = crc16Of3(history + p);
        const uint32_t candidate = hash[h];
        hash[h] = uint16_t(p);
        if (candidate < p && std::memcmp(history + candidate, history + p, 3) == 0) {
            uint32_t length = 3;
            while (p + length < end && length < kMaxMatch && history[candidate + length] == history[p + length]) {
                length++;
            }
            for (uint32_t q = p + 1; q < p + length && q + 2 < end; q++) {
                hash[crc16Of3(history + q)] = uint16_t(q);
            }
            putCopyOffset64K(bits, p - candidate);
            putLengthOfMatch(bits, length);
            p += length;
        } else {
            putLiteral(bits, history[p]);
            p++;
        }
    }
    for (; p < end && !bits.full(); p++) {
        putLiteral(bits, history[p]);
    }
    const size_t written = bits.finish();
    if (bits.full() || written >= size_t(len)) {
        resetHistory(enc);
        enc->flagsHold |= PACKET_FLUSHED;
        enc->first_pkt = 1;
        return 1;
    }
    enc->bytes_in_opb = int(written);
    enc->flags |= enc->flagsHold | PACKET_COMPRESSED;
    enc->flagsHold = 0;
    return 1;
}

}  // namespace

rdp_mppc_enc* mppc_enc_new(int protocol_type) {
    int size = 0;
    if (protocol_type == 1) {
        size = 8192;
    } else if (protocol_type == 2) {
        size = 65536;
    } else {
        return nullptr;
    }
    auto* enc = static_cast<rdp_mppc_enc*>(std::calloc(1, sizeof(rdp_mppc_enc)));
    if (enc == nullptr) {
        return nullptr;
    }
    enc->protocol_type = protocol_type;
    enc->historySize = size;
    enc->hash_table_size = size;
    enc->historyBuffer = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
    enc->outputBufferPlus = static_cast<uint8_t*>(std::calloc(size_t(size) + 64, 1));
    enc->hash_table = static_cast<uint16_t*>(std::calloc(size_t(size), sizeof(uint16_t)));
    if (enc->historyBuffer == nullptr || enc->outputBufferPlus == nullptr || enc->hash_table == nullptr) {
        mppc_enc_free(enc);
        return nullptr;
    }
    enc->outputBuffer = enc->outputBufferPlus + 64;
    enc->first_pkt = 1;
    return enc;
}

void mppc_enc_free(rdp_mppc_enc* enc) {
    if (enc == nullptr) {
        return;
    }
    std::free(enc->historyBuffer);
    std::free(enc->outputBufferPlus);
    std::free(enc->hash_table);
    std::free(enc);
}

int mppc_compress(rdp_mppc_enc* enc, const uint8_t* src, int len) {
    if (enc == nullptr || src == nullptr || len <= 0 || len > enc->historySize) {
        return 0;
    }
    if (enc->protocol_type != 2) {
        return 0;
    }
    return compress64K(enc, src, len);
}
