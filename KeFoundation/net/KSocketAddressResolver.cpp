#include "net/KSocketAddressResolver.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLockedValue.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "net/KSocketAddress.h"
#include "net/KSocketAddressResolverPosix.h"

#include <utility>

namespace {

const char kThreadName[] = "KSocketAddressResolver";

}  // namespace

KSocketAddressResolver::KSocketAddressResolver() : m_cancelled(false), m_notifying(false) {}

KSocketAddressResolver::~KSocketAddressResolver() {
    // A lookup whose thread never ran still holds its observers' targets.
    if (m_notifying) {
        m_notifying = false;
        for (KSmartPtr<KSocketAddressResolverObserver>& observer : m_observers)
            observer->releaseTarget();
    }
}

KSmartPtr<KSocketAddressResolver> KSocketAddressResolver::create() { return kNew<KSocketAddressResolverPosix>(); }

void KSocketAddressResolver::addObserver(KSocketAddressResolverObserver* observer) {
    if (!observer)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_observers.emplace_back(observer);
}

KSmartPtr<KArray> KSocketAddressResolver::result() { return kLockedValue(m_mutex, m_result); }

bool KSocketAddressResolver::isCancelled() { return kLockedValue(m_mutex, m_cancelled); }

void KSocketAddressResolver::startLookupLocked(KString* host) {
    // A start while a lookup is in flight leaves it alone, its host included: the thread may
    // not have read the host yet.
    if (m_thread)
        return;
    m_host = host ? host->stringByTrimmingWhitespace() : nullptr;
    m_notifying = true;
    for (KSmartPtr<KSocketAddressResolverObserver>& observer : m_observers)
        observer->retainTarget();
    m_thread = KThread::threadWithSelector(kBind(this, &KSocketAddressResolver::lookupThreadBody), kThreadName, true);
    m_thread->start();
}

void KSocketAddressResolver::resolveAsynchronously(KString* host) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    startLookupLocked(host);
}

KSmartPtr<KArray> KSocketAddressResolver::resolveSynchronously(KString* host) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    startLookupLocked(host);
    // The lookup is over when its observers are done with; a cancel ends the wait early.
    while (m_notifying && !m_cancelled)
        m_finished.waitWithTimeout(m_mutex.native(), -1);
    m_thread = nullptr;
    return m_result;
}

void KSocketAddressResolver::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cancelled = true;
    m_finished.broadcast();
}

void KSocketAddressResolver::lookupThreadBody() {
    KSmartPtr<KSocketAddressResolver> self(this);
    KSmartPtr<KString> host;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        host = m_host;
    }
    KSmartPtr<KArray> addresses = resolve(host);

    std::vector<KSmartPtr<KSocketAddressResolverObserver>> observers;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_result = addresses;
        if (!m_cancelled)
            observers = m_observers;
    }
    for (KSmartPtr<KSocketAddressResolverObserver>& observer : observers)
        observer->perform(this, host, addresses);

    // The targets are let go outside the lock: dropping the last reference to a target is
    // foreign code (a run loop's destruction cancels this very resolver).
    std::vector<KSmartPtr<KSocketAddressResolverObserver>> release;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_notifying) {
            m_notifying = false;
            release = m_observers;
        }
        m_finished.broadcast();
    }
    for (KSmartPtr<KSocketAddressResolverObserver>& observer : release)
        observer->releaseTarget();
}

KSmartPtr<KSocketAddress> KSocketAddressResolver::addressFromHostTable(KString* host, KDictionary* table) {
    if (!host || !table)
        return nullptr;
    KSmartPtr<KString> key = host->stringByTrimmingWhitespace();
    KSmartPtr<KArray> values = kQueryClass<KArray>(table->objectForKey(key));
    if (!values || values->count() == 0)
        return nullptr;
    KSmartPtr<KString> first = kQueryClass<KString>(values->objectAtIndex(0));
    if (!first)
        return nullptr;
    return KSocketAddress::addressWithString(first);
}
