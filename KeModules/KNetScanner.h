// The base of every discovery engine (the mDNS browser, the subnet sweep, the union of several).
// Its three handler lists are performed by posting: each handler carries a run loop (null: the
// main thread), so a handler never runs inside the scanner's notifying call. Handlers are added
// before start and removed after stop; the lists carry no lock.
#pragma once

#include "KNetScannerServer.h"
#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KSelector.h"

#include <vector>

class KNetScanner;

typedef KSelectorMethod<KNetScanner*> KNetScannerSelector;
typedef KSelectorMethod<KNetScanner*, KArray*> KNetScannerServersSelector;

// One handler list; it owns its handlers.
template <class Selector>
class KNetScannerHandlers {
public:
    void add(Selector* handler) {
        if (handler)
            m_handlers.push_back(KSmartPtr<Selector>(handler));
    }
    // Drops every handler whose target is the object.
    void removeTarget(const KObject* target) {
        std::vector<KSmartPtr<Selector>> kept;
        for (KSmartPtr<Selector>& handler : m_handlers)
            if (!handler->targetIsEqual(target))
                kept.push_back(handler);
        m_handlers.swap(kept);
    }
    uint64_t count() const { return m_handlers.size(); }
    template <class... Values>
    void performAll(Values&&... values) {
        std::vector<KSmartPtr<Selector>> snapshot = m_handlers;
        for (KSmartPtr<Selector>& handler : snapshot)
            handler->perform(values...);
    }

private:
    std::vector<KSmartPtr<Selector>> m_handlers;
};

K_CLASS_STATICS(KNetScanner);

class KNetScanner : public KInherits<KObject, KNetScanner_statics::typeNameVal> {
public:
    KNetScanner();
    ~KNetScanner() override;

    // Whether the scanner can deliver results now.
    virtual bool isAvailable() = 0;
    virtual void start() = 0;
    virtual bool isRunning() = 0;
    // No finished report is owed after a stop.
    virtual void stop() = 0;
    virtual void restart() = 0;

    // Drops every handler of the object from the three lists.
    void removeHandlersOfTarget(const KObject* target);

    KNetScannerHandlers<KNetScannerSelector> startObservers;
    KNetScannerHandlers<KNetScannerServersSelector> serversObservers;
    KNetScannerHandlers<KNetScannerSelector> finishObservers;

protected:
    void reportStart();
    // The whole current list of found hosts.
    void reportServers(KArray* servers);
    void reportFinish();
};
