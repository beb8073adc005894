// The input channel's messages on the wire: the widths and kinds of the pointer message, the
// server's capabilities with and without their optional fields, the optional fields of the
// keyboard, wheel and pen messages, and records that lack a required field or carry a type
// without a message. The module: what the server's capabilities let it send, and what it makes
// of a later capability message and of one the server never sends.
#include "input/VLPInputMessages.h"
#include "input/VLPInputClient.h"

#include "core/KMutableData.h"
#include "serialization/KBinaryEncoder.h"
#include "session/VLPWire.h"
#include "streams/KDataOutputStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

K_CLASS_STATICS(TestInputClient);

namespace {

std::vector<uint8_t> encoded(KObject* message) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(VLPInputMessages::encode(message, &bytes), KResultOK);
    return bytes;
}

// The UTF-8 texts of a list of KString, to compare with a table; "(none)" for a null list.
std::vector<std::string> texts(KArray* list) {
    if (!list)
        return {"(none)"};
    std::vector<std::string> out;
    for (uint64_t i = 0; i < list->count(); ++i) {
        KSmartPtr<KString> text = list->stringAtIndex(i);
        out.emplace_back(text && text->UTF8String() ? text->UTF8String() : "(not a string)");
    }
    return out;
}

std::vector<uint8_t> record(const std::function<void(MDataEncoder*)>& fill) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    fill(encoder.get());
    KSmartPtr<KMutableData> buffer = encoder->buffer();
    const uint8_t* p = static_cast<const uint8_t*>(buffer->bytes());
    return std::vector<uint8_t>(p, p + buffer->length());
}

// (field, kind) of every key of a record, in order.
std::vector<std::pair<int, int>> keysOf(const std::vector<uint8_t>& bytes) {
    std::vector<std::pair<int, int>> keys;
    size_t pos = 0;
    auto varint = [&]() {
        uint64_t v = 0;
        for (int shift = 0; pos < bytes.size(); shift += 7) {
            const uint8_t b = bytes[pos++];
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        return v;
    };
    while (pos < bytes.size()) {
        const uint64_t raw = varint();
        const int64_t key = int64_t(raw >> 1) ^ -int64_t(raw & 1);
        const int field = int(key >> 3);
        const int kind = int(key & 7);
        keys.emplace_back(field, kind);
        if (kind == 0)
            varint();
        else if (kind == 1)
            pos += 4;
        else if (kind == 2)
            pos += 8;
        else if (kind == 3 || kind == 4 || kind == 6)
            pos += size_t(varint() >> 1);
    }
    return keys;
}

template <class T>
KSmartPtr<T> decoded(const std::vector<uint8_t>& bytes, KResult* result = nullptr) {
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    const KResult r = VLPInputMessages::decode(bytes.data(), bytes.size(), &type, &message);
    if (result)
        *result = r;
    return kQueryClass<T>(message.get());
}

}  // namespace

// Every type with a message gives one that codes itself; all but the server's error report are
// input messages, which a caller can tell apart by asking for the common class.
TEST(VLPInputMessages, EveryMessageCodesItselfAndAllButTheErrorAreInputMessages) {
    const std::set<int> types = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13};
    for (int type = 0; type < 16; ++type) {
        SCOPED_TRACE(type);
        KSmartPtr<KObject> message = VLPInputMessages::messageForType(uint8_t(type));
        if (!types.count(type)) {
            EXPECT_FALSE(message);
            continue;
        }
        ASSERT_TRUE(message);
        EXPECT_TRUE(kQueryClass<MDataCoding>(message.get()));
        EXPECT_EQ(kQueryClass<VLPInputMessage>(message.get()) != nullptr, type != kVLPInputError)
            << message->className();
        EXPECT_STREQ(KString::UTF8String(message->description()),
                     type == kVLPInputError ? nullptr : message->className());
    }
    KSmartPtr<VLPInputMessageError> error = kNew<VLPInputMessageError>();
    error->text = KSTR("input is not allowed");
    EXPECT_STREQ(KString::UTF8String(error->description()), "input is not allowed");
}

TEST(VLPInputMessages, PointerKeysAndWheelUseTheirWidthsAndOptionalFields) {
    KSmartPtr<VLPInputMessageMouse> mouse = kNew<VLPInputMessageMouse>();
    mouse->x = 100.5;
    mouse->y = 200.25;
    mouse->buttons = 5;
    mouse->timestamp = 1.0e9;
    const std::vector<uint8_t> bytes = encoded(mouse.get());
    EXPECT_EQ(keysOf(bytes),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 1}, {7, 1}}));
    KSmartPtr<VLPInputMessageMouse> back = decoded<VLPInputMessageMouse>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 100.5);
    EXPECT_EQ(back->y, 200.25);
    EXPECT_EQ(back->buttons, 5u);

    KSmartPtr<VLPInputMessageKeyboard> key = kNew<VLPInputMessageKeyboard>();
    key->keysym = 0xff0d;
    key->down = true;
    const std::vector<uint8_t> keyBytes = encoded(key.get());
    EXPECT_EQ(keysOf(keyBytes), (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 0}, {4, 0}}));
    KSmartPtr<VLPInputMessageKeyboard> keyBack = decoded<VLPInputMessageKeyboard>(keyBytes);
    ASSERT_TRUE(keyBack);
    EXPECT_EQ(keyBack->keysym, 0xff0d);
    EXPECT_TRUE(keyBack->down);
    EXPECT_FALSE(keyBack->keyText);

    // A wheel without field 6 is not flagged; one without a position fails.
    KSmartPtr<VLPInputMessageWheel> wheel = decoded<VLPInputMessageWheel>(record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPInputWheel, 0);
        e->encodeDouble(1, 1);
        e->encodeFloat(0.5f, 2);
        e->encodeFloat(-1, 3);
        e->encodeFloat(3, 4);
        e->encodeDouble(4, 5);  // a double where a float is usual
    }));
    ASSERT_TRUE(wheel);
    EXPECT_FALSE(wheel->wheelFlag);
    EXPECT_EQ(wheel->deltaX, 0.5f);
    EXPECT_EQ(wheel->y, 4.0);
    KResult r = KResultOK;
    EXPECT_FALSE(decoded<VLPInputMessageWheel>(record([](MDataEncoder* e) {
                                                   e->encodeUInt8(kVLPInputWheel, 0);
                                                   e->encodeDouble(1, 1);
                                                   e->encodeFloat(0.5f, 2);
                                               }),
                                               &r));
    EXPECT_LT(r, 0);
}

TEST(VLPInputMessages, TheServersCapabilitiesDefaultToInputAllowedAndNoTypes) {
    struct Row {
        const char* name;
        std::function<void(MDataEncoder*)> fields;
        bool allowed;
        std::vector<int64_t> types;
        std::vector<std::string> shortcuts;
    };
    const std::vector<Row> rows = {
        {"flag only", [](MDataEncoder*) {}, true, {}, {}},
        {"input refused", [](MDataEncoder* e) { e->encodeUInt8(0, 4); }, false, {}, {}},
        {"types and shortcuts",
         [](MDataEncoder* e) {
             e->encodeString(KString::stringWithUTF8String("lock").get(), 2);
             e->encodeString(KString::stringWithUTF8String("run").get(), 2);
             e->encodeInt64(12, 3);
             e->encodeInt64(14, 3);
             e->encodeUInt8(1, 4);
         },
         true,
         {12, 14},
         {"lock", "run"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLPInputMessageServerCaps> caps = decoded<VLPInputMessageServerCaps>(record([&](MDataEncoder* e) {
            e->encodeUInt8(kVLPInputServerCaps, 0);
            e->encodeUInt8(1, 1);
            row.fields(e);
        }));
        ASSERT_TRUE(caps);
        EXPECT_EQ(caps->inputAllowed, row.allowed);
        EXPECT_EQ(caps->supportedTypes, row.types);
        EXPECT_EQ(texts(caps->supportedShortcuts), row.shortcuts);
    }
    // Without the required flag the message fails.
    KResult r = KResultOK;
    EXPECT_FALSE(decoded<VLPInputMessageServerCaps>(record([](MDataEncoder* e) { e->encodeUInt8(1, 0); }), &r));
    EXPECT_LT(r, 0);
    // A type without a message.
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    const std::vector<uint8_t> six = record([](MDataEncoder* e) { e->encodeUInt8(6, 0); });
    EXPECT_EQ(VLPInputMessages::decode(six.data(), six.size(), &type, &message), KResultNotImplemented);
    EXPECT_EQ(type, 6);
}

TEST(VLPInputMessages, PenFieldsFollowTheMaskOnTheWayOutAndTheWireOnTheWayIn) {
    KSmartPtr<VLPInputMessageTabletPoint> point = kNew<VLPInputMessageTabletPoint>();
    point->point.presentMask = 0;
    const std::vector<uint8_t> bare = encoded(point.get());
    std::set<int> fields;
    for (const auto& key : keysOf(bare))
        fields.insert(key.first);
    EXPECT_EQ(fields, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    point->point.presentMask = 189;
    point->point.tiltX = 0.25;
    point->point.globalX = -3;
    std::set<int> full;
    for (const auto& key : keysOf(encoded(point.get())))
        full.insert(key.first);
    EXPECT_EQ(full, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}));

    // A tilt on the wire is read even when the mask does not announce it.
    KSmartPtr<VLPInputMessageTabletPoint> back = decoded<VLPInputMessageTabletPoint>(record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPInputTabletPoint, 0);
        e->encodeFloat(1, 1);
        e->encodeFloat(2, 2);
        e->encodeDouble(3, 3);
        e->encodeUInt64(16, 4);
        e->encodeUInt32(0, 5);
        e->encodeUInt16(1, 6);
        e->encodeUInt8(1, 7);
        e->encodeUInt16(1, 8);
        e->encodeDouble(0.5, 9);
    }));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->point.tiltX, 0.5);
    EXPECT_EQ(back->point.presentMask, 0u);

    KSmartPtr<VLPInputMessageTabletProximity> proximity = kNew<VLPInputMessageTabletProximity>();
    proximity->proximity.entering = true;
    std::set<int> proximityFields;
    for (const auto& key : keysOf(encoded(proximity.get())))
        proximityFields.insert(key.first);
    EXPECT_EQ(proximityFields, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

namespace {

// The module with its channel stream going into memory; what the server sends reaches it as
// the transport hands a channel's bytes over, each message behind its length.
class TestInputClient : public KInherits<VLPInputClient, TestInputClient_statics::typeNameVal> {
public:
    void open() {
        written = KMutableData::mutableData();
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = KDataOutputStream::initWithData(written.get());
        m_channel = 1;
    }
    // The types of the messages sent so far.
    std::vector<int> sentTypes() {
        std::vector<int> types;
        const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
        uint64_t at = 0;
        while (at < written->length()) {
            VLPReader reader(p + at, written->length() - at);
            int64_t size = 0;
            if (reader.readVarint(&size) < 0 || reader.remaining() < uint64_t(size))
                break;
            uint8_t type = 0;
            KSmartPtr<KObject> message;
            VLPInputMessages::decode(reader.current(), uint64_t(size), &type, &message);
            types.push_back(type);
            at += reader.position + uint64_t(size);
        }
        return types;
    }
    void receive(const std::vector<uint8_t>& body) {
        VLPWriter frame;
        frame.varint(int64_t(body.size()));
        frame.bytes.insert(frame.bytes.end(), body.begin(), body.end());
        channelDataReceived(1, frame.bytes.data(), frame.bytes.size());
    }
    KSmartPtr<KMutableData> written;
};

std::vector<uint8_t> serverCaps(const std::function<void(MDataEncoder*)>& fields) {
    return record([&](MDataEncoder* e) {
        e->encodeUInt8(kVLPInputServerCaps, 0);
        e->encodeUInt8(1, 1);
        fields(e);
    });
}

}  // namespace

// The module sends nothing before the server's capabilities; after them it sends what they
// announce. A later capability message replaces the types and the input permission, and keeps
// the shortcut names when it carries none. A server message of a type the server never sends is
// refused without being read, and the error observers hear of it.
TEST(VLPInputClient, TheServersCapabilitiesDecideWhatIsSentAndALaterOneKeepsItsShortcuts) {
    KSmartPtr<TestInputClient> module = kNew<TestInputClient>();
    std::vector<std::pair<KResult, std::string>> errors;
    module->addErrorSubscriber(
        [&](VLPClientModule*, KResult code, const char* text) { errors.emplace_back(code, text ? text : ""); });
    int started = 0;
    module->startedObservers.push_back([&](VLPInputClient*) { ++started; });
    module->open();
    const VLPTabletPoint point{};
    const VLPTabletProximity proximity{};

    EXPECT_EQ(module->sendMouseEvent(0, false, 1, 2, 3, 0, 0), KResultNotReady);
    EXPECT_EQ(module->sendShortcut(KString::stringWithUTF8String("lock").get()), KResultNotReady);
    EXPECT_TRUE(module->sentTypes().empty());
    EXPECT_FALSE(module->serverCapsFlag());
    EXPECT_FALSE(module->serverCaps()) << "no shortcuts before the capabilities";

    module->receive(serverCaps([](MDataEncoder* e) {
        e->encodeString(KString::stringWithUTF8String("lock").get(), 2);
        e->encodeInt64(12, 3);
    }));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(module->serverCapsFlag()) << "input is allowed without field 4";
    EXPECT_TRUE(module->supportsTabletPoint());
    EXPECT_FALSE(module->supportsMessage14());
    KSmartPtr<KArray> first = module->serverCaps();
    EXPECT_EQ(texts(first), std::vector<std::string>{"lock"});
    EXPECT_EQ(module->sendMouseEvent(0, false, 1, 2, 3, 0, 0), KResultOK);
    EXPECT_EQ(module->sendShortcut(KString::stringWithUTF8String("lock").get()), KResultOK);
    EXPECT_EQ(module->sendTabletPoint(point), KResultOK);
    EXPECT_EQ(module->sendTabletProximity(proximity), KResultNotReady) << "13 was not announced";
    EXPECT_EQ(module->sentTypes(), (std::vector<int>{kVLPInputMouse, kVLPInputShortcut, kVLPInputTabletPoint}));

    // No names, other types, input refused: the names stay, the rest is replaced.
    module->receive(serverCaps([](MDataEncoder* e) {
        e->encodeInt64(14, 3);
        e->encodeUInt8(0, 4);
    }));
    EXPECT_EQ(started, 2);
    EXPECT_EQ(texts(module->serverCaps()), std::vector<std::string>{"lock"});
    EXPECT_FALSE(module->supportsTabletPoint());
    EXPECT_TRUE(module->supportsMessage14());
    EXPECT_FALSE(module->serverCapsFlag());
    // New names replace the list; a list handed out before keeps what it held.
    module->receive(serverCaps([](MDataEncoder* e) {
        e->encodeString(KString::stringWithUTF8String("run").get(), 2);
        e->encodeString(KString::stringWithUTF8String("lock").get(), 2);
    }));
    EXPECT_EQ(texts(module->serverCaps()), (std::vector<std::string>{"run", "lock"}));
    EXPECT_EQ(texts(first), std::vector<std::string>{"lock"});
    EXPECT_TRUE(errors.empty());

    // A wheel message from the server, even one without its fields: refused with -1.
    const std::vector<uint8_t> wheel = record([](MDataEncoder* e) { e->encodeUInt8(kVLPInputWheel, 0); });
    EXPECT_EQ(module->handleMessage(wheel.data(), wheel.size()), KResultFail);
    module->receive(wheel);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, KResultFail);
    EXPECT_EQ(errors[0].second, "decoding message fail");

    module->stop();
    EXPECT_EQ(module->sendKeyEvent(65, true, 1), KResultNotReady);
}
