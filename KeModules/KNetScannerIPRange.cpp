#include "KNetScannerIPRange.h"

typedef KLocker<KRecursiveMutex> Lock;

KNetScannerIPRange::KNetScannerIPRange() = default;

KNetScannerIPRange::~KNetScannerIPRange() = default;

void KNetScannerIPRange::setHosts(KArray* hosts) {
    Lock lock(m_mutex);
    m_hosts = hosts;
}

bool KNetScannerIPRange::isAvailable() { return true; }

bool KNetScannerIPRange::stopThread(KSmartPtr<KThread>& thread, const std::function<void()>& wake) {
    m_mutex.lock();
    KSmartPtr<KThread> running = thread;
    if (!running) {
        m_mutex.unlock();
        return false;
    }
    running->cancel();
    if (wake)
        wake();
    m_mutex.unlock();
    running->join();
    m_mutex.lock();
    if (thread == running)
        thread = nullptr;
    m_mutex.unlock();
    return true;
}

KSmartPtr<KNetScannerServer> KNetScannerIPRange::hostWithAddress(KSocketAddress* address) {
    Lock lock(m_mutex);
    if (!m_hosts || !address)
        return nullptr;
    for (uint64_t i = 0; i < m_hosts->count(); ++i) {
        KSmartPtr<KNetScannerServer> host = m_hosts->objectOfClassAtIndex<KNetScannerServer>(i);
        KSmartPtr<KSocketAddress> first = host ? host->firstAddress() : nullptr;
        if (first && first->isEqual(address))
            return host;
    }
    return nullptr;
}

void KNetScannerIPRange::reportFound(KNetScannerServer* host) {
    std::vector<KSmartPtr<KNetScannerIPRangeFoundSelector>> observers = foundObservers;
    for (KSmartPtr<KNetScannerIPRangeFoundSelector>& observer : observers)
        observer->perform(this, host);
}

void KNetScannerIPRange::reportFinished() {
    std::vector<KSmartPtr<KNetScannerIPRangeFinishedSelector>> observers = finishedObservers;
    for (KSmartPtr<KNetScannerIPRangeFinishedSelector>& observer : observers)
        observer->perform(this);
}
