#include "KNetScanner.h"

KNetScanner::KNetScanner() = default;

KNetScanner::~KNetScanner() = default;

void KNetScanner::removeHandlersOfTarget(const KObject* target) {
    startObservers.removeTarget(target);
    serversObservers.removeTarget(target);
    finishObservers.removeTarget(target);
}

void KNetScanner::reportStart() { startObservers.performAll(KSmartPtr<KNetScanner>(this)); }

void KNetScanner::reportServers(KArray* servers) {
    serversObservers.performAll(KSmartPtr<KNetScanner>(this), KSmartPtr<KArray>(servers));
}

void KNetScanner::reportFinish() { finishObservers.performAll(KSmartPtr<KNetScanner>(this)); }
