// The control messages: their bodies on the wire, what their decoders accept and refuse, and the
// frame the transport writes for one of them.
#include "session/VLPControlMessages.h"
#include "session/VLPTransportDest.h"
#include "session/VLPWire.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "streams/KWriteByteBuffer.h"

#include <gtest/gtest.h>

#include <functional>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> encoded(const VLPControlMessage& message) {
    KWriteByteBuffer buffer;
    EXPECT_EQ(message.encode(&buffer), KResultOK);
    return std::vector<uint8_t>(buffer.bytes(), buffer.bytes() + buffer.length());
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(VLPControlMessages, HelloCarriesExactlyTheVersionString) {
    const std::vector<uint8_t> body = encoded(VLPHelloMessage(1, 4, 0));
    EXPECT_EQ(body, bytesOf(std::string("VLP001.004.000", 15)));
    VLPHelloMessage decoded;
    ASSERT_EQ(decoded.decode(body.data(), body.size()), KResultOK);
    EXPECT_EQ(decoded.major, 1);
    EXPECT_EQ(decoded.minor, 4);
    EXPECT_EQ(decoded.patch, 0);

    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        KResult result;
    };
    std::vector<uint8_t> longer = body;
    longer.push_back('x');
    std::vector<uint8_t> otherPrefix = body;
    otherPrefix[0] = 'X';
    const Case cases[] = {
        {"fewer than the string's bytes", std::vector<uint8_t>(body.begin(), body.end() - 1), KResultInsufficientData},
        {"empty", {}, KResultInsufficientData},
        {"bytes after the string", longer, KResultFail},
        {"another prefix", otherPrefix, KResultFail},
        {"not numbers", bytesOf(std::string("VLPabc.004.000", 15)), KResultFail},
    };
    for (const Case& c : cases) {
        VLPHelloMessage message;
        EXPECT_EQ(message.decode(c.body.data(), c.body.size()), c.result) << c.what;
    }
}

TEST(VLPControlMessages, ChannelOpenAndCloseReadWhatTheyWriteAndRefuseAShortName) {
    KSmartPtr<KData> name = KData::dataWithBytes("SOUND", 5);
    const std::vector<uint8_t> open = encoded(VLPChannelOpenMessage(1, name.get()));
    EXPECT_EQ(open, (std::vector<uint8_t>{0x02, 0x0A, 'S', 'O', 'U', 'N', 'D'}));
    VLPChannelOpenMessage decodedOpen;
    ASSERT_EQ(decodedOpen.decode(open.data(), open.size()), KResultOK);
    EXPECT_EQ(decodedOpen.channel, 1);
    ASSERT_TRUE(decodedOpen.name);
    EXPECT_EQ(std::string(static_cast<const char*>(decodedOpen.name->bytes()), decodedOpen.name->length()), "SOUND");

    // Without a name the length is 0, and reads back as no name.
    const std::vector<uint8_t> nameless = encoded(VLPChannelOpenMessage(3, nullptr));
    EXPECT_EQ(nameless, (std::vector<uint8_t>{0x06, 0x00}));
    VLPChannelOpenMessage decodedNameless;
    ASSERT_EQ(decodedNameless.decode(nameless.data(), nameless.size()), KResultOK);
    EXPECT_EQ(decodedNameless.channel, 3);
    EXPECT_FALSE(decodedNameless.name);

    struct Case {
        const char* what;
        std::vector<uint8_t> body;
    };
    const Case shortOpens[] = {
        {"name past the body", std::vector<uint8_t>(open.begin(), open.end() - 1)},
        {"no name length", {0x02}},
        {"empty", {}},
    };
    for (const Case& c : shortOpens) {
        VLPChannelOpenMessage message;
        EXPECT_EQ(message.decode(c.body.data(), c.body.size()), KResultInsufficientData) << c.what;
    }

    const std::vector<uint8_t> close = encoded(VLPChannelCloseMessage(3));
    EXPECT_EQ(close, (std::vector<uint8_t>{0x06}));
    VLPChannelCloseMessage decodedClose;
    ASSERT_EQ(decodedClose.decode(close.data(), close.size()), KResultOK);
    EXPECT_EQ(decodedClose.channel, 3);
    VLPChannelCloseMessage emptyClose;
    EXPECT_EQ(emptyClose.decode(nullptr, 0), KResultInsufficientData);
}

TEST(VLPControlMessages, TheDestinationFramesAMessageInTheCurrentForm) {
    for (const bool varint : {false, true}) {
        KSmartPtr<KMutableData> written = KMutableData::mutableData();
        KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
        destination->setOutputStream(KOutputStream::outputStreamToData(written.get()).get());
        if (varint)
            destination->enableVarintFraming();
        ASSERT_EQ(destination->writeMessage(VLPMessageChannelClose, VLPChannelCloseMessage(3)), KResultOK);
        const std::vector<uint8_t> frame(static_cast<const uint8_t*>(written->bytes()),
                                         static_cast<const uint8_t*>(written->bytes()) + written->length());
        // Legacy: u16 type 52, u16 length 1, body. Varint: L = 2 as zv (0x04), type 52 as zv (0x68), body.
        EXPECT_EQ(frame, varint ? (std::vector<uint8_t>{0x04, 0x68, 0x06})
                                : (std::vector<uint8_t>{0x34, 0x00, 0x01, 0x00, 0x06}))
            << (varint ? "varint" : "legacy");
        destination->cancel();
    }
}

}  // namespace

namespace {

std::string joined(const std::vector<int64_t>& list) {
    std::ostringstream out;
    for (size_t i = 0; i < list.size(); i++)
        out << (i ? "," : "") << list[i];
    return out.str();
}

std::string textOf(KString* text) { return text && text->UTF8String() ? text->UTF8String() : "-"; }

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each reader gives its result and, when it accepts the body, a line of the fields it read.
using Reader = std::function<KResult(const std::vector<uint8_t>&, std::string*)>;

template <typename Message>
Reader readerOf(std::function<std::string(const Message&)> fields) {
    return [fields](const std::vector<uint8_t>& body, std::string* out) {
        Message message;
        const KResult r = message.decode(body.data(), body.size());
        if (r >= 0)
            *out = fields(message);
        return r;
    };
}

}  // namespace

TEST(VLPControlMessages, TheHandshakeReadersTakeTheirOptionalFieldsAndRefuseWhatDoesNotFit) {
    const Reader authTypes = readerOf<VLPAuthTypesMessage>(
        [](const VLPAuthTypesMessage& m) { return joined(std::vector<int64_t>(m.types.begin(), m.types.end())); });
    const Reader dhParams = readerOf<VLPAuthDHParamsMessage>([](const VLPAuthDHParamsMessage& m) {
        return "g=" + std::to_string(m.generator) + " p=" + std::to_string(m.prime.size()) +
               " y=" + std::to_string(m.serverPublic.size());
    });
    const Reader authResult = readerOf<VLPAuthResultMessage>([](const VLPAuthResultMessage& m) {
        return "r=" + std::to_string(m.result) + " token=" + std::to_string(m.token ? m.token->length() : 0) +
               " text=" + textOf(m.text.get());
    });
    const Reader authResponse = readerOf<VLPAuthResponseMessage>(
        [](const VLPAuthResponseMessage& m) { return "n=" + std::to_string(m.response.size()); });
    const Reader encryptionReply = readerOf<VLPEncryptionReplyMessage>([](const VLPEncryptionReplyMessage& m) {
        return "r=" + std::to_string(m.result) + " flag=" + std::to_string(m.flag);
    });
    const Reader clientInfo = readerOf<VLPClientInfoMessage>([](const VLPClientInfoMessage& m) {
        return m.platformName + "|" + m.osVersion + "|" + joined(m.capabilities) + "|" + m.configString + "|" +
               joined(m.handledMessages);
    });
    const Reader serverInfo = readerOf<VLPServerInfoMessage>([](const VLPServerInfoMessage& m) {
        return textOf(m.platformName.get()) + "|" + textOf(m.osVersion.get()) + "|" + joined(m.features) + "|" +
               joined(m.capabilities);
    });
    const Reader sessionList = readerOf<VLPSessionListMessage>([](const VLPSessionListMessage& m) {
        return m.sessions ? std::to_string(m.sessions->count()) : std::string("none");
    });
    const Reader roundTrip = readerOf<VLPRoundTripTimeMessage>(
        [](const VLPRoundTripTimeMessage& m) { return "rtt=" + std::to_string(m.roundTripTime); });
    const Reader serverError = readerOf<VLPServerErrorMessage>([](const VLPServerErrorMessage& m) {
        return "code=" + std::to_string(m.code) + " text=" + textOf(m.text.get());
    });

    const std::vector<uint8_t> ok5{0, 0, 0, 0, 0};
    const std::vector<uint8_t> refused{0xFB, 0xFF, 0xFF, 0xFF, 1};
    const std::vector<uint8_t> strings{0x02, 'l', 0x02, '1'};
    // 42 and 44 as zig-zag varints.
    const std::vector<uint8_t> selectCaps{0x04, 0x54, 0x58};
    std::vector<uint8_t> fullResponse{0xFE, 0xFF, 0x07};  // 65535
    fullResponse.resize(3 + 65535, 0x5A);

    KSmartPtr<KMutableArray> sessions = KMutableArray::array();
    sessions->addObject(KDictionary::dictionaryWithObjectForKey(KSTR("a"), KSTR("sessionID")).get());
    sessions->addObject(KDictionary::dictionaryWithObjectForKey(KSTR("b"), KSTR("sessionID")).get());
    VLPSessionListMessage list;
    list.sessions = sessions;
    const std::vector<uint8_t> twoSessions = encoded(list);

    struct Case {
        const char* what;
        const Reader* reader;
        std::vector<uint8_t> body;
        KResult result;
        std::string fields;
    };
    const Case cases[] = {
        {"auth types", &authTypes, {0x04, 5, 6}, KResultOK, "5,6"},
        {"no auth types", &authTypes, {0x00}, KResultOK, ""},
        {"auth types past the body", &authTypes, {0x06, 5, 6}, KResultInsufficientData, ""},
        {"negative auth type count", &authTypes, {0x01}, KResultInsufficientData, ""},
        {"DH parameters", &dhParams, {2, 0, 1, 0, 0xAA, 0xBB}, KResultOK, "g=2 p=1 y=1"},
        {"DH values past the body", &dhParams, {2, 0, 2, 0, 1, 2, 3}, KResultInsufficientData, ""},
        {"DH length cut", &dhParams, {2, 0, 1}, KResultInsufficientData, ""},
        {"auth result of 4 bytes", &authResult, {0, 0, 0, 0}, KResultVLPBrokenMessage, ""},
        {"auth result of 5 bytes", &authResult, ok5, KResultOK, "r=0 token=0 text=-"},
        {"refusal with token", &authResult, refused + std::vector<uint8_t>(64, 0x11), KResultOK,
         "r=-5 token=64 text=-"},
        {"token of 63 bytes", &authResult, refused + std::vector<uint8_t>(63, 0x11), KResultVLPBrokenMessage, ""},
        {"hasText 0", &authResult, ok5 + std::vector<uint8_t>{0}, KResultOK, "r=0 token=0 text=-"},
        {"text", &authResult, ok5 + std::vector<uint8_t>{1, 0x04, 'n', 'o'}, KResultOK, "r=0 token=0 text=no"},
        {"text past the body", &authResult, ok5 + std::vector<uint8_t>{1, 0x08, 'n', 'o'}, KResultVLPBrokenMessage, ""},
        {"response of 65535 bytes", &authResponse, fullResponse, KResultOK, "n=65535"},
        {"response count of 65536", &authResponse, {0x80, 0x80, 0x08}, KResultOverflow, ""},
        {"response past the body", &authResponse, {0x06, 1, 2}, KResultInsufficientData, ""},
        {"encryption reply of 4 bytes", &encryptionReply, {1, 0, 0, 0}, KResultInsufficientData, ""},
        {"encryption reply", &encryptionReply, {1, 0, 0, 0, 1}, KResultOK, "r=1 flag=1"},
        {"client info with the strings", &clientInfo, strings, KResultOK, "l|1|||"},
        {"client info after the capabilities", &clientInfo, strings + std::vector<uint8_t>{0x02, 0x00}, KResultOK,
         "l|1|0||"},
        {"whole client info", &clientInfo, strings + std::vector<uint8_t>{0x02, 0x00, 0x02, 'c', 0x02, 0x7C}, KResultOK,
         "l|1|0|c|62"},
        {"client info without a version", &clientInfo, {0x02, 'l'}, KResultInsufficientData, ""},
        {"server info with the strings", &serverInfo, strings, KResultOK, "l|1||"},
        {"server info after the features", &serverInfo, strings + std::vector<uint8_t>{0x02, 0x00}, KResultOK,
         "l|1|0|"},
        {"whole server info", &serverInfo, strings + std::vector<uint8_t>{0x02, 0x00} + selectCaps, KResultOK,
         "l|1|0|42,44"},
        {"capabilities past the body", &serverInfo, strings + std::vector<uint8_t>{0x00, 0x06, 0x54},
         KResultInsufficientData, ""},
        {"negative feature count", &serverInfo, strings + std::vector<uint8_t>{0x01}, KResultInsufficientData, ""},
        {"server name past the body", &serverInfo, {0x04, 'l'}, KResultInsufficientData, ""},
        {"two sessions", &sessionList, twoSessions, KResultOK, "2"},
        {"negative list count", &sessionList, {0x01}, KResultOK, "none"},
        {"unparsable list", &sessionList, {0x04, 'x', 'y'}, KResultOK, "none"},
        {"list past the body", &sessionList, {0x06, 1, 2}, KResultInsufficientData, ""},
        {"round trip of 3 bytes", &roundTrip, {1, 0, 0}, KResultInsufficientData, ""},
        {"round trip without its time", &roundTrip, {1, 0, 0, 0}, KResultInsufficientData, ""},
        {"round trip", &roundTrip, {1, 0, 0, 0, 0xD0, 0x0F}, KResultOK, "rtt=1000"},
        {"server error", &serverError, {0x03, 0x04, 'n', 'o'}, KResultOK, "code=-2 text=no"},
        {"server error text past the body", &serverError, {0x03, 0x08, 'n'}, KResultInsufficientData, ""},
    };
    for (const Case& c : cases) {
        std::string fields;
        EXPECT_EQ((*c.reader)(c.body, &fields), c.result) << c.what;
        EXPECT_EQ(fields, c.fields) << c.what;
    }
}
