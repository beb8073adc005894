#include "net/KIOUDPStream.h"

#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KRunLoop.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

namespace {

const char kModule[] = "KIOUDPStream";

}  // namespace

KIOUDPStream::KIOUDPStream(KSocket* socket)
    // One byte more than is ever delivered: a datagram that fills it was longer than allowed,
    // and the system has cut it.
    : m_socket(socket),
      m_receiveBuffer(KMutableData::dataWithLength(kMaximumDatagram + 1)),
      m_readSourceRegistered(false),
      m_reading(false),
      m_writeSourceRegistered(false) {}

KIOUDPStream::~KIOUDPStream() {
    stopReading();
    stopWriting();
}

KSmartPtr<KIOUDPStream> KIOUDPStream::initWithSocket(KSocket* socket) { return kNew<KIOUDPStream>(socket); }

void KIOUDPStream::startReadingWithDelegate(KRunLoop* runLoop, KIOUDPStreamDelegate* delegate) {
    m_delegate = delegate;
    if (!m_readSourceRegistered && runLoop && m_socket) {
        m_runLoop = runLoop;
        if (kSucceeded(m_runLoop->addSource(m_socket, kSelector(this, &KIOUDPStream::receive), KRunLoopSourceRead,
                                            "KIOUDPStream read")))
            m_readSourceRegistered = true;
    }
    m_reading = true;
}

void KIOUDPStream::stopReading() {
    m_reading = false;
    if (m_readSourceRegistered) {
        m_readSourceRegistered = false;
        m_runLoop->removeSource(m_socket, KRunLoopSourceRead);
    }
}

void KIOUDPStream::stopWriting() {
    if (m_writeSourceRegistered) {
        m_writeSourceRegistered = false;
        m_runLoop->removeSource(m_socket, KRunLoopSourceWrite);
    }
}

void KIOUDPStream::receive(KObject*, uint32_t events) {
    KSmartPtr<KIOUDPStream> self(this);
    m_reading = false;
    KResult result = KResultFail;
    if (events & KRunLoopEventRead) {
        for (;;) {
            m_receiveBuffer->setLength(kMaximumDatagram + 1);
            uint64_t count = 0;
            KSmartPtr<KSocketEndpoint> source;
            result = m_socket->receiveFrom(m_receiveBuffer->mutableBytes(), kMaximumDatagram + 1, &count, &source);
            if (result == KResultOK && count > kMaximumDatagram)
                result = KResultOverflow;
            if (result == KResultNoData) {
                result = KResultOK;
                break;
            }
            if (result != KResultOK)
                break;
            m_receiveBuffer->setLength(count);
            if (KSmartPtr<KIOUDPStreamDelegate> delegate = m_delegate)
                delegate->perform(this, source, m_receiveBuffer, KResultOK);
            if (!m_reading)
                break;
        }
    }
    if (result != KResultOK)
        if (KSmartPtr<KIOUDPStreamDelegate> delegate = m_delegate)
            delegate->perform(this, nullptr, nullptr, result);
    if (!m_reading && m_readSourceRegistered) {
        logMessage(kModule, this, kLogDebug, "removing source");
        m_readSourceRegistered = false;
        m_runLoop->removeSource(m_socket, KRunLoopSourceRead);
    }
}

KResult KIOUDPStream::sendDatagram(const void* bytes, uint64_t length, KSocketEndpoint* address,
                                   KIOUDPStreamSendCompletion* completion) {
    if (!m_socket)
        return KResultFail;
    const KResult result = m_socket->sendTo(bytes, length, nullptr, address);
    if (result != KResultInProgress)
        return result;
    if (!m_runLoop)
        return KResultNotReady;
    if (!m_writeSourceRegistered) {
        const KResult added = m_runLoop->addSource(m_socket, kSelector(this, &KIOUDPStream::sendReady),
                                                   KRunLoopSourceWrite, "KIOUDPStream write");
        if (kFailed(added))
            return added;  // nothing would ever send it
        m_writeSourceRegistered = true;
    }
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_pendingDatagram.assign(first, first + length);
    m_pendingAddress = address;
    m_completion = completion;
    return KResultInProgress;
}

void KIOUDPStream::sendReady(KObject*, uint32_t events) {
    KSmartPtr<KIOUDPStream> self(this);
    stopWriting();
    KResult result = KResultFail;
    if (events & KRunLoopEventWrite)
        result = m_socket->sendTo(m_pendingDatagram.data(), m_pendingDatagram.size(), nullptr, m_pendingAddress);
    m_pendingDatagram.clear();
    m_pendingAddress = nullptr;
    KSmartPtr<KIOUDPStreamSendCompletion> completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion->perform(result);
}
