#include "serverlist/VLServerList.h"

#include "KKeychain.h"
#include "KKeychainCloud.h"
#include "application/KAppSettings.h"
#include "application/KDeviceInfo.h"
#include "application/KFileStorage.h"
#include "cloud/VLGSConnection.h"
#include "cloud/VLGSConnectivityCheck.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KURL.h"
#include "entries/RDGServerSettings.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "net/KSocketAddress.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "system/KLocalize.h"

#include <string>

namespace {

const char kModule[] = "VLServerList";
const char kAllServers[] = "__allServers__";

bool isType(KString* type, const char* name) { return type && KString::stringsEqual(type, KSTR(name)); }

bool sameString(KString* first, KString* second) { return first && second && KString::stringsEqual(first, second); }

KString* stringOf(KObject* object) { return kQueryClass<KString>(object); }

bool sameOrBothNull(KString* first, KString* second) { return first ? sameString(first, second) : !second; }

bool isSubsetting(VLCommonSettings* settings) {
    return settings && !kQueryClass<VLCloudSettings>(settings) && settings->boolForKey(KSTR("settings.isSubsetting"));
}

// The storage's entry write; 0 while no storage is connected.
KResult writeEntry(VLServerStorage* storage, RFBServerSettings* entry) {
    return storage ? storage->writeServerFile(entry) : KResultNotReady;
}

// The text form of a found computer's network address.
KSmartPtr<KString> addressText(KObject* address) {
    if (!address)
        return nullptr;
    if (KString* text = kQueryClass<KString>(address))
        return KSmartPtr<KString>(text);
    if (KSocketAddress* socketAddress = kQueryClass<KSocketAddress>(address))
        return socketAddress->string();
    return address->description();
}

void addCategories(KMutableSet* set, VLCommonSettings* entry) {
    if (!set || !entry)
        return;
    KSmartPtr<KArray> categories = entry->categories();
    set->addObjectsFromArray(categories);
}

}  // namespace

VLServerList::VLServerList(KKeychain* keychain)
    : m_storedServers(KMutableArray::array()),
      m_keychain(keychain),
      m_connectionOptions(KMutableDictionary::mutableDictionary()) {}

VLServerList::~VLServerList() {
    stop();
    logMessage(kModule, this, kLogDebug, "dtor");
}

KSmartPtr<VLServerList> VLServerList::sharedServerList() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLServerList_statics::typeNameVal);
    return kQueryClass<VLServerList>(object.get());
}

// ---- Set-up and life cycle.

void VLServerList::setUp(KString* dataFolder, VLServerStorageNames* names, KDictionary* options, KArray* defaultHistory,
                         KString* applicationID, KString* productCode, KString* applicationVersion) {
    if (applicationID)
        logMessage(kModule, this, kLogDebug, "appID is %K", applicationID);
    if (applicationVersion)
        logMessage(kModule, this, kLogDebug, "appVersion is %K", applicationVersion);
    m_dataFolder = dataFolder;
    m_names = names;
    m_applicationID = applicationID;
    m_productCode = productCode;
    m_applicationVersion = applicationVersion;
    m_defaultHistory = defaultHistory;
    if (!m_keychain)
        m_keychain = KKeychain::sharedKeychain();
    m_connectionOptions = KMutableDictionary::mutableDictionary();
    if (options)
        m_connectionOptions->addEntriesFromDictionary(options);
    m_policy = VLGlobalPolicy::sharedInstance();
    if (m_gsConnection) {
        m_gsConnection->removeStateObserversWithTarget(this);
        m_gsConnection->removeTokenRefreshObserversWithTarget(this);
    }
    m_gsConnection = nullptr;
    if (globalPolicyAllowsCloud(m_policy)) {
        m_gsConnection = VLGSConnection::sharedConnection();
        if (m_gsConnection) {
            m_gsConnection->addTokenRefreshObserver(kSelector(this, &VLServerList::storeGSAuthTokens).get());
            m_gsConnection->addStateObserver(
                kThreadSelector(this, &VLServerList::gsConnectionStateChanged, nullptr).get());
        }
    }
    m_gsURL = defaultGSURL();
    m_started = false;
    m_cloudListLoaded = false;
    m_syncMethod = 0;
}

void VLServerList::start() {
    logMessage(kModule, this, kLogDebug, "starting");
    if (m_started)
        return;
    m_started = true;
    KSmartPtr<KString> cloudUserID;
    if (hasStoredCloudTokens(&cloudUserID) && m_names)
        m_names = kNew<VLServerStorageNames>(cloudUserID, m_names->serversFolder(), m_names->screenshotsFolder(),
                                             m_names->sshKeysFolder(), m_names->deviceSettingsFolder());
    connectStorage(m_dataFolder, m_names);
    loadInitial();
    // The nearby scanner is made here but scans only once the dispatcher calls startScanners.
    m_nearbyScanner = VLNetScanner::scannerWithType(KString::constantString("kNetScannerTypeUnified").get(), this);
    if (m_nearbyScanner)
        attachScanner(m_nearbyScanner.get());
    if (m_gsConnection) {
        m_cloudScanner = kNew<VLNetScannerInet>(this, m_gsConnection);
        m_cloudScanner->groupsObservers.add(this, &VLServerList::cloudScannerGrouped);
        m_cloudScanner->machineListObservers.add(this, &VLServerList::cloudScannerListed);
    }
    configureGSConnection();
    if (m_cloudScanner)
        m_cloudScanner->start();
    storageLoadedObservers.notifyAll(this, isAccountStorage());
}

void VLServerList::startScanners() {
    logMessage(kModule, this, kLogDebug, "starting scanners.");
    if (m_nearbyScanner)
        m_nearbyScanner->start();
    logMessage(kModule, this, kLogDebug, "started scanners.");
}

void VLServerList::stopScanners() {
    logMessage(kModule, this, kLogDebug, "stopping scanners.");
    KSmartPtr<KMutableArray> scanners = allScanners();
    for (uint64_t i = 0; i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i)))
            scanner->stop();
    logMessage(kModule, this, kLogDebug, "stopped scanners.");
    if (m_cloudScanner)
        m_cloudScanner->stop();
}

void VLServerList::stop() {
    logMessage(kModule, this, kLogDebug, "stopping");
    stopScanners();
    KSmartPtr<KMutableArray> scanners = allScanners();
    for (uint64_t i = 0; i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i)))
            scanner->invalidate();
    // Its nearby scanner goes with it, as the cloud scanner does: a stopped list finds nothing
    // nearby (the HTTP interface says so), and the next start makes a new one.
    m_nearbyScanner = nullptr;
    m_policy = nullptr;
    if (m_cloudScanner) {
        m_cloudScanner->machineListObservers.remove(this);
        m_cloudScanner = nullptr;
    }
    if (m_gsConnection) {
        // The token observer goes too: it is a plain selector, and the shared connection
        // outlives the list.
        m_gsConnection->removeStateObserversWithTarget(this);
        m_gsConnection->removeTokenRefreshObserversWithTarget(this);
        m_gsConnection->disconnect();
        m_gsConnection = nullptr;
    }
    // A report the storage already posted to the main thread may arrive after the list is gone:
    // a stopped list hears nothing more from its storage (a new start connects it again).
    if (m_storage) {
        m_storage->stop();
        m_storage->removeObserversWithTarget(this);
    }
    // A stopped list is set up and started again by the next start (a dispatcher's).
    m_started = false;
    logMessage(kModule, this, kLogDebug, "stopped");
}

void VLServerList::setSyncMethod(int32_t method) {
    m_syncMethod = method;
    if (m_storage)
        m_storage->setSyncMethod(method, hasStoredCloudTokens(nullptr));
}

void VLServerList::setGSURL(KString* url) {
    m_gsURL = url;
    reconnectGS();
}

KResult VLServerList::setCloudKeychainPassword(KString* passPhrase, bool change) {
    if (!m_keychain)
        return KResultNotReady;
    KSmartPtr<KMutableDictionary> query = KMutableDictionary::mutableDictionary();
    query->setObjectForKey(KSTR(kKKeychainClassGenericPassword), KSTR(kKKeychainAttrClass));
    query->setObjectForKey(KSTR("Velmora Cloud Keychain"), KSTR(kKKeychainAttrService));
    KKeychainCloud* cloud = m_storage ? m_storage->cloudKeychainObject() : nullptr;
    // An empty pass phrase opens nothing: it counts as none and switches the cloud keychain off.
    if (passPhrase && passPhrase->length() > 0) {
        // The local item is written only once the cloud keychain took the pass phrase, so a
        // wrong one is never kept.
        KResult result = KResultNotReady;
        if (cloud)
            result = change ? cloud->changePassword(passPhrase) : cloud->setPassword(passPhrase, true);
        if (result < 0) {
            logMessage(kModule, this, kLogDebug, "Failed to set password to keychain");
            return result;
        }
        KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
        attributes->setObjectForKey(KSTR(kKKeychainClassGenericPassword), KSTR(kKKeychainAttrClass));
        attributes->setObjectForKey(KSTR("Velmora Cloud Keychain"), KSTR(kKKeychainAttrService));
        attributes->setObjectForKey(passPhrase->dataUsingEncoding(KStringEncodingUTF8), KSTR(kKKeychainAttrData));
        result = m_keychain->updateItem(query, attributes);
        if (result < 0)
            logMessage(kModule, this, kLogDebug, "Failed to save cloud keychain password");
        return result;
    }
    KResult result = m_keychain->deleteItems(query);
    if (cloud)
        cloud->setPassword(nullptr, false);
    return result;
}

// ---- Members.

KSmartPtr<KKeychain> VLServerList::keychain() { return m_keychain; }
KSmartPtr<VLServerStorage> VLServerList::storage() { return m_storage; }
KSmartPtr<VLServerStorageNames> VLServerList::storageNames() { return m_names; }

// ---- Scanners.

KSmartPtr<VLNetScanner> VLServerList::allServersScanner() {
    if (!m_scanners || m_scanners->count() == 0)
        return nullptr;
    return kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(0));
}

KSmartPtr<VLNetScanner> VLServerList::nearbyScanner() { return m_nearbyScanner; }

KSmartPtr<VLNetScannerInet> VLServerList::cloudScanner() { return m_cloudScanner; }

KSmartPtr<KMutableArray> VLServerList::allScanners() {
    KSmartPtr<KMutableArray> all = m_scanners ? KMutableArray::arrayWithArray(m_scanners) : KMutableArray::array();
    if (m_nearbyScanner)
        all->addObject(m_nearbyScanner);
    return all;
}

KSmartPtr<VLNetScanner> VLServerList::scannerWithUID(KString* uid) {
    if (KSmartPtr<VLNetScanner> group = groupScannerWithUID(uid))
        return group;
    if (m_nearbyScanner && sameString(m_nearbyScanner->uid(), uid))
        return m_nearbyScanner;
    return nullptr;
}

uint64_t VLServerList::attachScanner(VLNetScanner* scanner) {
    if (!scanner)
        return kNotFound;
    scanner->startObservers.add(this, &VLServerList::scannerDidStart);
    scanner->serversObservers.add(this, &VLServerList::scannerDidUpdateServers);
    scanner->finishObservers.add(this, &VLServerList::scannerDidFinish);
    if (scanner->group() != 0)
        return kNotFound;
    if (!m_scanners)
        m_scanners = KMutableArray::array();
    m_scanners->addObject(scanner);
    return m_scanners->count() - 1;
}

void VLServerList::addScanners(KArray* scanners) {
    bool storedGroup = false;
    for (uint64_t i = 0; scanners && i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i)))
            storedGroup = attachScanner(scanner) != kNotFound || storedGroup;
    scannersChangedObservers.notifyAll(this);
    if (storedGroup)
        saveGroups();
}

void VLServerList::removeScanner(VLNetScanner* scanner) {
    if (!scanner || !m_scanners)
        return;
    for (uint64_t i = 0; i < m_scanners->count(); ++i)
        if (scanner->isEqual(m_scanners->objectPointerAtIndex(i))) {
            removeScannerAtIndex(i);
            return;
        }
}

void VLServerList::removeScannerAtIndex(uint64_t index) {
    if (!m_scanners || index >= m_scanners->count())
        return;
    KSmartPtr<VLNetScanner> scanner(kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(index)));
    if (scanner)
        scanner->invalidate();
    m_scanners->removeObjectAtIndex(index);
    scannersChangedObservers.notifyAll(this);
    KSmartPtr<KString> uid = scanner ? scanner->uid() : nullptr;
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    for (uint64_t i = 0; uid && i < m_storedServers->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(m_storedServers->objectPointerAtIndex(i));
        if (!entry)
            continue;
        KSmartPtr<KArray> categories = entry->categories();
        if (!categories || !categories->containsObject(uid))
            continue;
        KSmartPtr<KMutableArray> kept = KMutableArray::arrayWithArray(categories);
        kept->removeObject(uid);
        entry->setCategories(kept);
        changed->addObject(KSTR(kAllServers));
        changed->addObjectsFromArray(kept);
        if (writeEntry(m_storage, entry) < 0)
            logMessage(kModule, this, kLogDebug, "Failed to save server %K", entry->serverUid().get());
    }
    refreshNearbyScanner();
    notifyScannersChanged(changed, true);
    saveGroups();
}

void VLServerList::moveScanner(uint64_t from, uint64_t to) {
    if (!m_scanners || from >= m_scanners->count())
        return;
    KSmartPtr<KObject> scanner = m_scanners->objectAtIndex(from);
    m_scanners->removeObjectAtIndex(from);
    m_scanners->insertObjectAtIndex(scanner, to < m_scanners->count() ? to : m_scanners->count());
    scannersChangedObservers.notifyAll(this);
    saveGroups();
}

void VLServerList::replaceScannerAtIndex(VLNetScanner* scanner, uint64_t index) {
    if (!scanner || !m_scanners || index >= m_scanners->count())
        return;
    KSmartPtr<KObject> held(scanner);
    if (m_scanners->objectPointerAtIndex(index) != static_cast<KObject*>(scanner)) {
        if (VLNetScanner* old = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(index)))
            old->invalidate();
        scanner->startObservers.add(this, &VLServerList::scannerDidStart);
        scanner->serversObservers.add(this, &VLServerList::scannerDidUpdateServers);
        scanner->finishObservers.add(this, &VLServerList::scannerDidFinish);
        m_scanners->replaceObjectAtIndexWithObject(index, scanner);
    }
    scannerServersChangedObservers.notifyAll(this, scanner);
    saveGroups();
}

void VLServerList::updateScanner(VLNetScanner* scanner) {
    if (!scanner)
        return;
    if (scanner->group() == 0) {
        for (uint64_t i = 0; m_scanners && i < m_scanners->count(); ++i)
            if (scanner->isEqual(m_scanners->objectPointerAtIndex(i))) {
                replaceScannerAtIndex(scanner, i);
                return;
            }
        return;
    }
    m_nearbyScanner = scanner;
}

void VLServerList::notifyScannersChanged(KSet* groupUIDs, bool notify) {
    if (!groupUIDs)
        return;
    KSmartPtr<KMutableArray> uids = groupUIDs->allObjects();
    for (uint64_t i = 0; uids && i < uids->count(); ++i) {
        KSmartPtr<VLNetScanner> group = groupScannerWithUID(stringOf(uids->objectPointerAtIndex(i)));
        if (group && notify)
            scannerServersChangedObservers.notifyAll(this, group.get());
    }
}

void VLServerList::loadInitial() {
    m_scanners = KMutableArray::array();
    m_storedServers->removeAllObjects();
    reloadAll(false);
}

void VLServerList::reloadAll(bool notify) {
    loadGroups();
    KSmartPtr<KMutableSet> changed;
    if (m_storage)
        m_storage->loadAll(m_storedServers, changed);
    refreshHistory(notify);
    if (notify)
        scannersChangedObservers.notifyAll(this);
    notifyScannersChanged(changed, notify);
    refreshNearbyScanner();
}

// ---- Groups.

void VLServerList::loadGroups() {
    KSmartPtr<KMutableArray> previous = m_scanners;
    for (uint64_t i = 0; previous && i < previous->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(previous->objectPointerAtIndex(i)))
            scanner->invalidate();
    m_scanners = KMutableArray::array();
    KSmartPtr<VLNetScannerStored> all =
        VLNetScannerStored::create(KSTR(kAllServers), klocalize("All computers", "All computers scanner"), this);
    attachScanner(all);
    KSmartPtr<KArray> records = m_storage ? m_storage->readCategories() : nullptr;
    for (uint64_t i = 0; records && i < records->count(); ++i) {
        KSmartPtr<VLNetScanner> scanner =
            VLNetScannerStored::scannerWithSettings(kQueryClass<KDictionary>(records->objectPointerAtIndex(i)), this);
        if (scanner && scanner->group() == 0)
            attachScanner(scanner);
    }
}

void VLServerList::saveGroups() {
    KSmartPtr<KMutableArray> categories = KMutableArray::array();
    for (uint64_t i = 0; m_scanners && i < m_scanners->count(); ++i) {
        VLNetScanner* scanner = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(i));
        if (!scanner || sameString(scanner->uid(), KSTR(kAllServers)))
            continue;
        if (KSmartPtr<KDictionary> settings = scanner->scannerSettings())
            categories->addObject(settings);
    }
    if (m_storage)
        m_storage->writeCategories(categories);
    if (!m_cloudScanner)
        return;
    if (m_gsConnection && m_gsConnection->canEditGroups())
        m_cloudScanner->updateUserGroups(cloudGroupRecords());
    else
        logMessage(kModule, this, kLogDebug, "no permission to edit groups");
}

namespace {

// The stored group (group 0) whose uid or name, as the reader gives it, is the text; null for
// none or no text.
KSmartPtr<VLNetScanner> storedGroupScannerWith(KArray* scanners, KString* text,
                                               KSmartPtr<KString> (*read)(VLNetScanner*)) {
    for (uint64_t i = 0; text && scanners && i < scanners->count(); ++i) {
        VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i));
        if (scanner && scanner->group() == 0 && sameString(read(scanner), text))
            return scanner;
    }
    return nullptr;
}

}  // namespace

KSmartPtr<VLNetScanner> VLServerList::groupScannerWithUID(KString* uid) {
    return storedGroupScannerWith(m_scanners, uid, [](VLNetScanner* scanner) { return scanner->uid(); });
}

KSmartPtr<VLNetScanner> VLServerList::groupScannerWithName(KString* name) {
    return storedGroupScannerWith(m_scanners, name, [](VLNetScanner* scanner) { return scanner->name(); });
}

KSmartPtr<KString> VLServerList::groupNameWithUID(KString* uid) {
    if (!uid || KString::stringsEqual(uid, KSTR(kAllServers)))
        return nullptr;
    KSmartPtr<VLNetScanner> group = groupScannerWithUID(uid);
    return group ? group->name() : nullptr;
}

KSmartPtr<KMutableArray> VLServerList::groupNamesWithUIDs(KArray* uids) {
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    for (uint64_t i = 0; uids && i < uids->count(); ++i)
        if (KSmartPtr<KString> name = groupNameWithUID(stringOf(uids->objectPointerAtIndex(i))))
            names->addObject(name);
    return names;
}

KSmartPtr<KMutableArray> VLServerList::groupUIDs() {
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    for (uint64_t i = 1; m_scanners && i < m_scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(i)))
            if (KSmartPtr<KString> uid = scanner->uid())
                uids->addObject(uid);
    return uids;
}

KSmartPtr<KString> VLServerList::uniqueGroupName(KString* name, KString* uid) {
    KSmartPtr<VLNetScanner> same = groupScannerWithName(name);
    if (!name || !same || sameString(same->uid(), uid))
        return name;
    for (int n = 1; n <= 9998; ++n) {
        KSmartPtr<KString> candidate = KString::stringWithUTF8Format("%K %d", name, n);
        if (!groupScannerWithName(candidate))
            return candidate;
    }
    return name;
}

bool VLServerList::groupHasServers(KString* uid) {
    if (uid && KString::stringsEqual(uid, KSTR(kAllServers)))
        return m_storedServers->count() > 0;
    for (uint64_t i = 0; uid && i < m_storedServers->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(m_storedServers->objectPointerAtIndex(i));
        KSmartPtr<KArray> categories = entry ? entry->categories() : nullptr;
        if (categories && categories->containsObject(uid))
            return true;
    }
    return false;
}

KSmartPtr<KArray> VLServerList::storedServersInGroup(KString* uid) {
    if (!uid || KString::stringsEqual(uid, KSTR(kAllServers)))
        return KSmartPtr<KArray>(m_storedServers.get());
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(m_storedServers->objectPointerAtIndex(i));
        KSmartPtr<KArray> categories = entry ? entry->categories() : nullptr;
        if (categories && categories->containsObject(uid))
            entries->addObject(entry);
    }
    return entries;
}

void VLServerList::setServerGroups(KArray* groupUIDs, KString* serverUID, bool notify) {
    uint64_t index = indexOfStoredServerWithUID(serverUID);
    if (index == kNotFound)
        return;
    VLCommonSettings* entry = kQueryClass<VLCommonSettings>(m_storedServers->objectPointerAtIndex(index));
    if (kQueryClass<VLCloudSettings>(entry)) {
        // The cloud keeps a computer's groups; the new ones arrive with the next machine list.
        if (m_cloudScanner && m_gsConnection && m_gsConnection->canEditGroups())
            m_cloudScanner->updateMachine(entry->agentMachineUID(), nullptr,
                                          groupUIDs ? groupUIDs : KMutableArray::array().get(), nullptr);
        else
            logMessage(kModule, this, kLogDebug, "no update groups permission, ignoring group update");
        return;
    }
    RFBServerSettings* stored = kQueryClass<RFBServerSettings>(entry);
    if (!stored)
        return;
    KSmartPtr<KMutableSet> changed = KMutableSet::setWithObject(KSTR(kAllServers));
    addCategories(changed, stored);
    for (uint64_t i = 0; groupUIDs && i < groupUIDs->count(); ++i)
        if (KString* uid = stringOf(groupUIDs->objectPointerAtIndex(i)))
            changed->addObject(uid);
    stored->setCategories(groupUIDs ? groupUIDs : KMutableArray::array().get());
    writeEntry(m_storage, stored);
    notifyScannersChanged(changed, notify);
}

KSmartPtr<KMutableArray> VLServerList::cloudGroupRecords() {
    KSmartPtr<KMutableArray> records = KMutableArray::array();
    for (uint64_t i = 0; m_scanners && i < m_scanners->count(); ++i) {
        VLNetScanner* scanner = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(i));
        if (!scanner || sameString(scanner->uid(), KSTR(kAllServers)))
            continue;
        KSmartPtr<KDictionary> settings = scanner->scannerSettings();
        KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
        if (settings) {
            if (KSmartPtr<KString> uid = settings->stringForKey(KSTR("kNetScannerStoredCategoryUID")))
                record->setObjectForKey(uid, KSTR("uid"));
            if (KSmartPtr<KString> name = settings->stringForKey(KSTR("kNetScannerStoredCategoryName")))
                record->setObjectForKey(name, KSTR("name"));
        }
        records->addObject(record);
    }
    return records;
}

void VLServerList::cloudScannerGrouped(VLNetScannerInet*, KArray* groups, int64_t remoteTimeStamp) {
    cloudGroupsReceived(groups, remoteTimeStamp);
}

void VLServerList::cloudGroupsReceived(KArray* groups, int64_t remoteTimeStamp) {
    const bool mayEdit = m_gsConnection && m_gsConnection->canEditGroups();
    if (remoteTimeStamp == 0) {
        logMessage(kModule, this, kLogDebug, "groups were not synced to cloud, doing initial sync");
        if (mayEdit && m_cloudScanner)
            m_cloudScanner->updateUserGroups(cloudGroupRecords());
        return;
    }
    KSmartPtr<KNumber> stored = m_storage ? m_storage->lastGroupUpdate() : nullptr;
    const uint64_t storedStamp = stored ? static_cast<uint64_t>(stored->longLongValue()) : 0;
    logMessage(kModule, this, kLogDebug, "last stored group ts %lld, remote ts %lld",
               static_cast<long long>(storedStamp), static_cast<long long>(remoteTimeStamp));
    if (stored && storedStamp >= static_cast<uint64_t>(remoteTimeStamp)) {
        if (!mayEdit) {
            logMessage(kModule, this, kLogDebug, "no update groups permission");
            return;
        }
        KSmartPtr<KMutableArray> local = cloudGroupRecords();
        if (!local->isEqual(groups)) {
            logMessage(kModule, this, kLogDebug, "local new groups, syncing to cloud");
            if (m_cloudScanner)
                m_cloudScanner->updateUserGroups(local);
        }
        return;
    }
    logMessage(kModule, this, kLogDebug, "cloud has new groups %K, syncing to local", groups);
    KSmartPtr<KMutableArray> categories = KMutableArray::array();
    for (uint64_t i = 0; groups && i < groups->count(); ++i) {
        KDictionary* group = kQueryClass<KDictionary>(groups->objectPointerAtIndex(i));
        if (!group)
            continue;
        KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
        if (KSmartPtr<KString> uid = group->stringForKey(KSTR("uid")))
            record->setObjectForKey(uid, KSTR("kNetScannerStoredCategoryUID"));
        if (KSmartPtr<KString> name = group->stringForKey(KSTR("name")))
            record->setObjectForKey(name, KSTR("kNetScannerStoredCategoryName"));
        record->setObjectForKey(KSTR("kNetScannerTypeStored"), KSTR("kNetScannerType"));
        categories->addObject(record);
    }
    if (m_storage)
        m_storage->writeCategories(categories);
    loadGroups();
    if (m_storage)
        m_storage->setLastGroupUpdate(remoteTimeStamp);
    scannersChangedObservers.notifyAll(this);
}

// ---- Matching found computers with stored entries.

bool VLServerList::entryMatchesServer(RFBServerSettings* entry, VLServerInfo* server,
                                      VLServerInfoConnection* connection) {
    if (!entry || !server)
        return false;
    KSmartPtr<KString> address = entry->address();
    if (!address)
        return false;
    bool addressMatches = false;
    KSmartPtr<KObject> networkAddress = server->address();
    if (networkAddress)
        addressMatches = sameString(address, addressText(networkAddress));
    if (!addressMatches)
        addressMatches = sameString(address, server->host());
    if (!addressMatches)
        return false;
    KSmartPtr<KString> type = entry->stringForKey(KSTR("connectionType"));
    if (connection)
        return sameString(connection->connectionType(), type) && connection->port() == entry->port();
    return type && server->indexOfConnection(type, static_cast<int32_t>(entry->port())) != kNotFound;
}

void VLServerList::applyScannedServerInfo(bool clear, KArray* servers, KMutableSet* changedGroups) {
    for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(m_storedServers->objectPointerAtIndex(i));
        if (!entry)
            continue;
        bool matched = false;
        for (uint64_t s = 0; servers && entry->isScreenConnectionType() && s < servers->count(); ++s) {
            VLServerInfo* server = kQueryClass<VLServerInfo>(servers->objectPointerAtIndex(s));
            KSmartPtr<KMutableArray> connections = server ? server->connections() : nullptr;
            for (uint64_t c = 0; connections && c < connections->count(); ++c) {
                VLServerInfoConnection* connection =
                    kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(c));
                if (connection && entryMatchesServer(entry, server, connection)) {
                    entry->setScannedServerInfo(server);
                    matched = true;
                    break;
                }
            }
        }
        if (matched || (clear && entry->agentMachineUID())) {
            if (!matched)
                entry->setScannedServerInfo(nullptr);
            if (changedGroups) {
                changedGroups->addObject(KSTR(kAllServers));
                addCategories(changedGroups, entry);
            }
        }
    }
}

void VLServerList::matchFoundServers(KArray* servers) {
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    for (uint64_t s = 0; servers && s < servers->count(); ++s) {
        VLServerInfo* server = kQueryClass<VLServerInfo>(servers->objectPointerAtIndex(s));
        KSmartPtr<KMutableArray> connections = server ? server->connections() : nullptr;
        for (uint64_t c = 0; connections && c < connections->count(); ++c) {
            VLServerInfoConnection* connection =
                kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(c));
            if (!connection)
                continue;
            if (KSmartPtr<KString> machineUID = server->hostWithoutCloudSuffix())
                if (KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(machineUID)) {
                    connection->setMatchedServerUid(cloud->serverUid());
                    continue;
                }
            KSmartPtr<KString> matched;
            for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
                RFBServerSettings* entry = kQueryClass<RFBServerSettings>(m_storedServers->objectPointerAtIndex(i));
                if (entry && entry->isScreenConnectionType() && entryMatchesServer(entry, server, connection)) {
                    addCategories(changed, entry);
                    matched = entry->serverUid();
                    break;
                }
            }
            connection->setMatchedServerUid(matched);
        }
    }
    applyScannedServerInfo(false, servers, changed);
    notifyScannersChanged(changed, true);
}

void VLServerList::refreshGroupMatches(KString* groupUID, KArray* servers) {
    KSmartPtr<VLNetScanner> group = groupScannerWithUID(groupUID);
    if (!group)
        return;
    KSmartPtr<KArray> entries = storedServersInGroup(groupUID);
    for (uint64_t i = 0; entries && i < entries->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(entries->objectPointerAtIndex(i));
        if (!entry || entry->agentMachineUID())
            continue;
        KSmartPtr<KString> address = entry->address();
        KSmartPtr<KString> type = entry->stringForKey(KSTR("connectionType"));
        VLServerInfo* found = nullptr;
        for (uint64_t s = 0; servers && s < servers->count() && !found; ++s) {
            VLServerInfo* server = kQueryClass<VLServerInfo>(servers->objectPointerAtIndex(s));
            if (server && type && sameString(server->host(), address) &&
                server->indexOfConnection(type, static_cast<int32_t>(entry->port())) != kNotFound)
                found = server;
        }
        entry->setScannedServerInfo(found);
    }
    scannerServersChangedObservers.notifyAll(this, group.get());
}

void VLServerList::refreshLocalScannerMatches(VLNetScanner* scanner) {
    if (!scanner)
        return;
    KSmartPtr<VLNetScanner> held(scanner);
    matchFoundServers(scanner->foundServers());
    scannerServersChangedObservers.notifyAll(this, scanner);
}

void VLServerList::refreshNearbyScanner() {
    if (m_nearbyScanner)
        refreshLocalScannerMatches(m_nearbyScanner);
}

void VLServerList::recordServerAddresses(KArray* servers) {
    for (uint64_t s = 0; servers && s < servers->count(); ++s) {
        VLServerInfo* server = kQueryClass<VLServerInfo>(servers->objectPointerAtIndex(s));
        KSmartPtr<KString> host = server ? server->host() : nullptr;
        KSmartPtr<KObject> address = server ? server->address() : nullptr;
        if (!host || !address)
            continue;
        // Only an mDNS name stands for the address it was found at: a DNS name keeps resolving
        // through DNS.
        std::string name = host->lowercaseString()->UTF8String();
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        if (name.size() < 6 || name.compare(name.size() - 6, 6, ".local") != 0)
            continue;
        KSmartPtr<KString> text = addressText(address);
        if (text && !KString::stringsEqual(text, host))
            m_connectionOptions->setObjectForKey(KMutableArray::arrayWithObject(text), host);
    }
    connectionOptionsObservers.notifyAll(this, m_connectionOptions.get());
}

void VLServerList::scannerDidStart(VLNetScanner* scanner) {
    if (!scanner)
        return;
    scannerStartedObservers.notifyAll(this, scanner);
    if (scanner->group() == 0) {
        refreshGroupMatches(scanner->uid(), nullptr);
        return;
    }
    if (KSmartPtr<KMutableArray> found = scanner->foundServers())
        found->removeAllObjects();
    scanner->setServersChanged(true);
    refreshLocalScannerMatches(scanner);
}

void VLServerList::scannerDidUpdateServers(VLNetScanner* scanner, KArray* servers) {
    if (!scanner)
        return;
    if (scanner->group() == 0) {
        refreshGroupMatches(scanner->uid(), servers);
        return;
    }
    KSmartPtr<KMutableArray> found = scanner->foundServers();
    if (found)
        found->removeAllObjects();
    scanner->setServersChanged(true);
    if (found && servers) {
        found->addObjectsFromArray(servers);
        scanner->setServersChanged(true);
    }
    refreshLocalScannerMatches(scanner);
    if (isType(scanner->scannerType(), "kNetScannerTypeBonjour") ||
        isType(scanner->scannerType(), "kNetScannerTypeUnified"))
        recordServerAddresses(servers);
}

void VLServerList::scannerDidFinish(VLNetScanner* scanner) {
    scannerServersChangedObservers.notifyAll(this, scanner);
    scannerFinishedObservers.notifyAll(this, scanner);
}

void VLServerList::cloudScannerListed(VLNetScannerInet*, bool loaded, KArray* machines) {
    cloudMachineListReceived(loaded, machines);
}

void VLServerList::cloudMachineListReceived(bool loaded, KArray* machines) {
    m_cloudListLoaded = loaded;
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    for (uint64_t i = 0; i < m_storedServers->count();) {
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(m_storedServers->objectPointerAtIndex(i));
        if (!cloud) {
            ++i;
            continue;
        }
        addCategories(changed, cloud);
        m_storedServers->removeObjectAtIndex(i);
    }
    applyScannedServerInfo(true, machines, changed);
    changed->addObject(KSTR(kAllServers));
    for (uint64_t i = 0; machines && i < machines->count(); ++i) {
        VLServerInfo* machine = kQueryClass<VLServerInfo>(machines->objectPointerAtIndex(i));
        KSmartPtr<VLCloudSettings> entry = VLCloudSettings::cloudSettingsWithServerInfo(machine, this);
        if (!entry)
            continue;
        m_storedServers->addObject(entry);
        addCategories(changed, entry);
    }
    notifyScannersChanged(changed, true);
    refreshNearbyScanner();
    cloudListObservers.notifyAll(this, loaded);
}

// ---- Lookups, names and connection strings.

uint64_t VLServerList::indexOfStoredServerWithUID(KString* uid) {
    for (uint64_t i = 0; uid && i < m_storedServers->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(m_storedServers->objectPointerAtIndex(i));
        if (entry && sameString(entry->serverUid(), uid))
            return i;
    }
    return kNotFound;
}

KSmartPtr<VLCommonSettings> VLServerList::storedServerWithUID(KString* uid) {
    uint64_t index = indexOfStoredServerWithUID(uid);
    if (index == kNotFound)
        return nullptr;
    return kQueryClass<VLCommonSettings>(m_storedServers->objectPointerAtIndex(index));
}

KSmartPtr<VLCommonSettings> VLServerList::nearbyServerWithUID(KString* uid) {
    KSmartPtr<KArray> found = m_nearbyScanner && uid ? m_nearbyScanner->servers() : nullptr;
    for (uint64_t i = 0; found && i < found->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(found->objectPointerAtIndex(i));
        if (entry && sameString(entry->serverUid(), uid))
            return entry;
    }
    return nullptr;
}

KSmartPtr<VLCommonSettings> VLServerList::serverWithUID(KString* uid) {
    if (KSmartPtr<VLCommonSettings> stored = storedServerWithUID(uid))
        return stored;
    return nearbyServerWithUID(uid);
}

KSmartPtr<RFBServerSettings> VLServerList::storedServerWithName(KString* name) {
    if (!name)
        return nullptr;
    KSmartPtr<KString> wanted = name->lowercaseString();
    for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(m_storedServers->objectPointerAtIndex(i));
        if (!entry || !entry->isScreenConnectionType())
            continue;
        KSmartPtr<KString> entryName = entry->stringForKey(KSTR("name"));
        if (entryName && KString::stringsEqual(entryName->lowercaseString(), wanted))
            return entry;
    }
    return nullptr;
}

KSmartPtr<VLCloudSettings> VLServerList::storedServerWithMachineUID(KString* machineUID) {
    for (uint64_t i = 0; machineUID && i < m_storedServers->count(); ++i) {
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(m_storedServers->objectPointerAtIndex(i));
        if (cloud && sameString(cloud->agentMachineUID(), machineUID))
            return cloud;
    }
    return nullptr;
}

KSmartPtr<VLCommonSettings> VLServerList::storedServerMatching(VLCommonSettings* found) {
    KSmartPtr<VLServerInfoConnection> connection = found ? found->scannedServerInfoConnection() : nullptr;
    KSmartPtr<KString> uid = connection ? connection->matchedServerUid() : nullptr;
    return uid ? storedServerWithUID(uid) : nullptr;
}

KSmartPtr<KString> VLServerList::uniqueServerName(KString* name, KString* uid) {
    KSmartPtr<RFBServerSettings> same = storedServerWithName(name);
    if (!name || !same || sameString(same->serverUid(), uid))
        return name;
    for (int n = 1; n <= 9998; ++n) {
        KSmartPtr<KString> candidate = KString::stringWithUTF8Format("%K %d", name, n);
        if (!storedServerWithName(candidate)) {
            logMessage(kModule, this, kLogDebug, "generated new name: %K.", candidate.get());
            return candidate;
        }
    }
    return name;
}

KResult VLServerList::parseConnectionString(KString* string, KSmartPtr<KString>* address,
                                            KSmartPtr<VLServerInfoConnection>* connection) {
    KSmartPtr<KMutableArray> parts = string ? string->componentsSeparatedByString(KSTR(" ")) : nullptr;
    if (!parts || parts->count() < 2)
        return KResultFail;
    if (address)
        *address = parts->stringAtIndex(0);
    KSmartPtr<KString> word = parts->stringAtIndex(1);
    const char* type = nullptr;
    int64_t port = 0;
    if (isType(word, "VNC")) {
        type = "connectionTypeVNC";
        port = 5900;
    } else if (isType(word, "RDP")) {
        type = "connectionTypeRDP";
        port = 3389;
    } else if (isType(word, "VUNE")) {
        type = "connectionTypeVLP";
    } else {
        return KResultFail;
    }
    if (parts->count() > 2) {
        KSmartPtr<KString> portText = parts->stringAtIndex(2);
        port = portText ? portText->longLongValue() : 0;
    }
    if (connection)
        *connection = kNew<VLServerInfoConnection>(KSTR(type), port);
    return 0;
}

bool VLServerList::connectionFromString(KString* string, KSmartPtr<VLServerInfoConnection>* connection) {
    KSmartPtr<VLServerInfoConnection> parsed;
    if (parseConnectionString(string, nullptr, &parsed) != 0)
        return false;
    if (connection)
        *connection = parsed;
    return true;
}

KSmartPtr<KString> VLServerList::subsettingsNameForConnection(KString* identifier, VLServerInfoConnection* connection) {
    return VLServerStorage::subsettingsNameForConnection(identifier, connection);
}

KSmartPtr<KString> VLServerList::subsettingsFileName(KString* identifier, VLServerInfoConnection* connection) {
    return VLServerStorage::subsettingsFileName(identifier, connection);
}

KSmartPtr<RFBServerSettings> VLServerList::findCloudSettingsForAddress(KString* string,
                                                                       KSmartPtr<VLCloudSettings>* cloud) {
    KSmartPtr<KString> address;
    KSmartPtr<VLServerInfoConnection> connection;
    if (parseConnectionString(string, &address, &connection) != 0 || !address)
        return nullptr;
    KSmartPtr<VLCloudSettings> computer = storedServerWithMachineUID(address);
    if (!computer)
        return nullptr;
    if (cloud)
        *cloud = computer;
    return computer->settingsForConnection(connection);
}

KSmartPtr<VLCommonSettings> VLServerList::cloudSettingsForAddress(KString* string) {
    KSmartPtr<VLCloudSettings> computer;
    KSmartPtr<RFBServerSettings> settings = findCloudSettingsForAddress(string, &computer);
    if (!settings)
        return nullptr;
    return KSmartPtr<VLCommonSettings>(computer.get());
}

KResult VLServerList::lookupBonjourVNCPassword(VLCommonSettings* entry, KSmartPtr<KString>*, KSmartPtr<KString>*) {
    // No keychain of this system offers the VNC-password interface; nothing is found.
    if (!entry || indexOfStoredServerWithUID(entry->serverUid()) != kNotFound || !m_keychain)
        return KResultFail;
    return KResultFail;
}

KSmartPtr<KMutableDictionary> VLServerList::machineInfoForSettings(VLCommonSettings* settings) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::mutableDictionary();
    if (!settings)
        return info;
    info->setObjectForKey(KNumber::numberWithBool(settings->storeThumbnail()), KSTR("privacy.storeThumbnail"));
    if (KSmartPtr<KString> notes = settings->notes())
        info->setObjectForKey(notes, KSTR("notes"));
    return info;
}

// ---- Histories, thumbnails and sub-settings.

KSmartPtr<KMutableArray> VLServerList::quickConnectHistory() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<KObject> stored = settings ? settings->objectForKey(KSTR("qcHistory")) : nullptr;
    KArray* history = kQueryClass<KArray>(stored);
    if (!history)
        return KMutableArray::array();
    return KMutableArray::arrayWithArray(history);
}

void VLServerList::addToQuickConnectHistory(KString* identifier) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    if (!settings || !identifier)
        return;
    KSmartPtr<KObject> stored = settings->objectForKey(KSTR("qcHistory"));
    KSmartPtr<KMutableArray> history;
    if (KArray* existing = kQueryClass<KArray>(stored)) {
        history = KMutableArray::arrayWithArray(existing);
        uint64_t index = history->indexOfObject(identifier);
        if (index != kNotFound && index < history->count())
            history->removeObjectAtIndex(index);
        history->insertObjectAtIndex(identifier, 0);
        while (history->count() > 10)
            history->removeLastObject();
    } else {
        history = KMutableArray::arrayWithObject(identifier);
    }
    settings->setObjectForKey(history, KSTR("qcHistory"));
    settings->save();
    quickConnectObservers.notifyAll(this);
}

// ---- Building blocks.

KSmartPtr<KString> VLServerList::subsettingsServerUid(KString* machineUID, VLServerInfoConnection* connection) {
    return subsettingsNameForConnection(machineUID, connection);
}

KSmartPtr<RFBServerSettings> VLServerList::newSubsettings(KString* machineUID, VLServerInfoConnection* connection,
                                                          KKeychain* keychain) {
    if (!connection)
        return nullptr;
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::cloudSettingsWithConnectionType(
        connection->connectionType(), KSTR("subsetting"), machineUID, keychain);
    settings->setPort(connection->port());
    settings->setBoolForKey(true, KSTR("settings.isSubsetting"));
    settings->setServerUid(subsettingsNameForConnection(machineUID, connection));
    return settings;
}

// ---- Saving, removing and cross-references.

KSmartPtr<KMutableSet> VLServerList::saveServerSettings(VLCommonSettings* settings) {
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    if (!settings)
        return changed;
    if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(settings)) {
        KSmartPtr<VLCloudSettings> stored(kQueryClass<VLCloudSettings>(storedServerWithUID(cloud->serverUid()).get()));
        if (!stored)
            return changed;
        // Names, groups and machine info go to the cloud service, as far as the account allows;
        // the stored computer changes when the cloud's machine list comes back with them.
        KSmartPtr<KString> name;
        if (!sameOrBothNull(stored->name(), cloud->name())) {
            if (m_gsConnection && m_gsConnection->canEditMachines())
                name = cloud->name();
            else
                logMessage(kModule, this, kLogDebug, "ignoring machine edit, we don't have permission");
        }
        KSmartPtr<KArray> groups;
        KSmartPtr<KArray> storedGroups = stored->categories();
        KSmartPtr<KArray> newGroups = cloud->categories();
        if (!(storedGroups ? storedGroups->isEqual(newGroups) : !newGroups)) {
            if (m_gsConnection && m_gsConnection->canEditGroups())
                groups = newGroups ? newGroups : KMutableArray::array();
            else
                logMessage(kModule, this, kLogDebug, "ignoring group edit, we don't have permission");
        }
        if (!cloud->storeThumbnail() && m_storage)
            m_storage->removeThumbnails(stored->serverUid());
        KSmartPtr<KMutableDictionary> info = machineInfoForSettings(cloud);
        KSmartPtr<KMutableDictionary> storedInfo = machineInfoForSettings(stored);
        if (info && info->isEqual(storedInfo))
            info = nullptr;
        if ((name || groups || info) && m_cloudScanner)
            m_cloudScanner->updateMachine(stored->agentMachineUID(), name, groups, info);
        KSmartPtr<KMutableArray> connections = cloud->connections();
        for (uint64_t i = 0; connections && i < connections->count(); ++i) {
            VLServerInfoConnection* connection =
                kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i));
            KSmartPtr<RFBServerSettings> edited = cloud->settingsForConnection(connection);
            KSmartPtr<RFBServerSettings> original = stored->settingsForConnection(connection);
            if (edited && !edited->isEqual(original))
                changed->addObjectsFromSet(saveServerSettings(edited));
        }
        return changed;
    }
    RFBServerSettings* entry = kQueryClass<RFBServerSettings>(settings);
    if (!entry)
        return changed;
    if (isSubsetting(entry)) {
        KSmartPtr<KString> machineUID = entry->agentMachineUID();
        KSmartPtr<VLServerInfoConnection> connection =
            kNew<VLServerInfoConnection>(entry->stringForKey(KSTR("connectionType")), entry->port());
        KSmartPtr<KString> fileName = subsettingsFileName(machineUID, connection);
        logMessage(kModule, this, kLogDebug, "saveSubsetting %K", fileName.get());
        KSmartPtr<VLCloudSettings> owner = storedServerWithMachineUID(machineUID);
        if (owner)
            owner->removeSettingsForConnection(connection);
        entry->clearUnstoredAuthInfo();
        entry->saveKeychainCredentials();
        KSmartPtr<KData> persistent = entry->persistentData();
        VLServerStorageFolder* folder = m_storage ? m_storage->serversStore() : nullptr;
        // The device part follows only a shared part that was written: alone it is never read back.
        if (persistent && folder && folder->setDataForName(persistent, fileName) >= 0) {
            KSmartPtr<KData> device = entry->deviceData();
            if (device && m_storage->deviceSettingsStore())
                m_storage->deviceSettingsStore()->setDataForKey(device, fileName);
        }
        changed->addObject(KSTR(kAllServers));
        addCategories(changed, owner);
        return changed;
    }
    KSmartPtr<KMutableSet> merged = m_storage ? m_storage->saveServer(m_storedServers, entry) : nullptr;
    if (merged)
        changed = merged;
    if (KSmartPtr<VLCommonSettings> found = nearbyServerWithUID(entry->serverUid())) {
        logMessage(kModule, this, kLogDebug, "found old (nearby) server with %K UID, changing",
                   entry->serverUid().get());
        found->generateServerUid();
        refreshNearbyScanner();
    }
    return changed;
}

void VLServerList::removeServers(KArray* uids, bool removeSharedFiles) {
    KSmartPtr<KMutableSet> changed = KMutableSet::setWithObject(KSTR(kAllServers));
    KSmartPtr<KMutableArray> machines = KMutableArray::array();
    for (uint64_t i = 0; uids && i < m_storedServers->count();) {
        KSmartPtr<VLCommonSettings> entry(kQueryClass<VLCommonSettings>(m_storedServers->objectPointerAtIndex(i)));
        KSmartPtr<KString> uid = entry ? entry->serverUid() : nullptr;
        if (!uid || !uids->containsObject(uid)) {
            ++i;
            continue;
        }
        addCategories(changed, entry);
        if (kQueryClass<VLCloudSettings>(entry)) {
            if (KSmartPtr<KString> machineUID = entry->agentMachineUID())
                machines->addObject(machineUID);
            ++i;
            continue;
        }
        logMessage(kModule, this, kLogDebug, "removing connection with uid %K.", uid.get());
        if (m_storage)
            m_storage->removeServer(kQueryClass<RFBServerSettings>(entry), removeSharedFiles);
        m_storedServers->removeObjectAtIndex(i);
    }
    // The cloud list drops the machines once the account has; their sub-settings files go now.
    if (machines->count() && m_cloudScanner)
        m_cloudScanner->removeMachines(machines);
    for (uint64_t i = 0; i < machines->count(); ++i)
        removeSubsettingsFilesOfMachine(machines->stringAtIndex(i));
    refreshHistory(true);
    notifyScannersChanged(changed, true);
}

void VLServerList::removeServersWithUIDs(KArray* uids) {
    removeServers(uids, true);
    refreshNearbyScanner();
}

void VLServerList::removeServerWithUID(KString* uid) {
    if (uid)
        removeServersWithUIDs(KArray::arrayWithObject(uid));
}

namespace {

// The ordinary entries (not cloud computers, not sub-settings) whose key holds the UID.
KSmartPtr<KMutableArray> entriesWithValue(KArray* entries, const char* key, KString* uid, bool rdpOnly) {
    KSmartPtr<KMutableArray> found = KMutableArray::array();
    for (uint64_t i = 0; uid && entries && i < entries->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(entries->objectPointerAtIndex(i));
        if (!entry || (rdpOnly && !kQueryClass<RDPSettings>(entry)))
            continue;
        if (sameString(entry->stringForKey(KSTR(key)), uid))
            found->addObject(entry);
    }
    return found;
}

}  // namespace

KSmartPtr<KMutableArray> VLServerList::serversUsingSSHServer(KString* uid) {
    return entriesWithValue(m_storedServers, "ssh.tunnelUID", uid, false);
}

KSmartPtr<KMutableArray> VLServerList::serversUsingRDGateway(KString* uid) {
    return entriesWithValue(m_storedServers, "rdpTsg.UID", uid, true);
}

KSmartPtr<KMutableArray> VLServerList::serversUsingCommonCredential(KString* uid) {
    KSmartPtr<KMutableArray> found = KMutableArray::array();
    for (uint64_t i = 0; uid && i < m_storedServers->count(); ++i) {
        KObject* object = m_storedServers->objectPointerAtIndex(i);
        if (RFBServerSettings* entry = kQueryClass<RFBServerSettings>(object)) {
            if (sameString(entry->commonCredentialUID(), uid))
                found->addObject(entry);
            continue;
        }
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(object);
        KSmartPtr<KMutableArray> list = cloud ? cloud->connectionSettingsList() : nullptr;
        for (uint64_t c = 0; list && c < list->count(); ++c) {
            RFBServerSettings* sub = kQueryClass<RFBServerSettings>(list->objectPointerAtIndex(c));
            if (sub && sameString(sub->commonCredentialUID(), uid)) {
                found->addObject(cloud);
                break;
            }
        }
    }
    return found;
}

KSmartPtr<KMutableSet> VLServerList::clearReferences(const char* key, KString* uid, bool rdpOnly,
                                                     const char* logFormat) {
    KSmartPtr<KMutableArray> copies = KMutableArray::array();
    KSmartPtr<KMutableArray> users = entriesWithValue(m_storedServers, key, uid, rdpOnly);
    for (uint64_t i = 0; i < users->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(users->objectPointerAtIndex(i));
        KSmartPtr<RFBServerSettings> copy(kQueryClass<RFBServerSettings>(entry->copy().get()));
        if (!copy)
            continue;
        copy->setValueForKey(nullptr, KSTR(key));
        copies->addObject(copy);
    }
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    for (uint64_t i = 0; i < copies->count(); ++i) {
        RFBServerSettings* copy = kQueryClass<RFBServerSettings>(copies->objectPointerAtIndex(i));
        logMessage(kModule, this, kLogDebug, logFormat, copy->serverUid().get());
        KSmartPtr<KMutableSet> saved = m_storage ? m_storage->saveServer(m_storedServers, copy) : nullptr;
        if (saved)
            changed->addObjectsFromSet(saved);
    }
    return changed;
}

KResult VLServerList::removeSSHServer(KString* uid, bool updateServers) {
    bool removed = false;
    const KResult result = m_storage ? m_storage->removeSSHServer(uid, removed) : KResultNotReady;
    return itemRemoved(result, removed, updateServers, uid, "ssh.tunnelUID",
                       "Saving affected server %K by removed SSH server", sshServerObservers);
}

KResult VLServerList::removeRDGateway(KString* uid, bool updateServers) {
    bool removed = false;
    const KResult result = m_storage ? m_storage->removeRDGateway(uid, removed) : KResultNotReady;
    return itemRemoved(result, removed, updateServers, uid, "rdpTsg.UID",
                       "Saving affected server %K by removed RDG server", rdGatewayObservers);
}

KResult VLServerList::itemRemoved(KResult result, bool removed, bool updateServers, KString* uid,
                                  const char* referenceKey, const char* saveLog,
                                  KMulticastDelegate<VLServerList*>& observers) {
    if (result < 0)
        return result;
    if (updateServers)
        notifyScannersChanged(clearReferences(referenceKey, uid, false, saveLog), true);
    if (removed)
        observers.notifyAll(this);
    return result;
}

KResult VLServerList::removeCommonCredential(KString* uid, bool updateServers) {
    bool removed = false;
    KResult result = m_storage ? m_storage->removeCommonCredential(uid, removed) : KResultNotReady;
    if (result < 0)
        return result;
    if (updateServers) {
        KSmartPtr<KMutableArray> copies = KMutableArray::array();
        for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
            KObject* object = m_storedServers->objectPointerAtIndex(i);
            KSmartPtr<KMutableArray> candidates;
            if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(object))
                candidates = cloud->connectionSettingsList();
            else if (kQueryClass<RFBServerSettings>(object))
                candidates = KMutableArray::arrayWithObject(object);
            for (uint64_t c = 0; candidates && c < candidates->count(); ++c) {
                RFBServerSettings* entry = kQueryClass<RFBServerSettings>(candidates->objectPointerAtIndex(c));
                if (!entry || !sameString(entry->commonCredentialUID(), uid))
                    continue;
                KSmartPtr<RFBServerSettings> copy(kQueryClass<RFBServerSettings>(entry->copy().get()));
                if (!copy)
                    continue;
                copy->setValueForKey(nullptr, KSTR("commonCredentialUID"));
                copies->addObject(copy);
            }
        }
        KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
        for (uint64_t i = 0; i < copies->count(); ++i) {
            RFBServerSettings* copy = kQueryClass<RFBServerSettings>(copies->objectPointerAtIndex(i));
            logMessage(kModule, this, kLogDebug, "Saving affected server %K by removed common credential",
                       copy->serverUid().get());
            changed->addObjectsFromSet(saveServerSettings(copy));
        }
        notifyScannersChanged(changed, true);
    }
    if (removed)
        credentialObservers.notifyAll(this);
    return result;
}

void VLServerList::resetStoredCredentials() {
    for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
        KObject* object = m_storedServers->objectPointerAtIndex(i);
        KSmartPtr<KMutableArray> entries;
        if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(object))
            entries = cloud->connectionSettingsList();
        else if (kQueryClass<RFBServerSettings>(object))
            entries = KMutableArray::arrayWithObject(object);
        for (uint64_t c = 0; entries && c < entries->count(); ++c)
            if (RFBServerSettings* entry = kQueryClass<RFBServerSettings>(entries->objectPointerAtIndex(c))) {
                entry->forgetCredentials();
                entry->removeKeychainItem();
            }
    }
    logOut();
}

void VLServerList::keychainItemsChanged(VLServerStorage* storage, KArray* items) {
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    bool credentials = false;
    bool gateways = false;
    bool sshServers = false;
    KSmartPtr<KString> credentialPrefix = VLCommonCredential::keychainLabelPrefix();
    KSmartPtr<KString> gatewayPrefix = KSTR("Velmora RD Gateway: ");
    KSmartPtr<KString> sshPrefix = KSTR("Velmora SSH Tunnel: ");
    for (uint64_t i = 0; items && i < items->count(); ++i) {
        KDictionary* item = kQueryClass<KDictionary>(items->objectPointerAtIndex(i));
        KSmartPtr<KString> service = item ? item->stringForKey(KSTR("service")) : nullptr;
        if (!service)
            continue;
        if (service->hasPrefix(credentialPrefix)) {
            KSmartPtr<VLCommonCredential> credential =
                storage
                    ? storage->commonCredentialWithUID(service->substringFromIndex(credentialPrefix->length()), false)
                    : nullptr;
            if (credential) {
                credential->clearAuthInfo();
                credentials = true;
            }
        } else if (service->hasPrefix(gatewayPrefix)) {
            KSmartPtr<RDGServerSettings> gateway =
                storage ? storage->rdGatewayWithUID(service->substringFromIndex(gatewayPrefix->length()), false)
                        : nullptr;
            if (gateway) {
                gateway->reloadCredentials();
                gateways = true;
            }
        } else if (service->hasPrefix(sshPrefix)) {
            KSmartPtr<SSHServerSettings> server =
                storage ? storage->sshServerWithUID(service->substringFromIndex(sshPrefix->length()), false) : nullptr;
            if (server) {
                server->reloadCredentials();
                sshServers = true;
            }
        } else {
            logMessage(kModule, this, kLogDebug, "keychain service %K updated", service.get());
            RFBServerSettings* entry = kQueryClass<RFBServerSettings>(storedServerWithUID(service).get());
            if (entry) {
                entry->reloadCredentialsIfLoaded();
                changed->addObject(KSTR(kAllServers));
                addCategories(changed, entry);
            } else {
                logMessage(kModule, this, kLogDebug, "clearing cloud subsetting");
                forgetSubsettings(service);
            }
        }
    }
    notifyScannersChanged(changed, true);
    if (sshServers)
        sshServerObservers.notifyAll(this);
    if (gateways)
        rdGatewayObservers.notifyAll(this);
    if (credentials)
        credentialObservers.notifyAll(this);
}

// ---- Connection history.

void VLServerList::addToHistory(KString* entry) {
    if (!entry)
        return;
    logMessage(kModule, this, kLogDebug, "adding to history %K", entry);
    KSmartPtr<VLServerInfoConnection> connection;
    bool record = false;
    if (parseConnectionString(entry, nullptr, &connection) == 0)
        record = isType(connection->connectionType(), "connectionTypeVLP") || cloudSettingsForAddress(entry);
    if (!record)
        record = storedServerWithUID(entry) != nullptr;
    if (!record || !m_storage)
        return;
    m_storage->addHistoryEntry(entry);
    refreshHistory(true);
}

KSmartPtr<KMutableArray> VLServerList::recentServers() { return resolvedHistory(nullptr); }

void VLServerList::clearHistory() {
    if (m_storage)
        m_storage->clearHistory();
    refreshHistory(true);
}

KSmartPtr<KMutableArray> VLServerList::resolvedHistory(bool* stale) {
    if (stale)
        *stale = false;
    KSmartPtr<KMutableArray> resolved = KMutableArray::array();
    KSmartPtr<KArray> history(m_storage ? m_storage->history() : nullptr);
    if (history)
        history = KArray::arrayWithArray(history);
    for (uint64_t i = 0; history && i < history->count(); ++i) {
        KString* entry = stringOf(history->objectPointerAtIndex(i));
        bool resolves = false;
        KSmartPtr<VLServerInfoConnection> connection;
        if (entry && parseConnectionString(entry, nullptr, &connection) == 0)
            resolves = isType(connection->connectionType(), "connectionTypeVLP") || cloudSettingsForAddress(entry);
        if (entry && !resolves)
            resolves = storedServerWithUID(entry) != nullptr;
        if (resolves)
            resolved->addObject(entry);
        else if (stale)
            *stale = true;
    }
    return resolved;
}

void VLServerList::refreshHistory(bool notify) {
    bool stale = false;
    KSmartPtr<KMutableArray> resolved = resolvedHistory(&stale);
    if (notify && stale)
        historyObservers.notifyAll(this, resolved.get());
}

// ---- Thumbnails and sub-settings.

KSmartPtr<KString> VLServerList::thumbnailPathForUID(KString* uid) {
    KFileStorage* store = m_storage ? m_storage->screenshotsStore() : nullptr;
    if (!store || !uid)
        return nullptr;
    return store->existingPathForKey(KString::stringWithUTF8Format("thumb_%K.png", uid));
}

void VLServerList::saveThumbnail(KData* png, RFBServerSettings* settings) {
    if (!settings)
        return;
    KSmartPtr<KString> owner;
    if (isSubsetting(settings)) {
        if (KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(settings->agentMachineUID()))
            owner = cloud->serverUid();
    } else {
        owner = settings->serverUid();
    }
    if (!owner) {
        logMessage(kModule, this, kLogDebug, "not saving thumbnail because cloud setting is gone (internet offline?)");
        return;
    }
    KFileStorage* store = m_storage ? m_storage->screenshotsStore() : nullptr;
    if (store && png)
        store->setDataForKey(png, KString::stringWithUTF8Format("thumb_%K.png", owner.get()));
}

KSmartPtr<RFBServerSettings> VLServerList::subsettingsForServer(KString* machineUID,
                                                                VLServerInfoConnection* connection) {
    if (!connection)
        return nullptr;
    if (m_storage)
        if (KSmartPtr<RFBServerSettings> loaded = m_storage->loadSubsettings(machineUID, connection))
            return loaded;
    return newSubsettings(machineUID, connection, m_storage ? m_storage->cloudKeychain() : m_keychain.get());
}

void VLServerList::removeSubsettings(KString* connectionString) {
    KSmartPtr<KString> address;
    KSmartPtr<VLServerInfoConnection> connection;
    if (parseConnectionString(connectionString, &address, &connection) != 0)
        return;
    if (KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(address))
        cloud->removeSettingsForConnection(connection);
    if (VLServerStorageFolder* folder = m_storage ? m_storage->serversStore() : nullptr)
        folder->removeName(subsettingsFileName(address, connection));
}

void VLServerList::forgetSubsettings(KString* connectionString) {
    KSmartPtr<KString> address;
    KSmartPtr<VLServerInfoConnection> connection;
    if (parseConnectionString(connectionString, &address, &connection) != 0)
        return;
    if (KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(address))
        cloud->removeSettingsForConnection(connection);
}

void VLServerList::removeSubsettingsFilesOfMachine(KString* machineUID) {
    KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(machineUID);
    VLServerStorageFolder* folder = m_storage ? m_storage->serversStore() : nullptr;
    KSmartPtr<KMutableArray> connections = cloud ? cloud->connections() : nullptr;
    for (uint64_t i = 0; folder && connections && i < connections->count(); ++i)
        folder->removeName(
            subsettingsFileName(machineUID, kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i))));
}

// ---- Storage connection.

bool VLServerList::hasStoredCloudTokens(KSmartPtr<KString>* cloudUserID) {
    KSmartPtr<KData> data = m_keychain ? m_keychain->genericPasswordForAccount(KSTR("gsauth")) : nullptr;
    KSmartPtr<KObject> parsed = data ? KPropertyList::propertyListWithData(data) : nullptr;
    KDictionary* record = kQueryClass<KDictionary>(parsed);
    if (!record || !record->stringForKey(KSTR("gsAccessToken")))
        return false;
    if (cloudUserID)
        *cloudUserID = record->stringForKey(KSTR("gsCloudUserID"));
    return true;
}

void VLServerList::connectStorage(KString* dataFolder, VLServerStorageNames* names) {
    disconnectStorage();
    logMessage(kModule, this, kLogDebug, "connecting storage %K: cloudid %K", dataFolder,
               names ? names->cloudID() : nullptr);
    m_names = names;
    m_storage = kNew<VLServerStorage>();
    m_storage->openWithNames(dataFolder, names, m_keychain, m_defaultHistory);
    m_storage->fileChangedObservers.add(kSelector(this, &VLServerList::storageFileChanged).get());
    m_storage->fileRemovedObservers.add(kSelector(this, &VLServerList::storageFileRemoved).get());
    m_storage->keychainItemsChangedObservers.add(kSelector(this, &VLServerList::keychainItemsChanged).get());
    m_storage->stateChangedObservers.add(kSelector(this, &VLServerList::storageStateChanged).get());
    m_storage->fileOperationObservers.add(kSelector(this, &VLServerList::storageDidFail).get());
    m_storage->setSyncMethod(m_syncMethod, hasStoredCloudTokens(nullptr));
}

void VLServerList::disconnectStorage() {
    if (!m_storage)
        return;
    m_storage->removeObserversWithTarget(this);
    m_storage = nullptr;
}

void VLServerList::reloadStorage(bool enableSync) {
    bool connected = false;
    KString* wanted = m_names ? m_names->cloudID() : nullptr;
    if (!m_storage) {
        connectStorage(m_dataFolder, m_names);
        connected = true;
    } else {
        KString* current = m_storage->names() ? m_storage->names()->cloudID() : nullptr;
        if (!KObject::objectsEqual(current, wanted)) {
            logMessage(kModule, this, kLogDebug, "Old storage cloud id: %K, new storage cloud id: %K, changing",
                       current, wanted);
            connectStorage(m_dataFolder, m_names);
            connected = true;
        }
    }
    if (VLServerStorageFolder* folder = m_storage->serversStore()) {
        if (!enableSync)
            folder->setSyncEnabled(false);
        else if (folder->kind() == 3 && !folder->syncEnabled())
            folder->setSyncEnabled(true);
    }
    if (!connected)
        return;
    logMessage(kModule, this, kLogDebug, "Reloading storage");
    loadInitial();
    scannersChangedObservers.notifyAll(this);
    historyObservers.notifyAll(this, resolvedHistory(nullptr).get());
    sshServerObservers.notifyAll(this);
    rdGatewayObservers.notifyAll(this);
    credentialObservers.notifyAll(this);
    storageLoadedObservers.notifyAll(this, isAccountStorage());
}

bool VLServerList::isAccountStorage() {
    VLServerStorageNames* names = m_storage ? m_storage->names() : nullptr;
    return names && names->cloudID();
}

void VLServerList::storageFileChanged(VLServerStorage*, KString* fileName) {
    if (!fileName)
        return;
    if (KString::stringsEqual(fileName->lastPathComponent(), KSTR("__categories__.plist"))) {
        KFileStorage* device = m_storage ? m_storage->deviceSettingsStore() : nullptr;
        if (device && device->existingPathForKey(KSTR("categories.plist"))) {
            logMessage(kModule, this, kLogDebug, "have new categories, ignoring cloud update of categories.plist");
            return;
        }
        logMessage(kModule, this, kLogDebug, "add/update: reloading categories");
        reloadAll(true);
        return;
    }
    logMessage(kModule, this, kLogDebug, "add/update: reloading item %K", fileName);
    cloudFileChanged(fileName);
}

void VLServerList::storageFileRemoved(VLServerStorage*, KString* fileName) {
    logMessage(kModule, this, kLogDebug, "remove: removing item");
    KSmartPtr<KString> uid = itemUIDFromFileName(fileName);
    if (!uid)
        return;
    KSmartPtr<KString> kind = VLServerStorage::fileKind(fileName);
    if (isType(kind, "vlserver"))
        removeServers(KArray::arrayWithObject(uid), false);
    else if (isType(kind, "sshserver"))
        removeSSHServer(uid, false);
    else if (isType(kind, "rdgateway"))
        removeRDGateway(uid, false);
    else if (isType(kind, "commoncred"))
        removeCommonCredential(uid, false);
    VLServerStorageFolder* folder = m_storage ? m_storage->serversStore() : nullptr;
    KSmartPtr<KMutableArray> names;
    if (!folder || folder->contentsOfFolder(KSTR("."), names) < 0)
        return;
    for (uint64_t i = 0; names && i < names->count(); ++i) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        if (sameString(itemUIDFromFileName(name), uid)) {
            cloudFileChanged(name);
            return;
        }
    }
}

void VLServerList::storageStateChanged(VLServerStorage*, int32_t state) {
    logMessage(kModule, this, kLogDebug, "cloud changed state %d", state);
    if (state == 3)
        logMessage(kModule, this, kLogDebug, "cloud finished syncing");
}

void VLServerList::storageDidFail(VLServerStorage*, int32_t result, KString* text) {
    storageErrorObservers.notifyAll(this, result, text);
}

void VLServerList::cloudFileChanged(KString* fileName) {
    if (!m_storage || !fileName)
        return;
    KSmartPtr<KString> kind = VLServerStorage::fileKind(fileName);
    bool loaded = false;
    if (isType(kind, "vlserver")) {
        KSmartPtr<KMutableSet> changed;
        KSmartPtr<RFBServerSettings> settings;
        if (m_storage->loadServerFile(m_storedServers, fileName, changed, settings) < 0 && settings &&
            settings->serverUid())
            removeServers(KArray::arrayWithObject(settings->serverUid()), false);
        notifyScannersChanged(changed, true);
    } else if (isType(kind, "sshserver")) {
        m_storage->loadSSHServerFile(fileName, loaded);
        if (loaded)
            sshServerObservers.notifyAll(this);
    } else if (isType(kind, "rdgateway")) {
        m_storage->loadRDGatewayFile(fileName, loaded);
        if (loaded)
            rdGatewayObservers.notifyAll(this);
    } else if (isType(kind, "commoncred")) {
        m_storage->loadCommonCredentialFile(fileName, loaded);
        if (loaded)
            credentialObservers.notifyAll(this);
    } else if (isType(kind, "vlsubsettings")) {
        forgetSubsettings(fileName->lastPathComponent()->stringByDeletingPathExtension());
    }
}

KSmartPtr<KString> VLServerList::itemUIDFromFileName(KString* fileName) {
    KSmartPtr<KString> last = fileName ? fileName->lastPathComponent() : nullptr;
    if (!last)
        return nullptr;
    KRange dot = last->rangeOfStringWithOptions(KSTR("."), KStringBackwardsSearch);
    if (dot.location == KNotFound || dot.location == 0)
        return nullptr;
    KSmartPtr<KString> stem = last->substringToIndex(dot.location);
    KRange space = stem->rangeOfStringWithOptions(KSTR(" "), KStringBackwardsSearch);
    if (space.location == KNotFound)
        return stem;
    return stem->substringFromIndex(space.location + 1);
}

// ---- Cloud account.

void VLServerList::logOut() {
    logMessage(kModule, this, kLogDebug, "logging out");
    if (m_gsConnection)
        m_gsConnection->logout();
}

KSmartPtr<VLGSConnection> VLServerList::gsConnection() { return m_gsConnection; }

KSmartPtr<KString> VLServerList::defaultGSURL() { return KSTR("https://cloud.velmora.invalid/"); }

void VLServerList::configureGSConnection() {
    if (!m_gsConnection)
        return;
    m_gsConnection->disconnect();
    KSmartPtr<KDeviceInfo> device = KDeviceInfo::sharedInfo();
    KSmartPtr<KString> deviceUID = device ? device->deviceUID() : nullptr;
    KSmartPtr<KString> softwareUID = device ? device->deviceUIDSoftware() : nullptr;
    KSmartPtr<KURL> url = m_gsURL ? KURL::URLWithString(m_gsURL) : nullptr;
    m_gsConnection->setupWithURL(url, m_applicationID, m_productCode, m_applicationVersion, 0, nullptr, deviceUID,
                                 softwareUID, nullptr);
    KSmartPtr<KString> access;
    KSmartPtr<KString> refresh;
    readGSTokens(&access, &refresh, nullptr);
    if (access) {
        m_gsConnection->setTokens(access, refresh);
    } else {
        KSmartPtr<KString> login;
        KSmartPtr<KString> passwordMD5;
        readGSCredentials(&login, &passwordMD5);
        m_gsConnection->setCredentials(login, passwordMD5);
    }
    // Without a cloud service of its own (the placeholder address) or a sign-in, the program does
    // not try to register: a sign-in the user starts connects it.
    if (!cloudServiceIsSet()) {
        logMessage(kModule, this, kLogDebug, "no cloud service set, not connecting");
        return;
    }
    KSmartPtr<KString> login;
    readGSCredentials(&login, nullptr);
    if (!access && !login) {
        logMessage(kModule, this, kLogDebug, "not signed in to the cloud, not connecting");
        return;
    }
    m_gsConnection->connectIfNeeded();
}

bool VLServerList::cloudServiceIsSet() {
    KSmartPtr<KURL> url = m_gsURL && m_gsURL->length() ? KURL::URLWithString(m_gsURL) : nullptr;
    KSmartPtr<KString> host = url ? url->host() : nullptr;
    return host && host->length() && !m_gsURL->isEqual(defaultGSURL().get());
}

void VLServerList::reconnectGS() {
    if (m_started)
        configureGSConnection();
}

namespace {

KSmartPtr<KDictionary> signInRecord(KKeychain* keychain) {
    KSmartPtr<KData> data = keychain ? keychain->genericPasswordForAccount(KSTR("gsauth")) : nullptr;
    KSmartPtr<KObject> parsed = data ? KPropertyList::propertyListWithData(data) : nullptr;
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(parsed.get()));
}

}  // namespace

void VLServerList::readGSTokens(KSmartPtr<KString>* accessToken, KSmartPtr<KString>* refreshToken,
                                KSmartPtr<KString>* cloudUserID) {
    KSmartPtr<KDictionary> record = signInRecord(m_keychain);
    if (!record)
        return;
    if (accessToken)
        *accessToken = record->stringForKey(KSTR("gsAccessToken"));
    if (refreshToken)
        *refreshToken = record->stringForKey(KSTR("gsRefreshToken"));
    if (cloudUserID)
        *cloudUserID = record->stringForKey(KSTR("gsCloudUserID"));
    logMessage(kModule, this, kLogDebug, "obtained tokens");
}

void VLServerList::readGSCredentials(KSmartPtr<KString>* login, KSmartPtr<KString>* passwordMD5) {
    KSmartPtr<KDictionary> record = signInRecord(m_keychain);
    if (!record)
        return;
    if (login)
        *login = record->stringForKey(KSTR("gsLogin"));
    if (passwordMD5)
        *passwordMD5 = record->stringForKey(KSTR("gsPasswordMD5"));
}

void VLServerList::storeGSAuthTokens() {
    if (!m_gsConnection)
        return;
    KSmartPtr<KString> access = m_gsConnection->accessToken();
    KSmartPtr<KString> refresh = m_gsConnection->refreshToken();
    KSmartPtr<KDictionary> account = m_gsConnection->userInfo();
    KSmartPtr<KString> cloudUserID = account ? account->stringForKey(KSTR("uid")) : nullptr;
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    if (access) {
        record->setObjectForKey(access, KSTR("gsAccessToken"));
        if (refresh)
            record->setObjectForKey(refresh, KSTR("gsRefreshToken"));
        if (cloudUserID)
            record->setObjectForKey(cloudUserID, KSTR("gsCloudUserID"));
        KResult result = m_keychain ? m_keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(record),
                                                                     KSTR("gsauth"))
                                    : KResultNotReady;
        // The tokens themselves are secrets and stay out of the log.
        if (result < 0)
            logMessage(kModule, this, kLogInfo, "FAILED TO SAVE GS AUTH TOKENS with result %d", result);
        else
            logMessage(kModule, this, kLogDebug, "stored tokens");
    } else if (KSmartPtr<KString> email = m_gsConnection->userEmail()) {
        record->setObjectForKey(email, KSTR("gsLogin"));
        if (KSmartPtr<KString> passwordMD5 = m_gsConnection->passwordMD5())
            record->setObjectForKey(passwordMD5, KSTR("gsPasswordMD5"));
        if (m_keychain)
            m_keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(record), KSTR("gsauth"));
    }
    if (m_names)
        m_names = m_names->namesWithCloudID(cloudUserID);
    reloadStorage(true);
}

void VLServerList::gsConnectionStateChanged(VLGSConnection* connection) {
    VLGSConnection* current = connection ? connection : m_gsConnection.get();
    if (!current || current != m_gsConnection.get())
        return;
    const int32_t state = current->connState();
    const int32_t login = current->loginState();
    if (state != VLGSConnectionStateConnected ||
        (login != VLGSLoginStateNoLogin && login != VLGSLoginStateWrongLogin && login != VLGSLoginStateLoggingOut))
        return;
    logMessage(kModule, this, kLogDebug, "gs conn state %d, login %d, clearing auth", state, login);
    removeGSAuth();
    if (m_names)
        m_names = m_names->namesWithCloudID(nullptr);
    reloadStorage(false);
}

void VLServerList::removeGSAuth() {
    if (m_keychain)
        m_keychain->deleteGenericPasswordForAccount(KSTR("gsauth"));
}

KSmartPtr<VLGSConnectivityCheck> VLServerList::makeTestGSConnection(KString* url) {
    KSmartPtr<VLGSConnectivityCheck> check = kNew<VLGSConnectivityCheck>();
    KSmartPtr<KDeviceInfo> device = KDeviceInfo::sharedInfo();
    check->configure(url ? KURL::URLWithString(url) : nullptr, m_applicationID, m_productCode, m_applicationVersion, 0,
                     nullptr, device ? device->deviceUID() : nullptr, device ? device->deviceUIDSoftware() : nullptr);
    return check;
}
