// The program's one credential store. Every secret it keeps (entry passwords, shared
// credentials, tunnel and gateway secrets, cloud tokens, the cloud keychain pass phrase) is an
// item addressed by an attribute dictionary:
//
//   "class"   KString, always "genericPassword"
//   "service" KString      "account" KString      "server" KString      "label" KString
//   "generic" KData        "data"    KData, the secret payload
//
// A query matches an item when the item holds an equal value for every key the query keeps
// after normalising (other keys, values of another type and other classes are dropped); a
// query left empty matches every item. Items keep their insertion order and single-item
// operations take the first match. "data" is never part of a returned attribute dictionary.
//
// Implementations override the five primitives only and guard them with one recursive mutex
// each; the convenience operations take no lock of their own. Any thread may call.
#pragma once

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KResult.h"

class KArray;
class KString;

K_CLASS_STATICS(KKeychain);

// Item keys and the one class value.
extern const char kKKeychainAttrClass[];
extern const char kKKeychainAttrService[];
extern const char kKKeychainAttrAccount[];
extern const char kKKeychainAttrServer[];
extern const char kKKeychainAttrLabel[];
extern const char kKKeychainAttrGeneric[];
extern const char kKKeychainAttrData[];
extern const char kKKeychainClassGenericPassword[];

class KKeychain : public KInherits<KObject, KKeychain_statics::typeNameVal> {
public:
    // ---- Convenience operations, built on the primitives; every query and attribute set
    // carries "class" = "genericPassword". A null name or service would widen the query to
    // every item, so it is refused: KResultInvalidArguments from setters and deleters, null from getters.

    // deleteItems of {account}.
    virtual KResult deleteGenericPasswordForAccount(KString* account);
    // One item named twice (account and service), replacing any earlier one of that name.
    virtual KResult setGenericPassword(KData* data, KString* name);
    // Null on any failure.
    virtual KSmartPtr<KData> genericPasswordForAccount(KString* account);
    virtual KSmartPtr<KDictionary> genericPasswordAttributesForService(KString* service);
    virtual KSmartPtr<KData> genericPasswordForService(KString* service);
    // The caller's dictionary is completed in place with "class", "data" and "service"; its
    // other keys ("account", "label") stay and are stored with the item.
    virtual KResult setGenericPasswordForService(KString* service, KMutableDictionary* attributes, KData* data);
    virtual KResult deleteGenericPasswordForService(KString* service);

    // ---- Primitives.

    // The first match without "data"; KResultNotFound when nothing matches.
    virtual KResult copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) = 0;
    // Every match without "data", in item order; 0 with an empty array when nothing matches.
    virtual KResult copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) = 0;
    // The first match's payload; KResultNotFound when nothing matches; null data with 0 for an item stored
    // without payload.
    virtual KResult copyItemData(KDictionary* query, KSmartPtr<KData>& data) = 0;
    // Removes every match; 0 when nothing matched.
    virtual KResult deleteItems(KDictionary* query) = 0;
    // Removes every match of the query, then adds one item built from the attributes alone:
    // nothing of a removed item is merged in.
    virtual KResult updateItem(KDictionary* query, KDictionary* attributes) = 0;

    // ---- The names the server settings model calls the convenience operations by.

    KSmartPtr<KDictionary> attributesForService(KString* service) {
        return genericPasswordAttributesForService(service);
    }
    KSmartPtr<KData> dataForService(KString* service) { return genericPasswordForService(service); }
    KSmartPtr<KData> dataForAccount(KString* account) { return genericPasswordForAccount(account); }
    KResult setItemForService(KString* service, KMutableDictionary* attributes, KData* data) {
        return setGenericPasswordForService(service, attributes, data);
    }
    KResult deleteItemForService(KString* service) { return deleteGenericPasswordForService(service); }
    KResult deleteItemForAccount(KString* account) { return deleteGenericPasswordForAccount(account); }

    // The class factory's shared instance for "KKeychain"; null when nothing is registered.
    static KSmartPtr<KKeychain> sharedKeychain();

    // The query or attribute set reduced to the table's keys with values of the table's
    // types; "class" survives only as "genericPassword". Dropped keys and class values are
    // logged under the module tag given. Null input gives an empty dictionary.
    static KSmartPtr<KMutableDictionary> normalizedAttributes(KDictionary* attributes, const char* module);
    // True when the item holds an equal value for every key of the normalised query.
    static bool itemMatchesQuery(KDictionary* item, KDictionary* normalizedQuery);
    // The first dictionary of items (null for none) that matches the normalised query, or null;
    // items keeps it.
    static KDictionary* firstItemMatching(KArray* items, KDictionary* normalizedQuery);
};
