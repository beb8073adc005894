// The control messages of the message channel: the version message (type 0 from the client, 1
// from the server), the handshake's authentication, encryption, information and session messages,
// the channel messages and the messages of a started session. Each appends its body to a byte
// buffer and reads it back from a body, refusing what the handshake must not take.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstdint>
#include <string>
#include <vector>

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

K_CLASS_STATICS(VLPAuthTypesRequestMessage);

class VLPAuthTypesRequestMessage
    : public KInherits<VLPControlMessage, VLPAuthTypesRequestMessage_statics::typeNameVal> {
public:
    VLPAuthTypesRequestMessage() = default;
    explicit VLPAuthTypesRequestMessage(uint8_t kind) : sessionKind(kind) {}

    // A byte string holding the session kind.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultInsufficientData when the byte string is missing, short or empty.
    KResult decode(const uint8_t* body, uint64_t length) override;

    uint8_t sessionKind = 0;
};

K_CLASS_STATICS(VLPAuthTypesMessage);

class VLPAuthTypesMessage : public KInherits<VLPControlMessage, VLPAuthTypesMessage_statics::typeNameVal> {
public:
    VLPAuthTypesMessage() = default;

    // A byte string of the offered types.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // The read's own result for the count; KResultInsufficientData for a negative count or one
    // past the body.
    KResult decode(const uint8_t* body, uint64_t length) override;

    std::vector<uint8_t> types;
};

K_CLASS_STATICS(VLPAuthRequestMessage);

class VLPAuthRequestMessage : public KInherits<VLPControlMessage, VLPAuthRequestMessage_statics::typeNameVal> {
public:
    VLPAuthRequestMessage() = default;
    explicit VLPAuthRequestMessage(uint8_t type) : authType(type) {}

    // One byte: the chosen type.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    uint8_t authType = 0;
};

K_CLASS_STATICS(VLPAuthDHParamsMessage);

class VLPAuthDHParamsMessage : public KInherits<VLPControlMessage, VLPAuthDHParamsMessage_statics::typeNameVal> {
public:
    VLPAuthDHParamsMessage() = default;

    // u16 generator, u16 key length n, the n-byte prime and the n-byte server public value.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultInsufficientData when the two numbers or the 2n bytes do not fit; bytes after them
    // are not read.
    KResult decode(const uint8_t* body, uint64_t length) override;

    uint16_t generator = 0;
    std::vector<uint8_t> prime;
    std::vector<uint8_t> serverPublic;
};

K_CLASS_STATICS(VLPAuthResultMessage);

class VLPAuthResultMessage : public KInherits<VLPControlMessage, VLPAuthResultMessage_statics::typeNameVal> {
public:
    VLPAuthResultMessage() = default;

    static constexpr uint64_t kTokenLength = 64;

    // i32 result, byte hasToken, the token when there is one, then hasText and the text only
    // when there is a text.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultVLPBrokenMessage for a body of 4 bytes or less, a token past the body, or a text
    // that does not fit; the hasText byte and its text are optional.
    KResult decode(const uint8_t* body, uint64_t length) override;

    int32_t result = 0;
    KSmartPtr<KData> token;
    KSmartPtr<KString> text;
};

K_CLASS_STATICS(VLPAuthResponseMessage);

class VLPAuthResponseMessage : public KInherits<VLPControlMessage, VLPAuthResponseMessage_statics::typeNameVal> {
public:
    VLPAuthResponseMessage() = default;

    static constexpr uint64_t kMaximumLength = 65535;

    // A byte string of the response.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultOverflow for a count above kMaximumLength; KResultInsufficientData when the bytes
    // run past the body.
    KResult decode(const uint8_t* body, uint64_t length) override;

    std::vector<uint8_t> response;
};

K_CLASS_STATICS(VLPEncryptionRequestMessage);

class VLPEncryptionRequestMessage
    : public KInherits<VLPControlMessage, VLPEncryptionRequestMessage_statics::typeNameVal> {
public:
    VLPEncryptionRequestMessage() = default;

    // One byte.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    uint8_t value = 1;
};

K_CLASS_STATICS(VLPEncryptionReplyMessage);

class VLPEncryptionReplyMessage : public KInherits<VLPControlMessage, VLPEncryptionReplyMessage_statics::typeNameVal> {
public:
    VLPEncryptionReplyMessage() = default;

    // i32 result, byte flag.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultInsufficientData for fewer than 5 bytes; bytes after them are not read.
    KResult decode(const uint8_t* body, uint64_t length) override;

    int32_t result = 0;
    uint8_t flag = 0;
};

K_CLASS_STATICS(VLPClientInfoMessage);

class VLPClientInfoMessage : public KInherits<VLPControlMessage, VLPClientInfoMessage_statics::typeNameVal> {
public:
    VLPClientInfoMessage() = default;

    // Both strings, the capabilities, the configuration string and the handled types, always.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // The two strings are needed; the body may end after any field that follows them.
    KResult decode(const uint8_t* body, uint64_t length) override;

    std::string platformName;
    std::string osVersion;
    std::vector<int64_t> capabilities;
    std::string configString;
    std::vector<int64_t> handledMessages;
};

K_CLASS_STATICS(VLPServerInfoMessage);

class VLPServerInfoMessage : public KInherits<VLPControlMessage, VLPServerInfoMessage_statics::typeNameVal> {
public:
    VLPServerInfoMessage() = default;

    // Both strings and both lists, always.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // The two strings are needed; the body may end after them or after the features. A string
    // or list that does not fit is the read's failure; what was read before it is kept.
    KResult decode(const uint8_t* body, uint64_t length) override;

    KSmartPtr<KString> platformName;
    KSmartPtr<KString> osVersion;
    std::vector<int64_t> features;
    std::vector<int64_t> capabilities;
};

K_CLASS_STATICS(VLPSessionListMessage);

class VLPSessionListMessage : public KInherits<VLPControlMessage, VLPSessionListMessage_statics::typeNameVal> {
public:
    VLPSessionListMessage() = default;

    // A byte string holding the binary property list {"sessions": sessions}; the count 0
    // without sessions.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultInsufficientData when the byte string runs past the body. A count of 0 or below,
    // bytes that do not parse, or a root without a "sessions" array give no sessions.
    KResult decode(const uint8_t* body, uint64_t length) override;

    KSmartPtr<KArray> sessions;
};

K_CLASS_STATICS(VLPSessionSelectMessage);

class VLPSessionSelectMessage : public KInherits<VLPControlMessage, VLPSessionSelectMessage_statics::typeNameVal> {
public:
    VLPSessionSelectMessage() = default;
    explicit VLPSessionSelectMessage(KString* identifier) : sessionID(identifier) {}

    // The identifier as a string; the count 0 without one.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    KSmartPtr<KString> sessionID;
};

K_CLASS_STATICS(VLPChannelOpenConfirmMessage);

class VLPChannelOpenConfirmMessage
    : public KInherits<VLPControlMessage, VLPChannelOpenConfirmMessage_statics::typeNameVal> {
public:
    VLPChannelOpenConfirmMessage() = default;
    VLPChannelOpenConfirmMessage(int64_t number, int64_t code) : channel(number), result(code) {}

    // zv channel, zv result.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    int64_t channel = 0;
    int64_t result = 0;
};

K_CLASS_STATICS(VLPCloseMessage);

class VLPCloseMessage : public KInherits<VLPControlMessage, VLPCloseMessage_statics::typeNameVal> {
public:
    VLPCloseMessage() = default;
    explicit VLPCloseMessage(int32_t closeCode) : code(closeCode) {}

    // zv code.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    int32_t code = 0;
};

K_CLASS_STATICS(VLPRoundTripTimeMessage);

class VLPRoundTripTimeMessage : public KInherits<VLPControlMessage, VLPRoundTripTimeMessage_statics::typeNameVal> {
public:
    VLPRoundTripTimeMessage() = default;

    // i32 value, zv round-trip time in microseconds.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // KResultInsufficientData for fewer than 4 bytes; the varint's own failure after them.
    KResult decode(const uint8_t* body, uint64_t length) override;

    int32_t value = 0;
    int64_t roundTripTime = 0;
};

K_CLASS_STATICS(VLPBooleanMessage);

class VLPBooleanMessage : public KInherits<VLPControlMessage, VLPBooleanMessage_statics::typeNameVal> {
public:
    VLPBooleanMessage() = default;
    explicit VLPBooleanMessage(bool flag) : value(flag) {}

    // zv 0 or 1.
    KResult encode(KWriteByteBuffer* buffer) const override;
    KResult decode(const uint8_t* body, uint64_t length) override;

    bool value = false;
};

K_CLASS_STATICS(VLPServerErrorMessage);

class VLPServerErrorMessage : public KInherits<VLPControlMessage, VLPServerErrorMessage_statics::typeNameVal> {
public:
    VLPServerErrorMessage() = default;

    // zv code, the text as a string.
    KResult encode(KWriteByteBuffer* buffer) const override;
    // The read's own failure for the code or for a text that does not fit.
    KResult decode(const uint8_t* body, uint64_t length) override;

    int64_t code = 0;
    KSmartPtr<KString> text;
};
