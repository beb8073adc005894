// Writes messages of the keyed binary encoding, the framework's tagged format for messages
// between programs: a flat run of fields, each a key (the zig-zag varint of field number x 8 +
// kind) and a payload:
//
//   kind 0 integer   zig-zag varint (unsigned values: the value rotated left by one bit)
//   kind 1 float     4 bytes little-endian        kind 2 double   8 bytes little-endian
//   kind 3 bytes     zig-zag length, the bytes    kind 4 string   zig-zag length, UTF-8
//   kind 5 null      nothing                      kind 6 nested   zig-zag length, a message
//
// A message has no header and no terminator; its length comes from whatever carries it. A
// memory encoder collects the bytes in `buffer`; a stream encoder writes them through its
// stream, one message after another if the caller likes.
#pragma once

#include "core/KData.h"
#include "core/KOutputStream.h"
#include "serialization/MDataEncoder.h"

K_CLASS_STATICS(KBinaryEncoder);

class KBinaryEncoder : public KInheritsImplements1<KObject, MDataEncoder, KBinaryEncoder_statics::typeNameVal> {
public:
    // A memory encoder for a null stream.
    explicit KBinaryEncoder(KOutputStream* stream = nullptr);
    ~KBinaryEncoder() override;

    static KSmartPtr<KBinaryEncoder> memoryEncoder();
    // A stream encoder over the stream (retained); a null stream makes a memory encoder with an
    // empty buffer.
    static KSmartPtr<KBinaryEncoder> initWithOutputStream(KOutputStream* stream);

    // What a memory encoder holds; null for a stream encoder.
    KSmartPtr<KMutableData> buffer() const { return m_buffer; }

    KResult encodeUInt8(uint8_t value, uint64_t field) override;
    KResult encodeUInt16(uint16_t value, uint64_t field) override;
    KResult encodeUInt32(uint32_t value, uint64_t field) override;
    KResult encodeUInt64(uint64_t value, uint64_t field) override;
    KResult encodeInt8(int8_t value, uint64_t field) override;
    KResult encodeInt16(int16_t value, uint64_t field) override;
    KResult encodeInt32(int32_t value, uint64_t field) override;
    KResult encodeInt64(int64_t value, uint64_t field) override;
    KResult encodeInteger(int64_t value, uint64_t field) override;
    KResult encodeFloat(float value, uint64_t field) override;
    KResult encodeDouble(double value, uint64_t field) override;
    KResult encodeBytes(const void* bytes, uint64_t length, uint64_t field) override;
    KResult encodeNumber(KNumber* number, uint64_t field) override;
    KResult encodeString(KString* string, uint64_t field) override;
    KResult encodeObject(KObject* object, uint64_t field) override;
    KSmartPtr<MDataEncoder> nestedEncoder() override;
    KResult encodeNestedEncoder(MDataEncoder* nested, uint64_t field) override;

private:
    KResult emit(const void* bytes, uint64_t length);
    KResult encodeVarintField(uint64_t wireValue, uint64_t field);
    KResult encodeFixedField(const uint8_t* littleEndian, uint32_t size, uint32_t kind, uint64_t field);
    KResult encodeLengthPrefixed(const void* bytes, uint64_t length, uint32_t kind, uint64_t field);

    KSmartPtr<KMutableData> m_buffer;
    KSmartPtr<KOutputStream> m_stream;
};
