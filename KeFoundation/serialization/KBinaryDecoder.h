// Reads a message of the keyed binary encoding (KBinaryEncoder.h has the format). parseBuffer
// indexes the message once, without copying it; the MDataDecoder getters then answer typed
// questions about its fields. The bytes belong to the caller and must stay alive and unchanged
// while this decoder, or any nested decoder made from it, is in use.
#pragma once

#include "serialization/MDataDecoder.h"

K_CLASS_STATICS(KBinaryDecoder);

class KBinaryDecoder : public KInheritsImplements1<KObject, MDataDecoder, KBinaryDecoder_statics::typeNameVal> {
public:
    KBinaryDecoder();
    ~KBinaryDecoder() override;
    KBinaryDecoder(const KBinaryDecoder&) = delete;
    KBinaryDecoder& operator=(const KBinaryDecoder&) = delete;

    static KSmartPtr<KBinaryDecoder> init();

    // 0 when every field's key and length could be read (a payload that runs past the end
    // only ends the message; the getter that reads it fails). -1 for a truncated key or
    // varint, a negative length and the unused kind 7.
    KResult parseBuffer(const void* bytes, uint64_t length);

    // The stored length of a bytes field; KResultNotFound when missing or of another kind.
    KResult lengthOfBytesField(uint64_t* length, uint64_t field, uint64_t index);

    KResult decodeUInt8ForField(uint8_t* value, uint64_t field, uint64_t index) override;
    KResult decodeUInt16ForField(uint16_t* value, uint64_t field, uint64_t index) override;
    KResult decodeUInt32ForField(uint32_t* value, uint64_t field, uint64_t index) override;
    KResult decodeUInt64ForField(uint64_t* value, uint64_t field, uint64_t index) override;
    KResult decodeInt8ForField(int8_t* value, uint64_t field, uint64_t index) override;
    KResult decodeInt16ForField(int16_t* value, uint64_t field, uint64_t index) override;
    KResult decodeInt32ForField(int32_t* value, uint64_t field, uint64_t index) override;
    KResult decodeInt64ForField(int64_t* value, uint64_t field, uint64_t index) override;
    KResult decodeIntegerForField(int64_t* value, uint64_t field, uint64_t index) override;
    KResult decodeFloatForField(float* value, uint64_t field, uint64_t index) override;
    KResult decodeDoubleForField(double* value, uint64_t field, uint64_t index) override;
    KResult decodeStringForField(KSmartPtr<KString>& string, uint64_t field, uint64_t index) override;
    KResult decodeBytesForField(void* buffer, uint64_t size, uint64_t field, uint64_t index) override;
    KResult decodeDataForField(KSmartPtr<KData>& data, uint64_t field, uint64_t index) override;
    KResult decodeObjectForField(KSmartPtr<KObject>& object, uint64_t field, uint64_t index) override;
    uint64_t fieldCount() override;
    uint64_t fieldAtIndex(uint64_t i) override;
    uint64_t occurrencesOfField(uint64_t field) override;
    KResult nestedDecoderForField(KSmartPtr<MDataDecoder>& decoder, uint64_t field, uint64_t index) override;

private:
    // The kind and payload offset of an occurrence, or KResultNotFound.
    KResult findOccurrence(uint64_t field, uint64_t index, uint32_t* kind, uint64_t* position);
    // The raw (still zig-zag) 64-bit value of the integer occurrence.
    KResult readIntegerField(uint64_t* raw, uint64_t field, uint64_t index);
    template <class T>
    KResult decodeLowBits(T* value, uint64_t field, uint64_t index);
    // Where the payload of a length-prefixed occurrence starts and how long it is.
    KResult readPayload(uint32_t expectedKind, uint64_t field, uint64_t index, uint64_t* start, uint64_t* length);
    bool readVarint(uint64_t* position, uint64_t* value) const;
    void appendEntry(int64_t key, uint64_t position);
    void reset();

    const uint8_t* m_bytes;
    uint64_t m_length;
    // One entry per field occurrence, in message order: the zig-zag-decoded key and the
    // offset of the payload. Both grow by doubling from 8.
    int64_t* m_keys;
    uint64_t* m_positions;
    uint64_t m_count;
    uint64_t m_capacity;
};
