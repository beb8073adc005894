// Writes the fields of one message of the keyed binary encoding. Every operation takes the
// value first and the field number last, and answers 0 or the first failure of what it writes
// to; after a failure the message is incomplete and is to be thrown away.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KNumber;
class KString;

K_CLASS_STATICS(MDataEncoder);

class MDataEncoder : public MObject {
    K_INTERFACE(MDataEncoder, MObject)
public:
    virtual KResult encodeUInt8(uint8_t value, uint64_t field) = 0;
    virtual KResult encodeUInt16(uint16_t value, uint64_t field) = 0;
    virtual KResult encodeUInt32(uint32_t value, uint64_t field) = 0;
    virtual KResult encodeUInt64(uint64_t value, uint64_t field) = 0;
    virtual KResult encodeInt8(int8_t value, uint64_t field) = 0;
    virtual KResult encodeInt16(int16_t value, uint64_t field) = 0;
    virtual KResult encodeInt32(int32_t value, uint64_t field) = 0;
    virtual KResult encodeInt64(int64_t value, uint64_t field) = 0;
    virtual KResult encodeInteger(int64_t value, uint64_t field) = 0;
    virtual KResult encodeFloat(float value, uint64_t field) = 0;
    virtual KResult encodeDouble(double value, uint64_t field) = 0;
    virtual KResult encodeBytes(const void* bytes, uint64_t length, uint64_t field) = 0;
    // By the number's type: booleans and signed integers as integers, unsigned ones as
    // unsigned, floats and doubles as themselves. -1 for a null number.
    virtual KResult encodeNumber(KNumber* number, uint64_t field) = 0;
    // The string's UTF-8 bytes, U+0000 included. -1, with nothing written, for a null string
    // or one that has no UTF-8 form (an unpaired surrogate).
    virtual KResult encodeString(KString* string, uint64_t field) = 0;
    // Null, KString, KNumber, KData or an MDataCoding object (as a nested message); -1 and
    // nothing written for anything else, the KNull object, arrays and dictionaries included.
    virtual KResult encodeObject(KObject* object, uint64_t field) = 0;
    // A new in-memory encoder for a nested message.
    virtual KSmartPtr<MDataEncoder> nestedEncoder() = 0;
    // Writes what an encoder made by nestedEncoder holds as a nested message; KResultInvalidArguments for any other
    // encoder.
    virtual KResult encodeNestedEncoder(MDataEncoder* nested, uint64_t field) = 0;
};
