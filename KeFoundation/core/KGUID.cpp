/*
 * Creates, parses, prints and compares 16-byte identifiers. The bytes stay in storage order
 * throughout; format and parseString alone translate to and from the order of the text, where the
 * first three groups are byte-reversed, so the two must change together. The factories fill a
 * zeroed object and return it, and equality, hash and copy work on the raw bytes.
 */
#include "core/KGUID.h"

#include "core/KConstData.h"
#include "core/KRandom.h"
#include "core/KString.h"

#include <cstdio>
#include <cstring>

namespace {

// Storage positions in the order the text form prints them.
const int kPrintOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// The longest text is 32 digits, 4 hyphens, 2 braces and the terminator, 39 characters in a buffer
// of 40.
KSmartPtr<KString> format(const uint8_t* b, bool braces) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X%s",
                  braces ? "{" : "", b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12],
                  b[13], b[14], b[15], braces ? "}" : "");
    return KString::stringWithUTF8String(text);
}

}  // namespace

KGUID::KGUID() { std::memset(m_bytes, 0, sizeof m_bytes); }

KSmartPtr<KGUID> KGUID::randomGUID() {
    KSmartPtr<KGUID> guid = kNew<KGUID>();
    guid->generate();
    return guid;
}

KSmartPtr<KGUID> KGUID::GUIDWithString(KString* text) {
    KSmartPtr<KGUID> guid = kNew<KGUID>();
    // A failed parse may have filled some bytes, so the half-written object is dropped here
    // instead of being returned.
    if (guid->parseString(text) != 0)
        return nullptr;
    return guid;
}

KSmartPtr<KGUID> KGUID::GUIDWithHalves(uint64_t first, uint64_t second) {
    KSmartPtr<KGUID> guid = kNew<KGUID>();
    // A first value of 0x0807060504030201 stores 01 in byte 0 and 08 in byte 7, and so prints as
    // "04030201-0605-0807-".
    for (int i = 0; i < 8; ++i) {
        guid->m_bytes[i] = static_cast<uint8_t>(first >> (8 * i));
        guid->m_bytes[8 + i] = static_cast<uint8_t>(second >> (8 * i));
    }
    return guid;
}

KSmartPtr<KGUID> KGUID::GUIDWithInt(int32_t value) {
    KSmartPtr<KGUID> guid = kNew<KGUID>();
    // Shifting the unsigned form gives negative numbers their two's complement bytes. Bytes 12 to
    // 15 print in storage order, so the value 1 ends the text in "00000001".
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        guid->m_bytes[12 + i] = static_cast<uint8_t>(bits >> (8 * (3 - i)));
    return guid;
}

void KGUID::generate() {
    if (KRandom::fillRandomBytes(m_bytes, sizeof m_bytes) == 0)
        return;
    // Reached when the random bytes could not be had; four 32-bit draws overwrite all 16 bytes.
    for (int word = 0; word < 4; ++word) {
        uint32_t value = static_cast<uint32_t>(KRandom::randomNumber());
        std::memcpy(m_bytes + 4 * word, &value, 4);
    }
}

KResult KGUID::parseString(KString* text) {
    if (!text)
        return KResultFail;
    KSmartPtr<KString> trimmed = text->stringByTrimmingWhitespace();
    const char* utf8 = trimmed->UTF8String();
    // A text that has no UTF-8 form (a lone surrogate from a stored entry, say) is no GUID.
    if (!utf8)
        return KResultFail;
    unsigned char v[16];
    int read = std::sscanf(utf8,
                           "%02hhX%02hhX%02hhX%02hhX-%02hhX%02hhX-%02hhX%02hhX-%02hhX%02hhX-"
                           "%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX",
                           &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                           &v[13], &v[14], &v[15]);
    // The count read may be short, or negative for empty text, in which case nothing is stored.
    // For text starting "00112233", v[0] goes to byte 3 and v[3], 0x33, to byte 0.
    for (int i = 0; i < read && i < 16; ++i)
        m_bytes[kPrintOrder[i]] = v[i];
    return read == 16 ? KResultOK : KResultFail;
}

KSmartPtr<KString> KGUID::stringValue() { return format(m_bytes, false); }

KSmartPtr<KData> KGUID::data() { return KConstData::dataWithBytes(m_bytes, sizeof m_bytes); }

bool KGUID::isEqual(KObject* other) {
    KGUID* guid = kQueryClass<KGUID>(other);
    return guid && std::memcmp(guid->m_bytes, m_bytes, sizeof m_bytes) == 0;
}

// Depends on the bytes alone, so GUIDs that are equal hash equally, as a hash table requires. The
// result fits in 32 bits.
uint64_t KGUID::hash() {
    uint32_t words[4];
    std::memcpy(words, m_bytes, sizeof words);
    return words[0] ^ words[1] ^ words[2] ^ words[3];
}

KSmartPtr<KString> KGUID::description() { return format(m_bytes, true); }

KSmartPtr<KObject> KGUID::copy() {
    KSmartPtr<KGUID> guid = kNew<KGUID>();
    std::memcpy(guid->m_bytes, m_bytes, sizeof m_bytes);
    return guid;
}
