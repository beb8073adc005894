// Address to host name, off the caller's thread: network discovery names the computers it finds
// with it. One lookup per resolver, on a registered thread named "KSocketAddressResolver".
// Observers are performed on the lookup thread with (resolver, address, name or null).
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"

#include <vector>

class KSocketAddress;
class KSocketHostResolver;
class KString;
class KThread;

typedef KSelectorMethod<KSocketHostResolver*, KSocketAddress*, KString*> KSocketHostResolverObserver;

K_CLASS_STATICS(KSocketHostResolver);

class KSocketHostResolver : public KInherits<KObject, KSocketHostResolver_statics::typeNameVal> {
public:
    ~KSocketHostResolver() override;

    static KSmartPtr<KSocketHostResolver> hostResolverWithAddress(KSocketAddress* address);

    // The blocking reverse lookup, on the resolver's thread without its lock; null when the
    // address has no name (a numeric answer does not count).
    virtual KSmartPtr<KString> resolve(KSocketAddress* address) = 0;

    // Before start.
    void addObserver(KSocketHostResolverObserver* observer);
    // Starts the lookup unless it was started before.
    void start();
    // The observers of a lookup in flight are then not performed.
    void cancel();

protected:
    explicit KSocketHostResolver(KSocketAddress* address);

private:
    void lookupThreadBody();

    // Guards every field below; never held while the lookup runs or an observer is performed.
    KRecursiveMutex m_mutex;
    KSmartPtr<KSocketAddress> m_query;
    KSmartPtr<KThread> m_thread;
    bool m_cancelled;
    bool m_notifying;
    std::vector<KSmartPtr<KSocketHostResolverObserver>> m_observers;
};
