// The server list's import of a storage: the one-time copy of the entries kept while signed out
// (the local storage of the data folder) into the signed-in account's storage. The source is only
// read; what the connected storage already holds (by UID) is kept as it is.
#include "KKeychain.h"
#include "core/KArray.h"
#include "core/KDebug.h"
#include "core/KLog.h"
#include "core/KSet.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "serverlist/VLStorageImportStats.h"

namespace {

// Copies one storage into another kind by kind, taking an item only when its UID is not there yet,
// and decides whether such a copy is worth offering. The check and the import each open their own
// second storage object on the data folder and stop it when done; the copying itself works on
// whatever source it is handed. Tunnel servers, gateways and credentials go first and straight
// into the connected storage, then groups, entries and sub-settings go through the list's own
// calls. A single counts object is filled along the way and shared with the caller.
const char kModule[] = "VLServerList";

// The local storage of the data folder, opened beside the connected one without
// synchronisation; null while nothing is signed in.
KSmartPtr<VLServerStorage> openLocalStorage(KString* dataFolder, VLServerStorageNames* names, KKeychain* keychain) {
    if (!names || !names->cloudID())
        return nullptr;
    KSmartPtr<VLServerStorage> local = kNew<VLServerStorage>();
    // The names are derived from the connected ones with the cloud ID taken out, which is what
    // points this object at the local storage instead of the account's.
    local->openWithNames(dataFolder, names->namesWithCloudID(nullptr).get(), keychain, nullptr);
    local->setSyncMethod(VLServerStorage::syncMethodLocal, false);
    return local;
}

bool isEmpty(KArray* array) { return !array || array->count() == 0; }

// Stores each item of the source whose UID the target lacks; the result of the first failed store
// ends the loop. `stored` says whether anything was stored.
template <class Item, class Lookup, class Store, class Describe>
KResult copyItems(VLServerList* list, KArray* items, const char* what, Lookup lookup, Store store, Describe name,
                  int64_t* counter, bool* stored) {
    // A null array is tested in the loop condition, so a source without this kind of item gives
    // KResultOK and leaves the counter and the flag alone.
    for (uint64_t i = 0; items && i < items->count(); ++i) {
        Item* item = kQueryClass<Item>(items->objectPointerAtIndex(i));
        if (!item)
            continue;
        KSmartPtr<KString> uid = item->uid();
        if (!uid || lookup(uid.get()))
            continue;
        logMessage(kModule, list, kLogDebug, "importing %s %K (%K)", what, name(item).get(), uid.get());
        // Counted before the store, so an item whose store fails is included. With items A, B and
        // C, where the target has A and storing C fails, the counter grows by 2, the flag is true
        // because of B, and C's result is returned.
        ++*counter;
        KResult result = store(item);
        if (result < 0)
            return result;
        *stored = true;
    }
    return KResultOK;
}

}  // namespace

// Loads into a scratch array, so the list's own stored entries stay untouched.
bool VLServerList::needsLocalStorageImport() {
    logMessage(kModule, this, kLogDebug, "Check if need import local storage");
    KSmartPtr<VLServerStorage> local = openLocalStorage(m_dataFolder, m_names, m_keychain);
    if (!local)
        return false;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    // The load must succeed before the other kinds are asked for; a negative result means no
    // import is needed. After that a single non-empty kind is enough, even just sub-settings files
    // with no entries. The answer is worked out before the storage is stopped.
    const bool needed = local->loadAll(entries.get(), changed) >= 0 &&
                        (!isEmpty(entries.get()) || !isEmpty(local->sshServers().get()) ||
                         !isEmpty(local->rdGateways().get()) || !isEmpty(local->commonCredentials().get()) ||
                         !isEmpty(local->readCategories().get()) || local->hasSubsettingsFiles());
    local->stop();
    return needed;
}

KResult VLServerList::importLocalStorage(KSmartPtr<VLStorageImportStats>* stats) {
    // Gives the caller an empty stats object even when no source can be opened; importStorage
    // later replaces it with the one it counts in.
    if (stats)
        *stats = kNew<VLStorageImportStats>();
    KSmartPtr<VLServerStorage> source =
        m_storage ? openLocalStorage(m_dataFolder, m_storage->names(), m_keychain) : nullptr;
    // Also reached when no storage is connected at all, since the source is then null too.
    if (!source) {
        logMessage(kModule, this, kLogDebug, "current storage is local");
        return KResultFail;
    }
    const KResult result = importStorage(source.get(), stats);
    source->stop();
    return result;
}

// Tunnel servers, gateways and credentials come before the entries because entries refer to them
// by UID, and groups come before the entries that belong to them. Running it again skips the items
// whose UIDs are already present, so an import that stopped early can be repeated.
KResult VLServerList::importStorage(VLServerStorage* source, KSmartPtr<VLStorageImportStats>* stats) {
    KSmartPtr<VLStorageImportStats> counts = kNew<VLStorageImportStats>();
    // Caller and import hold the same object, so every later increment shows up in the caller's
    // stats.
    if (stats)
        *stats = counts;
    // A reference of its own keeps this storage alive through the import, as observers run inside
    // the steps and may call back into the list.
    KSmartPtr<VLServerStorage> target = m_storage;
    if (!target || !source)
        return KResultInvalidArguments;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<KMutableSet> changedGroups = KMutableSet::mutableSet();
    KResult result = source->loadAll(entries.get(), changedGroups);
    if (result < 0) {
        logMessage(kModule, this, kLogDebug, "failed to load storage %d", result);
        return result;
    }
    // The load filled the set with groups of the source; a fresh one collects just the groups that
    // the saves below change.
    changedGroups = KMutableSet::mutableSet();

    // Ends one kind of item: false tells the caller to return the failed result. Observers hear
    // once per kind, not once per item, and not at all when nothing new was stored.
    auto finishStep = [&](const char* abortFormat, KResult stepResult, bool stored,
                          KMulticastDelegate<VLServerList*>& observers) {
        if (stepResult < 0) {
            logMessage(kModule, this, kLogDebug, abortFormat, stepResult);
            return false;
        }
        if (stored)
            observers.notifyAll(this);
        return true;
    };

    bool stored = false;
    result = copyItems<SSHServerSettings>(
        this, source->sshServers().get(), "SSH server",
        [&](KString* uid) { return bool(target->sshServerWithUID(uid, false)); },
        [&](SSHServerSettings* item) { return target->storeSSHServer(item); },
        [](SSHServerSettings* item) { return item->displayTitle(); }, &counts->sshServers, &stored);
    if (!finishStep("failed to save SSH server %d, aborting import", result, stored, sshServerObservers))
        return result;
    // Reset before each kind because copyItems only ever sets the flag to true; a leftover true
    // would notify the next kind's observers for nothing.
    stored = false;
    result = copyItems<RDGServerSettings>(
        this, source->rdGateways().get(), "RDG server",
        [&](KString* uid) { return bool(target->rdGatewayWithUID(uid, false)); },
        [&](RDGServerSettings* item) { return target->storeRDGateway(item); },
        [](RDGServerSettings* item) { return item->displayTitle(); }, &counts->rdGateways, &stored);
    if (!finishStep("failed to save RDG server %d, aborting import", result, stored, rdGatewayObservers))
        return result;
    stored = false;
    result = copyItems<VLCommonCredential>(
        this, source->commonCredentials().get(), "common cred server",
        [&](KString* uid) { return bool(target->commonCredentialWithUID(uid, false)); },
        [&](VLCommonCredential* item) { return target->storeCommonCredential(item); },
        [](VLCommonCredential* item) { return item->name(); }, &counts->commonCredentials, &stored);
    if (!finishStep("failed to save common cred %d, aborting import", result, stored, credentialObservers))
        return result;

    // Groups the list does not know yet, each counted; only stored groups join the sidebar (a
    // record of another scanner kind carries no group UID and is counted all the same).
    bool groupsImported = false;
    KSmartPtr<KArray> records = source->readCategories();
    for (uint64_t i = 0; records && i < records->count(); ++i) {
        KDictionary* record = kQueryClass<KDictionary>(records->objectPointerAtIndex(i));
        if (!record)
            continue;
        debugPrintObject(record);
        KSmartPtr<KString> uid = record->stringForKey(KSTR("kNetScannerStoredCategoryUID"));
        if (groupScannerWithUID(uid.get()))
            continue;
        logMessage(kModule, this, kLogDebug, "importing new group %K (%K)",
                   record->stringForKey(KSTR("kNetScannerStoredCategoryName")).get(), uid.get());
        ++counts->groups;
        KSmartPtr<VLNetScanner> scanner = VLNetScannerStored::scannerWithSettings(record, this);
        if (scanner && scanner->group() == 0)
            attachScanner(scanner.get());
        // Set for records that were not attached as well, so their import also leads to the group
        // save at the end.
        groupsImported = true;
    }

    // Entries whose UID no stored entry has; existing entries are not merged.
    for (uint64_t i = 0; i < entries->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(entries->objectPointerAtIndex(i));
        KSmartPtr<KString> uid = entry ? entry->serverUid() : nullptr;
        // Asks the list rather than the target storage, unlike the three kinds above. An entry
        // without a UID is skipped.
        if (!uid || storedServerWithUID(uid.get()))
            continue;
        logMessage(kModule, this, kLogDebug, "importing new server %K (%K)", entry->name().get(), uid.get());
        ++counts->servers;
        // The save hands back the groups it touched; they are gathered here and announced together
        // after the last step.
        if (KSmartPtr<KMutableSet> groups = saveServerSettings(entry))
            changedGroups->addObjectsFromSet(groups.get());
    }

    // The connection settings of the account's computers that the account's storage lacks.
    KSmartPtr<KArray> cloudEntries = KArray::arrayWithArray(m_storedServers.get());
    for (uint64_t i = 0; cloudEntries && i < cloudEntries->count(); ++i) {
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(cloudEntries->objectPointerAtIndex(i));
        KSmartPtr<KString> machine = cloud ? cloud->agentMachineUID() : nullptr;
        KSmartPtr<KMutableArray> connections = cloud ? cloud->connections() : nullptr;
        // Entries that are not cloud computers leave both pointers null and fall through without a
        // pass.
        for (uint64_t c = 0; machine && connections && c < connections->count(); ++c) {
            VLServerInfoConnection* connection =
                kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(c));
            // Checked for each connection, so one computer can keep its existing VNC settings and
            // still receive RDP settings from the source.
            if (!connection || target->hasDeviceSubsettings(machine.get(), connection))
                continue;
            KSmartPtr<RFBServerSettings> settings = source->loadSubsettings(machine.get(), connection);
            if (!settings)
                continue;
            logMessage(kModule, this, kLogDebug, "importing subsetting %K %K", machine.get(),
                       connection->connectionType().get());
            if (KSmartPtr<KMutableSet> groups = saveServerSettings(settings.get()))
                changedGroups->addObjectsFromSet(groups.get());
            ++counts->subsettings;
        }
    }

    // New groups change the set of scanners, so they are saved and announced with one notice for
    // the whole set; the notice per group is used only when no group was imported.
    if (groupsImported) {
        saveGroups();
        scannersChangedObservers.notifyAll(this);
    } else if (changedGroups->count() > 0) {
        notifyScannersChanged(changedGroups.get(), true);
    }
    // KResultOK at this point, since every negative result has returned earlier; the group, entry
    // and sub-settings steps do not alter it.
    return result;
}
