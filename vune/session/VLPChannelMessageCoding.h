// The wire form shared by the channel modules' messages: one type byte, then the message's own
// fields, each message an MDataCoding object of its module's table.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "serialization/MDataDecoder.h"

#include <cstdint>
#include <vector>

namespace vlpchannelmessages {

// The message of the leading type byte, made by `messageForType` and decoded from the rest;
// KResultNotImplemented for a type the table has no message for.
KResult decode(const uint8_t* bytes, uint64_t length, KSmartPtr<KObject> (*messageForType)(uint8_t), uint8_t* type,
               KSmartPtr<KObject>* message);
// The bytes of a message, its type byte first.
KResult encode(KObject* message, std::vector<uint8_t>* bytes);

// Runs the steps of a message's coding in order and stops at the first failure.
template <typename... Steps>
KResult chain(Steps... steps) {
    KResult r = KResultOK;
    ((r >= 0 ? (void)(r = steps()) : (void)0), ...);
    return r;
}

// Whether the message being decoded carries the field.
inline bool present(MDataDecoder* decoder, uint64_t field) { return decoder->occurrencesOfField(field) > 0; }

}  // namespace vlpchannelmessages
