#include "KNetScannerPort.h"

#include "core/KDate.h"
#include "net/KSocketEndpoint.h"

typedef KLocker<KRecursiveMutex> Lock;

KNetScannerPort::KNetScannerPort(bool answeredOnly) : m_answeredOnly(answeredOnly) {}

KNetScannerPort::~KNetScannerPort() { stop(); }

void KNetScannerPort::start() {
    Lock lock(m_mutex);
    if (m_thread)
        return;
    m_thread = KThread::threadWithSelector(kBind(this, &KNetScannerPort::scanThread), "KNetScannerPort", true);
    if (m_thread)
        m_thread->start();
}

void KNetScannerPort::stop() { stopThread(m_thread); }

void KNetScannerPort::setEarlierStagesDone() {
    Lock lock(m_mutex);
    m_earlierStagesDone = true;
}

int32_t KNetScannerPort::mostConnectsInProgress() {
    Lock lock(m_mutex);
    return m_mostInProgress;
}

void KNetScannerPort::closeService(KNetScannerService* service, int32_t* inProgress) {
    if (service->state == KNetScannerService::stateConnecting || service->socket)
        --*inProgress;
    service->state = KNetScannerService::stateClosed;
    if (service->socket)
        service->socket->close();
    service->socket = nullptr;
}

void KNetScannerPort::scanThread() {
    int32_t inProgress = 0;
    m_mutex.lock();
    bool cancelled = false;
    for (;;) {
        if (KThread::isCurrentThreadCancelled()) {
            cancelled = true;
            break;
        }
        const double now = KDate::timeIntervalSinceReferenceDate();
        bool pending = false;
        bool progress = false;
        KSmartPtr<KArray> hosts = m_hosts;
        const uint64_t hostCount = hosts ? hosts->count() : 0;
        for (uint64_t h = 0; h < hostCount; ++h) {
            KSmartPtr<KNetScannerServer> host = hosts->objectOfClassAtIndex<KNetScannerServer>(h);
            if (!host)
                continue;
            if (m_answeredOnly) {
                if (!m_earlierStagesDone)
                    pending = true;
                if (!host->isNetBIOSAnswered() && !host->isAlive())
                    continue;
            }
            KSmartPtr<KSocketAddress> address = host->firstAddress();
            if (!address) {
                if (host->isResolvable())
                    pending = true;
                continue;
            }
            KSmartPtr<KArray> services = host->services();
            for (uint64_t s = 0; s < services->count(); ++s) {
                KSmartPtr<KNetScannerService> service = services->objectOfClassAtIndex<KNetScannerService>(s);
                if (!service || service->state == KNetScannerService::stateClosed)
                    continue;
                pending = true;
                switch (service->state) {
                case KNetScannerService::stateIdle: {
                    if (inProgress >= m_limit)
                        break;
                    KSmartPtr<KSocketEndpoint> endpoint =
                        KSocketEndpoint::endpointWithAddress(address, int64_t(service->port));
                    KSmartPtr<KSocket> socket = KSocket::socketWithFamilyAndKind(address->family(), KSocketKindTCP);
                    const KResult result = socket && endpoint ? socket->connect(endpoint) : KResultFail;
                    if (result == KResultInProgress || result == KResultOK) {
                        ++inProgress;
                        if (inProgress > m_mostInProgress)
                            m_mostInProgress = inProgress;
                        service->socket = socket;
                        service->lastActivity = now;
                        progress = true;
                        if (result == KResultInProgress) {
                            service->state = KNetScannerService::stateConnecting;
                        } else {
                            // A connect that is done at once (a local peer) is a connection like
                            // any other: its probe runs.
                            service->state = KNetScannerService::stateConnected;
                            service->probeStep(m_timeout);
                        }
                    } else {
                        service->state = KNetScannerService::stateClosed;
                        if (socket)
                            socket->close();
                    }
                    break;
                }
                case KNetScannerService::stateConnecting: {
                    const KResult result = service->socket->pollConnectWithTimeout(0);
                    if (result == KResultInProgress) {
                        if (now - service->lastActivity > m_timeout)
                            closeService(service, &inProgress);
                    } else if (result >= 0) {
                        service->state = KNetScannerService::stateConnected;
                        service->lastActivity = now;
                        if (service->probeStep(m_timeout))
                            progress = true;
                    } else {
                        closeService(service, &inProgress);
                        progress = true;
                    }
                    break;
                }
                case KNetScannerService::stateDone:
                    if (service->valid) {
                        m_mutex.unlock();
                        reportFound(host);
                        m_mutex.lock();
                    }
                    closeService(service, &inProgress);
                    progress = true;
                    break;
                default:
                    if (service->probeStep(m_timeout))
                        progress = true;
                    break;
                }
            }
        }
        if (KThread::isCurrentThreadCancelled()) {
            cancelled = true;
            break;
        }
        if (!pending && !progress)
            break;
        if (!progress) {
            m_mutex.unlock();
            KThread::sleepForTimeInterval(0.01);
            m_mutex.lock();
        }
    }
    m_mutex.unlock();
    if (!cancelled)
        reportFinished();
}
