// KUDP datagrams over arbitrary input. The input is a run of datagrams, each preceded by one
// length byte (times 8, plus the next byte: up to 2047 bytes). Every datagram is parsed; one that
// is accepted must write back to bytes that parse to the same fields, must decrypt or fail
// cleanly under a fixed key, and is fed to a receive queue, which is read between arrivals: its
// byte count may never go below zero or past its caps unnoticed.
#include "FuzzCheck.h"
#include "FuzzQuiet.h"
#include "KUDPPacket.h"
#include "KUDPRecvQueue.h"

#include "core/KData.h"
#include "crypto/KAESCryptorCBC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        quietFuzzLog();
        return true;
    }();
    (void)once;
    static const uint8_t keyBytes[16] = {7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1};
    KSmartPtr<KData> key = KData::dataWithBytes(keyBytes, 16);
    KSmartPtr<KAESCryptorCBC> cryptor = kudpCryptorWithKey(key.get());
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, 65536);
    const bool encrypted = size > 0 && (data[0] & 1);
    if (encrypted)
        queue->setReadKey(key.get());
    size_t offset = size > 0 ? 1 : 0;
    static KUDPPacket packet;
    static KUDPPacket again;
    static uint8_t bytes[KUDPDatagramCapacity];
    static uint8_t buffer[3000];
    while (offset + 2 <= size) {
        size_t length = (static_cast<size_t>(data[offset]) << 3) | (data[offset + 1] & 7);
        offset += 2;
        if (length > size - offset)
            length = size - offset;
        const uint8_t* datagram = data + offset;
        offset += length;
        if (packet.depacketize(datagram, static_cast<uint32_t>(length), KUDPPayloadCapacity) < 0)
            continue;
        uint32_t n = 0;
        fuzzCheck(packet.packetize(bytes, &n) == KResultOK, __LINE__);
        fuzzCheck(again.depacketize(bytes, n, KUDPPayloadCapacity) == KResultOK, __LINE__);
        fuzzCheck(again.type == packet.type && again.length == packet.length && again.sequence == packet.sequence &&
                      std::memcmp(again.payload, packet.payload, packet.length) == 0,
                  __LINE__);
        bool readable = false;
        bool force = false;
        KUDPPacket ack;
        KResult r = KResultOK;
        if (packet.type == KUDPPacketData || KUDPPacket::isMessageType(packet.type))
            r = queue->dataArrived(&packet, &readable, &ack, &force);
        else if (packet.type == KUDPPacketShiftSequence)
            r = queue->shiftArrived(&packet, &readable, &ack);
        else
            continue;
        if (r == KResultOverflow)
            break;
        fuzzCheck(r == KResultOK, __LINE__);
        fuzzCheck(ack.type == KUDPPacketAck && ack.length % 4 == 0 && ack.length <= 339 * 4, __LINE__);
        fuzzCheck(queue->bytesHeld() <= 65536 + KUDPRecvQueue::kByteMargin + KUDPPayloadCapacity, __LINE__);
        if (datagram[0] & 0x80) {
            uint64_t count = 0;
            uint16_t channel = 0;
            bool chosen = false;
            bool built = false;
            queue->readStream(&channel, &chosen, buffer, 1 + (datagram[length - 1] % sizeof(buffer)), &count, &built,
                              &ack);
            uint32_t flags = 0;
            KSmartPtr<KData> message;
            while (queue->readMessage(&channel, &flags, &message) == KResultOK)
                fuzzCheck(message->length() <= (KUDPPacketSize + 1500u) * 4096u, __LINE__);
        }
        if (!encrypted && cryptor && packet.length % 16 == 0 && packet.length > 0) {
            again.copyFrom(packet);
            again.decrypt(cryptor.get());
            fuzzCheck(again.length <= packet.length, __LINE__);
        }
    }
    return 0;
}
