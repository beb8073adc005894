// RPC over HTTP's PDUs byte for byte: the RTS PDUs of the virtual connection and their reader,
// the framing of the OUT channel, the bind and its answers, requests, responses and faults, and
// the gateway interface's stubs with the answers we read.
#include "RDPGatewayRPCPDU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rpch::Bytes;

namespace {

uint16_t get16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t get32BE(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}
void put16(Bytes* b, uint16_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void put32(Bytes* b, uint32_t v) {
    for (int i = 0; i < 32; i += 8)
        b->push_back(uint8_t(v >> i));
}

// A PDU of the gateway's: the common header around `body`.
Bytes pdu(uint8_t type, uint8_t flags, uint32_t callId, const Bytes& body) {
    Bytes out = {5, 0, type, flags, 0x10, 0, 0, 0};
    put16(&out, uint16_t(16 + body.size()));
    put16(&out, 0);
    put32(&out, callId);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes rtsBody(uint16_t flags, uint16_t count, const Bytes& commands) {
    Bytes body;
    put16(&body, flags);
    put16(&body, count);
    body.insert(body.end(), commands.begin(), commands.end());
    return body;
}

Bytes responseBody(const Bytes& stub) {
    Bytes body;
    put32(&body, uint32_t(stub.size()));
    put16(&body, 0);
    body.push_back(0);
    body.push_back(0);
    body.insert(body.end(), stub.begin(), stub.end());
    return body;
}

const rpch::Uuid kCookieA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const rpch::Uuid kCookieB = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                             0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

}  // namespace

TEST(RDPGatewayRPCPDU, TheClientsRTSPDUsHaveTheirLayoutAndReadBack) {
    struct Case {
        const char* name;
        Bytes pdu;
        size_t length;
        uint16_t flags;
        uint16_t commands;
    };
    const Case cases[] = {
        {"CONN/A1", rpch::connA1(kCookieA, kCookieB, 0x10000), rpch::kConnA1Length, rpch::kRTSNone, 4},
        {"CONN/B1", rpch::connB1(kCookieA, kCookieB, kCookieA), 104, rpch::kRTSNone, 6},
        {"flow-control ack", rpch::flowControlAck(70000, 0x10000, kCookieB), 56, rpch::kRTSOtherCommand, 2},
        {"ping", rpch::ping(), 20, rpch::kRTSPing, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.pdu.size(), c.length) << c.name;
        EXPECT_EQ(Bytes(c.pdu.begin(), c.pdu.begin() + 8), (Bytes{5, 0, rpch::kTypeRTS, 3, 0x10, 0, 0, 0})) << c.name;
        EXPECT_EQ(get16(c.pdu, 8), c.length) << c.name;
        EXPECT_EQ(rpch::pduLength(c.pdu.data(), c.pdu.size()), c.length) << c.name;
        rpch::RTS rts;
        ASSERT_TRUE(rpch::parseRTS(c.pdu.data(), c.pdu.size(), &rts)) << c.name;
        EXPECT_EQ(rts.flags, c.flags) << c.name;
        EXPECT_EQ(rts.commandCount, c.commands) << c.name;
    }
    // CONN/A1: version 1, the two cookies, our window.
    const Bytes a1 = cases[0].pdu;
    EXPECT_EQ(get32(a1, 20), rpch::kCommandVersion);
    EXPECT_EQ(get32(a1, 24), 1u);
    EXPECT_EQ(Bytes(a1.begin() + 32, a1.begin() + 48), Bytes(kCookieA.begin(), kCookieA.end()));
    EXPECT_EQ(Bytes(a1.begin() + 52, a1.begin() + 68), Bytes(kCookieB.begin(), kCookieB.end()));
    EXPECT_EQ(get32(a1, 68), rpch::kCommandReceiveWindowSize);
    EXPECT_EQ(get32(a1, 72), 0x10000u);
    // CONN/B1: lifetime and keep-alive after the cookies, the association group last.
    const Bytes b1 = cases[1].pdu;
    EXPECT_EQ(get32(b1, 68), rpch::kCommandChannelLifetime);
    EXPECT_EQ(get32(b1, 72), rpch::kChannelLifetime);
    EXPECT_EQ(get32(b1, 80), 300000u);
    EXPECT_EQ(get32(b1, 84), rpch::kCommandAssociationGroupId);
    // The acknowledgement goes to the outbound proxy with what we took and our cookie.
    rpch::RTS ack;
    ASSERT_TRUE(rpch::parseRTS(cases[2].pdu.data(), cases[2].pdu.size(), &ack));
    EXPECT_TRUE(ack.hasDestination);
    EXPECT_EQ(ack.destination, rpch::kDestinationOutProxy);
    EXPECT_TRUE(ack.hasAck);
    EXPECT_EQ(ack.bytesReceived, 70000u);
    EXPECT_EQ(ack.availableWindow, 0x10000u);
    EXPECT_EQ(ack.ackCookie, kCookieB);
}

TEST(RDPGatewayRPCPDU, TheGatewaysRTSPDUsAreReadAndBrokenOnesRefused) {
    // CONN/C2: version, the inbound proxy's window, the time-out.
    Bytes commands;
    put32(&commands, rpch::kCommandVersion);
    put32(&commands, 1);
    put32(&commands, rpch::kCommandReceiveWindowSize);
    put32(&commands, 8192);
    put32(&commands, rpch::kCommandConnectionTimeout);
    put32(&commands, 120000);
    const Bytes c2 = pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 3, commands));
    rpch::RTS rts;
    ASSERT_TRUE(rpch::parseRTS(c2.data(), c2.size(), &rts));
    EXPECT_TRUE(rts.hasVersion && rts.hasReceiveWindow && rts.hasConnectionTimeout);
    EXPECT_EQ(rts.receiveWindow, 8192u);
    EXPECT_EQ(rts.connectionTimeout, 120000u);

    // Padding, a client address and an empty command are stepped over.
    Bytes skipped;
    put32(&skipped, rpch::kCommandPadding);
    put32(&skipped, 3);
    skipped.insert(skipped.end(), {0, 0, 0});
    put32(&skipped, rpch::kCommandClientAddress);
    put32(&skipped, 0);
    skipped.insert(skipped.end(), 16, 0);
    put32(&skipped, rpch::kCommandEmpty);
    put32(&skipped, rpch::kCommandConnectionTimeout);
    put32(&skipped, 5);
    const Bytes mixed = pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 4, skipped));
    rpch::RTS read;
    ASSERT_TRUE(rpch::parseRTS(mixed.data(), mixed.size(), &read));
    EXPECT_EQ(read.connectionTimeout, 5u);

    struct Broken {
        const char* name;
        Bytes pdu;
    };
    Bytes unknown;
    put32(&unknown, 99);
    Bytes shortCookie;
    put32(&shortCookie, rpch::kCommandCookie);
    shortCookie.insert(shortCookie.end(), 8, 0);
    Bytes hugePadding;
    put32(&hugePadding, rpch::kCommandPadding);
    put32(&hugePadding, 0xFFFFFFF0);
    const Broken broken[] = {
        {"more commands than bytes", pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 4, commands))},
        {"unknown command", pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 1, unknown))},
        {"cookie past the end", pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 1, shortCookie))},
        {"padding past the end", pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 1, hugePadding))},
        {"not RTS", pdu(rpch::kTypeResponse, 3, 0, rtsBody(0, 0, {}))},
        {"no RTS header", pdu(rpch::kTypeRTS, 3, 0, {})},
    };
    for (const Broken& b : broken) {
        rpch::RTS out;
        EXPECT_FALSE(rpch::parseRTS(b.pdu.data(), b.pdu.size(), &out)) << b.name;
    }
}

TEST(RDPGatewayRPCPDU, FramingTakesWholePDUsAndRefusesWhatCannotBeOne) {
    const Bytes ping = rpch::ping();
    EXPECT_EQ(rpch::pduLength(ping.data(), 15), 0u);
    EXPECT_EQ(rpch::pduLength(ping.data(), 16), 20u);
    Bytes version4 = ping;
    version4[0] = 4;
    EXPECT_EQ(rpch::pduLength(version4.data(), version4.size()), SIZE_MAX);
    Bytes bigEndian = ping;
    bigEndian[4] = 0x00;
    EXPECT_EQ(rpch::pduLength(bigEndian.data(), bigEndian.size()), SIZE_MAX);
    Bytes tooShort = ping;
    tooShort[8] = 12;
    EXPECT_EQ(rpch::pduLength(tooShort.data(), tooShort.size()), SIZE_MAX);
    rpch::Header head;
    EXPECT_FALSE(rpch::parseHeader(ping.data(), ping.size() - 1, &head));
    // An authentication trailer longer than the PDU.
    Bytes trailer = ping;
    trailer[10] = 200;
    EXPECT_FALSE(rpch::parseHeader(trailer.data(), trailer.size(), &head));
}

TEST(RDPGatewayRPCPDU, TheBindNamesTheGatewayInterfaceOverNDRAndItsAnswersAreRead) {
    const Bytes bind = rpch::bind(1);
    ASSERT_EQ(bind.size(), 72u);
    EXPECT_EQ(bind[2], rpch::kTypeBind);
    EXPECT_EQ(get32(bind, 12), 1u);
    EXPECT_EQ(get16(bind, 16), rpch::kMaxFragment);
    EXPECT_EQ(get16(bind, 18), rpch::kMaxFragment);
    const Bytes tsg = {0xdd, 0x65, 0xe2, 0x44, 0xaf, 0x7d, 0xcd, 0x42, 0x85, 0x60, 0x3c, 0xdb, 0x6e, 0x7a, 0x27, 0x29};
    EXPECT_EQ(Bytes(bind.begin() + 32, bind.begin() + 48), tsg);
    EXPECT_EQ(get16(bind, 48), 1u);
    EXPECT_EQ(get16(bind, 50), 3u);
    EXPECT_EQ(get32(bind, 68), 2u);  // NDR version 2

    auto ack = [](uint16_t result, uint16_t maxReceive, const std::string& address) {
        Bytes body;
        put16(&body, 0x0FF8);
        put16(&body, maxReceive);
        put32(&body, 0x1234);
        put16(&body, uint16_t(address.size()));
        body.insert(body.end(), address.begin(), address.end());
        while ((16 + body.size()) % 4)
            body.push_back(0);
        body.insert(body.end(), {1, 0, 0, 0});
        put16(&body, result);
        put16(&body, result ? 2 : 0);
        body.insert(body.end(), 20, 0);
        return pdu(rpch::kTypeBindAck, 3, 1, body);
    };
    uint16_t transmit = 0;
    uint16_t receive = 0;
    uint16_t reason = 0;
    for (const std::string& address : {std::string("3388\0", 5), std::string(), std::string("123456\0", 7)}) {
        const Bytes accepted = ack(0, 2048, address);
        EXPECT_TRUE(rpch::parseBindAck(accepted.data(), accepted.size(), &transmit, &receive, &reason)) << address;
        EXPECT_EQ(receive, 2048u);
    }
    const Bytes refused = ack(2, 2048, "3388");
    EXPECT_FALSE(rpch::parseBindAck(refused.data(), refused.size(), &transmit, &receive, &reason));
    EXPECT_EQ(reason, 2u);
    Bytes nakBody;
    put16(&nakBody, 4);
    const Bytes nak = pdu(rpch::kTypeBindNak, 3, 1, nakBody);
    EXPECT_FALSE(rpch::parseBindAck(nak.data(), nak.size(), &transmit, &receive, &reason));
    EXPECT_EQ(reason, 4u);
    // The address runs past the PDU.
    Bytes cut = ack(0, 2048, "3388");
    cut.resize(30);
    cut[8] = 30;
    EXPECT_FALSE(rpch::parseBindAck(cut.data(), cut.size(), &transmit, &receive, &reason));
}

TEST(RDPGatewayRPCPDU, RequestsCarryTheirStubAndResponsesAndFaultsAreRead) {
    const Bytes req = rpch::request(7, rpch::kOpSendToServer, Bytes{1, 2, 3});
    ASSERT_EQ(req.size(), 27u);
    EXPECT_EQ(req[2], rpch::kTypeRequest);
    EXPECT_EQ(req[3], rpch::kFlagFirst | rpch::kFlagLast);
    EXPECT_EQ(get32(req, 12), 7u);
    EXPECT_EQ(get32(req, 16), 3u);
    EXPECT_EQ(get16(req, 22), rpch::kOpSendToServer);

    const Bytes middle = pdu(rpch::kTypeResponse, 0, 9, responseBody({0xAA, 0xBB}));
    rpch::Response response;
    ASSERT_TRUE(rpch::parseResponse(middle.data(), middle.size(), &response));
    EXPECT_EQ(response.callId, 9u);
    EXPECT_EQ(response.flags, 0);
    EXPECT_FALSE(response.fault);
    ASSERT_EQ(response.stubLength, 2u);
    EXPECT_EQ(response.stub, middle.data() + 24);

    Bytes faultBody = responseBody({});
    put32(&faultBody, 0x1C010003);
    const Bytes fault = pdu(rpch::kTypeFault, 3, 9, faultBody);
    ASSERT_TRUE(rpch::parseResponse(fault.data(), fault.size(), &response));
    EXPECT_TRUE(response.fault);
    EXPECT_EQ(response.status, 0x1C010003u);
    const Bytes shortFault = pdu(rpch::kTypeFault, 3, 9, responseBody({}));
    EXPECT_FALSE(rpch::parseResponse(shortFault.data(), shortFault.size(), &response));
    const Bytes notAResponse = pdu(rpch::kTypeRequest, 3, 9, responseBody({}));
    EXPECT_FALSE(rpch::parseResponse(notAResponse.data(), notAResponse.size(), &response));
}

TEST(RDPGatewayRPCPDU, TheGatewayInterfacesStubsHaveTheirNDRLayout) {
    rpch::ContextHandle tunnel{};
    for (size_t i = 0; i < tunnel.size(); ++i)
        tunnel[i] = uint8_t(0x40 + i);

    // The version and capabilities: the packet, its pointer, version 1.1, one NAP capability.
    const Bytes create = rpch::createTunnelStub();
    ASSERT_EQ(create.size(), 48u);
    EXPECT_EQ(get32(create, 0), rpch::kPacketVersionCaps);
    EXPECT_EQ(get32(create, 4), rpch::kPacketVersionCaps);
    EXPECT_EQ(get16(create, 12), 0x5452);
    EXPECT_EQ(get32(create, 20), 1u);
    EXPECT_EQ(get16(create, 24), 1u);
    EXPECT_EQ(get16(create, 26), 1u);
    EXPECT_EQ(get32(create, 32), 1u);
    EXPECT_EQ(get32(create, 44), 0x0Au);

    // The machine name as a string after the fixed part; its length counts the NUL.
    const Bytes authorize = rpch::authorizeTunnelStub(tunnel, "pc1");
    EXPECT_EQ(Bytes(authorize.begin(), authorize.begin() + 20), Bytes(tunnel.begin(), tunnel.end()));
    EXPECT_EQ(get32(authorize, 20), rpch::kPacketQuarRequest);
    EXPECT_EQ(get32(authorize, 40), 4u);
    EXPECT_EQ(get32(authorize, 52), 4u);
    EXPECT_EQ(get32(authorize, 60), 4u);
    EXPECT_EQ(authorize.size() % 4, 0u);
    EXPECT_EQ(Bytes(authorize.begin() + 64, authorize.begin() + 72), (Bytes{'p', 0, 'c', 0, '1', 0, 0, 0}));

    // The end point: the protocol in the port's high half, the name behind the array.
    const Bytes channel = rpch::createChannelStub(tunnel, "host", 3389);
    EXPECT_EQ(get32(channel, 24), 1u);
    EXPECT_EQ(get32(channel, 28), 0u);
    EXPECT_EQ(get32(channel, 36), 0x00030D3Du);
    EXPECT_EQ(get32(channel, 40), 1u);
    EXPECT_EQ(get32(channel, 48), 5u);
    EXPECT_EQ(get32(channel, 56), 5u);
    EXPECT_EQ(channel[60], 'h');

    const Bytes call = rpch::makeTunnelCallStub(tunnel, rpch::kTunnelCallAsyncMessageRequest);
    EXPECT_EQ(get32(call, 20), 1u);
    EXPECT_EQ(get32(call, 24), rpch::kPacketMessageRequest);

    // A send: the handle, then big-endian lengths; never more than one fragment holds.
    const Bytes data(100, 0x5A);
    const Bytes send = rpch::sendToServerStub(tunnel, data.data(), data.size());
    ASSERT_EQ(send.size(), 132u);
    EXPECT_EQ(get32BE(send, 20), 104u);
    EXPECT_EQ(get32BE(send, 24), 1u);
    EXPECT_EQ(get32BE(send, 28), 100u);
    const Bytes large(rpch::kMaxSendPayload + 500, 1);
    const Bytes capped = rpch::sendToServerStub(tunnel, large.data(), large.size());
    EXPECT_EQ(get32BE(capped, 28), rpch::kMaxSendPayload);
    EXPECT_LE(rpch::request(1, rpch::kOpSendToServer, capped).size(), size_t(rpch::kMaxFragment));
}

TEST(RDPGatewayRPCPDU, TheGatewaysAnswersAreReadFromTheirEnds) {
    // A tunnel's answer: its packet leads, the handle, the tunnel id and the result end it.
    Bytes answer;
    put32(&answer, 0x20000);
    put32(&answer, rpch::kPacketCapsResponse);
    answer.insert(answer.end(), 40, 0);
    for (uint8_t i = 0; i < 20; ++i)
        answer.push_back(uint8_t(0x80 + i));
    put32(&answer, 5);
    put32(&answer, 0);
    rpch::CreateTunnelResult tunnel;
    ASSERT_TRUE(rpch::parseCreateTunnel(answer.data(), answer.size(), &tunnel));
    EXPECT_EQ(tunnel.packetId, rpch::kPacketCapsResponse);
    EXPECT_EQ(tunnel.tunnel[0], 0x80);
    EXPECT_EQ(tunnel.tunnel[19], 0x93);
    EXPECT_EQ(tunnel.tunnelId, 5u);
    EXPECT_EQ(tunnel.status, 0u);
    Bytes nullPacket = answer;
    nullPacket[0] = nullPacket[1] = nullPacket[2] = 0;
    EXPECT_FALSE(rpch::parseCreateTunnel(nullPacket.data(), nullPacket.size(), &tunnel));
    EXPECT_FALSE(rpch::parseCreateTunnel(answer.data(), 35, &tunnel));

    Bytes channelAnswer(20, 0x11);
    put32(&channelAnswer, 3);
    put32(&channelAnswer, 0x59DD);
    rpch::CreateChannelResult channel;
    ASSERT_TRUE(rpch::parseCreateChannel(channelAnswer.data(), channelAnswer.size(), &channel));
    EXPECT_EQ(channel.channelId, 3u);
    EXPECT_EQ(channel.status, 0x59DDu);
    EXPECT_FALSE(rpch::parseCreateChannel(channelAnswer.data(), 27, &channel));

    uint32_t status = 0;
    EXPECT_FALSE(rpch::parseStatus(channelAnswer.data(), 3, &status));
    ASSERT_TRUE(rpch::parseStatus(channelAnswer.data(), channelAnswer.size(), &status));
    EXPECT_EQ(status, 0x59DDu);
    rpch::AuthorizeTunnelResult authorization;
    ASSERT_TRUE(rpch::parseAuthorizeTunnel(channelAnswer.data(), 4, &authorization));
    EXPECT_EQ(authorization.packetId, 0u);
}

TEST(RDPGatewayRPCPDU, CookiesAreRandomVersion4UUIDs) {
    const rpch::Uuid a = rpch::newUuid();
    const rpch::Uuid b = rpch::newUuid();
    EXPECT_NE(a, b);
    EXPECT_EQ(a[7] >> 4, 4);
    EXPECT_EQ(a[8] & 0xC0, 0x80);
    EXPECT_EQ(rpch::uuidText(kCookieA), "04030201-0605-0807-090a-0b0c0d0e0f10");
}
