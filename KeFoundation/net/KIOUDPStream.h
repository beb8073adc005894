// Datagrams over a UDP socket on a run loop. Each arming by startReadingWithDelegate delivers
// one datagram or one failure; a delegate that re-arms from inside its call gets, within the same
// event, every datagram that is already queued. A send that the socket cannot take at once is
// kept (only the last such one) and sent when the socket becomes writable.
//
// Datagrams longer than 2048 bytes do not fit: such a datagram is reported with KResultOverflow (Overflow)
// and dropped, never handed on cut short.
//
// Runs on the run loop's thread, without a lock; the owner keeps it alive while registered.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KData;
class KIOUDPStream;
class KMutableData;
class KRunLoop;
class KSocket;
class KSocketEndpoint;

// Performed with (the stream, the sender or null, the datagram or null, the result). The
// datagram is the stream's own buffer, valid until the next delivery.
typedef KSelectorMethod<KIOUDPStream*, KSocketEndpoint*, KData*, KResult> KIOUDPStreamDelegate;
// Performed with the result of a send that had to wait.
typedef KSelectorMethod<KResult> KIOUDPStreamSendCompletion;

K_CLASS_STATICS(KIOUDPStream);

class KIOUDPStream : public KInherits<KObject, KIOUDPStream_statics::typeNameVal> {
public:
    // The largest datagram delivered.
    static constexpr uint64_t kMaximumDatagram = 2048;

    explicit KIOUDPStream(KSocket* socket);
    ~KIOUDPStream() override;

    // Nothing is registered yet.
    static KSmartPtr<KIOUDPStream> initWithSocket(KSocket* socket);

    void startReadingWithDelegate(KRunLoop* runLoop, KIOUDPStreamDelegate* delegate);
    void stopReading();
    void stopWriting();
    // 0 when the socket took the datagram (the completion is not performed); KResultInProgress when it has to
    // wait (the completion is performed later with the send's result); another failure at once.
    // Waiting needs the run loop of startReadingWithDelegate: without it a datagram that would
    // block answers KResultNotReady and is dropped.
    KResult sendDatagram(const void* bytes, uint64_t length, KSocketEndpoint* address,
                         KIOUDPStreamSendCompletion* completion);

    KSocket* socket() const { return m_socket.get(); }

private:
    void receive(KObject* source, uint32_t events);
    void sendReady(KObject* source, uint32_t events);

    KSmartPtr<KRunLoop> m_runLoop;
    const KSmartPtr<KSocket> m_socket;
    KSmartPtr<KMutableData> m_receiveBuffer;
    KSmartPtr<KIOUDPStreamDelegate> m_delegate;
    bool m_readSourceRegistered;
    bool m_reading;
    bool m_writeSourceRegistered;
    std::vector<uint8_t> m_pendingDatagram;
    KSmartPtr<KSocketEndpoint> m_pendingAddress;
    KSmartPtr<KIOUDPStreamSendCompletion> m_completion;
};
