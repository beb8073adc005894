#include "KKeychainMemory.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"

namespace {

const char kModule[] = "KKeychainMemory";

}  // namespace

KKeychainMemory::KKeychainMemory() : m_items(KMutableArray::array()) {}

KKeychainMemory::~KKeychainMemory() = default;

KSmartPtr<KDictionary> KKeychainMemory::attributesOfItem(KDictionary* item) {
    KSmartPtr<KObject> copy = item->mutableCopy();
    KMutableDictionary* attributes = kQueryClass<KMutableDictionary>(copy);
    attributes->removeObjectForKey(KString::constantString(kKKeychainAttrData).get());
    return attributes;
}

KResult KKeychainMemory::copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KDictionary* item = firstItemMatching(m_items, normalizedAttributes(query, kModule));
    if (!item)
        return KResultNotFound;
    attributes = attributesOfItem(item);
    return KResultOK;
}

KResult KKeychainMemory::copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMutableDictionary> wanted = normalizedAttributes(query, kModule);
    KSmartPtr<KMutableArray> found = KMutableArray::array();
    for (uint64_t i = 0; i < m_items->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(m_items->objectAtIndex(i));
        if (itemMatchesQuery(item, wanted.get()))
            found->addObject(attributesOfItem(item).get());
    }
    items = found;
    return KResultOK;
}

KResult KKeychainMemory::copyItemData(KDictionary* query, KSmartPtr<KData>& data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KDictionary* item = firstItemMatching(m_items, normalizedAttributes(query, kModule));
    if (!item)
        return KResultNotFound;
    data = item->objectOfClassForKey<KData>(KString::constantString(kKKeychainAttrData).get());
    return KResultOK;
}

KResult KKeychainMemory::deleteItems(KDictionary* query) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMutableDictionary> wanted = normalizedAttributes(query, kModule);
    uint64_t i = 0;
    while (i < m_items->count()) {
        KDictionary* item = kQueryClass<KDictionary>(m_items->objectAtIndex(i));
        if (itemMatchesQuery(item, wanted.get()))
            m_items->removeObjectAtIndex(i);
        else
            i++;
    }
    return KResultOK;
}

KResult KKeychainMemory::updateItem(KDictionary* query, KDictionary* attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    deleteItems(query);
    KSmartPtr<KMutableDictionary> item = normalizedAttributes(attributes, kModule);
    // A constant copy of the payload: a caller's mutable buffer changed or wiped afterwards
    // must not change the stored secret.
    KSmartPtr<KString> dataKey = KString::constantString(kKKeychainAttrData);
    if (KSmartPtr<KObject> payload = item->objectForKey(dataKey.get()))
        item->setObjectForKey(payload->copy().get(), dataKey.get());
    // The only class there is; an item stored without it would escape every class query.
    item->setObjectForKey(KString::constantString(kKKeychainClassGenericPassword).get(),
                          KString::constantString(kKKeychainAttrClass).get());
    m_items->addObject(item.get());
    return KResultOK;
}

KSmartPtr<KString> KKeychainMemory::description() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KString::stringWithUTF8Format("<KKeychainMemory: %llu items>",
                                         static_cast<unsigned long long>(m_items->count()));
}
