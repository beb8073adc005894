#include "mainwindow/VLLocalStorageImport.h"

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

namespace {

const char kModule[] = "VLServerList";

// The local storage of the list's data folder, opened beside the connected one without
// synchronisation; null while nothing is signed in.
KSmartPtr<VLServerStorage> openLocalStorage(VLServerList* list) {
    KSmartPtr<VLServerStorageNames> names = list ? list->storageNames() : nullptr;
    if (!names || !names->cloudID())
        return nullptr;
    KSmartPtr<VLServerStorage> local = kNew<VLServerStorage>();
    local->openWithNames(list->dataFolder().get(), names->namesWithCloudID(nullptr).get(), list->keychain().get(),
                         nullptr);
    local->setSyncMethod(VLServerStorage::syncMethodLocal, false);
    return local;
}

bool isEmpty(KArray* array) { return !array || array->count() == 0; }

// Stores each item of the source whose UID the target lacks; the result of the first failed store
// ends the loop. `stored` says whether anything was stored.
template <class Item, class Lookup, class Store, class Describe>
KResult copyItems(KArray* items, const char* what, Lookup lookup, Store store, Describe name, int64_t* counter,
                  bool* stored) {
    for (uint64_t i = 0; items && i < items->count(); ++i) {
        Item* item = kQueryClass<Item>(items->objectPointerAtIndex(i));
        if (!item)
            continue;
        KSmartPtr<KString> uid = item->uid();
        if (!uid || lookup(uid.get()))
            continue;
        logMessage(kModule, nullptr, kLogDebug, "importing %s %K (%K)", what, name(item).get(), uid.get());
        ++*counter;
        KResult result = store(item);
        if (result < 0)
            return result;
        *stored = true;
    }
    return KResultOK;
}

}  // namespace

bool VLLocalStorageImport::needsLocalStorageImport(VLServerList* list) {
    logMessage(kModule, list, kLogDebug, "Check if need import local storage");
    KSmartPtr<VLServerStorage> local = openLocalStorage(list);
    if (!local)
        return false;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    const bool needed = local->loadAll(entries.get(), changed) >= 0 &&
                        (!isEmpty(entries.get()) || !isEmpty(local->sshServers().get()) ||
                         !isEmpty(local->rdGateways().get()) || !isEmpty(local->commonCredentials().get()) ||
                         !isEmpty(local->readCategories().get()) || local->hasSubsettingsFiles());
    local->stop();
    return needed;
}

KResult VLLocalStorageImport::importLocalStorage(VLServerList* list, VLStorageImportStats* stats) {
    if (stats)
        *stats = VLStorageImportStats();
    KSmartPtr<VLServerStorage> target = list ? list->storage() : nullptr;
    KSmartPtr<VLServerStorage> source = target ? openLocalStorage(list) : nullptr;
    if (!source) {
        logMessage(kModule, list, kLogDebug, "current storage is local");
        return KResultFail;
    }
    const KResult result = importStorage(list, source.get(), stats);
    source->stop();
    return result;
}

KResult VLLocalStorageImport::importStorage(VLServerList* list, VLServerStorage* source, VLStorageImportStats* stats) {
    VLStorageImportStats counts;
    VLStorageImportStats& out = stats ? *stats : counts;
    out = VLStorageImportStats();
    KSmartPtr<VLServerStorage> target = list ? list->storage() : nullptr;
    if (!target || !source)
        return KResultInvalidArguments;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<KMutableSet> changedGroups = KMutableSet::mutableSet();
    KResult result = source->loadAll(entries.get(), changedGroups);
    if (result < 0) {
        logMessage(kModule, list, kLogDebug, "failed to load storage %d", result);
        return result;
    }
    changedGroups = KMutableSet::mutableSet();

    auto finishStep = [&](const char* abortFormat, KResult stepResult, bool stored,
                          KMulticastDelegate<VLServerList*>& observers) {
        if (stepResult < 0) {
            logMessage(kModule, list, kLogDebug, abortFormat, stepResult);
            return false;
        }
        if (stored)
            observers.notifyAll(list);
        return true;
    };

    bool stored = false;
    result = copyItems<SSHServerSettings>(
        source->sshServers().get(), "SSH server",
        [&](KString* uid) { return bool(target->sshServerWithUID(uid, false)); },
        [&](SSHServerSettings* item) { return target->storeSSHServer(item); },
        [](SSHServerSettings* item) { return item->displayTitle(); }, &out.sshServers, &stored);
    if (!finishStep("failed to save SSH server %d, aborting import", result, stored, list->sshServerObservers))
        return result;
    stored = false;
    result = copyItems<RDGServerSettings>(
        source->rdGateways().get(), "RDG server",
        [&](KString* uid) { return bool(target->rdGatewayWithUID(uid, false)); },
        [&](RDGServerSettings* item) { return target->storeRDGateway(item); },
        [](RDGServerSettings* item) { return item->displayTitle(); }, &out.rdGateways, &stored);
    if (!finishStep("failed to save RDG server %d, aborting import", result, stored, list->rdGatewayObservers))
        return result;
    stored = false;
    result = copyItems<VLCommonCredential>(
        source->commonCredentials().get(), "common cred server",
        [&](KString* uid) { return bool(target->commonCredentialWithUID(uid, false)); },
        [&](VLCommonCredential* item) { return target->storeCommonCredential(item); },
        [](VLCommonCredential* item) { return item->name(); }, &out.commonCredentials, &stored);
    if (!finishStep("failed to save common cred %d, aborting import", result, stored, list->credentialObservers))
        return result;

    // Groups the list does not know yet; only stored groups join the sidebar.
    bool groupsImported = false;
    KSmartPtr<KArray> records = source->readCategories();
    for (uint64_t i = 0; records && i < records->count(); ++i) {
        KDictionary* record = kQueryClass<KDictionary>(records->objectPointerAtIndex(i));
        if (!record)
            continue;
        debugPrintObject(record);
        KSmartPtr<KString> uid = record->stringForKey(KSTR("kNetScannerStoredCategoryUID"));
        if (!uid || list->groupScannerWithUID(uid.get()))
            continue;
        logMessage(kModule, list, kLogDebug, "importing new group %K (%K)",
                   record->stringForKey(KSTR("kNetScannerStoredCategoryName")).get(), uid.get());
        ++out.groups;
        KSmartPtr<VLNetScanner> scanner = VLNetScannerStored::scannerWithSettings(record, list);
        if (scanner && scanner->group() == 0)
            list->attachScanner(scanner.get());
        groupsImported = true;
    }

    // Entries whose UID no stored entry has; existing entries are not merged.
    for (uint64_t i = 0; i < entries->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(entries->objectPointerAtIndex(i));
        KSmartPtr<KString> uid = entry ? entry->serverUid() : nullptr;
        if (!uid || list->storedServerWithUID(uid.get()))
            continue;
        logMessage(kModule, list, kLogDebug, "importing new server %K (%K)", entry->name().get(), uid.get());
        ++out.servers;
        if (KSmartPtr<KMutableSet> groups = list->saveServerSettings(entry))
            changedGroups->addObjectsFromSet(groups.get());
    }

    // The connection settings of the account's computers that the account's storage lacks.
    KSmartPtr<KMutableArray> storedServers = list->storedServers();
    KSmartPtr<KArray> cloudEntries = storedServers ? KArray::arrayWithArray(storedServers.get()) : nullptr;
    for (uint64_t i = 0; cloudEntries && i < cloudEntries->count(); ++i) {
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(cloudEntries->objectPointerAtIndex(i));
        KSmartPtr<KString> machine = cloud ? cloud->agentMachineUID() : nullptr;
        KSmartPtr<KMutableArray> connections = cloud ? cloud->connections() : nullptr;
        for (uint64_t c = 0; machine && connections && c < connections->count(); ++c) {
            VLServerInfoConnection* connection =
                kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(c));
            if (!connection || target->hasDeviceSubsettings(machine.get(), connection))
                continue;
            KSmartPtr<RFBServerSettings> settings = source->loadSubsettings(machine.get(), connection);
            if (!settings)
                continue;
            logMessage(kModule, list, kLogDebug, "importing subsetting %K %K", machine.get(),
                       connection->connectionType().get());
            if (KSmartPtr<KMutableSet> groups = list->saveServerSettings(settings.get()))
                changedGroups->addObjectsFromSet(groups.get());
            ++out.subsettings;
        }
    }

    if (groupsImported) {
        list->saveGroups();
        list->scannersChangedObservers.notifyAll(list);
    } else if (changedGroups->count() > 0) {
        list->notifyScannersChanged(changedGroups.get(), true);
    }
    return result;
}
