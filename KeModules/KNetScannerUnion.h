// Several scanners as one: the members start, stop and restart together, and the hosts they
// found are merged into one list (records that share an address or a name become one). The
// members' reports reach the union on the main thread; it starts no thread and has no lock.
// It counts as running while any member that reported a start has not reported its finish: a
// single counter that the first finish brings back to zero would report the union finished while
// a second sweep still runs, and its hosts would arrive after the end of the scan.
#pragma once

#include "KNetScanner.h"

#include <set>

K_CLASS_STATICS(KNetScannerUnion);

class KNetScannerUnion : public KInherits<KNetScanner, KNetScannerUnion_statics::typeNameVal> {
public:
    explicit KNetScannerUnion(KArray* scanners);
    ~KNetScannerUnion() override;

    static KSmartPtr<KNetScannerUnion> initWithScanners(KArray* scanners);

    bool isAvailable() override;
    void start() override;
    bool isRunning() override;
    void stop() override;
    void restart() override;

    // The member scanners, in their order.
    KSmartPtr<KArray> members() { return m_members; }
    // The merged list last built.
    KSmartPtr<KMutableArray> mergedServers() { return m_merged; }

    void scannerStarted(KNetScanner* member);
    void scannerFoundServers(KNetScanner* member, KArray* servers);
    void scannerFinished(KNetScanner* member);

private:
    void rebuildServers();
    KNetScannerServer* findServer(KArray* result, KArray* addresses, KString* name);
    static bool isBonjour(KObject* scanner);

    KSmartPtr<KArray> m_members;
    KSmartPtr<KMutableArray> m_memberResults;
    KSmartPtr<KMutableArray> m_merged;
    // The members that reported a start and not yet their finish. The union runs while any of
    // them runs: a single start/finish count would report the scan finished at the first
    // member's end while the other sweeps are still finding hosts.
    std::set<KNetScanner*> m_running;
};
