// Indexes arbitrary bytes as a keyed binary message and asks every getter about every field
// occurrence, nested messages included; values that decode as objects are encoded again and
// must decode to an equal object.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"
#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool isNaNNumber(KObject* object) {
    KNumber* number = kQueryClass<KNumber>(object);
    return number && number->isFloatType() && std::isnan(number->doubleValue());
}

void reencode(KObject* object) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    if (encoder->encodeObject(object, 3) < 0)
        __builtin_trap();  // everything the decoder hands out is encodable
    KSmartPtr<KMutableData> bytes = encoder->buffer();
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    if (decoder->parseBuffer(bytes->bytes(), bytes->length()) < 0)
        __builtin_trap();
    KSmartPtr<KObject> back;
    if (decoder->decodeObjectForField(back, 3, 0) < 0)
        __builtin_trap();
    if (!isNaNNumber(object) && !back->isEqual(object))
        __builtin_trap();
}

void exercise(MDataDecoder* decoder, int depth) {
    uint64_t count = decoder->fieldCount();
    for (uint64_t i = 0; i < count; i++) {
        uint64_t field = decoder->fieldAtIndex(i);
        uint64_t occurrences = decoder->occurrencesOfField(field);
        for (uint64_t index = 0; index < occurrences && index < 4; index++) {
            uint8_t u8;
            uint16_t u16;
            uint32_t u32;
            uint64_t u64;
            int8_t i8;
            int16_t i16;
            int32_t i32;
            int64_t i64;
            float f;
            double d;
            decoder->decodeUInt8ForField(&u8, field, index);
            decoder->decodeUInt16ForField(&u16, field, index);
            decoder->decodeUInt32ForField(&u32, field, index);
            decoder->decodeUInt64ForField(&u64, field, index);
            decoder->decodeInt8ForField(&i8, field, index);
            decoder->decodeInt16ForField(&i16, field, index);
            decoder->decodeInt32ForField(&i32, field, index);
            decoder->decodeInt64ForField(&i64, field, index);
            decoder->decodeFloatForField(&f, field, index);
            decoder->decodeDoubleForField(&d, field, index);
            KSmartPtr<KData> data;
            if (decoder->decodeDataForField(data, field, index) >= 0) {
                std::vector<uint8_t> copy(data->length());
                if (decoder->decodeBytesForField(copy.data(), copy.size(), field, index) < 0)
                    __builtin_trap();
            }
            KSmartPtr<KString> string;
            decoder->decodeStringForField(string, field, index);
            KSmartPtr<KObject> object;
            if (decoder->decodeObjectForField(object, field, index) >= 0)
                reencode(object);
            KSmartPtr<MDataDecoder> nested;
            if (depth < 32 && decoder->nestedDecoderForField(nested, field, index) >= 0)
                exercise(nested, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read past the message is a read past the allocation.
    std::vector<uint8_t> message(data, data + size);
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    decoder->parseBuffer(message.data(), message.size());
    exercise(decoder, 0);
    return 0;
}
