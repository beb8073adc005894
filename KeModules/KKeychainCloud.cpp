/*
 * Keeps keychain items as files in a cloud folder, one property list for each, beside a local
 * keychain. The pass phrase yields the password key, which unwraps the data key from the key
 * record; the data key seals payloads, while other attributes are written in the clear.
 * setCloudStorage comes before setPassword, because it forgets the pass phrase. startSync then
 * loads the cloud files and pushes up missing local items. While m_syncActive is set, lookups try
 * m_cloudItems before the local store and changes go to both. Storage listeners bring in later
 * changes, under the same recursive mutex as the public calls.
 */
#include "KKeychainCloud.h"

#include "KKeychainKeyWrap.h"
#include "cloud/KCloudFileStorage.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KGUID.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KNotificationCenter.h"

#include <string>

const char KCloudKeychainStateChangedNotification[] = "KCloudKeychainStateChangedNotification";
const char KKeychainCloud::kRecordName[] = "info.keychain";
const char KKeychainCloud::kItemExtension[] = "credentials";

namespace {

const char kModule[] = "KKeychainCloud";
// This name begins with the prefix that beginsWithProduct accepts, so that filter lets it through
// and pushLocalItems has to exclude the service separately.
const char kPassphraseService[] = "Velmora Cloud Keychain";
constexpr uint64_t kNoMatch = ~uint64_t(0);

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

std::string utf8(KString* text) { return text ? text->UTF8String() : std::string(); }

// The comparison is case sensitive and covers 7 characters at most; a shorter or null text differs
// and gives false.
bool beginsWithProduct(KString* text) { return utf8(text).compare(0, 7, "Velmora") == 0; }

}  // namespace

KKeychainCloud::KKeychainCloud(KKeychain* local) : m_local(local), m_cloudItems(KMutableArray::array()) {}

KKeychainCloud::~KKeychainCloud() {
    if (m_storage)
        m_storage->removeListenersWithTarget(this);
    KKeychainKeyWrap::wipe(m_passphrase);
    KKeychainKeyWrap::wipe(m_passwordKey);
    KKeychainKeyWrap::wipe(m_dataKey);
}

KSmartPtr<KString> KKeychainCloud::description() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KString::stringWithUTF8Format("<KKeychainCloud: state %d, %llu cloud items>", m_state,
                                         (unsigned long long)m_cloudItems->count());
}

// Turns a file name into a storage path. No folder, an empty one or "/" means the root and leaves
// the name as it is. Otherwise leading slashes are cut: "/keys" and "info.keychain" give
// "keys/info.keychain".
KSmartPtr<KString> KKeychainCloud::storagePath(KString* name) {
    if (!m_folder || m_folder->length() == 0 || utf8(m_folder.get()) == "/")
        return name;
    std::string folder = utf8(m_folder.get());
    while (!folder.empty() && folder[0] == '/')
        folder.erase(0, 1);
    return KString::stringWithStdString(folder, KStringEncodingUTF8)->stringByAppendingPathComponent(name);
}

// The extension is compared without its dot, matching the GUID, dot and kItemExtension that
// writeItemFile joins. This tells item files from the key record and from other files in the
// folder.
bool KKeychainCloud::isItemName(KString* name) { return name && utf8(name->pathExtension().get()) == kItemExtension; }

bool KKeychainCloud::isRecordName(KString* name) {
    return name && utf8(name->lastPathComponent().get()) == kRecordName;
}

// ---- Key record and state.

void KKeychainCloud::reset() {
    // Pass phrase, keys and record fields go together, since a key left behind would be paired
    // with another record's salt. An empty vector is the test for "no key" elsewhere, so wipe has
    // to leave them empty. The state falls to Off without a notification; updateState works out
    // the real one. m_cloudItems keeps its content, but lookups skip it while m_syncActive is
    // false.
    m_syncActive = false;
    m_state = KCloudKeychainStateOff;
    KKeychainKeyWrap::wipe(m_passphrase);
    KKeychainKeyWrap::wipe(m_passwordKey);
    KKeychainKeyWrap::wipe(m_dataKey);
    m_recordVersion = 0;
    m_wrapped = nullptr;
    m_salt = nullptr;
    m_iterations = 0;
}

// A missing or unreadable record fails before a member changes, so callers that want no leftovers
// reset first. Past that point the version is stored even if the rest is refused, which lets
// updateState tell a newer record from an absent one.
KResult KKeychainCloud::readKeyRecord(KString* name) {
    KSmartPtr<KData> bytes = m_storage ? m_storage->contentsAtPath(storagePath(name).get()) : nullptr;
    KSmartPtr<KObject> root = bytes ? KPropertyList::propertyListWithData(bytes.get()) : nullptr;
    KDictionary* record = kQueryClass<KDictionary>(root.get());
    if (!record)
        return KResultFail;
    KSmartPtr<KNumber> version = record->numberForKey(key("version").get());
    m_recordVersion = version ? version->longLongValue() : 0;
    if (m_recordVersion > kRecordVersion) {
        m_state = KCloudKeychainStateNewerVersion;
        KNotificationCenter::defaultCenter()->postNotificationNameOnMainThread(
            key(KCloudKeychainStateChangedNotification), this, nullptr);
        return KResultFail;
    }
    KSmartPtr<KString> type = record->stringForKey(key("keytype").get());
    if (!type || utf8(type.get()) != "aes256") {
        logMessage(kModule, this, kLogDebug, "Unknown key type %K", type.get());
        return KResultFail;
    }
    m_wrapped = record->objectOfClassForKey<KData>(key("secret").get());
    m_salt = record->objectOfClassForKey<KData>(key("salt").get());
    KSmartPtr<KNumber> iterations = record->numberForKey(key("iterations").get());
    m_iterations = iterations ? int32_t(iterations->longLongValue()) : 0;
    // A salt needs a count of at least 1. With a count of 0, or none in the record, the salt is
    // dropped and derivePasswordKey takes the legacy form.
    if (m_salt && m_iterations < 1)
        m_salt = nullptr;
    return KResultOK;
}

// Rebuilds the password key from the kept pass phrase to suit the record now loaded. Without a
// pass phrase the key stays empty, and startSync then refuses to run.
void KKeychainCloud::derivePasswordKey() {
    KKeychainKeyWrap::wipe(m_passwordKey);
    if (m_passphrase.empty())
        return;
    KSmartPtr<KString> passphrase =
        KString::stringWithBytes(m_passphrase.data(), m_passphrase.size(), KStringEncodingUTF8);
    m_passwordKey = m_salt ? KKeychainKeyWrap::derive(passphrase, m_salt.get(), m_iterations)
                           : KKeychainKeyWrap::deriveLegacy(passphrase);
}

// The password key depends on salt and count, so it is derived again when either differs. Going
// from no salt to a salt, or from 1000 to 2000 iterations of the same salt, makes a new key; no
// salt before and after keeps the legacy key. A change of the wrapped secret alone needs no
// derivation.
void KKeychainCloud::readKeyRecordAndKey(KString* name) {
    KSmartPtr<KData> oldSalt = m_salt;
    const int32_t oldIterations = m_iterations;
    readKeyRecord(name);
    const bool sameDerivation = (oldSalt == nullptr && m_salt == nullptr) ||
                                (oldSalt && m_salt && oldSalt->isEqual(m_salt.get()) && oldIterations == m_iterations);
    if (!sameDerivation)
        derivePasswordKey();
}

KResult KKeychainCloud::writeKeyRecord() {
    // Salt and count are stored beside the key wrapped with them, so a caller sets all three
    // members to their new values before the call. A salt is required, hence a record of the
    // legacy form is not written.
    if (m_dataKey.empty() || m_passwordKey.empty() || !m_salt || !m_storage)
        return KResultFail;
    KSmartPtr<KData> wrapped = KKeychainKeyWrap::wrap(m_dataKey, m_passwordKey);
    if (!wrapped)
        return KResultFail;
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::dictionary();
    record->setObjectForKey(KNumber::numberWithInt(kRecordVersion).get(), key("version").get());
    record->setObjectForKey(key("aes256").get(), key("keytype").get());
    record->setObjectForKey(wrapped.get(), key("secret").get());
    record->setObjectForKey(m_salt.get(), key("salt").get());
    record->setObjectForKey(KNumber::numberWithInt(m_iterations).get(), key("iterations").get());
    KSmartPtr<KData> bytes = KPropertyListWriter::dataWithPropertyList(record.get());
    KResult result = bytes ? m_storage->writeData(bytes.get(), storagePath(key(kRecordName)).get()) : KResultFail;
    if (result == KResultOK) {
        // The wrapped key and version follow the file and change once it is stored. After a failed
        // write a caller has just the password key, salt and count to put back.
        m_wrapped = wrapped;
        m_recordVersion = kRecordVersion;
    } else {
        logMessage(kModule, this, kLogWarn, "the key record could not be stored, %d", result);
    }
    return result;
}

KResult KKeychainCloud::unwrapDataKey() {
    // Sync stops and the old data key goes before the attempt, so a failed unwrap leaves no key
    // that belongs to another record. startSync turns sync on again after success.
    m_syncActive = false;
    KKeychainKeyWrap::wipe(m_dataKey);
    if (m_passwordKey.empty() || !m_wrapped)
        return KResultFail;
    std::vector<uint8_t> dataKey;
    KResult result = KKeychainKeyWrap::unwrap(m_wrapped.get(), m_passwordKey, dataKey, kModule);
    if (result != KResultOK)
        return result;
    m_dataKey = dataKey;
    return KResultOK;
}

KResult KKeychainCloud::setCloudStorage(KCloudFileStorage* storage, KString* folder) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The listeners leave the former storage before the pointer changes, or its events would still
    // arrive. A null storage is accepted: no record is read and the state becomes Off. The reset
    // below drops the pass phrase, so sync waits for the next setPassword.
    if (m_storage)
        m_storage->removeListenersWithTarget(this);
    m_storage = storage;
    if (m_storage) {
        m_storage->fileAddedListeners.push_back(kSelector(this, &KKeychainCloud::itemChanged));
        m_storage->fileChangedListeners.push_back(kSelector(this, &KKeychainCloud::itemChanged));
        m_storage->fileRemovedListeners.push_back(kSelector(this, &KKeychainCloud::itemRemoved));
        m_storage->stateListeners.push_back(kSelector(this, &KKeychainCloud::storageStateChanged));
    }
    m_folder = folder;
    reset();
    readKeyRecord(key(kRecordName));
    updateState();
    return KResultOK;
}

int32_t KKeychainCloud::state() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_state;
}

bool KKeychainCloud::hasPassword() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return !m_passwordKey.empty();
}

KResult KKeychainCloud::setPassword(KString* passphrase, bool create) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Starting from nothing makes the call depend on the record in the storage and not on the
    // earlier pass phrase. The create flag allows a new record where there is none; without it the
    // pass phrase is kept until a record arrives.
    reset();
    if (!passphrase || passphrase->length() == 0) {
        logMessage(kModule, this, kLogDebug, "disabling cloud keychain sync");
        readKeyRecord(key(kRecordName));
        updateState();
        return KResultOK;
    }
    const std::string text = utf8(passphrase);
    m_passphrase.assign(text.begin(), text.end());
    readKeyRecord(key(kRecordName));
    // The record of a newer program is never replaced by a new one of this version: its other
    // computers would lose their items.
    if (m_state == KCloudKeychainStateNewerVersion) {
        updateState();
        return KResultFail;
    }
    bool legacy = false;
    if (!m_wrapped && create && (!m_storage || m_storage->state() != KCloudFileStorageStateSynced)) {
        // Until the storage is in step the cloud may hold a record not yet brought down: a new
        // one would take its place and lock the other computers out of their items.
        logMessage(kModule, this, kLogDebug, "cloud storage not in step, not creating keychain info");
        // The pass phrase is forgotten here, so nothing retries by itself: the caller has to call
        // again once the storage is synced.
        reset();
        updateState();
        return KResultNotReady;
    }
    if (!m_wrapped && create) {
        logMessage(kModule, this, kLogDebug, "don't have keychain info, creating new");
        // The order matters: the password key needs the salt, and writeKeyRecord needs the data
        // key, the password key and the salt. The data key does not come from the pass phrase,
        // which is why changePassword can leave the item files alone.
        m_dataKey = KKeychainKeyWrap::newKey();
        m_salt = KKeychainKeyWrap::newSalt();
        if (m_dataKey.empty() || !m_salt) {
            logMessage(kModule, this, kLogDebug, "Failed to generate random");
            reset();
            return KResultFail;
        }
        m_iterations = KKeychainKeyWrap::kIterations;
        m_passwordKey = KKeychainKeyWrap::derive(passphrase, m_salt.get(), m_iterations);
        logMessage(kModule, this, kLogDebug, "Key is generated, saving as info.keychain");
        KResult written = m_passwordKey.empty() ? KResultFail : writeKeyRecord();
        if (written != KResultOK) {
            // Nothing starts on a key the cloud does not hold: the other computers could never
            // open what this one would write.
            reset();
            readKeyRecord(key(kRecordName));
            updateState();
            return written;
        }
    } else {
        // Without a record yet the key is made again from the pass phrase once one arrives.
        legacy = !m_salt;
        // Without a salt this makes the legacy key. When a record arrives later,
        // readKeyRecordAndKey keeps that key for an unsalted record and derives another for a
        // salted one.
        derivePasswordKey();
    }
    if (m_passwordKey.empty()) {
        logMessage(kModule, this, kLogDebug, "failed to encode password");
        updateState();
        return KResultFail;
    }
    KResult result = startSync();
    if (result == KResultOK && legacy) {
        // A record of the older form is wrapped anew under a salted key of the full count.
        std::vector<uint8_t> oldKey = m_passwordKey;
        KSmartPtr<KData> oldSalt = m_salt;
        const int32_t oldIterations = m_iterations;
        m_salt = KKeychainKeyWrap::newSalt();
        m_iterations = KKeychainKeyWrap::kIterations;
        m_passwordKey = KKeychainKeyWrap::derive(passphrase, m_salt.get(), m_iterations);
        // If the new record cannot be stored, key, salt and count go back together, because they
        // must fit the record still in the cloud. Sync already runs on the unchanged data key, so
        // the result stays KResultOK.
        if (m_passwordKey.empty() || writeKeyRecord() != KResultOK) {
            m_passwordKey = oldKey;
            m_salt = oldSalt;
            m_iterations = oldIterations;
        }
        KKeychainKeyWrap::wipe(oldKey);
    }
    // With create, a failure means the caller has to give the pass phrase again. Without it,
    // phrase and key stay, and storageStateChanged or itemChanged can start sync once the storage
    // or the record is there.
    if (result != KResultOK && create) {
        KKeychainKeyWrap::wipe(m_passphrase);
        KKeychainKeyWrap::wipe(m_passwordKey);
    }
    updateState();
    return result;
}

bool KKeychainCloud::checkPassword(KString* passphrase) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_passwordKey.empty())
        return false;
    // The candidate uses the salt and count now in force, so equal keys mean the same pass phrase
    // as the one set. That does not show that it opens the record.
    std::vector<uint8_t> candidate = m_salt ? KKeychainKeyWrap::derive(passphrase, m_salt.get(), m_iterations)
                                            : KKeychainKeyWrap::deriveLegacy(passphrase);
    const bool same = !candidate.empty() && candidate == m_passwordKey;
    KKeychainKeyWrap::wipe(candidate);
    return same;
}

KResult KKeychainCloud::changePassword(KString* passphrase) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Just the wrapping of the data key changes, so the item files stay readable without being
    // rewritten. The data key has to be unlocked already; after a wrong pass phrase it is empty
    // and the change is refused.
    if (m_passwordKey.empty() || !m_wrapped || m_dataKey.empty())
        return KResultFail;
    KSmartPtr<KData> salt = KKeychainKeyWrap::newSalt();
    std::vector<uint8_t> newKey = KKeychainKeyWrap::derive(passphrase, salt.get(), KKeychainKeyWrap::kIterations);
    if (newKey.empty()) {
        logMessage(kModule, this, kLogDebug, "restoring old password hash");
        return KResultFail;
    }
    std::vector<uint8_t> oldKey = m_passwordKey;
    KSmartPtr<KData> oldSalt = m_salt;
    const int32_t oldIterations = m_iterations;
    m_passwordKey = newKey;
    m_salt = salt;
    m_iterations = KKeychainKeyWrap::kIterations;
    KResult result = writeKeyRecord();
    if (result != KResultOK) {
        logMessage(kModule, this, kLogDebug, "restoring old password hash");
        m_passwordKey = oldKey;
        m_salt = oldSalt;
        m_iterations = oldIterations;
    } else {
        logMessage(kModule, this, kLogDebug, "password changed successfully");
        const std::string text = utf8(passphrase);
        // derivePasswordKey starts from the kept pass phrase when a record with another salt
        // arrives. The old phrase would then give a key that does not open the record.
        KKeychainKeyWrap::wipe(m_passphrase);
        m_passphrase.assign(text.begin(), text.end());
    }
    KKeychainKeyWrap::wipe(oldKey);
    KKeychainKeyWrap::wipe(newKey);
    return result;
}

KResult KKeychainCloud::deleteAllItems() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "Deleting all cloud keychain items");
    if (!m_storage)
        return KResultFail;
    KSmartPtr<KError> error;
    KSmartPtr<KArray> names = m_storage->contentsOfDirectoryAtPath(m_folder ? m_folder.get() : KSTR("/").get(), &error);
    if (!names)
        return error && error->code() < 0 ? error->code() : KResultFail;
    // A file that cannot be removed does not stop the loop but turns the result into KResultFail.
    // Files that are neither items nor the key record are left. After the reset below sync is off,
    // so later notices of removed items do not reach the local store.
    KResult result = KResultOK;
    for (uint64_t i = 0; i < names->count(); i++) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        if (!name || !(isItemName(name) || isRecordName(name)))
            continue;
        logMessage(kModule, this, kLogDebug, "removing %s", name->UTF8String());
        if (m_storage->removeItemAtPath(storagePath(name).get()) < 0) {
            logMessage(kModule, this, kLogDebug, "failed to remove %s", name->UTF8String());
            result = KResultFail;
        }
    }
    m_cloudItems->removeAllObjects();
    reset();
    updateState();
    return result;
}

int64_t KKeychainCloud::cloudItemCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The value -1 means that sync is not running, as against 0 for a running sync without items.
    return m_syncActive ? int64_t(m_cloudItems->count()) : -1;
}

KResult KKeychainCloud::startSync() {
    if (m_passwordKey.empty()) {
        logMessage(kModule, this, kLogDebug, "no password");
        return KResultFail;
    }
    if (!m_storage || m_storage->state() == KCloudFileStorageStateDisabled) {
        logMessage(kModule, this, kLogDebug, "cloud storage is off");
        return KResultFail;
    }
    logMessage(kModule, this, kLogDebug, "have password");
    if (!m_wrapped) {
        // A synchronisation that runs without a record to restart from brings both sides in step
        // again all the same.
        if (m_syncActive) {
            loadCloudItems();
            pushLocalItems();
        }
        return KResultFail;
    }
    logMessage(kModule, this, kLogDebug, "have keychain info");
    KResult result = unwrapDataKey();
    if (result != KResultOK) {
        logMessage(kModule, this, kLogDebug, "no key, not starting sync");
        return result;
    }
    logMessage(kModule, this, kLogDebug, "key is valid, starting sync");
    m_syncActive = true;
    loadCloudItems();
    // Observers run inside loadCloudItems and can call back on this thread, since the mutex is
    // recursive. One that sets an empty pass phrase turns sync off and wipes the data key that
    // pushLocalItems needs for sealing.
    if (m_syncActive)
        pushLocalItems();
    return KResultOK;
}

void KKeychainCloud::storageStateChanged(KCloudFileStorage* storage) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (storage != m_storage.get())
        return;
    const int32_t storageState = storage->state();
    // Without a pass phrase there is nothing to start: every change of the storage's state would
    // only log an attempt that ends in "no password".
    if (storageState != KCloudFileStorageStateDisabled && !m_syncActive && !m_passwordKey.empty()) {
        logMessage(kModule, this, kLogDebug, "Cloud storage is now %d, checking if we can start sync", storageState);
        // The record may have arrived with the listing.
        if (!m_wrapped)
            readKeyRecordAndKey(key(kRecordName));
        startSync();
    } else if (storageState == KCloudFileStorageStateDisabled && m_syncActive) {
        logMessage(kModule, this, kLogDebug, "Cloud storage was turned off, turning off cloud keychain");
        // The pass phrase and keys stay, so the branch above can start sync again when the storage
        // comes back.
        m_syncActive = false;
    }
    updateState();
}

void KKeychainCloud::updateState() {
    // The state follows the storage until that is synced; then the keys decide. With a wrapped key
    // and a password key but no data key, the pass phrase did not open the record, which gives the
    // wrong-password state. Without a password key it is needs-password. A storage state not
    // listed here keeps the present value.
    const int32_t storageState = m_storage ? m_storage->state() : KCloudFileStorageStateDisabled;
    int32_t next = m_state;
    switch (storageState) {
    case KCloudFileStorageStateDisabled:
        logMessage(kModule, this, kLogDebug, "cloud storage is now off");
        next = KCloudKeychainStateOff;
        break;
    case KCloudFileStorageStateOffline:
        logMessage(kModule, this, kLogDebug, "cloud storage is now offline");
        next = KCloudKeychainStateOffline;
        break;
    case KCloudFileStorageStateSyncing:
        logMessage(kModule, this, kLogDebug, "cloud storage is now syncing");
        next = KCloudKeychainStateStorageSyncing;
        break;
    case KCloudFileStorageStateSynced:
        logMessage(kModule, this, kLogDebug, "cloud storage is now syncing");
        if (m_wrapped)
            next = !m_dataKey.empty()       ? KCloudKeychainStateUnlocked
                   : !m_passwordKey.empty() ? KCloudKeychainStateWrongPassword
                                            : KCloudKeychainStateNeedsPassword;
        else
            next = m_recordVersion > kRecordVersion ? KCloudKeychainStateNewerVersion : KCloudKeychainStateNoRecord;
        break;
    default:
        break;
    }
    // An unchanged state posts nothing, so callers can run this after a step without checking
    // first. The member is set before the post, so an observer that asks for the state gets the
    // new one.
    if (next == m_state)
        return;
    logMessage(kModule, this, kLogDebug, "state change %d -> %d", m_state, next);
    m_state = next;
    KNotificationCenter::defaultCenter()->postNotificationNameOnMainThread(key(KCloudKeychainStateChangedNotification),
                                                                           this, nullptr);
}

// ---- Items.

KSmartPtr<KMutableDictionary> KKeychainCloud::attributeForm(KDictionary* item, bool withData) {
    // Normalising also drops "path" and "isEncrypted", which belong to the cloud copy and would
    // spoil a query to the local store. A payload that is kept is the stored one, still sealed for
    // an encrypted item.
    KSmartPtr<KMutableDictionary> form = normalizedAttributes(item, kModule);
    if (!withData)
        form->removeObjectForKey(key(kKKeychainAttrData).get());
    return form;
}

// Calling again with the last hit plus 1 walks the matches in list order. The query has to be
// normalised, or a key such as "cdate" would be demanded of the items as well.
uint64_t KKeychainCloud::indexOfMatch(KDictionary* normalized, uint64_t from) {
    for (uint64_t i = from; i < m_cloudItems->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(i));
        if (item && itemMatchesQuery(item, normalized))
            return i;
    }
    return kNoMatch;
}

uint64_t KKeychainCloud::indexOfPath(KString* path) {
    for (uint64_t i = 0; path && i < m_cloudItems->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(i));
        KSmartPtr<KString> held = item ? item->stringForKey(key("path").get()) : nullptr;
        if (held && held->isEqual(path))
            return i;
    }
    return kNoMatch;
}

KResult KKeychainCloud::copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_syncActive) {
        KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(query, kModule);
        const uint64_t index = indexOfMatch(normalized, 0);
        if (index != kNoMatch) {
            attributes = attributeForm(kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(index)), false);
            return KResultOK;
        }
    }
    return m_local->copyItemAttributes(query, attributes);
}

KResult KKeychainCloud::copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_syncActive) {
        KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(query, kModule);
        KSmartPtr<KMutableArray> found = KMutableArray::array();
        for (uint64_t i = indexOfMatch(normalized, 0); i != kNoMatch; i = indexOfMatch(normalized, i + 1))
            found->addObject(attributeForm(kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(i)), false));
        // The two stores are not merged: one cloud match is enough to hide the local ones. With 2
        // matches in the cloud and 5 in the local store the caller gets 2; with none in the cloud,
        // 5.
        if (found->count() > 0) {
            items = found;
            return KResultOK;
        }
    }
    return m_local->copyAllItemAttributes(query, items);
}

KResult KKeychainCloud::copyItemData(KDictionary* query, KSmartPtr<KData>& data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_syncActive) {
        KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(query, kModule);
        const uint64_t index = indexOfMatch(normalized, 0);
        if (index != kNoMatch) {
            KDictionary* item = kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(index));
            KSmartPtr<KData> stored = item->objectOfClassForKey<KData>(key(kKKeychainAttrData).get());
            // An item not marked as encrypted is handed out as stored, and one without a payload
            // gives null with KResultOK. Once a cloud item matches, a failure is returned as it
            // is; the local store is not asked, as its payload may be another version.
            if (!item->boolForKey(key("isEncrypted").get())) {
                data = stored;
                return KResultOK;
            }
            if (m_dataKey.size() != KKeychainKeyWrap::kKeyLength) {
                logMessage(kModule, this, kLogDebug, "No key set or bad key, failing");
                return KResultFail;
            }
            if (!stored || stored->length() == 0) {
                logMessage(kModule, this, kLogDebug, "No data found");
                return KResultFail;
            }
            return KKeychainKeyWrap::decryptPayload(stored.get(), m_dataKey, data, kModule);
        }
    }
    return m_local->copyItemData(query, data);
}

void KKeychainCloud::removeCloudItems(KDictionary* query, KString* except) {
    KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(query, kModule);
    uint64_t from = 0;
    // Removing an entry moves the later ones down, so the search goes on at the same index, while
    // a spared entry is passed by one. With matches at 1 and 2, removing the first puts the second
    // at 1, where it is found next.
    for (uint64_t index = indexOfMatch(normalized, from); index != kNoMatch; index = indexOfMatch(normalized, from)) {
        KDictionary* item = kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(index));
        KSmartPtr<KString> path = item->stringForKey(key("path").get());
        if (except && path && path->isEqual(except)) {
            from = index + 1;
            continue;
        }
        if (path) {
            logMessage(kModule, this, kLogDebug, "removing cloud item %s", path->UTF8String());
            KResult removed = m_storage->removeItemAtPath(storagePath(path).get());
            if (removed < 0)
                logMessage(kModule, this, kLogWarn, "the cloud item %s could not be removed, %d", path->UTF8String(),
                           removed);
        }
        m_cloudItems->removeObjectAtIndex(index);
        from = index;
    }
}

KSmartPtr<KString> KKeychainCloud::writeItemFile(KMutableDictionary* item, KResult* result) {
    // A fresh GUID keeps the write from replacing an existing item file, so updateItem can remove
    // the old ones afterwards. The dictionary is written as it stands: callers seal the payload
    // and set "isEncrypted" before the call, and add "path" to their copy after it.
    KSmartPtr<KString> name =
        KString::stringWithUTF8Format("%s.%s", KGUID::randomGUID()->description()->UTF8String(), kItemExtension);
    logMessage(kModule, this, kLogDebug, "Storing data %K for service %K", name.get(),
               item->stringForKey(key(kKKeychainAttrService).get()).get());
    KSmartPtr<KData> bytes = KPropertyListWriter::dataWithPropertyList(item);
    *result = bytes ? m_storage->writeData(bytes.get(), storagePath(name).get()) : KResultFail;
    if (*result != KResultOK) {
        logMessage(kModule, this, kLogWarn, "the cloud item %K could not be stored, %d", name.get(), *result);
        return nullptr;
    }
    return name;
}

KSmartPtr<KMutableDictionary> KKeychainCloud::readItemFile(KString* name) {
    KSmartPtr<KData> bytes = m_storage->contentsAtPath(storagePath(name).get());
    KSmartPtr<KObject> root = bytes ? KPropertyList::propertyListWithData(bytes.get()) : nullptr;
    KDictionary* item = kQueryClass<KDictionary>(root.get());
    if (!item)
        return nullptr;
    KSmartPtr<KMutableDictionary> copy = kQueryClass<KMutableDictionary>(item->mutableCopy().get());
    // The name comes from the file that was read and replaces a "path" the file may contain, so
    // that indexOfPath and removeCloudItems point to the right file.
    copy->setObjectForKey(name, key("path").get());
    return copy;
}

KResult KKeychainCloud::deleteItems(KDictionary* query) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_syncActive)
        removeCloudItems(query, nullptr);
    return m_local->deleteItems(query);
}

KResult KKeychainCloud::updateItem(KDictionary* query, KDictionary* attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_syncActive) {
        // The new file first; the old ones go only once it is stored.
        KSmartPtr<KMutableDictionary> item = normalizedAttributes(attributes, kModule);
        KSmartPtr<KData> payload = item->objectOfClassForKey<KData>(key(kKKeychainAttrData).get());
        // The sealed payload goes to the cloud copy, while the local store below gets the caller's
        // own attributes. An item without a payload is written unmarked, and copyItemData then
        // returns null data with KResultOK for it.
        if (payload) {
            KSmartPtr<KData> sealed = KKeychainKeyWrap::encryptPayload(payload.get(), m_dataKey);
            if (!sealed) {
                logMessage(kModule, this, kLogWarn, "Failed to encrypt");
                return KResultFail;
            }
            item->setObjectForKey(sealed.get(), key(kKKeychainAttrData).get());
            item->setObjectForKey(KNumber::trueNumber().get(), key("isEncrypted").get());
        }
        KResult written = KResultOK;
        KSmartPtr<KString> name = writeItemFile(item, &written);
        // The local keychain is left as it is too: the caller learns of the failure and both
        // sides keep the same version of the item.
        if (!name)
            return written;
        item->setObjectForKey(name.get(), key("path").get());
        // The new item joins the list after this removal. Were it there already, the query could
        // match it and delete the file just written.
        removeCloudItems(query, nullptr);
        m_cloudItems->addObject(item.get());
    }
    return m_local->updateItem(query, attributes);
}

void KKeychainCloud::loadCloudItems() {
    // The list is rebuilt from the files, so entries whose file has gone disappear; if the folder
    // cannot be listed, it stays empty. An unreadable file is skipped and the others still load.
    // Observers get one call with the whole set, payloads still sealed.
    m_cloudItems = KMutableArray::array();
    KSmartPtr<KError> error;
    KSmartPtr<KArray> names = m_storage->contentsOfDirectoryAtPath(m_folder ? m_folder.get() : KSTR("/").get(), &error);
    KSmartPtr<KMutableArray> loaded = KMutableArray::array();
    for (uint64_t i = 0; names && i < names->count(); i++) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        if (!isItemName(name))
            continue;
        KSmartPtr<KMutableDictionary> item = readItemFile(name);
        if (!item) {
            logMessage(kModule, this, kLogDebug, "failed to load keychain item");
            continue;
        }
        m_cloudItems->addObject(item.get());
        loaded->addObject(attributeForm(item, true).get());
    }
    performItemObservers(loaded);
}

void KKeychainCloud::pushLocalItems() {
    logMessage(kModule, this, kLogDebug, "Begin syncing local items to cloud");
    // The class alone matches the whole local store. The steps below then pass over items whose
    // label and service both lack the product prefix, the stored pass phrase, and items the cloud
    // already has. The remaining ones get their payload read, sealed, written to a new file and
    // added to the list.
    KSmartPtr<KMutableDictionary> everything = KMutableDictionary::dictionary();
    everything->setObjectForKey(key(kKKeychainClassGenericPassword).get(), key(kKKeychainAttrClass).get());
    KSmartPtr<KArray> locals;
    if (m_local->copyAllItemAttributes(everything.get(), locals) == KResultOK) {
        for (uint64_t i = 0; locals && i < locals->count(); i++) {
            KDictionary* listed = kQueryClass<KDictionary>(locals->objectPointerAtIndex(i));
            if (!listed)
                continue;
            // The local store's own creation and modification dates are not the item's: the
            // cloud copy goes without them.
            KSmartPtr<KObject> copied = listed->mutableCopy();
            KMutableDictionary* attributes = kQueryClass<KMutableDictionary>(copied.get());
            if (!attributes)
                continue;
            attributes->removeObjectForKey(key("cdate").get());
            attributes->removeObjectForKey(key("mdate").get());
            if (!beginsWithProduct(attributes->stringForKey(key(kKKeychainAttrLabel).get()).get()) &&
                !beginsWithProduct(attributes->stringForKey(key(kKKeychainAttrService).get()).get()))
                continue;
            // The pass phrase that opens this keychain stays on this computer: in the cloud it
            // would lie beside the key record it unlocks, sealed under the very key it yields, and
            // its service name would show in the item file in the clear.
            KSmartPtr<KString> service = attributes->stringForKey(key(kKKeychainAttrService).get());
            if (service && utf8(service.get()) == kPassphraseService)
                continue;
            KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(attributes, kModule);
            // Items count as the same when the cloud one has an equal value for each attribute of
            // the local one. If just the label differs, the local item gets a cloud file of its
            // own.
            if (indexOfMatch(normalized, 0) != kNoMatch)
                continue;
            // The attributes hold no payload ("data" is never part of them).
            logMessage(kModule, this, kLogDebug, "Cloud item not found for attrs:");
            logMessage(kModule, this, kLogDebug, "%K", normalized.get());
            logMessage(kModule, this, kLogDebug, "Creating cloud item...");
            KSmartPtr<KData> payload;
            if (m_local->copyItemData(normalized, payload) != KResultOK)
                continue;
            KSmartPtr<KData> sealed = KKeychainKeyWrap::encryptPayload(payload.get(), m_dataKey);
            if (!sealed) {
                logMessage(kModule, this, kLogWarn, "Failed to encrypt");
                return;
            }
            normalized->setObjectForKey(sealed.get(), key(kKKeychainAttrData).get());
            normalized->setObjectForKey(KNumber::trueNumber().get(), key("isEncrypted").get());
            KResult written = KResultOK;
            KSmartPtr<KString> name = writeItemFile(normalized, &written);
            if (!name)
                continue;
            normalized->setObjectForKey(name.get(), key("path").get());
            m_cloudItems->addObject(normalized.get());
        }
    }
    logMessage(kModule, this, kLogDebug, "Finished syncing local items to cloud");
}

KResult KKeychainCloud::saveToLocal(KDictionary* item) {
    // The query leaves out the payload, so a local item with equal attributes is replaced even
    // though its payload differs. The sealed bytes in the attributes give way to the decrypted
    // payload before the local store sees them.
    KSmartPtr<KMutableDictionary> attributes = attributeForm(item, true);
    KSmartPtr<KMutableDictionary> query = attributeForm(item, false);
    KResult result = KResultFail;
    if (item->boolForKey(key("isEncrypted").get())) {
        KSmartPtr<KData> payload;
        result = KKeychainKeyWrap::decryptPayload(item->objectOfClassForKey<KData>(key(kKKeychainAttrData).get()),
                                                  m_dataKey, payload, kModule);
        if (result != KResultOK) {
            logMessage(kModule, this, kLogDebug, "cloud item data decryption failed");
        } else {
            attributes->setObjectForKey(payload.get(), key(kKKeychainAttrData).get());
            result = m_local->updateItem(query, attributes);
        }
    }
    logMessage(kModule, this, kLogDebug, "saving new cloud item to local keychain, res %d", result);
    return result;
}

void KKeychainCloud::performItemObservers(KArray* items) {
    // The copy lets an observer add or remove observers during the loop. The mutex is held
    // meanwhile: calling back on this thread works, but waiting for another thread that uses this
    // keychain would deadlock.
    const auto copy = itemObservers;
    for (const auto& observer : copy)
        observer->perform(this, items);
}

void KKeychainCloud::itemChanged(KCloudFileStorage*, KString* path) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KString> name = path ? path->lastPathComponent() : nullptr;
    if (m_syncActive && isItemName(name)) {
        logMessage(kModule, this, kLogDebug, "Item added or updated in cloud %s", name->UTF8String());
        KSmartPtr<KMutableDictionary> item = readItemFile(name);
        if (!item)
            return;
        const uint64_t index = indexOfPath(name);
        if (index == kNoMatch) {
            logMessage(kModule, this, kLogDebug, "adding new keychain item");
            m_cloudItems->addObject(item.get());
        } else {
            logMessage(kModule, this, kLogDebug, "replacing keychain item with new");
            // The new version takes the old one's index, because single-item lookups return the
            // first match and a move to the end could let another item win.
            m_cloudItems->removeObjectAtIndex(index);
            m_cloudItems->insertObjectAtIndex(item.get(), index);
        }
        performItemObservers(KArray::arrayWithObject(attributeForm(item, true).get()));
        saveToLocal(item);
    } else if (isRecordName(name)) {
        logMessage(kModule, this, kLogDebug, "Got new keychain info");
        // A new record may wrap another data key, so sync stops and the old key goes before the
        // record is read. If the password key opens the new record, startSync loads and pushes
        // afresh; otherwise sync stays off.
        m_syncActive = false;
        KKeychainKeyWrap::wipe(m_dataKey);
        // The pass phrase key belongs to the old record's salt: a new salt needs a new key.
        readKeyRecordAndKey(name);
        startSync();
        updateState();
    }
}

void KKeychainCloud::itemRemoved(KCloudFileStorage*, KString* path) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KString> name = path ? path->lastPathComponent() : nullptr;
    if (m_syncActive && isItemName(name)) {
        const uint64_t index = indexOfPath(name);
        if (index == kNoMatch)
            return;
        logMessage(kModule, this, kLogDebug, "Item removed on cloud, deleting keychain item %s", name->UTF8String());
        KSmartPtr<KDictionary> item = kQueryClass<KDictionary>(m_cloudItems->objectPointerAtIndex(index));
        // The item leaves the list before the search below, or it would match itself and the local
        // copy would stay. The smart pointer keeps it for the observers.
        m_cloudItems->removeObjectAtIndex(index);
        KSmartPtr<KMutableDictionary> form = attributeForm(item, false);
        // Another cloud file may still hold a version of this item (two computers changed it
        // apart): then the local item stays.
        if (indexOfMatch(form, 0) == kNoMatch) {
            KResult result = m_local->deleteItems(form);
            logMessage(kModule, this, kLogDebug, "removing local item, res %d", result);
        }
        performItemObservers(KArray::arrayWithObject(attributeForm(item, true).get()));
    } else if (isRecordName(name)) {
        logMessage(kModule, this, kLogDebug, "keychain info is removed");
        // With the record gone, pass phrase and keys go too, and sync stays off until setPassword
        // is called again. The local items are not deleted here.
        reset();
        updateState();
    }
}
