// One KUDP packet: the record that the sender, the receiver and the receive queue share, its
// wire layouts (big-endian, one packet per UDP datagram) and the 16-bit sequence arithmetic.
//
// Wire layouts by type (offsets in bytes, byte 0 the type):
//   0 connect request, 1 connect accept: magic "KUDP102\0" at 1, attempt id u16 at 9, a reserved
//     byte at 11, window u32 at 12; 16 bytes.
//   2 connect reject, 5 disconnect: the same without the window; 12 bytes.
//   3 data (keep-alive when empty): sequence u16 at 1, transmission id u16 at 3, channel u8 at 5,
//     payload from 6.
//   4 ack: cumulative sequence u16 at 1, echoed transmission id u16 at 3, receive time u32 at 5,
//     send time u32 at 9 (milliseconds), window u32 at 13, pairs of u16 (first, last) from 17.
//   6, 7, 8 message first, middle and last fragment, 9 message in one packet: sequence u16 at 1,
//     transmission id u16 at 3, channel u16 at 5, payload from 7.
//   10 shift sequence: new sequence u16 at 1, transmission id u16 at 3; 5 bytes.
// With a write key, data and message payloads travel as AES-128-CBC blocks of (plain length
// u16, one random byte, the plain bytes, padding), each packet under the same fixed IV.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KAESCryptorCBC;
class KData;

enum : uint8_t {
    KUDPPacketConnectRequest = 0,
    KUDPPacketConnectAccept = 1,
    KUDPPacketConnectReject = 2,
    KUDPPacketData = 3,
    KUDPPacketAck = 4,
    KUDPPacketDisconnect = 5,
    KUDPPacketMessageFirst = 6,
    KUDPPacketMessageMiddle = 7,
    KUDPPacketMessageLast = 8,
    KUDPPacketMessageSingle = 9,
    KUDPPacketShiftSequence = 10,
};

// The packet size that every sender, receiver and receive queue is made with, and what follows
// from it.
constexpr uint32_t KUDPPacketSize = 1372;
constexpr uint32_t KUDPDataPayload = KUDPPacketSize - 6;                             // 1366
constexpr uint32_t KUDPEncryptedDataPayload = ((KUDPPacketSize - 6) & 0xFFF0u) - 3;  // 1357
constexpr uint32_t KUDPMessageFragment = KUDPPacketSize - 7;                         // 1365
constexpr uint32_t KUDPEncryptedMessageFragment = (KUDPPacketSize - 10) & 0xFFF0u;   // 1360
constexpr uint32_t KUDPPayloadCapacity = 1500;
constexpr uint32_t KUDPReceiveBufferSize = 2048;
// Room a caller gives packetize: the largest payload, its cipher padding and the longest header.
constexpr uint32_t KUDPDatagramCapacity = KUDPPayloadCapacity + 32 + 17;
constexpr uint32_t KUDPDefaultWindow = 1048576;

struct KUDPPacket {
    // Sender side.
    bool acknowledged = false;
    bool inFlight = false;
    double lastSendTime = -1;
    int64_t lossCount = 0;
    // Payload bytes (for an ack: bytes of its range list).
    uint32_t length = 0;
    // Receive side: the application consumed it.
    bool delivered = false;
    uint8_t type = 0;
    // Types 3 and 6-9: the data sequence; type 4: the cumulative sequence; type 10: the new one.
    uint16_t sequence = 0;
    // Types 3, 4 (echoed), 6-10.
    uint16_t transmissionId = 0;
    uint16_t channel = 0;
    // Control packets.
    uint8_t magic[8] = {};
    uint16_t attemptId = 0;
    uint8_t reserved = 0;
    // Types 0, 1 and 4.
    uint32_t window = 0;
    // Ack times, whole milliseconds.
    uint32_t receiveTimeMs = 0;
    uint32_t sendTimeMs = 0;
    uint8_t payload[KUDPPayloadCapacity + 32] = {};

    // d = a − b when it lies within ±32766, else b − a: negative when a is before b.
    static int32_t sequenceDistance(uint16_t a, uint16_t b);
    // Steps from a to b, (b − a) mod 65536.
    static uint16_t steps(uint16_t a, uint16_t b) { return static_cast<uint16_t>(b - a); }
    static bool isMessageType(uint8_t type) {
        return type >= KUDPPacketMessageFirst && type <= KUDPPacketMessageSingle;
    }

    // Writes the record in its type's layout into `bytes` (at least KUDPDatagramCapacity);
    // KResultFail for an invalid type or a payload that does not fit.
    KResult packetize(uint8_t* bytes, uint32_t* length) const;
    // The same, with the payload of a data packet that carries bytes and of message packets
    // encrypted; the record keeps its plain payload.
    KResult packetizeEncrypted(uint8_t* bytes, uint32_t* length, KAESCryptorCBC* cryptor) const;
    // Parses one datagram. 0 when accepted; KResultPacketTooLong for a payload beyond `capacity` or a
    // header cut short, KResultFail for the rest.
    KResult depacketize(const uint8_t* bytes, uint32_t length, uint32_t capacity);
    // Decrypts a received data or message payload in place (other types succeed untouched).
    KResult decrypt(KAESCryptorCBC* cryptor);

    void setReceiveTime(double seconds) {
        receiveTimeMs = static_cast<uint32_t>(static_cast<int64_t>(seconds * 1000.0));
    }
    double receiveTime() const { return receiveTimeMs / 1000.0; }
    void setAckSendTime(double seconds) { sendTimeMs = static_cast<uint32_t>(static_cast<int64_t>(seconds * 1000.0)); }
    double ackSendTime() const { return sendTimeMs / 1000.0; }
    // Copies everything but the payload bytes beyond `length`.
    void copyFrom(const KUDPPacket& other);
};

// Spare packet records for reuse: a record taken is a kept one or a new one; a record given back
// is kept while fewer than the limit are, deleted otherwise. The pool deletes what it keeps.
class KUDPPacketPool {
public:
    explicit KUDPPacketPool(size_t limit) : m_limit(limit) {}
    ~KUDPPacketPool();
    KUDPPacketPool(const KUDPPacketPool&) = delete;
    KUDPPacketPool& operator=(const KUDPPacketPool&) = delete;

    KUDPPacket* take();
    void give(KUDPPacket* packet);

private:
    size_t m_limit;
    std::vector<KUDPPacket*> m_free;
};

// The AES-128 cryptor of one direction from the first 16 bytes of the key; null for a shorter key.
KSmartPtr<KAESCryptorCBC> kudpCryptorWithKey(KData* key);
