// A hostile KUDP peer over loopback: a raw UDP socket that speaks the packets by hand and sends
// what a well-behaved peer never does. Datagrams that cannot be parsed, packets on channels
// never used, acks of sequence numbers never sent and shifts are dropped or taken and
// the connection goes on both ways; a flood past the receive queue's bound, a handshake cut at
// each step and a disconnect end the socket at once (or at its connect time-out) with their own
// code. No case takes more memory than the queue's bound or leaves a thread behind.
#include "../vnc/PeakMemory.h"
#include "KSocketKUDP.h"
#include "KUDPRecvQueue.h"
#include "KUDPTestSupport.h"
#include "Sanitizers.h"

#include "core/KData.h"
#include "crypto/KAESCryptorCBC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

using namespace kudptest;

namespace {

// What a case may take: the receive queue's bound (4096 records of 1.5 KiB) with room to spare;
// a sanitizer's red zones and quarantine double it.
const double kKUDPMemoryBoundMiB = (VELMORA_ASAN || VELMORA_TSAN) ? 16.0 : 8.0;

std::string be16(uint16_t v) { return std::string{char(v >> 8), char(v & 0xFF)}; }
std::string be32(uint32_t v) { return be16(uint16_t(v >> 16)) + be16(uint16_t(v)); }

std::string dataDatagram(uint16_t sequence, uint16_t transmission, uint8_t channel, const std::string& payload) {
    return std::string(1, char(KUDPPacketData)) + be16(sequence) + be16(transmission) + char(channel) + payload;
}

std::string messageDatagram(uint8_t type, uint16_t sequence, uint16_t channel, const std::string& payload) {
    return std::string(1, char(type)) + be16(sequence) + be16(sequence) + be16(channel) + payload;
}

std::string ackDatagram(uint16_t cumulative, const std::string& ranges) {
    return std::string(1, char(KUDPPacketAck)) + be16(cumulative) + be16(1) + be32(0) + be32(0) + be32(1048576) +
           ranges;
}

std::string controlDatagram(uint8_t type, size_t length) {
    std::string d = std::string(1, char(type)) + std::string("KUDP102\0", 8) + be16(1) + '\0' + be32(1048576);
    d.resize(length, '\0');
    return d;
}

// A client socket connected to a raw peer that accepted its request.
struct HostileLink {
    RawPeer peer;
    KSmartPtr<KSocketKUDP> client;

    bool connect() {
        client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
        if (!client || client->connect(peer.address().get()) != KResultInProgress)
            return false;
        return peer.acceptConnect() && client->pollWriteWithTimeout(5.0) == KResultOK;
    }
    void sendRaw(const std::string& datagram) {
        uint64_t sent = 0;
        peer.udp->sendTo(datagram.data(), datagram.size(), &sent, peer.last.get());
    }
    // The payload of the next data packet from the client that carries bytes, within `seconds`;
    // the peer acknowledges it.
    std::string nextData(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        KUDPPacket p;
        while (std::chrono::steady_clock::now() < end) {
            if (peer.receive(&p, 0.05) && p.type == KUDPPacketData && p.length > 0) {
                // Acknowledged, so that the close does not wait to deliver it.
                sendRaw(ackDatagram(p.sequence, "").replace(3, 2, be16(p.transmissionId)));
                return std::string(reinterpret_cast<const char*>(p.payload), p.length);
            }
        }
        return std::string();
    }
};

const uint8_t kTestIV[16] = {0x5a, 0x31, 0xc4, 0x97, 0xe2, 0x08, 0x6b, 0x1d,
                             0xf3, 0x42, 0xa9, 0x7c, 0x10, 0xd5, 0x3e, 0x86};

// One encrypted block as a peer with `key` writes it, whose plain length says `said`.
std::string encryptedBlock(KData* key, uint16_t said, const std::string& plain) {
    std::string block = be16(said) + '\x5a' + plain;
    block.resize((block.size() + 15) / 16 * 16, '\0');
    KSmartPtr<KAESCryptorCBC> cryptor = kudpCryptorWithKey(key);
    cryptor->setIV(kTestIV);
    std::vector<uint8_t> out(block.size());
    EXPECT_GE(cryptor->encryptBytes(block.data(), block.size(), out.data()), 0);
    return std::string(out.begin(), out.end());
}

}  // namespace

// Each case sends its datagrams to a connected client. Those a receiver drops (or takes: a
// channel is never opened in KUDP, any number names one) leave the connection as it was: the
// next data packet in sequence is read, and the client's own bytes still reach the peer.
TEST(KUDPHostilePeer, DatagramsAReceiverDropsLeaveTheConnectionGoingBothWays) {
    KSmartPtr<KData> key = KData::dataWithBytes(reinterpret_cast<const uint8_t*>("0123456789abcdef"), 16);
    struct Case {
        const char* name;
        std::vector<std::string> datagrams;
        uint16_t next;           // the sequence the connection expects after them
        std::string before;      // stream bytes they deliver before the next packet's
        bool encrypted = false;  // read encryption on
    } cases[] = {
        {"one byte", {std::string(1, '\x03')}, 1, ""},
        {"two bytes", {std::string("\x03\x00", 2)}, 1, ""},
        {"data shorter than its header", {std::string("\x03\x00\x01\x00\x01", 5)}, 1, ""},
        {"message shorter than its header", {std::string("\x09\x00\x01\x00\x01\x00", 6)}, 1, ""},
        {"ack shorter than its header", {ackDatagram(1, "").substr(0, 12)}, 1, ""},
        {"disconnect shorter than its magic", {controlDatagram(KUDPPacketDisconnect, 8)}, 1, ""},
        {"disconnect of 13 bytes", {controlDatagram(KUDPPacketDisconnect, 13)}, 1, ""},
        {"connect accept of 15 bytes", {controlDatagram(KUDPPacketConnectAccept, 15)}, 1, ""},
        {"shift of 6 bytes", {std::string("\x0a\x40\x00\x00\x01\x00", 6)}, 1, ""},
        {"a type no packet has", {std::string("\x0b\x00\x01\x00\x01\x00\x00", 7)}, 1, ""},
        {"payload past the capacity", {dataDatagram(1, 1, 0, std::string(1600, 'p'))}, 1, ""},
        {"datagram past the receive buffer", {dataDatagram(1, 1, 0, std::string(4000, 'p'))}, 1, ""},
        {"data on channel 255", {dataDatagram(1, 1, 255, "far")}, 2, "far"},
        {"message on channel 65535", {messageDatagram(KUDPPacketMessageSingle, 1, 65535, "far")}, 2, ""},
        {"middle and last fragments without a first",
         {messageDatagram(KUDPPacketMessageMiddle, 1, 3, "m"), messageDatagram(KUDPPacketMessageLast, 2, 3, "l")},
         3,
         ""},
        {"acks of sequences never sent",
         {ackDatagram(5000, be16(6000) + be16(6100)), ackDatagram(40000, ""), ackDatagram(1, be16(3) + be16(2))},
         1,
         ""},
        {"ack ranges of an odd length", {ackDatagram(0, be16(2) + be16(3) + be16(4))}, 1, ""},
        {"a shift ahead", {std::string("\x0a\x00\x64\x00\x02", 5)}, 101, ""},
        {"a shift back", {std::string("\x0a\x00\x64\x00\x02", 5), std::string("\x0a\x00\x05\x00\x03", 5)}, 101, ""},
        {"encrypted: not a whole block", {dataDatagram(1, 1, 0, std::string(20, 'e'))}, 1, "", true},
        {"encrypted: a plain length past the block",
         {dataDatagram(1, 1, 0, encryptedBlock(key.get(), 60000, "xy"))},
         1,
         "",
         true},
        {"encrypted: a plain length past the payload",
         {dataDatagram(1, 1, 0, encryptedBlock(key.get(), 14, std::string(10, 'z')))},
         1,
         "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int threadsBefore = processThreadCount();
        resetPeakMemory();
        const double memoryBefore = peakMemoryMiB();
        {
            HostileLink link;
            ASSERT_TRUE(link.connect());
            if (c.encrypted)
                link.client->enableReadEncryption(key.get());
            for (const std::string& d : c.datagrams)
                link.sendRaw(d);
            const std::string payload = "hello";
            link.sendRaw(dataDatagram(
                c.next, 50, 0, c.encrypted ? encryptedBlock(key.get(), uint16_t(payload.size()), payload) : payload));
            KResult last = KResultOK;
            EXPECT_EQ(readBytes(link.client.get(), c.before.size() + payload.size(), 5.0, &last), c.before + payload)
                << last;
            EXPECT_EQ(link.client->state(), KSocketKUDP::StateConnected);
            // The client still sends: its bytes reach the peer.
            EXPECT_TRUE(writeBytes(link.client.get(), "ping", 5.0));
            EXPECT_EQ(link.nextData(5.0), "ping");
            link.client->close();
        }
        EXPECT_LT(peakMemoryMiB() - memoryBefore, kKUDPMemoryBoundMiB) << "MiB";
        EXPECT_TRUE(waitFor([&] { return processThreadCount() <= threadsBefore; }, 30.0))
            << processThreadCount() - threadsBefore << " threads left";
    }
}

// What ends the socket: a flood of out-of-order packets past the receive queue's bound, a
// disconnect, and a handshake cut at each step. Each ends with its own code, at once or at the
// connect time-out (six requests, 3 s), plus a second.
TEST(KUDPHostilePeer, AFloodADisconnectOrACutHandshakeEndsTheSocketWithItsCode) {
    enum Handshake { Silent, Reject, ShortAccept, DisconnectFirst, Accepted };
    struct Case {
        const char* name;
        Handshake handshake;
        int floodPackets;  // data packets of 1366 bytes from sequence 2 on, 1 never sent
        bool disconnect;   // the peer says disconnect once connected
        KResult code;
        double seconds;  // the bound, from the connect or from the last datagram sent
    } cases[] = {
        {"no answer to the requests", Silent, 0, false, KResultHostDown, 3.0},
        {"a reject", Reject, 0, false, KResultConnectionRefused, 0.0},
        {"an accept of 15 bytes only", ShortAccept, 0, false, KResultHostDown, 3.0},
        {"a disconnect before any accept", DisconnectFirst, 0, false, KResultEndOfStream, 0.0},
        {"a disconnect once connected", Accepted, 0, true, KResultEndOfStream, 0.0},
        {"a flood past the queue's bound", Accepted, 6000, false, KResultOverflow, 0.0},
        {"a shift past the queue's bound", Accepted, 0, false, KResultOverflow, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int threadsBefore = processThreadCount();
        resetPeakMemory();
        const double memoryBefore = peakMemoryMiB();
        {
            HostileLink link;
            link.client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
            ASSERT_EQ(link.client->connect(link.peer.address().get()), KResultInProgress);
            auto start = std::chrono::steady_clock::now();
            KUDPPacket request;
            if (c.handshake != Silent) {
                ASSERT_TRUE(link.peer.receive(&request, 5.0));
            }
            switch (c.handshake) {
            case Silent:
                break;
            case Reject:
                link.sendRaw(controlDatagram(KUDPPacketConnectReject, 12));
                break;
            case ShortAccept:
                link.sendRaw(controlDatagram(KUDPPacketConnectAccept, 15));
                break;
            case DisconnectFirst:
                link.sendRaw(controlDatagram(KUDPPacketDisconnect, 12));
                break;
            case Accepted:
                link.sendRaw(controlDatagram(KUDPPacketConnectAccept, 16));
                ASSERT_EQ(link.client->pollWriteWithTimeout(5.0), KResultOK);
                break;
            }
            if (c.disconnect)
                link.sendRaw(controlDatagram(KUDPPacketDisconnect, 12));
            if (c.code == KResultOverflow && c.floodPackets == 0)
                link.sendRaw(std::string("\x0a\x75\x30\x00\x02", 5));  // to sequence 30000
            const std::string full(1366, 'f');
            for (int i = 0; i < c.floodPackets; ++i) {
                link.sendRaw(dataDatagram(uint16_t(2 + i), uint16_t(2 + i), 0, full));
                if (i % 64 == 63)
                    KThread::sleepForTimeInterval(0.001);  // within the loopback's socket buffer
            }
            if (c.handshake == Accepted)
                start = std::chrono::steady_clock::now();
            KResult r = KResultOK;
            const bool ended = waitFor(
                [&] {
                    r = c.handshake == Accepted ? link.client->pollReadWithTimeout(0)
                                                : link.client->pollWriteWithTimeout(0);
                    return r != KResultOK && r != KResultNoData && r != KResultInProgress;
                },
                c.seconds + 1);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_TRUE(ended) << r;
            EXPECT_EQ(r, c.code);
            EXPECT_LT(seconds, c.seconds + 1);
            link.client->close();
        }
        // The queue holds at most its bound: a flood costs no more than that, whatever it sends.
        EXPECT_LT(peakMemoryMiB() - memoryBefore, kKUDPMemoryBoundMiB) << "MiB";
        EXPECT_TRUE(waitFor([&] { return processThreadCount() <= threadsBefore; }, 30.0))
            << processThreadCount() - threadsBefore << " threads left";
    }
}
