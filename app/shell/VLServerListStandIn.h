// Until the server list exists: no cloud account, no stored entries.
#pragma once

#include "serverlist/VLServerList.h"

K_CLASS_STATICS(VLServerListStandIn);

class VLServerListStandIn : public KInherits<VLServerList, VLServerListStandIn_statics::typeNameVal> {
public:
    void logOut() override;
    KSmartPtr<VLNetScannerInet> cloudScanner() override;
    void resetStoredCredentials() override;
};
