/*
 * Looks up the host name of one address on its own thread and hands the result to the observers.
 * start retains the observers' targets and launches lookupThreadBody, which copies the query under
 * the lock, resolves without it, performs the observers and then releases the targets. m_notifying
 * records that the targets are retained, so that either the thread or the destructor releases
 * them, once.
 */
#include "net/KSocketHostResolver.h"

#include "core/KString.h"
#include "core/KThread.h"
#include "net/KSocketAddress.h"
#include "net/KSocketHostResolverPosix.h"

namespace {

// Both kinds of resolver share the thread name.
const char kThreadName[] = "KSocketAddressResolver";

}  // namespace

KSocketHostResolver::KSocketHostResolver(KSocketAddress* address)
    : m_query(address), m_cancelled(false), m_notifying(false) {}

KSocketHostResolver::~KSocketHostResolver() {
    if (m_notifying) {
        m_notifying = false;
        for (KSmartPtr<KSocketHostResolverObserver>& observer : m_observers)
            observer->releaseTarget();
    }
}

KSmartPtr<KSocketHostResolver> KSocketHostResolver::hostResolverWithAddress(KSocketAddress* address) {
    return kNew<KSocketHostResolverPosix>(address);
}

// A null observer is ignored. The target is retained by start, not here, so an observer added
// later would get the closing release without the matching retain.
void KSocketHostResolver::addObserver(KSocketHostResolverObserver* observer) {
    if (!observer)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_observers.emplace_back(observer);
}

void KSocketHostResolver::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // m_thread is not reset after the lookup, so a resolver runs once.
    if (m_thread)
        return;
    m_notifying = true;
    for (KSmartPtr<KSocketHostResolverObserver>& observer : m_observers)
        observer->retainTarget();
    m_thread = KThread::threadWithSelector(kBind(this, &KSocketHostResolver::lookupThreadBody), kThreadName, true);
    m_thread->start();
}

// Does not interrupt resolve: the thread finishes its lookup and then finds the flag. Set before
// start, it still lets the lookup run, but without performing the observers.
void KSocketHostResolver::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cancelled = true;
}

void KSocketHostResolver::lookupThreadBody() {
    // Keeps the resolver alive to the end of the body, even if an observer drops the last outside
    // reference.
    KSmartPtr<KSocketHostResolver> self(this);
    KSmartPtr<KSocketAddress> query;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        query = m_query;
    }
    KSmartPtr<KString> name = query ? resolve(query) : nullptr;

    std::vector<KSmartPtr<KSocketHostResolverObserver>> observers;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A cancel that comes after this copy is too late to hold the observers back.
        if (!m_cancelled)
            observers = m_observers;
    }
    for (KSmartPtr<KSocketHostResolverObserver>& observer : observers)
        observer->perform(this, query, name);

    std::vector<KSmartPtr<KSocketHostResolverObserver>> release;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_notifying) {
            m_notifying = false;
            release = m_observers;
        }
    }
    for (KSmartPtr<KSocketHostResolverObserver>& observer : release)
        observer->releaseTarget();
}
