// Reads the fields of one message of the keyed binary encoding by field number and occurrence
// (0 for the first). A getter answers 0 and stores its value, or fails and leaves the output
// untouched: KResultNotFound when the occurrence is missing or of a kind the getter does not read, KResultFail when
// its value cannot be read (a truncated varint, a payload running past the end of the message,
// a negative length, bytes that are not UTF-8). Getters never change the decoder.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KData;
class KString;

K_CLASS_STATICS(MDataDecoder);

class MDataDecoder : public MObject {
    K_INTERFACE(MDataDecoder, MObject)
public:
    // Integers: the low bits of the decoded value.
    virtual KResult decodeUInt8ForField(uint8_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeUInt16ForField(uint16_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeUInt32ForField(uint32_t* value, uint64_t field, uint64_t index) = 0;
    // Undoes the encoder's rotation, so every unsigned 64-bit value comes back as written.
    virtual KResult decodeUInt64ForField(uint64_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeInt8ForField(int8_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeInt16ForField(int16_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeInt32ForField(int32_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeInt64ForField(int64_t* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeIntegerForField(int64_t* value, uint64_t field, uint64_t index) = 0;
    // Either float kind, converted.
    virtual KResult decodeFloatForField(float* value, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeDoubleForField(double* value, uint64_t field, uint64_t index) = 0;
    // The stored length must equal `size` (else -1).
    virtual KResult decodeBytesForField(void* buffer, uint64_t size, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeDataForField(KSmartPtr<KData>& data, uint64_t field, uint64_t index) = 0;
    virtual KResult decodeStringForField(KSmartPtr<KString>& string, uint64_t field, uint64_t index) = 0;
    // A KNumber, KData or KString by the kind. A null field stores the KNull object and
    // answers KResultNotFound; a nested message answers -1.
    virtual KResult decodeObjectForField(KSmartPtr<KObject>& object, uint64_t field, uint64_t index) = 0;
    virtual uint64_t fieldCount() = 0;
    // The field number of the i-th occurrence in message order; KNotFound when i is not below
    // fieldCount.
    virtual uint64_t fieldAtIndex(uint64_t i) = 0;
    virtual uint64_t occurrencesOfField(uint64_t field) = 0;
    // A decoder over the nested message, reading the same bytes in place.
    virtual KResult nestedDecoderForField(KSmartPtr<MDataDecoder>& decoder, uint64_t field, uint64_t index) = 0;
};
