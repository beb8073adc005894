/*
 * Encodes fields one at a time as a key varint followed by a payload, appended to a memory buffer
 * or written to a stream. The public methods choose the kind and the wire form of the value; the
 * private helpers assemble key and value in small local arrays and pass them to emit, the one
 * place that knows the destination. Since a length comes before its payload, a nested message is
 * first completed in a memory encoder of its own and then copied in as one field. Fields appear in
 * the order of the calls, and repeating a field number adds another occurrence.
 */
#include "serialization/KBinaryEncoder.h"
#include "serialization/KBinaryFieldKind.h"

#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/MDataCoding.h"
#include "streams/KByteWriter.h"

#include <cstring>

namespace {

// Ten bytes hold any 64-bit value.
const uint32_t kMaximumVarintLength = 10;

// The right shift gives all ones for a negative value and zero otherwise, so the sign ends up in
// bit 0 and small magnitudes stay short: 3 becomes 6, -3 becomes 5.
uint64_t zigZag(int64_t value) { return (uint64_t(value) << 1) ^ uint64_t(value >> 63); }

// The unsigned form: the top bit moves to bit 0, so values below 2^63 look like their zig-zag
// form and lengths and small unsigned values have one spelling on the wire.
uint64_t rotateLeft(uint64_t value) { return (value << 1) | (value >> 63); }

// Writes seven bits at a time, lowest first, with the top bit set on all bytes but the last: 300
// becomes AC 02. Zero still takes one byte. The caller provides room for up to
// kMaximumVarintLength bytes.
uint32_t putVarint(uint8_t* out, uint64_t value) {
    uint32_t n = 0;
    while (value > 127) {
        out[n++] = uint8_t(value | 0x80);
        value >>= 7;
    }
    out[n++] = uint8_t(value);
    return n;
}

// Field numbers are expected below 2^60; bits above that are lost in the multiplication, as
// they would be on every other writer of the format.
uint32_t putKey(uint8_t* out, uint64_t field, uint32_t kind) {
    // Zig-zag doubles the key, so fields 0 to 7 fit one byte; field 8 with kind 0 gives 64, then
    // 128, which takes two.
    return putVarint(out, zigZag(int64_t((field << 3) | kind)));
}

}  // namespace

// Either the buffer or the stream is set, not both. emit and encodeNestedEncoder tell the two
// modes apart by this.
KBinaryEncoder::KBinaryEncoder(KOutputStream* stream)
    : m_buffer(stream ? nullptr : KMutableData::mutableData()), m_stream(stream) {}

KBinaryEncoder::~KBinaryEncoder() = default;

KSmartPtr<KBinaryEncoder> KBinaryEncoder::memoryEncoder() { return kNew<KBinaryEncoder>(); }

KSmartPtr<KBinaryEncoder> KBinaryEncoder::initWithOutputStream(KOutputStream* stream) {
    return kNew<KBinaryEncoder>(stream);
}

// A field's key goes to a stream together with its value or length in one write, not byte by
// byte: the bytes are the same, and the stream is asked a few times per field instead of a dozen.
KResult KBinaryEncoder::emit(const void* bytes, uint64_t length) {
    // An empty payload comes with a null pointer from encodeString; it must not reach the stream
    // or the buffer.
    if (length == 0)
        return KResultOK;
    if (m_stream)
        return m_stream->write(bytes, length);
    m_buffer->appendBytes(bytes, length);
    return KResultOK;
}

// Expects the value already in wire form, zig-zag or rotated. The array has room for two varints
// of full length.
KResult KBinaryEncoder::encodeVarintField(uint64_t wireValue, uint64_t field) {
    uint8_t bytes[2 * kMaximumVarintLength];
    uint32_t n = putKey(bytes, field, kKindInteger);
    n += putVarint(bytes + n, wireValue);
    return emit(bytes, n);
}

// The size may be at most 8, the room left behind the longest key.
KResult KBinaryEncoder::encodeFixedField(const uint8_t* littleEndian, uint32_t size, uint32_t kind, uint64_t field) {
    uint8_t bytes[kMaximumVarintLength + 8];
    uint32_t n = putKey(bytes, field, kind);
    memcpy(bytes + n, littleEndian, size);
    return emit(bytes, n + size);
}

KResult KBinaryEncoder::encodeLengthPrefixed(const void* bytes, uint64_t length, uint32_t kind, uint64_t field) {
    uint8_t header[2 * kMaximumVarintLength];
    uint32_t n = putKey(header, field, kind);
    // Rotating doubles a length below 2^63, just as zig-zag would, so the decoder can read it with
    // unZigZag: 5 is stored as 10.
    n += putVarint(header + n, rotateLeft(length));
    // Header and payload are separate writes. If the second one fails, a stream already holds the
    // header.
    KResult r = emit(header, n);
    if (r < 0)
        return r;
    return emit(bytes, length);
}

KResult KBinaryEncoder::encodeUInt8(uint8_t value, uint64_t field) { return encodeVarintField(zigZag(value), field); }
KResult KBinaryEncoder::encodeUInt16(uint16_t value, uint64_t field) { return encodeVarintField(zigZag(value), field); }
KResult KBinaryEncoder::encodeUInt32(uint32_t value, uint64_t field) {
    return encodeVarintField(rotateLeft(value), field);
}
// Rotation keeps all 64 bits where a signed zig-zag would need a conversion first: 2^63 becomes 1.
// Values from there up must be read with decodeUInt64ForField.
KResult KBinaryEncoder::encodeUInt64(uint64_t value, uint64_t field) {
    return encodeVarintField(rotateLeft(value), field);
}
KResult KBinaryEncoder::encodeInt8(int8_t value, uint64_t field) { return encodeVarintField(zigZag(value), field); }
KResult KBinaryEncoder::encodeInt16(int16_t value, uint64_t field) { return encodeVarintField(zigZag(value), field); }
KResult KBinaryEncoder::encodeInt32(int32_t value, uint64_t field) { return encodeVarintField(zigZag(value), field); }
KResult KBinaryEncoder::encodeInt64(int64_t value, uint64_t field) { return encodeVarintField(zigZag(value), field); }
KResult KBinaryEncoder::encodeInteger(int64_t value, uint64_t field) { return encodeInt64(value, field); }

KResult KBinaryEncoder::encodeFloat(float value, uint64_t field) {
    uint8_t bytes[4];
    KByteWriter(bytes).f32le(value);
    return encodeFixedField(bytes, 4, kKindFloat, field);
}

KResult KBinaryEncoder::encodeDouble(double value, uint64_t field) {
    uint8_t bytes[8];
    KByteWriter(bytes).f64le(value);
    return encodeFixedField(bytes, 8, kKindDouble, field);
}

// Null bytes with length 0 are allowed and store an empty field. Null with a length is refused
// before a key goes out.
KResult KBinaryEncoder::encodeBytes(const void* bytes, uint64_t length, uint64_t field) {
    if (!bytes && length > 0)
        return KResultInvalidArguments;
    return encodeLengthPrefixed(bytes, length, kKindBytes, field);
}

// The number's type decides the kind. A bool becomes a plain integer, so decodeObjectForField
// gives it back as a 64-bit number. A null number fails here, whereas encodeObject stores a null
// field for it.
KResult KBinaryEncoder::encodeNumber(KNumber* number, uint64_t field) {
    if (!number)
        return KResultFail;
    switch (number->type()) {
    case KNumberTypeBool:
    case KNumberTypeInt32:
    case KNumberTypeInt64:
        return encodeInt64(number->longLongValue(), field);
    case KNumberTypeUInt32:
    case KNumberTypeUInt64:
        return encodeUInt64(number->unsignedLongLongValue(), field);
    case KNumberTypeFloat:
        return encodeFloat(number->floatValue(), field);
    case KNumberTypeDouble:
        return encodeDouble(number->doubleValue(), field);
    }
    return KResultFail;
}

// The whole text: a C-string conversion would cut it at its first U+0000 without a word.
KResult KBinaryEncoder::encodeString(KString* string, uint64_t field) {
    if (!string)
        return KResultFail;
    if (string->length() == 0)
        return encodeLengthPrefixed(nullptr, 0, kKindString, field);
    // Converted before anything is emitted, so a failed conversion leaves no half-written field.
    KSmartPtr<KData> utf8 = string->dataUsingEncoding(KStringEncodingUTF8);
    if (!utf8)
        return KResultFail;
    return encodeLengthPrefixed(utf8->bytes(), utf8->length(), kKindString, field);
}

// A null object is stored as a key without payload, which keeps its place among the field's
// occurrences. An object of a class not handled here fails with nothing written.
KResult KBinaryEncoder::encodeObject(KObject* object, uint64_t field) {
    if (!object) {
        uint8_t key[kMaximumVarintLength];
        return emit(key, putKey(key, field, kKindNull));
    }
    if (KString* string = kQueryClass<KString>(object))
        return encodeString(string, field);
    if (KNumber* number = kQueryClass<KNumber>(object))
        return encodeNumber(number, field);
    // Data without a byte pointer is stored as an empty field.
    if (KData* data = kQueryClass<KData>(object))
        return encodeLengthPrefixed(data->bytes(), data->bytes() ? data->length() : 0, kKindBytes, field);
    if (MDataCoding* coding = kQueryClass<MDataCoding>(object)) {
        KSmartPtr<MDataEncoder> nested = nestedEncoder();
        // The object writes into the separate encoder, so if it fails midway none of its fields
        // reach this message.
        KResult r = coding->encodeWithCoder(nested);
        if (r < 0)
            return r;
        return encodeNestedEncoder(nested, field);
    }
    return KResultFail;
}

// A memory encoder even when this one writes to a stream, because the length has to be known
// before the first nested byte can go out.
KSmartPtr<MDataEncoder> KBinaryEncoder::nestedEncoder() {
    KSmartPtr<KBinaryEncoder> encoder = memoryEncoder();
    return KSmartPtr<MDataEncoder>(kQueryClass<MDataEncoder>(encoder));
}

// Takes only another KBinaryEncoder that has a buffer; a stream encoder has no bytes left to copy.
// The nested encoder is not emptied, so encoding it again stores the same message once more.
KResult KBinaryEncoder::encodeNestedEncoder(MDataEncoder* nested, uint64_t field) {
    KBinaryEncoder* encoder = kQueryClass<KBinaryEncoder>(nested);
    // Its own buffer would move under the copy as it grows.
    if (!encoder || encoder == this || !encoder->m_buffer)
        return KResultInvalidArguments;
    KMutableData* bytes = encoder->m_buffer;
    return encodeLengthPrefixed(bytes->bytes(), bytes->length(), kKindNested, field);
}
