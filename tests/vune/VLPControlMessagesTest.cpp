// The version, channel open and channel close messages: their bodies on the wire, what their
// decoders accept and refuse, and the frame the transport writes for one of them.
#include "session/VLPControlMessages.h"
#include "session/VLPTransportDest.h"
#include "session/VLPWire.h"

#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "streams/KWriteByteBuffer.h"

#include <gtest/gtest.h>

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
