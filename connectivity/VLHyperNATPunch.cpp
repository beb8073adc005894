#include "VLHyperNATPunch.h"

#include "core/KLog.h"
#include "net/KIOUDPStream.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

namespace {

const char* const kModule = "VLHyperNATPunch";
const uint8_t kDatagram = '1';
// A datagram the socket could not take while no write wait was possible is tried again after
// this pause.
const double kRetryDelay = 0.001;

}  // namespace

VLHyperNATPunch::VLHyperNATPunch(KRunLoop* runLoop, KSocketAddress* address, uint64_t startPort, uint64_t portCount,
                                 KSocket* socket, int64_t ttl)
    : m_runLoop(runLoop),
      m_address(address),
      m_target(address ? KSocketEndpoint::endpointWithAddress(address, 0) : nullptr),
      m_startPort(startPort),
      m_portCount(portCount),
      m_socket(socket),
      m_ttl(ttl),
      m_nextPort(startPort),
      m_sent(0),
      m_savedTTL(-1),
      m_started(false),
      m_finished(false),
      m_stopped(false) {}

VLHyperNATPunch::~VLHyperNATPunch() { stop(); }

void VLHyperNATPunch::start() {
    if (m_started || !m_socket || !m_target)
        return;
    m_started = true;
    logMessage(kModule, nullptr, kLogDebug, "starting local NAT punch");
    long long ttl = -1;
    if (m_socket->ttl(&ttl) == KResultOK)
        m_savedTTL = ttl;
    else
        logMessage(kModule, nullptr, kLogDebug, "Failed to obtain original TTL value");
    m_stream = KIOUDPStream::initWithSocket(m_socket);
    sendNext();
}

void VLHyperNATPunch::sendNext() {
    if (m_stopped || m_finished)
        return;
    KSmartPtr<VLHyperNATPunch> self(this);
    while (m_nextPort < m_startPort + m_portCount) {
        if (m_socket->setTTL(m_ttl) != KResultOK)
            logMessage(kModule, nullptr, kLogDebug, "Failed to set UDP TTL to %d", int(m_ttl));
        m_target->setPort(int32_t(m_nextPort));
        const KResult result =
            m_stream->sendDatagram(&kDatagram, 1, m_target, kSelector(this, &VLHyperNATPunch::resumed));
        if (result == KResultNotReady) {
            // The stream has no run loop of its own to wait on (it never reads): try this port
            // again shortly.
            if (m_runLoop)
                m_runLoop->performSelectorAfterDelay(kBind(this, &VLHyperNATPunch::sendNext), kRetryDelay);
            return;
        }
        m_nextPort++;
        if (result == KResultInProgress) {
            m_sent++;
            return;  // resumed continues once the datagram has gone
        }
        if (result != KResultOK) {
            logMessage(kModule, nullptr, kLogDebug, "err %d, terminating", int(result));
            if (m_nextPort >= m_startPort + m_portCount)
                logMessage(kModule, nullptr, kLogDebug, "finished local NAT punch");
            end();
            return;
        }
        m_sent++;
    }
    logMessage(kModule, nullptr, kLogDebug, "finished local NAT punch");
    end();
}

void VLHyperNATPunch::resumed(KResult) { sendNext(); }

void VLHyperNATPunch::end() {
    m_finished = true;
    // The socket carries the peer-to-peer datagrams and the KUDP connection next; they must not
    // die a few hops out.
    if (m_savedTTL >= 0 && m_socket && m_socket->setTTL(m_savedTTL) != KResultOK)
        logMessage(kModule, nullptr, kLogDebug, "Failed to restore UDP TTL to %d", int(m_savedTTL));
}

void VLHyperNATPunch::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_runLoop)
        m_runLoop->cancelPerformSelectorsWithTarget(this);
    if (m_stream)
        m_stream->stopWriting();
    if (m_started && !m_finished)
        end();
}
