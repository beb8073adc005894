#include "shell/VLServerListStandIn.h"

#include "core/KLog.h"
#include "serverlist/VLNetScannerInet.h"

void VLServerListStandIn::logOut() { logMessage("ServerList", this, kLogInfo, "logging out: no cloud account."); }

KSmartPtr<VLNetScannerInet> VLServerListStandIn::cloudScanner() { return nullptr; }

void VLServerListStandIn::resetStoredCredentials() {
    logMessage("ServerList", this, kLogInfo, "resetting stored credentials: no stored entries.");
}
