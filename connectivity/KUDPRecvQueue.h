// The receive side of one KUDP connection: puts data and message packets back into sequence
// order, drops old and duplicate ones, decrypts them under a read key, builds the acks, hands out
// stream bytes channel by channel and whole messages, and follows the sender's shift-sequence
// packets.
//
// Limits: the advertised window is the byte limit less the bytes held. A peer that sends beyond
// it is refused once the bytes held pass the limit by a margin or the stored packets pass their
// count: the call answers KResultOverflow and the socket ends the connection with it.
#pragma once

#include "KUDPPacket.h"

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <deque>
#include <vector>

class KAESCryptorCBC;
class KData;
class KMutableData;

K_CLASS_STATICS(KUDPRecvQueue);

class KUDPRecvQueue : public KInherits<KObject, KUDPRecvQueue_statics::typeNameVal> {
public:
    KUDPRecvQueue(uint32_t packetSize, uint64_t byteLimit);
    ~KUDPRecvQueue() override;

    uint64_t freeSpace();
    uint64_t bytesHeld();
    bool hasReadable();
    // Stores the packet (a copy) and fills `ack`. KResultOverflow past the caps.
    KResult dataArrived(KUDPPacket* packet, bool* readable, KUDPPacket* ack, bool* forceAck);
    KResult shiftArrived(KUDPPacket* packet, bool* readable, KUDPPacket* ack);
    // `channel` null joins the bytes of every channel.
    void readStream(uint16_t* channel, bool* channelChosen, void* buffer, uint64_t size, uint64_t* count,
                    bool* ackBuilt, KUDPPacket* ack);
    KResult readMessage(uint16_t* channel, uint32_t* flags, KSmartPtr<KData>* data);
    void setReadKey(KData* key);
    // Bytes beyond the limit, and stored packets, past which the peer is refused.
    static constexpr uint64_t kByteMargin = 262144;
    static constexpr size_t kPacketCap = 4096;

private:
    bool insert(KUDPPacket* packet);
    void buildAck(KUDPPacket* ack, uint16_t transmissionId);
    bool findCompleteMessage(size_t* start, size_t* end);
    // Whether the first fragment at `first` has its whole message stored after it (`last`: the
    // position of its last fragment).
    bool isCompleteMessageAt(size_t first, size_t* last);
    void advance();
    KUDPPacket* takeRecord();
    void recycle(KUDPPacket* packet);
    bool overCap() const;

    KRecursiveMutex m_mutex;
    uint32_t m_packetSize;
    std::deque<KUDPPacket*> m_queue;
    KUDPPacketPool m_free{1024};
    uint16_t m_expected = 1;
    uint64_t m_byteLimit;
    uint64_t m_bytesHeld = 0;
    uint16_t m_lastTransmissionId = 0;
    KSmartPtr<KData> m_readKey;
    KSmartPtr<KAESCryptorCBC> m_cryptor;
    KSmartPtr<KMutableData> m_message;
};
