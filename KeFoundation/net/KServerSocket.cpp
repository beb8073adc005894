#include "net/KServerSocket.h"

#include "core/KRunLoop.h"

KResult KServerSocket::acceptWithTimeout(KSmartPtr<KSocket>* socket, double timeout) {
    const KResult wait = pollReadWithTimeout(timeout);
    if (wait != KResultOK)
        return wait == KResultNoData ? KResultTimeout : wait;
    return accept(socket);
}

bool KServerSocket::takeScheduledAcceptLocked(KSmartPtr<KRunLoop>& runLoop,
                                              KSmartPtr<KSocketAcceptSelector>& selector) {
    if (!m_acceptScheduled)
        return false;
    m_acceptScheduled = false;
    runLoop = m_acceptRunLoop;
    selector = m_acceptSelector;
    m_acceptRunLoop = nullptr;
    m_acceptSelector = nullptr;
    return true;
}

KResult KServerSocket::acceptAsync(KRunLoop* runLoop, KSocketAcceptSelector* selector, const char* name) {
    if (!runLoop)
        return KResultInvalidArguments;
    uint64_t generation;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_acceptScheduled)
            return KResultOK;
        m_acceptScheduled = true;
        m_acceptRunLoop = runLoop;
        m_acceptSelector = selector;
        if (selector)
            selector->retainTarget();
        generation = ++m_acceptGeneration;
        m_acceptCancelled = false;
    }

    const KResult added = runLoop->addSource(this, kSelector(this, &KServerSocket::acceptReady), KRunLoopSourceRead,
                                             name ? name : "serversocket accept");
    bool removeAgain = false;
    KSmartPtr<KSocketAcceptSelector> dropped;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_acceptGeneration == generation) {
            // A failed registration would never report a connection: undo, and say so now.
            KSmartPtr<KRunLoop> unused;
            const bool undone = kFailed(added) && takeScheduledAcceptLocked(unused, dropped);
            if (!undone && m_acceptCancelled)
                removeAgain = true;
        }
    }
    if (removeAgain)
        runLoop->removeSource(this, KRunLoopSourceRead);
    if (dropped)
        dropped->releaseTarget();
    return kFailed(added) ? added : KResultOK;
}

void KServerSocket::acceptReady(KObject*, uint32_t events) {
    KSmartPtr<KSocket> self(this);
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KSocketAcceptSelector> selector;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!takeScheduledAcceptLocked(runLoop, selector))
            return;  // cancelled after the loop picked the event up
    }
    // Out before the selector runs, so that the selector may register for the next connection.
    if (runLoop)
        runLoop->removeSource(this, KRunLoopSourceRead);
    KResult result;
    KSmartPtr<KSocket> accepted;
    if (events & KRunLoopEventError)
        result = KResultFail;
    else if (events & KRunLoopEventEndOfStream)
        result = KResultEndOfStream;
    else
        result = accept(&accepted);
    if (selector) {
        selector->perform(this, result, accepted.get());
        selector->releaseTarget();
    }
}

void KServerSocket::cancelAccept() {
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KSocketAcceptSelector> selector;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_acceptCancelled = true;
        takeScheduledAcceptLocked(runLoop, selector);
    }
    if (runLoop)
        runLoop->removeSource(this, KRunLoopSourceRead);
    if (selector)
        selector->releaseTarget();
}
