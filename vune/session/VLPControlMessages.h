// The messages that the framing and channel layers send themselves on the message channel: the
// version message (type 0 from the client, 1 from the server), channel open (50) and channel
// close (52). Each appends its body to a byte buffer and reads it back from a body; the handshake's
// own messages are built where the handshake runs.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KWriteByteBuffer;

K_CLASS_STATICS(VLPControlMessage);

class VLPControlMessage : public KInherits<KObject, VLPControlMessage_statics::typeNameVal> {
public:
    // Appends the body; the result is the buffer's.
    virtual KResult encode(KWriteByteBuffer* buffer) const = 0;
    // Reads the fields from the whole body.
    virtual KResult decode(const uint8_t* body, uint64_t length) = 0;
};

K_CLASS_STATICS(VLPHelloMessage);

class VLPHelloMessage : public KInherits<VLPControlMessage, VLPHelloMessage_statics::typeNameVal> {
public:
    VLPHelloMessage() = default;
    VLPHelloMessage(int32_t majorVersion, int32_t minorVersion, int32_t patchVersion)
        : major(majorVersion), minor(minorVersion), patch(patchVersion) {}

    // The version string.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // Exactly the version string: KResultInsufficientData for fewer bytes, KResultFail for more
    // or for a string of another form.
    KResult decode(const uint8_t* body, uint64_t length) override;

    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
};

K_CLASS_STATICS(VLPChannelOpenMessage);

class VLPChannelOpenMessage : public KInherits<VLPControlMessage, VLPChannelOpenMessage_statics::typeNameVal> {
public:
    VLPChannelOpenMessage() = default;
    VLPChannelOpenMessage(int64_t number, KData* channelName) : channel(number), name(channelName) {}

    // zv channel, zv name length (0 without a name), the name.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // The same fields; KResultInsufficientData when the name runs past the body. No name when
    // its length is 0 or below.
    KResult decode(const uint8_t* body, uint64_t length) override;

    int64_t channel = 0;
    KSmartPtr<KData> name;
};

K_CLASS_STATICS(VLPChannelCloseMessage);

class VLPChannelCloseMessage : public KInherits<VLPControlMessage, VLPChannelCloseMessage_statics::typeNameVal> {
public:
    VLPChannelCloseMessage() = default;
    explicit VLPChannelCloseMessage(int64_t number) : channel(number) {}

    // zv channel.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    int64_t channel = 0;
};
