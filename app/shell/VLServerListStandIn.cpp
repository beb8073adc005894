#include "shell/VLServerListStandIn.h"

#include "core/KLog.h"
#include "serverlist/VLNetScannerInet.h"

void VLServerListStandIn::logOut() { logMessage("ServerList", this, 2, "logging out: no cloud account."); }

KSmartPtr<VLNetScannerInet> VLServerListStandIn::cloudScanner() { return nullptr; }

void VLServerListStandIn::resetStoredCredentials() {
    logMessage("ServerList", this, 2, "resetting stored credentials: no stored entries.");
}
