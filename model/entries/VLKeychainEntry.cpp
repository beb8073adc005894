#include "entries/VLKeychainEntry.h"

#include "KKeychain.h"
#include "core/KGUID.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "crypto/KSHA.h"
#include "entries/VLSettingsModel.h"

KSmartPtr<KString> VLKeychainEntry::serviceName(const char* prefix, KString* uid) {
    if (!uid || uid->length() == 0)
        return nullptr;
    return KString::stringWithUTF8Format("%s%K", prefix, uid);
}

bool VLKeychainEntry::readItem(KKeychain* keychain, KString* service, KSmartPtr<KString>& account,
                               KSmartPtr<KData>& data) {
    account = nullptr;
    data = nullptr;
    if (!keychain || !service)
        return false;
    KSmartPtr<KDictionary> attributes = keychain->attributesForService(service);
    if (!attributes)
        return false;
    account = attributes->stringForKey(KSTR(kKKeychainAttrAccount));
    data = keychain->dataForService(service);
    return true;
}

KResult VLKeychainEntry::writeItem(KKeychain* keychain, KString* service, KString* account, KData* data) {
    if (!keychain || !service)
        return KResultInvalidArguments;
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setValueForKey(account, KSTR(kKKeychainAttrAccount));
    attributes->setValueForKey(data, KSTR(kKKeychainAttrData));
    return keychain->setItemForService(service, attributes, data);
}

KResult VLKeychainEntry::deleteItem(KKeychain* keychain, KString* service) {
    if (!keychain || !service)
        return KResultInvalidArguments;
    return keychain->deleteItemForService(service);
}

KSmartPtr<KString> VLKeychainEntry::textOfData(KData* data) {
    return data ? KString::stringWithData(data, KStringEncodingUTF8) : nullptr;
}

KSmartPtr<KData> VLKeychainEntry::dataOfText(KString* text) {
    return text ? text->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
}

KSmartPtr<KMutableDictionary> VLKeychainEntry::mutableValues(KDictionary* values) {
    KSmartPtr<KObject> copied = values ? values->mutableCopy() : nullptr;
    KSmartPtr<KMutableDictionary> mutableCopy(kQueryClass<KMutableDictionary>(copied));
    return mutableCopy ? mutableCopy : KMutableDictionary::dictionary();
}

KSmartPtr<KMutableDictionary> VLKeychainEntry::copyKeys(KDictionary* values, const char* const* keys, size_t count) {
    KSmartPtr<KMutableDictionary> copied = KMutableDictionary::dictionary();
    for (size_t i = 0; i < count; ++i)
        if (values)
            copied->setValueForKey(values->objectForKey(KSTR(keys[i])), KSTR(keys[i]));
    return copied;
}

KSmartPtr<KMutableDictionary> VLKeychainEntry::exportValues(KDictionary* values, const ExchangeKey* keys,
                                                            size_t count) {
    KSmartPtr<KMutableDictionary> exported = KMutableDictionary::dictionary();
    for (size_t i = 0; i < count && values; ++i)
        if (!(keys[i].flags & kWriteOnly))
            exported->setValueForKey(values->objectForKey(KSTR(keys[i].settingsKey)), KSTR(keys[i].external));
    return exported;
}

void VLKeychainEntry::importValues(VLSettingsModel* model, KDictionary* dictionary, const ExchangeKey* keys,
                                   size_t count) {
    for (size_t i = 0; i < count && model && dictionary; ++i)
        if (!(keys[i].flags & kReadOnly) && holdsKey(dictionary, keys[i].external))
            model->setValueForKey(importedValue(dictionary, keys[i].external), KSTR(keys[i].settingsKey));
}

bool VLKeychainEntry::holdsKey(KDictionary* dictionary, const char* external) {
    return dictionary && !dictionary->objectForKey(KSTR(external)).isNull();
}

KSmartPtr<KObject> VLKeychainEntry::importedValue(KDictionary* dictionary, const char* external) {
    KSmartPtr<KObject> value = dictionary ? dictionary->objectForKey(KSTR(external)) : nullptr;
    if (kQueryClass<KNull>(value))
        return nullptr;
    return value;
}

KSmartPtr<KString> VLKeychainEntry::guidTextWithBytes(const uint8_t* bytes) {
    // The text names the bytes in the order given; a GUID prints its first three parts from
    // their most significant byte, so those parts are stored reversed.
    static const int storage[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    uint64_t halves[2] = {0, 0};
    for (int i = 0; i < 16; ++i)
        halves[i / 8] |= uint64_t(bytes[storage[i]]) << (8 * (i % 8));
    return KGUID::GUIDWithHalves(halves[0], halves[1])->stringValue();
}

KSmartPtr<KString> VLKeychainEntry::guidTextOfDigest(KSHA* sha) {
    uint8_t digest[32];
    if (!sha || sha->finalizeInto(digest, sizeof(digest)) < 0)
        return nullptr;
    return guidTextWithBytes(digest);
}

void VLKeychainEntry::feedString(KSHA* sha, KObject* value) {
    KString* text = kQueryClass<KString>(value);
    if (!sha || !text)
        return;
    KSmartPtr<KData> bytes = text->dataUsingEncoding(KStringEncodingUTF8);
    sha->updateWithData(bytes);
}

void VLKeychainEntry::feedNumber(KSHA* sha, KObject* value) {
    KNumber* number = kQueryClass<KNumber>(value);
    if (!sha || !number)
        return;
    const uint64_t bits = static_cast<uint64_t>(number->longLongValue());
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    sha->update(bytes, sizeof(bytes));
}

KSmartPtr<KString> VLKeychainEntry::describe(const char* className, const void* object, KDictionary* values,
                                             const char* const* secretKeys, size_t count) {
    KSmartPtr<KMutableDictionary> shown = KMutableDictionary::dictionary();
    shown->addEntriesFromDictionary(values);
    for (size_t i = 0; i < count; ++i)
        if (shown->objectForKey(KSTR(secretKeys[i])))
            shown->setObjectForKey(KSTR("<hidden>"), KSTR(secretKeys[i]));
    return KString::stringWithUTF8Format("%s %p: %K", className, object, shown.get());
}
