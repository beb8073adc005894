// Apple's encrypted transport against the fixture server: the stream reader on its own, then a
// whole switch from the Diffie-Hellman authentication through EncryptionInfo to encrypted
// traffic in both directions.
#include "RFBAppleFixture.h"

#include "../KeFoundation/TestLogCapture.h"

#include "RFBAppleEncryptedInputStream.h"
#include "RFBNetworkDest.h"
#include "crypto/KAESCryptorCBC.h"

#include <gtest/gtest.h>

using namespace rfbfixture;

namespace {

const std::string kKey = unhex("000102030405060708090a0b0c0d0e0f");
const std::string kIV = unhex("f0e1d2c3b4a5968778695a4b3c2d1e0f");

// Server, sending peer and reader on one thread: what a test sends waits in the server's input
// until the stream is asked for it. The peer and the cryptor start from the same 16-byte key and
// IV but advance separately, so a test must build packets in the order in which the stream is
// meant to accept them. The stream is built from the input and the cryptor, so it has to stay
// declared after both.
struct StreamFixture {
    Server server;
    AppleEncryptedPeer peer{kKey, kIV};
    KSmartPtr<KAESCryptorCBC> cryptor = KAESCryptorCBC::cryptorWithKey(kKey.data(), 128, kIV.data());
    KSmartPtr<RFBAppleEncryptedInputStream> stream =
        kNew<RFBAppleEncryptedInputStream>(server.input.get(), cryptor.get());

    // One non-waiting read after the bytes sent so far have arrived.
    KResult readNow(std::string& out, uint64_t capacity) {
        // Waits on the raw input rather than on the stream, so a KResultNoData from the read below
        // means an incomplete packet and not bytes still on their way.
        EXPECT_NE(server.input->waitForData(5), KResultNoData);
        out.assign(capacity, '\0');
        uint64_t n = 0;
        const KResult r = stream->read(&out[0], capacity, &n);
        out.resize(n);
        return r;
    }
    std::string readFully(uint64_t length) {
        std::string out(length, '\0');
        uint64_t n = 0;
        EXPECT_EQ(stream->readFully(&out[0], length, &n), KResultOK);
        out.resize(n);
        return out;
    }
};

TEST(RFBAppleEncryptedStream, PacketsInPiecesDeliverOnlyOnceComplete) {
    StreamFixture f;
    const std::string wire = f.peer.packet("FramebufferUpdate bytes");
    std::string out;
    // A read with nothing there answers "no data", never a success of 0 bytes.
    uint64_t n = 99;
    char scratch[8];
    EXPECT_EQ(f.stream->read(scratch, sizeof scratch, &n), KResultNoData);
    EXPECT_EQ(n, 0u);
    // A packet is a 2-byte length followed by 16-byte cipher blocks, so the pieces end inside the
    // length, right after it, and one byte short of the first block. The stream has to keep each
    // piece from one read to the next.
    const size_t cuts[] = {0, 1, 2, 17};
    for (size_t i = 0; i + 1 < sizeof cuts / sizeof cuts[0]; ++i) {
        f.server.send(wire.substr(cuts[i], cuts[i + 1] - cuts[i]));
        EXPECT_EQ(f.readNow(out, 64), KResultNoData) << cuts[i + 1];
    }
    f.server.send(wire.substr(17));
    ASSERT_EQ(f.readNow(out, 64), KResultOK);
    EXPECT_EQ(out, "FramebufferUpdate bytes");
    // The number counts completed packets, so the four pieces together advance it by one.
    EXPECT_EQ(f.stream->sequenceNumber(), 1u);
}

TEST(RFBAppleEncryptedStream, HeldBytesAreServedWithoutTheNetwork) {
    StreamFixture f;
    f.server.send(f.peer.packet("0123456789"));
    std::string out;
    ASSERT_EQ(f.readNow(out, 4), KResultOK);
    EXPECT_EQ(out, "0123");
    // The packet carried 10 bytes and the read took 4, which leaves 6 in the stream.
    EXPECT_EQ(f.stream->heldBytes(), 6u);
    // Held bytes make waitForData answer at once, and a read serves them with nothing sent.
    EXPECT_EQ(f.stream->waitForData(0), KResultOK);
    uint64_t n = 0;
    char rest[16];
    ASSERT_EQ(f.stream->read(rest, sizeof rest, &n), KResultOK);
    EXPECT_EQ(std::string(rest, n), "456789");
    EXPECT_EQ(f.stream->waitForData(0), KResultNoData);
}

TEST(RFBAppleEncryptedStream, ReadFullySpansPacketsEmptyOnesAndTheLargest) {
    StreamFixture f;
    std::string big(32768, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + 3);
    std::string wire = f.peer.packet("ab");
    // An empty packet delivers no bytes, yet readFully must go on past it instead of taking it for
    // the end. It still counts as a packet, which is why the sequence number ends at 4.
    wire += f.peer.packet("");
    wire += f.peer.packet(big);
    wire += f.peer.packet("cd");
    f.server.send(wire);
    EXPECT_EQ(f.readFully(2 + big.size() + 2), "ab" + big + "cd");
    EXPECT_EQ(f.stream->sequenceNumber(), 4u);
}

// The expected warning tells which check refused the packet. 32816 is 2051 whole blocks and so
// fails for its size alone, while 32801 is not a multiple of 16. 32800 is an accepted length, so
// that case gets as far as the check of the decrypted payload size, where 32769 is one above the
// largest.
TEST(RFBAppleEncryptedStream, BadPacketsFailAndTheStreamStaysFailed) {
    struct Case {
        const char* name;
        ApplePacketShape shape;
        std::string payload;
        const char* warning;
    } cases[] = {
        {"length above the largest packet", ApplePacketShape{32816, -1, false}, "x", "invalid encrypted packet size!"},
        {"length of 32801 is not whole blocks", ApplePacketShape{32801, -1, false}, "x",
         "invalid encrypted packet size!"},
        {"length below header and digest", ApplePacketShape{16, -1, false}, "", "invalid encrypted packet size!"},
        {"payload longer than the packet holds", ApplePacketShape{32, 11, false}, "x",
         "invalid decrypted packet size!"},
        {"payload above the largest", ApplePacketShape{32800, 32769, false}, "x", "invalid decrypted packet size!"},
        {"digest does not match", ApplePacketShape{0, -1, true}, "hello", "encrypted stream corruption!"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        StreamFixture f;
        f.server.send(f.peer.packet(c.payload, c.shape));
        std::string out;
        EXPECT_EQ(f.readNow(out, 64), KResultFail) << c.name;
        // A further packet gives the second read something to find, so its failure shows that the
        // stream remembers the first one and does not pick up again at a later packet.
        f.server.send(f.peer.packet("next"));
        EXPECT_EQ(f.readNow(out, 64), KResultFail) << c.name;
        // A broken stream is a warning, whatever the log level in force.
        bool warned = false;
        for (const LogLine& line : gLog)
            warned |=
                line.level == kLogWarn && line.module == "RFBAppleEncryptedInputStream" && line.message == c.warning;
        EXPECT_TRUE(warned) << c.name;
    }
}

TEST(RFBAppleEncryptedStream, ReplayedAndReorderedPacketsAreRejected) {
    {
        StreamFixture f;
        const std::string first = f.peer.packet("one");
        // The same bytes cannot pass twice: after the first copy the reader's cipher chain and
        // packet count have moved on.
        f.server.send(first + first);
        EXPECT_EQ(f.readFully(3), "one");
        std::string out;
        EXPECT_EQ(f.readNow(out, 8), KResultFail);
    }
    {
        StreamFixture f;
        const std::string first = f.peer.packet("one");
        const std::string second = f.peer.packet("two");
        f.server.send(second + first);
        std::string out;
        EXPECT_EQ(f.readNow(out, 8), KResultFail);
    }
}

TEST(RFBAppleEncryptedStream, EndOfStreamAndCancelPassThrough) {
    {
        StreamFixture f;
        // The input ends in the middle of a packet. None of its payload can be delivered, so the
        // caller gets the end of the stream and not a short success.
        f.server.send(f.peer.packet("abc").substr(0, 10));
        f.server.close();
        char buffer[8];
        uint64_t n = 0;
        EXPECT_EQ(f.stream->readFully(buffer, 3, &n), KResultEndOfStream);
    }
    {
        StreamFixture f;
        f.stream->cancel();
        char buffer[8];
        EXPECT_EQ(f.stream->readFully(buffer, 3, nullptr), KResultCancelled);
        // Cancelling the stream has to reach the input underneath, or a wait on the network would
        // not be released.
        EXPECT_TRUE(f.server.input->isCancelled());
    }
}

// ---- The switch in a session.

struct AppleSession : Session {
    AppleDHServer dh;
    std::string dhKey;

    AppleSession() {
        sizeFramebuffer(4, 2);
        client->sendPixelFormatForBpp(32);
        // Takes the 20-byte SetPixelFormat message off the wire, so that the next receive starts
        // at the authentication answer.
        server.receive(20);
    }
    // The offer goes out before the client runs, because both sides share this thread and the
    // client would otherwise wait for it. The server then derives the same key from the client's
    // 256-byte answer. A failed ASSERT leaves just this method, and the calling test carries on.
    void authenticate() {
        server.send(dh.offer());
        ASSERT_EQ(client->performAppleDHAuthentication(nullptr, nullptr), KResultOK);
        dhKey = appleSessionKey(dh, server.receive(256));
        ASSERT_EQ(dhKey.size(), 16u);
    }
};

// The value is laid out in the machine's own byte order, matching the memcpy with which the test
// reads a pixel back.
std::string rawPixels(int64_t count, uint32_t value) {
    std::string out;
    for (int64_t i = 0; i < count; ++i)
        out += bytes(&value, 4);
    return out;
}

TEST(RFBAppleTransport, EncryptionInfoSwitchesBothDirections) {
    AppleSession s;
    s.authenticate();
    EXPECT_EQ(s.client->transportCipherName(), nullptr);
    // The rectangle carries this key and IV under the Diffie-Hellman key. The packets that follow
    // use the new pair, not the Diffie-Hellman key.
    const std::string key = unhex("8899aabbccddeeff0011223344556677");
    const std::string iv = unhex("0f0e0d0c0b0a09080706050403020100");
    s.server.send(framebufferUpdate(encryptionInfoRect(s.dhKey, key, iv), 1));
    ASSERT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultOK);
    // The acknowledgement still goes in the clear: Apple SetEncryption, command 2, level 1.
    EXPECT_EQ(hex(s.server.receive(8)), hex(u8(18) + u8(0) + u16(2) + u16(1) + u16(0)));
    ASSERT_NE(s.client->transportCipherName(), nullptr);
    EXPECT_STREQ(s.client->transportCipherName(), "AES-128-CBC");

    // From here on the server's bytes come in packets, cut anywhere, and draw as usual.
    AppleEncryptedPeer peer(key, iv);
    // Two messages are sent together: an update of 4 + 12 + 32 = 48 bytes and an 8-byte one that
    // the delegate hears as "tickle". The second processServerMessage gets nothing new from the
    // server, so decrypted bytes beyond the first message must survive until then.
    const std::string update = framebufferUpdate(rectHead(0, 0, 4, 2, RFBEncodingRaw) + rawPixels(8, 0xff336699), 1) +
                               u8(20) + zeros(5) + u16(4);
    s.server.send(peer.packets(update, 7));
    ASSERT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultOK);
    uint32_t pixel;
    // Row 1 at byte 12 is the fourth pixel of the second row, the last of the 4 x 2 picture, so
    // the whole rectangle has to have been decoded.
    std::memcpy(&pixel, s.layer->framebuffer()->bitmap()->rowPointer(1) + 12, 4);
    EXPECT_EQ(pixel, 0xff336699u);
    ASSERT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultOK);
    EXPECT_EQ(s.delegate->calls.back(), "tickle");

    // And the client's, which the server unwraps with its own chain and counter.
    ASSERT_EQ(s.client->requestFramebufferUpdate(true, KIntRect{0, 0, 4, 2}), KResultOK);
    ASSERT_EQ(s.client->dest()->sendKeyEvent(0x61, true), KResultOK);
    bool ok = false;
    // Each message travels in a packet of its own: the 10-byte update request and the 8-byte key
    // event both fill 2 + 32 = 34 bytes.
    const std::string sent = peer.unwrap(s.server.receive(2 * 34), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(hex(sent), hex(u8(3) + u8(1) + u16(0) + u16(0) + u16(4) + u16(2) + u8(4) + u8(1) + u16(0) + u32(0x61)));
}

TEST(RFBAppleTransport, EncryptionInfoWithoutTheAppleAuthenticationEndsTheSession) {
    AppleSession s;
    // authenticate() was not called, so the client has no session key with which to open the
    // rectangle. The refusal must leave both directions in the clear and send no acknowledgement.
    s.server.send(framebufferUpdate(encryptionInfoRect(zeros(16), zeros(16), zeros(16)), 1));
    EXPECT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultRFBInvalidServerData);
    EXPECT_EQ(s.client->transportCipherName(), nullptr);
    EXPECT_FALSE(s.client->source()->isDecrypting());
    EXPECT_EQ(s.server.receiveAvailable(), "");
}

TEST(RFBAppleTransport, ASecondEncryptionInfoIsRefused) {
    AppleSession s;
    s.authenticate();
    const std::string key = unhex("8899aabbccddeeff0011223344556677");
    s.server.send(framebufferUpdate(encryptionInfoRect(s.dhKey, key, key), 1));
    ASSERT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultOK);
    // Removes the acknowledgement of the first switch, which is still sent in the clear.
    s.server.receive(8);
    AppleEncryptedPeer peer(key, key);
    // This rectangle arrives properly encrypted under the transport in force, so it is refused for
    // being the second one and not as a broken packet.
    s.server.send(peer.packets(framebufferUpdate(encryptionInfoRect(key, key, key), 1)));
    EXPECT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultRFBInvalidServerData);
}

}  // namespace
