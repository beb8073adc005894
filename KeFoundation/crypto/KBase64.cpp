/*
 * Turns bytes into Base64 text and back. The encoders share encodeInto, which writes into a buffer
 * the caller has already sized with encodedLength, after a check against kLongestEncodable.
 * Decoding drops the trailing '=', sizes its result from what is left and looks each unit up in
 * kDecode. Both directions move 24 bits at a time, three bytes against four characters, and treat
 * the short tail separately.
 */
#include "crypto/KBase64.h"

#include "core/KString.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 6-bit values of the alphabet's characters, 0xff for every other byte. Built at compile time
// so that decoding works from other static initialisers too.
struct DecodeTable {
    uint8_t values[128];
};

constexpr DecodeTable makeDecodeTable() {
    DecodeTable table{};
    for (int i = 0; i < 128; ++i)
        table.values[i] = 0xff;
    // Has to follow the 0xff fill, which it overwrites at the 64 alphabet positions.
    for (int i = 0; i < 64; ++i)
        table.values[uint8_t(kAlphabet[i])] = uint8_t(i);
    return table;
}

constexpr DecodeTable kDecode = makeDecodeTable();

// Callers have checked that 4 * ceil(length / 3) does not overflow.
uint64_t encodedLength(uint64_t length) { return (length / 3 + (length % 3 ? 1 : 0)) * 4; }

// This is 3 * (2^62 - 2) bytes, which encode to 4 * (2^62 - 2) = 2^64 - 8 characters, so
// encodedLength cannot wrap up to here.
const uint64_t kLongestEncodable = (UINT64_MAX / 4) * 3 - 3;

void encodeInto(const uint8_t* in, uint64_t length, uint8_t* out) {
    uint64_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = kAlphabet[group >> 18];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = kAlphabet[(group >> 6) & 63];
        *out++ = kAlphabet[group & 63];
    }
    const uint64_t rest = length - i;
    if (rest == 0)
        return;
    // One or two bytes remain, and the missing ones count as zero bits. The single byte 0x4D gives
    // the values 19 and 16, so "TQ" and then two '='.
    const uint32_t group = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    *out++ = kAlphabet[group >> 18];
    *out++ = kAlphabet[(group >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    *out++ = '=';
}

// The 6-bit value of a UTF-16 unit, or 0xff outside the alphabet.
inline uint8_t valueOf(uint16_t unit) { return unit < 0x80 ? kDecode.values[unit] : 0xff; }

}  // namespace

KSmartPtr<KString> base64EncodeBytes(const void* bytes, uint64_t length) {
    if ((!bytes && length > 0) || length > kLongestEncodable)
        return nullptr;
    if (length == 0)
        return KString::stringWithBytes("", 0, KStringEncodingASCII);
    KSmartPtr<KMutableData> text = KMutableData::dataWithLength(encodedLength(length));
    encodeInto(static_cast<const uint8_t*>(bytes), length, static_cast<uint8_t*>(text->mutableBytes()));
    return KString::stringWithBytes(text->bytes(), text->length(), KStringEncodingASCII);
}

KSmartPtr<KString> base64EncodeData(KData* data) {
    return data ? base64EncodeBytes(data->bytes(), data->length()) : nullptr;
}

void appendBase64ToData(KData* source, KMutableData* destination) {
    if (!source || !destination || source->length() == 0 || source->length() > kLongestEncodable)
        return;
    const uint64_t start = destination->length();
    // The old length is kept as an offset and mutableBytes is asked for after the growth, so no
    // pointer from before it is used.
    destination->setLength(start + encodedLength(source->length()));
    encodeInto(static_cast<const uint8_t*>(source->bytes()), source->length(),
               static_cast<uint8_t*>(destination->mutableBytes()) + start);
}

KSmartPtr<KMutableData> base64DecodeString(KString* text) {
    if (!text)
        return nullptr;
    uint64_t m = text->length();
    const uint16_t* units = text->characters();
    // Without characters, only a length of 0 counts as empty text.
    if (!units)
        return m == 0 ? KMutableData::mutableData() : nullptr;
    while (m > 0 && units[m - 1] == '=')
        --m;
    const uint64_t groups = m / 4;
    const uint64_t rest = m % 4;
    // A tail of 2 characters carries one byte and a tail of 3 carries two. "TQ==" is trimmed to 2
    // characters: no groups, rest 2, one byte.
    KSmartPtr<KMutableData> data = KMutableData::dataWithLength(groups * 3 + (rest >= 2 ? rest - 1 : 0));
    uint8_t* out = static_cast<uint8_t*>(data->mutableBytes());
    for (uint64_t g = 0; g < groups; ++g, units += 4) {
        const uint8_t a = valueOf(units[0]), b = valueOf(units[1]), c = valueOf(units[2]), d = valueOf(units[3]);
        // Alphabet values stay below 64, so bit 7 can come only from the 0xff marker and one test
        // covers all four.
        if ((a | b | c | d) & 0x80)
            return nullptr;
        const uint32_t group = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
        *out++ = uint8_t(group >> 16);
        *out++ = uint8_t(group >> 8);
        *out++ = uint8_t(group);
    }
    // The loop has moved units past the whole groups. Bits below the last whole byte are dropped
    // unchecked: "TQ" and "TR" both give 0x4D.
    if (rest >= 2) {
        const uint8_t a = valueOf(units[0]), b = valueOf(units[1]), c = rest == 3 ? valueOf(units[2]) : 0;
        if ((a | b | c) & 0x80)
            return nullptr;
        const uint32_t group = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6;
        *out++ = uint8_t(group >> 16);
        if (rest == 3)
            *out++ = uint8_t(group >> 8);
    }
    return data;
}
