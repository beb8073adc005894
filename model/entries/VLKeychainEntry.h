// What the entries that keep their secrets in a keychain item of their own have in common (SSH
// tunnel servers, RD Gateways, shared credentials): the item named by a label prefix and the
// entry's uid, the exchange dictionaries of the local control interface, and content
// identifiers. Only static operations; the entries keep their own state.
#pragma once

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>

class KKeychain;
class KSHA;
class VLSettingsModel;

K_CLASS_STATICS(VLKeychainEntry);

class VLKeychainEntry : public KInherits<KObject, VLKeychainEntry_statics::typeNameVal> {
public:
    // One key of the control interface's dictionary and the settings key it stands for.
    struct ExchangeKey {
        const char* external;
        const char* settingsKey;
        uint32_t flags;
    };
    enum : uint32_t {
        // Taken in, never handed out: the control interface may set a secret but not read it.
        kWriteOnly = 1,
        // Handed out, never taken in: the entry's identity, which a caller cannot reassign.
        kReadOnly = 2,
    };

    // The prefix followed by the uid; null without a uid, so that entries without one never
    // share the item named by the prefix alone.
    static KSmartPtr<KString> serviceName(const char* prefix, KString* uid);

    // The item's "account" attribute (a string or null) and its payload (null when it has
    // none). False when there is no keychain, no service or no item.
    static bool readItem(KKeychain* keychain, KString* service, KSmartPtr<KString>& account, KSmartPtr<KData>& data);
    // Adds or replaces the item; KResultInvalidArguments without a keychain or a service.
    static KResult writeItem(KKeychain* keychain, KString* service, KString* account, KData* data);
    static KResult deleteItem(KKeychain* keychain, KString* service);

    // The payload as UTF-8 text; null when there is none or it is not UTF-8.
    static KSmartPtr<KString> textOfData(KData* data);
    static KSmartPtr<KData> dataOfText(KString* text);

    // A new dictionary with the listed keys that the values hold.
    static KSmartPtr<KMutableDictionary> copyKeys(KDictionary* values, const char* const* keys, size_t count);
    // A mutable copy of an entry's values, or empty values for null (or anything but a dictionary).
    static KSmartPtr<KMutableDictionary> mutableValues(KDictionary* values);
    // A new dictionary with the external keys of the values present, write-only keys left out.
    static KSmartPtr<KMutableDictionary> exportValues(KDictionary* values, const ExchangeKey* keys, size_t count);
    // A partial update through the model's own setValueForKey: only the external keys the
    // dictionary holds are taken, a KNull clears its setting, read-only keys are never taken.
    // A caller that sends one changed value must not wipe the rest, least of all the uid that
    // names the entry's file and keychain item.
    static void importValues(VLSettingsModel* model, KDictionary* dictionary, const ExchangeKey* keys, size_t count);
    // True when the dictionary holds the external key at all (a KNull included).
    static bool holdsKey(KDictionary* dictionary, const char* external);
    // The dictionary's value for the key, with a KNull read as null.
    static KSmartPtr<KObject> importedValue(KDictionary* dictionary, const char* external);

    // The first 16 bytes as GUID text (8-4-4-4-12 upper-case hexadecimal digits).
    static KSmartPtr<KString> guidTextWithBytes(const uint8_t* bytes);
    // The GUID text of a finished SHA-256; null when finishing fails.
    static KSmartPtr<KString> guidTextOfDigest(KSHA* sha);
    // Feeds the string's UTF-8 bytes when the value is a string.
    static void feedString(KSHA* sha, KObject* value);
    // Feeds the number's value as 8 bytes, least significant first, when it is a number.
    static void feedNumber(KSHA* sha, KObject* value);

    // "<class> <address>: <values>" with the value of every secret key shown as "<hidden>":
    // descriptions reach log lines.
    static KSmartPtr<KString> describe(const char* className, const void* object, KDictionary* values,
                                       const char* const* secretKeys, size_t count);
};
