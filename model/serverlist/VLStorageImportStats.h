// What an import of a storage copied, in the order the user is told about it: six counters, all
// 0 when made.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(VLStorageImportStats);

class VLStorageImportStats : public KInherits<KObject, VLStorageImportStats_statics::typeNameVal> {
public:
    // Computer entries.
    int64_t servers = 0;
    // SSH tunnel servers.
    int64_t sshServers = 0;
    // RD gateways.
    int64_t rdGateways = 0;
    // Common credentials.
    int64_t commonCredentials = 0;
    // Group records.
    int64_t groups = 0;
    // Connection settings of cloud computers.
    int64_t subsettings = 0;

    // Everything together: 0 when nothing was copied.
    int64_t total() const { return servers + sshServers + rdGateways + commonCredentials + groups + subsettings; }
};
