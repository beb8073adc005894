// The one-time copy of the entries kept while signed out (the local storage of the data folder)
// into the signed-in account's storage. The local storage is only read; what is already in the
// account's storage (by UID) is kept as it is. Main thread only, like the server list.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class VLServerList;
class VLServerStorage;

// What an import copied, in the order the user is told about it. A plain value rather than an
// object: the caller reads the counts once, right after the import, and nothing keeps them.
struct VLStorageImportStats {
    int64_t servers = 0;
    int64_t sshServers = 0;
    int64_t rdGateways = 0;
    int64_t commonCredentials = 0;
    int64_t groups = 0;
    int64_t subsettings = 0;

    int64_t total() const { return servers + sshServers + rdGateways + commonCredentials + groups + subsettings; }
};

class VLLocalStorageImport {
public:
    // True when the list's storage is an account's and the local storage holds anything.
    static bool needsLocalStorageImport(VLServerList* list);
    // -1 when the list's storage is the local one (or there is none); else the import's result.
    // The counts are filled even when the import stops early.
    static KResult importLocalStorage(VLServerList* list, VLStorageImportStats* stats);
    // Copies what `source` holds into the list's storage: SSH tunnel servers, RD gateways and
    // common credentials, groups, entries and the connection settings of the account's computers,
    // skipping each whose UID the list's storage already has. The source is only read and stays
    // open. The counts are filled even when the import stops early; a failed store of a tunnel
    // server, gateway or credential ends the import with its result.
    static KResult importStorage(VLServerList* list, VLServerStorage* source, VLStorageImportStats* stats);
};
