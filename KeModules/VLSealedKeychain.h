// The program's keychain once a master password may guard it: a keychain over another one
// (the in-memory keychain by default) that seals every payload with AES-256-GCM under a key
// derived from the master password. Attributes stay readable; payloads open only while the key
// is known. Without a master password it passes payloads through unchanged.
//
// The start opens the keychain file through MKeychainGeneric: from then on the items live in
// the encrypted file (KKeychainGeneric) instead of memory; when the file cannot be opened, the
// keychain refuses every write (KResultNoPermission) rather than keep secrets it would lose.
//
// States: open (no sealing), sealed and unlocked (key known), sealed and locked (key unknown:
// payloads are neither read nor written, KResultNoPermission). Any thread may call; one
// recursive mutex guards the key and every primitive.
#pragma once

#include "KKeychain.h"
#include "MKeychainGeneric.h"
#include "core/KRecursiveMutex.h"

#include <functional>
#include <vector>

class KKeychainGeneric;

K_CLASS_STATICS(VLSealedKeychain);

class VLSealedKeychain
    : public KInheritsImplements1<KKeychain, MKeychainGeneric, VLSealedKeychain_statics::typeNameVal> {
public:
    // Over a new in-memory keychain.
    VLSealedKeychain();
    explicit VLSealedKeychain(KKeychain* inner);
    ~VLSealedKeychain() override;

    // The shared keychain when it is a sealed one, else null.
    static KSmartPtr<VLSealedKeychain> sharedSealedKeychain();

    static constexpr uint64_t kKeyLength = 32;

    // Seals every payload under `key` (kKeyLength bytes): from the clear when open, re-sealed
    // from the current key when unlocked. Refused when locked or for a wrong key length; on any
    // failure nothing changes.
    KResult sealWithKey(KData* key);
    // Gives back every payload in the clear and stops sealing; refused when locked.
    KResult unseal();
    // Sealed, without a key: what the start finds when a master password is set.
    void startLocked();
    // The key of a sealed keychain, after the right master password; refused when open or when
    // the key does not open the stored payloads.
    KResult unlockWithKey(KData* key);
    // Forgets the key; the payloads stay sealed.
    void lock();
    // Deletes every item and stops sealing: the reset of a forgotten master password.
    void removeAllItems();

    bool isSealed();
    bool isLocked();

    KResult copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) override;
    KResult copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) override;
    KResult copyItemData(KDictionary* query, KSmartPtr<KData>& data) override;
    KResult deleteItems(KDictionary* query) override;
    KResult updateItem(KDictionary* query, KDictionary* attributes) override;

    KSmartPtr<KString> description() override;

    // The keychain file under this keychain; its password operations are the file's.
    KResult setKeychainFilePath(KString* path, KData* key, KString* infoPath) override;
    KResult unlockWithPassword(KString* password) override;
    KResult changePassword(KString* password) override;
    bool isPasswordProtected() override;
    bool hasDataKey() override;
    // False once opening the file failed; true over the memory keychain.
    bool isWritable() override;

    // Nonce, cipher text and tag; null on failure.
    static KSmartPtr<KData> sealData(KData* clear, const std::vector<uint8_t>& key);
    // Null when the key or the tag does not match.
    static KSmartPtr<KData> openData(KData* sealed, const std::vector<uint8_t>& key);

private:
    // Every item's payload turned by `transform`; all or nothing.
    KResult transformAll(const std::function<KSmartPtr<KData>(KData*)>& transform);

    KRecursiveMutex m_mutex;
    KSmartPtr<KKeychain> m_inner;
    // The file keychain once the start named it (also when opening it failed).
    KSmartPtr<KKeychainGeneric> m_file;
    bool m_sealed = false;
    std::vector<uint8_t> m_key;  // empty while locked or open
};
