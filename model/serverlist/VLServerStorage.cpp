/*
 * Keeps remote-connection entries, and the SSH servers, gateways and common credentials they use,
 * as property-list files named after their UIDs, with secrets going to a keychain instead.
 * openWithNames sets the paths, side stores, keychain and name map; setSyncMethod must follow,
 * because it creates the servers folder object that loading and saving go through. Loading parses
 * a file, builds an object on the cloud keychain and merges it into a list by UID; saving updates
 * the list first and then writes the file. Both directions share m_nameMap, from UID to actual
 * file name, so a file stored under another name is still found and replaced. Folder and keychain
 * events are passed on to the storage's own observers.
 */
#include "serverlist/VLServerStorage.h"

#include "KKeychain.h"
#include "KKeychainCloud.h"
#include "application/KFileStorage.h"
#include "cloud/KCloudFileStorage.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "entries/RDGServerSettings.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLServerInfoConnection.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KFileManager.h"

#include <unistd.h>

// mergeServer puts this UID in the same set as real category UIDs to stand for the list of all
// servers, so no category may use it as its own UID.
const char kVLServerStorageAllServersUID[] = "__allServers__";

namespace {

const char kModule[] = "VLServerStorage";

// cloudKeychainPassphrase finds the passphrase item by this exact service name; with a different
// text, an item already stored under it would no longer be found.
const char kCloudKeychainService[] = "Velmora Cloud Keychain";

// The framework's format engine reads %K as an object; the compiler does not know it, so the
// storage's own lines go through this one unchecked path.
template <class... Args>
void logDebug(const VLServerStorage* storage, const char* format, Args... args) {
    logMessage(kModule, storage, kLogDebug, format, args...);
}

KSmartPtr<KString> ext(const char* kind) { return KString::stringWithUTF8String(kind); }

// Kinds are compared without the dot, as fileKind returns them: "rdgateway" here, but ".rdgateway"
// where storeItem builds a name.
bool isKind(KString* name, const char* kind) {
    return KString::stringsEqual(VLServerStorage::fileKind(name), KSTR(kind));
}

KSmartPtr<KObject> parse(KData* data) { return data ? KPropertyList::propertyListWithData(data) : nullptr; }

// Absent data, data that does not parse and a root of another type all come back as null, so
// callers need a single check before they use the result.
KSmartPtr<KDictionary> parseDictionary(KData* data) {
    KSmartPtr<KObject> root = parse(data);
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(root.get()));
}

KSmartPtr<KArray> parseArray(KData* data) {
    KSmartPtr<KObject> root = parse(data);
    return KSmartPtr<KArray>(kQueryClass<KArray>(root.get()));
}

KSmartPtr<KFileStorage> newFileStore(KString* root, KString* folder) {
    KSmartPtr<KFileStorage> store = kNew<KFileStorage>();
    store->setDirectory(root->stringByAppendingPathComponent(folder));
    return store;
}

// Null-safe: a null name sorts first, then without regard to case, then with it.
int64_t compareNames(KString* first, KString* second) {
    if (!first || !second)
        return first ? 1 : (second ? -1 : 0);
    // The second comparison only breaks ties: "alpha" and "Alpha" are equal when folded, and the
    // case-sensitive pass then gives them a fixed order.
    const int64_t folded = KString::compareStrings(first, second, KStringCaseInsensitiveSearch);
    return folded != 0 ? folded : KString::compareStrings(first, second, 0);
}

// Sort callback for m_commonCredentials. An object that is not a credential is treated as one
// without a name and so sorts to the front.
int64_t compareCredentials(KObject* first, KObject* second) {
    VLCommonCredential* a = kQueryClass<VLCommonCredential>(first);
    VLCommonCredential* b = kQueryClass<VLCommonCredential>(second);
    return compareNames(a ? a->stringForKey(KSTR("name")).get() : nullptr,
                        b ? b->stringForKey(KSTR("name")).get() : nullptr);
}

// Reads SSH servers and RD gateways alike through VLGatewaySettings, which lets one search
// function serve both lists. An object of another class yields null and cannot match a UID.
KSmartPtr<KString> gatewayUID(KObject* object) {
    VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(object);
    return gateway ? gateway->uid() : nullptr;
}

// The item of a list at the index (null at `notFoundIndex`), or a copy of it.
template <typename T>
KSmartPtr<T> itemAtIndex(KMutableArray* list, int64_t index, bool copy) {
    // Tested before the cast, so the sentinel is never used as an unsigned position. It also
    // covers a null list, for which the index functions return the same sentinel and `list` must
    // not be touched.
    if (index == VLServerStorage::notFoundIndex)
        return nullptr;
    KSmartPtr<T> item = list->objectOfClassAtIndex<T>(static_cast<uint64_t>(index));
    if (!copy || !item)
        return item;
    // With `copy` the caller can edit the result freely; without it the caller holds the very
    // object in the list, and each change shows up there at once.
    return KSmartPtr<T>(kQueryClass<T>(item->copy().get()));
}

void addCategories(KMutableSet* set, KArray* categories) {
    if (!categories)
        return;
    for (uint64_t i = 0; i < categories->count(); ++i) {
        KSmartPtr<KString> uid = categories->stringAtIndex(i);
        if (uid)
            set->addObject(uid);
    }
}

// Values the settings hold in memory only, and secrets, never go into a file.
KSmartPtr<KMutableDictionary> writableValues(RFBServerSettings* settings) {
    // The removals below work on a mutable copy, so the settings object in memory keeps its
    // scanned values and secrets.
    KSmartPtr<KMutableDictionary> values =
        KSmartPtr<KMutableDictionary>(kQueryClass<KMutableDictionary>(settings->values()->mutableCopy().get()));
    if (!values)
        return KMutableDictionary::mutableDictionary();
    values->removeObjectForKey(KSTR("scannedServerInfo"));
    values->removeObjectForKey(KSTR("scannedServerInfoConnection"));
    // The settings object itself says which of its keys are secret, so the list of keys to strip
    // follows the type of the entry.
    KSmartPtr<KArray> secrets = settings->credentialKeys();
    for (uint64_t i = 0; secrets && i < secrets->count(); ++i)
        values->removeObjectForKey(secrets->objectPointerAtIndex(i));
    return values;
}

}  // namespace

// This list exists from construction on, whereas the SSH server and gateway lists, the name map
// and the history appear only in openWithNames.
VLServerStorage::VLServerStorage() : m_commonCredentials(KMutableArray::array()) {}

VLServerStorage::~VLServerStorage() {
    // The folder object holds selectors bound to this storage; they are taken out first so that it
    // cannot call back into a destroyed object if something else still holds it.
    detachServersStore();
    // Entries keep their keychain, and the keychain keeps the cloud storage it follows: an entry
    // that outlives the storage must not keep the old servers folder alive with it.
    if (m_cloudKeychain) {
        m_cloudKeychain->itemObservers.clear();
        m_cloudKeychain->setCloudStorage(nullptr, nullptr);
    }
    fileChangedObservers.removeAll();
    fileRemovedObservers.removeAll();
    keychainItemsChangedObservers.removeAll();
    stateChangedObservers.removeAll();
    fileOperationObservers.removeAll();
}

// ---- Lifecycle.

void VLServerStorage::openWithNames(KString* dataFolder, VLServerStorageNames* names, KKeychain* keychain,
                                    KArray* defaultHistory) {
    KSmartPtr<VLServerStorageNames> given(names ? names : VLServerStorageNames::defaultNames().get());
    // A private copy, so later changes to the caller's names object cannot alter the folders of a
    // storage that is already open.
    m_names = KSmartPtr<VLServerStorageNames>(kQueryClass<VLServerStorageNames>(given->copy().get()));
    KSmartPtr<KString> root(dataFolder ? dataFolder : KSTR(".").get());
    // The account's identifier comes from the cloud service: it names one sub-folder, escaped as a
    // file-store key so that no identifier reaches the data folder's parent or another account's
    // folder. Ordinary identifiers (letters, digits, "-", "_") are their own folder name.
    if (m_names->cloudID())
        root = root->stringByAppendingPathComponent(KFileStorage::fileNameForKey(m_names->cloudID(), false));
    // Cleared first because the storage can be opened again: without a servers folder name the
    // path must be null, not the one from the previous opening.
    m_serversPath = nullptr;
    if (m_names->serversFolder())
        m_serversPath = root->stringByAppendingPathComponent(m_names->serversFolder());
    // The screenshots store always exists, under a default folder name if need be. The SSH key and
    // device settings stores below are optional, which is why their users check them for null.
    m_screenshotsStore =
        newFileStore(root, m_names->screenshotsFolder() ? m_names->screenshotsFolder() : KSTR("screenshots").get());
    m_sshKeysStore = m_names->sshKeysFolder() ? newFileStore(root, m_names->sshKeysFolder()) : nullptr;
    m_deviceSettingsStore =
        m_names->deviceSettingsFolder() ? newFileStore(root, m_names->deviceSettingsFolder()) : nullptr;
    m_keychain = keychain;
    // On a second opening, entries may still hold the earlier cloud keychain. It is cut off from
    // this storage and from its folder before it is replaced, as in the destructor.
    if (m_cloudKeychain) {
        m_cloudKeychain->itemObservers.clear();
        m_cloudKeychain->setCloudStorage(nullptr, nullptr);
    }
    // Without a local keychain there is no cloud keychain either, and setSyncMethod then skips its
    // keychain part.
    m_cloudKeychain = keychain ? kNew<KKeychainCloud>(keychain) : nullptr;
    if (m_cloudKeychain)
        m_cloudKeychain->itemObservers.push_back(kSelector(this, &VLServerStorage::keychainItemsChanged));
    // Starts empty because names learned from a previous folder would point fileNameForUID at the
    // wrong files.
    m_nameMap = KMutableDictionary::mutableDictionary();
    m_historyPath = root->stringByAppendingPathComponent(KSTR("history.plist"));
    KSmartPtr<KObject> stored = KPropertyList::propertyListWithContentsOfFile(m_historyPath);
    KArray* source = kQueryClass<KArray>(stored.get());
    // The default applies only when the file yields no array. A stored empty array counts as a
    // real history and is kept.
    if (!source)
        source = defaultHistory;
    // The history is a new array, so adding or dropping strings later does not change the default
    // list the caller passed in.
    m_history = source ? KMutableArray::arrayWithArray(source) : KMutableArray::array();
    // Only strings are connection strings; anything else in a damaged file is dropped.
    for (uint64_t i = m_history->count(); i > 0; --i)
        if (!kQueryClass<KString>(m_history->objectPointerAtIndex(i - 1)))
            m_history->removeObjectAtIndex(i - 1);
    m_sshServers = KMutableArray::array();
    m_rdGateways = KMutableArray::array();
}

// Undoes the five registrations made in setSyncMethod, and an observer added there needs its
// removal here. The store is neither stopped nor released by this.
void VLServerStorage::detachServersStore() {
    if (!m_serversStore)
        return;
    m_serversStore->errorObservers.remove(this);
    m_serversStore->fileAddedObservers.remove(this);
    m_serversStore->fileUpdatedObservers.remove(this);
    m_serversStore->fileRemovedObservers.remove(this);
    m_serversStore->stateChangedObservers.remove(this);
}

// Swaps the folder object for one that fits the method. It takes m_serversPath and m_cloudKeychain
// from openWithNames, so it has to run after it. The item lists are left as they are; only loadAll
// or the single-file loaders fill them.
void VLServerStorage::setSyncMethod(int32_t method, bool hasCloudAuth) {
    detachServersStore();
    // Only syncMethodCloud selects the cloud kind of folder; every other value gets the local
    // kind.
    KSmartPtr<VLServerStorageFolder> store = VLServerStorageFolder::folderOfKind(
        method == syncMethodCloud ? VLServerStorageFolder::kindCloud : VLServerStorageFolder::kindLocal);
    m_serversStore = store;
    m_syncMethod = method;
    // The path, ignored names and observers are all in place before sync is enabled further down,
    // so whatever sync reports first already has someone to hear it.
    store->setLocalPath(m_serversPath);
    KSmartPtr<KMutableArray> ignored = KMutableArray::array();
    for (const char* name :
         {"kKCloudFileStorageApplePreviousCloudItems.plist", ".cloudFileStorageDropboxState.plist", ".DS_Store"})
        ignored->addObject(KString::stringWithUTF8String(name));
    store->setIgnoredNames(ignored);
    store->errorObservers.add(kSelector(this, &VLServerStorage::folderFailed));
    store->fileAddedObservers.add(kSelector(this, &VLServerStorage::folderFileChanged));
    store->fileUpdatedObservers.add(kSelector(this, &VLServerStorage::folderFileChanged));
    store->fileRemovedObservers.add(kSelector(this, &VLServerStorage::folderFileRemoved));
    store->stateChangedObservers.add(kSelector(this, &VLServerStorage::folderStateChanged));
    // Sync needs both a non-local method and cloud authorisation. If either is absent the folder
    // is still attached and serves reads and writes, just without sync being turned on.
    if (method != syncMethodLocal && hasCloudAuth) {
        logDebug(this, "enabling cloud sync %d", method);
        store->setSyncEnabled(true);
    } else {
        logDebug(this, "disabling cloud sync %d has gs auth %d", method, hasCloudAuth ? 1 : 0);
    }
    if (!m_cloudKeychain)
        return;
    // The keychain must follow the new folder's cloud storage, otherwise it would stay tied to the
    // folder that was just replaced.
    m_cloudKeychain->setCloudStorage(store->cloudStorage(), KSTR("/"));
    if (method != syncMethodLocal) {
        // Without a stored passphrase setPassword is not called at all. Only the local method, in
        // the other branch, clears the password by passing null.
        KSmartPtr<KString> passphrase = cloudKeychainPassphrase();
        if (passphrase)
            m_cloudKeychain->setPassword(passphrase, false);
    } else {
        m_cloudKeychain->setPassword(nullptr, false);
    }
}

KKeychain* VLServerStorage::cloudKeychain() const {
    if (m_cloudKeychain)
        return m_cloudKeychain.get();
    return m_keychain.get();
}

// The cloud keychain reports from whichever thread wrote; the observers hear it on the main
// thread.
void VLServerStorage::keychainItemsChanged(KKeychainCloud*, KArray* items) {
    // Delivery happens later on the main thread, so the items are copied in case the caller
    // changes its array meanwhile. A null list becomes an empty one, and observers always get an
    // array.
    KSmartPtr<KArray> copy = items ? KArray::arrayWithArray(items) : KSmartPtr<KArray>(KMutableArray::array());
    performSelectorOnMainThread(kBind(this, &VLServerStorage::deliverKeychainItems, copy).get(), false);
}

void VLServerStorage::deliverKeychainItems(KArray* items) { keychainItemsChangedObservers.notifyAll(this, items); }

// The storage stays in use after this (its entries keep their secrets in the cloud keychain): the
// keychain stays with the folder until the storage goes.
void VLServerStorage::stop() {
    if (m_serversStore)
        m_serversStore->stop();
}

// This and the three forwarders below send the folder's events on with the storage as sender.
// Observers therefore stay registered when setSyncMethod replaces the folder object.
void VLServerStorage::folderFailed(VLServerStorageFolder*, KResult result, KString* text) {
    fileOperationObservers.notifyAll(this, result, text);
}

// The file is only announced, not loaded: whoever listens has to call loadServerFile, or the
// loader for the item's kind, to bring the change into memory.
void VLServerStorage::folderFileChanged(VLServerStorageFolder*, KString* name) {
    fileChangedObservers.notifyAll(this, name);
}

void VLServerStorage::folderFileRemoved(VLServerStorageFolder*, KString* name) {
    fileRemovedObservers.notifyAll(this, name);
}

// The state is asked of the folder at delivery and the value passed in is ignored, so observers
// get the current state, or 0 when there is no folder.
void VLServerStorage::folderStateChanged(VLServerStorageFolder* folder, int32_t) {
    stateChangedObservers.notifyAll(this, folder ? folder->state() : 0);
}

// One call covers all five observer lists, so a target need not remember which of them it joined.
// A new observer list has to be added here and in the destructor.
void VLServerStorage::removeObserversWithTarget(KObject* target) {
    fileChangedObservers.remove(target);
    fileRemovedObservers.remove(target);
    keychainItemsChangedObservers.remove(target);
    stateChangedObservers.remove(target);
    fileOperationObservers.remove(target);
}

// ---- Reading.

KSmartPtr<KMutableArray> VLServerStorage::listServersFolder() {
    // Stays null when there is no folder object, and the result code of the listing is dropped
    // here. loadAll lists the folder itself because it has to return that code.
    KSmartPtr<KMutableArray> names;
    if (m_serversStore)
        m_serversStore->contentsOfFolder(KSTR("."), names);
    return names;
}

// Loads the whole folder in two passes, items before entries. On success `changedGroups` names the
// groups to refresh; when the folder cannot be listed it is left untouched and the error is
// returned. Entries already in `entries` are updated by UID, and none is taken out because its
// file is gone.
KResult VLServerStorage::loadAll(KMutableArray* entries, KSmartPtr<KMutableSet>& changedGroups) {
    KSmartPtr<KMutableArray> names;
    const KResult listed = m_serversStore ? m_serversStore->contentsOfFolder(KSTR("."), names) : KResultNotReady;
    if (listed < 0) {
        logDebug(this, "Failed to read from storage %d", listed);
        return listed;
    }
    logDebug(this, "number of files %d", names ? static_cast<int32_t>(names->count()) : 0);
    // A successful load reports the all-servers group even when the folder is empty.
    KSmartPtr<KMutableSet> result = KMutableSet::setWithObject(KSTR(kVLServerStorageAllServersUID));
    const uint64_t count = names ? names->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        bool loaded = false;
        // Gateways, SSH servers and credentials come first because decodeServerFile looks in those
        // lists before it stores a server or gateway embedded in an entry. In the reverse order it
        // would write items whose files were just about to be read.
        if (isKind(name, "rdgateway"))
            loadRDGatewayFile(name, loaded);
        else if (isKind(name, "sshserver"))
            loadSSHServerFile(name, loaded);
        else if (isKind(name, "commoncred"))
            loadCommonCredentialFile(name, loaded);
    }
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        if (!isKind(name, "vlserver"))
            continue;
        KSmartPtr<KMutableSet> changed;
        KSmartPtr<RFBServerSettings> settings;
        // A file that cannot be decoded is skipped and the loop goes on, so one bad file does not
        // keep the others from loading and the result is still KResultOK.
        if (loadServerFile(entries, name, changed, settings) >= 0 && changed)
            result->addObjectsFromSet(changed);
    }
    changedGroups = result;
    return KResultOK;
}

// Loads one entry and merges it into `entries`. Also suits a single changed file: an entry equal
// to the listed one leaves the list alone and yields a set with just the all-servers UID.
KResult VLServerStorage::loadServerFile(KMutableArray* entries, KString* fileName,
                                        KSmartPtr<KMutableSet>& changedGroups, KSmartPtr<RFBServerSettings>& settings) {
    if (!isKind(fileName, "vlserver") || !m_serversStore)
        return KResultFail;
    // Device-specific values are kept under the same name as the entry's file, but in a separate
    // store outside the servers folder; having none is normal.
    KSmartPtr<KData> deviceData = m_deviceSettingsStore ? m_deviceSettingsStore->dataForKey(fileName) : nullptr;
    KSmartPtr<KData> data = m_serversStore->dataForName(fileName);
    const bool decoded = decodeServerFile(data, deviceData, settings);
    // The actual file name is remembered even if it is not the UID plus ".vlserver". The next save
    // uses this to remove the file under its former name.
    if (settings && settings->serverUid())
        m_nameMap->setObjectForKey(fileName, settings->serverUid());
    if (!decoded) {
        logDebug(this, "Failed to load server at %K", fileName);
        return KResultFail;
    }
    bool changed = false;
    changedGroups = mergeServer(entries, settings, changed);
    return KResultOK;
}

// Turns file contents into settings. The persistent part is required, the device part optional. An
// SSH server or gateway embedded in the entry is moved to the shared lists, and the entry then
// refers to it by UID.
bool VLServerStorage::decodeServerFile(KData* data, KData* deviceData, KSmartPtr<RFBServerSettings>& settings) {
    KSmartPtr<KDictionary> persistent = parseDictionary(data);
    if (!persistent)
        return false;
    KSmartPtr<KDictionary> device = m_deviceSettingsStore ? parseDictionary(deviceData) : nullptr;
    KSmartPtr<RFBServerSettings> built = RFBServerSettings::settingsFromDictionary(persistent, device, false);
    if (!built)
        return false;
    // Assigned only once an object has been built, so a failed decode leaves the caller's pointer
    // as it was.
    settings = built;
    built->setKeychain(m_cloudKeychain);
    // An entry with this flag carries its tunnel server inside itself. It is converted here, in
    // memory; the entry's own file is not rewritten, so loading the same file again repeats the
    // conversion.
    if (built->boolForKey(KSTR("ssh.useTunnel"))) {
        KSmartPtr<SSHServerSettings> server = built->embeddedSSHServerSettings();
        if (server) {
            KSmartPtr<KString> uid = server->contentUID();
            server->setUid(uid);
            // The model makes the server on the shared keychain; the storage's items keep their
            // secrets where the storage reads them back from.
            server->setKeychain(m_cloudKeychain);
            // When the list already has a server with this content UID, the entry just refers to
            // it. Otherwise the server is listed and written as its own file.
            if (!sshServerWithUID(uid, false))
                storeSSHServer(server);
            // Clearing the flag and setting the UID belong together: the flag alone would lose the
            // tunnel, and the UID alone would have the server extracted again after the entry is
            // saved.
            built->setBoolForKey(false, KSTR("ssh.useTunnel"));
            built->setValueForKey(uid, KSTR("ssh.tunnelUID"));
        }
    }
    RDPSettings* rdp = kQueryClass<RDPSettings>(built.get());
    // Same conversion as for the SSH tunnel, for the gateway of RDP entries; other entry classes
    // have no embedded gateway and skip it.
    if (rdp && rdp->boolForKey(KSTR("rdp.tsgEnabled"))) {
        KSmartPtr<RDGServerSettings> gateway = rdp->embeddedGatewaySettings();
        if (gateway) {
            KSmartPtr<KString> uid = gateway->contentUID();
            gateway->setUid(uid);
            gateway->setKeychain(m_cloudKeychain);
            if (!rdGatewayWithUID(uid, false))
                storeRDGateway(gateway);
            rdp->setBoolForKey(false, KSTR("rdp.tsgEnabled"));
            rdp->setValueForKey(uid, KSTR("rdpTsg.UID"));
        }
    }
    return true;
}

void VLServerStorage::loadSSHServerFile(KString* fileName, bool& loaded) {
    loaded = false;
    KSmartPtr<KDictionary> dictionary =
        parseDictionary(m_serversStore ? m_serversStore->dataForName(fileName) : nullptr);
    if (!dictionary) {
        logDebug(this, "Failed to load ssh server at %K", fileName);
        return;
    }
    // The UID is looked for in the raw dictionary first, so a file without one is dropped before
    // any object is built from it.
    if (!dictionary->stringForKey(KSTR("ssh.tunnelUID"))) {
        logDebug(this, "invalid uid, ignoring");
        return;
    }
    KSmartPtr<SSHServerSettings> server = SSHServerSettings::initWithDictionary(dictionary, m_cloudKeychain);
    if (!server || !server->uid())
        return;
    m_nameMap->setObjectForKey(fileName, server->uid());
    // For public-key servers whose private key still lies in the SSH key store, the key is moved
    // into the server's credentials. The date lookup serves as the test for whether such a key
    // file exists.
    if (KString::stringsEqual(server->tunnelAuthType(), KSTR("ssh.tunnelAuthType.publickey")) && m_sshKeysStore &&
        m_sshKeysStore->modificationDateForKey(server->uid())) {
        KSmartPtr<KData> key = m_sshKeysStore->dataForKey(server->uid());
        if (key) {
            logDebug(this, "Importing SSH key for old SSH server");
            server->setTunnelPrivateKeyContent(key);
            // The credentials are saved before the key file is removed. Removing the file also
            // means the import does not run again on the next load.
            server->saveCredentials();
            m_sshKeysStore->removeDataForKey(server->uid());
        }
    }
    // Replaces a server with the same UID, so loading a file twice does not list it twice.
    putItem(m_sshServers, server, server->uid());
    loaded = true;
}

void VLServerStorage::loadRDGatewayFile(KString* fileName, bool& loaded) {
    loaded = false;
    KSmartPtr<KDictionary> dictionary =
        parseDictionary(m_serversStore ? m_serversStore->dataForName(fileName) : nullptr);
    if (!dictionary)
        return;
    KSmartPtr<RDGServerSettings> gateway = RDGServerSettings::initWithDictionary(dictionary, m_cloudKeychain);
    // A gateway without a UID is skipped like an unreadable file: it could be neither mapped to
    // its file nor found again, and every load would append another copy of it.
    if (!gateway || !gateway->uid())
        return;
    m_nameMap->setObjectForKey(fileName, gateway->uid());
    putItem(m_rdGateways, gateway, gateway->uid());
    loaded = true;
}

void VLServerStorage::loadCommonCredentialFile(KString* fileName, bool& loaded) {
    loaded = false;
    KSmartPtr<KDictionary> dictionary =
        parseDictionary(m_serversStore ? m_serversStore->dataForName(fileName) : nullptr);
    if (!dictionary)
        return;
    KSmartPtr<VLCommonCredential> credential = VLCommonCredential::initWithDictionary(dictionary, m_cloudKeychain);
    if (!credential || !credential->uid())
        return;
    m_nameMap->setObjectForKey(fileName, credential->uid());
    putItem(m_commonCredentials, credential, credential->uid());
    // putItem appends new credentials at the end, so the name order has to be restored after each
    // load.
    sortCommonCredentials();
    loaded = true;
}

KSmartPtr<KMutableSet> VLServerStorage::mergeServer(KMutableArray* entries, RFBServerSettings* settings,
                                                    bool& changed) {
    // True unless the entry turns out equal to the listed one; saveServer uses it to skip writing
    // the file.
    changed = true;
    KSmartPtr<KMutableSet> result = KMutableSet::mutableSet();
    if (!entries || !settings || settings->boolForKey(KSTR("settings.doNotSaveSettings")))
        return result;
    result->addObject(KSTR(kVLServerStorageAllServersUID));
    const int64_t index = indexOfServerWithUID(entries, settings->serverUid());
    if (index == notFoundIndex) {
        entries->addObject(settings);
        // A new entry affects the groups it belongs to: with categories A and B the result is the
        // all-servers UID, A and B.
        addCategories(result, settings->categories());
        return result;
    }
    KSmartPtr<RFBServerSettings> old = entries->objectOfClassAtIndex<RFBServerSettings>(static_cast<uint64_t>(index));
    if (KObject::objectsEqual(old, settings)) {
        logDebug(this, "settings were not changed, not saving");
        changed = false;
        return result;
    }
    // The entry no longer allows thumbnails to be stored, so images saved under the earlier
    // settings are deleted now.
    if (!settings->boolForKey(KSTR("privacy.storeThumbnail")))
        removeThumbnails(old->serverUid());
    KSmartPtr<KArray> oldCategories = old->categories();
    KSmartPtr<KArray> newCategories = settings->categories();
    // After a move both sides need a refresh, the groups left and the groups joined: from A, B to
    // B, C the result holds A, B and C. If the categories are the same, the entry's content
    // changed and its own groups are reported.
    if (!KObject::objectsEqual(oldCategories, newCategories)) {
        addCategories(result, oldCategories);
        addCategories(result, newCategories);
    } else if (old.get() != settings) {
        addCategories(result, oldCategories);
    }
    // Replaced in place, so the entry keeps its position in the caller's list.
    entries->replaceObjectAtIndexWithObject(static_cast<uint64_t>(index), settings);
    return result;
}

// ---- Lists and lookups.

KSmartPtr<KMutableArray> VLServerStorage::sshServers() { return m_sshServers; }

// Like the two getters around it, this returns the storage's own list, not a copy: later loads and
// removals show up in it, and changes made to it change the storage.
KSmartPtr<KMutableArray> VLServerStorage::rdGateways() { return m_rdGateways; }

KSmartPtr<KMutableArray> VLServerStorage::commonCredentials() { return m_commonCredentials; }

KSmartPtr<SSHServerSettings> VLServerStorage::sshServerWithUID(KString* uid, bool copy) {
    return itemAtIndex<SSHServerSettings>(m_sshServers, indexOfGatewayWithUID(m_sshServers, uid), copy);
}

KSmartPtr<RDGServerSettings> VLServerStorage::rdGatewayWithUID(KString* uid, bool copy) {
    return itemAtIndex<RDGServerSettings>(m_rdGateways, indexOfGatewayWithUID(m_rdGateways, uid), copy);
}

KSmartPtr<VLCommonCredential> VLServerStorage::commonCredentialWithUID(KString* uid, bool copy) {
    return itemAtIndex<VLCommonCredential>(m_commonCredentials,
                                           indexOfCommonCredentialWithUID(m_commonCredentials, uid), copy);
}

int64_t VLServerStorage::indexOfGatewayWithUID(KArray* array, KString* uid) {
    if (!array || !uid)
        return notFoundIndex;
    for (uint64_t i = 0; i < array->count(); ++i)
        if (KString::stringsEqual(gatewayUID(array->objectPointerAtIndex(i)), uid))
            return static_cast<int64_t>(i);
    return notFoundIndex;
}

// Credentials have their own search because the gateway one reads UIDs through VLGatewaySettings.
int64_t VLServerStorage::indexOfCommonCredentialWithUID(KArray* array, KString* uid) {
    if (!array || !uid)
        return notFoundIndex;
    for (uint64_t i = 0; i < array->count(); ++i) {
        VLCommonCredential* credential = kQueryClass<VLCommonCredential>(array->objectPointerAtIndex(i));
        if (credential && KString::stringsEqual(credential->uid(), uid))
            return static_cast<int64_t>(i);
    }
    return notFoundIndex;
}

int64_t VLServerStorage::indexOfServerWithUID(KArray* entries, KString* uid) {
    if (!entries || !uid)
        return notFoundIndex;
    for (uint64_t i = 0; i < entries->count(); ++i) {
        RFBServerSettings* settings = kQueryClass<RFBServerSettings>(entries->objectPointerAtIndex(i));
        if (settings && KString::stringsEqual(settings->serverUid(), uid))
            return static_cast<int64_t>(i);
    }
    return notFoundIndex;
}

// Finds the name of the file that holds a UID, for entries and items alike. The map answers first,
// without checking that the file still exists; only an unmapped UID costs a folder listing.
KSmartPtr<KString> VLServerStorage::fileNameForUID(KString* uid) {
    if (!uid || uid->length() == 0)
        return nullptr;
    KSmartPtr<KString> mapped = m_nameMap ? m_nameMap->stringForKey(uid) : nullptr;
    if (mapped)
        return mapped;
    KSmartPtr<KMutableArray> names = listServersFolder();
    for (uint64_t i = 0; names && i < names->count(); ++i) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        // The UID may stand anywhere in the name, so "ab12" also finds "Office ab12.vlserver". The
        // first match in listing order is returned, and it is not added to the map.
        if (name && name->rangeOfStringWithOptions(uid, 0).length > 0)
            return name;
    }
    return nullptr;
}

KSmartPtr<KString> VLServerStorage::cloudKeychainPassphrase() {
    // The local keychain the storage was opened with is the shared one in the program; asking
    // it keeps a storage opened on another keychain (an import, a test) to its own items.
    KSmartPtr<KKeychain> keychain(m_keychain ? m_keychain.get() : KKeychain::sharedKeychain().get());
    if (!keychain)
        return nullptr;
    KSmartPtr<KMutableDictionary> query = KMutableDictionary::mutableDictionary();
    query->setObjectForKey(KSTR(kKKeychainClassGenericPassword), KSTR(kKKeychainAttrClass));
    query->setObjectForKey(KSTR(kCloudKeychainService), KSTR(kKKeychainAttrService));
    KSmartPtr<KData> data;
    // A failed lookup and an item without data both give null, which setSyncMethod takes as no
    // passphrase.
    if (keychain->copyItemData(query, data) < 0 || !data)
        return nullptr;
    return KString::stringWithData(data, KStringEncodingUTF8);
}

// ---- Saving and removing entries.

KSmartPtr<KMutableSet> VLServerStorage::saveServer(KMutableArray* entries, RFBServerSettings* settings) {
    // Null tells the caller there is nothing to refresh, either because no settings were given or
    // because they equal the listed ones. Otherwise the groups to refresh are returned.
    if (!settings)
        return nullptr;
    logDebug(this, "saveServer %K", settings->serverUid().get());
    bool changed = false;
    KSmartPtr<KMutableSet> groups = mergeServer(entries, settings, changed);
    if (!changed) {
        logDebug(this, "data was not changed");
        return nullptr;
    }
    // A failed write is only logged. The list in memory has already taken the new settings, so the
    // groups are returned all the same.
    if (writeServerFile(settings) < 0)
        logDebug(this, "failed to save server %K (%K)", settings->stringForKey(KSTR("name")).get(),
                 settings->serverUid().get());
    return groups;
}

// Writes an entry as the UID plus ".vlserver". Screen entries are split into a persistent file in
// the servers folder and a device file in the side store; other types go whole into the servers
// folder.
KResult VLServerStorage::writeServerFile(RFBServerSettings* settings) {
    if (!settings || !m_serversStore)
        return KResultInvalidArguments;
    KSmartPtr<KString> uid = settings->serverUid();
    if (!uid || uid->length() == 0)
        return KResultInvalidArguments;
    // Looked up before m_nameMap is updated below; afterwards the map would return the new name
    // and the file under the former one would never be found.
    KSmartPtr<KString> current = fileNameForUID(uid);
    if (current)
        current = current->lastPathComponent();
    KSmartPtr<KString> name = uid->stringByAppendingString(KSTR(".vlserver"));
    // A UID can come from a synchronised file: it names a file of this folder or nothing.
    if (!VLServerStorageFolder::isSafeFileName(name))
        return KResultInvalidArguments;
    // Leaving the former file would give the folder two files for one UID, and loadAll would read
    // both.
    if (current && !KString::stringsEqual(current, name)) {
        logDebug(this, "removing previous file %K", current.get());
        m_serversStore->removeName(current);
    }
    if (isScreenConnectionType(settings->stringForKey(KSTR("connectionType")))) {
        settings->saveKeychainCredentials();
        // Must use the same name as the main file, since loadServerFile looks the device part up
        // under the main file's name.
        if (m_deviceSettingsStore)
            m_deviceSettingsStore->setDataForKey(settings->deviceData(), name);
        m_nameMap->setObjectForKey(name, uid);
        return m_serversStore->setDataForName(settings->persistentData(), name);
    }
    // The whole values go to one file; the secrets among them go to the keychain item instead,
    // as they do for screen entries.
    settings->saveKeychainCredentials();
    m_nameMap->setObjectForKey(name, uid);
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(writableValues(settings));
    if (!data)
        return KResultFail;
    return m_serversStore->setDataForName(data, name);
}

// Removes what is stored for an entry but does not take the entry out of any list; that stays with
// the caller. The keychain item needs the settings object, the rest only its UID.
void VLServerStorage::removeServer(RFBServerSettings* settings, bool removeFile) {
    if (!settings)
        return;
    settings->removeKeychainItem();
    removeServerFiles(settings->serverUid(), removeFile);
}

void VLServerStorage::removeServerFiles(KString* uid, bool removeFile) {
    if (!uid || uid->length() == 0)
        return;
    removeThumbnails(uid);
    removeSSHKeyFile(uid);
    KSmartPtr<KString> name = uid->stringByAppendingString(KSTR(".vlserver"));
    if (m_deviceSettingsStore)
        m_deviceSettingsStore->removeDataForKey(name);
    // With `removeFile` false only the local companions go (images, SSH key, device settings) and
    // the servers folder is not touched.
    if (!removeFile || !m_serversStore)
        return;
    // The file may bear another name than the UID plus extension, so the known name is preferred
    // and the standard one is the fallback.
    KSmartPtr<KString> current = fileNameForUID(uid);
    m_serversStore->removeName(current ? current.get() : name.get());
}

void VLServerStorage::removeThumbnails(KString* uid) {
    if (!uid || !m_screenshotsStore)
        return;
    // Each entry has up to two images: for the UID "ab12" they are "thumb_ab12.png" and
    // "screen_ab12.png".
    m_screenshotsStore->removeDataForKey(KString::stringWithUTF8Format("thumb_%s.png", uid->UTF8String()));
    m_screenshotsStore->removeDataForKey(KString::stringWithUTF8Format("screen_%s.png", uid->UTF8String()));
}

void VLServerStorage::removeSSHKeyFile(KString* uid) {
    if (uid && m_sshKeysStore && m_sshKeysStore->modificationDateForKey(uid))
        m_sshKeysStore->removeDataForKey(uid);
}

// ---- Items.

void VLServerStorage::putItem(KMutableArray* list, KObject* item, KString* uid) {
    // The kind of item is told by comparing the list pointer with m_commonCredentials, so callers
    // must pass the member list itself; a copy of the credentials would be searched as gateways
    // and every item appended.
    const int64_t index = list == m_commonCredentials.get() ? indexOfCommonCredentialWithUID(list, uid)
                                                            : indexOfGatewayWithUID(list, uid);
    if (index == notFoundIndex)
        list->addObject(item);
    else
        list->replaceObjectAtIndexWithObject(static_cast<uint64_t>(index), item);
}

KResult VLServerStorage::storeItem(KMutableArray* list, KObject* item, KString* uid, KDictionary* persistent,
                                   const char* extension) {
    if (!uid || uid->length() == 0 || !m_serversStore)
        return KResultInvalidArguments;
    // The list is updated before the name check and the write, so the item can be used in memory
    // even when this returns an error for the file.
    putItem(list, item, uid);
    KSmartPtr<KData> payload = KPropertyListWriter::dataWithPropertyList(persistent);
    // The extension comes with its dot here: "ab12" and ".sshserver" give "ab12.sshserver", which
    // isKind later recognises as "sshserver".
    KSmartPtr<KString> name = uid->stringByAppendingString(ext(extension));
    // As for entries: an item's UID names a file of this folder or nothing.
    if (!VLServerStorageFolder::isSafeFileName(name))
        return KResultInvalidArguments;
    // Has to be read before the map is set to the new name a few lines down, or a file under the
    // former name would stay behind.
    KSmartPtr<KString> current = fileNameForUID(uid);
    if (current && !KString::stringsEqual(current, name))
        m_serversStore->removeName(current);
    m_nameMap->setObjectForKey(name, uid);
    if (!payload)
        return KResultFail;
    return m_serversStore->setDataForName(payload, name);
}

KResult VLServerStorage::storeCommonCredential(VLCommonCredential* credential) {
    if (!credential)
        return KResultInvalidArguments;
    KSmartPtr<KString> uid = credential->uid();
    const KResult result =
        storeItem(m_commonCredentials, credential, uid, credential->persistentDictionary(), ".commoncred");
    // Sorted even after a failure, because storeItem may have put the credential in the list
    // before the write went wrong.
    sortCommonCredentials();
    // The secret goes to the keychain only once the file is written, so a failed store adds no
    // keychain item without a file. SSH servers and gateways follow the same order.
    if (result >= 0)
        credential->saveToKeychain();
    return result;
}

KResult VLServerStorage::storeSSHServer(SSHServerSettings* server) {
    if (!server)
        return KResultInvalidArguments;
    const KResult result = storeItem(m_sshServers, server, server->uid(), server->persistentDictionary(), ".sshserver");
    if (result >= 0)
        server->saveCredentials();
    return result;
}

KResult VLServerStorage::storeRDGateway(RDGServerSettings* gateway) {
    if (!gateway)
        return KResultInvalidArguments;
    const KResult result =
        storeItem(m_rdGateways, gateway, gateway->uid(), gateway->persistentDictionary(), ".rdgateway");
    if (result >= 0)
        gateway->saveCredentials();
    return result;
}

KResult VLServerStorage::removeCommonCredential(KString* uid, bool& removed) {
    return removeItem(ItemKind::CommonCredential, uid, removed);
}

KResult VLServerStorage::removeSSHServer(KString* uid, bool& removed) {
    return removeItem(ItemKind::SSHServer, uid, removed);
}

KResult VLServerStorage::removeRDGateway(KString* uid, bool& removed) {
    return removeItem(ItemKind::RDGateway, uid, removed);
}

// Removes an item from its list, the keychain, the folder and the name map. `removed` and the
// result speak only of the list: if "ab12" is on disk but not listed, its file is deleted and
// KResultNotFound is returned.
KResult VLServerStorage::removeItem(ItemKind kind, KString* uid, bool& removed) {
    const bool credential = kind == ItemKind::CommonCredential;
    KMutableArray* list = credential                    ? m_commonCredentials.get()
                          : kind == ItemKind::SSHServer ? m_sshServers.get()
                                                        : m_rdGateways.get();
    const int64_t index = credential ? indexOfCommonCredentialWithUID(list, uid) : indexOfGatewayWithUID(list, uid);
    removed = index != notFoundIndex;
    if (removed) {
        // A plain pointer that does not keep the item alive, so the credentials must be removed
        // before the list lets go of it.
        KObject* item = list->objectPointerAtIndex(static_cast<uint64_t>(index));
        if (VLCommonCredential* common = kQueryClass<VLCommonCredential>(item))
            common->removeFromKeychain();
        else if (VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(item))
            gateway->removeCredentials();
        list->removeObjectAtIndex(static_cast<uint64_t>(index));
    }
    // Not tied to `removed`, so the file of an item that could not be loaded can still be deleted.
    // It must come before the map entry is dropped, since the name is looked up there.
    KSmartPtr<KString> file = fileNameForUID(uid);
    if (file && m_serversStore)
        m_serversStore->removeName(file);
    if (uid) {
        m_nameMap->removeObjectForKey(uid);
        // The SSH key store is keyed by server UID, so only this kind of item can have a key in
        // it.
        if (kind == ItemKind::SSHServer && m_sshKeysStore)
            m_sshKeysStore->removeDataForKey(uid);
    }
    return removed ? KResultOK : KResultNotFound;
}

void VLServerStorage::sortCommonCredentials() {
    if (m_commonCredentials)
        m_commonCredentials->sortUsingFunction(compareCredentials);
}

// ---- Groups and properties.

KResult VLServerStorage::writeCategories(KArray* records) {
    // Groups are kept in the device settings store, not in the servers folder, so without that
    // store there is nowhere to write them.
    if (!m_deviceSettingsStore)
        return KResultNotReady;
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(records);
    // Checked before the store is touched, so records that cannot be serialised leave the existing
    // file as it was.
    if (!data)
        return KResultFail;
    return m_deviceSettingsStore->setDataForKey(data, KSTR("categories.plist"));
}

KSmartPtr<KArray> VLServerStorage::readCategories() {
    KSmartPtr<KArray> records =
        m_deviceSettingsStore ? parseArray(m_deviceSettingsStore->dataForKey(KSTR("categories.plist"))) : nullptr;
    // An empty array is still a valid answer; the fallback below is used only when no array could
    // be read.
    if (records)
        return records;
    logDebug(this, "Don't have the new categories, using old file");
    // Read from the servers folder and not converted here. Once writeCategories has stored the
    // groups in the device store, that copy is preferred.
    return parseArray(m_serversStore ? m_serversStore->dataForName(KSTR("__categories__.plist")) : nullptr);
}

// Never returns null: without a store, a file or a readable dictionary the result is empty, and
// callers can set values on it straight away.
KSmartPtr<KMutableDictionary> VLServerStorage::readProperties() {
    KSmartPtr<KDictionary> stored =
        m_deviceSettingsStore ? parseDictionary(m_deviceSettingsStore->dataForKey(KSTR("properties.plist"))) : nullptr;
    KSmartPtr<KMutableDictionary> properties =
        stored ? KSmartPtr<KMutableDictionary>(kQueryClass<KMutableDictionary>(stored->mutableCopy().get())) : nullptr;
    return properties ? properties : KMutableDictionary::mutableDictionary();
}

KResult VLServerStorage::writeProperties(KDictionary* properties) {
    KSmartPtr<KData> data = properties ? KPropertyListWriter::dataWithPropertyList(properties) : nullptr;
    if (!data)
        return KResultFail;
    if (!m_deviceSettingsStore)
        return KResultNotReady;
    return m_deviceSettingsStore->setDataForKey(data, KSTR("properties.plist"));
}

// Null when no time was ever stored or the value is not a number, so callers can tell that from a
// stored 0.
KSmartPtr<KNumber> VLServerStorage::lastGroupUpdate() {
    KSmartPtr<KMutableDictionary> properties = readProperties();
    return properties->objectOfClassForKey<KNumber>(KSTR("lastGroupUpdate"));
}

// Reads all properties, changes one and writes them all back, because the file is replaced as a
// whole and the other keys must survive.
KResult VLServerStorage::setLastGroupUpdate(int64_t timeStamp) {
    KSmartPtr<KMutableDictionary> properties = readProperties();
    properties->setObjectForKey(KNumber::numberWithLongLong(timeStamp), KSTR("lastGroupUpdate"));
    return writeProperties(properties);
}

// ---- Connection history.

void VLServerStorage::addHistoryEntry(KString* connectionString) {
    if (!connectionString || !m_history)
        return;
    // Runs from the end because each removal shifts the later elements down; going forward would
    // skip the one after a removed string.
    for (uint64_t i = m_history->count(); i > 0; --i)
        if (KObject::objectsEqual(m_history->objectPointerAtIndex(i - 1), connectionString))
            m_history->removeObjectAtIndex(i - 1);
    // The newest string comes first and earlier occurrences are already gone. With ten others
    // stored, an eleventh pushes out the last; adding one of the ten again only moves it to the
    // front.
    m_history->insertObjectAtIndex(connectionString, 0);
    if (m_history->count() > 10)
        m_history->removeLastObject();
    writeHistory();
}

// Writes an empty array and does not delete the file, so the next openWithNames finds a history
// and does not fall back to the default one.
void VLServerStorage::clearHistory() {
    if (m_history)
        m_history->removeAllObjects();
    writeHistory();
}

void VLServerStorage::writeHistory() {
    KSmartPtr<KData> data = m_history ? KPropertyListWriter::dataWithPropertyList(m_history) : nullptr;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    // A link in the history's place is replaced, never written through; a dangling one too,
    // which the file manager does not count as an item.
    if (manager && m_historyPath && manager->isSymbolicLinkAtPath(m_historyPath))
        ::unlink(m_historyPath->UTF8String());
    // A failure is only logged; the history in memory stays valid and the next change tries to
    // write it again.
    if (!data || !m_historyPath || !manager || manager->createFileAtPath(m_historyPath, data) < 0)
        logMessage(kModule, this, kLogWarn, "failed to write connection history");
}

// ---- Sub-settings.

bool VLServerStorage::readSubsettingsFile(KString* identifier, VLServerInfoConnection* connection,
                                          KSmartPtr<KData>& data, KSmartPtr<KData>& deviceData) {
    // Cleared up front, so a caller that reuses its pointers never sees data from an earlier call
    // after a failure.
    data = nullptr;
    deviceData = nullptr;
    KSmartPtr<KString> name = subsettingsFileName(identifier, connection);
    if (!name || !m_serversStore)
        return false;
    data = m_serversStore->dataForName(name);
    // The device part is read only when the main file exists, and its absence does not make the
    // call fail.
    if (data && m_deviceSettingsStore)
        deviceData = m_deviceSettingsStore->dataForKey(name);
    return !data.isNull();
}

KSmartPtr<RFBServerSettings> VLServerStorage::loadSubsettings(KString* identifier, VLServerInfoConnection* connection) {
    KSmartPtr<KData> data;
    KSmartPtr<KData> deviceData;
    if (!readSubsettingsFile(identifier, connection, data, deviceData))
        return nullptr;
    KSmartPtr<KDictionary> persistent = parseDictionary(data);
    if (!persistent)
        return nullptr;
    // Without device data parseDictionary returns null, and the settings are built from the
    // persistent part alone.
    KSmartPtr<RFBServerSettings> settings =
        RFBServerSettings::settingsFromDictionary(persistent, parseDictionary(deviceData), false);
    if (!settings)
        return nullptr;
    settings->setKeychain(m_cloudKeychain);
    settings->setBoolForKey(true, KSTR("settings.isSubsetting"));
    // The UID is the file name without its extension, such as "ab12 VNC 5901", which keeps the
    // sub-settings of one identifier apart by protocol and port.
    settings->setServerUid(subsettingsNameForConnection(identifier, connection));
    return settings;
}

// Looks only in the device settings store, so it can be false for sub-settings that
// loadSubsettings can still read from the servers folder.
bool VLServerStorage::hasDeviceSubsettings(KString* identifier, VLServerInfoConnection* connection) {
    KSmartPtr<KString> name = subsettingsFileName(identifier, connection);
    return name && m_deviceSettingsStore && m_deviceSettingsStore->existingPathForKey(name);
}

bool VLServerStorage::hasSubsettingsFiles() {
    // Goes through the device settings store, not the servers folder, and stops at the first name
    // of the right kind.
    KSmartPtr<KMutableArray> names = m_deviceSettingsStore ? m_deviceSettingsStore->contents() : nullptr;
    for (uint64_t i = 0; names && i < names->count(); ++i)
        if (isKind(names->stringAtIndex(i), "vlsubsettings"))
            return true;
    return false;
}

// ---- Names.

KSmartPtr<KString> VLServerStorage::subsettingsNameForConnection(KString* identifier,
                                                                 VLServerInfoConnection* connection) {
    // Builds the identifier, a space, the protocol and sometimes a port: for "ab12", VNC on 5901
    // gives "ab12 VNC 5901", VNC on 5900 gives "ab12 VNC", and SSH on 2222 gives "ab12 SSH".
    KSmartPtr<KMutableString> name = KMutableString::mutableString();
    if (identifier)
        name->appendString(identifier);
    name->appendString(KSTR(" "));
    // Each protocol's short name, and the port it writes when the connection's port is not
    // this default (0: the port is never written).
    struct Kind {
        const char* type;
        const char* name;
        int64_t defaultPort;
    };
    // These names and default ports end up in file names, so changing one would leave existing
    // sub-settings files unfound.
    static const Kind kinds[] = {{"connectionTypeVNC", "VNC", 5900},
                                 {"connectionTypeRDP", "RDP", 3389},
                                 {"connectionTypeSSH", "SSH", 0},
                                 {"connectionTypeVLP", "VUNE", 0}};
    // Without a connection, or with a type not in the table, no row matches and the name is the
    // identifier followed by just the space.
    KSmartPtr<KString> type = connection ? connection->connectionType() : nullptr;
    const int64_t port = connection ? connection->port() : 0;
    for (const Kind& kind : kinds) {
        if (!KString::stringsEqual(type, KSTR(kind.type)))
            continue;
        name->appendString(KSTR(kind.name));
        if (kind.defaultPort && port != kind.defaultPort)
            name->appendString(KString::stringWithUTF8Format(" %lld", static_cast<long long>(port)));
        break;
    }
    return name;
}

KSmartPtr<KString> VLServerStorage::subsettingsFileName(KString* identifier, VLServerInfoConnection* connection) {
    return subsettingsNameForConnection(identifier, connection)->stringByAppendingString(KSTR(".vlsubsettings"));
}

KSmartPtr<KString> VLServerStorage::fileKind(KString* fileName) {
    if (!fileName)
        return KSTR("");
    KSmartPtr<KString> last = fileName->lastPathComponent();
    if (!last)
        return KSTR("");
    // The search runs backwards, so only the text after the last dot counts: "a.b.vlserver" gives
    // "vlserver". A name without a dot gives an empty string, as does null.
    const KRange dot = last->rangeOfStringWithOptions(KSTR("."), KStringBackwardsSearch);
    if (dot.length == 0)
        return KSTR("");
    return last->substringFromIndex(dot.location + 1);
}

// SSH is left out on purpose of the split made in writeServerFile: types not listed here are
// written whole into one file, with no device part.
bool VLServerStorage::isScreenConnectionType(KString* type) {
    return KString::stringsEqual(type, KSTR("connectionTypeVNC")) ||
           KString::stringsEqual(type, KSTR("connectionTypeRDP")) ||
           KString::stringsEqual(type, KSTR("connectionTypeVLP"));
}
