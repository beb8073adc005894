#include "VLConnectorTunnel.h"

#include "core/KArray.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "net/KIORelay.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

namespace {

const char kModule[] = "VLConnectorTunnelImpl";

}  // namespace

VLConnectorTunnelImpl::VLConnectorTunnelImpl() : m_running(KMutableArray::array()), m_stopping(false) {}

VLConnectorTunnelImpl::~VLConnectorTunnelImpl() { logMessage(kModule, this, kLogDebug, "destroyed"); }

KResult VLConnectorTunnelImpl::start(MVLRelaySource* relays, KSocketEndpoint* target) {
    if (!relays || !target)
        return KResultInvalidArguments;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_relays = relays;
        m_target = target;
    }
    KSmartPtr<KSocket> socket =
        KSocket::tcpSocketBoundToEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0), true);
    KSmartPtr<KServerSocket> listener(kQueryClass<KServerSocket>(socket));
    if (!listener)
        return KResultFail;
    KSmartPtr<KSocketEndpoint> entry = listener->localAddress();
    if (!entry || listener->listen(1) != KResultOK)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "entry addr %K", static_cast<KObject*>(entry.get()));
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_listener = listener;
    m_entryAddress = entry;
    m_thread =
        KThread::threadWithSelector(kBind(this, &VLConnectorTunnelImpl::threadBody), "VLConnectorTunnelImpl", true);
    if (!m_thread)
        return KResultFail;
    m_thread->start();
    return KResultOK;
}

KSmartPtr<KSocketEndpoint> VLConnectorTunnelImpl::entryAddress() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_entryAddress;
}

uint64_t VLConnectorTunnelImpl::relayCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_running ? m_running->count() : 0;
}

void VLConnectorTunnelImpl::armAccept() {
    if (m_listener->acceptAsync(m_runLoop, kSelector(this, &VLConnectorTunnelImpl::didAccept),
                                "VLConnectorTunnel entry listener") < 0)
        logMessage(kModule, this, kLogDebug, "acceptAsync failed");
}

void VLConnectorTunnelImpl::threadBody() {
    KSmartPtr<KRunLoop> loop = KRunLoop::runLoop();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_runLoop = loop;
        if (!loop)
            return;
        // A stop that came before the loop existed ends the thread at once.
        if (m_stopping)
            return;
        armAccept();
    }
    loop->runUntilStopped();
    KSmartPtr<KMutableArray> relays;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_listener->cancelAccept();
        relays = m_running;
        m_running = nullptr;
    }
    // The relays stop as they go, on the thread that ran them.
    if (relays)
        for (uint64_t i = 0; i < relays->count(); ++i)
            if (KSmartPtr<KIORelay> relay = relays->objectOfClassAtIndex<KIORelay>(i))
                relay->stop();
}

void VLConnectorTunnelImpl::didAccept(KSocket*, KResult code, KSocket* accepted) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (code != KResultOK) {
        logMessage(kModule, this, kLogDebug, "didAccept fail");
        tunnelFail(code);
        return;
    }
    KSmartPtr<KSocket> local(accepted);
    KSmartPtr<MVLRelaySource> relays = m_relays;
    const uint16_t port = uint16_t(m_target->port());
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    m_mutex.unlock();
    const KResult result = relays->startRelay(port, false, &input, &output);
    m_mutex.lock();
    if (result < 0) {
        logMessage(kModule, this, kLogDebug, "vlpclient failed startRelay");
        tunnelFail(result);
        if (local)
            local->close();
        return;
    }
    if (!m_running)
        return;
    logMessage(kModule, this, kLogDebug, "starting relay");
    KSmartPtr<KIORelay> relay = KIORelay::relayWithStreams(m_runLoop, KSocketInputStream::inputStreamWithSocket(local),
                                                           KSocketOutputStream::outputStreamWithSocket(local), input,
                                                           output, "VLConnectorGSTunnel");
    relay->addObserver(kSelector(this, &VLConnectorTunnelImpl::relayFailed));
    m_running->addObject(relay);
    relay->start();
    armAccept();
}

void VLConnectorTunnelImpl::relayFailed(KIORelay* relay, KResult code) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "relay failed %d", code);
    if (!m_running)
        return;
    KSmartPtr<KIORelay> keep(relay);
    relay->stop();
    // Released on the loop's next turn: its own direction is still on the stack.
    m_runLoop->performSelector(kBind(this, &VLConnectorTunnelImpl::dropRelay, keep), false);
}

void VLConnectorTunnelImpl::dropRelay(KIORelay* relay) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_running)
        m_running->removeObject(relay);
}

void VLConnectorTunnelImpl::tunnelFail(int32_t code) {
    logMessage(kModule, this, kLogDebug, "tunnel fail");
    KSmartPtr<VLConnectorTunnelImpl> self(this);
    std::vector<KSmartPtr<VLConnectorTunnelFailedHandler>> handlers = failedHandlers;
    for (const KSmartPtr<VLConnectorTunnelFailedHandler>& handler : handlers)
        handler->perform(this, code);
}

void VLConnectorTunnelImpl::stop() {
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_stopping = true;
        if (m_runLoop)
            m_runLoop->stop();
        thread = m_thread;
        m_thread = nullptr;
    }
    if (thread) {
        thread->cancel();
        thread->join();
    }
}
