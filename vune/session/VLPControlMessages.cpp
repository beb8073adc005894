#include "session/VLPControlMessages.h"

#include "session/VLPWire.h"

#include "streams/KWriteByteBuffer.h"

KResult VLPHelloMessage::encode(KWriteByteBuffer* buffer) const {
    const std::string version = vlpVersionString(major, minor, patch);
    return buffer->writeBytes(version.data(), version.size());
}

KResult VLPHelloMessage::decode(const uint8_t* body, uint64_t length) {
    return vlpParseVersionString(body, length, &major, &minor, &patch);
}

KResult VLPChannelOpenMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.varint(channel);
    w.counted(name ? name->bytes() : nullptr, name ? name->length() : 0);
    return buffer->writeBytes(w.bytes.data(), w.bytes.size());
}

KResult VLPChannelOpenMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t number = 0;
    KResult r = reader.readVarint(&number);
    if (r < 0)
        return r;
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;
    r = reader.readCounted(&bytes, &count);
    if (r < 0)
        return r;
    channel = number;
    name = bytes ? KData::dataWithBytes(bytes, count) : nullptr;
    return KResultOK;
}

KResult VLPChannelCloseMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.varint(channel);
    return buffer->writeBytes(w.bytes.data(), w.bytes.size());
}

KResult VLPChannelCloseMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t number = 0;
    const KResult r = reader.readVarint(&number);
    if (r >= 0)
        channel = number;
    return r;
}
