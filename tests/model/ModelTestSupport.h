// What the settings tests share: small value builders, a readable form of value trees, the
// entry fixtures read back through their files and the keychain, and the check that an entry
// file is the property list Python reads and holds no secret.
#pragma once

#include "KKeychain.h"
#include "TestPaths.h"
#include "core/KData.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serialization/KPropertyList.h"

#include "../KeFoundation/PythonPeer.h"
#include "../KeFoundation/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// Null for a null text.
inline KSmartPtr<KString> str(const char* text) { return text ? KString::stringWithUTF8String(text) : nullptr; }

inline KSmartPtr<KArray> arr(std::initializer_list<KSmartPtr<KObject>> items) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const KSmartPtr<KObject>& item : items)
        array->addObject(item);
    return array;
}

// One entry of a display list, as the servers report it.
inline KSmartPtr<KDictionary> display(uint32_t displayID, int32_t width, int32_t height) {
    KSmartPtr<KMutableDictionary> entry = KMutableDictionary::mutableDictionary();
    entry->setObjectForKey(KNumber::numberWithUnsignedInt(displayID), KSTR("displayId"));
    entry->setObjectForKey(KNumber::numberWithInt(width), KSTR("width"));
    entry->setObjectForKey(KNumber::numberWithInt(height), KSTR("height"));
    return entry;
}

// A value tree as one line, so that a row of expectations reads like what a reader receives:
// strings quoted, booleans as words, dictionary keys sorted.
inline std::string show(KObject* object) {
    if (!object)
        return "null";
    if (KString* string = kQueryClass<KString>(object))
        return std::string("\"") + string->UTF8String() + "\"";
    if (KNumber* number = kQueryClass<KNumber>(object)) {
        if (number->type() == KNumberTypeBool)
            return number->boolValue() ? "true" : "false";
        if (number->type() == KNumberTypeUInt32 || number->type() == KNumberTypeUInt64)
            return std::to_string(number->unsignedLongLongValue());
        return std::to_string(number->longLongValue());
    }
    if (KArray* array = kQueryClass<KArray>(object)) {
        std::string text = "[";
        for (uint64_t i = 0; i < array->count(); ++i)
            text += (i ? "," : "") + show(array->objectPointerAtIndex(i));
        return text + "]";
    }
    if (KDictionary* dictionary = kQueryClass<KDictionary>(object)) {
        std::vector<std::string> entries;
        KSmartPtr<KMutableArray> keys = dictionary->allKeys();
        for (uint64_t i = 0; i < keys->count(); ++i) {
            KObject* key = keys->objectPointerAtIndex(i);
            entries.push_back(kQueryClass<KString>(key)->UTF8String() + std::string("=") +
                              show(dictionary->objectForKey(key).get()));
        }
        std::sort(entries.begin(), entries.end());
        std::string text = "{";
        for (size_t i = 0; i < entries.size(); ++i)
            text += (i ? " " : "") + entries[i];
        return text + "}";
    }
    return "?";
}

template <class T>
std::string show(const KSmartPtr<T>& object) {
    return show(static_cast<KObject*>(object.get()));
}

// The keys of validation errors, in the order the checks ran.
inline std::vector<std::string> validateErrorKeys(KArray* errors) {
    std::vector<std::string> keys;
    for (uint64_t i = 0; errors && i < errors->count(); ++i) {
        KString* key = kQueryClass<VLSettingsModelValidateError>(errors->objectAtIndex(i))->key();
        keys.push_back(key ? key->UTF8String() : "(null)");
    }
    return keys;
}

// ---- Entries.

// The address of a cloud computer: its machine identifier and the service's host suffix.
inline KSmartPtr<KString> cloudHost(const char* machine) {
    return str(machine)->stringByAppendingString(RFBServerSettings::cloudHostSuffix());
}

// A new entry of the connection type, through the factory the program uses.
template <class Settings>
KSmartPtr<Settings> newEntryOfType(const char* type, const char* name, const char* address,
                                   KKeychain* keychain = nullptr) {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR(type), str(name), str(address), keychain);
    return KSmartPtr<Settings>(kQueryClass<Settings>(entry));
}

// The entry read back the way the server storage does it: its file, its device file, then the
// keychain.
template <class Settings>
KSmartPtr<Settings> rereadEntry(Settings* entry, KKeychain* keychain) {
    KSmartPtr<KObject> persistent = KPropertyList::propertyListWithData(entry->persistentData());
    KSmartPtr<KObject> device = KPropertyList::propertyListWithData(entry->deviceData());
    KSmartPtr<RFBServerSettings> back = RFBServerSettings::settingsFromDictionary(
        kQueryClass<KDictionary>(persistent), kQueryClass<KDictionary>(device), false);
    back->setKeychain(keychain);
    return KSmartPtr<Settings>(kQueryClass<Settings>(back));
}

template <class Settings>
KSmartPtr<Settings> rereadEntry(const KSmartPtr<Settings>& entry, KKeychain* keychain) {
    return rereadEntry(entry.get(), keychain);
}

// The decoded keychain item of the entry; null when there is none.
inline KSmartPtr<KDictionary> storedKeychainItem(KKeychain* keychain, RFBServerSettings* entry) {
    KSmartPtr<KData> data = keychain->dataForService(entry->serverUid());
    if (!data)
        return nullptr;
    KSmartPtr<KObject> decoded = KPropertyList::propertyListWithData(data);
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(decoded));
}

// ---- Entry files.

// A tree in the canonical text of plist_oracle.py, for the kinds an entry file holds.
inline std::string oracleText(KObject* object) {
    auto hex = [](const void* start, uint64_t count) {
        const uint8_t* bytes = static_cast<const uint8_t*>(start);
        std::string out;
        char pair[3];
        for (uint64_t i = 0; i < count; ++i) {
            std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
            out += pair;
        }
        return out;
    };
    if (KNumber* number = kQueryClass<KNumber>(object)) {
        if (number->type() == KNumberTypeBool)
            return number->boolValue() ? "b1" : "b0";
        if (number->type() == KNumberTypeUInt32 || number->type() == KNumberTypeUInt64)
            return "i" + std::to_string(number->unsignedLongLongValue());
        return "i" + std::to_string(number->longLongValue());
    }
    if (KString* text = kQueryClass<KString>(object)) {
        KSmartPtr<KData> utf8 = text->dataUsingEncoding(KStringEncodingUTF8);
        return "s" + hex(utf8->bytes(), utf8->length());
    }
    if (KData* data = kQueryClass<KData>(object))
        return "x" + hex(data->bytes(), data->length());
    if (KArray* array = kQueryClass<KArray>(object)) {
        std::string out = "[";
        for (uint64_t i = 0; i < array->count(); ++i)
            out += (i ? "," : "") + oracleText(array->objectPointerAtIndex(i));
        return out + "]";
    }
    if (KDictionary* dictionary = kQueryClass<KDictionary>(object)) {
        std::vector<std::string> entries;
        KSmartPtr<KMutableArray> keys = dictionary->allKeys();
        for (uint64_t i = 0; i < keys->count(); ++i) {
            KObject* key = keys->objectPointerAtIndex(i);
            entries.push_back(oracleText(key) + ":" + oracleText(dictionary->objectForKey(key)));
        }
        std::sort(entries.begin(), entries.end());
        std::string out = "{";
        for (size_t i = 0; i < entries.size(); ++i)
            out += (i ? "," : "") + entries[i];
        return out + "}";
    }
    return "?";
}

inline std::string oracleDirectory() { return std::string(testpaths::sourceDirectory()) + "/KeFoundation"; }

// Whether the bytes hold the text as UTF-8 or as UTF-16 big-endian, the form a binary list
// gives text outside ASCII.
inline bool holdsText(KData* data, const std::string& text) {
    std::string bytes(static_cast<const char*>(data->bytes()), data->length());
    std::string utf16;
    for (char c : text) {
        utf16 += '\0';
        utf16 += c;
    }
    return bytes.find(text) != std::string::npos || bytes.find(utf16) != std::string::npos;
}

// The file an entry writes is a binary property list that Python's own reader reads back as
// the expected dictionary, and none of the texts stands in it.
inline void expectEntryFile(TemporaryDirectory& directory, const char* name, KData* data, KDictionary* expected,
                            const std::vector<const char*>& absentTexts) {
    SCOPED_TRACE(name);
    ASSERT_NE(nullptr, data);
    for (const char* text : absentTexts)
        EXPECT_FALSE(holdsText(data, text)) << text;
    ASSERT_TRUE(directory.write(name, std::string(static_cast<const char*>(data->bytes()), data->length())));
    PythonPeer reader;
    ASSERT_TRUE(reader.start("import sys, plistlib\nsys.path.insert(0, sys.argv[1])\nimport plist_oracle\n"
                             "raw = open(sys.argv[2], 'rb').read()\n"
                             "assert raw.startswith(b'bplist00')\n"
                             "print(plist_oracle.describe(plistlib.loads(raw)))\n",
                             {oracleDirectory(), directory.path(name)}));
    EXPECT_EQ(oracleText(expected), reader.firstLine());
}
