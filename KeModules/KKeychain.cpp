/*
 * Turns accounts and services into attribute dictionaries and passes them to the primitives a
 * subclass supplies. Setters and deleters build a query with genericPasswordQuery, then end in
 * updateItem or deleteItems; getters end in copyItemData or copyItemAttributes. The static helpers
 * are the matching rules for implementations: normalizedAttributes cleans a query first, then
 * itemMatchesQuery and firstItemMatching compare items with it. No state is kept here.
 */
#include "KKeychain.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"

const char kKKeychainAttrClass[] = "class";
const char kKKeychainAttrService[] = "service";
const char kKKeychainAttrAccount[] = "account";
const char kKKeychainAttrServer[] = "server";
const char kKKeychainAttrLabel[] = "label";
const char kKKeychainAttrGeneric[] = "generic";
const char kKKeychainAttrData[] = "data";
const char kKKeychainClassGenericPassword[] = "genericPassword";

namespace {

KSmartPtr<KString> key(const char* literal) { return KString::constantString(literal); }

// Null for a null name: leaving the key out would widen the query to every item of the class,
// so callers refuse instead.
KSmartPtr<KMutableDictionary> genericPasswordQuery(const char* attribute, KString* value) {
    if (!value)
        return nullptr;
    KSmartPtr<KMutableDictionary> query = KMutableDictionary::dictionary();
    query->setObjectForKey(key(kKKeychainClassGenericPassword).get(), key(kKKeychainAttrClass).get());
    query->setObjectForKey(value, key(attribute).get());
    return query;
}

// Pairs an attribute key with the class its value must have; normalizedAttributes drops keys that
// are not in the table below.
struct AttributeType {
    const char* name;
    const char* typeName;
};

const AttributeType kAttributeTypes[] = {
    {kKKeychainAttrClass, KString_statics::typeNameVal},   {kKKeychainAttrService, KString_statics::typeNameVal},
    {kKKeychainAttrAccount, KString_statics::typeNameVal}, {kKKeychainAttrServer, KString_statics::typeNameVal},
    {kKKeychainAttrLabel, KString_statics::typeNameVal},   {kKKeychainAttrGeneric, KData_statics::typeNameVal},
    {kKKeychainAttrData, KData_statics::typeNameVal},
};

}  // namespace

KResult KKeychain::deleteGenericPasswordForAccount(KString* account) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrAccount, account);
    if (!query)
        return KResultInvalidArguments;
    return deleteItems(query.get());
}

KResult KKeychain::setGenericPassword(KData* data, KString* name) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrAccount, name);
    if (!query)
        return KResultInvalidArguments;
    // The query now asks for account and service both equal to the name, so an item that shares
    // just the account is not replaced. The attributes carry the same pair, which lets the next
    // call find and replace this item.
    query->setObjectForKey(name, key(kKKeychainAttrService).get());
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(key(kKKeychainClassGenericPassword).get(), key(kKKeychainAttrClass).get());
    attributes->setObjectForKey(name, key(kKKeychainAttrAccount).get());
    attributes->setObjectForKey(name, key(kKKeychainAttrService).get());
    attributes->setValueForKey(data, key(kKKeychainAttrData).get());
    return updateItem(query.get(), attributes.get());
}

KSmartPtr<KData> KKeychain::genericPasswordForAccount(KString* account) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrAccount, account);
    KSmartPtr<KData> data;
    if (!query || copyItemData(query.get(), data) < 0)
        return nullptr;
    // An item stored without a payload also gives null here, so a caller cannot tell it from a
    // missing one.
    return data;
}

KSmartPtr<KDictionary> KKeychain::genericPasswordAttributesForService(KString* service) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrService, service);
    KSmartPtr<KDictionary> attributes;
    if (!query || copyItemAttributes(query.get(), attributes) < 0)
        return nullptr;
    return attributes;
}

KSmartPtr<KData> KKeychain::genericPasswordForService(KString* service) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrService, service);
    KSmartPtr<KData> data;
    if (!query || copyItemData(query.get(), data) < 0)
        return nullptr;
    return data;
}

KResult KKeychain::setGenericPasswordForService(KString* service, KMutableDictionary* attributes, KData* data) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrService, service);
    if (!query || !attributes)
        return KResultInvalidArguments;
    // These keys overwrite what the caller's dictionary held. The stored item thus carries the
    // service the query asks for; with another service left in it, the next call would not find it
    // and would add a second item.
    attributes->setObjectForKey(key(kKKeychainClassGenericPassword).get(), key(kKKeychainAttrClass).get());
    attributes->setValueForKey(data, key(kKKeychainAttrData).get());
    attributes->setObjectForKey(service, key(kKKeychainAttrService).get());
    return updateItem(query.get(), attributes);
}

KResult KKeychain::deleteGenericPasswordForService(KString* service) {
    KSmartPtr<KMutableDictionary> query = genericPasswordQuery(kKKeychainAttrService, service);
    if (!query)
        return KResultInvalidArguments;
    return deleteItems(query.get());
}

KSmartPtr<KKeychain> KKeychain::sharedKeychain() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, KKeychain_statics::typeNameVal);
    return kQueryClass<KKeychain>(shared);
}

KSmartPtr<KMutableDictionary> KKeychain::normalizedAttributes(KDictionary* attributes, const char* module) {
    // Builds a new dictionary and leaves the input alone. For example, "account" with a string,
    // "service" with a KData and an unlisted key "cdate" come out as "account" alone: the second
    // has the wrong type and the third is logged as unknown.
    KSmartPtr<KMutableDictionary> normalized = KMutableDictionary::dictionary();
    if (!attributes)
        return normalized;
    KDictionaryIterator iterator(attributes, true);
    KSmartPtr<KObject> value;
    while (KSmartPtr<KObject> name = iterator.nextKeyWithValue(value)) {
        const AttributeType* known = nullptr;
        for (const AttributeType& type : kAttributeTypes) {
            if (name->isEqual(key(type.name).get())) {
                known = &type;
                break;
            }
        }
        if (!known) {
            KString* text = kQueryClass<KString>(name);
            logMessage(module, nullptr, kLogInfo, "Unknown attribute %s", text ? text->UTF8String() : "(null)");
            continue;
        }
        // A value of another type counts as absent.
        if (!value->queryClass(known->typeName))
            continue;
        // The name is compared by address, which works because the table holds the pointer to this
        // very array. The value passed the type check just before, so the cast to KString in the
        // log call succeeds.
        if (known->name == kKKeychainAttrClass && !value->isEqual(key(kKKeychainClassGenericPassword).get())) {
            logMessage(module, nullptr, kLogInfo, "Unknown class attribute value %s",
                       kQueryClass<KString>(value)->UTF8String());
            continue;
        }
        normalized->setObjectForKey(value.get(), name.get());
    }
    return normalized;
}

KDictionary* KKeychain::firstItemMatching(KArray* items, KDictionary* normalizedQuery) {
    for (uint64_t i = 0; items && i < items->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(items->objectPointerAtIndex(i));
        if (item && itemMatchesQuery(item, normalizedQuery))
            return item;
    }
    return nullptr;
}

bool KKeychain::itemMatchesQuery(KDictionary* item, KDictionary* normalizedQuery) {
    // Walks the query's keys, not the item's, so further attributes of the item do not matter. A
    // query of account "a" matches an item with account "a" and service "s"; a query with both
    // keys does not match an item that has the account alone.
    KDictionaryIterator iterator(normalizedQuery, true);
    KSmartPtr<KObject> wanted;
    while (KSmartPtr<KObject> name = iterator.nextKeyWithValue(wanted)) {
        KSmartPtr<KObject> held = item->objectForKey(name.get());
        if (!held || !held->isEqual(wanted.get()))
            return false;
    }
    return true;
}
