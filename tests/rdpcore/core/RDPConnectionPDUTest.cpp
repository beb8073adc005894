// The PDUs of the connection sequence: the published byte examples of the X.224 and MCS
// domain PDUs, the conference PDUs and the capability sets, and every truncation of each
// server reply failing cleanly.
#include "RDPConnectionPDU.h"
#include "HexBytes.h"
#include "RDPSharePDU.h"
#include "wStream.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "core/KTimeZone.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The X.224 payload after the TPKT header of a whole PDU.
Bytes afterTPKT(const Bytes& pdu) { return Bytes(pdu.begin() + 4, pdu.end()); }
// The MCS payload after the TPKT and X.224 data headers.
Bytes afterX224Data(const Bytes& pdu) { return Bytes(pdu.begin() + 7, pdu.end()); }

// Every strict prefix of `pdu` is refused by `decode`, which must never read past it (the
// sanitisers see to that) and must leave an error sentence.
void everyTruncationFails(const Bytes& pdu, const std::function<bool(const uint8_t*, size_t, std::string*)>& decode) {
    for (size_t length = 0; length < pdu.size(); ++length) {
        Bytes prefix(pdu.begin(), pdu.begin() + long(length));
        std::string error;
        EXPECT_FALSE(decode(prefix.data(), prefix.size(), &error)) << "accepted " << length << " of " << pdu.size();
        EXPECT_FALSE(error.empty()) << length;
    }
}

}  // namespace

TEST(RDPConnectionPDUTest, ConnectionRequestMatchesThePublishedExample) {
    rdpX224ConnectionRequest request;
    request.cookie = "Cookie: mstshash=eltons";
    request.requestedProtocols = kRDPProtocolRDP;
    EXPECT_EQ(request.encode(),
              hexBytes("03 00 00 2c 27 e0 00 00 00 00 00 43 6f 6f 6b 69 65 3a 20 6d 73 74 73 68 61 73 68 "
                       "3d 65 6c 74 6f 6e 73 0d 0a 01 00 08 00 00 00 00 00"));
    // Without a cookie, asking for TLS and CredSSP.
    rdpX224ConnectionRequest plain;
    plain.requestedProtocols = kRDPProtocolSSL | kRDPProtocolHybrid;
    EXPECT_EQ(plain.encode(), hexBytes("03 00 00 13 0e e0 00 00 00 00 00 01 00 08 00 03 00 00 00"));
}

TEST(RDPConnectionPDUTest, ConnectionConfirmAnswersAreDecoded) {
    struct Case {
        const char* name;
        const char* bytes;
        rdpX224ConnectionConfirm::Kind kind;
        uint32_t value;
    };
    const Case cases[] = {
        {"standard security chosen", "03 00 00 13 0e d0 00 00 12 34 00 02 00 08 00 00 00 00 00",
         rdpX224ConnectionConfirm::kResponse, kRDPProtocolRDP},
        {"TLS chosen, with flags", "03 00 00 13 0e d0 00 00 12 34 00 02 1f 08 00 01 00 00 00",
         rdpX224ConnectionConfirm::kResponse, kRDPProtocolSSL},
        {"CredSSP required", "03 00 00 13 0e d0 00 00 12 34 00 03 00 08 00 05 00 00 00",
         rdpX224ConnectionConfirm::kFailure, 5},
        {"an old server without negotiation", "03 00 00 0b 06 d0 00 00 12 34 00", rdpX224ConnectionConfirm::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes x224 = afterTPKT(hexBytes(c.bytes));
        rdpX224ConnectionConfirm confirm;
        std::string error;
        ASSERT_TRUE(confirm.decode(x224.data(), x224.size(), &error)) << error;
        EXPECT_EQ(confirm.kind, c.kind);
        EXPECT_EQ(c.kind == rdpX224ConnectionConfirm::kFailure ? confirm.failureCode : confirm.selectedProtocol,
                  c.value);
    }
    EXPECT_EQ(rdpNegotiationFailureText(5), "The server requires network level authentication (CredSSP).");
    EXPECT_EQ(rdpNegotiationFailureText(2), "The server does not allow TLS security; standard RDP security is needed.");
    EXPECT_NE(rdpNegotiationFailureText(77).find("77"), std::string::npos);

    // A confirm whose negotiation block lies about its length, and every truncation.
    const Bytes badLength = afterTPKT(hexBytes("03 00 00 13 0e d0 00 00 12 34 00 02 00 09 00 01 00 00 00"));
    rdpX224ConnectionConfirm confirm;
    std::string error;
    EXPECT_FALSE(confirm.decode(badLength.data(), badLength.size(), &error));
    everyTruncationFails(afterTPKT(hexBytes("03 00 00 13 0e d0 00 00 12 34 00 02 00 08 00 01 00 00 00")),
                         [](const uint8_t* d, size_t n, std::string* e) {
                             rdpX224ConnectionConfirm c;
                             return c.decode(d, n, e);
                         });
}

TEST(RDPConnectionPDUTest, DomainPDUsMatchThePublishedExamples) {
    EXPECT_EQ(rdpX224Data(rdpMCSErectDomainRequest().data(), 5), hexBytes("03 00 00 0c 02 f0 80 04 01 00 01 00"));
    EXPECT_EQ(rdpX224Data(rdpMCSAttachUserRequest().data(), 1), hexBytes("03 00 00 08 02 f0 80 28"));
    EXPECT_EQ(rdpX224Data(rdpMCSChannelJoinRequest(1007, 1003).data(), 5),
              hexBytes("03 00 00 0c 02 f0 80 38 00 06 03 eb"));
    EXPECT_EQ(rdpX224Data(rdpMCSDisconnectProviderUltimatum().data(), 2), hexBytes("03 00 00 09 02 f0 80 21 80"));

    const Bytes attach = afterX224Data(hexBytes("03 00 00 0b 02 f0 80 2e 00 00 06"));
    uint16_t user = 0;
    std::string error;
    ASSERT_TRUE(rdpMCSAttachUserConfirm(attach.data(), attach.size(), &user, &error)) << error;
    EXPECT_EQ(user, 1007);
    everyTruncationFails(attach, [](const uint8_t* d, size_t n, std::string* e) {
        uint16_t u = 0;
        return rdpMCSAttachUserConfirm(d, n, &u, e);
    });

    const Bytes join = afterX224Data(hexBytes("03 00 00 0f 02 f0 80 3e 00 00 06 03 eb 03 eb"));
    uint16_t channel = 0;
    ASSERT_TRUE(rdpMCSChannelJoinConfirm(join.data(), join.size(), &channel, &error)) << error;
    EXPECT_EQ(channel, 1003);
    everyTruncationFails(join, [](const uint8_t* d, size_t n, std::string* e) {
        uint16_t c = 0;
        return rdpMCSChannelJoinConfirm(d, n, &c, e);
    });
    // Refusals are sentences.
    const Bytes refused = afterX224Data(hexBytes("03 00 00 0f 02 f0 80 3e 0e 00 06 03 ec 03 ec"));
    EXPECT_FALSE(rdpMCSChannelJoinConfirm(refused.data(), refused.size(), &channel, &error));
    EXPECT_EQ(error, "the server refused to join channel 1004 (result 14)");

    // A send data indication: its channel and user data; a length past the PDU is refused.
    const Bytes indication = hexBytes("68 00 01 03 eb 70 03 aa bb cc");
    uint8_t type = 0;
    size_t offset = 0, length = 0;
    ASSERT_TRUE(rdpMCSReadDomainPDU(indication.data(), indication.size(), &type, &channel, &offset, &length, &error));
    EXPECT_EQ(type, kMCSSendDataIndication);
    EXPECT_EQ(channel, 1003);
    EXPECT_EQ(offset, 7u);
    EXPECT_EQ(length, 3u);
    EXPECT_FALSE(
        rdpMCSReadDomainPDU(indication.data(), indication.size() - 1, &type, &channel, &offset, &length, &error));
    const Bytes longIndication = hexBytes("68 00 01 03 eb 70 81 00 aa");
    EXPECT_FALSE(
        rdpMCSReadDomainPDU(longIndication.data(), longIndication.size(), &type, &channel, &offset, &length, &error));
}

namespace {

// A connect response as the documents lay it out: result, connect id, domain parameters and
// the conference create response around the server's core, security and network data.
Bytes connectResponse(const Bytes& blocks) {
    Bytes gcc = hexBytes("00 05 00 14 7c 00 01");
    Bytes create = hexBytes("14 76 0a 01 01 00 01 c0 00 4d 63 44 6e");
    create.push_back(uint8_t(0x80 | blocks.size() >> 8));
    create.push_back(uint8_t(blocks.size()));
    create.insert(create.end(), blocks.begin(), blocks.end());
    gcc.push_back(uint8_t(0x80 | create.size() >> 8));
    gcc.push_back(uint8_t(create.size()));
    gcc.insert(gcc.end(), create.begin(), create.end());
    Bytes body =
        hexBytes("0a 01 00 02 01 00 30 1a 02 01 22 02 01 03 02 01 00 02 01 01 02 01 00 02 01 01 02 03 00 ff f8 02 "
                 "01 02 04 82");
    body.push_back(uint8_t(gcc.size() >> 8));
    body.push_back(uint8_t(gcc.size()));
    body.insert(body.end(), gcc.begin(), gcc.end());
    Bytes pdu = hexBytes("7f 66 82");
    pdu.push_back(uint8_t(body.size() >> 8));
    pdu.push_back(uint8_t(body.size()));
    pdu.insert(pdu.end(), body.begin(), body.end());
    return pdu;
}

const char* kServerBlocks =
    // Core: RDP 5.0 and later, the client's requested protocols.
    "01 0c 0c 00 04 00 08 00 00 00 00 00"
    // Security: no encryption.
    "02 0c 0c 00 00 00 00 00 00 00 00 00"
    // Network: I/O channel 1003, two channels 1004 and 1005.
    "03 0c 0c 00 eb 03 02 00 ec 03 ed 03"
    // Message channel 1006 (this block is 6 bytes: header and id).
    "04 0c 06 00 ee 03";

}  // namespace

TEST(RDPConnectionPDUTest, ConnectResponseGivesTheServerData) {
    const Bytes pdu = connectResponse(hexBytes(kServerBlocks));
    rdpServerData server;
    std::string error;
    ASSERT_TRUE(rdpMCSConnectResponse(pdu.data(), pdu.size(), &server, &error)) << error;
    EXPECT_EQ(server.version, 0x00080004u);
    EXPECT_EQ(server.encryptionMethod, 0u);
    EXPECT_EQ(server.ioChannelId, 1003);
    EXPECT_EQ(server.channelIds, (std::vector<uint16_t>{1004, 1005}));
    EXPECT_EQ(server.messageChannelId, 1006);
    everyTruncationFails(pdu, [](const uint8_t* d, size_t n, std::string* e) {
        rdpServerData s;
        return rdpMCSConnectResponse(d, n, &s, e);
    });

    // Standard security data with its random and certificate; a certificate length past the
    // block is refused.
    Bytes secured = hexBytes("01 0c 08 00 04 00 08 00 02 0c 38 00 02 00 00 00 02 00 00 00 20 00 00 00 04 00 00 00");
    for (int i = 0; i < 32; ++i)
        secured.push_back(uint8_t(i));
    for (uint8_t b : hexBytes("aa bb cc dd 03 0c 08 00 eb 03 00 00"))
        secured.push_back(b);
    rdpServerData standard;
    const Bytes securedPDU = connectResponse(secured);
    ASSERT_TRUE(rdpMCSConnectResponse(securedPDU.data(), securedPDU.size(), &standard, &error)) << error;
    EXPECT_EQ(standard.encryptionMethod, kRDPEncryptionMethod128);
    EXPECT_EQ(standard.encryptionLevel, 2u);
    ASSERT_EQ(standard.serverRandom.size(), 32u);
    EXPECT_EQ(standard.serverRandom[31], 31);
    EXPECT_EQ(standard.serverCertificate, hexBytes("aa bb cc dd"));
    Bytes lying = secured;
    lying[24] = 0x05;  // certificate length 5 in a block with 4
    rdpServerData refused;
    const Bytes lyingPDU = connectResponse(lying);
    EXPECT_FALSE(rdpMCSConnectResponse(lyingPDU.data(), lyingPDU.size(), &refused, &error));

    // A refused conference is a sentence.
    Bytes failed = connectResponse(hexBytes(kServerBlocks));
    failed[7] = 0x0e;
    EXPECT_FALSE(rdpMCSConnectResponse(failed.data(), failed.size(), &refused, &error));
    EXPECT_EQ(error, "the server refused the MCS connection (result 14)");
}

TEST(RDPConnectionPDUTest, ConnectInitialCarriesTheClientDataFromTheSettings) {
    rdpSettings settings;
    settings.desktopWidth = 1280;
    settings.desktopHeight = 1024;
    settings.colorDepth = 32;
    settings.clientHostname = "ELTONS-DEV2";
    settings.selectedProtocol = kRDPProtocolSSL;
    settings.channels = {{"rdpdr", 0x80800000, 0, false}, {"cliprdr", 0xc0a00000, 0, false}};
    settings.useMultimon = true;
    settings.monitors = {{0, 0, 1279, 1023, true}, {1280, 0, 2559, 1023, false}};
    const Bytes blocks = rdpClientData::encodeBlocks(settings);

    // Core data: type, length 216, version, size, the colour fields and the selected protocol.
    KSmartPtr<wStream> s = wStream::initWithBuffer(const_cast<uint8_t*>(blocks.data()), blocks.size(), false);
    EXPECT_EQ(s->readU16(), 0xC001);
    EXPECT_EQ(s->readU16(), 216);
    EXPECT_EQ(s->readU32(), 0x00080004u);
    EXPECT_EQ(s->readU16(), 1280);
    EXPECT_EQ(s->readU16(), 1024);
    s->seek(4 + 4 + 4);
    const Bytes name(s->pointer(), s->pointer() + 32);
    EXPECT_EQ(Bytes(name.begin(), name.begin() + 24),
              hexBytes("45 00 4c 00 54 00 4f 00 4e 00 53 00 2d 00 44 00 45 00 56 00 "
                       "32 00 00 00"));
    s->setPosition(4 + 212 - 4);
    EXPECT_EQ(s->readU32(), kRDPProtocolSSL);
    // Then security, network (two channels), cluster, monitor and message channel data.
    EXPECT_EQ(s->readU16(), 0xC002);
    EXPECT_EQ(s->readU16(), 12);
    s->seek(8);
    EXPECT_EQ(s->readU16(), 0xC003);
    EXPECT_EQ(s->readU16(), 8 + 24);
    EXPECT_EQ(s->readU32(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->pointer())), "rdpdr");
    s->seek(24);
    EXPECT_EQ(s->readU16(), 0xC004);
    s->seek(10);
    EXPECT_EQ(s->readU16(), 0xC005);
    EXPECT_EQ(s->readU16(), 12 + 40);
    s->seek(4);
    EXPECT_EQ(s->readU32(), 2u);
    s->seek(40);
    // Last, the message channel: type, length 8, no flags.
    EXPECT_EQ(s->readU16(), 0xC006);
    EXPECT_EQ(s->readU16(), 8);
    EXPECT_EQ(s->readU32(), 0u);
    ASSERT_TRUE(s->ok());
    EXPECT_EQ(s->remaining(), 0u);

    // At most 16 channels are offered.
    settings.channels.assign(20, {"chan", 0, 0, false});
    const Bytes many = rdpClientData::encodeBlocks(settings);
    const uint8_t* net = many.data() + 216 + 12;
    EXPECT_EQ(net[0] | net[1] << 8, 0xC003);
    EXPECT_EQ(net[4], 16);

    // The connect initial: BER application tag 101, the T.124 key and the "Duca" user data key
    // in front of the blocks, with lengths that add up.
    const Bytes initial = rdpMCSConnectInitial(blocks);
    ASSERT_GT(initial.size(), blocks.size() + 100);
    EXPECT_EQ(Bytes(initial.begin(), initial.begin() + 3), hexBytes("7f 65 82"));
    EXPECT_EQ(size_t(initial[3] << 8 | initial[4]), initial.size() - 5);
    const Bytes tail(initial.end() - long(blocks.size()) - 23, initial.end() - long(blocks.size()));
    EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 7), hexBytes("00 05 00 14 7c 00 01"));
    EXPECT_EQ(Bytes(tail.begin() + 9, tail.end() - 2), hexBytes("00 08 00 10 00 01 c0 00 44 75 63 61"));
    EXPECT_EQ(size_t((tail[21] & 0x7F) << 8 | tail[22]), blocks.size());
    EXPECT_EQ(Bytes(initial.end() - long(blocks.size()), initial.end()), blocks);
}

namespace {

Bytes withZeros(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() + count);
    return bytes;
}

Bytes capabilitySet(uint16_t type, const Bytes& body) {
    Bytes out = {uint8_t(type), uint8_t(type >> 8), uint8_t(body.size() + 4), uint8_t((body.size() + 4) >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes demandActive(const std::vector<Bytes>& sets) {
    Bytes caps;
    for (const Bytes& set : sets)
        caps.insert(caps.end(), set.begin(), set.end());
    Bytes out = hexBytes("ea 03 01 00 04 00");  // share id 0x103ea, source descriptor of 4
    out.push_back(uint8_t((caps.size() + 4)));
    out.push_back(uint8_t((caps.size() + 4) >> 8));
    for (uint8_t b : hexBytes("52 44 50 00"))
        out.push_back(b);
    out.push_back(uint8_t(sets.size()));
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), caps.begin(), caps.end());
    for (uint8_t b : hexBytes("00 00 00 00"))  // session id
        out.push_back(b);
    return out;
}

}  // namespace

TEST(RDPConnectionPDUTest, DemandActiveCapabilitiesAreRead) {
    const Bytes pdu = demandActive({
        // General: fast-path output, refresh rect and suppress output.
        capabilitySet(0x0001, hexBytes("01 00 03 00 00 02 00 00 00 00 1d 04 00 00 00 00 00 00 01 01")),
        // Bitmap: 24 bits a pixel, 1024 x 768, resize allowed.
        capabilitySet(0x0002, hexBytes("18 00 01 00 01 00 01 00 00 04 00 03 00 00 01 00 01 00 00 08 01 00 00 00")),
        // Input: scancodes, mouse extended, fast-path input 2, unicode, horizontal wheel.
        capabilitySet(0x000D, withZeros(hexBytes("35 01 00 00 09 04 00 00 04 00 00 00 00 00 00 00 0c 00 00 00"), 64)),
        // Virtual channels: chunk size 8192.
        capabilitySet(0x0014, hexBytes("00 00 00 00 00 20 00 00")),
        capabilitySet(0x001A, hexBytes("00 00 10 00")),
        capabilitySet(0x001C, hexBytes("52 00 00 00 00 00 00 00")),
        capabilitySet(0x001E, hexBytes("02 00 00 00")),
    });
    rdpServerCapabilities caps;
    std::string error;
    ASSERT_TRUE(caps.decodeDemandActive(pdu.data(), pdu.size(), &error)) << error;
    EXPECT_EQ(caps.shareId, 0x000103EAu);
    EXPECT_EQ(caps.generalExtraFlags, 0x041D);
    EXPECT_TRUE(caps.refreshRect);
    EXPECT_TRUE(caps.suppressOutput);
    EXPECT_EQ(caps.preferredBitsPerPixel, 24);
    EXPECT_EQ(caps.desktopWidth, 1024);
    EXPECT_EQ(caps.desktopHeight, 768);
    EXPECT_TRUE(caps.desktopResize);
    EXPECT_EQ(caps.inputFlags, 0x0135);
    EXPECT_EQ(caps.vcChunkSize, 8192u);
    EXPECT_EQ(caps.multifragMaxRequestSize, 0x100000u);
    EXPECT_EQ(caps.surfaceCommands, 0x52u);
    EXPECT_TRUE(caps.hasFrameAcknowledge);
    EXPECT_EQ(caps.types.size(), 7u);
    // The session id at the end is optional; a cut anywhere before it is an error.
    for (size_t length = 0; length + 4 < pdu.size(); ++length) {
        rdpServerCapabilities c;
        std::string e;
        EXPECT_FALSE(c.decodeDemandActive(pdu.data(), length, &e)) << length;
    }

    // A capability set shorter than its header, and one shorter than its fields.
    const Bytes tiny = demandActive({hexBytes("01 00 02 00")});
    EXPECT_FALSE(caps.decodeDemandActive(tiny.data(), tiny.size(), &error));
    const Bytes shortBitmap = demandActive({capabilitySet(0x0002, hexBytes("18 00 01 00"))});
    EXPECT_FALSE(caps.decodeDemandActive(shortBitmap.data(), shortBitmap.size(), &error));
    EXPECT_NE(error.find("capability set 2"), std::string::npos) << error;
}

TEST(RDPConnectionPDUTest, ConfirmActiveAnswersWithTheSettingsCapabilities) {
    rdpSettings settings;
    settings.desktopWidth = 800;
    settings.desktopHeight = 600;
    settings.orderSupport[1] = 1;  // pattern blits
    settings.largePointer = true;
    settings.frameAcknowledge = 1;  // at most one frame unacknowledged
    rdpServerCapabilities server;
    server.shareId = 0x000103EA;
    server.surfaceCommands = 0x52;
    server.hasFrameAcknowledge = true;
    const Bytes confirm = rdpConfirmActive(settings, server);
    KSmartPtr<wStream> s = wStream::initWithBuffer(const_cast<uint8_t*>(confirm.data()), confirm.size(), false);
    EXPECT_EQ(s->readU32(), 0x000103EAu);
    EXPECT_EQ(s->readU16(), 0x03EA);
    const uint16_t sourceLength = s->readU16();
    const uint16_t combined = s->readU16();
    s->seek(sourceLength);
    const uint16_t count = s->readU16();
    s->readU16();
    EXPECT_EQ(size_t(combined), confirm.size() - 10 - sourceLength);
    std::vector<uint16_t> types;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t start = s->position();
        types.push_back(s->readU16());
        const uint16_t length = s->readU16();
        if (types.back() == 0x0003) {
            s->seek(16 + 4 + 2 * 6 + 1);
            EXPECT_EQ(s->readU8(), 1) << "order support";
        }
        if (types.back() == 0x0002) {
            s->seek(8);
            EXPECT_EQ(s->readU16(), 800);
            EXPECT_EQ(s->readU16(), 600);
        }
        if (types.back() == 0x001E) {
            EXPECT_EQ(s->readU32(), 1u) << "maxUnacknowledgedFrameCount";
        }
        ASSERT_TRUE(s->setPosition(start + length));
    }
    EXPECT_EQ(s->remaining(), 0u);
    for (uint16_t wanted : {0x0001, 0x0002, 0x0003, 0x0008, 0x000D, 0x0014, 0x001A, 0x001B, 0x001C, 0x001E})
        EXPECT_NE(std::find(types.begin(), types.end(), wanted), types.end()) << wanted;
}

// The input capability set the client confirms: scancodes, extended mouse and unicode always,
// fast-path input when the settings use it, and the horizontal wheel only for a server whose own
// input capability set takes it (the client sends horizontal wheel events to no other).
TEST(RDPConnectionPDUTest, ConfirmActiveAnnouncesTheHorizontalWheelToAServerThatTakesIt) {
    struct Row {
        const char* name;
        bool serverHasInput;
        uint16_t serverFlags;
        bool fastPathInput;
        uint16_t expected;
    } rows[] = {
        {"horizontal wheel announced", true, 0x0135, false, 0x0115},
        {"horizontal wheel and fast-path input", true, 0x0135, true, 0x013D},
        {"no horizontal wheel", true, 0x0035, false, 0x0015},
        {"no input capability set", false, 0, true, 0x003D},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rdpSettings settings;
        settings.fastPathInput = row.fastPathInput;
        rdpServerCapabilities server;
        server.shareId = 0x000103EA;
        server.hasInput = row.serverHasInput;
        server.inputFlags = row.serverFlags;
        const Bytes confirm = rdpConfirmActive(settings, server);
        KSmartPtr<wStream> s = wStream::initWithBuffer(const_cast<uint8_t*>(confirm.data()), confirm.size(), false);
        s->seek(6);
        const uint16_t sourceLength = s->readU16();
        s->seek(2 + sourceLength);
        const uint16_t count = s->readU16();
        s->readU16();
        std::vector<uint16_t> inputFlags;
        for (uint16_t i = 0; i < count && s->remaining() >= 4; ++i) {
            const size_t start = s->position();
            const uint16_t type = s->readU16();
            const uint16_t length = s->readU16();
            if (type == 0x000D) {
                EXPECT_EQ(length, 88);
                inputFlags.push_back(s->readU16());
            }
            ASSERT_TRUE(s->setPosition(start + length));
        }
        EXPECT_EQ(inputFlags, std::vector<uint16_t>{row.expected});
    }
}

TEST(RDPConnectionPDUTest, ClientInfoCarriesCredentialsAndTheAutoReconnectVerifier) {
    rdpSettings settings;
    settings.username = "eltons";
    settings.password = "pässword";
    settings.domain = "NTDEV";
    settings.autoLogonEnabled = true;
    uint8_t cookie[28] = {28, 0, 0, 0, 1, 0, 0, 0, 0x0b, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        cookie[12 + i] = uint8_t(0xA0 + i);
    std::memcpy(settings.autoReconnectCookie, cookie, sizeof cookie);
    uint8_t clientRandom[32];
    for (int i = 0; i < 32; ++i)
        clientRandom[i] = uint8_t(i * 3);
    const Bytes info = rdpClientInfo(settings, clientRandom);
    KSmartPtr<wStream> s = wStream::initWithBuffer(const_cast<uint8_t*>(info.data()), info.size(), false);
    s->readU32();
    const uint32_t flags = s->readU32();
    EXPECT_TRUE(flags & 0x0008) << "auto-logon";
    EXPECT_TRUE(flags & 0x0010) << "unicode";
    EXPECT_EQ(s->readU16(), 10);  // NTDEV
    EXPECT_EQ(s->readU16(), 12);  // eltons
    EXPECT_EQ(s->readU16(), 16);  // pässword: eight UTF-16 units
    EXPECT_EQ(s->readU16(), 0);
    EXPECT_EQ(s->readU16(), 0);
    s->seek(12);
    EXPECT_EQ(Bytes(s->pointer(), s->pointer() + 14), hexBytes("65 00 6c 00 74 00 6f 00 6e 00 73 00 00 00"));
    s->seek(14);
    EXPECT_EQ(Bytes(s->pointer(), s->pointer() + 4), hexBytes("70 00 e4 00"));
    // The verifier is the HMAC-MD5 of the client random under the cookie's random bits, at the
    // end of the packet (before the two reserved fields).
    uint8_t expected[16];
    unsigned int length = sizeof expected;
    HMAC(EVP_md5(), cookie + 12, 16, clientRandom, 32, expected, &length);
    ASSERT_GE(info.size(), 4u + 28 + 2);
    const Bytes arc(info.end() - 4 - 28, info.end() - 4);
    EXPECT_EQ(Bytes(arc.begin(), arc.begin() + 12), hexBytes("1c 00 00 00 01 00 00 00 0b 00 00 00"));
    EXPECT_EQ(Bytes(arc.begin() + 12, arc.end()), Bytes(expected, expected + 16));

    // Without a cookie and without auto-logon: no password goes out.
    rdpSettings plain;
    plain.username = "eltons";
    plain.password = "secret";
    const Bytes noLogon = rdpClientInfo(plain, clientRandom);
    EXPECT_FALSE(noLogon[4] & 0x08);
    EXPECT_EQ(noLogon[12] | noLogon[13] << 8, 0);
    EXPECT_EQ(Bytes(noLogon.end() - 6, noLogon.end()), hexBytes("00 00 00 00 00 00"));
}

// The server learns the client's zone in Windows terms: bias, names and the daylight rule, so
// that its clock follows the client's across a change to summer time.
TEST(RDPConnectionPDUTest, ClientInfoCarriesTheLocalTimeZoneWithItsDaylightRule) {
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.valid());
    const std::string file = folder.path("timezone");
    std::ofstream(file) << "Europe/Berlin\n";
    rdpSettings settings;
    kNew<KTimeZonePosix>(file.c_str(), nullptr, nullptr)->getTimeZoneInformation(&settings.timeZone);
    settings.timeZoneSet = true;
    uint8_t clientRandom[32] = {};
    const Bytes info = rdpClientInfo(settings, clientRandom);
    const Bytes name = rdpUTF16LE("W. Europe Standard Time");
    const auto at = std::search(info.begin(), info.end(), name.begin(), name.end());
    ASSERT_NE(at, info.end());
    const size_t start = size_t(at - info.begin()) - 4;
    ASSERT_GE(info.size(), start + 172);
    KSmartPtr<wStream> s = wStream::initWithBuffer(const_cast<uint8_t*>(info.data()) + start, 172, false);
    EXPECT_EQ(int32_t(s->readU32()), -60);
    s->seek(64);
    // Standard time from the last Sunday of October, 03:00.
    const uint16_t standard[8] = {s->readU16(), s->readU16(), s->readU16(), s->readU16(),
                                  s->readU16(), s->readU16(), s->readU16(), s->readU16()};
    EXPECT_EQ(standard[1], 10);
    EXPECT_EQ(standard[2], 0);
    EXPECT_EQ(standard[3], 5);
    EXPECT_EQ(standard[4], 3);
    EXPECT_EQ(int32_t(s->readU32()), 0);
    EXPECT_EQ(Bytes(s->pointer(), s->pointer() + 36), rdpUTF16LE("W. Europe Daylight"));
    s->seek(64);
    // Summer time from the last Sunday of March, 02:00, an hour ahead.
    const uint16_t summer[8] = {s->readU16(), s->readU16(), s->readU16(), s->readU16(),
                                s->readU16(), s->readU16(), s->readU16(), s->readU16()};
    EXPECT_EQ(summer[1], 3);
    EXPECT_EQ(summer[2], 0);
    EXPECT_EQ(summer[3], 5);
    EXPECT_EQ(summer[4], 2);
    EXPECT_EQ(int32_t(s->readU32()), -60);
}

TEST(RDPConnectionPDUTest, ShareHeadersAndErrorInfoTexts) {
    // The client's Synchronize PDU of the published trace: share id 0x103ea, user 1007.
    const uint8_t synchronize[] = {1, 0, 0xea, 0x03};
    EXPECT_EQ(rdpShareData(kPDUType2Synchronize, 0x000103EA, 1007, synchronize, sizeof synchronize),
              hexBytes("16 00 17 00 ef 03 ea 03 01 00 00 01 08 00 1f 00 00 00 01 00 ea 03"));
    EXPECT_EQ(rdpErrorInfoText(0), "");
    EXPECT_EQ(rdpErrorInfoText(0x0C), "The user logged off from the session.");
    EXPECT_EQ(rdpErrorInfoText(0x12345), "The server ended the session with error 74565.");
    EXPECT_EQ(rdpUTF16LE("a\xc3\xa4\xf0\x9f\x98\x80\xff"), hexBytes("61 00 e4 00 3d d8 00 de fd ff"));
}
