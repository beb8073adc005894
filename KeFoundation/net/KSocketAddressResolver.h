// Host name to addresses, off the caller's thread. Each resolver runs one lookup on a registered
// thread of its own named "KSocketAddressResolver" (shut-down waits for it); callers make a new
// resolver for every lookup.
//
// Asynchronous use: add observers, then resolveAsynchronously. Each observer is performed on the
// lookup thread with (resolver, host, addresses or null), outside the resolver's lock and in the
// order they were added; an observer that wants its work elsewhere hands it over itself.
// Synchronous use: resolveSynchronously blocks until the lookup ends or cancel is called.
//
// Cancelling never interrupts the system call: the thread runs to its end, but the observers of
// that lookup are not performed and a synchronous caller returns at once.
#pragma once

#include "core/KCondition.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

#include <vector>

class KArray;
class KDictionary;
class KSocketAddress;
class KSocketAddressResolver;
class KString;
class KThread;

// Performed with (the resolver, the host as looked up, the array of KSocketAddress or null).
typedef KSelectorMethod<KSocketAddressResolver*, KString*, KArray*> KSocketAddressResolverObserver;

K_CLASS_STATICS(KSocketAddressResolver);

class KSocketAddressResolver
    : public KInheritsImplements1<KObject, MCancellable, KSocketAddressResolver_statics::typeNameVal> {
public:
    ~KSocketAddressResolver() override;

    // A new resolver over the system's getaddrinfo.
    static KSmartPtr<KSocketAddressResolver> create();

    // The blocking lookup itself, run on the resolver's thread without its lock: an array of
    // KSocketAddress in the system's order, or null when nothing was found.
    virtual KSmartPtr<KArray> resolve(KString* host) = 0;
    // Starts the lookup (when this resolver has not run one yet) and waits for it. Answers the
    // addresses, or what the resolver held when it was cancelled (null for a fresh one).
    virtual KSmartPtr<KArray> resolveSynchronously(KString* host);
    // Starts the lookup unless this resolver already has a thread.
    virtual void resolveAsynchronously(KString* host);
    // MCancellable; from any thread, never blocks on the lookup.
    void cancel() override;

    // Before the lookup starts. The resolver keeps the observer until it is destroyed.
    void addObserver(KSocketAddressResolverObserver* observer);

    // The addresses of the last finished lookup, or null.
    KSmartPtr<KArray> result();
    bool isCancelled();

    // Blocking, on the caller's thread: the first IPv4 or IPv6 address, or null.
    static KSmartPtr<KSocketAddress> resolveHostName(KString* host);
    // The host (trimmed) looked up in a table whose values are arrays of address texts: the
    // first text of its array as an address, or null. Nothing goes to the network.
    static KSmartPtr<KSocketAddress> addressFromHostTable(KString* host, KDictionary* table);

protected:
    KSocketAddressResolver();

private:
    // Under m_mutex.
    void startLookupLocked(KString* host);
    void lookupThreadBody();

    // Guards every field below; never held while the lookup runs or an observer is performed.
    KRecursiveMutex m_mutex;
    KCondition m_finished;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<KString> m_host;
    bool m_cancelled;
    // From the start of a lookup until its observers have let their targets go.
    bool m_notifying;
    KSmartPtr<KArray> m_result;
    std::vector<KSmartPtr<KSocketAddressResolverObserver>> m_observers;
};
