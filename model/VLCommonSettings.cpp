#include "VLCommonSettings.h"

#include <random>

VLCommonSettings::VLCommonSettings() : m_values(KMutableDictionary::mutableDictionary()) {}

KSmartPtr<KObject> VLCommonSettings::valueForKey(KString* key) { return m_values->objectForKey(key); }

KResult VLCommonSettings::setValueForKey(KObject* value, KString* key) {
    m_values->setValueForKey(value, key);
    return 0;
}

KSmartPtr<KArray> VLCommonSettings::formModel(KString*, KObject*) { return KMutableArray::array(); }

KSmartPtr<KMutableDictionary> VLCommonSettings::allProperties() {
    KSmartPtr<KMutableDictionary> all = KMutableDictionary::mutableDictionary();
    all->addEntriesFromDictionary(m_values);
    return all;
}

KSmartPtr<KString> VLCommonSettings::name() { return m_values->stringForKey(KSTR("name")); }

void VLCommonSettings::setName(KString* name) { m_values->setValueForKey(name, KSTR("name")); }

KSmartPtr<KString> VLCommonSettings::serverUid() { return m_values->stringForKey(KSTR("serverUid")); }

void VLCommonSettings::setServerUid(KString* uid) { m_values->setValueForKey(uid, KSTR("serverUid")); }

void VLCommonSettings::generateServerUid() { m_values->setObjectForKey(newIdentifier(), KSTR("serverUid")); }

KSmartPtr<KArray> VLCommonSettings::categories() {
    KSmartPtr<KArray> stored = m_values->arrayForKey(KSTR("categories"));
    if (stored)
        return stored;
    KSmartPtr<KString> single = m_values->stringForKey(KSTR("categoryUID"));
    if (single)
        return KArray::arrayWithObject(single);
    return nullptr;
}

void VLCommonSettings::setCategories(KArray* categories) {
    m_values->setValueForKey(categories, KSTR("categories"));
}

KSmartPtr<KString> VLCommonSettings::newIdentifier() {
    // Identifiers only have to be unique across the user's devices; the system source serves.
    std::random_device source;
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(source());
    char text[37];
    int at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        at += snprintf(text + at, sizeof(text) - at, "%02X", bytes[i]);
    }
    return KString::stringWithUTF8String(text);
}
