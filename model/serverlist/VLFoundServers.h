// Hosts found by the framework scanners as server info records: one record per host of a report,
// in its order, with a connection for every service that proved to be there.
#pragma once

#include "core/KArray.h"

class VLServerInfo;
class KNetScannerServer;

class VLFoundServers {
public:
    // Elements that are not found-host records are skipped.
    static KSmartPtr<KMutableArray> serverInfosForHosts(KArray* hosts);
    static KSmartPtr<VLServerInfo> serverInfoForHost(KNetScannerServer* host);
};
