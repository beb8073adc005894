/*
 * Keeps the stored computers and the scanners that present them, and matches what scanners find
 * against the stored entries. Scanners report through observers attached here: a report from a
 * group scanner (group 0) goes to refreshGroupMatches, one from another scanner goes through its
 * found list to matchFoundServers, and both paths lead to scannerServersChangedObservers. An
 * entry's groups are the UIDs in its categories, while the scanner at index 0 stands for all
 * computers. Changes to entries collect the affected group UIDs in a set, which
 * notifyScannersChanged turns into notifications. setUp has to come before start, which reads the
 * folder and names it stored.
 */
#include "VLServerList.h"

#include "KKeychain.h"
#include "RFBServerSettings.h"
#include "VLCloudSettings.h"
#include "VLCommonSettings.h"
#include "VLGlobalPolicy.h"
#include "VLNetScanner.h"
#include "VLNetScannerInet.h"
#include "VLNetScannerStored.h"
#include "VLServerInfo.h"
#include "VLServerInfoConnection.h"
#include "VLServerStorage.h"
#include "VLServerStorageNames.h"
#include "application/KAppSettings.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "net/KSocketAddress.h"
#include "system/KLocalize.h"

namespace {

const char kModule[] = "VLServerList";
// Membership of this group is not looked up in an entry's categories, so functions that take a
// group UID test for this value first. Code that changes entries adds it to the set of changed
// groups by hand for the same reason.
const char kAllServers[] = "__allServers__";

// A null type matches no name, so callers need no null check of their own before a chain of
// comparisons.
bool isType(KString* type, const char* name) { return type && KString::stringsEqual(type, KSTR(name)); }

// Two nulls count as different. An entry without a UID or an address therefore can't be matched by
// a lookup that lacks one too.
bool sameString(KString* first, KString* second) { return first && second && KString::stringsEqual(first, second); }

KString* stringOf(KObject* object) { return kQueryClass<KString>(object); }

[[maybe_unused]] bool isSubsetting(VLCommonSettings* settings) {
    return settings && !kQueryClass<VLCloudSettings>(settings) && settings->boolForKey(KSTR("settings.isSubsetting"));
}

// The storage's entry write; 0 while no storage is connected.
KResult writeEntry(VLServerStorage* storage, RFBServerSettings* entry) {
    (void)storage;
    (void)entry;
    return 0;
}

// The text form of a found computer's network address.
KSmartPtr<KString> addressText(KObject* address) {
    // The result is compared with addresses that entries store as text, so the class decides the
    // form: a string is taken as it is, a socket address gives its own string, and another object
    // falls back to its description.
    if (!address)
        return nullptr;
    if (KString* text = kQueryClass<KString>(address))
        return KSmartPtr<KString>(text);
    if (KSocketAddress* socketAddress = kQueryClass<KSocketAddress>(address))
        return socketAddress->string();
    return address->description();
}

// Collects the groups that have to hear of a change to this entry. Where the change replaces the
// categories or removes the entry, this has to run first, while the old groups can still be read.
void addCategories(KMutableSet* set, VLCommonSettings* entry) {
    if (!set || !entry)
        return;
    KSmartPtr<KArray> categories = entry->categories();
    set->addObjectsFromArray(categories);
}

}  // namespace

// m_storedServers exists from here on and is edited in place, so the functions below use it
// without a null check. m_scanners has no such promise: it is filled by loadInitial or by the
// first group scanner attached, and its users test it.
VLServerList::VLServerList(KKeychain* keychain)
    : m_storedServers(KMutableArray::array()),
      m_keychain(keychain),
      m_connectionOptions(KMutableDictionary::mutableDictionary()) {}

VLServerList::~VLServerList() {
    // Runs while the members still exist, because stop walks the scanner array and the nearby
    // scanner to shut them down.
    stop();
    logMessage(kModule, this, 3, "dtor");
}

KSmartPtr<VLServerList> VLServerList::sharedServerList() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLServerList_statics::typeNameVal);
    // An instance of another class under this name would come out as null.
    return kQueryClass<VLServerList>(object.get());
}

// ---- Set-up and life cycle.

void VLServerList::setUp(KString* dataFolder, VLServerStorageNames* names, KDictionary* options, KArray* defaultHistory,
                         KString* applicationID, KString* productCode, KString* applicationVersion) {
    if (applicationID)
        logMessage(kModule, this, 3, "appID is %K", applicationID);
    if (applicationVersion)
        logMessage(kModule, this, 3, "appVersion is %K", applicationVersion);
    m_dataFolder = dataFolder;
    m_names = names;
    m_applicationID = applicationID;
    m_productCode = productCode;
    m_applicationVersion = applicationVersion;
    m_defaultHistory = defaultHistory;
    // A keychain given to the constructor is kept; the shared one only fills the gap.
    if (!m_keychain)
        m_keychain = KKeychain::sharedKeychain();
    // The caller's options are copied into a fresh dictionary, because recordServerAddresses later
    // adds hosts to it and those must not show up in the caller's own dictionary.
    m_connectionOptions = KMutableDictionary::mutableDictionary();
    if (options)
        m_connectionOptions->addEntriesFromDictionary(options);
    m_policy = VLGlobalPolicy::sharedInstance();
    // Clearing the flag lets the next start run in full again. stop leaves the flag set, so
    // starting once more after a stop takes a setUp first.
    m_started = false;
    m_cloudListLoaded = false;
    m_syncMethod = 0;
}

void VLServerList::start() {
    logMessage(kModule, this, 3, "starting");
    if (m_started)
        return;
    // Set before loadInitial, whose refresh of the nearby scanner can notify observers. A start
    // called from one of them then returns at once instead of loading a second time.
    m_started = true;
    KSmartPtr<KString> cloudUserID;
    if (hasStoredCloudTokens(&cloudUserID) && m_names)
        m_names = kNew<VLServerStorageNames>(cloudUserID, m_names->serversFolder(), m_names->screenshotsFolder(),
                                             m_names->sshKeysFolder(), m_names->deviceSettingsFolder());
    connectStorage(m_dataFolder, m_names);
    loadInitial();
    // The nearby scanner and the cloud scanner come with network discovery.
}

void VLServerList::startScanners() {
    logMessage(kModule, this, 3, "starting scanners.");
    // Group scanners are not started here, although stopScanners stops them together with the
    // nearby one.
    if (m_nearbyScanner)
        m_nearbyScanner->start();
    logMessage(kModule, this, 3, "started scanners.");
}

void VLServerList::stopScanners() {
    logMessage(kModule, this, 3, "stopping scanners.");
    // allScanners hands out a new array, so the loop stays valid even if stopping a scanner leads
    // to a change of m_scanners.
    KSmartPtr<KMutableArray> scanners = allScanners();
    for (uint64_t i = 0; i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i)))
            scanner->stop();
    logMessage(kModule, this, 3, "stopped scanners.");
}

void VLServerList::stop() {
    logMessage(kModule, this, 3, "stopping");
    stopScanners();
    // A second pass, so that all scanners have been told to stop before the first of them is
    // invalidated.
    KSmartPtr<KMutableArray> scanners = allScanners();
    for (uint64_t i = 0; i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i)))
            scanner->invalidate();
    // setUp fetches the policy again.
    m_policy = nullptr;
    logMessage(kModule, this, 3, "stopped");
}

void VLServerList::setSyncMethod(int32_t method) { m_syncMethod = method; }

void VLServerList::setGSURL(KString* url) { m_gsURL = url; }

KResult VLServerList::setCloudKeychainPassword(KString*, bool) { return -1; }

// ---- Members.

KSmartPtr<KKeychain> VLServerList::keychain() { return m_keychain; }
KSmartPtr<VLServerStorage> VLServerList::storage() { return m_storage; }
KSmartPtr<VLServerStorageNames> VLServerList::storageNames() { return m_names; }

// ---- Scanners.

KSmartPtr<VLNetScanner> VLServerList::allServersScanner() {
    if (!m_scanners || m_scanners->count() == 0)
        return nullptr;
    // Goes by position and not by UID: whichever scanner stands first is returned.
    return kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(0));
}

KSmartPtr<VLNetScanner> VLServerList::nearbyScanner() { return m_nearbyScanner; }

KSmartPtr<VLNetScannerInet> VLServerList::cloudScanner() { return m_cloudScanner; }

KSmartPtr<KMutableArray> VLServerList::allScanners() {
    // The result is a copy with the groups in their order and the nearby scanner last. Adding the
    // nearby scanner to m_scanners itself would make it look like a group.
    KSmartPtr<KMutableArray> all = m_scanners ? KMutableArray::arrayWithArray(m_scanners) : KMutableArray::array();
    if (m_nearbyScanner)
        all->addObject(m_nearbyScanner);
    return all;
}

KSmartPtr<VLNetScanner> VLServerList::scannerWithUID(KString* uid) {
    // Groups are searched first, so a group wins if the nearby scanner has the same UID.
    if (KSmartPtr<VLNetScanner> group = groupScannerWithUID(uid))
        return group;
    if (m_nearbyScanner && sameString(m_nearbyScanner->uid(), uid))
        return m_nearbyScanner;
    return nullptr;
}

// Hooks the list up to a scanner's three reports and, for a group scanner, appends it to
// m_scanners and returns its index: as the third group it gets 2. Another scanner is observed but
// not stored, which gives kNotFound; updateScanner is what makes it the nearby scanner. Attaching
// the same scanner twice is not checked for.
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
    // attachScanner stands to the left of the "or" so that it runs for each scanner. With the
    // operands swapped, the first stored group would make the expression true early and the
    // remaining scanners would not be attached.
    for (uint64_t i = 0; scanners && i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i)))
            storedGroup = attachScanner(scanner) != kNotFound || storedGroup;
    scannersChangedObservers.notifyAll(this);
    // Without a new group scanner the set of groups is the same as before, so there is nothing to
    // save.
    if (storedGroup)
        saveGroups();
}

void VLServerList::removeScanner(VLNetScanner* scanner) {
    if (!scanner || !m_scanners)
        return;
    // The comparison uses isEqual, so an equal scanner that is a different object can name the one
    // to remove. The loop ends after the first hit, since the removal shifts the indexes behind
    // it.
    for (uint64_t i = 0; i < m_scanners->count(); ++i)
        if (scanner->isEqual(m_scanners->objectPointerAtIndex(i))) {
            removeScannerAtIndex(i);
            return;
        }
}

void VLServerList::removeScannerAtIndex(uint64_t index) {
    if (!m_scanners || index >= m_scanners->count())
        return;
    // The smart pointer keeps the scanner alive after the array lets go of it, because its UID is
    // still needed to clean up the entries.
    KSmartPtr<VLNetScanner> scanner(kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(index)));
    if (scanner)
        scanner->invalidate();
    m_scanners->removeObjectAtIndex(index);
    // Observers called here find the scanner gone from the array, while entries still list its UID
    // until the loop below has run.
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
        // The array is copied, edited and handed back through setCategories. With categories A and
        // B and group A removed, the entry keeps B, and the set of changed groups receives B and
        // the all-computers group.
        KSmartPtr<KMutableArray> kept = KMutableArray::arrayWithArray(categories);
        kept->removeObject(uid);
        entry->setCategories(kept);
        changed->addObject(KSTR(kAllServers));
        changed->addObjectsFromArray(kept);
        if (writeEntry(m_storage, entry) < 0)
            logMessage(kModule, this, 3, "Failed to save server %K", entry->serverUid().get());
    }
    refreshNearbyScanner();
    notifyScannersChanged(changed, true);
    saveGroups();
}

void VLServerList::moveScanner(uint64_t from, uint64_t to) {
    if (!m_scanners || from >= m_scanners->count())
        return;
    // Holds the scanner between its removal and its insertion, when the array no longer does.
    KSmartPtr<KObject> scanner = m_scanners->objectAtIndex(from);
    m_scanners->removeObjectAtIndex(from);
    // The target index counts in the array after the removal. In a, b, c, d, moving 0 to 2 first
    // leaves b, c, d and then gives b, c, a, d. A target past the end appends.
    m_scanners->insertObjectAtIndex(scanner, to < m_scanners->count() ? to : m_scanners->count());
    scannersChangedObservers.notifyAll(this);
    saveGroups();
}

void VLServerList::replaceScannerAtIndex(VLNetScanner* scanner, uint64_t index) {
    if (!scanner || !m_scanners || index >= m_scanners->count())
        return;
    // Keeps the new scanner alive through the exchange and the notification, whatever observers do
    // to the array meanwhile.
    KSmartPtr<KObject> held(scanner);
    // When the same object is already in place, the exchange is skipped: it would invalidate the
    // very scanner that stays and attach its observers again. The notification and the saving
    // still follow, since the scanner's contents may have changed.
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

// Takes a changed scanner into use. A group scanner replaces the equal one in m_scanners and is
// ignored if there is none; a scanner of another group becomes the nearby scanner. Its observers
// are not attached on that path, so it has to pass through attachScanner as well.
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

// Turns group UIDs into scanners and tells observers about each one. Because callers collect the
// UIDs in a set, a group is reported once even if several of its entries changed. UIDs without a
// group scanner are passed over, and nothing is sent when notify is false.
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
    // Passing false holds back the notices about groups and history. The nearby refresh at the end
    // of reloadAll doesn't take the flag and notifies if there is a nearby scanner.
    reloadAll(false);
}

void VLServerList::reloadAll(bool notify) {
    // The groups are rebuilt before anything is announced, so that observers and the nearby
    // matching look up the new scanners and not the invalidated ones.
    loadGroups();
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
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
    // Starting from an empty array puts the all-computers scanner, attached just below, at index
    // 0. allServersScanner and groupUIDs count on that place.
    m_scanners = KMutableArray::array();
    KSmartPtr<VLNetScannerStored> all =
        VLNetScannerStored::create(KSTR(kAllServers), klocalize("All computers", "All computers scanner"), this);
    attachScanner(all);
}

void VLServerList::saveGroups() {}

KSmartPtr<VLNetScanner> VLServerList::groupScannerWithUID(KString* uid) {
    for (uint64_t i = 0; uid && m_scanners && i < m_scanners->count(); ++i) {
        VLNetScanner* scanner = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(i));
        // The group number is tested here too, because replaceScannerAtIndex accepts a scanner
        // without looking at it.
        if (scanner && scanner->group() == 0 && sameString(scanner->uid(), uid))
            return scanner;
    }
    return nullptr;
}

KSmartPtr<VLNetScanner> VLServerList::groupScannerWithName(KString* name) {
    for (uint64_t i = 0; name && m_scanners && i < m_scanners->count(); ++i) {
        VLNetScanner* scanner = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(i));
        // Names are compared as written, without the lowercasing that storedServerWithName applies
        // to computers.
        if (scanner && scanner->group() == 0 && sameString(scanner->name(), name))
            return scanner;
    }
    return nullptr;
}

KSmartPtr<KString> VLServerList::groupNameWithUID(KString* uid) {
    // The all-computers scanner has a name, but none is given for it here, which also keeps it out
    // of the result of groupNamesWithUIDs.
    if (!uid || KString::stringsEqual(uid, KSTR(kAllServers)))
        return nullptr;
    KSmartPtr<VLNetScanner> group = groupScannerWithUID(uid);
    return group ? group->name() : nullptr;
}

KSmartPtr<KMutableArray> VLServerList::groupNamesWithUIDs(KArray* uids) {
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    // UIDs without a named group are left out, so the result can be shorter than the input and
    // positions don't correspond: three UIDs of which one is unknown give two names.
    for (uint64_t i = 0; uids && i < uids->count(); ++i)
        if (KSmartPtr<KString> name = groupNameWithUID(stringOf(uids->objectPointerAtIndex(i))))
            names->addObject(name);
    return names;
}

KSmartPtr<KMutableArray> VLServerList::groupUIDs() {
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    // Counting from 1 leaves out the all-computers scanner; three scanners give two UIDs.
    for (uint64_t i = 1; m_scanners && i < m_scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(m_scanners->objectPointerAtIndex(i)))
            if (KSmartPtr<KString> uid = scanner->uid())
                uids->addObject(uid);
    return uids;
}

KSmartPtr<KString> VLServerList::uniqueGroupName(KString* name, KString* uid) {
    KSmartPtr<VLNetScanner> same = groupScannerWithName(name);
    // The name stays as it is when nobody uses it or when its user is the group with this UID, so
    // saving a group under its own name doesn't add a number.
    if (!name || !same || sameString(same->uid(), uid))
        return name;
    // If another group is called "Work", "Work 1" is tried, then "Work 2" and so on. With all
    // numbers up to 9998 taken, the name comes back unchanged, so callers can't take uniqueness as
    // guaranteed.
    for (int n = 1; n <= 9998; ++n) {
        KSmartPtr<KString> candidate = KString::stringWithUTF8Format("%K %d", name, n);
        if (!groupScannerWithName(candidate))
            return candidate;
    }
    return name;
}

bool VLServerList::groupHasServers(KString* uid) {
    // The all-computers group is answered by the size of the list, because entries are not
    // searched for its UID. A null UID skips this test and the loop and gives false.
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
    // For a null UID or the all-computers group the result is the live list itself, not a copy: it
    // changes with later updates, and an edit through it would alter the stored entries. A named
    // group gets a new array.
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
    // Cloud entries keep the groups they have: the request is logged and dropped without a
    // notification.
    if (kQueryClass<VLCloudSettings>(entry)) {
        logMessage(kModule, this, 3, "no update groups permission, ignoring group update");
        return;
    }
    RFBServerSettings* stored = kQueryClass<RFBServerSettings>(entry);
    if (!stored)
        return;
    // Old and new groups both go into the set, the old ones before setCategories overwrites them.
    // An entry that moves from A and B to B and C reports A, B, C and the all-computers group, so
    // that A can drop it and C can show it.
    KSmartPtr<KMutableSet> changed = KMutableSet::setWithObject(KSTR(kAllServers));
    addCategories(changed, stored);
    for (uint64_t i = 0; groupUIDs && i < groupUIDs->count(); ++i)
        if (KString* uid = stringOf(groupUIDs->objectPointerAtIndex(i)))
            changed->addObject(uid);
    // A null list is stored as an empty one, which takes the entry out of its groups.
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
        // The UID and name come from the scanner's settings and not from its uid() and name().
        KSmartPtr<KDictionary> settings = scanner->scannerSettings();
        // The record is added even when the settings are missing or lack a key, so it can hold
        // both values, one of them or none.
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

// ---- Matching found computers with stored entries.

bool VLServerList::entryMatchesServer(RFBServerSettings* entry, VLServerInfo* server,
                                      VLServerInfoConnection* connection) {
    if (!entry || !server)
        return false;
    KSmartPtr<KString> address = entry->address();
    if (!address)
        return false;
    bool addressMatches = false;
    // The entry may have been stored under the network address or under the host name. The address
    // is tried first as text, and the host is compared if that fails or no address is known.
    KSmartPtr<KObject> networkAddress = server->address();
    if (networkAddress)
        addressMatches = sameString(address, addressText(networkAddress));
    if (!addressMatches)
        addressMatches = sameString(address, server->host());
    if (!addressMatches)
        return false;
    KSmartPtr<KString> type = entry->stringForKey(KSTR("connectionType"));
    // With a connection given, its type and port both have to equal the entry's. Without one, it
    // is enough that the computer offers such a connection somewhere. An entry for port 5901
    // doesn't match a computer that offers the same type on 5900 alone.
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
        // The screen-type test sits in the loop condition, so entries of other kinds run no round
        // and stay unmatched, yet still reach the clearing step below.
        for (uint64_t s = 0; servers && entry->isScreenConnectionType() && s < servers->count(); ++s) {
            VLServerInfo* server = kQueryClass<VLServerInfo>(servers->objectPointerAtIndex(s));
            KSmartPtr<KMutableArray> connections = server ? server->connections() : nullptr;
            for (uint64_t c = 0; connections && c < connections->count(); ++c) {
                VLServerInfoConnection* connection =
                    kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(c));
                if (connection && entryMatchesServer(entry, server, connection)) {
                    entry->setScannedServerInfo(server);
                    matched = true;
                    // This leaves the loop over connections but not the one over computers. If a
                    // later computer matches as well, it replaces this one, so the last match in
                    // the list counts.
                    break;
                }
            }
        }
        // With clear set, an unmatched entry that has an agent machine UID loses its scanned
        // information; one without that UID keeps it. Matched and cleared entries both report
        // their groups.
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

// Links both sides of a match: each found connection gets the UID of its stored entry here, and
// applyScannedServerInfo then gives the entry the found computer. storedServerMatching reads the
// UID later.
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
            // A computer known to the cloud is recognised by its machine UID alone, so its
            // connections are tied to the cloud entry whatever their type and port, and the
            // address comparison below is skipped.
            if (KSmartPtr<KString> machineUID = server->hostWithoutCloudSuffix())
                if (KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(machineUID)) {
                    connection->setMatchedServerUid(cloud->serverUid());
                    continue;
                }
            // Stays null when no entry fits and is written to the connection all the same, so that
            // a UID from an earlier round doesn't survive. If several entries fit, the first in
            // stored order is taken.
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
    // Passing false leaves unmatched entries alone: one scanner's report says nothing about
    // computers that it didn't list.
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
        // Entries with an agent machine UID are left as they are here; cloudMachineListReceived
        // renews or clears their information.
        if (!entry || entry->agentMachineUID())
            continue;
        KSmartPtr<KString> address = entry->address();
        KSmartPtr<KString> type = entry->stringForKey(KSTR("connectionType"));
        VLServerInfo* found = nullptr;
        // The search stops at the first computer that fits. It compares the host alone, without
        // the network address that entryMatchesServer also accepts.
        for (uint64_t s = 0; servers && s < servers->count() && !found; ++s) {
            VLServerInfo* server = kQueryClass<VLServerInfo>(servers->objectPointerAtIndex(s));
            if (server && type && sameString(server->host(), address) &&
                server->indexOfConnection(type, static_cast<int32_t>(entry->port())) != kNotFound)
                found = server;
        }
        // Null is stored too, so an entry whose computer is no longer reported loses its old
        // information. scannerDidStart passes a null list to clear a whole group this way.
        entry->setScannedServerInfo(found);
    }
    scannerServersChangedObservers.notifyAll(this, group.get());
}

void VLServerList::refreshLocalScannerMatches(VLNetScanner* scanner) {
    if (!scanner)
        return;
    // The pointer may come from m_nearbyScanner, which an observer can replace through
    // updateScanner while the notifications run.
    KSmartPtr<VLNetScanner> held(scanner);
    // Matching goes first, so that observers told below read connections whose matched UIDs are up
    // to date.
    matchFoundServers(scanner->foundServers());
    scannerServersChangedObservers.notifyAll(this, scanner);
}

// Callers use this after stored entries or their groups changed, because the found connections
// hold matched UIDs that may no longer fit the list.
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
        KSmartPtr<KString> text = addressText(address);
        // The address is recorded under the host name as an array of one, replacing an earlier one
        // for that host. A host that is itself the address text adds nothing.
        if (text && !KString::stringsEqual(text, host))
            m_connectionOptions->setObjectForKey(KMutableArray::arrayWithObject(text), host);
    }
    // Sent even when no address was added.
    connectionOptionsObservers.notifyAll(this, m_connectionOptions.get());
}

void VLServerList::scannerDidStart(VLNetScanner* scanner) {
    if (!scanner)
        return;
    scannerStartedObservers.notifyAll(this, scanner);
    if (scanner->group() == 0) {
        // The null list makes the group's entries forget the computers found before this start.
        refreshGroupMatches(scanner->uid(), nullptr);
        return;
    }
    // Results of the previous scan are dropped before matching, so the refresh below runs with an
    // empty list.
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
    // Each report replaces the found list as a whole and doesn't add to it; a null report leaves
    // it empty. The reported array has to be a different object from the scanner's own list, which
    // is emptied before the report is read.
    KSmartPtr<KMutableArray> found = scanner->foundServers();
    if (found)
        found->removeAllObjects();
    scanner->setServersChanged(true);
    if (found && servers) {
        found->addObjectsFromArray(servers);
        scanner->setServersChanged(true);
    }
    refreshLocalScannerMatches(scanner);
    // Addresses are recorded for these two scanner types alone. Group scanners have already
    // returned above.
    if (isType(scanner->scannerType(), "kNetScannerTypeBonjour") ||
        isType(scanner->scannerType(), "kNetScannerTypeUnified"))
        recordServerAddresses(servers);
}

void VLServerList::scannerDidFinish(VLNetScanner* scanner) {
    // Observers get the scanner's final state before they hear that it has finished.
    scannerServersChangedObservers.notifyAll(this, scanner);
    scannerFinishedObservers.notifyAll(this, scanner);
}

// Replaces the cloud entries with new ones built from the received machines. The loaded flag is
// stored and passed on but doesn't change the handling: a null list with false still removes the
// cloud entries that were there.
void VLServerList::cloudMachineListReceived(bool loaded, KArray* machines) {
    m_cloudListLoaded = loaded;
    KSmartPtr<KMutableSet> changed = KMutableSet::mutableSet();
    // The index advances only past entries that stay. Removing entry 0 moves the next one to 0, so
    // stepping on would skip it.
    for (uint64_t i = 0; i < m_storedServers->count();) {
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(m_storedServers->objectPointerAtIndex(i));
        if (!cloud) {
            ++i;
            continue;
        }
        // The groups are read before the removal, since they have to be told even if the machine
        // doesn't return.
        addCategories(changed, cloud);
        m_storedServers->removeObjectAtIndex(i);
    }
    // This runs between removal and rebuilding, so it sees the remaining entries and not the new
    // cloud ones. Passing true clears information about machines that have left the list.
    applyScannedServerInfo(true, machines, changed);
    // Added in any case, so that the all-computers group is refreshed even for an empty list.
    changed->addObject(KSTR(kAllServers));
    for (uint64_t i = 0; machines && i < machines->count(); ++i) {
        VLServerInfo* machine = kQueryClass<VLServerInfo>(machines->objectPointerAtIndex(i));
        KSmartPtr<VLCloudSettings> entry = VLCloudSettings::cloudSettingsWithServerInfo(machine, this);
        if (!entry)
            continue;
        m_storedServers->addObject(entry);
        addCategories(changed, entry);
    }
    // The notices come after the list is complete. The nearby scanner is matched against the new
    // entries next, and cloudListObservers, told last, find both up to date.
    notifyScannersChanged(changed, true);
    refreshNearbyScanner();
    cloudListObservers.notifyAll(this, loaded);
}

// ---- Lookups, names and connection strings.

uint64_t VLServerList::indexOfStoredServerWithUID(KString* uid) {
    // A null UID gives kNotFound. The index holds until the list is next changed, so it should be
    // used at once and not kept.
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
    // servers() is read for settings entries, whereas foundServers() supplies the VLServerInfo
    // objects that matching works on.
    KSmartPtr<KArray> found = m_nearbyScanner && uid ? m_nearbyScanner->servers() : nullptr;
    for (uint64_t i = 0; found && i < found->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(found->objectPointerAtIndex(i));
        if (entry && sameString(entry->serverUid(), uid))
            return entry;
    }
    return nullptr;
}

KSmartPtr<VLCommonSettings> VLServerList::serverWithUID(KString* uid) {
    // A stored entry takes precedence over a nearby one with the same UID.
    if (KSmartPtr<VLCommonSettings> stored = storedServerWithUID(uid))
        return stored;
    return nearbyServerWithUID(uid);
}

KSmartPtr<RFBServerSettings> VLServerList::storedServerWithName(KString* name) {
    if (!name)
        return nullptr;
    // Both names are lowercased, so "Studio" finds an entry called "studio".
    KSmartPtr<KString> wanted = name->lowercaseString();
    for (uint64_t i = 0; i < m_storedServers->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(m_storedServers->objectPointerAtIndex(i));
        // Entries that are not screen connections are passed over, which means their names don't
        // count as taken in uniqueServerName either.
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
    // The UID is the one matchFoundServers left on the connection; before such a round there is
    // none and the result is null. It is looked up afresh, so an entry removed since then gives
    // null as well.
    KSmartPtr<KString> uid = connection ? connection->matchedServerUid() : nullptr;
    return uid ? storedServerWithUID(uid) : nullptr;
}

KSmartPtr<KString> VLServerList::uniqueServerName(KString* name, KString* uid) {
    KSmartPtr<RFBServerSettings> same = storedServerWithName(name);
    // An entry may keep its own name; a number is added when a different entry has it.
    if (!name || !same || sameString(same->serverUid(), uid))
        return name;
    // The lookup ignores case, so with "Office" and "office 1" taken the result is "Office 2". As
    // with groups, the name returns unchanged if all numbers are used up.
    for (int n = 1; n <= 9998; ++n) {
        KSmartPtr<KString> candidate = KString::stringWithUTF8Format("%K %d", name, n);
        if (!storedServerWithName(candidate)) {
            logMessage(kModule, this, 3, "generated new name: %K.", candidate.get());
            return candidate;
        }
    }
    return name;
}

KResult VLServerList::parseConnectionString(KString* string, KSmartPtr<KString>* address,
                                            KSmartPtr<VLServerInfoConnection>* connection) {
    // The text is an identifier, a protocol word and an optional port, separated by single spaces;
    // further words are ignored. Two spaces in a row make the second word empty, which is then
    // refused.
    KSmartPtr<KMutableArray> parts = string ? string->componentsSeparatedByString(KSTR(" ")) : nullptr;
    if (!parts || parts->count() < 2)
        return -1;
    // Written before the protocol word is checked, so the address can be set although the result
    // is -1. Callers have to go by the result.
    if (address)
        *address = parts->stringAtIndex(0);
    KSmartPtr<KString> word = parts->stringAtIndex(1);
    const char* type = nullptr;
    int64_t port = 0;
    // The word chooses the type and the port used when none is given: "abc VNC" means 5900 and
    // "abc RDP" means 3389, while VUNE leaves it at 0. Other words, SSH among them, give -1.
    if (isType(word, "VNC")) {
        type = "connectionTypeVNC";
        port = 5900;
    } else if (isType(word, "RDP")) {
        type = "connectionTypeRDP";
        port = 3389;
    } else if (isType(word, "VUNE")) {
        type = "connectionTypeVLP";
    } else {
        return -1;
    }
    // A third word overrides the default port, so "abc VNC 5901" gives 5901.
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
    // Without a place for the connection this is a plain check of the text. On failure the
    // caller's connection stays untouched.
    if (parseConnectionString(string, nullptr, &parsed) != 0)
        return false;
    if (connection)
        *connection = parsed;
    return true;
}

KSmartPtr<KString> VLServerList::subsettingsNameForConnection(KString* identifier, VLServerInfoConnection* connection) {
    KSmartPtr<KMutableString> name = KMutableString::mutableString();
    if (identifier)
        name->appendString(identifier);
    // The space is added even without a connection, so the name is then the identifier with a
    // space at its end.
    name->appendString(KSTR(" "));
    KSmartPtr<KString> type = connection ? connection->connectionType() : nullptr;
    const int64_t port = connection ? connection->port() : 0;
    if (isType(type, "connectionTypeVNC")) {
        name->appendString(KSTR("VNC"));
        // The port is written only where it differs from the default: 5900 gives "abc VNC" and
        // 5901 gives "abc VNC 5901". parseConnectionString fills in the same default, so both
        // forms lead back to the right port; the two places have to change together.
        if (port != 5900)
            name->appendString(KString::stringWithUTF8Format(" %lld", static_cast<long long>(port)));
    } else if (isType(type, "connectionTypeRDP")) {
        name->appendString(KSTR("RDP"));
        if (port != 3389)
            name->appendString(KString::stringWithUTF8Format(" %lld", static_cast<long long>(port)));
    } else if (isType(type, "connectionTypeSSH")) {
        name->appendString(KSTR("SSH"));
    } else if (isType(type, "connectionTypeVLP")) {
        // The port is not written for this type, so reading the name back gives port 0.
        name->appendString(KSTR("VUNE"));
    }
    return name;
}

KSmartPtr<KString> VLServerList::subsettingsFileName(KString* identifier, VLServerInfoConnection* connection) {
    return subsettingsNameForConnection(identifier, connection)->stringByAppendingString(KSTR(".vlsubsettings"));
}

KSmartPtr<RFBServerSettings> VLServerList::findCloudSettingsForAddress(KString* string,
                                                                       KSmartPtr<VLCloudSettings>* cloud) {
    KSmartPtr<KString> address;
    KSmartPtr<VLServerInfoConnection> connection;
    // The first word is taken as the machine UID of a cloud entry, not as a network address.
    if (parseConnectionString(string, &address, &connection) != 0 || !address)
        return nullptr;
    KSmartPtr<VLCloudSettings> computer = storedServerWithMachineUID(address);
    if (!computer)
        return nullptr;
    // The computer is handed out before its settings are known, so it can be set while the result
    // is null. cloudSettingsForAddress therefore tests the settings first.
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
        return -1;
    return -1;
}

// ---- Saving, removing and cross-references.

KSmartPtr<KMutableSet> VLServerList::saveServerSettings(VLCommonSettings*) { return KMutableSet::mutableSet(); }
void VLServerList::removeServers(KArray*, bool) {}
void VLServerList::removeServersWithUIDs(KArray* uids) {
    removeServers(uids, true);
    refreshNearbyScanner();
}
void VLServerList::removeServerWithUID(KString* uid) {
    if (uid)
        removeServersWithUIDs(KArray::arrayWithObject(uid));
}
KSmartPtr<KMutableArray> VLServerList::serversUsingSSHServer(KString*) { return KMutableArray::array(); }
KSmartPtr<KMutableArray> VLServerList::serversUsingRDGateway(KString*) { return KMutableArray::array(); }
KSmartPtr<KMutableArray> VLServerList::serversUsingCommonCredential(KString*) { return KMutableArray::array(); }
KResult VLServerList::removeSSHServer(KString*, bool) { return -1; }
KResult VLServerList::removeRDGateway(KString*, bool) { return -1; }
KResult VLServerList::removeCommonCredential(KString*, bool) { return -1; }
void VLServerList::resetStoredCredentials() { logOut(); }
void VLServerList::keychainItemsChanged(VLServerStorage*, KArray*) {}

KSmartPtr<KMutableDictionary> VLServerList::machineInfoForSettings(VLCommonSettings* settings) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::mutableDictionary();
    if (!settings)
        return info;
    // The thumbnail flag is present for all settings, notes only if there are some. Null settings
    // give an empty dictionary.
    info->setObjectForKey(KNumber::numberWithBool(settings->storeThumbnail()), KSTR("privacy.storeThumbnail"));
    if (KSmartPtr<KString> notes = settings->notes())
        info->setObjectForKey(notes, KSTR("notes"));
    return info;
}

// ---- Histories, thumbnails and sub-settings.

void VLServerList::addToHistory(KString*) {}
KSmartPtr<KMutableArray> VLServerList::recentServers() { return resolvedHistory(nullptr); }
void VLServerList::clearHistory() {}
KSmartPtr<KMutableArray> VLServerList::resolvedHistory(bool* stale) {
    if (stale)
        *stale = false;
    return KMutableArray::array();
}
void VLServerList::refreshHistory(bool) {}

KSmartPtr<KMutableArray> VLServerList::quickConnectHistory() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<KObject> stored = settings ? settings->objectForKey(KSTR("qcHistory")) : nullptr;
    // A missing value and one that is not an array both count as an empty history.
    KArray* history = kQueryClass<KArray>(stored);
    if (!history)
        return KMutableArray::array();
    // The caller gets a copy and can edit it without touching the stored history.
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
        // An earlier occurrence is taken out before the identifier goes to the front, so the list
        // has the newest first and using b in a, b, c gives b, a, c.
        uint64_t index = history->indexOfObject(identifier);
        if (index != kNotFound && index < history->count())
            history->removeObjectAtIndex(index);
        history->insertObjectAtIndex(identifier, 0);
        // Ten identifiers are kept; an eleventh pushes out the oldest at the end.
        while (history->count() > 10)
            history->removeLastObject();
    } else {
        history = KMutableArray::arrayWithObject(identifier);
    }
    settings->setObjectForKey(history, KSTR("qcHistory"));
    // Stored and saved before the notice, so that observers who call quickConnectHistory read the
    // new list.
    settings->save();
    quickConnectObservers.notifyAll(this);
}

KSmartPtr<KString> VLServerList::thumbnailPathForUID(KString*) { return nullptr; }
void VLServerList::saveThumbnail(KData*, RFBServerSettings*) {}

KSmartPtr<RFBServerSettings> VLServerList::subsettingsForServer(KString* machineUID,
                                                                VLServerInfoConnection* connection) {
    // Builds new settings on each call; existing ones are not looked up.
    return newSubsettings(machineUID, connection, m_keychain);
}

void VLServerList::removeSubsettings(KString* connectionString) { forgetSubsettings(connectionString); }

void VLServerList::forgetSubsettings(KString* connectionString) {
    KSmartPtr<KString> address;
    KSmartPtr<VLServerInfoConnection> connection;
    if (parseConnectionString(connectionString, &address, &connection) != 0)
        return;
    // The address part is the machine UID. Text that can't be parsed, or a machine without a cloud
    // entry, leaves everything as it is.
    if (KSmartPtr<VLCloudSettings> cloud = storedServerWithMachineUID(address))
        cloud->removeSettingsForConnection(connection);
}

void VLServerList::removeSubsettingsFilesOfMachine(KString*) {}

// ---- Storage connection.

bool VLServerList::hasStoredCloudTokens(KSmartPtr<KString>*) { return false; }
void VLServerList::connectStorage(KString*, VLServerStorageNames*) {}
void VLServerList::disconnectStorage() { m_storage = nullptr; }
void VLServerList::reloadStorage(bool) {}
void VLServerList::storageFileChanged(VLServerStorage*, KString*) {}
void VLServerList::storageFileRemoved(VLServerStorage*, KString*) {}
void VLServerList::storageStateChanged(VLServerStorage*, int32_t state) {
    logMessage(kModule, this, 3, "cloud changed state %d", state);
    if (state == 3)
        logMessage(kModule, this, 3, "cloud finished syncing");
}
void VLServerList::storageDidFail(VLServerStorage*, int32_t result, KString* text) {
    storageErrorObservers.notifyAll(this, result, text);
}
void VLServerList::cloudFileChanged(KString*) {}

KSmartPtr<KString> VLServerList::itemUIDFromFileName(KString* fileName) {
    if (!fileName)
        return nullptr;
    KSmartPtr<KMutableArray> path = fileName->componentsSeparatedByString(KSTR("/"));
    // Folders are cut off first, so dots and spaces in their names don't disturb the search:
    // "list/Office abc.txt" goes on as "Office abc.txt".
    KSmartPtr<KString> last = path && path->count() > 0 ? path->stringAtIndex(path->count() - 1) : nullptr;
    if (!last)
        return nullptr;
    KRange dot = last->rangeOfStringWithOptions(KSTR("."), KStringBackwardsSearch);
    // A name without a dot, or with its last dot at the start, has no stem and gives null.
    if (dot.location == KNotFound || dot.location == 0)
        return nullptr;
    KSmartPtr<KString> stem = last->substringToIndex(dot.location);
    // The search runs backwards because the name before the UID may contain spaces itself: "My
    // Office abc" gives "abc". Without a space the whole stem is the UID.
    KRange space = stem->rangeOfStringWithOptions(KSTR(" "), KStringBackwardsSearch);
    if (space.location == KNotFound)
        return stem;
    return stem->substringFromIndex(space.location + 1);
}

// ---- Cloud account.

void VLServerList::logOut() { logMessage(kModule, this, 3, "logging out"); }

// ---- Building blocks.

KSmartPtr<KString> VLServerList::subsettingsServerUid(KString* machineUID, VLServerInfoConnection* connection) {
    // The same text that newSubsettings sets as the server UID, so both have to keep using one
    // function.
    return subsettingsNameForConnection(machineUID, connection);
}

KSmartPtr<RFBServerSettings> VLServerList::newSubsettings(KString* machineUID, VLServerInfoConnection* connection,
                                                          KKeychain* keychain) {
    if (!connection)
        return nullptr;
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::cloudSettingsWithConnectionType(
        connection->connectionType(), KSTR("subsetting"), machineUID, keychain);
    settings->setPort(connection->port());
    // This flag marks the settings as belonging to a single connection of a machine; isSubsetting
    // tests the same key.
    settings->setBoolForKey(true, KSTR("settings.isSubsetting"));
    // The UID follows from machine and connection alone, so building the settings again gives the
    // same one, for example "abc VNC 5901".
    settings->setServerUid(subsettingsNameForConnection(machineUID, connection));
    return settings;
}
