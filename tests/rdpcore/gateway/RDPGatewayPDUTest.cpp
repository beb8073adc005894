// The RD Gateway's HTTP transport packets byte for byte, the framing that cuts them out of the
// OUT channel, the HTTP heads and chunked bodies they travel in, and which servers bypass a
// gateway as local.
#include "RDPGatewayPDU.h"
#include "RDPGatewayLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rdg::Bytes;

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes withHeader(uint16_t type, const Bytes& body) {
    Bytes out = {uint8_t(type), uint8_t(type >> 8), 0, 0};
    const auto length = uint32_t(8 + body.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(length >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

TEST(RDPGatewayPDU, ClientPacketsHaveTheirLayout) {
    EXPECT_EQ(rdg::handshakeRequest(), (Bytes{0x01, 0, 0, 0, 14, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rdg::tunnelCreate(0x0A), (Bytes{0x04, 0, 0, 0, 16, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0}));
    // Client name "ab": its UTF-16 with the terminating NUL, counted in bytes.
    EXPECT_EQ(rdg::tunnelAuth("ab"), (Bytes{0x06, 0, 0, 0, 18, 0, 0, 0, 0, 0, 6, 0, 'a', 0, 'b', 0, 0, 0}));
    // One resource, no alternatives, port 3389, protocol 3 (RDP), then "h\xc3\xa9" (U+00E9).
    EXPECT_EQ(rdg::channelCreate("h\xc3\xa9", 3389),
              (Bytes{0x08, 0, 0, 0, 22, 0, 0, 0, 1, 0, 0x3D, 0x0D, 3, 0, 6, 0, 'h', 0, 0xE9, 0, 0, 0}));
    EXPECT_EQ(rdg::keepAlive(), (Bytes{0x0D, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(rdg::closeChannel(0), (Bytes{0x10, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rdg::closeChannelResponse(5), (Bytes{0x11, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0}));
}

TEST(RDPGatewayPDU, DataPacketsCarryTheirPayloadBothWays) {
    Bytes payload(70000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7);
    for (size_t length : {size_t(0), size_t(1), size_t(1600), size_t(0xFFFF), size_t(70000)}) {
        const Bytes packet = rdg::data(payload.data(), length);
        const size_t carried = std::min(length, rdg::kMaxDataPayload);
        ASSERT_EQ(rdg::packetLength(packet.data(), packet.size()), packet.size());
        rdg::Packet split;
        ASSERT_TRUE(rdg::splitPacket(packet.data(), packet.size(), &split));
        const uint8_t* out = nullptr;
        size_t outLength = 0;
        ASSERT_TRUE(rdg::parseData(split, &out, &outLength));
        EXPECT_EQ(Bytes(out, out + outLength), Bytes(payload.begin(), payload.begin() + long(carried))) << length;
    }
    // A data packet that announces more than it holds.
    const Bytes lying = withHeader(rdg::kPacketData, {5, 0, 1, 2});
    rdg::Packet split;
    ASSERT_TRUE(rdg::splitPacket(lying.data(), lying.size(), &split));
    const uint8_t* out = nullptr;
    size_t outLength = 0;
    EXPECT_FALSE(rdg::parseData(split, &out, &outLength));
}

TEST(RDPGatewayPDU, PacketFramingWaitsForWholePacketsAndRefusesImpossibleLengths) {
    struct Case {
        Bytes bytes;
        size_t expected;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{0x0A, 0, 0, 0, 20, 0, 0}, 0},           // header incomplete
        {{0x0A, 0, 0, 0, 20, 0, 0, 0}, 20},       // body still to come
        {{0x0A, 0, 0, 0, 7, 0, 0, 0}, SIZE_MAX},  // shorter than its header
        {{0x0A, 0, 0, 0, 0, 0, 0, 1}, SIZE_MAX},  // 16 MB
        {{0x0D, 0, 0, 0, 8, 0, 0, 0}, 8},         // a keep-alive is its header
    };
    for (const Case& c : cases)
        EXPECT_EQ(rdg::packetLength(c.bytes.data(), c.bytes.size()), c.expected);
    rdg::Packet packet;
    const Bytes keepAlive = rdg::keepAlive();
    EXPECT_FALSE(rdg::splitPacket(keepAlive.data(), keepAlive.size() - 1, &packet));
}

TEST(RDPGatewayPDU, ServerAnswersAreReadWithTheirOptionalFields) {
    Bytes bytes = withHeader(rdg::kPacketHandshakeResponse, {0, 0, 0, 0, 1, 0, 2, 0, 0, 0});
    rdg::Packet packet;
    ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet));
    rdg::HandshakeResponse handshake;
    ASSERT_TRUE(rdg::parseHandshakeResponse(packet, &handshake));
    EXPECT_EQ(handshake.versionMajor, 1);
    EXPECT_EQ(handshake.serverVersion, 2);

    // Tunnel id and capabilities present.
    bytes = withHeader(rdg::kPacketTunnelResponse, {0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 0x0A, 0, 0, 0});
    ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet));
    rdg::TunnelResponse tunnel;
    ASSERT_TRUE(rdg::parseTunnelResponse(packet, &tunnel));
    EXPECT_EQ(tunnel.tunnelId, 9u);
    EXPECT_EQ(tunnel.capabilities, 0x0Au);
    // The same fields announced but cut off.
    bytes = withHeader(rdg::kPacketTunnelResponse, {0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0});
    ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet));
    EXPECT_FALSE(rdg::parseTunnelResponse(packet, &tunnel));

    bytes = withHeader(rdg::kPacketTunnelAuthResponse, {0xDA, 0x59, 0x07, 0x80, 2, 0, 0, 0, 30, 0, 0, 0});
    ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet));
    rdg::TunnelAuthResponse authorization;
    ASSERT_TRUE(rdg::parseTunnelAuthResponse(packet, &authorization));
    EXPECT_EQ(authorization.errorCode, 0x800759DAu);
    EXPECT_EQ(authorization.idleTimeoutMinutes, 30u);

    bytes = withHeader(rdg::kPacketChannelResponse, {0, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0});
    ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet));
    rdg::ChannelResponse channel;
    ASSERT_TRUE(rdg::parseChannelResponse(packet, &channel));
    EXPECT_EQ(channel.channelId, 4u);

    // A packet of another type is not read as the one asked for.
    EXPECT_FALSE(rdg::parseHandshakeResponse(packet, &handshake));

    bytes = withHeader(rdg::kPacketServiceMessage, {6, 0, 'h', 0, 'i', 0, '!', 0});
    ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet));
    std::string text;
    ASSERT_TRUE(rdg::parseServiceMessage(packet, &text));
    EXPECT_EQ(text, "hi!");
}

// The optional parts of a tunnel answer after the capabilities: the statement-of-health request
// (a nonce and a string) is passed over and the consent message read up to its NUL; any string
// that runs past the packet refuses it.
TEST(RDPGatewayPDU, TunnelAnswersGiveTheirConsentMessage) {
    const std::vector<uint8_t> head = {0, 0, 0, 0, 0, 0};
    auto answer = [&](uint16_t fields, const std::vector<uint8_t>& optional) {
        std::vector<uint8_t> body = head;
        body.push_back(uint8_t(fields));
        body.push_back(uint8_t(fields >> 8));
        body.insert(body.end(), {0, 0, 9, 0, 0, 0, 0x0E, 0, 0, 0});
        body.insert(body.end(), optional.begin(), optional.end());
        return withHeader(rdg::kPacketTunnelResponse, body);
    };
    const std::vector<uint8_t> consent = {6, 0, 'O', 0, 'K', 0, 0, 0};
    std::vector<uint8_t> soh(16, 0x55);
    soh.insert(soh.end(), {4, 0, 'c', 0, 'e', 0});
    std::vector<uint8_t> both = soh;
    both.insert(both.end(), consent.begin(), consent.end());
    struct Case {
        const char* what;
        uint16_t fields;
        std::vector<uint8_t> optional;
        bool parses;
        bool hasConsent;
    } cases[] = {
        {"no consent", 0x03, {}, true, false},
        {"consent", 0x13, consent, true, true},
        {"health request, then consent", 0x17, both, true, true},
        {"consent announced, missing", 0x13, {}, false, false},
        {"consent longer than the packet", 0x13, {9, 0, 'O', 0}, false, false},
        {"health request cut in its nonce", 0x17, std::vector<uint8_t>(10, 0), false, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = answer(c.fields, c.optional);
        rdg::Packet packet;
        ASSERT_TRUE(rdg::splitPacket(bytes.data(), bytes.size(), &packet)) << c.what;
        rdg::TunnelResponse tunnel;
        EXPECT_EQ(rdg::parseTunnelResponse(packet, &tunnel), c.parses) << c.what;
        if (!c.parses)
            continue;
        EXPECT_EQ(tunnel.capabilities, 0x0Eu) << c.what;
        EXPECT_EQ(tunnel.hasConsent, c.hasConsent) << c.what;
        if (c.hasConsent) {
            EXPECT_EQ(tunnel.consent, "OK") << c.what;
        }
    }
}

TEST(RDPGatewayPDU, ResponseHeadsGiveStatusAndEveryHeaderValue) {
    const std::string text =
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: NTLM\r\nwww-authenticate:  Basic realm=\"x\" \r\n"
        "Content-Length: 12\r\n\r\nbody follows";
    const Bytes bytes = bytesOf(text);
    const size_t head = rdg::headLength(bytes.data(), bytes.size(), 16384);
    ASSERT_EQ(head, text.find("body"));
    rdg::ResponseHead parsed;
    ASSERT_TRUE(rdg::parseResponseHead(bytes.data(), head, &parsed));
    EXPECT_EQ(parsed.status, 401);
    EXPECT_EQ(parsed.headerValues("www-authenticate"), (std::vector<std::string>{"NTLM", "Basic realm=\"x\""}));
    EXPECT_EQ(parsed.contentLength(), 12);
    EXPECT_FALSE(parsed.chunked());

    EXPECT_EQ(rdg::headLength(bytes.data(), 20, 16384), 0u);
    EXPECT_EQ(rdg::headLength(bytes.data(), 20, 20), SIZE_MAX);
    for (const std::string bad :
         {"HTTP/1.1 20x OK\r\n\r\n", "SSH-2.0-x\r\n\r\n", "HTTP/1.1 200 OK\r\nno colon\r\n\r\n"}) {
        const Bytes b = bytesOf(bad);
        EXPECT_FALSE(rdg::parseResponseHead(b.data(), b.size(), &parsed)) << bad;
    }
    const Bytes chunked = bytesOf("HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nContent-Length: x1\r\n\r\n");
    ASSERT_TRUE(rdg::parseResponseHead(chunked.data(), chunked.size(), &parsed));
    EXPECT_TRUE(parsed.chunked());
    EXPECT_EQ(parsed.contentLength(), -1);
}

TEST(RDPGatewayPDU, ChunkedBodiesDecodeWhateverTheCutsAndRefuseBrokenCoding) {
    const std::string wire = "4\r\nWiki\r\n5;ext=1\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n0\r\nTrailer: x\r\n\r\n";
    const std::string expected = "Wikipedia in\r\n\r\nchunks.";
    for (size_t cut = 0; cut <= wire.size(); ++cut) {
        rdg::ChunkedDecoder decoder;
        Bytes out;
        ASSERT_TRUE(decoder.feed(reinterpret_cast<const uint8_t*>(wire.data()), cut, &out));
        ASSERT_TRUE(decoder.feed(reinterpret_cast<const uint8_t*>(wire.data()) + cut, wire.size() - cut, &out));
        EXPECT_EQ(std::string(out.begin(), out.end()), expected) << cut;
        EXPECT_TRUE(decoder.finished());
    }
    for (const std::string bad : {"x\r\n", "4\r\nWikiX\r\n", "\r\n", "123456789\r\n", "4\nWiki\r\n"}) {
        rdg::ChunkedDecoder decoder;
        Bytes out;
        EXPECT_FALSE(decoder.feed(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), &out)) << bad;
    }
    const Bytes framed = rdg::chunk(reinterpret_cast<const uint8_t*>("0123456789abcdefX"), 17);
    EXPECT_EQ(std::string(framed.begin(), framed.end()), "11\r\n0123456789abcdefX\r\n");
}

TEST(RDPGatewayPDU, Base64FollowsTheRFCVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {{"", ""},
                                                                      {"f", "Zg=="},
                                                                      {"fo", "Zm8="},
                                                                      {"foo", "Zm9v"},
                                                                      {"foob", "Zm9vYg=="},
                                                                      {"fooba", "Zm9vYmE="},
                                                                      {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(rdg::base64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), encoded);
        Bytes decoded;
        ASSERT_TRUE(rdg::unbase64(encoded, &decoded));
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
    }
    Bytes decoded;
    EXPECT_FALSE(rdg::unbase64("Zm9v!", &decoded));
    EXPECT_FALSE(rdg::unbase64("Zg==Zg", &decoded));
}

TEST(RDPGatewayPDU, LocalServersAreThoseOnLoopbackPrivateAndLinkLocalAddressesOrPlainNames) {
    const std::vector<std::pair<std::string, bool>> cases = {{"127.0.0.1", true},
                                                             {"10.1.2.3", true},
                                                             {"172.16.0.1", true},
                                                             {"172.31.255.1", true},
                                                             {"172.32.0.1", false},
                                                             {"192.168.1.10", true},
                                                             {"169.254.3.4", true},
                                                             {"8.8.8.8", false},
                                                             {"::1", true},
                                                             {"[fe80::1]", true},
                                                             {"fd00::5", true},
                                                             {"2001:db8::1", false},
                                                             {"::ffff:10.0.0.1", true},
                                                             {"::ffff:1.2.3.4", false},
                                                             {"desktop7", true},
                                                             {"LOCALHOST", true},
                                                             {"pc.local", true},
                                                             {"pc.local.", true},
                                                             {"rdp.example.com", false},
                                                             {"", false},
                                                             {"local", true},
                                                             {"notlocal.com", false}};
    for (const auto& [host, local] : cases)
        EXPECT_EQ(rdpGatewayBypassesHost(host), local) << host;
}
