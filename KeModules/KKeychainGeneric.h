// The program's keychain file: the items in one binary property list ("keychain.plist") with
// four numbered backups, each payload encrypted on its own under a random 32-byte data key. The
// data key is kept wrapped in the info file ("keychaininfo.plist"), under a key made from the
// keychain file's own random key (kept by the caller in a file only this user can read), or
// under a key derived from a keychain password with a random salt and a large PBKDF2 count,
// both stored beside it.
//
// Files of older versions stay readable: payloads of the older format (AES-128 under the file
// key), payloads without encryption, the older attribute names, and info files whose password
// key was derived without stored salt. Nothing is written in those forms again: new payloads
// always take the data key, and every file is written readable by this user only.
//
// Until the file was opened and its data key is known, every write is refused
// (KResultNoPermission), so that nothing is stored in a weaker form or lost at the next start.
// One recursive mutex guards everything; any thread may call.
#pragma once

#include "KKeychain.h"
#include "MKeychainGeneric.h"
#include "core/KRecursiveMutex.h"

#include <functional>
#include <vector>

class KMutableArray;

K_CLASS_STATICS(KKeychainGeneric);

class KKeychainGeneric
    : public KInheritsImplements1<KKeychain, MKeychainGeneric, KKeychainGeneric_statics::typeNameVal> {
public:
    KKeychainGeneric();
    ~KKeychainGeneric() override;

    KResult copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) override;
    KResult copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) override;
    KResult copyItemData(KDictionary* query, KSmartPtr<KData>& data) override;
    KResult deleteItems(KDictionary* query) override;
    KResult updateItem(KDictionary* query, KDictionary* attributes) override;

    KResult setKeychainFilePath(KString* path, KData* key, KString* infoPath) override;
    KResult unlockWithPassword(KString* password) override;
    KResult changePassword(KString* password) override;
    bool isPasswordProtected() override;
    bool hasDataKey() override;
    bool isWritable() override;

    // Every item's payload replaced by `transform` of it (items without payload stay as they
    // are), written with one save: all or nothing, so that no save in between leaves part of the
    // items behind. Null from `transform` fails the whole and changes nothing.
    KResult transformPayloads(const std::function<KSmartPtr<KData>(KData*)>& transform);

    // The item count only: the items hold secrets.
    KSmartPtr<KString> description() override;

    // Generations kept of each file: the file itself and ".1" to ".4".
    static constexpr int kGenerations = 5;

    // Writes `data` to `path` readable by this user only, moving earlier generations to ".1"
    // and on (the oldest dropped). The new contents are complete on disk before any rename.
    static KResult writeWithRotation(KString* path, KData* data, int generations);

private:
    KResult loadWithBackups(KSmartPtr<KObject>& root);
    KResult save();
    KResult readInfo(KString* path);
    KResult writeInfo();
    // The item dictionary in file form; null when encryption fails.
    KSmartPtr<KMutableDictionary> fileItem(KDictionary* attributes, KResult* result);
    KSmartPtr<KMutableDictionary> fileQuery(KDictionary* query);
    KSmartPtr<KDictionary> attributesOfItem(KDictionary* fileItem);
    KResult decrypt(KDictionary* fileItem, KSmartPtr<KData>& data);

    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableArray> m_items;  // null until opened
    KSmartPtr<KString> m_path;
    KSmartPtr<KString> m_infoPath;
    std::vector<uint8_t> m_fileKey;  // 16 bytes
    std::vector<uint8_t> m_fileKek;  // made from the file key
    std::vector<uint8_t> m_kek;      // the key the data key is wrapped under now
    std::vector<uint8_t> m_dataKey;  // empty while unknown
    KSmartPtr<KData> m_wrapped;
    KSmartPtr<KData> m_salt;  // of a password key; null for the file key
    int32_t m_iterations = 0;
    bool m_passwordProtected = false;
};
