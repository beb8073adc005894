#include "core/KStringEncoding.h"

#include "core/KDebug.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kHighBits8 = 0x8080808080808080ULL;
constexpr uint64_t kHighBits16 = 0xFF80FF80FF80FF80ULL;

// A failure report shows the bytes around the fault, never the whole input: a broken megabyte
// of clipboard text must not flood the debug output.
constexpr uint64_t kDumpContext = 32;
constexpr uint64_t kDumpMaximum = 64;

inline bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

enum class Fault {
    None,
    TwoByte,     // "fail1": bad or missing continuation, or an overlong two-byte form
    Long,        // "fail2": the same for a three- or four-byte lead
    Lead,        // "fail3": a byte that cannot lead a sequence
    Surrogate,   // an encoded surrogate in a three-byte sequence
    OutOfRange,  // a four-byte value above U+10FFFF
};

void dumpAround(const uint8_t* bytes, uint64_t count, uint64_t position) {
    uint64_t start = position > kDumpContext ? position - kDumpContext : 0;
    uint64_t length = count - start < kDumpMaximum ? count - start : kDumpMaximum;
    hexDump(bytes + start, static_cast<int32_t>(length), 3);
}

// A length count's failures are reported as a conversion's are (the message above debug level 2,
// the dump at 3), not at every level: the bytes often come from a peer, and the default level
// would put a line and a dump on the user's terminal for each malformed string it sends.
void report(const char* message, bool messageFirst, const uint8_t* bytes, uint64_t count, uint64_t position) {
    bool print = debugVerbose();
    if (messageFirst && print)
        debugPrint("%s", message);
    dumpAround(bytes, count, position);
    if (!messageFirst && print)
        debugPrint("%s", message);
}

void reportDecode(Fault fault, const uint8_t* bytes, uint64_t count, uint64_t position) {
    switch (fault) {
    case Fault::TwoByte:
        report("conv utf8 fail1", true, bytes, count, position);
        break;
    case Fault::Long:
        report("conv utf8 fail2", false, bytes, count, position);
        break;
    case Fault::Lead:
        report("conv utf8 fail3", false, bytes, count, position);
        break;
    case Fault::Surrogate:
        report("conv utf8 fail surrogate1", false, bytes, count, position);
        break;
    case Fault::OutOfRange:
        report("utf8 fail surrogate1", false, bytes, count, position);
        break;
    case Fault::None:
        break;
    }
}

void reportCount(Fault fault, const uint8_t* bytes, uint64_t count, uint64_t position) {
    switch (fault) {
    case Fault::TwoByte:
        report("len utf8 fail1", true, bytes, count, position);
        break;
    case Fault::Long:
    // The count refuses whatever the decoding would refuse, so that the two agree on every
    // input; a sequence for no character is counted as a malformed long one.
    case Fault::Surrogate:
    case Fault::OutOfRange:
        report("len utf8 fail2", false, bytes, count, position);
        break;
    case Fault::Lead:
        report("len utf8 fail3", false, bytes, count, position);
        break;
    case Fault::None:
        break;
    }
}

// One multi-byte sequence at p[0] (p[0] >= 0x80). Gives the code point and its byte length.
// Overlong forms are rejected: they let "/" or NUL slip past checks made on the decoded text.
// `checkSurrogates` is off for the UTF-32 walk, which hands out raw values.
inline Fault decodeSequence(const uint8_t* p, uint64_t left, bool checkSurrogates, uint32_t* value, uint64_t* length) {
    uint8_t b = p[0];
    if ((b & 0xE0) == 0xC0) {
        if (left < 2 || !isContinuation(p[1]) || b < 0xC2)
            return Fault::TwoByte;
        *value = (static_cast<uint32_t>(b & 0x1F) << 6) | (p[1] & 0x3F);
        *length = 2;
        return Fault::None;
    }
    if ((b & 0xF0) == 0xE0) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return Fault::Long;
        uint32_t v =
            (static_cast<uint32_t>(b & 0x0F) << 12) | (static_cast<uint32_t>(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (v < 0x800)
            return Fault::Long;
        if (checkSurrogates && v >= 0xD800 && v <= 0xDFFF)
            return Fault::Surrogate;
        *value = v;
        *length = 3;
        return Fault::None;
    }
    if ((b & 0xF8) == 0xF0) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return Fault::Long;
        uint32_t v = (static_cast<uint32_t>(b & 0x07) << 18) | (static_cast<uint32_t>(p[1] & 0x3F) << 12) |
                     (static_cast<uint32_t>(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (v < 0x10000)
            return Fault::Long;
        // Past U+10FFFF is no character: the UTF-32 walk refuses it as well.
        if (v > 0x10FFFF)
            return Fault::OutOfRange;
        *value = v;
        *length = 4;
        return Fault::None;
    }
    return Fault::Lead;
}

inline uint64_t load64(const void* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

}  // namespace

bool countUTF16UnitsOfUTF8(const uint8_t* bytes, uint64_t count, uint64_t* unitCount) {
    uint64_t units = 0;
    uint64_t i = 0;
    while (i < count) {
        while (i + 8 <= count && (load64(bytes + i) & kHighBits8) == 0) {
            i += 8;
            units += 8;
        }
        if (i >= count)
            break;
        if (bytes[i] < 0x80) {
            i++;
            units++;
            continue;
        }
        uint32_t value;
        uint64_t length;
        Fault fault = decodeSequence(bytes + i, count - i, true, &value, &length);
        if (fault != Fault::None) {
            reportCount(fault, bytes, count, i);
            return false;
        }
        i += length;
        units += length == 4 ? 2 : 1;
    }
    *unitCount = units;
    return true;
}

bool convertUTF8ToUTF16(const uint8_t* bytes, uint64_t count, uint16_t* units, uint64_t* unitsWritten) {
    uint64_t i = 0;
    uint16_t* out = units;
    while (i < count) {
        // Almost all protocol and file text is ASCII: widen a block at a time until a lead byte.
#if defined(__SSE2__)
        while (i + 16 <= count) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            if (_mm_movemask_epi8(block))
                break;
            __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
            out += 16;
            i += 16;
        }
#endif
        while (i + 8 <= count) {
            uint64_t w = load64(bytes + i);
            if (w & kHighBits8)
                break;
            for (int k = 0; k < 8; k++)
                out[k] = static_cast<uint16_t>((w >> (8 * k)) & 0xFF);
            out += 8;
            i += 8;
        }
        if (i >= count)
            break;
        uint8_t b = bytes[i];
        if (b < 0x80) {
            *out++ = b;
            i++;
            continue;
        }
        uint32_t value;
        uint64_t length;
        Fault fault = decodeSequence(bytes + i, count - i, true, &value, &length);
        if (fault != Fault::None) {
            reportDecode(fault, bytes, count, i);
            return false;
        }
        if (value >= 0x10000) {
            value -= 0x10000;
            *out++ = static_cast<uint16_t>(0xD800 + (value >> 10));
            *out++ = static_cast<uint16_t>(0xDC00 + (value & 0x3FF));
        } else {
            *out++ = static_cast<uint16_t>(value);
        }
        i += length;
    }
    *unitsWritten = static_cast<uint64_t>(out - units);
    return true;
}

bool convertUTF8ToUTF32(const uint8_t* bytes, uint64_t count, uint32_t* values, uint64_t* valuesWritten) {
    uint64_t i = 0;
    uint64_t n = 0;
    while (i < count) {
        uint8_t b = bytes[i];
        if (b < 0x80) {
            values[n++] = b;
            i++;
            continue;
        }
        uint32_t value;
        uint64_t length;
        Fault fault = decodeSequence(bytes + i, count - i, false, &value, &length);
        if (fault != Fault::None) {
            reportDecode(fault, bytes, count, i);
            return false;
        }
        values[n++] = value;
        i += length;
    }
    *valuesWritten = n;
    return true;
}

int utf8SequenceLength(uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    if ((lead & 0xFC) == 0xF8)
        return 5;
    if ((lead & 0xFE) == 0xFC)
        return 6;
    return -1;
}

bool convertUTF16ToUTF8(const uint16_t* units, uint64_t count, bool utf8, uint8_t* bytes, uint64_t* unitsConsumed,
                        uint64_t* bytesWritten) {
    uint64_t i = 0;
    uint8_t* out = bytes;
    bool ok = true;
    while (i < count) {
        while (i + 4 <= count) {
            uint64_t w = load64(units + i);
            if (w & kHighBits16)
                break;
            out[0] = static_cast<uint8_t>(w);
            out[1] = static_cast<uint8_t>(w >> 16);
            out[2] = static_cast<uint8_t>(w >> 32);
            out[3] = static_cast<uint8_t>(w >> 48);
            out += 4;
            i += 4;
        }
        if (i >= count)
            break;
        uint16_t u = units[i];
        if (u <= 0x7F) {
            *out++ = static_cast<uint8_t>(u);
            i++;
            continue;
        }
        if (!utf8) {
            ok = false;
            break;
        }
        if (u <= 0x7FF) {
            *out++ = static_cast<uint8_t>(0xC0 | (u >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
            i++;
            continue;
        }
        if (u < 0xD800 || u > 0xDFFF) {
            *out++ = static_cast<uint8_t>(0xE0 | (u >> 12));
            *out++ = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
            i++;
            continue;
        }
        if (u > 0xDBFF || i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
            ok = false;
            break;
        }
        uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
        *out++ = static_cast<uint8_t>(0xF0 | (cp >> 18));
        *out++ = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        i += 2;
    }
    *unitsConsumed = i;
    *bytesWritten = static_cast<uint64_t>(out - bytes);
    return ok;
}
