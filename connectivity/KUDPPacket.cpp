/*
 * Turns packets into datagrams and back: a type byte, big-endian header fields, then the payload.
 * Data and message payloads can be encrypted with AES-CBC while their header stays readable, so a
 * receiver runs depacketize first and decrypt afterwards on the same packet. The encrypting path
 * hands whatever travels in the clear to the plain one. A pool recycles the packet objects.
 */
#include "KUDPPacket.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KRandom.h"
#include "crypto/KAESCryptorCBC.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cstring>

namespace {

const char* const kModule = "KUDPPacket";
const uint8_t kMagic[8] = {'K', 'U', 'D', 'P', '1', '0', '2', 0};
// The IV of every packet of both directions; the peer decrypts with it, so it stays.
const uint8_t kFixedIV[16] = {0x5a, 0x31, 0xc4, 0x97, 0xe2, 0x08, 0x6b, 0x1d,
                              0xf3, 0x42, 0xa9, 0x7c, 0x10, 0xd5, 0x3e, 0x86};

// The type byte and two 16-bit fields make 5 bytes, the channel the rest. This holds for data and
// message packets only; acks and control packets have layouts of their own.
uint32_t headerLength(uint8_t type) { return type == KUDPPacketData ? 6 : 7; }

// Writes the header of a data or message packet (a data packet's channel takes one byte, a
// message's two) and answers its length.
uint32_t putDataHeader(const KUDPPacket& packet, uint8_t* bytes) {
    KByteWriter out(bytes, headerLength(packet.type));
    out.u8(packet.type);
    out.u16be(packet.sequence);
    out.u16be(packet.transmissionId);
    if (packet.type == KUDPPacketData)
        out.u8(static_cast<uint8_t>(packet.channel));
    else
        out.u16be(packet.channel);
    return headerLength(packet.type);
}

}  // namespace

int32_t KUDPPacket::sequenceDistance(uint16_t a, uint16_t b) {
    const int32_t d = static_cast<int32_t>(a) - static_cast<int32_t>(b);
    if (d >= -32766 && d <= 32766)
        return d;
    return static_cast<int32_t>(b) - static_cast<int32_t>(a);
}

void KUDPPacket::copyFrom(const KUDPPacket& other) {
    // The clamp keeps an overlong length from reading past the payload array. Only payload bytes
    // in use are copied, and the fields are copied as raw bytes up to payload, so a member
    // declared after payload would be left out.
    const uint32_t n = other.length <= sizeof(payload) ? other.length : static_cast<uint32_t>(sizeof(payload));
    std::memcpy(static_cast<void*>(this), &other, offsetof(KUDPPacket, payload));
    std::memcpy(payload, other.payload, n);
}

KResult KUDPPacket::packetize(uint8_t* bytes, uint32_t* outLength) const {
    KByteWriter out(bytes, KUDPDatagramCapacity);
    switch (type) {
    case KUDPPacketConnectRequest:
    case KUDPPacketConnectAccept:
    case KUDPPacketConnectReject:
    case KUDPPacketDisconnect:
        out.u8(type);
        out.bytes(kMagic, 8);
        out.u16be(attemptId);
        out.u8(reserved);
        // With the window these packets are 16 bytes long, without it 1 + 8 + 2 + 1 = 12;
        // depacketize insists on exactly these lengths.
        if (type == KUDPPacketConnectRequest || type == KUDPPacketConnectAccept)
            out.u32be(window);
        *outLength = static_cast<uint32_t>(out.size());
        return KResultOK;
    case KUDPPacketData:
    case KUDPPacketMessageFirst:
    case KUDPPacketMessageMiddle:
    case KUDPPacketMessageLast:
    case KUDPPacketMessageSingle: {
        // Has to come before the memcpy, which has no bound of its own.
        if (length > KUDPPayloadCapacity)
            return KResultFail;
        const uint32_t header = putDataHeader(*this, bytes);
        std::memcpy(bytes + header, payload, length);
        *outLength = header + length;
        return KResultOK;
    }
    case KUDPPacketAck:
        if (length > KUDPPayloadCapacity)
            return KResultFail;
        // The fixed part is 1 + 2 + 2 + 4 + 4 + 4 = 17 bytes; depacketize takes whatever follows
        // as the payload.
        out.u8(type);
        out.u16be(sequence);
        out.u16be(transmissionId);
        out.u32be(receiveTimeMs);
        out.u32be(sendTimeMs);
        out.u32be(window);
        out.bytes(payload, length);
        *outLength = static_cast<uint32_t>(out.size());
        return KResultOK;
    case KUDPPacketShiftSequence:
        out.u8(type);
        out.u16be(sequence);
        out.u16be(transmissionId);
        *outLength = static_cast<uint32_t>(out.size());
        return KResultOK;
    default:
        logMessage(kModule, nullptr, kLogDebug, "unknown packet type %d", static_cast<int>(type));
        return KResultFail;
    }
}

KResult KUDPPacket::packetizeEncrypted(uint8_t* bytes, uint32_t* outLength, KAESCryptorCBC* cryptor) const {
    // A message is encrypted even when it is empty, as its length field and padding still fill one
    // block.
    const bool encrypted = isMessageType(type) || (type == KUDPPacketData && length > 0);
    if (!encrypted || !cryptor)
        return packetize(bytes, outLength);
    if (length > KUDPPayloadCapacity)
        return KResultFail;
    const uint32_t header = headerLength(type);
    // Three prefix bytes (length and noise) plus the payload, rounded up to whole AES blocks: 13
    // payload bytes give 16, 14 give 32.
    const uint32_t n = ((length + 3 + 15) / 16) * 16;
    uint8_t* block = bytes + header;
    // A random byte in the first block changes, through CBC's chaining, the blocks after it too,
    // so repeats of a payload mostly differ on the wire. The receiver skips it.
    const uint8_t noise = static_cast<uint8_t>(KRandom::randomNumber() & 0xFF);
    KByteWriter plain(block, n);
    plain.u16be(static_cast<uint16_t>(length));
    plain.u8(noise);
    plain.bytes(payload, length);
    plain.zeros(n - 3 - length);
    // Set anew for each packet, so that it decrypts by itself whatever datagrams were lost or
    // reordered before it.
    cryptor->setIV(kFixedIV);
    if (cryptor->encryptBytes(block, n, block) < 0)
        return KResultFail;
    // The header lies outside the encrypted blocks, so the receiver can read type, sequence and
    // channel before it decrypts.
    putDataHeader(*this, bytes);
    *outLength = header + n;
    return KResultOK;
}

// Sets only the fields that the type carries; in a reused packet the others keep their old values.
// After a failure the type may already be overwritten, so the packet's contents are not to be
// used.
KResult KUDPPacket::depacketize(const uint8_t* bytes, uint32_t len, uint32_t capacity) {
    if (len <= 2)
        return KResultFail;
    const KByteReader in(bytes, len);
    type = bytes[0];
    switch (type) {
    case KUDPPacketConnectRequest:
    case KUDPPacketConnectAccept:
    case KUDPPacketConnectReject:
    case KUDPPacketDisconnect: {
        // Only the four letters are compared, so a peer with other characters after them is still
        // parsed; the full magic is kept in the packet.
        if (len < 9 || std::memcmp(bytes + 1, "KUDP", 4) != 0)
            return KResultFail;
        const bool withWindow = type == KUDPPacketConnectRequest || type == KUDPPacketConnectAccept;
        if (len != (withWindow ? 16u : 12u))
            return KResultFail;
        std::memcpy(magic, bytes + 1, 8);
        attemptId = in.u16beAt(9);
        reserved = bytes[11];
        window = withWindow ? in.u32beAt(12) : 0;
        length = 0;
        return KResultOK;
    }
    case KUDPPacketData:
    case KUDPPacketMessageFirst:
    case KUDPPacketMessageMiddle:
    case KUDPPacketMessageLast:
    case KUDPPacketMessageSingle: {
        const uint32_t header = headerLength(type);
        // The test for a short datagram comes first because the unsigned subtraction would wrap;
        // it answers the same code as an overlong one.
        if (len < header || len - header > capacity || len - header > KUDPPayloadCapacity)
            return KResultPacketTooLong;
        sequence = in.u16beAt(1);
        transmissionId = in.u16beAt(3);
        channel = type == KUDPPacketData ? bytes[5] : in.u16beAt(5);
        // On an encrypted direction this still counts ciphertext; decrypt later replaces both
        // payload and length.
        length = len - header;
        std::memcpy(payload, bytes + header, length);
        return KResultOK;
    }
    case KUDPPacketAck:
        if (len < 17 || len - 17 > capacity || len - 17 > KUDPPayloadCapacity)
            return KResultPacketTooLong;
        sequence = in.u16beAt(1);
        transmissionId = in.u16beAt(3);
        receiveTimeMs = in.u32beAt(5);
        sendTimeMs = in.u32beAt(9);
        window = in.u32beAt(13);
        length = len - 17;
        std::memcpy(payload, bytes + 17, length);
        return KResultOK;
    case KUDPPacketShiftSequence:
        if (len != 5)
            return KResultFail;
        sequence = in.u16beAt(1);
        transmissionId = in.u16beAt(3);
        length = 0;
        return KResultOK;
    default:
        logMessage(kModule, nullptr, kLogDebug, "unknown packet type %d len %d", static_cast<int>(type),
                   static_cast<int>(len - 1));
        return KResultFail;
    }
}

KResult KUDPPacket::decrypt(KAESCryptorCBC* cryptor) {
    // Acks and control packets are never encrypted, so they pass unchanged.
    if (type != KUDPPacketData && !isMessageType(type))
        return KResultOK;
    // An empty payload holds no length field to read: only the keep-alive is sent empty, and it
    // travels unencrypted.
    if (length % 16 != 0 || length == 0) {
        if (type == KUDPPacketData)
            logMessage(kModule, nullptr, kLogDebug, "wrong data packet size %d for decrypt, failing",
                       static_cast<int>(length));
        else
            logMessage(kModule, nullptr, kLogDebug, "wrong msg packet size for decrypt, failing");
        return KResultFail;
    }
    cryptor->setIV(kFixedIV);
    if (cryptor->decryptBytes(payload, length, payload) < 0)
        return KResultFail;
    // At least 16 bytes are present here, so length - 3 cannot wrap; 32 decrypted bytes allow a
    // stored length of up to 29.
    const uint32_t plain = KByteReader(payload, length).u16beAt(0);
    // A length beyond what was decrypted is a forged or broken packet.
    if (plain > length - 3)
        return KResultFail;
    // Source and destination overlap, which memmove allows and memcpy does not.
    std::memmove(payload, payload + 3, plain);
    length = plain;
    return KResultOK;
}

// Uses the key's first 16 bytes. The null answer for a missing or short key makes
// packetizeEncrypted send in the clear, whereas decrypt needs a real cryptor.
KSmartPtr<KAESCryptorCBC> kudpCryptorWithKey(KData* key) {
    if (!key || key->length() < 16)
        return nullptr;
    return KAESCryptorCBC::cryptorWithKey(key->bytes(), 128, kFixedIV);
}

// Frees only packets that were given back; one still out belongs to whoever took it.
KUDPPacketPool::~KUDPPacketPool() {
    for (KUDPPacket* p : m_free)
        delete p;
}

// A recycled packet keeps its former contents, so the taker has to set every field it relies on.
// The pool takes no lock, so callers must not use it from two threads at once.
KUDPPacket* KUDPPacketPool::take() {
    if (m_free.empty())
        return new KUDPPacket();
    KUDPPacket* p = m_free.back();
    m_free.pop_back();
    return p;
}

// Ownership passes to the pool, and the caller must not touch the packet again. Beyond m_limit
// spare packets it is deleted, so a burst does not hold its memory for good.
void KUDPPacketPool::give(KUDPPacket* packet) {
    if (m_free.size() < m_limit)
        m_free.push_back(packet);
    else
        delete packet;
}
