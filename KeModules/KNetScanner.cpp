#include "KNetScanner.h"

KNetScanner::KNetScanner() = default;

KNetScanner::~KNetScanner() = default;

void KNetScanner::removeHandlersOfTarget(const KObject* target) {
    startObservers.removeTarget(target);
    serversObservers.removeTarget(target);
    finishObservers.removeTarget(target);
}

void KNetScanner::reportStart() { startObservers.performAll(static_cast<KNetScanner*>(this)); }

void KNetScanner::reportServers(KArray* servers) {
    serversObservers.performAll(static_cast<KNetScanner*>(this), servers);
}

void KNetScanner::reportFinish() { finishObservers.performAll(static_cast<KNetScanner*>(this)); }
