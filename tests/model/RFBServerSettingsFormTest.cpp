/*
 * Drives an RFBServerSettings entry through its form side: the description dictionary a key gets,
 * the error list validate() returns, and what applyURLParameters() writes into the values. The
 * larger tests are tables, and where a row changes an entry it gets a fresh one, so no row sees
 * what another has set. Apart from the last test, entries come from baseEntry(), whose connection
 * type makes the base class itself answer. An in-memory keychain stands behind the entry where
 * secrets matter, and the last test reads warnings back from the captured log.
 */
#include "entries/RFBServerSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null string never matches, so a missing value fails the expectation instead of reaching
// stringsEqual().
bool textIs(KString* string, const char* text) { return string && KString::stringsEqual(string, str(text)); }

// A type no protocol class claims, so the base class itself answers.
KSmartPtr<RFBServerSettings> baseEntry(const char* name = "A", const char* address = "h",
                                       KKeychain* keychain = nullptr) {
    // A null name or address is handed on as null, which is how a test gets an entry without one.
    // The str() temporaries live until the end of this full expression, so the raw pointers must
    // be used inside the call and not be kept in variables first.
    return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeBaseOnly"),
                                                         name ? str(name).get() : nullptr,
                                                         address ? str(address).get() : nullptr, keychain);
}

// Null stands for three cases: no array under the key, an index past its end, and an element that
// is not text. Together with textIs() each of them shows up as a failed expectation.
KSmartPtr<KString> textAt(KDictionary* item, const char* key, uint64_t index) {
    KArray* array = kQueryClass<KArray>(item->objectForKey(str(key)));
    if (!array || index >= array->count())
        return nullptr;
    return KSmartPtr<KString>(kQueryClass<KString>(array->objectPointerAtIndex(index)));
}

// A missing array and an empty one both count as 0, so a table row with 0 values accepts either.
uint64_t countOf(KDictionary* item, const char* key) {
    KArray* array = kQueryClass<KArray>(item->objectForKey(str(key)));
    return array ? array->count() : 0;
}

// Pins type, prompt and choices for each listed key. Of a choice list it checks the count and the
// first element, so a change further down the list goes unnoticed here.
TEST(RFBServerSettingsFormTest, DescriptionsOfTheBaseKeys) {
    struct Row {
        const char* key;
        const char* type;
        const char* prompt;         // null: none
        uint64_t values;            // count of "values"
        const char* firstValue;     // when it is text
        const char* firstFriendly;  // null: no "friendlyValues"
    };
    // The cursor scale row has 3 values but no first value, because its values are numbers and
    // textAt() would answer null. The next test looks at that number.
    const Row rows[] = {
        {"address", "string", "promptAddress", 0, nullptr, nullptr},
        {"ssh.tunnelHost", "string", "Leave blank if the same", 0, nullptr, nullptr},
        {"ssh.tunnelPort", "int", "22", 0, nullptr, nullptr},
        {"agent.port", "int", "promptAgentPort", 0, nullptr, nullptr},
        {"hostOS", "select", nullptr, 4, "other", "Auto"},
        {"ssh.tunnelUsername", "string", "Enter username", 0, nullptr, nullptr},
        {"ssh.tunnelPassword", "password", "Leave blank to ask for a password", 0, nullptr, nullptr},
        {"ssh.tunnelPrivateKeyPathContent", "privatekey", "Select private key file", 0, nullptr, nullptr},
        {"ssh.tunnelPublicKeyPassphrase", "password", "Leave blank to ask for key passphrase", 0, nullptr, nullptr},
        {"clipboard.isAutoSyncEnabled", "bool", nullptr, 0, nullptr, nullptr},
        {"serverKeyboardLayout", "select", nullptr, 23, "ar-AR", nullptr},
        {"droid.keyboardType", "select", nullptr, 3, "droid.keyboardType.auto", nullptr},
        {"ssh.tunnelAuthType", "select", nullptr, 2, "ssh.tunnelAuthType.passwordOrInteractive", nullptr},
        {"kiosk.masterPassword", "password", "promptKioskMasterPassword", 0, nullptr, nullptr},
        {"kiosk.autoReconnect", "bool", nullptr, 0, nullptr, nullptr},
        {"kiosk.magtekMode", "select", nullptr, 2, "kiosk.magtekModeRaw", "Normal"},
        {"kiosk.lineaBarcodeScanMode", "select", nullptr, 5, "kiosk.lineaBarcodeScanSingleScan", "Single scan"},
        {"kiosk.lineaUSBChargeCurrent", "select", nullptr, 4, "kiosk.lineaUSBChargeCurrent0_5A", "0.5 A"},
        {"kiosk.magtekProtocolString", "string", nullptr, 0, nullptr, nullptr},
        {"kVLAppSettingScrollInverted", "bool", nullptr, 0, nullptr, nullptr},
        {"kVLAppSettingCursorScale", "select", nullptr, 3, nullptr, "1x"},
        {"agent.useAgentKind", "select", nullptr, 2, "agent.useAgentNone", "No"},
    };
    // One entry serves all rows, since the loop only asks for descriptions and changes nothing.
    KSmartPtr<RFBServerSettings> entry = baseEntry();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KDictionary> item = entry->formDescription(str(row.key));
        // Fatal, because the lines below dereference the item. A key without a description
        // therefore ends the whole table at that row.
        ASSERT_FALSE(item.isNull());
        EXPECT_TRUE(textIs(item->stringForKey(KSTR("type")), row.type));
        KSmartPtr<KString> prompt = item->stringForKey(KSTR("promptValue"));
        // Checked in both directions: a row without a prompt needs the entry to be absent, and an
        // empty text would not do.
        if (row.prompt)
            EXPECT_TRUE(textIs(prompt, row.prompt));
        else
            EXPECT_TRUE(prompt.isNull());
        EXPECT_EQ(row.values, countOf(item, "values"));
        if (row.firstValue) {
            EXPECT_TRUE(textIs(textAt(item, "values", 0), row.firstValue));
        }
        if (row.firstFriendly) {
            // There has to be one label for each value. For "hostOS" that means 4 and 4, with
            // "other" and "Auto" both at index 0.
            EXPECT_EQ(row.values, countOf(item, "friendlyValues"));
            EXPECT_TRUE(textIs(textAt(item, "friendlyValues", 0), row.firstFriendly));
        } else {
            EXPECT_TRUE(item->objectForKey(KSTR("friendlyValues")).isNull());
        }
    }
}

// Covers what the table above cannot express: numeric bounds, values that are numbers, the far end
// of a list, and keys the base class leaves to its parent.
TEST(RFBServerSettingsFormTest, RangesNumbersAndFallThrough) {
    KSmartPtr<RFBServerSettings> entry = baseEntry();
    struct Range {
        const char* key;
        double minimum, maximum;
    };
    // Range is spelled out in each element because a loop over a bare braced list needs one
    // deducible element type, and untyped inner braces have none.
    for (const Range& range :
         {Range{"kVLAppSettingMouseSensitivity", 1.0, 3.0}, Range{"kVLAppSettingMouseScrollSensitivity", 1.0, 5.0}}) {
        SCOPED_TRACE(range.key);
        KSmartPtr<KDictionary> item = entry->formDescription(str(range.key));
        ASSERT_FALSE(item.isNull());
        EXPECT_TRUE(textIs(item->stringForKey(KSTR("type")), "range"));
        EXPECT_DOUBLE_EQ(range.minimum, item->numberForKey(KSTR("minValue"))->doubleValue());
        EXPECT_DOUBLE_EQ(range.maximum, item->numberForKey(KSTR("maxValue"))->doubleValue());
    }
    KSmartPtr<KDictionary> scale = entry->formDescription(KSTR("kVLAppSettingCursorScale"));
    KArray* values = kQueryClass<KArray>(scale->objectForKey(KSTR("values")));
    ASSERT_NE(nullptr, values);
    // The cast gives null for an element of another class, so this also fails if the scale were
    // stored as the text "1".
    KNumber* first = kQueryClass<KNumber>(values->objectPointerAtIndex(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->intValue());
    KSmartPtr<KDictionary> layouts = entry->formDescription(KSTR("serverKeyboardLayout"));
    // Index 22 is the last of the 23 layouts counted above. With "ar-AR" checked at index 0, both
    // ends of the list are fixed.
    EXPECT_TRUE(textIs(textAt(layouts, "values", 22), "tr-TR"));

    // Keys the base does not describe are the common settings' to answer.
    for (const char* key : {"name", "notes", "noSuchKey"}) {
        SCOPED_TRACE(key);
        KSmartPtr<KDictionary> mine = entry->formDescription(str(key));
        // The qualified call skips virtual dispatch and runs the parent's version on the same
        // entry, so both answers come from the same values. For "noSuchKey" both are null, and
        // objectsEqual() has to accept that as equal.
        KSmartPtr<KDictionary> common = entry->VLCommonSettings::formDescription(str(key));
        EXPECT_TRUE(KObject::objectsEqual(mine, common));
    }
    EXPECT_TRUE(entry->formDescription(KSTR("noSuchKey")).isNull());
    // A new dictionary on every call: the editor may change what it gets.
    EXPECT_NE(entry->formDescription(KSTR("hostOS")).get(), entry->formDescription(KSTR("hostOS")).get());
}

// Joins the error keys with commas in array order, so comparing the text checks which errors came,
// how many and in what order. No errors give an empty text, and a foreign object in the array
// gives a sentence that no test expects.
std::string errorKeys(KArray* errors) {
    std::string keys;
    for (uint64_t i = 0; i < errors->count(); ++i) {
        VLSettingsModelValidateError* error =
            kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
        if (!error)
            return "not an error object";
        keys += std::string(keys.empty() ? "" : ",") + KString::UTF8String(error->key());
    }
    return keys;
}

// Each row starts from an entry that is valid as it stands, with name "A" and address "h", so
// every expected key results from what the row's setUp changed.
TEST(RFBServerSettingsFormTest, ValidationOfTheCommonChecks) {
    struct Row {
        const char* name;
        // A plain function pointer, which a lambda converts to only while it captures nothing.
        void (*setUp)(RFBServerSettings*);
        const char* errors;
    };
    const Row rows[] = {
        {"valid", [](RFBServerSettings*) {}, ""},
        {"noName", [](RFBServerSettings* e) { e->setName(KSTR("")); }, "name"},
        {"noAddress", [](RFBServerSettings* e) { e->setAddress(nullptr); }, "address"},
        {"localAgentNoAddress",
         [](RFBServerSettings* e) {
             // An empty address is reported just like the null one in the row above, and choosing
             // the local agent does not lift the requirement.
             e->setAddress(KSTR(""));
             e->setUseAgentKind(KSTR("agent.useLocal"));
         },
         "address"},
        {"cloudWithoutMachine",
         [](RFBServerSettings* e) {
             e->setName(nullptr);
             e->setAddress(nullptr);
             // With the cloud agent the missing address is no longer an error. The machine UID is
             // asked for in its place, while the name is still required and is reported first.
             e->setUseAgentKind(KSTR("agent.useCloud"));
         },
         "name,agent.machineUID"},
        {"tunnelWithDefaultPort",
         [](RFBServerSettings* e) {
             // No port is set here and none is complained about. Compare the row with an explicit
             // 0 below, which is an error.
             e->setUseSSHTunnel(true);
             e->setSSHTunnelUsername(KSTR("u"));
         },
         ""},
        {"tunnelPortTooHigh",
         [](RFBServerSettings* e) {
             e->setUseSSHTunnel(true);
             e->setSSHTunnelUsername(KSTR("u"));
             // 70000 lies above 65535, the highest TCP port.
             e->setSSHTunnelPort(KNumber::numberWithInt(70000));
         },
         "ssh.tunnelPort"},
        {"tunnelPortZero",
         [](RFBServerSettings* e) {
             e->setUseSSHTunnel(true);
             e->setSSHTunnelUsername(KSTR("u"));
             // The other end of the range: a port that was set, but to 0, is refused.
             e->setSSHTunnelPort(KNumber::numberWithInt(0));
         },
         "ssh.tunnelPort"},
        {"tunnelNoUserNoKey",
         [](RFBServerSettings* e) {
             // No user name is set, and public key authentication also needs a key, so two errors
             // come, the user name first. The tunnel rows above set no authentication type and are
             // not asked for a key.
             e->setUseSSHTunnel(true);
             e->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.publickey"));
         },
         "ssh.tunnelUsername,ssh.tunnelPrivateKeyPathContent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry = baseEntry();
        row.setUp(entry);
        KSmartPtr<KArray> errors = entry->validate();
        ASSERT_FALSE(errors.isNull());
        // errorKeys() returns a std::string, so this compares contents and not pointers.
        EXPECT_EQ(row.errors, errorKeys(errors));
    }
}

// Looks inside the error objects, where the table above reads only their keys: each one must point
// back to the entry it came from and carry the expected message.
TEST(RFBServerSettingsFormTest, ErrorsCarryTheEntryAndTheirMessage) {
    // Null name and null address give exactly two errors, in the order of the messages listed
    // below.
    KSmartPtr<RFBServerSettings> entry = baseEntry(nullptr, nullptr);
    KSmartPtr<KArray> errors = entry->validate();
    ASSERT_EQ(2u, errors->count());
    const char* messages[] = {"errorServerName", "errorServerHost"};
    for (uint64_t i = 0; i < 2; ++i) {
        VLSettingsModelValidateError* error =
            kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
        ASSERT_NE(nullptr, error);
        // Compares identity, not equality: model() must hand back this very entry. The cast brings
        // both sides to the same pointer type.
        EXPECT_EQ(static_cast<VLSettingsModel*>(entry.get()), error->model().get());
        EXPECT_TRUE(textIs(error->message(), messages[i]));
    }
    // The same entry is repaired and then given one new mistake. Getting a single error shows that
    // validate() builds its list anew and that nothing from the first run lingers.
    entry->setName(KSTR("A"));
    entry->setAddress(KSTR("h"));
    entry->setUseSSHTunnel(true);
    entry->setSSHTunnelPort(KNumber::numberWithInt(70000));
    // Without a user name the tunnel would add a second error, and the count of one below would
    // not hold.
    entry->setSSHTunnelUsername(KSTR("u"));
    errors = entry->validate();
    ASSERT_EQ(1u, errors->count());
    VLSettingsModelValidateError* error = kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(0));
    ASSERT_NE(nullptr, error);
    EXPECT_TRUE(textIs(error->message(), "Invalid SSH port specified"));
}

// The key is never set on the entry itself. Public key authentication would report it as missing,
// as in the table above, so an empty error list means validate() fetched it from the keychain.
TEST(RFBServerSettingsFormTest, ValidationReadsTheKeyFromTheKeychain) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RFBServerSettings> entry = baseEntry("A", "h", keychain);
    entry->setUseSSHTunnel(true);
    entry->setSSHTunnelUsername(KSTR("u"));
    entry->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.publickey"));
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    // The stored dictionary uses the same key name as the entry's values. The length 3 leaves out
    // the terminating zero of the literal.
    stored->setObjectForKey(KData::dataWithBytes("KEY", 3), KSTR("ssh.tunnelPrivateKeyPathContent"));
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
    // The item is filed under the entry's own serverUid, so the entry has to exist before the
    // secret can be stored, and the secret has to be there before validate() runs.
    keychain->setItemForService(entry->serverUid(), attributes, KPropertyListWriter::dataWithPropertyList(stored));
    EXPECT_EQ("", errorKeys(entry->validate()));
    // Asked after validate(), since it is that call which loads the credentials here.
    EXPECT_TRUE(entry->credentialsLoaded());
}

// Builds a dictionary with text on both sides, as URL parameters arrive. Each pair is written name
// first, while setObjectForKey() takes the value first. Tests that need a number as a value build
// their own dictionary.
KSmartPtr<KDictionary> parameters(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::mutableDictionary();
    for (const auto& pair : pairs)
        dictionary->setObjectForKey(str(pair.second), str(pair.first));
    return dictionary;
}

// The user name decides: with it the tunnel is switched on and host and port are taken over,
// without it both are dropped.
TEST(RFBServerSettingsFormTest, URLTunnelParameters) {
    struct Row {
        const char* name;
        KSmartPtr<KDictionary> given;
        bool tunnel;
        // Looked at only in rows that expect a tunnel, so the 0 in the last row is a filler.
        int64_t port;
        const char* host;  // null: untouched
    };
    // A missing port becomes 22. The port text must be a number as a whole, so "22x" gives 0 and
    // not 22. 4294967318 is 2^32 + 22: cut to 32 bits it would turn into a plausible 22, so 0 is
    // expected there as well.
    const Row rows[] = {
        {"userAndHost", parameters({{"sshTunnelUsername", "u"}, {"sshTunnelHost", "gw"}}), true, 22, "gw"},
        {"userAndPort", parameters({{"sshTunnelUsername", "u"}, {"sshTunnelPort", "2222"}}), true, 2222, nullptr},
        {"portNoNumber", parameters({{"sshTunnelUsername", "u"}, {"sshTunnelPort", "22x"}}), true, 0, nullptr},
        {"portBeyond32Bits", parameters({{"sshTunnelUsername", "u"}, {"sshTunnelPort", "4294967318"}}), true, 0,
         nullptr},
        {"noUser", parameters({{"sshTunnelHost", "gw"}, {"sshTunnelPort", "2222"}}), false, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry = baseEntry();
        entry->applyURLParameters(row.given);
        EXPECT_EQ(row.tunnel, entry->boolForKey(KSTR("ssh.useTunnel")));
        if (!row.tunnel) {
            // Asks the raw values, so what is checked is that nothing was written for host and
            // port.
            EXPECT_TRUE(entry->values()->objectForKey(KSTR("ssh.tunnelHost")).isNull());
            EXPECT_TRUE(entry->values()->objectForKey(KSTR("ssh.tunnelPort")).isNull());
            continue;
        }
        // Read as 64 bits, so a port kept beyond the 32-bit range would show up here in full
        // instead of being cut down by the check itself.
        EXPECT_EQ(row.port, entry->numberForKey(KSTR("ssh.tunnelPort"))->longLongValue());
        EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelUsername")), "u"));
        // No row passes an authentication type, yet a tunnel set up from a URL must end up with
        // this one.
        EXPECT_TRUE(
            textIs(entry->stringForKey(KSTR("ssh.tunnelAuthType")), "ssh.tunnelAuthType.passwordOrInteractive"));
        if (row.host)
            EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelHost")), row.host));
        else
            EXPECT_TRUE(entry->stringForKey(KSTR("ssh.tunnelHost")).isNull());
    }
}

// Passing a secret in a URL makes the entry load its credentials and then count them as changed,
// and the values from the URL are the ones that remain.
TEST(RFBServerSettingsFormTest, URLSecretsLoadTheStoredOnesFirst) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    // The keychain holds no item for this entry, so the load finds nothing and must still count as
    // done.
    KSmartPtr<RFBServerSettings> entry = baseEntry("A", "h", keychain);
    entry->applyURLParameters(parameters({{"sshTunnelPassword", "from-url"}, {"masterPassword", "kiosk-pw"}}));
    EXPECT_TRUE(entry->credentialsLoaded());
    EXPECT_TRUE(entry->credentialsChanged());
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "from-url"));
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("kiosk.masterPassword")), "kiosk-pw"));

    // A number where text belongs counts as absent.
    KSmartPtr<KMutableDictionary> wrongClass = KMutableDictionary::mutableDictionary();
    // The value 7 is of the wrong class for both names. Neither may be turned into the text "7".
    wrongClass->setObjectForKey(KNumber::numberWithInt(7), KSTR("masterPassword"));
    wrongClass->setObjectForKey(KNumber::numberWithInt(7), KSTR("sshTunnelUsername"));
    KSmartPtr<RFBServerSettings> other = baseEntry();
    other->applyURLParameters(wrongClass);
    EXPECT_TRUE(other->values()->objectForKey(KSTR("kiosk.masterPassword")).isNull());
    // The user name alone would switch the tunnel on, so a number in its place must leave it off.
    EXPECT_FALSE(other->boolForKey(KSTR("ssh.useTunnel")));
}

// Text and numbers are treated differently. Of the texts tried only "1" gives true, while "yes"
// and "true" give false. A number is stored as it came, so 2 stays 2 and is not reduced to true.
TEST(RFBServerSettingsFormTest, URLFlagParameters) {
    struct Row {
        const char* parameter;
        const char* key;
        // Typed as the common base class because rows pass texts as well as numbers.
        KSmartPtr<KObject> value;
        KSmartPtr<KNumber> stored;
    };
    const Row rows[] = {
        {"autoReconnect", "kiosk.autoReconnect", str("1"), KNumber::trueNumber()},
        {"autoReconnect", "kiosk.autoReconnect", str("yes"), KNumber::falseNumber()},
        {"autoReconnect", "kiosk.autoReconnect", str("true"), KNumber::falseNumber()},
        {"autoReconnect", "kiosk.autoReconnect", KNumber::numberWithInt(0), KNumber::numberWithInt(0)},
        {"showToolbar", "kiosk.iOSShowToolbar", str("1"), KNumber::trueNumber()},
        {"fitAndLockScreen", "kiosk.fitAndLockScreen", str("1"), KNumber::trueNumber()},
        {"askMasterPasswordForToolbar", "kiosk.askMasterPasswordForToolbar", str("0"), KNumber::falseNumber()},
        {"lowBatteryNotifier", "kiosk.lowBatteryNotifier", KNumber::numberWithInt(2), KNumber::numberWithInt(2)},
    };
    for (const Row& row : rows) {
        // Several rows share the parameter name "autoReconnect", so the value is added to tell
        // them apart in a failure message.
        SCOPED_TRACE(std::string(row.parameter) + "=" + KString::UTF8String(row.value->description()));
        KSmartPtr<RFBServerSettings> entry = baseEntry();
        KSmartPtr<KDictionary> given = KDictionary::dictionaryWithObjectForKey(row.value, str(row.parameter));
        entry->applyURLParameters(given);
        // The raw value is fetched as an object, so the comparison sees what was stored and not a
        // conversion to bool.
        KSmartPtr<KObject> stored = entry->values()->objectForKey(str(row.key));
        EXPECT_TRUE(KObject::objectsEqual(row.stored, stored));
    }
    KSmartPtr<RFBServerSettings> entry = baseEntry();
    entry->applyURLParameters(parameters({}));
    EXPECT_TRUE(entry->values()->objectForKey(KSTR("kiosk.autoReconnect")).isNull()) << "absent leaves it unset";
}

// A URL that asks for weaker settings changes nothing in the base class, whatever the connection
// type. The type only decides about the log: the base-only type gets a warning for each name, RDP
// gets none.
TEST(RFBServerSettingsFormTest, URLMayNotWeakenSecurityOnItsOwn) {
    struct Row {
        const char* type;
        bool warned;
    };
    for (const Row& row : {Row{"connectionTypeBaseOnly", true}, Row{"connectionTypeRDP", false}}) {
        SCOPED_TRACE(row.type);
        // Made anew for each row: the second row expects no matching line, so the first row's
        // warnings must not be found in gLog any more.
        LogCapture capture;
        // Created directly and given its type by hand, because the factory would choose a class by
        // the type and the RDP row is meant to test the base class too.
        KSmartPtr<RFBServerSettings> entry = kNew<RFBServerSettings>();
        entry->values()->setObjectForKey(str(row.type), KSTR("connectionType"));
        entry->applyDefaults();
        // A separate dictionary filled with the present entries. Keeping a pointer to
        // entry->values() would compare the dictionary with itself and always succeed.
        KSmartPtr<KMutableDictionary> before = KMutableDictionary::mutableDictionary();
        before->addEntriesFromDictionary(entry->values());
        entry->RFBServerSettings::applyURLParameters(
            parameters({{"ignoreCert", "1"}, {"redirectFiles", "all"}, {"enableNLA", "0"}}));
        EXPECT_TRUE(KObject::objectsEqual(before, entry->values())) << "nothing is applied";
        // A name counts as warned about when at least one captured line of level 1 contains it.
        // One line naming all three would satisfy the check as well.
        for (const char* name : {"ignoreCert", "redirectFiles", "enableNLA"}) {
            bool found = false;
            for (const LogLine& line : gLog)
                if (line.level == 1 && line.message.find(name) != std::string::npos)
                    found = true;
            EXPECT_EQ(row.warned, found) << name;
        }
    }
}

}  // namespace
