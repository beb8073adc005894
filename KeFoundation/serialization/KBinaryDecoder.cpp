/*
 * Turns a keyed binary message into an index of its field occurrences and answers typed questions
 * from it. parseBuffer walks the bytes once and notes each occurrence's key and the offset just
 * after it; payloads are stepped over and read only when a getter asks. Each getter finds its
 * occurrence by field number and zero-based index, checks the stored kind, then reads at the noted
 * offset. parseBuffer has to run first, and a second call replaces the index. Getters write their
 * output only once the value could be read, and they keep no cursor, so fields can be asked for in
 * any order and repeatedly.
 */
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryFieldKind.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KRange.h"
#include "core/KString.h"
#include "streams/KByteReader.h"

#include <cstring>

namespace {

const char kModule[] = "KBinaryCoding";

const uint64_t kInitialCapacity = 8;

// Undoes zig-zag: bit 0 is the sign, the rest the magnitude. An even 6 gives 3; an odd 5 gives 2
// with all bits flipped, which is -3.
int64_t unZigZag(uint64_t n) { return int64_t((n >> 1) ^ (0 - (n & 1))); }
// Undoes the encoder's rotation for unsigned values: 6 gives 3, and 1 gives 2^63.
uint64_t rotateRight(uint64_t n) { return (n >> 1) | (n << 63); }

}  // namespace

// An unparsed decoder behaves like an empty message: with m_count at 0 the getters stop at
// KResultNotFound before they touch m_bytes.
KBinaryDecoder::KBinaryDecoder()
    : m_bytes(nullptr), m_length(0), m_keys(nullptr), m_positions(nullptr), m_count(0), m_capacity(0) {}

KBinaryDecoder::~KBinaryDecoder() { reset(); }

KSmartPtr<KBinaryDecoder> KBinaryDecoder::init() { return kNew<KBinaryDecoder>(); }

// Frees the index only. The message bytes are the caller's, and parseBuffer sets m_bytes and
// m_length anew right after this.
void KBinaryDecoder::reset() {
    memoryFreeIfNotNull(m_keys);
    memoryFreeIfNotNull(m_positions);
    m_keys = nullptr;
    m_positions = nullptr;
    m_count = 0;
    m_capacity = 0;
}

// The two arrays run in parallel under one count and one capacity, so they must grow together.
// m_capacity changes only after both have been reallocated.
void KBinaryDecoder::appendEntry(int64_t key, uint64_t position) {
    if (m_count == m_capacity) {
        uint64_t capacity = m_capacity ? m_capacity * 2 : kInitialCapacity;
        m_keys = static_cast<int64_t*>(memoryReallocate(m_keys, capacity * sizeof(int64_t)));
        m_positions = static_cast<uint64_t*>(memoryReallocate(m_positions, capacity * sizeof(uint64_t)));
        m_capacity = capacity;
    }
    m_keys[m_count] = key;
    m_positions[m_count] = position;
    m_count++;
}

// Groups past the tenth carry bits a 64-bit value has no room for; they are read over and
// dropped rather than shifted out of range.
bool KBinaryDecoder::readVarint(uint64_t* position, uint64_t* value) const {
    // Works on a copy of the position, so a failed read leaves both the caller's position and
    // value as they were.
    uint64_t p = *position;
    uint64_t result = 0;
    uint32_t shift = 0;
    for (;;) {
        // Reached when the buffer ends while the last byte still announced another group.
        if (p >= m_length)
            return false;
        // Low groups come first, seven bits each, and the top bit says that more follow. The bytes
        // AC 02 give 0x2C + (2 << 7) = 300.
        uint8_t byte = m_bytes[p++];
        if (shift < 64)
            result |= uint64_t(byte & 0x7F) << shift;
        shift += 7;
        if (!(byte & 0x80))
            break;
    }
    *position = p;
    *value = result;
    return true;
}

// The index is built as the walk goes, so after a failure the occurrences found up to that point
// stay in it. A caller has to look at the result before it trusts the fields.
KResult KBinaryDecoder::parseBuffer(const void* bytes, uint64_t length) {
    reset();
    m_bytes = static_cast<const uint8_t*>(bytes);
    // A null buffer counts as empty whatever length came with it, so m_length never promises bytes
    // that are not there.
    m_length = bytes ? length : 0;
    // An empty message is valid, even with a null pointer: it just has no fields.
    if (length == 0)
        return KResultOK;
    if (!bytes)
        return KResultFail;
    uint64_t position = 0;
    // Each round takes at least one byte, because readVarint either consumes one or fails, so the
    // loop ends.
    while (position < m_length) {
        uint64_t raw = 0;
        if (!readVarint(&position, &raw))
            return KResultFail;
        // A wire byte of 40 decodes to key 20: the low three bits give kind 4, a string, and 20 >>
        // 3 gives field 2.
        int64_t key = unZigZag(raw);
        // Noted before the payload is stepped over. For length-prefixed kinds the offset is
        // therefore that of the length varint, not of the bytes behind it, and the getters read
        // the length again.
        appendEntry(key, position);
        uint32_t kind = uint32_t(key & 7);
        uint64_t remaining = m_length - position;
        switch (kind) {
        case kKindInteger:
            if (!readVarint(&position, &raw))
                return KResultFail;
            break;
        case kKindFloat:
            // A cut-off number moves the position to the end and no further, which ends the loop;
            // decodeDoubleForField finds the missing bytes later.
            position += remaining < 4 ? remaining : 4;
            break;
        case kKindDouble:
            position += remaining < 8 ? remaining : 8;
            break;
        case kKindBytes:
        case kKindString:
        case kKindNested: {
            if (!readVarint(&position, &raw))
                return KResultFail;
            // A negative length would walk back over bytes already indexed, for ever.
            int64_t payload = unZigZag(raw);
            if (payload < 0)
                return KResultFail;
            // Taken again because reading the length has moved the position since the first
            // subtraction.
            remaining = m_length - position;
            // A payload past the end ends the message; its getter reports the failure.
            position += uint64_t(payload) < remaining ? uint64_t(payload) : remaining;
            break;
        }
        // Nothing is stored behind a null's key, so the next key starts right here.
        case kKindNull:
            break;
        default:
            logMessage(kModule, this, kLogDebug, "unknown tag %d", int32_t(kind));
            return KResultFail;
        }
    }
    return KResultOK;
}

// Scans from the start on every call, so the cost grows with the number of occurrences. The index
// counts all occurrences of the field whatever their kind: if field 3 holds an integer, a string
// and an integer, index 1 is the string, and an integer getter asked for index 1 answers
// KResultNotFound instead of moving on to the next integer.
KResult KBinaryDecoder::findOccurrence(uint64_t field, uint64_t index, uint32_t* kind, uint64_t* position) {
    uint64_t seen = 0;
    for (uint64_t i = 0; i < m_count; i++) {
        if (uint64_t(m_keys[i] >> 3) != field)
            continue;
        if (seen++ == index) {
            *kind = uint32_t(m_keys[i] & 7);
            *position = m_positions[i];
            return KResultOK;
        }
    }
    return KResultNotFound;
}

// Hands back the wire value undecoded because the kind does not say whether it was signed; the
// caller picks unZigZag or rotateRight.
KResult KBinaryDecoder::readIntegerField(uint64_t* raw, uint64_t field, uint64_t index) {
    uint32_t kind = 0;
    uint64_t position = 0;
    KResult r = findOccurrence(field, index, &kind, &position);
    if (r < 0)
        return r;
    if (kind != kKindInteger)
        return KResultNotFound;
    return readVarint(&position, raw) ? KResultOK : KResultFail;
}

// On success the start lies behind the length varint and the whole payload is inside the message,
// so callers may read all of it without a further check.
KResult KBinaryDecoder::readPayload(uint32_t expectedKind, uint64_t field, uint64_t index, uint64_t* start,
                                    uint64_t* length) {
    uint32_t kind = 0;
    uint64_t position = 0;
    KResult r = findOccurrence(field, index, &kind, &position);
    if (r < 0)
        return r;
    if (kind != expectedKind)
        return KResultNotFound;
    uint64_t raw = 0;
    if (!readVarint(&position, &raw))
        return KResultFail;
    int64_t payload = unZigZag(raw);
    // Compared against what remains, so a huge length cannot wrap the sum around.
    if (payload < 0 || uint64_t(payload) > m_length - position)
        return KResultFail;
    *start = position;
    *length = uint64_t(payload);
    return KResultOK;
}

// Decodes the full 64-bit value and keeps the bits that fit T. There is no range error: a stored
// 300 read as uint8_t gives 44.
template <class T>
KResult KBinaryDecoder::decodeLowBits(T* value, uint64_t field, uint64_t index) {
    uint64_t raw = 0;
    KResult r = readIntegerField(&raw, field, index);
    if (r < 0)
        return r;
    *value = T(unZigZag(raw));
    return KResultOK;
}

KResult KBinaryDecoder::decodeUInt8ForField(uint8_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

KResult KBinaryDecoder::decodeUInt16ForField(uint16_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

// The encoder writes this width rotated, not zig-zag, but for values below 2^63 both are simply
// twice the value, so unZigZag reads them correctly.
KResult KBinaryDecoder::decodeUInt32ForField(uint32_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

// Needs rotateRight to cover the upper half of the range: 2^63 is stored as 1, which unZigZag
// would read as -1. In turn, a negative number written by a signed encoder does not come back
// through this getter; its 1 for -1 would read as 2^63.
KResult KBinaryDecoder::decodeUInt64ForField(uint64_t* value, uint64_t field, uint64_t index) {
    uint64_t raw = 0;
    KResult r = readIntegerField(&raw, field, index);
    if (r < 0)
        return r;
    *value = rotateRight(raw);
    return KResultOK;
}

KResult KBinaryDecoder::decodeInt8ForField(int8_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

KResult KBinaryDecoder::decodeInt16ForField(int16_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

KResult KBinaryDecoder::decodeInt32ForField(int32_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

KResult KBinaryDecoder::decodeInt64ForField(int64_t* value, uint64_t field, uint64_t index) {
    return decodeLowBits(value, field, index);
}

KResult KBinaryDecoder::decodeIntegerForField(int64_t* value, uint64_t field, uint64_t index) {
    return decodeInt64ForField(value, field, index);
}

// Accepts either floating kind, so a reader need not know which width the writer chose. An integer
// field is not converted; it answers KResultNotFound.
KResult KBinaryDecoder::decodeDoubleForField(double* value, uint64_t field, uint64_t index) {
    uint32_t kind = 0;
    uint64_t position = 0;
    KResult r = findOccurrence(field, index, &kind, &position);
    if (r < 0)
        return r;
    uint32_t size = kind == kKindFloat ? 4 : kind == kKindDouble ? 8 : 0;
    if (size == 0)
        return KResultNotFound;
    // A value cut off by the end of the message cannot be read (-1), like any other payload that
    // runs past the end; -9 stays for a missing occurrence or another kind.
    if (m_length - position < size)
        return KResultFail;
    const KByteReader bits(m_bytes + position, size);
    *value = size == 4 ? double(bits.f32leAt(0)) : bits.f64leAt(0);
    return KResultOK;
}

// Goes through double, which holds every float value exactly. A field stored as a double loses the
// precision a float cannot carry.
KResult KBinaryDecoder::decodeFloatForField(float* value, uint64_t field, uint64_t index) {
    double wide = 0;
    KResult r = decodeDoubleForField(&wide, field, index);
    if (r < 0)
        return r;
    *value = float(wide);
    return KResultOK;
}

KResult KBinaryDecoder::decodeStringForField(KSmartPtr<KString>& string, uint64_t field, uint64_t index) {
    uint64_t start = 0, length = 0;
    KResult r = readPayload(kKindString, field, index, &start, &length);
    if (r < 0)
        return r;
    KSmartPtr<KString> result = KString::stringWithBytes(m_bytes + start, length, KStringEncodingUTF8);
    // Bytes that are not UTF-8 make the field unreadable (-1, the output untouched) rather than a
    // null string with 0: the message readers take 0 as a string present and would pass the null on.
    if (!result)
        return KResultFail;
    string = result;
    return KResultOK;
}

// The size must equal the stored length exactly: a 16-byte buffer for a 12-byte field fails and
// stays untouched. lengthOfBytesField tells the size beforehand.
KResult KBinaryDecoder::decodeBytesForField(void* buffer, uint64_t size, uint64_t field, uint64_t index) {
    uint64_t start = 0, length = 0;
    KResult r = readPayload(kKindBytes, field, index, &start, &length);
    if (r < 0)
        return r;
    if (length != size)
        return KResultFail;
    // With nothing to copy, the buffer is not touched and may be null.
    if (length > 0)
        memcpy(buffer, m_bytes + start, length);
    return KResultOK;
}

KResult KBinaryDecoder::decodeDataForField(KSmartPtr<KData>& data, uint64_t field, uint64_t index) {
    uint64_t start = 0, length = 0;
    KResult r = readPayload(kKindBytes, field, index, &start, &length);
    if (r < 0)
        return r;
    data = KData::dataWithBytes(m_bytes + start, length);
    return KResultOK;
}

// Answers the length as stored. Whether that many bytes follow is settled by readPayload when the
// field itself is read.
KResult KBinaryDecoder::lengthOfBytesField(uint64_t* length, uint64_t field, uint64_t index) {
    uint32_t kind = 0;
    uint64_t position = 0;
    KResult r = findOccurrence(field, index, &kind, &position);
    if (r < 0)
        return r;
    if (kind != kKindBytes)
        return KResultNotFound;
    uint64_t raw = 0;
    if (!readVarint(&position, &raw))
        return KResultFail;
    int64_t payload = unZigZag(raw);
    if (payload < 0)
        return KResultFail;
    *length = uint64_t(payload);
    return KResultOK;
}

// Looks up the kind to choose the class of the answer, then lets the matching typed getter find
// the occurrence again and do the checks.
KResult KBinaryDecoder::decodeObjectForField(KSmartPtr<KObject>& object, uint64_t field, uint64_t index) {
    uint32_t kind = 0;
    uint64_t position = 0;
    KResult r = findOccurrence(field, index, &kind, &position);
    if (r < 0)
        return r;
    switch (kind) {
    case kKindInteger: {
        int64_t value = 0;
        r = decodeInt64ForField(&value, field, index);
        if (r < 0)
            return r;
        // The wire does not record signedness, so the number is always made signed. That is right
        // for signed values and for unsigned ones below 2^63.
        object = KNumber::numberWithLongLong(value);
        return KResultOK;
    }
    case kKindFloat:
    case kKindDouble: {
        double value = 0;
        r = decodeDoubleForField(&value, field, index);
        if (r < 0)
            return r;
        // The stored width is kept in the number's type, so encoding it again gives the same kind.
        object = kind == kKindFloat ? KNumber::numberWithFloat(float(value)) : KNumber::numberWithDouble(value);
        return KResultOK;
    }
    case kKindBytes: {
        KSmartPtr<KData> data;
        r = decodeDataForField(data, field, index);
        if (r < 0)
            return r;
        object = data;
        return KResultOK;
    }
    case kKindString: {
        KSmartPtr<KString> string;
        r = decodeStringForField(string, field, index);
        if (r < 0)
            return r;
        object = string;
        return KResultOK;
    }
    case kKindNull:
        // Callers tell a stored null from a value by the result; the marker is stored all the
        // same.
        object = KNull::null();
        return KResultNotFound;
    // Nested messages end here: the wire names no class to build from them, so they are read
    // through nestedDecoderForField.
    default:
        return KResultFail;
    }
}

// Counts occurrences, not distinct field numbers: a field stored three times adds 3.
uint64_t KBinaryDecoder::fieldCount() { return m_count; }

uint64_t KBinaryDecoder::fieldAtIndex(uint64_t i) { return i < m_count ? uint64_t(m_keys[i] >> 3) : KNotFound; }

// The indexes that the getters can find for this field run from 0 to this count minus 1.
uint64_t KBinaryDecoder::occurrencesOfField(uint64_t field) {
    uint64_t n = 0;
    for (uint64_t i = 0; i < m_count; i++) {
        if (uint64_t(m_keys[i] >> 3) == field)
            n++;
    }
    return n;
}

// The nested decoder reads the same bytes in place, with offsets counted from its own start.
KResult KBinaryDecoder::nestedDecoderForField(KSmartPtr<MDataDecoder>& decoder, uint64_t field, uint64_t index) {
    uint64_t start = 0, length = 0;
    KResult r = readPayload(kKindNested, field, index, &start, &length);
    if (r < 0)
        return r;
    KSmartPtr<KBinaryDecoder> nested = KBinaryDecoder::init();
    // The outer parse only stepped over this payload, so a malformed nested message first shows up
    // here, and the caller's decoder is then left as it was.
    r = nested->parseBuffer(m_bytes + start, length);
    if (r < 0)
        return r;
    decoder = KSmartPtr<MDataDecoder>(kQueryClass<MDataDecoder>(nested));
    return KResultOK;
}
