#include "session/VLPControlMessages.h"

#include "session/VLPWire.h"

#include "core/KDictionary.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KWriteByteBuffer.h"

namespace {
KResult put(KWriteByteBuffer* buffer, const VLPWriter& w) { return buffer->writeBytes(w.bytes.data(), w.bytes.size()); }

KSmartPtr<KString> stringOf(const uint8_t* bytes, uint64_t length) {
    if (!bytes || length == 0)
        return nullptr;
    return KString::stringWithBytes(bytes, length, KStringEncodingUTF8);
}

std::string textOf(KString* text) {
    const char* utf8 = text ? text->UTF8String() : nullptr;
    return utf8 ? std::string(utf8) : std::string();
}

KResult readString(VLPReader& reader, std::string* text) {
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;
    const KResult r = reader.readCounted(&bytes, &count);
    if (r < 0)
        return r;
    text->assign(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? count : 0);
    return KResultOK;
}

KResult readString(VLPReader& reader, KSmartPtr<KString>* text) {
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;
    const KResult r = reader.readCounted(&bytes, &count);
    if (r < 0)
        return r;
    *text = stringOf(bytes, count);
    return KResultOK;
}

void writeList(VLPWriter& w, const std::vector<int64_t>& list) {
    w.varint(int64_t(list.size()));
    for (int64_t value : list)
        w.varint(value);
}

// A zv count and that many zv values; a negative count, or one that the remaining bytes cannot
// hold, is never taken as a length.
KResult readList(VLPReader& reader, std::vector<int64_t>* list) {
    int64_t count = 0;
    KResult r = reader.readVarint(&count);
    if (r < 0)
        return r;
    if (count < 0 || uint64_t(count) > reader.remaining())
        return KResultInsufficientData;
    for (int64_t i = 0; i < count; i++) {
        int64_t value = 0;
        r = reader.readVarint(&value);
        if (r < 0)
            return r;
        list->push_back(value);
    }
    return KResultOK;
}
}  // namespace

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

KResult VLPAuthTypesRequestMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.counted(&sessionKind, 1);
    return put(buffer, w);
}

KResult VLPAuthTypesRequestMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;
    const KResult r = reader.readCounted(&bytes, &count);
    if (r < 0)
        return r;
    if (!bytes || count < 1)
        return KResultInsufficientData;
    sessionKind = bytes[0];
    return KResultOK;
}

KResult VLPAuthTypesMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.counted(types.data(), types.size());
    return put(buffer, w);
}

KResult VLPAuthTypesMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t count = 0;
    const KResult r = reader.readVarint(&count);
    if (r < 0)
        return r;
    if (count < 0 || uint64_t(count) > reader.remaining())
        return KResultInsufficientData;
    types.assign(reader.current(), reader.current() + count);
    return KResultOK;
}

KResult VLPAuthRequestMessage::encode(KWriteByteBuffer* buffer) const { return buffer->writeBytes(&authType, 1); }

KResult VLPAuthRequestMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    return reader.readU8(&authType);
}

KResult VLPAuthDHParamsMessage::encode(KWriteByteBuffer* buffer) const {
    if (prime.size() != serverPublic.size() || prime.size() > 0xFFFF)
        return KResultInvalidArguments;
    VLPWriter w;
    w.u16(generator);
    w.u16(uint16_t(prime.size()));
    w.raw(prime.data(), prime.size());
    w.raw(serverPublic.data(), serverPublic.size());
    return put(buffer, w);
}

KResult VLPAuthDHParamsMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    uint16_t g = 0;
    uint16_t n = 0;
    if (reader.readU16(&g) < 0 || reader.readU16(&n) < 0 || reader.remaining() < 2 * uint64_t(n))
        return KResultInsufficientData;
    generator = g;
    prime.assign(reader.current(), reader.current() + n);
    serverPublic.assign(reader.current() + n, reader.current() + 2 * uint64_t(n));
    return KResultOK;
}

KResult VLPAuthResultMessage::encode(KWriteByteBuffer* buffer) const {
    if (token && token->length() != kTokenLength)
        return KResultInvalidArguments;
    VLPWriter w;
    w.i32(result);
    w.u8(token ? 1 : 0);
    if (token)
        w.raw(token->bytes(), token->length());
    if (text) {
        w.u8(1);
        w.counted(textOf(text.get()));
    }
    return put(buffer, w);
}

KResult VLPAuthResultMessage::decode(const uint8_t* body, uint64_t length) {
    if (length <= 4)
        return KResultVLPBrokenMessage;
    VLPReader reader(body, length);
    int32_t code = 0;
    uint8_t hasToken = 0;
    reader.readI32(&code);
    reader.readU8(&hasToken);
    KSmartPtr<KData> tokenData;
    if (hasToken) {
        if (reader.remaining() < kTokenLength)
            return KResultVLPBrokenMessage;
        tokenData = KData::dataWithBytes(reader.current(), kTokenLength);
        reader.skip(kTokenLength);
    }
    KSmartPtr<KString> message;
    if (!reader.atEnd()) {
        uint8_t hasText = 0;
        reader.readU8(&hasText);
        if (hasText && readString(reader, &message) < 0)
            return KResultVLPBrokenMessage;
    }
    result = code;
    token = tokenData;
    text = message;
    return KResultOK;
}

KResult VLPAuthResponseMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.counted(response.data(), response.size());
    return put(buffer, w);
}

KResult VLPAuthResponseMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t count = 0;
    const KResult r = reader.readVarint(&count);
    if (r < 0)
        return r;
    if (count > int64_t(kMaximumLength))
        return KResultOverflow;
    if (count > 0 && uint64_t(count) > reader.remaining())
        return KResultInsufficientData;
    if (count > 0)
        response.assign(reader.current(), reader.current() + count);
    else
        response.clear();
    return KResultOK;
}

KResult VLPEncryptionRequestMessage::encode(KWriteByteBuffer* buffer) const { return buffer->writeBytes(&value, 1); }

KResult VLPEncryptionRequestMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    return reader.readU8(&value);
}

KResult VLPEncryptionReplyMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.i32(result);
    w.u8(flag);
    return put(buffer, w);
}

KResult VLPEncryptionReplyMessage::decode(const uint8_t* body, uint64_t length) {
    if (length < 5)
        return KResultInsufficientData;
    VLPReader reader(body, length);
    reader.readI32(&result);
    reader.readU8(&flag);
    return KResultOK;
}

KResult VLPClientInfoMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.counted(platformName);
    w.counted(osVersion);
    writeList(w, capabilities);
    w.counted(configString);
    writeList(w, handledMessages);
    return put(buffer, w);
}

KResult VLPClientInfoMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    std::string name;
    std::string version;
    std::vector<int64_t> caps;
    std::string config;
    std::vector<int64_t> handled;
    KResult r = readString(reader, &name);
    if (r >= 0)
        r = readString(reader, &version);
    if (r >= 0 && !reader.atEnd())
        r = readList(reader, &caps);
    if (r >= 0 && !reader.atEnd())
        r = readString(reader, &config);
    if (r >= 0 && !reader.atEnd())
        r = readList(reader, &handled);
    if (r < 0)
        return r;
    platformName = name;
    osVersion = version;
    capabilities = caps;
    configString = config;
    handledMessages = handled;
    return KResultOK;
}

KResult VLPServerInfoMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.counted(textOf(platformName.get()));
    w.counted(textOf(osVersion.get()));
    writeList(w, features);
    writeList(w, capabilities);
    return put(buffer, w);
}

KResult VLPServerInfoMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    KSmartPtr<KString> name;
    KSmartPtr<KString> version;
    KResult r = readString(reader, &name);
    if (r >= 0)
        r = readString(reader, &version);
    if (r < 0)
        return r;
    if (name)
        platformName = name;
    if (version)
        osVersion = version;
    features.clear();
    capabilities.clear();
    if (reader.atEnd())
        return KResultOK;
    r = readList(reader, &features);
    if (r >= 0 && !reader.atEnd())
        r = readList(reader, &capabilities);
    return r;
}

KResult VLPSessionListMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    KSmartPtr<KData> list;
    if (sessions) {
        KSmartPtr<KMutableDictionary> root = KMutableDictionary::dictionary();
        root->setObjectForKey(sessions.get(), KSTR("sessions"));
        list = KPropertyListWriter::dataWithPropertyList(root.get());
        if (!list)
            return KResultFail;
    }
    w.counted(list ? list->bytes() : nullptr, list ? list->length() : 0);
    return put(buffer, w);
}

KResult VLPSessionListMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    const uint8_t* list = nullptr;
    uint64_t listLength = 0;
    const KResult r = reader.readCounted(&list, &listLength);
    if (r < 0)
        return r;
    sessions = nullptr;
    if (list) {
        KSmartPtr<KObject> root = KPropertyList::propertyListWithBytes(list, listLength);
        if (KDictionary* dictionary = kQueryClass<KDictionary>(root.get())) {
            KSmartPtr<KObject> value = dictionary->objectForKey(KSTR("sessions"));
            sessions = kQueryClass<KArray>(value.get());
        }
    }
    return KResultOK;
}

KResult VLPSessionSelectMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.counted(textOf(sessionID.get()));
    return put(buffer, w);
}

KResult VLPSessionSelectMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    return readString(reader, &sessionID);
}

KResult VLPChannelOpenConfirmMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.varint(channel);
    w.varint(result);
    return put(buffer, w);
}

KResult VLPChannelOpenConfirmMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t number = 0;
    int64_t code = 0;
    KResult r = reader.readVarint(&number);
    if (r >= 0)
        r = reader.readVarint(&code);
    if (r < 0)
        return r;
    channel = number;
    result = code;
    return KResultOK;
}

KResult VLPCloseMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.varint(code);
    return put(buffer, w);
}

KResult VLPCloseMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t value = 0;
    const KResult r = reader.readVarint(&value);
    if (r >= 0)
        code = int32_t(value);
    return r;
}

KResult VLPRoundTripTimeMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.i32(value);
    w.varint(roundTripTime);
    return put(buffer, w);
}

KResult VLPRoundTripTimeMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int32_t leading = 0;
    int64_t rtt = 0;
    KResult r = reader.readI32(&leading);
    if (r >= 0)
        r = reader.readVarint(&rtt);
    if (r < 0)
        return r;
    value = leading;
    roundTripTime = rtt;
    return KResultOK;
}

KResult VLPBooleanMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.varint(value ? 1 : 0);
    return put(buffer, w);
}

KResult VLPBooleanMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t flag = 0;
    const KResult r = reader.readVarint(&flag);
    if (r >= 0)
        value = flag != 0;
    return r;
}

KResult VLPServerErrorMessage::encode(KWriteByteBuffer* buffer) const {
    VLPWriter w;
    w.varint(code);
    w.counted(textOf(text.get()));
    return put(buffer, w);
}

KResult VLPServerErrorMessage::decode(const uint8_t* body, uint64_t length) {
    VLPReader reader(body, length);
    int64_t value = 0;
    KSmartPtr<KString> message;
    KResult r = reader.readVarint(&value);
    if (r >= 0)
        r = readString(reader, &message);
    if (r < 0)
        return r;
    code = value;
    text = message;
    return KResultOK;
}
