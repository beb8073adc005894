// A reliable, connection-oriented socket over one UDP socket (KUDP). To the rest of the program
// it is a framework socket with client and server roles that a run loop can poll; besides the
// plain byte stream (channel 0) it carries independent byte channels and whole messages
// (MMultichannelDest, MMultichannelSource) and reports its rate (MNetworkRateInfo).
//
// Sending is a KUDPSender's, receiving a KUDPReceiver's (one per UDP socket, shared by a
// listening socket and the sockets it accepted), ordering a KUDPRecvQueue's. Timers run on a
// KUDPClock (the monotonic clock unless a test hands in its own).
//
// States: idle, connecting, connected, closed (by either side), listening, failed. A failure's
// code stays and is what later reads, writes and polls answer; a sender time-out shows as
// KResultRFBConnectTimeout (-1501), as callers of sockets expect a connect time-out.
#pragma once

#include "MMultichannelDest.h"
#include "MMultichannelSource.h"
#include "MNetworkRateInfo.h"

#include "core/MRunLoopSourcePoll.h"
#include "net/KServerSocket.h"

#include <cstdint>
#include <vector>

class KData;
class KUDPClock;
class KUDPDestStream;
class KUDPEvent;
struct KUDPPacket;
class KUDPReceiver;
class KUDPRecvQueue;
class KUDPSender;

K_CLASS_STATICS(KSocketKUDP);

class KSocketKUDP : public KInheritsImplementsN<KServerSocket, KSocketKUDP_statics::typeNameVal, MRunLoopSourcePoll,
                                                MMultichannelSource, MMultichannelDest, MNetworkRateInfo> {
public:
    enum State : int32_t {
        StateIdle = 0,
        StateConnecting = 1,
        StateConnected = 2,
        StateClosed = 3,
        StateListening = 4,
        StateFailed = 5,
    };

    // Over a new UDP socket of the family; null when none can be made.
    static KSmartPtr<KSocketKUDP> socketWithFamily(int32_t family);
    // Over an existing UDP socket (retained), for example one a NAT punch opened.
    static KSmartPtr<KSocketKUDP> socketOverUDPSocket(KSocket* udpSocket);
    // Over a new UDP socket bound to the endpoint; null when the bind fails.
    static KSmartPtr<KSocketKUDP> socketBoundToEndpoint(KSocketEndpoint* endpoint);
    ~KSocketKUDP() override;

    // The clock of the timers; before connect or listen (sockets accepted later take the
    // listener's). Null means the system's monotonic clock.
    void setClock(KUDPClock* clock);
    // The key of each direction (its first 16 bytes), or null to switch the direction's cipher
    // off. Called once both sides agreed a key.
    void enableReadEncryption(KData* key);
    void enableWriteEncryption(KData* key);
    int32_t state();
    // The failure's code in the failed state, else 0.
    KResult errorCode();
    // Bytes of the peer's stream data and messages held by this side and not yet read.
    uint64_t receiveQueueBytes();

    // ---- KSocket. bind, read and write are not offered (KResultNotImplemented).

    KResult bind(KSocketEndpoint* endpoint) override;
    // KResultInProgress once started (the write poll reports the end), KResultFail when not idle.
    KResult connect(KSocketEndpoint* endpoint) override;
    // Channel-0 stream bytes of any channel; the address is not filled.
    KResult receiveFrom(void* buffer, uint64_t capacity, uint64_t* length,
                        KSmartPtr<KSocketEndpoint>* endpoint) override;
    // Appends the whole buffer to channel 0 (the address is ignored); KResultInProgress when its
    // buffer is full.
    KResult sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) override;
    KResult read(void* buffer, uint64_t capacity, uint64_t* length, KSmartPtr<KSocketEndpoint>* endpoint) override;
    KResult write(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) override;
    KResult pollConnectWithTimeout(double timeout) override;
    KResult pollReadWithTimeout(double timeout) override;
    KResult pollWriteWithTimeout(double timeout) override;
    KResult pollReadWriteWithTimeout(bool* readable, bool* writable, double timeout) override;
    KSmartPtr<KSocketEndpoint> localAddress() override;
    KSmartPtr<KSocketEndpoint> peerAddress() override;
    void close() override;
    int32_t descriptor() override;
    uint64_t bytesWritten() override;

    // ---- KServerSocket.

    KResult listen(int32_t backlog) override;
    KResult accept(KSmartPtr<KSocket>* socket) override;

    // ---- MRunLoopSourcePoll.

    uint32_t pollStatus(uint32_t events) override;
    KRunLoopWakeList& wakeList() override;

    // ---- MMultichannelSource, MMultichannelDest, MNetworkRateInfo. On a socket that has no
    // sender (idle, listening) the destination's operations answer KResultFail or null.

    KResult readMessage(uint32_t* channel, void* buffer, uint64_t size, uint64_t* length) override;
    KResult receiveMessage(uint32_t* channel, uint32_t* flags, KSmartPtr<KData>* data) override;
    KSmartPtr<KOutputStream> outputStreamForChannel(uint32_t channel) override;
    KResult sendMessage(uint32_t channel, const void* bytes, uint64_t length, double timeSpan) override;
    NetworkRateInfo networkRateInfo() override;

    // ---- Called by the receiver's thread for packets from this socket's peer (or, on a
    // listener, from anyone not yet accepted).

    void controlPacketArrived(KUDPPacket* packet, KSocketEndpoint* source);
    void dataPacketArrived(KUDPPacket* packet);
    void ackArrived(KUDPPacket* packet);
    void shiftArrived(KUDPPacket* packet);
    void receiverFailed(KResult code);

    // Over the UDP socket (retained); what the static constructors make.
    KSocketKUDP(KSocket* udpSocket, KUDPClock* clock);
    // An accepted socket: connected at once, on the listener's receiver, for one peer.
    KSocketKUDP(KSocketKUDP* listener, KSocketEndpoint* peer, uint32_t window);

    // How long close waits for the peer to acknowledge what was written (seconds).
    static constexpr double kCloseLinger = 5.0;

private:
    void resetReceiveSide();
    void senderFailed(KResult code);
    // The sender's or the receiver's failure (`part` names it in the log) fails the socket.
    void partFailed(const char* part, KResult code);
    void failLocked(KResult code);
    // After the receive queue took a packet (`r` its result): a queue fault ends the connection,
    // else readers are woken when `readable` and `ack` goes out. True when observers are to be woken.
    bool queueAnsweredLocked(KResult r, bool readable, const KUDPPacket& ack, bool force);
    void startSender(uint32_t window);
    void sendControl(uint8_t type, KSocketEndpoint* to, uint32_t window);
    void wakeObservers();
    bool readableLocked();

    KSmartPtr<KSocket> m_udp;
    KSmartPtr<KUDPClock> m_clock;
    KSmartPtr<KUDPEvent> m_readEvent;
    KSmartPtr<KUDPEvent> m_writeEvent;
    KRunLoopWakeList m_wakeList;
    int32_t m_state;
    bool m_destroyed;
    KResult m_error;
    KSmartPtr<KUDPSender> m_sender;
    KSmartPtr<KUDPReceiver> m_receiver;
    KSmartPtr<KSocketEndpoint> m_peer;
    KSmartPtr<KUDPDestStream> m_stream;
    KSmartPtr<KUDPRecvQueue> m_queue;
    std::vector<KSmartPtr<KSocketKUDP>> m_acceptList;
    KSmartPtr<KData> m_writeKey;
    KSmartPtr<KData> m_readKey;
    uint64_t m_lastBytesWritten;
};
