#include "session/VLPChannelMessageCoding.h"

#include "core/KMutableData.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"
#include "serialization/MDataCoding.h"

namespace vlpchannelmessages {

KResult decode(const uint8_t* bytes, uint64_t length, KSmartPtr<KObject> (*messageForType)(uint8_t), uint8_t* type,
               KSmartPtr<KObject>* message) {
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    KResult r = decoder->parseBuffer(bytes, length);
    if (r < 0)
        return r;
    uint8_t t = 0;
    if ((r = decoder->decodeUInt8ForField(&t, 0, 0)) < 0)
        return r;
    *type = t;
    KSmartPtr<KObject> object = messageForType(t);
    MDataCoding* coding = object ? kQueryClass<MDataCoding>(static_cast<MObject*>(object.get())) : nullptr;
    if (!coding)
        return KResultNotImplemented;
    if ((r = coding->decodeWithCoder(decoder.get())) < 0)
        return r;
    *message = object;
    return KResultOK;
}

KResult encode(KObject* message, std::vector<uint8_t>* bytes) {
    MDataCoding* coding = message ? kQueryClass<MDataCoding>(static_cast<MObject*>(message)) : nullptr;
    if (!coding)
        return KResultInvalidArguments;
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    const KResult r = coding->encodeWithCoder(encoder.get());
    if (r < 0)
        return r;
    KSmartPtr<KMutableData> buffer = encoder->buffer();
    const uint8_t* p = static_cast<const uint8_t*>(buffer->bytes());
    bytes->assign(p, p + buffer->length());
    return KResultOK;
}

}  // namespace vlpchannelmessages
