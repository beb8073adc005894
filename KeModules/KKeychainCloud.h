// The keychain that keeps the user's credentials in step across computers through the cloud
// file storage of the server entries. It is a layer over a local keychain: every write goes to
// the local keychain too, and while synchronisation is active every item written through it is
// also one file in the storage ("<random id>.credentials", attributes in clear, payload
// encrypted). When synchronisation starts, the cloud's items are loaded and the local items
// whose label or service begins with "Velmora" are uploaded.
//
// The payloads are encrypted with a random 32-byte data key, kept in the storage as the key
// record "info.keychain", wrapped under a key derived from the user's pass phrase with PBKDF2
// (a random salt and at least 600,000 rounds, both stored in the record). Records of the older
// form (fixed salt, few rounds) are still opened, and are rewritten in the new form when the
// pass phrase is next set or changed here.
//
// An update writes the new item file first and removes the old ones only once it is stored, so
// that a failed encryption or write loses nothing. Two computers that change one item while
// apart both keep their file in the cloud: neither version is lost, and the one that arrives
// last is the local one.
//
// One recursive mutex guards everything; the storage calls its listeners on the main thread,
// other callers may call from any thread. The state notification is posted with the mutex
// released.
#pragma once

#include "KKeychain.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"

#include <vector>

class KArray;
class KCloudFileStorage;
class KKeychainCloud;
class KMutableArray;
class KNumber;

enum KCloudKeychainState : int32_t {
    KCloudKeychainStateOff = 0,
    KCloudKeychainStateOffline = 1,
    KCloudKeychainStateStorageSyncing = 2,
    KCloudKeychainStateNoRecord = 3,
    KCloudKeychainStateNeedsPassword = 4,
    KCloudKeychainStateWrongPassword = 5,
    KCloudKeychainStateUnlocked = 6,
    KCloudKeychainStateNewerVersion = 7,
};

extern const char KCloudKeychainStateChangedNotification[];

// (keychain, attribute dictionaries of the items that arrived or left).
typedef KSelectorMethod<KKeychainCloud*, KArray*> KKeychainCloudItemObserver;

K_CLASS_STATICS(MKeychainCloud);

// What callers that hold the keychain as a plain `KKeychain` ask for to reach its cloud side.
class MKeychainCloud : public MObject {
    K_INTERFACE(MKeychainCloud, MObject)
public:
    virtual KResult setCloudStorage(KCloudFileStorage* storage, KString* folder) = 0;
    virtual int32_t state() = 0;
    virtual bool hasPassword() = 0;
    virtual KResult setPassword(KString* passphrase, bool create) = 0;
    virtual bool checkPassword(KString* passphrase) = 0;
    virtual KResult changePassword(KString* passphrase) = 0;
    virtual KResult deleteAllItems() = 0;
    virtual int64_t cloudItemCount() = 0;
};

K_CLASS_STATICS(KKeychainCloud);

class KKeychainCloud : public KInheritsImplements1<KKeychain, MKeychainCloud, KKeychainCloud_statics::typeNameVal> {
public:
    explicit KKeychainCloud(KKeychain* local);
    ~KKeychainCloud() override;

    KResult copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) override;
    KResult copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) override;
    KResult copyItemData(KDictionary* query, KSmartPtr<KData>& data) override;
    KResult deleteItems(KDictionary* query) override;
    KResult updateItem(KDictionary* query, KDictionary* attributes) override;

    KResult setCloudStorage(KCloudFileStorage* storage, KString* folder) override;
    int32_t state() override;
    bool hasPassword() override;
    // Null or empty turns synchronisation off. With `create`, an empty cloud gets a new key
    // record; a failure to store it is returned and nothing starts.
    KResult setPassword(KString* passphrase, bool create) override;
    bool checkPassword(KString* passphrase) override;
    KResult changePassword(KString* passphrase) override;
    KResult deleteAllItems() override;
    // The cached cloud items while synchronisation is active, else -1.
    int64_t cloudItemCount() override;

    KSmartPtr<KString> description() override;

    std::vector<KSmartPtr<KKeychainCloudItemObserver>> itemObservers;

    static const char kRecordName[];
    static const char kItemExtension[];
    // The newest key record this program writes and reads.
    static constexpr int32_t kRecordVersion = 2;

private:
    // The tests start synchronisation again in states no caller reaches yet.
    friend struct KKeychainCloudTestAccess;

    void reset();
    KResult readKeyRecord(KString* name);
    // Reads the record and, when its salt or count differ from the ones the pass phrase key was
    // made with, makes the key again from the pass phrase.
    void readKeyRecordAndKey(KString* name);
    // The pass phrase key for the record's salt and count (the older derivation without them).
    void derivePasswordKey();
    KResult writeKeyRecord();
    KResult unwrapDataKey();
    KResult startSync();
    void updateState();
    KSmartPtr<KString> storagePath(KString* name);

    void loadCloudItems();
    void pushLocalItems();
    // Removes the cached items matching `query` and their files; `except` is kept.
    void removeCloudItems(KDictionary* query, KString* except);
    KSmartPtr<KString> writeItemFile(KMutableDictionary* item, KResult* result);
    KSmartPtr<KMutableDictionary> readItemFile(KString* name);
    static KSmartPtr<KMutableDictionary> attributeForm(KDictionary* item, bool withData);
    uint64_t indexOfMatch(KDictionary* normalized, uint64_t from);
    uint64_t indexOfPath(KString* path);
    KResult saveToLocal(KDictionary* item);
    void performItemObservers(KArray* items);
    // True when the name is an item file of this keychain (or the key record for `record`).
    bool isItemName(KString* name);
    bool isRecordName(KString* name);

    void itemChanged(KCloudFileStorage* storage, KString* path);
    void itemRemoved(KCloudFileStorage* storage, KString* path);
    void storageStateChanged(KCloudFileStorage* storage);

    KRecursiveMutex m_mutex;
    KSmartPtr<KKeychain> m_local;
    KSmartPtr<KCloudFileStorage> m_storage;
    KSmartPtr<KString> m_folder;
    int32_t m_state = KCloudKeychainStateOff;
    bool m_syncActive = false;
    KSmartPtr<KMutableArray> m_cloudItems;
    // The pass phrase as given (UTF-8), kept while it is set: its key depends on the salt of a
    // record that may arrive or change after it was given.
    std::vector<uint8_t> m_passphrase;
    std::vector<uint8_t> m_passwordKey;
    int64_t m_recordVersion = 0;
    KSmartPtr<KData> m_wrapped;
    KSmartPtr<KData> m_salt;
    int32_t m_iterations = 0;
    std::vector<uint8_t> m_dataKey;
};
