// The byte layouts of the VUNE stream: the documented examples of frames and packets, the
// version strings and when they switch to varint frames, split and malformed varints, the cap
// on frame and packet lengths, and the checks of the control packets' payloads.
#include "session/VLPWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the stream's encoders, decoders and payload checks with byte sequences written out by
// hand. Frames have a legacy and a varint form, chosen by a flag that follows from the protocol
// version, and a finished frame can travel as the payload of a packet. Lengths and types in the
// varint form are zig-zag varints (zv), so a small positive number appears doubled. Decoders tell
// input that is merely incomplete from input that can never become valid, and the tests hold them
// to that difference.
std::vector<uint8_t> bytes(std::initializer_list<int> list) { return std::vector<uint8_t>(list.begin(), list.end()); }

TEST(VLPWire, FramesAndPacketsMatchTheDocumentedBytes) {
    std::vector<uint8_t> legacy;
    ASSERT_EQ(vlpEncodeFrame(false, 10, nullptr, 0, &legacy), KResultOK);
    EXPECT_EQ(legacy, bytes({0x0A, 0x00, 0x00, 0x00}));
    std::vector<uint8_t> varint;
    ASSERT_EQ(vlpEncodeFrame(true, 10, nullptr, 0, &varint), KResultOK);
    // The length 1 becomes 0x02 and the type 10 becomes 0x14. The length counts the type's own
    // byte, so it is 1 even though the body is empty.
    EXPECT_EQ(varint, bytes({0x02, 0x14}));
    std::vector<uint8_t> packet;
    // Wraps the two-byte frame from above: type 0, channel 0, the length 2 as 0x04, then the frame
    // unchanged.
    vlpEncodePacket(VLPC_ChannelData, 0, 0, varint.data(), varint.size(), &packet);
    EXPECT_EQ(packet, bytes({0x00, 0x00, 0x04, 0x02, 0x14}));
    // An acknowledgement: type, channel 0, length 12 as zv, three uint32.
    std::vector<uint8_t> ack;
    const uint8_t payload[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    vlpEncodePacket(VLPC_Ack, 0, 0, payload, sizeof payload, &ack);
    // Three header bytes and twelve of payload. The length 12 doubles to 24, the 0x18 checked
    // last.
    ASSERT_EQ(ack.size(), 15u);
    EXPECT_EQ(ack[0], 0x02);
    EXPECT_EQ(ack[1], 0x00);
    EXPECT_EQ(ack[2], 0x18);
}

TEST(VLPWire, FramesDecodeInBothFormsAndWaitForMissingBytes) {
    for (bool varintForm : {false, true}) {
        SCOPED_TRACE(varintForm ? "varint" : "legacy");
        const std::string text = "hello";
        std::vector<uint8_t> wire;
        // Type 300 doubles to 600, which needs two varint bytes, so in the varint form one of the
        // cuts below falls in the middle of a number.
        ASSERT_EQ(vlpEncodeFrame(varintForm, 300, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &wire),
                  KResultOK);
        // Tries each shorter prefix, the empty one included. None may count as an error, because
        // the rest may still arrive from the network.
        for (size_t cut = 0; cut < wire.size(); cut++) {
            VLPFrame frame{};
            EXPECT_EQ(vlpDecodeFrame(varintForm, wire.data(), cut, &frame), KResultInsufficientData) << cut;
        }
        VLPFrame frame{};
        ASSERT_EQ(vlpDecodeFrame(varintForm, wire.data(), wire.size(), &frame), KResultOK);
        EXPECT_EQ(frame.type, 300u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.body), frame.length), text);
        // The caller advances by this count to reach the next frame, so it must cover the header
        // as well as the body.
        EXPECT_EQ(frame.consumed, wire.size());
    }
}

TEST(VLPWire, MalformedAndOversizedLengthsEndTheStream) {
    // More bytes could not repair these inputs, so none may report insufficient data. A zv of 0x01
    // stands for -1, hence the negative length. In the frame above the cap, 0x20 sits 21 bits up,
    // which gives 2^26 and, halved, 2^25 or 32 MiB.
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        bool packet;
        KResult expected;
    } cases[] = {
        {"eleven continuation bytes", std::vector<uint8_t>(11, 0xFF), false, KResultFail},
        // Nine full groups and a tenth of 0x02: a bit past the 64th, which no length can carry.
        {"a tenth byte beyond 64 bits", bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}), false,
         KResultFail},
        {"negative frame length", bytes({0x01, 0x00}), false, KResultVLPNegativeLength},
        {"empty frame", bytes({0x00}), false, KResultFail},
        // A length of 1 (zv 02) whose type varint goes on past it.
        {"type varint past its frame", bytes({0x02, 0x80, 0x00}), false, KResultFail},
        // zv(2^25) is above the cap of 16 MiB.
        {"frame above the cap", bytes({0x80, 0x80, 0x80, 0x20}), false, KResultVLPFrameTooLarge},
        {"packet above the cap", bytes({0x00, 0x00, 0x80, 0x80, 0x80, 0x20}), true, KResultVLPFrameTooLarge},
        {"negative packet length", bytes({0x00, 0x00, 0x01}), true, KResultVLPNegativeLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.packet) {
            VLPPacket packet{};
            EXPECT_EQ(vlpDecodePacket(c.wire.data(), c.wire.size(), &packet), c.expected);
        } else {
            VLPFrame frame{};
            EXPECT_EQ(vlpDecodeFrame(true, c.wire.data(), c.wire.size(), &frame), c.expected);
        }
    }
}

TEST(VLPWire, VersionStringsAndTheVarintSwitch) {
    struct Case {
        const char* text;
        // Passed apart from the text because the version string is 15 bytes on the wire: 14
        // characters and the literal's closing zero. With 14 the parser has to wait for one more.
        uint64_t length;
        KResult result;
        bool varint;
    } cases[] = {
        {"VLP001.002.009", 14, KResultInsufficientData, false},
        {"VLP001.002.009", 15, KResultOK, false},
        {"VLP001.003.000", 15, KResultOK, true},
        {"VLP002.000.000", 15, KResultOK, true},
        {"VLP001.004.0000", 16, KResultFail, false},
        {"RFB001.004.000", 15, KResultFail, false},
        {"VLP001-004.000", 15, KResultFail, false},
        {"VLP00a.004.000", 15, KResultFail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t major = -1;
        int32_t minor = -1;
        int32_t patch = -1;
        const KResult r =
            vlpParseVersionString(reinterpret_cast<const uint8_t*>(c.text), c.length, &major, &minor, &patch);
        EXPECT_EQ(r, c.result);
        if (r == KResultOK) {
            // Asked only after a successful parse, since the numbers mean nothing otherwise. The
            // switch comes at 1.3, and 2.0 counts as later although its minor number is lower.
            EXPECT_EQ(vlpVersionUsesVarintFrames(major, minor), c.varint);
        }
    }
    // The explicit length keeps the closing zero in the expected string; built from the literal
    // alone it would end after 14 characters.
    EXPECT_EQ(vlpVersionString(1, 4, 0), std::string("VLP001.004.000", 15));
}

TEST(VLPWire, ControlPayloadChecks) {
    // Trailing parts may be left out in some payloads, but a length that is present must fit. In
    // the flag and text case 0x08 announces four bytes and one follows; in the recorded open 0x0A
    // announces five and one follows. An unknown type passes unchecked.
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> payload;
        KResult expected;
    } cases[] = {
        {"flag and text, flag only", VLPC_FlagAndText, bytes({1}), KResultOK},
        {"flag and text, empty", VLPC_FlagAndText, {}, KResultInsufficientData},
        {"flag and text, text past the end", VLPC_FlagAndText, bytes({1, 0x08, 'a'}), KResultInsufficientData},
        {"two flags, no value", VLPC_TwoFlagsAndValue, bytes({1, 0}), KResultOK},
        {"two flags, one byte", VLPC_TwoFlagsAndValue, bytes({1}), KResultInsufficientData},
        {"value and byte without the byte", VLPC_ValueAndByte, bytes({0x02}), KResultInsufficientData},
        {"negative value pair", VLPC_ValuePair, bytes({0x01, 0x02}), KResultOverflow},
        {"value pair", VLPC_ValuePair, bytes({0x02, 0x04}), KResultOK},
        {"property list past the end", VLPC_PropertyList, bytes({0x02, 0x10, 0x00}), KResultInsufficientData},
        {"recorded open, name past the end", VLPC_RecordedChannelOpen, bytes({0x02, 0x0A, 'S'}),
         KResultInsufficientData},
        {"unknown type", 200, bytes({1, 2, 3}), KResultOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vlpCheckControlPayload(c.type, c.payload.data(), c.payload.size()), c.expected);
    }
}

}  // namespace
