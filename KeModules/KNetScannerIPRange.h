// A stage of the subnet sweep: it is handed the run's host list, works on a thread of its own,
// reports each host it finds and says when it has finished. The owner appends its handlers to
// the two lists before starting the stage; they are performed on the stage's thread.
#pragma once

#include "KNetScannerServer.h"
#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"
#include "core/KThread.h"

#include <functional>
#include <vector>

class KNetScannerIPRange;

typedef KSelectorMethod<KNetScannerIPRange*, KNetScannerServer*> KNetScannerIPRangeFoundSelector;
typedef KSelectorMethod<KNetScannerIPRange*> KNetScannerIPRangeFinishedSelector;

K_CLASS_STATICS(KNetScannerIPRange);

class KNetScannerIPRange : public KInherits<KObject, KNetScannerIPRange_statics::typeNameVal> {
public:
    KNetScannerIPRange();
    ~KNetScannerIPRange() override;

    virtual void setHosts(KArray* hosts);
    virtual bool isAvailable();
    virtual void start() = 0;
    virtual void stop() = 0;

    // The first host whose first address equals the address; null when none.
    KSmartPtr<KNetScannerServer> hostWithAddress(KSocketAddress* address);

    std::vector<KSmartPtr<KNetScannerIPRangeFoundSelector>> foundObservers;
    std::vector<KSmartPtr<KNetScannerIPRangeFinishedSelector>> finishedObservers;

protected:
    void reportFound(KNetScannerServer* host);
    void reportFinished();
    // Cancels the stage's thread held in `thread` and waits for it to end with the lock released,
    // then clears `thread` unless another thread took its place; `wake`, run under the lock right
    // after the cancel, unblocks what the thread waits in. False when no thread ran.
    bool stopThread(KSmartPtr<KThread>& thread, const std::function<void()>& wake = nullptr);

    KRecursiveMutex m_mutex;
    KSmartPtr<KArray> m_hosts;
};
