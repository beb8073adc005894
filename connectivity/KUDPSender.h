// The sending half of one KUDP connection, on a thread of its own ("KUDPSender"): it keeps data
// and message packets until the peer acknowledges them, cuts data packets from the channels'
// output streams, repeats the connect request, sends keep-alives on an idle link, retransmits on
// a time-out, writes the acks of the receive side, and keeps what is in flight within the
// smaller of the congestion window and the peer's window. A pass sends at most 4 packets and
// then waits at most 1 ms.
//
// Time-outs, on the sender's KUDPClock: the connect request is repeated every 0.5 s and fails
// after 6 attempts (KResultHostDown); the retransmit timer measures silence (no ack, no packet
// sent for the first time) and doubles from 1 s up to 8 s, resending what was in flight at each
// expiry (1, 3, 7, 15, 23 ... 55 s) and failing 63 s after the last reset (KResultTimeout); an
// idle link sends a keep-alive every 30 s and fails at the fifth expiry without an ack (150 s).
#pragma once

#include "KUDPPacket.h"
#include "MNetworkRateInfo.h"

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class KAESCryptorCBC;
class KCondition;
class KData;
class KSocket;
class KSocketEndpoint;
class KThread;
class KUDPCC;
class KUDPClock;
class KUDPDestStream;
class KUDPEvent;

K_CLASS_STATICS(KUDPSender);

class KUDPSender : public KInherits<KObject, KUDPSender_statics::typeNameVal> {
public:
    KUDPSender(KSocket* udpSocket, KSocketEndpoint* peer, uint32_t packetSize, int64_t window, KUDPClock* clock);
    ~KUDPSender() override;

    void start();
    // Ends the thread and cancels the streams; from the sender's own thread, or with `wait` false,
    // it does not wait for the thread to end. A later stop that may wait does wait.
    void stop(bool wait = true);
    // Called once, on the sender's thread, with the failure's code.
    void setFailureHandler(std::function<void(KResult)> handler);

    void startConnect(uint32_t window);
    void dropConnectPacket();
    void setPeerWindow(int64_t window);
    // The receive side's ack policy: sends at once or holds the ack back for up to 50 ms.
    KResult sendAck(const KUDPPacket& ack, bool force, bool keepReceiveTime);
    void onAck(const KUDPPacket& ack);
    KResult sendMessage(uint16_t channel, const void* bytes, uint64_t length, double timeSpan);
    KSmartPtr<KUDPDestStream> outputStreamForChannel(uint16_t channel, KUDPEvent* spaceEvent, uint64_t bufferSize);
    NetworkRateInfo networkRateInfo();
    uint64_t bytesTaken();
    void setWriteKey(KData* key);
    // True once the streams are empty and every data packet was acknowledged; waits at most
    // `seconds` (real time) for it, woken by acks.
    bool waitUntilDrained(double seconds);
    bool hasFailed();

    // ---- Statistics and the tests' view.
    uint64_t retransmissions();
    uint64_t packetsSent();
    int64_t congestionWindow();
    uint64_t queuedPackets();
    // Wakes the thread now (a test that moved its clock).
    void wake();

private:
    friend class KUDPSenderTestAccess;

    void run();
    bool cancelled();
    void fail(KResult code);
    void resetTimers(double now);
    // Sends what the window allows; `fresh` tells whether a packet went out for the first time.
    KResult sendWindow(int* sent, bool* fresh, double now);
    int64_t windowLimit();
    KUDPPacket* nextPacketFromStreams(double now);
    bool fillFromStream(KUDPPacket* packet, KUDPDestStream* stream);
    KResult sendPacket(KUDPPacket* packet, double now);
    KResult fastRetransmit(KUDPPacket* packet, double now);
    KResult writePacket(KUDPPacket* packet);
    KResult writeDatagram(const uint8_t* bytes, uint32_t length);
    KResult sendKeepAlive(double now);
    KResult sendAckNow(KUDPPacket* ack, double now);
    // Acknowledgement and loss.
    void updateRtt(double sample);
    int64_t applyCumulativeAck(uint16_t cumulative, uint16_t echoed, double now, double hold);
    KResult applyAckRanges(const KUDPPacket& ack, double now, double hold, int64_t* bytes, double* rttSample,
                           bool* highestSet, uint16_t* highest);
    KResult detectLosses(const KUDPPacket& ack, double now, double hold, int64_t* bytes, double* rttSample,
                         int64_t* lost, bool* lossSeen, uint16_t* highestLost);
    void packetLost(KUDPPacket* packet, bool* retransmitted, double now);
    void leaveFlight(KUDPPacket* packet);
    void dropMessagesFromFlight();
    void shiftSequenceIfNeeded(double now);
    void sendShiftSequence(uint16_t sequence, double now);
    KUDPPacket* takeRecord();
    void recycle(KUDPPacket* packet);
    bool drainedLocked();

    KRecursiveMutex m_mutex;
    KSmartPtr<KUDPEvent> m_event;
    KSmartPtr<KUDPEvent> m_ackEvent;
    KSmartPtr<KSocket> m_udp;
    KSmartPtr<KSocketEndpoint> m_peer;
    KSmartPtr<KUDPClock> m_clock;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<KUDPCC> m_cc;
    uint32_t m_packetSize;
    double m_startTime;
    std::deque<KUDPPacket*> m_queue;
    KUDPPacketPool m_free{4096};
    int64_t m_bytesInFlight = 0;
    int64_t m_packetsInFlight = 0;
    int m_recoveryState = 0;
    uint16_t m_recoveryPoint = 0;
    uint16_t m_lastCumulative = 0;
    uint16_t m_lastEchoed = 0;
    int m_burstLimit = 4;
    int64_t m_peerWindow;
    uint16_t m_nextSequence = 1;
    uint16_t m_nextTransmissionId = 1;
    double m_lastAckTime = -1;
    double m_lastDataTime = -1;
    uint16_t m_lastAckedSequence = 0;
    bool m_pendingAck = false;
    KUDPPacket m_pendingAckRecord;
    double m_srtt = 0;
    double m_rttVar = 0;
    bool m_rttEstimated = false;
    double m_rto = 1.0;
    double m_rtoDeadline = -1;
    double m_rtoSince = 0;  // the timer's last reset
    KUDPPacket m_keepAlive;
    int m_keepAliveCount = 0;
    double m_keepAliveDeadline = -1;
    KUDPPacket* m_connectPacket = nullptr;
    double m_nextConnectTime = 0;
    int m_connectAttempts = 0;
    std::vector<KSmartPtr<KUDPDestStream>> m_streams;
    size_t m_position = 0;
    size_t m_highPosition = 0;
    KSmartPtr<KData> m_writeKey;
    KSmartPtr<KAESCryptorCBC> m_cryptor;
    std::function<void(KResult)> m_failureHandler;
    bool m_failed = false;
    KResult m_failCode = KResultOK;
    bool m_stopped = false;
    uint64_t m_bytesTaken = 0;
    uint64_t m_retransmissions = 0;
    uint64_t m_inProgress = 0;
    uint64_t m_packetsSent = 0;
    uint8_t m_datagram[KUDPDatagramCapacity] = {};
};
