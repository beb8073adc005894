// RPC over HTTP's PDUs byte for byte: the RTS PDUs of the virtual connection and their reader,
// the framing of the OUT channel, the bind and its answers, requests, responses and faults, and
// the gateway interface's stubs with the answers we read.
#include "RDPGatewayRPCPDU.h"
#include "RDPNtlm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using rpch::Bytes;

namespace {

// Reads two bytes low byte first and checks no bounds, so a test has to assert the PDU's size
// before it reads at a fixed offset.
uint16_t get16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// High byte first, needed for the send stub's lengths, which do not follow the little-endian order
// of the other fields.
uint32_t get32BE(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}
void put16(Bytes* b, uint16_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void put32(Bytes* b, uint32_t v) {
    // The shifts run 0, 8, 16, 24, which puts the lowest byte first whatever the host's own byte
    // order.
    for (int i = 0; i < 32; i += 8)
        b->push_back(uint8_t(v >> i));
}

// A PDU of the gateway's: the common header around `body`.
Bytes pdu(uint8_t type, uint8_t flags, uint32_t callId, const Bytes& body) {
    // Version 5.0, the type, the flags, then four bytes of data representation whose 0x10 means
    // little-endian integers.
    Bytes out = {5, 0, type, flags, 0x10, 0, 0, 0};
    // The length counts these 16 header bytes too and is 16 bits wide, so a body must stay below
    // 65520 bytes. The authentication length after it is written as zero; a test that appends a
    // verifier patches bytes 8 to 10 itself.
    put16(&out, uint16_t(16 + body.size()));
    put16(&out, 0);
    put32(&out, callId);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// `count` is passed apart from the commands and is not checked against them, which lets a test
// announce more commands than the bytes hold.
Bytes rtsBody(uint16_t flags, uint16_t count, const Bytes& commands) {
    Bytes body;
    put16(&body, flags);
    put16(&body, count);
    body.insert(body.end(), commands.begin(), commands.end());
    return body;
}

// Allocation hint, context id and two single bytes make eight, so with the 16-byte header the stub
// starts at offset 24. Faults use the same start and add their status behind it.
Bytes responseBody(const Bytes& stub) {
    Bytes body;
    put32(&body, uint32_t(stub.size()));
    put16(&body, 0);
    body.push_back(0);
    body.push_back(0);
    body.insert(body.end(), stub.begin(), stub.end());
    return body;
}

// No byte value repeats within a cookie or between the two, so a cookie that is shifted, swapped
// or cut cannot compare equal by accident.
const rpch::Uuid kCookieA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const rpch::Uuid kCookieB = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                             0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

}  // namespace

// One table checks what the PDUs have in common: size, header, flags and command count. The fixed
// offsets checked after it then rely on the sizes already asserted there.
TEST(RDPGatewayRPCPDU, TheClientsRTSPDUsHaveTheirLayoutAndReadBack) {
    struct Case {
        const char* name;
        Bytes pdu;
        size_t length;
        uint16_t flags;
        uint16_t commands;
    };
    // The lengths add up from a 20-byte RTS header, 8 bytes for a command with one number and 20
    // for one with a cookie. CONN/B1 is 20 + 8 + 20 + 20 + 8 + 8 + 20 = 104; the acknowledgement
    // is 20 + 8 + 28 = 56, as its command holds two numbers and a cookie. Later checks pick rows
    // by index, so a new row belongs at the end.
    const Case cases[] = {
        {"CONN/A1", rpch::connA1(kCookieA, kCookieB, 0x10000), rpch::kConnA1Length, rpch::kRTSNone, 4},
        {"CONN/B1", rpch::connB1(kCookieA, kCookieB, kCookieA), 104, rpch::kRTSNone, 6},
        {"flow-control ack", rpch::flowControlAck(70000, 0x10000, kCookieB), 56, rpch::kRTSOtherCommand, 2},
        {"ping", rpch::ping(), 20, rpch::kRTSPing, 0},
        {"OUT_R2/A3", rpch::outR2A3(kCookieA, kCookieB, kCookieA, 0x10000), 96, rpch::kRTSRecycleChannel, 5},
        {"OUT_R2/A7", rpch::outR2A7(kCookieB), 56, rpch::kRTSOutChannel, 3},
        {"IN_R1/A1", rpch::inR1A1(kCookieA, kCookieB, kCookieA), 88, rpch::kRTSRecycleChannel, 4},
        {"IN_R1/A5", rpch::inR1A5(kCookieB), 40, rpch::kRTSNone, 1},
        {"CONN/B1, short", rpch::connB1(kCookieA, kCookieB, kCookieA, 12288), 104, rpch::kRTSNone, 6},
    };
    for (const Case& c : cases) {
        // Fatal on purpose: the checks below read at fixed offsets and would run off a PDU that is
        // too short.
        ASSERT_EQ(c.pdu.size(), c.length) << c.name;
        // Flags 3 mark the PDU as first and last fragment at once. Only the first eight bytes are
        // compared, since the length behind them differs from row to row.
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
    // The first command follows the 16-byte header and the four bytes of RTS flags and count,
    // hence offset 20. A cookie's bytes begin four after its command code: 28 gives 32, 48 gives
    // 52.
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
    // The keep-alive command sits at 76 with its value at 80; 300000 milliseconds are five
    // minutes.
    EXPECT_EQ(get32(b1, 80), 300000u);
    EXPECT_EQ(get32(b1, 84), rpch::kCommandAssociationGroupId);
    // The acknowledgement goes to the outbound proxy with what we took and our cookie.
    rpch::RTS ack;
    ASSERT_TRUE(rpch::parseRTS(cases[2].pdu.data(), cases[2].pdu.size(), &ack));
    EXPECT_TRUE(ack.hasDestination);
    EXPECT_EQ(ack.destination, rpch::kDestinationOutProxy);
    EXPECT_TRUE(ack.hasAck);
    // 70000 does not fit in 16 bits and would come back as 4464 if it were cut. It is also more
    // than the 65536 of the window, so the two numbers cannot be mistaken for each other.
    EXPECT_EQ(ack.bytesReceived, 70000u);
    EXPECT_EQ(ack.availableWindow, 0x10000u);
    EXPECT_EQ(ack.ackCookie, kCookieB);
    // A successor OUT channel's request: the connection, the channel it follows, its own cookie,
    // our window; its readiness goes to the server with its cookie.
    const Bytes a3 = cases[4].pdu;
    // The connection's cookie and the successor's own are both kCookieA here, so these offsets
    // tell the predecessor's cookie from its neighbours but not those two from each other.
    EXPECT_EQ(Bytes(a3.begin() + 32, a3.begin() + 48), Bytes(kCookieA.begin(), kCookieA.end()));
    EXPECT_EQ(Bytes(a3.begin() + 52, a3.begin() + 68), Bytes(kCookieB.begin(), kCookieB.end()));
    EXPECT_EQ(Bytes(a3.begin() + 72, a3.begin() + 88), Bytes(kCookieA.begin(), kCookieA.end()));
    EXPECT_EQ(get32(a3, 88), rpch::kCommandReceiveWindowSize);
    EXPECT_EQ(get32(a3, 92), 0x10000u);
    const Bytes a7 = cases[5].pdu;
    rpch::RTS ready;
    ASSERT_TRUE(rpch::parseRTS(a7.data(), a7.size(), &ready));
    EXPECT_TRUE(ready.hasDestination && ready.hasVersion);
    EXPECT_EQ(ready.destination, rpch::kDestinationServer);
    // Here the destination command takes bytes 20 to 28, which puts the cookie's command at 28 and
    // its bytes at 32, the same place the version command gives it in the other PDUs.
    EXPECT_EQ(Bytes(a7.begin() + 32, a7.begin() + 48), Bytes(kCookieB.begin(), kCookieB.end()));
    // A successor IN channel begins with the connection, the channel it follows and its own
    // cookie; the predecessor's last PDU names the successor alone.
    const Bytes in1 = cases[6].pdu;
    EXPECT_EQ(get32(in1, 20), rpch::kCommandVersion);
    EXPECT_EQ(get32(in1, 24), 1u);
    // The offsets step by 20, four bytes of command code and sixteen of cookie. They are ints so
    // that they can be added to iterators, and are cast where get32 wants a size.
    for (const auto& [at, cookie] :
         {std::make_pair(28, kCookieA), std::make_pair(48, kCookieB), std::make_pair(68, kCookieA)}) {
        EXPECT_EQ(get32(in1, size_t(at)), rpch::kCommandCookie) << at;
        EXPECT_EQ(Bytes(in1.begin() + at + 4, in1.begin() + at + 20), Bytes(cookie.begin(), cookie.end())) << at;
    }
    const Bytes in5 = cases[7].pdu;
    EXPECT_EQ(get32(in5, 20), rpch::kCommandCookie);
    EXPECT_EQ(Bytes(in5.begin() + 24, in5.begin() + 40), Bytes(kCookieB.begin(), kCookieB.end()));
    // CONN/B1 names the IN channel's own lifetime.
    EXPECT_EQ(get32(cases[8].pdu, 72), 12288u);
}

TEST(RDPGatewayRPCPDU, TheGatewaysRTSPDUsAreReadAndBrokenOnesRefused) {
    // CONN/C2: version, the inbound proxy's window, the time-out.
    Bytes commands;
    // Three commands of eight bytes each. The same bytes serve again below with a count of four,
    // where the reader has to notice that the fourth is not there.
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
    // Padding carries its own length: three bytes here, which leaves the next command at offset
    // 31. The reader therefore may not assume that commands are aligned to four.
    put32(&skipped, rpch::kCommandPadding);
    put32(&skipped, 3);
    skipped.insert(skipped.end(), {0, 0, 0});
    put32(&skipped, rpch::kCommandClientAddress);
    put32(&skipped, 0);
    // Address type 0 is IPv4, whose four address bytes are followed by twelve of padding: sixteen
    // to step over.
    skipped.insert(skipped.end(), 16, 0);
    put32(&skipped, rpch::kCommandEmpty);
    put32(&skipped, rpch::kCommandConnectionTimeout);
    put32(&skipped, 5);
    const Bytes mixed = pdu(rpch::kTypeRTS, 3, 0, rtsBody(0, 4, skipped));
    rpch::RTS read;
    ASSERT_TRUE(rpch::parseRTS(mixed.data(), mixed.size(), &read));
    // The time-out is the last command, so reading 5 shows that the three before it were skipped
    // by exactly their lengths; one byte off and the code or the value would be wrong.
    EXPECT_EQ(read.connectionTimeout, 5u);
    EXPECT_FALSE(read.hasANCE);

    // The gateway's recycling: the request for a successor, its confirmation, the predecessor's end.
    Bytes toClient;
    put32(&toClient, rpch::kCommandDestination);
    put32(&toClient, rpch::kDestinationClient);
    // Copied before the ANCE command is added, so the request keeps its destination alone while
    // the confirmation has both, destination first.
    Bytes confirmed = toClient;
    put32(&confirmed, rpch::kCommandANCE);
    Bytes ance;
    put32(&ance, rpch::kCommandANCE);
    const Bytes a2 = pdu(rpch::kTypeRTS, 3, 0, rtsBody(rpch::kRTSRecycleChannel, 1, toClient));
    const Bytes a6 = pdu(rpch::kTypeRTS, 3, 0, rtsBody(rpch::kRTSNone, 2, confirmed));
    const Bytes b3 = pdu(rpch::kTypeRTS, 3, 0, rtsBody(rpch::kRTSEndOfFile, 1, ance));
    rpch::RTS recycle, confirm, end;
    ASSERT_TRUE(rpch::parseRTS(a2.data(), a2.size(), &recycle));
    EXPECT_EQ(recycle.flags, rpch::kRTSRecycleChannel);
    // The absence of ANCE matters as much as the destination: it is one of the marks that tell the
    // request for a successor from its confirmation.
    EXPECT_TRUE(recycle.hasDestination && !recycle.hasANCE);
    ASSERT_TRUE(rpch::parseRTS(a6.data(), a6.size(), &confirm));
    EXPECT_TRUE(confirm.hasDestination && confirm.hasANCE);
    ASSERT_TRUE(rpch::parseRTS(b3.data(), b3.size(), &end));
    EXPECT_EQ(end.flags, rpch::kRTSEndOfFile);
    EXPECT_TRUE(end.hasANCE);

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
    // Added to an offset in 32 bits this wraps: 28 + 0xFFFFFFF0 gives 12, which looks as if it lay
    // inside the PDU. A length check has to compare with the bytes left instead.
    put32(&hugePadding, 0xFFFFFFF0);
    // Apart from the named defect the rows are well formed, with a header length that matches
    // their bytes, so a refusal comes from the commands, the type or the absent RTS fields and not
    // from the framing.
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
    // Zero asks for more bytes: the length cannot be trusted to be there before the 16-byte header
    // is complete. With 16 bytes the answer is 20 although the last four have not arrived, so a
    // caller still has to wait for them.
    EXPECT_EQ(rpch::pduLength(ping.data(), 15), 0u);
    EXPECT_EQ(rpch::pduLength(ping.data(), 16), 20u);
    Bytes version4 = ping;
    version4[0] = 4;
    // SIZE_MAX is the other special answer: these bytes can never become a PDU, however many more
    // arrive. A caller must test for it before it treats the result as a length.
    EXPECT_EQ(rpch::pduLength(version4.data(), version4.size()), SIZE_MAX);
    Bytes bigEndian = ping;
    // Clears the little-endian mark of the data representation; the lengths behind it could no
    // longer be read as they are.
    bigEndian[4] = 0x00;
    EXPECT_EQ(rpch::pduLength(bigEndian.data(), bigEndian.size()), SIZE_MAX);
    Bytes tooShort = ping;
    // Twelve is less than the header itself. Taken as a length it would leave the reader in the
    // middle of a header.
    tooShort[8] = 12;
    EXPECT_EQ(rpch::pduLength(tooShort.data(), tooShort.size()), SIZE_MAX);
    rpch::Header head;
    // Unlike pduLength, the header's reader wants the whole PDU: 19 bytes of 20 are refused.
    EXPECT_FALSE(rpch::parseHeader(ping.data(), ping.size() - 1, &head));
    // An authentication trailer longer than the PDU.
    Bytes trailer = ping;
    // Byte 10 is the low byte of the authentication length; 200 cannot fit in a PDU of 20 bytes.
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
    // Spelled out as wire bytes and not taken from a constant of the code under test, so a wrong
    // interface id there would show here.
    const Bytes tsg = {0xdd, 0x65, 0xe2, 0x44, 0xaf, 0x7d, 0xcd, 0x42, 0x85, 0x60, 0x3c, 0xdb, 0x6e, 0x7a, 0x27, 0x29};
    EXPECT_EQ(Bytes(bind.begin() + 32, bind.begin() + 48), tsg);
    // The interface version, major 1 and minor 3, each in 16 bits behind the UUID.
    EXPECT_EQ(get16(bind, 48), 1u);
    EXPECT_EQ(get16(bind, 50), 3u);
    EXPECT_EQ(get32(bind, 68), 2u);  // NDR version 2

    // Builds a bind acknowledgement with one result. The order is fixed: fragment sizes,
    // association group, the secondary address with its length, padding, the count of results, the
    // result with its reason, and 20 bytes of transfer syntax.
    auto ack = [](uint16_t result, uint16_t maxReceive, const std::string& address) {
        Bytes body;
        put16(&body, 0x0FF8);
        put16(&body, maxReceive);
        put32(&body, 0x1234);
        put16(&body, uint16_t(address.size()));
        body.insert(body.end(), address.begin(), address.end());
        // The result list is aligned from the start of the PDU, so the 16 header bytes count. With
        // a five-byte address the body holds 15 bytes, 31 in all, and one byte of padding follows.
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
    // Addresses of 5, 0 and 7 bytes need 1, 2 and 3 bytes of padding, so a reader that skips a
    // fixed amount fails. The explicit lengths keep the NUL in the strings; without them the
    // constructor would stop before it.
    for (const std::string& address : {std::string("3388\0", 5), std::string(), std::string("123456\0", 7)}) {
        const Bytes accepted = ack(0, 2048, address);
        EXPECT_TRUE(rpch::parseBindAck(accepted.data(), accepted.size(), &transmit, &receive, &reason)) << address;
        EXPECT_EQ(receive, 2048u);
    }
    const Bytes refused = ack(2, 2048, "3388");
    EXPECT_FALSE(rpch::parseBindAck(refused.data(), refused.size(), &transmit, &receive, &reason));
    // The reason is filled in even though the call returns false, so a caller can report why the
    // bind was refused.
    EXPECT_EQ(reason, 2u);
    Bytes nakBody;
    // A bind_nak has no result list; its reason is the first field after the header.
    put16(&nakBody, 4);
    const Bytes nak = pdu(rpch::kTypeBindNak, 3, 1, nakBody);
    EXPECT_FALSE(rpch::parseBindAck(nak.data(), nak.size(), &transmit, &receive, &reason));
    EXPECT_EQ(reason, 4u);
    // The address runs past the PDU.
    Bytes cut = ack(0, 2048, "3388");
    cut.resize(30);
    // The header's length is lowered with the bytes, so the framing agrees and the refusal has to
    // come from the contents: the address starts at 26 and takes four bytes, which leaves none of
    // the 30 for the result list.
    cut[8] = 30;
    EXPECT_FALSE(rpch::parseBindAck(cut.data(), cut.size(), &transmit, &receive, &reason));
}

TEST(RDPGatewayRPCPDU, RequestsCarryTheirStubAndResponsesAndFaultsAreRead) {
    const Bytes req = rpch::request(7, rpch::kOpSendToServer, Bytes{1, 2, 3});
    // 24 bytes of header and request fields plus the three of the stub. Without a sealing context
    // no padding and no verifier are added.
    ASSERT_EQ(req.size(), 27u);
    EXPECT_EQ(req[2], rpch::kTypeRequest);
    EXPECT_EQ(req[3], rpch::kFlagFirst | rpch::kFlagLast);
    EXPECT_EQ(get32(req, 12), 7u);
    EXPECT_EQ(get32(req, 16), 3u);
    EXPECT_EQ(get16(req, 22), rpch::kOpSendToServer);

    // Flags 0 are a fragment from the middle of a longer answer. The reader accepts it and hands
    // the flags on, so joining the fragments is left to its caller.
    const Bytes middle = pdu(rpch::kTypeResponse, 0, 9, responseBody({0xAA, 0xBB}));
    rpch::Response response;
    ASSERT_TRUE(rpch::parseResponse(middle.data(), middle.size(), &response));
    EXPECT_EQ(response.callId, 9u);
    EXPECT_EQ(response.flags, 0);
    EXPECT_FALSE(response.fault);
    ASSERT_EQ(response.stubLength, 2u);
    // The stub is a pointer into the PDU and not a copy: it is valid only as long as the buffer
    // lives and is left unchanged.
    EXPECT_EQ(response.stub, middle.data() + 24);

    Bytes faultBody = responseBody({});
    // The status follows the eight response fields, at offset 24. Where those four bytes are
    // absent, as in the short fault below, the PDU is refused and no status is made up.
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
    // Bytes that rise from 0x40, so the handle is recognised at the front of a stub and a shift by
    // one would show.
    for (size_t i = 0; i < tunnel.size(); ++i)
        tunnel[i] = uint8_t(0x40 + i);

    // The version and capabilities: the packet, its pointer, version 1.1, one NAP capability.
    const Bytes create = rpch::createTunnelStub();
    ASSERT_EQ(create.size(), 48u);
    // The packet id stands twice, first as the packet's own field and then as the discriminant of
    // the NDR union behind it; the two must agree.
    EXPECT_EQ(get32(create, 0), rpch::kPacketVersionCaps);
    EXPECT_EQ(get32(create, 4), rpch::kPacketVersionCaps);
    EXPECT_EQ(get16(create, 12), 0x5452);
    EXPECT_EQ(get32(create, 20), 1u);
    EXPECT_EQ(get16(create, 24), 1u);
    EXPECT_EQ(get16(create, 26), 1u);
    // NDR writes an array's element count again in front of its elements, so the 1 at offset 20
    // comes back here.
    EXPECT_EQ(get32(create, 32), 1u);
    EXPECT_EQ(get32(create, 44), 0x0Au);
    // A reauthentication's packet: the same version and capabilities, then the tunnel's
    // context aligned to eight, then the capability array.
    const Bytes reauth = rpch::createTunnelStub(0x1122334455667788ull);
    ASSERT_EQ(reauth.size(), 64u);
    EXPECT_EQ(get32(reauth, 0), rpch::kPacketReauth);
    EXPECT_EQ(get32(reauth, 4), rpch::kPacketReauth);
    // The fixed part begins at 16 and not at 12 as above: it contains an eight-byte number, so NDR
    // aligns the whole structure to eight and four bytes of padding precede it.
    EXPECT_EQ(get16(reauth, 16), 0x5452);
    EXPECT_EQ(get32(reauth, 24), 1u);
    EXPECT_EQ(get16(reauth, 28), 1u);
    EXPECT_EQ(get16(reauth, 30), 1u);
    // After the 16-bit field at 32 the next multiple of eight is 40, where the context stands with
    // its low half first.
    EXPECT_EQ(get32(reauth, 40), 0x55667788u);
    EXPECT_EQ(get32(reauth, 44), 0x11223344u);
    EXPECT_EQ(get32(reauth, 48), 1u);
    EXPECT_EQ(get32(reauth, 60), 0x0Au);

    // The machine name as a string after the fixed part; its length counts the NUL.
    const Bytes authorize = rpch::authorizeTunnelStub(tunnel, "pc1");
    EXPECT_EQ(Bytes(authorize.begin(), authorize.begin() + 20), Bytes(tunnel.begin(), tunnel.end()));
    EXPECT_EQ(get32(authorize, 20), rpch::kPacketQuarRequest);
    // Three letters and the NUL make 4. The count appears in the fixed part at 40, then twice with
    // the string, as its maximum at 52 and its actual count at 60, around the offset at 56. They
    // count characters; the UTF-16 text takes eight bytes.
    EXPECT_EQ(get32(authorize, 40), 4u);
    EXPECT_EQ(get32(authorize, 52), 4u);
    EXPECT_EQ(get32(authorize, 60), 4u);
    EXPECT_EQ(authorize.size() % 4, 0u);
    EXPECT_EQ(Bytes(authorize.begin() + 64, authorize.begin() + 72), (Bytes{'p', 0, 'c', 0, '1', 0, 0, 0}));

    // The end point: the protocol in the port's high half, the name behind the array.
    const Bytes channel = rpch::createChannelStub(tunnel, "host", 3389);
    EXPECT_EQ(get32(channel, 24), 1u);
    EXPECT_EQ(get32(channel, 28), 0u);
    // 3389 is 0x0D3D and stays in the low half; the protocol 3 is shifted up by 16 bits, which
    // gives 0x00030D3D.
    EXPECT_EQ(get32(channel, 36), 0x00030D3Du);
    EXPECT_EQ(get32(channel, 40), 1u);
    // The array's count and its one pointer come before the string, whose counts of 5 are the four
    // letters of the name and a NUL.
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
    // The total covers the data and its own four-byte length: 100 + 4 = 104. The stub is 20 bytes
    // of handle, three numbers of four bytes and the data, 132 in all.
    EXPECT_EQ(get32BE(send, 20), 104u);
    EXPECT_EQ(get32BE(send, 24), 1u);
    EXPECT_EQ(get32BE(send, 28), 100u);
    // What exceeds the limit is left out of the stub without an error, so the length written at
    // offset 28 tells how much of the data was taken.
    const Bytes large(rpch::kMaxSendPayload + 500, 1);
    const Bytes capped = rpch::sendToServerStub(tunnel, large.data(), large.size());
    EXPECT_EQ(get32BE(capped, 28), rpch::kMaxSendPayload);
    EXPECT_LE(rpch::request(1, rpch::kOpSendToServer, capped).size(), size_t(rpch::kMaxFragment));
}

TEST(RDPGatewayRPCPDU, TheGatewaysAnswersAreReadFromTheirEnds) {
    // A tunnel's answer: its packet leads, the handle, the tunnel id and the result end it.
    Bytes answer;
    // A non-zero pointer id says that a packet follows. The 40 zeros after the packet id stand for
    // its contents, which the reader passes over by finding the handle, the tunnel id and the
    // result from the end.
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
    // 0x20000 is stored as 00 00 02 00, so clearing the first three bytes makes the pointer null.
    nullPacket[0] = nullPacket[1] = nullPacket[2] = 0;
    EXPECT_FALSE(rpch::parseCreateTunnel(nullPacket.data(), nullPacket.size(), &tunnel));
    // Pointer and packet id take 8 bytes, handle, tunnel id and result 28; 35 is one short of the
    // 36 needed.
    EXPECT_FALSE(rpch::parseCreateTunnel(answer.data(), 35, &tunnel));

    // Handle, channel id and result are 28 bytes exactly, so the 27 passed below must be refused.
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
    // The status is taken from the last four bytes whatever stands before them, which is why this
    // longer answer works as well.
    ASSERT_TRUE(rpch::parseStatus(channelAnswer.data(), channelAnswer.size(), &status));
    EXPECT_EQ(status, 0x59DDu);
    rpch::AuthorizeTunnelResult authorization;
    // Four bytes can hold the return value and nothing else. Such an answer is still accepted,
    // with a packet id of 0 to say that no packet came.
    ASSERT_TRUE(rpch::parseAuthorizeTunnel(channelAnswer.data(), 4, &authorization));
    EXPECT_EQ(authorization.packetId, 0u);
}

TEST(RDPGatewayRPCPDU, CookiesAreRandomVersion4UUIDs) {
    const rpch::Uuid a = rpch::newUuid();
    const rpch::Uuid b = rpch::newUuid();
    EXPECT_NE(a, b);
    // The version is the high digit of the UUID's third field. That field is stored low byte
    // first, so the digit lands in byte 7 and not in byte 6; the variant bits in byte 8 are not
    // affected by the order.
    EXPECT_EQ(a[7] >> 4, 4);
    EXPECT_EQ(a[8] & 0xC0, 0x80);
    // The first three fields are numbers stored low byte first, so their bytes turn round in the
    // text; the last eight bytes keep their order.
    EXPECT_EQ(rpch::uuidText(kCookieA), "04030201-0605-0807-090a-0b0c0d0e0f10");
}

namespace {

// The two ends of one NTLM context: our client's sealing and the gateway's.
struct SealedPair {
    // Both ends carry running state, the cipher stream and the sequence numbers, so messages have
    // to be opened in the order they were sealed. Tests that need a clean start build a new pair.
    rdpntlm::Sealing client;
    rdpntlm::Sealing gateway;
    SealedPair() {
        uint8_t key[16];
        for (int i = 0; i < 16; ++i)
            key[i] = uint8_t(0x30 + i);
        // The two ends share the key but differ in the second argument, their role: what one seals
        // with, the other must open with. EXPECT is used since a fatal assertion cannot stand in a
        // constructor.
        EXPECT_TRUE(client.init(key, true, true));
        EXPECT_TRUE(gateway.init(key, false, true));
    }
};

// A response as the gateway seals it: the stub padded to 16 bytes, the trailer (NTLM, privacy,
// the padding), the signature over all of it, the stub and padding encrypted.
Bytes sealedResponse(rdpntlm::Sealing* gateway, uint8_t type, uint32_t callId, const Bytes& stub) {
    // The outer remainder turns a padding of 16 into 0. A stub of 14 bytes gets 2, one of 8 gets 8
    // and one of 16 gets none.
    const uint8_t padding = uint8_t((16 - stub.size() % 16) % 16);
    // The allocation hint is written from the plain stub, so it does not count the padding added
    // next.
    Bytes body = responseBody(stub);
    body.insert(body.end(), padding, 0xEE);
    body.insert(body.end(), {rpch::kAuthTypeNTLM, rpch::kAuthLevelPrivacy, padding, 0, 0, 0, 0, 0});
    Bytes out = pdu(type, 3, callId, body);
    out.insert(out.end(), 16, 0);
    // The length and the authentication length have to be final before sealing, as the signature
    // covers the header. pdu() has counted the body alone, without the 16 signature bytes just
    // added.
    out[8] = uint8_t(out.size());
    out[9] = uint8_t(out.size() >> 8);
    out[10] = 16;
    const size_t signedLength = out.size() - 16;
    // Signs the PDU up to its last 16 bytes but encrypts only stub and padding from offset 24; the
    // trailer stays readable and the signature goes into the space kept for it. A stub of 14 bytes
    // gives 64 bytes, 48 of them signed.
    EXPECT_TRUE(gateway->sealPart(out.data(), signedLength, 24, stub.size() + padding, out.data() + signedLength));
    return out;
}

}  // namespace

TEST(RDPGatewayRPCPDU, TheBindCarriesNTLMAtThePrivacyLevelAndTheAnswersTokenIsRead) {
    const Bytes negotiate = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 1, 0, 0, 0, 0xAB};
    const Bytes plain = rpch::bind(3);
    const Bytes bind = rpch::bind(3, negotiate);
    // Eight bytes of trailer and the token are added but no padding, as the plain bind already
    // ends on a multiple of four.
    ASSERT_EQ(bind.size(), plain.size() + 8 + negotiate.size());
    EXPECT_EQ(get16(bind, 8), bind.size());
    EXPECT_EQ(get16(bind, 10), negotiate.size());
    EXPECT_EQ(plain.size() % 4, 0u);
    // The comparison starts at 12 because the two lengths at 8 and 10 must differ; from the call
    // id to the end of the plain bind nothing may change.
    EXPECT_TRUE(std::equal(plain.begin() + 12, plain.end(), bind.begin() + 12));
    EXPECT_EQ(bind[plain.size()], rpch::kAuthTypeNTLM);
    EXPECT_EQ(bind[plain.size() + 1], rpch::kAuthLevelPrivacy);
    EXPECT_EQ(get32(bind, plain.size() + 4), 0u);  // the context id
    EXPECT_EQ(Bytes(bind.end() - long(negotiate.size()), bind.end()), negotiate);

    const Bytes authenticate = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 3, 0, 0, 0, 1, 2, 3};
    const Bytes third = rpch::auth3(3, authenticate);
    EXPECT_EQ(third[2], rpch::kTypeAuth3);
    EXPECT_EQ(get16(third, 8), third.size());
    EXPECT_EQ(get16(third, 10), authenticate.size());
    // Four bytes lie between the header and the trailer, which puts the trailer at 20 and the
    // token at 28.
    EXPECT_EQ(third[20], rpch::kAuthTypeNTLM);
    EXPECT_EQ(third[21], rpch::kAuthLevelPrivacy);
    EXPECT_EQ(Bytes(third.begin() + 28, third.end()), authenticate);

    // A bind acknowledgement with the CHALLENGE in its verifier, and one without.
    Bytes body;
    put16(&body, 0x0FF8);
    put16(&body, 0x0FF8);
    put32(&body, 0x12345);
    put16(&body, 5);
    body.insert(body.end(), {'3', '3', '8', '8', 0});
    body.push_back(0);  // to 4 bytes
    body.insert(body.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    body.insert(body.end(), 20, 0);
    // Taken before trailer and token are added to the same body, so the two acknowledgements
    // differ in their verifier alone.
    Bytes bare = pdu(rpch::kTypeBindAck, 3, 3, body);
    const Bytes challenge = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 2, 0, 0, 0, 9, 9};
    body.insert(body.end(), {rpch::kAuthTypeNTLM, rpch::kAuthLevelPrivacy, 0, 0, 0, 0, 0, 0});
    body.insert(body.end(), challenge.begin(), challenge.end());
    Bytes ack = pdu(rpch::kTypeBindAck, 3, 3, body);
    ack[10] = uint8_t(challenge.size());
    uint16_t transmit = 0;
    uint16_t receive = 0;
    uint16_t reason = 0;
    Bytes token;
    ASSERT_TRUE(rpch::parseBindAck(ack.data(), ack.size(), &transmit, &receive, &reason, &token));
    EXPECT_EQ(token, challenge);
    ASSERT_TRUE(rpch::parseBindAck(bare.data(), bare.size(), &transmit, &receive, &reason, &token));
    // The token still held the CHALLENGE from the call before; a bind acknowledgement without a
    // verifier has to clear it, or a stale token would be answered.
    EXPECT_TRUE(token.empty());
    // An auth length that leaves no room for its trailer.
    Bytes tooLong = ack;
    // The PDU has 82 bytes, so this length is 62. The token would then begin at 20 and its
    // eight-byte trailer at 12, inside the header, although 62 by itself fits in the body.
    tooLong[10] = uint8_t(ack.size() - 16 - 4);
    EXPECT_FALSE(rpch::parseBindAck(tooLong.data(), tooLong.size(), &transmit, &receive, &reason, &token));
}

TEST(RDPGatewayRPCPDU, SealedRequestsAreSignedWholeAndEncryptedOnlyInTheirStub) {
    // The lengths lie around the 16-byte block and need 0, 15, 1, 0 and 15 bytes of padding; the
    // empty stub still gets trailer and signature.
    for (size_t stubLength : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(33)}) {
        SealedPair pair;
        Bytes stub(stubLength);
        for (size_t i = 0; i < stubLength; ++i)
            stub[i] = uint8_t(i * 7 + 1);
        const Bytes req = rpch::request(11, rpch::kOpSendToServer, stub, &pair.client);
        const size_t padding = (16 - stubLength % 16) % 16;
        // With one stub byte this is 24 + 1 + 15 + 8 + 16 = 64, with 33 bytes 24 + 33 + 15 + 8 +
        // 16 = 96.
        ASSERT_EQ(req.size(), 24 + stubLength + padding + 8 + 16) << stubLength;
        // Padding, trailer and signature come to 15 + 8 + 16 = 39 bytes at most, and the overhead
        // set aside for them must cover that.
        EXPECT_LE(req.size() - 24 - stubLength, rpch::kAuthOverhead);
        EXPECT_EQ(get16(req, 8), req.size());
        EXPECT_EQ(get16(req, 10), 16u);
        EXPECT_EQ(get32(req, 16), stubLength);  // the allocation hint: the plain stub
        EXPECT_EQ(get16(req, 22), rpch::kOpSendToServer);
        const size_t trailer = 24 + stubLength + padding;
        EXPECT_EQ((trailer - 24) % 16, 0u);
        EXPECT_EQ(req[trailer], rpch::kAuthTypeNTLM);
        EXPECT_EQ(req[trailer + 1], rpch::kAuthLevelPrivacy);
        EXPECT_EQ(req[trailer + 2], padding);
        // One encrypted byte can equal its plain value by chance, so only the longer stubs are
        // compared.
        if (stubLength > 4) {
            EXPECT_NE(Bytes(req.begin() + 24, req.begin() + 24 + long(stubLength)), stub) << "the stub went plain";
        }
        // The gateway's side decrypts and checks it.
        Bytes copy = req;
        ASSERT_TRUE(
            pair.gateway.unsealPart(copy.data(), copy.size() - 16, 24, trailer - 24, req.data() + req.size() - 16))
            << stubLength;
        EXPECT_EQ(Bytes(copy.begin() + 24, copy.begin() + 24 + long(stubLength)), stub);
    }
}

// What a response's verifier must hold for it to be taken: a response of the gateway's that was
// changed anywhere, that comes twice, without its verifier or with another one is refused.
TEST(RDPGatewayRPCPDU, ASealedResponseIsTakenOnlyWithAVerifierThatHolds) {
    const Bytes stub = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0};
    {
        SealedPair pair;
        const Bytes sealed = sealedResponse(&pair.gateway, rpch::kTypeResponse, 21, stub);
        Bytes plain;
        ASSERT_TRUE(rpch::unsealResponse(sealed.data(), sealed.size(), &pair.client, &plain));
        // The unsealed PDU is a plain one again: its length is shortened and its authentication
        // length is zero, so parseResponse needs to know nothing of sealing.
        EXPECT_EQ(get16(plain, 8), plain.size());
        EXPECT_EQ(get16(plain, 10), 0u);
        rpch::Response response;
        ASSERT_TRUE(rpch::parseResponse(plain.data(), plain.size(), &response));
        EXPECT_EQ(response.callId, 21u);
        // The response points into `plain`, so it has to be compared before the next call writes
        // to that buffer.
        EXPECT_EQ(Bytes(response.stub, response.stub + response.stubLength), stub);
        // The same PDU again: its sequence number is spent.
        EXPECT_FALSE(rpch::unsealResponse(sealed.data(), sealed.size(), &pair.client, &plain));
        // A refusal empties the output, so nothing from the earlier success can be taken for a
        // fresh answer.
        EXPECT_TRUE(plain.empty());
    }
    struct Case {
        const char* what;
        void (*change)(Bytes*);
    };
    // The sealed PDU has 64 bytes: stub and padding from 24, the trailer from 40, the signature
    // from 48. Counted from the end, 24, 23 and 22 are the trailer's type, level and padding, 5 is
    // the last checksum byte and 4 the first of the sequence number.
    const Case cases[] = {
        {"a flipped signature byte", [](Bytes* p) { (*p)[p->size() - 5] ^= 1; }},
        {"a flipped sequence number", [](Bytes* p) { (*p)[p->size() - 4] ^= 1; }},
        {"a flipped stub byte", [](Bytes* p) { (*p)[26] ^= 0x40; }},
        {"another call id", [](Bytes* p) { (*p)[12] ^= 1; }},
        {"another auth type", [](Bytes* p) { (*p)[p->size() - 24] = 9; }},
        {"a lower auth level", [](Bytes* p) { (*p)[p->size() - 23] = 5; }},
        {"padding longer than the stub", [](Bytes* p) { (*p)[p->size() - 22] = 200; }},
        {"no verifier at all",
         [](Bytes* p) {
             // Trailer and signature go together and both lengths are corrected, so the PDU is
             // well formed and is refused only because a response needs its verifier.
             p->resize(p->size() - 24);
             (*p)[8] = uint8_t(p->size());
             (*p)[10] = 0;
         }},
        {"a short verifier",
         [](Bytes* p) {
             // Half of the signature remains and the header admits to it, so the refusal rests on
             // the verifier's size and not on a wrong length.
             p->resize(p->size() - 8);
             (*p)[8] = uint8_t(p->size());
             (*p)[10] = 8;
         }},
        {"an auth length past the PDU", [](Bytes* p) { (*p)[10] = 0xFF; }},
    };
    for (const Case& c : cases) {
        // A new pair for each row: sealing and unsealing move the sequence numbers on, and a row
        // must not fail because of the one before it.
        SealedPair pair;
        Bytes sealed = sealedResponse(&pair.gateway, rpch::kTypeResponse, 21, stub);
        c.change(&sealed);
        Bytes plain;
        EXPECT_FALSE(rpch::unsealResponse(sealed.data(), sealed.size(), &pair.client, &plain)) << c.what;
        EXPECT_TRUE(plain.empty()) << c.what;
    }
    // Keys of another context.
    {
        SealedPair pair;
        SealedPair other;
        // Both pairs start from the same key bytes, so what differs is the direction: this is
        // sealed as a client seals, while the receiving client expects the gateway's keys.
        const Bytes sealed = sealedResponse(&other.client, rpch::kTypeResponse, 21, stub);
        Bytes plain;
        EXPECT_FALSE(rpch::unsealResponse(sealed.data(), sealed.size(), &pair.client, &plain));
    }
    // A fault comes without a verifier when the gateway refuses the caller: it is taken as it
    // is; a sealed one is unsealed like a response. Anything else is no answer.
    {
        SealedPair pair;
        Bytes faultBody = responseBody({});
        put32(&faultBody, rpch::kStatusAccessDenied);
        const Bytes bare = pdu(rpch::kTypeFault, 3, 4, faultBody);
        Bytes plain;
        ASSERT_TRUE(rpch::unsealResponse(bare.data(), bare.size(), &pair.client, &plain));
        // Passed through byte for byte. It also must not use up a sequence number, or the sealed
        // fault that follows, the gateway's first sealed PDU, would be refused.
        EXPECT_EQ(plain, bare);
        // The stub of a fault is its status, 5 with the low byte first, and four further bytes;
        // eight bytes of padding fill the block.
        const Bytes sealedFault = sealedResponse(&pair.gateway, rpch::kTypeFault, 5, {5, 0, 0, 0, 0, 0, 0, 0});
        ASSERT_TRUE(rpch::unsealResponse(sealedFault.data(), sealedFault.size(), &pair.client, &plain));
        rpch::Response response;
        ASSERT_TRUE(rpch::parseResponse(plain.data(), plain.size(), &response));
        EXPECT_TRUE(response.fault);
        EXPECT_EQ(response.status, rpch::kStatusAccessDenied);
        const Bytes rts = rpch::ping();
        EXPECT_FALSE(rpch::unsealResponse(rts.data(), rts.size(), &pair.client, &plain));
    }
}

namespace {

// The message call's answer as the gateway builds it: the packet, the response and its arm.
Bytes messageAnswer(uint32_t type, const std::u16string& text, uint32_t countShift = 0) {
    Bytes out;
    // Nine numbers, 36 bytes: non-zero pointer ids, the packet id with its repetition as
    // discriminant, and the message type, repeated in the same way before the pointer to its arm.
    for (uint32_t v : {0x20000u, 0x4750u, 0x4750u, 0x20004u, 1u, type, 1u, type, 0x20008u})
        put32(&out, v);
    if (type == 3) {
        // 36 is not a multiple of eight, so four bytes are filled in and the context stands at 40,
        // low half first.
        put32(&out, 0);  // alignment
        put32(&out, 0x55667788);
        put32(&out, 0x11223344);
    } else {
        const uint32_t units = uint32_t(text.size());
        // The third number is the text's length in bytes, the last its count of characters.
        // `countShift` changes only the latter, so a test can claim more characters than follow.
        for (uint32_t v : {1u, type == 1 ? 1u : 0u, 2 * units, 0x2000Cu, units + countShift})
            put32(&out, v);
        for (char16_t c : text) {
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
        }
        // An odd number of characters leaves two bytes to fill before the return value, which is
        // aligned to four.
        while (out.size() % 4)
            out.push_back(0);
    }
    put32(&out, 0);  // the return value
    return out;
}

}  // namespace

// The gateway's messages in the message call's answer: consent and service texts up to their
// NUL, a reauthentication's tunnel context; answers cut short, with a count past the stub or of
// another packet are refused.
TEST(RDPGatewayRPCPDU, TheMessageCallsAnswerGivesTheGatewaysMessage) {
    // This answer has 64 bytes; cutting it to 40 in the table ends it inside the message's arm,
    // before the text's length and pointer.
    const Bytes whole = messageAnswer(2, u"Hi");
    // `type` and `text` are compared only where `parses` is true. The consent row has a letter
    // beyond ASCII, one UTF-16 unit that must come out as two bytes of UTF-8. The row with the NUL
    // appends it separately, because the string built from a literal stops there. Shifting the
    // count by 50 claims 52 characters where two follow.
    struct Case {
        const char* what;
        Bytes stub;
        bool parses;
        uint32_t type;
        std::string text;
    } cases[] = {
        {"consent", messageAnswer(1, u"Agree? \u00c4"), true, 1, "Agree? \xc3\x84"},
        {"service, with its NUL", messageAnswer(2, std::u16string(u"Down at six") + u'\0'), true, 2, "Down at six"},
        {"reauthentication", messageAnswer(3, u""), true, 3, ""},
        {"count past the stub", messageAnswer(2, u"Hi", 50), false, 0, ""},
        {"cut short", Bytes(whole.begin(), whole.begin() + 40), false, 0, ""},
        {"unknown type", messageAnswer(7, u"Hi"), false, 0, ""},
    };
    for (Case& c : cases) {
        rpch::TunnelMessage message;
        ASSERT_EQ(rpch::parseTunnelMessage(c.stub.data(), c.stub.size(), &message), c.parses) << c.what;
        if (!c.parses)
            continue;
        EXPECT_EQ(message.type, c.type) << c.what;
        EXPECT_EQ(message.text, c.text) << c.what;
        // The other types carry no context, so it is compared for the reauthentication alone;
        // 0x11223344 and 0x55667788 must be joined in that order.
        if (c.type == 3) {
            EXPECT_EQ(message.reauthContext, 0x1122334455667788u) << c.what;
        }
    }
    Bytes other = messageAnswer(2, u"Hi");
    // Changes the low byte of the packet id from 0x50 to 0x52 and leaves its repetition at offset
    // 8 alone, so the rest of the answer is still a valid message.
    other[4] = 0x52;  // another packet
    rpch::TunnelMessage message;
    EXPECT_FALSE(rpch::parseTunnelMessage(other.data(), other.size(), &message));
}
