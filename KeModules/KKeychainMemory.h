// A keychain that holds its items in this process's memory only and forgets them at exit.
// It stands in for the encrypted keychain file until that exists, so that entries, shared
// credentials and the cloud login can already keep their secrets for a session; it writes
// nothing to disk, so no secret ever lands in a file in the clear.
#pragma once

#include "KKeychain.h"
#include "core/KRecursiveMutex.h"

class KMutableArray;

K_CLASS_STATICS(KKeychainMemory);

class KKeychainMemory : public KInherits<KKeychain, KKeychainMemory_statics::typeNameVal> {
public:
    KKeychainMemory();
    ~KKeychainMemory() override;

    KResult copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) override;
    KResult copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) override;
    KResult copyItemData(KDictionary* query, KSmartPtr<KData>& data) override;
    KResult deleteItems(KDictionary* query) override;
    KResult updateItem(KDictionary* query, KDictionary* attributes) override;

    // The item count only: the items hold secrets.
    KSmartPtr<KString> description() override;

private:
    // The attribute dictionary of an item as handed out: a copy without the payload.
    static KSmartPtr<KDictionary> attributesOfItem(KDictionary* item);

    // Guards m_items for the whole of each primitive.
    KRecursiveMutex m_mutex;
    // KMutableDictionary items, normalised, with "data" when they have a payload.
    KSmartPtr<KMutableArray> m_items;
};
