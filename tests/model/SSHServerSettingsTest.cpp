/*
 * Exercises an SSH tunnel entry from its defaults through validation, form, keychain, copy,
 * export, import and content identifier to the file written on disk. Entries usually come from
 * server(), which fills in a known host, port, user and auth type; a test then changes a few
 * values and compares what the getters return as plain strings. Secrets take a separate path from
 * the other settings: saveCredentials() puts them in a keychain item named after the entry's uid,
 * and an object built from the same dictionary and keychain reads them back. Table-driven tests
 * build a new entry for every row, so rows do not affect each other, and SCOPED_TRACE names the
 * row that failed.
 */
#include "entries/SSHServerSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KNull.h"
#include "crypto/KBase64.h"
#include "crypto/KSHA.h"
#include "entries/RDGServerSettings.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/PythonPeer.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestLogCapture.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Passes the string's own size, so bytes that are not text, such as the "\xff\xfe" used further
// down, arrive unchanged.
KSmartPtr<KData> bytes(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }
// A null becomes "(null)", which keeps it distinct from an empty string in comparisons and avoids
// building a std::string from a null pointer. Tables that expect a null therefore compare with
// "(null)".
std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }
std::string text(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(null)");
}

const char kPassword[] = "ssh.tunnelAuthType.passwordOrInteractive";
const char kPublicKey[] = "ssh.tunnelAuthType.publickey";

// The port is 2222 rather than 22, so a stored port cannot be mistaken for the 22 that
// tunnelPortValue() gives when none is set. The keychain may be null, which the tests that need no
// stored credentials make use of.
KSmartPtr<SSHServerSettings> server(KKeychain* keychain, const char* authType = kPassword) {
    KSmartPtr<SSHServerSettings> entry = kNew<SSHServerSettings>(keychain);
    entry->setTunnelHost(str("jump.lan"));
    entry->setTunnelPort(KNumber::numberWithInt(2222));
    entry->setTunnelUsername(str("alice"));
    entry->setTunnelAuthType(str(authType));
    return entry;
}

TEST(SSHServerSettingsTest, NewEntryDefaults) {
    KSmartPtr<SSHServerSettings> entry = kNew<SSHServerSettings>(nullptr);
    KSmartPtr<KString> uid = entry->uid();
    ASSERT_FALSE(uid.isNull());
    EXPECT_EQ(36u, uid->length());
    const std::string uidText = text(uid);
    // Checks the 8-4-4-4-12 layout: 32 hex digits plus hyphens at indexes 8, 13, 18 and 23 make
    // the 36 characters expected above. Letters have to be capitals.
    for (size_t i = 0; i < uidText.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ('-', uidText[i]);
        else
            EXPECT_TRUE(isxdigit(uidText[i]) && !islower(uidText[i])) << uidText;
    }
    // A second new entry must get a different uid, because the keychain service name is built from
    // it and equal uids would share one item.
    EXPECT_NE(uidText, text(kNew<SSHServerSettings>(nullptr)->uid()));
    EXPECT_EQ(2u, entry->values()->count());
    EXPECT_EQ(kPassword, text(entry->tunnelAuthType()));
    EXPECT_TRUE(entry->tunnelHost().isNull());
    // The two port getters differ on purpose: tunnelPort() shows that nothing is stored, while
    // tunnelPortValue() falls back to 22.
    EXPECT_TRUE(entry->tunnelPort().isNull());
    EXPECT_EQ(22, entry->tunnelPortValue());
    EXPECT_TRUE(entry->tunnelUsername().isNull());
    EXPECT_TRUE(entry->tunnelPassword().isNull());
    EXPECT_TRUE(entry->tunnelPrivateKeyContent().isNull());
    EXPECT_TRUE(entry->tunnelPublicKeyPassphrase().isNull());
    EXPECT_EQ("<empty host>", text(entry->displayTitle()));
    // A new entry is not yet valid. The port raises no error, since an absent port means the
    // default, and the auth type is already filled in.
    EXPECT_EQ((std::vector<std::string>{"ssh.tunnelHost", "ssh.tunnelUsername"}), validateErrorKeys(entry->validate()));
    EXPECT_EQ("Velmora SSH Tunnel: " + uidText, text(entry->keychainServiceName()));

    EXPECT_EQ(entry.get(), kQueryClass<VLGatewaySettings>(entry));
    EXPECT_EQ(entry.get(), kQueryClass<VLSettingsModel>(entry));
    // queryClass() returns an untyped address, so the comparison holds only while the
    // VLSettingsModel part starts at the same address as the whole object. A change in the order
    // of base classes could break it.
    EXPECT_EQ(static_cast<void*>(entry.get()), entry->queryClass(VLSettingsModel::builderTypeName));
    EXPECT_EQ(nullptr, kQueryClass<RDGServerSettings>(entry));
}

TEST(SSHServerSettingsTest, AuthTypeOfAnotherClassIsNull) {
    KSmartPtr<SSHServerSettings> entry = kNew<SSHServerSettings>(nullptr);
    // A value of the wrong class and an absent value are different cases: a number stored under
    // the key reads as null, whereas setting null makes the getter return the password type again.
    entry->setValueForKey(KNumber::numberWithInt(1), KSTR("ssh.tunnelAuthType"));
    EXPECT_TRUE(entry->tunnelAuthType().isNull());
    entry->setValueForKey(nullptr, KSTR("ssh.tunnelAuthType"));
    EXPECT_EQ(kPassword, text(entry->tunnelAuthType()));
}

TEST(SSHServerSettingsTest, ValidationAndTitle) {
    struct Row {
        const char* name;
        const char* host;
        const char* user;
        int port;  // -1: none stored, -2: beyond 32 bits
        const char* authType;
        bool key;
        // Keys of the fields in error, in the order validate() reports them: host, user name,
        // private key, port. The comparison is ordered, so reordering the checks fails the
        // "allWrong" row.
        std::vector<std::string> errors;
        // Null skips the title check for that row.
        const char* title;
    };
    // The port rows sit on both sides of the valid range: 1 and 65535 pass, 0 and 65536 fail. The
    // title shows whatever port is stored, valid or not, and leaves it out only if there is none.
    // Null and empty text differ as well: an empty user gives "@h:2222" but a null one "h:2222",
    // and an empty host gives "u@" while a null one gives "<empty host>".
    const Row rows[] = {
        {"complete", "h", "u", 2222, kPassword, false, {}, "u@h:2222"},
        {"portAbsent", "h", "u", -1, kPassword, false, {}, "u@h"},
        {"port0", "h", "u", 0, kPassword, false, {"ssh.tunnelPort"}, "u@h:0"},
        {"port1", "h", "u", 1, kPassword, false, {}, "u@h:1"},
        {"port65535", "h", "u", 65535, kPassword, false, {}, "u@h:65535"},
        {"port65536", "h", "u", 65536, kPassword, false, {"ssh.tunnelPort"}, "u@h:65536"},
        {"port2To32Plus22", "h", "u", -2, kPassword, false, {"ssh.tunnelPort"}, nullptr},
        {"emptyUser", "h", "", 2222, kPassword, false, {"ssh.tunnelUsername"}, "@h:2222"},
        {"noUser", "h", nullptr, 2222, kPassword, false, {"ssh.tunnelUsername"}, "h:2222"},
        {"emptyHost", "", "u", -1, kPassword, false, {"ssh.tunnelHost"}, "u@"},
        {"keyMissing", "h", "u", -1, kPublicKey, false, {"ssh.tunnelPrivateKeyPathContent"}, "u@h"},
        {"keyPresent", "h", "u", -1, kPublicKey, true, {}, "u@h"},
        {"allWrong",
         nullptr,
         nullptr,
         0,
         kPublicKey,
         false,
         {"ssh.tunnelHost", "ssh.tunnelUsername", "ssh.tunnelPrivateKeyPathContent", "ssh.tunnelPort"},
         "<empty host>:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<SSHServerSettings> entry = kNew<SSHServerSettings>(nullptr);
        entry->setTunnelHost(row.host ? str(row.host) : nullptr);
        entry->setTunnelUsername(row.user ? str(row.user) : nullptr);
        // For -2 the stored number is 4294967318, whose low 32 bits are 22. Validation that
        // narrowed the number to an int first would see a valid port and miss the error.
        entry->setTunnelPort(row.port >= 0    ? KNumber::numberWithInt(row.port)
                             : row.port == -2 ? KNumber::numberWithLongLong(0x100000000LL + 22)
                                              : nullptr);
        entry->setTunnelAuthType(str(row.authType));
        if (row.key)
            entry->setTunnelPrivateKeyContent(bytes("KEY"));
        KSmartPtr<KArray> errors = entry->validate();
        EXPECT_EQ(row.errors, validateErrorKeys(errors));
        // Each error must point back to the entry it was raised for. The array is tested before
        // count() is called, so a null result for a valid entry is accepted too.
        for (uint64_t i = 0; errors && i < errors->count(); ++i)
            EXPECT_EQ(entry.get(), kQueryClass<VLSettingsModelValidateError>(errors->objectAtIndex(i))->model().get());
        if (row.title) {
            EXPECT_EQ(row.title, text(entry->displayTitle()));
        }
    }
    // The entry is complete except for port 0, so exactly one error is expected; the assertion on
    // the count also guards objectAtIndex(0) below.
    KSmartPtr<SSHServerSettings> entry = server(nullptr);
    entry->setTunnelPort(KNumber::numberWithInt(0));
    KSmartPtr<KArray> errors = entry->validate();
    ASSERT_EQ(1u, errors->count());
    EXPECT_EQ("Invalid SSH port specified",
              text(kQueryClass<VLSettingsModelValidateError>(errors->objectAtIndex(0))->message()));
}

TEST(SSHServerSettingsTest, FormFollowsTheAuthType) {
    struct Row {
        const char* authType;
        std::vector<std::string> types;
        std::vector<std::string> ids;
    };
    // The six leading items are the same for every auth type; only what follows them depends on
    // it. Checks further down rely on this order, taking the host field from index 1 and the auth
    // type selector from index 5.
    const std::vector<std::string> head = {"sectionHeader", "string", "int", "string", "sectionHeader", "select"};
    const std::vector<std::string> headIds = {"", "ssh.tunnelHost",    "ssh.tunnelPort", "ssh.tunnelUsername",
                                              "", "ssh.tunnelAuthType"};
    // Takes both lists by value and appends to its own copy, so head and headIds stay unchanged
    // for the next row.
    auto with = [](std::vector<std::string> list, std::vector<std::string> more) {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    // The password type adds one field and the public key type two. An auth type that is neither
    // gets the six common items and no field for a secret.
    const Row rows[] = {
        {kPassword, with(head, {"password"}), with(headIds, {"ssh.tunnelPassword"})},
        {kPublicKey, with(head, {"privatekey", "password"}),
         with(headIds, {"ssh.tunnelPrivateKeyPathContent", "ssh.tunnelPublicKeyPassphrase"})},
        {"ssh.tunnelAuthType.other", head, headIds},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.authType);
        KSmartPtr<SSHServerSettings> entry = server(nullptr, row.authType);
        KSmartPtr<KArray> form = entry->formModel(nullptr, nullptr);
        std::vector<std::string> types, ids;
        for (uint64_t i = 0; i < form->count(); ++i) {
            KDictionary* item = kQueryClass<KDictionary>(form->objectAtIndex(i));
            ASSERT_NE(nullptr, item);
            types.push_back(text(item->stringForKey(KSTR("type"))));
            KSmartPtr<KString> id = item->stringForKey(KSTR("id"));
            // Section headers carry no id. They are recorded as an empty string, matching the
            // blanks in headIds, since text() would turn the null into "(null)".
            ids.push_back(id ? text(id) : "");
        }
        EXPECT_EQ(row.types, types);
        EXPECT_EQ(row.ids, ids);
        KDictionary* select = kQueryClass<KDictionary>(form->objectAtIndex(5));
        EXPECT_EQ(3u, select->count()) << "id, values and type only";
        KArray* values = kQueryClass<KArray>(select->objectForKey(KSTR("values")));
        ASSERT_NE(nullptr, values);
        EXPECT_EQ(2u, values->count());
        KDictionary* host = kQueryClass<KDictionary>(form->objectAtIndex(1));
        EXPECT_EQ("Host", text(host->stringForKey(KSTR("localizedTitle"))));
        EXPECT_EQ("required", text(host->stringForKey(KSTR("promptValue"))));
        // Only forms with a secret field go past the six common items. The last item should take
        // the focus: index 6 for a password, index 7, the pass phrase, for a public key.
        if (form->count() > 6) {
            KDictionary* last = kQueryClass<KDictionary>(form->objectAtIndex(form->count() - 1));
            EXPECT_TRUE(last->boolForKey(KSTR("isFirstResponder")));
        }
    }
}

// The keychain item's three forms: the password's text, a property list with the key and its
// pass phrase, and the bare pass phrase of items written by older versions.
TEST(SSHServerSettingsTest, KeychainItemRoundTrip) {
    // The first columns say what is set on the entry before saving, the read columns what a second
    // object gets from the keychain item. Null stands for a value not set or not read back.
    struct Row {
        const char* name;
        const char* authType;
        const char* password;
        const char* passphrase;
        const char* key;
        // What a new object reads back.
        const char* readPassword;
        const char* readPassphrase;
        const char* readKey;
    };
    // Only the secrets that belong to the auth type survive the round trip. In "password" all
    // three are set but just "pw" returns; in "publicKey" the pass phrase and key return and the
    // password does not.
    const Row rows[] = {
        {"password", kPassword, "pw", "pp", "KEY", "pw", nullptr, nullptr},
        {"noPassword", kPassword, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"publicKey", kPublicKey, "pw", "pp", "KEY", nullptr, "pp", "KEY"},
        {"keyOnly", kPublicKey, nullptr, nullptr, "KEY", nullptr, nullptr, "KEY"},
        {"nothing", kPublicKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        // An auth type of another kind keeps the pass phrase but never the key.
        {"otherType", "ssh.tunnelAuthType.other", nullptr, "pp", "KEY", nullptr, "pp", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new keychain for each row, so that no item saved by an earlier row can be read by
        // mistake.
        KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
        KSmartPtr<SSHServerSettings> entry = server(keychain, row.authType);
        entry->setTunnelPassword(row.password ? str(row.password) : nullptr);
        entry->setTunnelPublicKeyPassphrase(row.passphrase ? str(row.passphrase) : nullptr);
        entry->setTunnelPrivateKeyContent(row.key ? bytes(row.key) : nullptr);
        entry->saveCredentials();

        // The item must exist in every row, even in "noPassword" and "nothing" where no secret is
        // set, because it also carries the account name.
        KSmartPtr<KDictionary> attributes = keychain->attributesForService(entry->keychainServiceName());
        ASSERT_FALSE(attributes.isNull());
        EXPECT_EQ("alice", text(attributes->stringForKey(KSTR("account"))));
        KSmartPtr<KData> payload = keychain->dataForService(entry->keychainServiceName());
        // With the password type the payload is the bare password text, not wrapped in a property
        // list.
        if (row.password && row.authType == std::string(kPassword)) {
            EXPECT_EQ(row.password, text(payload));
        }
        // Any other auth type stores a dictionary, and this includes the "nothing" row, which has
        // neither key nor pass phrase to put in it.
        if (row.authType != std::string(kPassword)) {
            KSmartPtr<KObject> plist = KPropertyList::propertyListWithData(payload);
            ASSERT_NE(nullptr, kQueryClass<KDictionary>(plist));
        }
        // Applies to "password" and "otherType", where a key was set but is not expected back.
        // Reading null is not enough there: the key's bytes must not have reached the keychain at
        // all.
        if (row.key && !row.readKey && payload) {
            EXPECT_EQ(std::string::npos, text(payload).find(row.key)) << "no key in the payload";
        }

        // The user name is taken out of the dictionary before loading, so "alice" below can only
        // come from the item's account attribute.
        KSmartPtr<KMutableDictionary> stored = entry->persistentDictionary();
        stored->removeObjectForKey(KSTR("ssh.tunnelUsername"));
        KSmartPtr<SSHServerSettings> loaded = SSHServerSettings::initWithDictionary(stored, keychain);
        EXPECT_EQ("alice", text(loaded->tunnelUsername())) << "the account gives the user name";
        EXPECT_EQ(row.readPassword ? row.readPassword : "(null)", text(loaded->tunnelPassword()));
        EXPECT_EQ(row.readPassphrase ? row.readPassphrase : "(null)", text(loaded->tunnelPublicKeyPassphrase()));
        EXPECT_EQ(row.readKey ? row.readKey : "(null)", text(loaded->tunnelPrivateKeyContent()));

        // Removes the whole item, attributes included, not just its payload.
        entry->removeCredentials();
        EXPECT_TRUE(keychain->attributesForService(entry->keychainServiceName()).isNull());
    }
}

TEST(SSHServerSettingsTest, OlderPayloadIsThePassphrase) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<SSHServerSettings> entry = server(keychain, kPublicKey);
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    // The item is written directly, without saveCredentials(), to get a payload that is plain text
    // rather than a property list. Its attributes are empty, so there is no account to take a user
    // name from.
    keychain->setItemForService(entry->keychainServiceName(), attributes, bytes("old phrase"));
    LogCapture capture;
    KSmartPtr<SSHServerSettings> loaded =
        SSHServerSettings::initWithDictionary(entry->persistentDictionary(), keychain);
    EXPECT_EQ("old phrase", text(loaded->tunnelPublicKeyPassphrase()));
    EXPECT_EQ("alice", text(loaded->tunnelUsername())) << "an item without account leaves the name";
    bool logged = false;
    // One pass does two checks: some line must equal the expected message exactly, letter for
    // letter, and no line may contain the pass phrase itself.
    for (const LogLine& line : gLog) {
        logged = logged || line.message == "old school private key passphase";
        EXPECT_EQ(std::string::npos, line.message.find("old phrase"));
    }
    EXPECT_TRUE(logged);

    // Bytes that are no UTF-8 remove the pass phrase rather than keep a stale one.
    loaded->setTunnelPublicKeyPassphrase(str("stale"));
    // The byte 0xFF cannot occur in UTF-8, so this payload is neither a property list nor readable
    // as text. Setting "stale" first shows that loading clears the old value instead of leaving it
    // in place.
    keychain->setItemForService(entry->keychainServiceName(), attributes, bytes("\xff\xfe"));
    loaded->loadCredentials();
    EXPECT_TRUE(loaded->tunnelPublicKeyPassphrase().isNull());
}

TEST(SSHServerSettingsTest, ReloadAndCopyReadTheKeychainAgain) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<SSHServerSettings> entry = server(keychain);
    entry->setTunnelPassword(str("saved"));
    entry->saveCredentials();
    // From here the entry holds "typed" in memory while the keychain still holds "saved", which
    // lets the checks below tell where a value was read from.
    entry->setTunnelPassword(str("typed"));

    // The copy has the same uid and so finds the same keychain item, whose "saved" replaces the
    // unsaved password.
    KSmartPtr<SSHServerSettings> copy(kQueryClass<SSHServerSettings>(entry->copy()));
    ASSERT_FALSE(copy.isNull());
    EXPECT_NE(entry.get(), copy.get());
    EXPECT_EQ("saved", text(copy->tunnelPassword()));
    EXPECT_EQ(entry->uid()->UTF8String(), text(copy->uid()));
    // Both objects have the same uid and settings and differ only in the password, so equality has
    // to take secrets into account. After the reload both hold "saved" and are equal.
    EXPECT_FALSE(entry->isEqual(copy));
    entry->reloadCredentials();
    EXPECT_EQ("saved", text(entry->tunnelPassword()));
    EXPECT_TRUE(entry->isEqual(copy));

    // Without an item the secrets typed in stay in a copy; a reload drops them.
    entry->removeCredentials();
    entry->setTunnelPassword(str("typed"));
    copy = kQueryClass<SSHServerSettings>(entry->copy());
    EXPECT_EQ("typed", text(copy->tunnelPassword()));
    // With no item to read, reloading sets the password to null. Copying in the same situation
    // keeps "typed", so the two operations must not share their handling of an absent item.
    entry->reloadCredentials();
    EXPECT_TRUE(entry->tunnelPassword().isNull());
}

TEST(SSHServerSettingsTest, WithoutKeychainNothingIsStored) {
    LogCapture capture;
    KSmartPtr<SSHServerSettings> entry = server(nullptr);
    entry->setTunnelPassword(str("secret-pw"));
    // All three credential calls must cope with a null keychain. Saving reports the failure in the
    // log without quoting the password, and at the end the password is no longer in memory.
    entry->saveCredentials();
    entry->reloadCredentials();
    entry->removeCredentials();
    EXPECT_TRUE(entry->tunnelPassword().isNull());
    bool logged = false;
    for (const LogLine& line : gLog) {
        logged = logged || line.message == "failed to save ssh auth to keychain";
        EXPECT_EQ(std::string::npos, line.message.find("secret-pw"));
    }
    EXPECT_TRUE(logged);
}

TEST(SSHServerSettingsTest, EntryWithoutUidHasNoKeychainItem) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<SSHServerSettings> entry = server(keychain);
    // Without a uid the service name would be only its fixed prefix, the same for every such
    // entry, and their passwords would overwrite one another. Saving must therefore write nothing.
    entry->values()->removeObjectForKey(KSTR("ssh.tunnelUID"));
    entry->setTunnelPassword(str("pw"));
    entry->saveCredentials();
    KSmartPtr<KArray> items;
    keychain->copyAllItemAttributes(nullptr, items);
    EXPECT_EQ(0u, items->count()) << "no item named by the prefix alone";
}

TEST(SSHServerSettingsTest, DescriptionHidesSecrets) {
    KSmartPtr<SSHServerSettings> entry = server(nullptr, kPublicKey);
    entry->setTunnelPassword(str("pw-secret"));
    entry->setTunnelPublicKeyPassphrase(str("pp-secret"));
    entry->setTunnelPrivateKeyContent(bytes("KEYSECRET"));
    const std::string description = text(entry->description());
    EXPECT_NE(std::string::npos, description.find("jump.lan"));
    // "4B4559" is "KEY" in hexadecimal ASCII (K is 4B, E is 45, Y is 59). It catches a description
    // that prints the key data as a hex dump, where a search for the plain text would find
    // nothing.
    for (const char* secret : {"pw-secret", "pp-secret", "4B4559"})
        EXPECT_EQ(std::string::npos, description.find(secret)) << secret;
}

TEST(SSHServerSettingsTest, ExportNeverHandsOutSecrets) {
    KSmartPtr<SSHServerSettings> entry = server(nullptr, kPublicKey);
    entry->setTunnelPassword(str("pw"));
    entry->setTunnelPublicKeyPassphrase(str("pp"));
    entry->setTunnelPrivateKeyContent(bytes("KEY"));
    KSmartPtr<KMutableDictionary> exported = entry->exportDictionary();
    // The five entries are those checked below: uid, host, port, user name and auth type. The
    // exact count makes any further entry fail, including one that held a secret under an
    // unexpected name.
    EXPECT_EQ(5u, exported->count());
    EXPECT_EQ(text(entry->uid()), text(exported->stringForKey(KSTR("uid"))));
    EXPECT_EQ("jump.lan", text(exported->stringForKey(KSTR("host"))));
    EXPECT_EQ(2222, exported->intForKey(KSTR("port")));
    EXPECT_EQ("alice", text(exported->stringForKey(KSTR("username"))));
    EXPECT_EQ("public_key", text(exported->stringForKey(KSTR("auth_type"))));
    // Switching to the password type shows that a password which is set is still left out. An
    // unset port is omitted rather than exported as 22.
    entry->setTunnelAuthType(str(kPassword));
    entry->setTunnelPort(nullptr);
    exported = entry->exportDictionary();
    EXPECT_EQ("password", text(exported->stringForKey(KSTR("auth_type"))));
    EXPECT_TRUE(exported->objectForKey(KSTR("password")).isNull());
    EXPECT_TRUE(exported->objectForKey(KSTR("port")).isNull());

    // The export imported back changes nothing, secrets included.
    KSmartPtr<SSHServerSettings> before(kQueryClass<SSHServerSettings>(entry->copy()));
    EXPECT_EQ(0, entry->importDictionary(exported));
    EXPECT_TRUE(entry->isEqual(before));
}

// The control interface updates an entry partially: what it leaves out stays, and the uid is
// the entry's own.
TEST(SSHServerSettingsTest, ImportIsAPartialUpdate) {
    // Import takes the private key as base64 text and stores the decoded bytes: "TkVXS0VZ" goes in
    // and "NEWKEY" is expected in the values.
    KSmartPtr<KString> key64 = base64EncodeBytes("NEWKEY", 6);
    struct Row {
        const char* name;
        const char* authTypeBefore;
        std::vector<std::pair<const char*, KSmartPtr<KObject>>> input;
        KResult result;
        const char* authType;
        const char* host;
        int port;  // -1 absent
        const char* password;
        const char* passphrase;
        const char* key;  // raw stored value
    };
    // KNull in the input is an explicit instruction to clear a value, as opposed to leaving the
    // key out, which keeps it.
    const KSmartPtr<KObject> null = KNull::null();
    // Each row starts from host jump.lan, port 2222 and the secrets pw, pp and KEY, and lists the
    // complete state afterwards, so an unintended change shows too. The auth type "password"
    // selects the password type and any other text, such as "agent", the public key type. In
    // "badBase64ChangesNothing" the valid host is refused together with the bad key, so the input
    // must be checked in full before the first value is written.
    const Row rows[] = {
        {"empty", kPassword, {}, 0, kPassword, "jump.lan", 2222, "pw", "pp", "KEY"},
        {"hostOnly", kPassword, {{"host", str("new.lan")}}, 0, kPassword, "new.lan", 2222, "pw", "pp", "KEY"},
        {"uidIgnored", kPassword, {{"uid", str("OTHER")}}, 0, kPassword, "jump.lan", 2222, "pw", "pp", "KEY"},
        {"nullClearsPort", kPassword, {{"port", null}}, 0, kPassword, "jump.lan", -1, "pw", "pp", "KEY"},
        {"newPort", kPassword, {{"port", KNumber::numberWithInt(22)}}, 0, kPassword, "jump.lan", 22, "pw", "pp", "KEY"},
        {"passwordWithoutPassword",
         kPublicKey,
         {{"auth_type", str("password")}},
         0,
         kPassword,
         "jump.lan",
         2222,
         "pw",
         "pp",
         "KEY"},
        {"newPassword", kPassword, {{"password", str("pw2")}}, 0, kPassword, "jump.lan", 2222, "pw2", "pp", "KEY"},
        {"passwordIgnoredForKeys",
         kPublicKey,
         {{"password", str("pw2")}},
         0,
         kPublicKey,
         "jump.lan",
         2222,
         "pw",
         "pp",
         "KEY"},
        {"toPublicKey",
         kPassword,
         {{"auth_type", str("public_key")}, {"private_key", key64}},
         0,
         kPublicKey,
         "jump.lan",
         2222,
         "pw",
         "pp",
         "NEWKEY"},
        {"otherTextIsPublicKey",
         kPassword,
         {{"auth_type", str("agent")}},
         0,
         kPublicKey,
         "jump.lan",
         2222,
         "pw",
         "pp",
         "KEY"},
        {"keyWithoutPrivateKeyKeeps",
         kPublicKey,
         {{"passphrase", str("pp2")}},
         0,
         kPublicKey,
         "jump.lan",
         2222,
         "pw",
         "pp2",
         "KEY"},
        {"keyNullClears", kPublicKey, {{"private_key", null}}, 0, kPublicKey, "jump.lan", 2222, "pw", "pp", nullptr},
        {"badBase64ChangesNothing",
         kPublicKey,
         {{"host", str("new.lan")}, {"private_key", str("!!!")}},
         -5,
         kPublicKey,
         "jump.lan",
         2222,
         "pw",
         "pp",
         "KEY"},
        {"keyOfWrongClass",
         kPublicKey,
         {{"private_key", KNumber::numberWithInt(1)}},
         -5,
         kPublicKey,
         "jump.lan",
         2222,
         "pw",
         "pp",
         "KEY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<SSHServerSettings> entry = server(nullptr, row.authTypeBefore);
        entry->setTunnelPassword(str("pw"));
        entry->setTunnelPublicKeyPassphrase(str("pp"));
        entry->setTunnelPrivateKeyContent(bytes("KEY"));
        const std::string uid = text(entry->uid());
        KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
        for (const auto& pair : row.input)
            input->setObjectForKey(pair.second, KString::stringWithUTF8String(pair.first));
        EXPECT_EQ(row.result, entry->importDictionary(input));
        EXPECT_EQ(uid, text(entry->uid()));
        EXPECT_EQ(row.authType, text(entry->tunnelAuthType()));
        EXPECT_EQ(row.host, text(entry->tunnelHost()));
        // An absent port is mapped to -1, the table's mark for it; tunnelPortValue() would hide
        // the difference behind its default of 22.
        EXPECT_EQ(row.port, entry->tunnelPort() ? entry->tunnelPort()->intValue() : -1);
        EXPECT_EQ("alice", text(entry->tunnelUsername()));
        EXPECT_EQ(row.password, text(entry->tunnelPassword()));
        EXPECT_EQ(row.passphrase, text(entry->tunnelPublicKeyPassphrase()));
        // Read straight from the values instead of through the getter, so that the stored bytes
        // are compared whatever the auth type is.
        EXPECT_EQ(row.key ? row.key : "(null)",
                  text(entry->values()->objectOfClassForKey<KData>(KSTR("ssh.tunnelPrivateKeyPathContent"))));
    }
    // A null dictionary counts as an empty update: it succeeds and changes nothing.
    KSmartPtr<SSHServerSettings> entry = server(nullptr);
    EXPECT_EQ(0, entry->importDictionary(nullptr));
    EXPECT_EQ("jump.lan", text(entry->tunnelHost()));
}

// Runs a command of the test's own; true when it exits with 0.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// What a command of the test's own prints.
std::string output(const std::string& command) {
    std::string printed;
    // If the pipe cannot be opened the result is an empty string, and the caller's search in it
    // then fails. The command's exit status is not looked at.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // fread() returns 0 at the end of the output, which ends the loop. The count is passed to
        // append() because the buffer has no terminating zero.
        while (size_t count = fread(buffer, 1, sizeof(buffer), pipe))
            printed.append(buffer, count);
        pclose(pipe);
    }
    return printed;
}

KSmartPtr<KData> fileData(const TemporaryDirectory& directory, const std::string& name) {
    return KData::dataWithContentsOfFile(directory.kpath(name));
}

// The content uid names the same server the same on every device, and a computer entry carries
// it: it must not change with, nor be derived from, a password, pass phrase or private key.
TEST(SSHServerSettingsTest, ContentUIDIsStableAndFreeOfSecrets) {
    KSmartPtr<SSHServerSettings> first = server(nullptr);
    KSmartPtr<SSHServerSettings> second = server(nullptr);
    first->setTunnelPassword(str("one"));
    second->setTunnelPassword(str("two"));
    // Two entries with different uids and passwords are the precondition; otherwise equal content
    // uids below would prove nothing about what is left out.
    ASSERT_NE(text(first->uid()), text(second->uid()));
    const std::string uid = text(first->contentUID());
    EXPECT_EQ(36u, uid.size());
    EXPECT_EQ(uid, text(second->contentUID())) << "uids and passwords take no part";

    // A fixed value: another device computes the same identifier from the same values.
    KSmartPtr<SSHServerSettings> fixed = kNew<SSHServerSettings>(nullptr);
    fixed->setTunnelHost(str("h"));
    // Rebuilds the identifier independently. With only a host set, the hash runs over "h" followed
    // directly by the auth type string; the absent port and user name add nothing. Changing the
    // order or the hashed text would give existing entries new identifiers.
    KSmartPtr<KSHA> sha = KSHA::sha256();
    sha->update("h", 1);
    sha->update(kPassword, strlen(kPassword));
    uint8_t digest[32];
    sha->finalizeInto(digest, 32);
    // Only the first 16 of the 32 digest bytes are used: 32 hex digits, 4 hyphens and the
    // terminating zero fill the 37 characters.
    char expected[37];
    snprintf(expected, sizeof(expected), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
             digest[0], digest[1], digest[2], digest[3], digest[4], digest[5], digest[6], digest[7], digest[8],
             digest[9], digest[10], digest[11], digest[12], digest[13], digest[14], digest[15]);
    EXPECT_EQ(expected, text(fixed->contentUID()));

    // The lambdas capture nothing, so they convert to plain function pointers. The flag says
    // whether the change must alter the content uid.
    struct Change {
        const char* name;
        void (*apply)(SSHServerSettings*);
        bool changes;
    };
    const Change changes[] = {
        {"host", [](SSHServerSettings* s) { s->setTunnelHost(str("other.lan")); }, true},
        {"port", [](SSHServerSettings* s) { s->setTunnelPort(KNumber::numberWithInt(22)); }, true},
        {"user", [](SSHServerSettings* s) { s->setTunnelUsername(str("bob")); }, true},
        {"authType", [](SSHServerSettings* s) { s->setTunnelAuthType(str(kPublicKey)); }, true},
        {"password", [](SSHServerSettings* s) { s->setTunnelPassword(str("changed")); }, false},
        {"passphrase", [](SSHServerSettings* s) { s->setTunnelPublicKeyPassphrase(str("changed")); }, false},
        {"uid", [](SSHServerSettings* s) { s->setUid(str("11111111-2222-3333-4444-555555555555")); }, false},
    };
    // Every change is applied to a new entry equal to first in all hashed settings, so a
    // difference from uid comes from that one change.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        KSmartPtr<SSHServerSettings> entry = server(nullptr);
        change.apply(entry);
        EXPECT_EQ(change.changes, uid != text(entry->contentUID()));
    }

    // Keys: the public half decides, whatever pass phrase protects the private one.
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    // Covers both private key containers: ed25519 is written in the OpenSSH format, while -m PEM
    // asks for the older one for RSA and ECDSA. The key "other" has no pass phrase, which is why
    // it is used with a null one below.
    if (!run("ssh-keygen -q -t ed25519 -N first -f " + directory.path("ed")) ||
        !run("ssh-keygen -q -t rsa -b 2048 -m PEM -N first -f " + directory.path("rsa")) ||
        !run("ssh-keygen -q -t ecdsa -b 384 -m PEM -N first -f " + directory.path("ec")) ||
        !run("ssh-keygen -q -t ed25519 -N '' -f " + directory.path("other")))
        SKIP_OR_FAIL_IN_CI() << "ssh-keygen is not available";
    struct KeyCase {
        const char* name;
        const char* file;
    };
    for (const KeyCase& key : {KeyCase{"openssh", "ed"}, KeyCase{"pemRSA", "rsa"}, KeyCase{"pemECDSA", "ec"}}) {
        SCOPED_TRACE(key.name);
        // The fingerprint is the one ssh-keygen shows for the public key file.
        KSmartPtr<KData> fingerprint =
            SSHServerSettings::publicKeyFingerprint(fileData(directory, key.file), str("first"));
        ASSERT_FALSE(fingerprint.isNull());
        std::string shown = text(base64EncodeData(fingerprint));
        // ssh-keygen prints fingerprints without base64 padding. A 32-byte hash encodes to 44
        // characters ending in one "=", which has to go before the comparison.
        shown.erase(shown.find_last_not_of('=') + 1);
        // The space after the fingerprint anchors its end, so a shortened value that is merely a
        // prefix of the printed one does not match.
        EXPECT_NE(
            std::string::npos,
            output("ssh-keygen -l -E sha256 -f " + directory.path(key.file) + ".pub").find("SHA256:" + shown + " "));
        KSmartPtr<SSHServerSettings> entry = server(nullptr, kPublicKey);
        entry->setTunnelPrivateKeyContent(fileData(directory, key.file));
        entry->setTunnelPublicKeyPassphrase(str("first"));
        const std::string before = text(entry->contentUID());
        // Rewrites the file in place with the new pass phrase, so it has to be read again
        // afterwards. The contents and the pass phrase are then replaced together, because the new
        // contents open only with "second".
        ASSERT_TRUE(run("ssh-keygen -q -p -P first -N second -f " + directory.path(key.file)));
        KSmartPtr<KData> reencrypted = fileData(directory, key.file);
        entry->setTunnelPrivateKeyContent(reencrypted);
        entry->setTunnelPublicKeyPassphrase(str("second"));
        // ssh-keygen also rewrites a PEM key in the OpenSSH format: the same key still.
        EXPECT_EQ(before, text(entry->contentUID())) << "a new pass phrase is the same key";
        entry->setTunnelPrivateKeyContent(fileData(directory, "other"));
        entry->setTunnelPublicKeyPassphrase(nullptr);
        EXPECT_NE(before, text(entry->contentUID())) << "another key is another server entry";
        ASSERT_TRUE(run("ssh-keygen -q -p -P second -N first -f " + directory.path(key.file)));
    }
    // A key whose public half cannot be read still tells entries apart.
    KSmartPtr<SSHServerSettings> unreadable = server(nullptr, kPublicKey);
    unreadable->setTunnelPrivateKeyContent(bytes("garbage one"));
    const std::string garbage = text(unreadable->contentUID());
    unreadable->setTunnelPrivateKeyContent(bytes("garbage two"));
    EXPECT_NE(garbage, text(unreadable->contentUID()));
}

TEST(SSHServerSettingsTest, EntriesOfTheTwoClassesDiffer) {
    KSmartPtr<SSHServerSettings> ssh = kNew<SSHServerSettings>(nullptr);
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(nullptr);
    // The gateway's own defaults are removed first, so that both objects end up with identical
    // values and only their class can make them unequal. The comparison is made in both directions
    // because each class may implement its own.
    gateway->values()->removeAllObjects();
    gateway->values()->addEntriesFromDictionary(ssh->values());
    EXPECT_TRUE(ssh->values()->isEqual(gateway->values()));
    EXPECT_FALSE(ssh->isEqual(gateway));
    EXPECT_FALSE(gateway->isEqual(ssh));
    EXPECT_FALSE(ssh->isEqual(nullptr));
    KSmartPtr<SSHServerSettings> same = SSHServerSettings::initWithDictionary(ssh->values(), nullptr);
    EXPECT_TRUE(ssh->isEqual(same));
}

// The entry file: a binary property list that other readers take, holding no secret.
TEST(SSHServerSettingsTest, EntryFileHoldsNoSecret) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    KSmartPtr<SSHServerSettings> entry = server(nullptr, kPublicKey);
    // All three secrets contain the word SECRET, so one search of the file covers them.
    entry->setTunnelPassword(str("pw-SECRET-1"));
    entry->setTunnelPublicKeyPassphrase(str("pp-SECRET-2"));
    entry->setTunnelPrivateKeyContent(bytes("-----BEGIN KEY-SECRET-3-----"));
    KSmartPtr<KMutableDictionary> file = entry->persistentDictionary();
    // Five entries: auth type, host, port, uid and user name. The secrets are set on the entry but
    // have no place in this dictionary.
    EXPECT_EQ(5u, file->count());
    ASSERT_EQ(0, KPropertyListWriter::writeToFile(file, directory.kpath("entry.sshserver")));
    const std::string stored = directory.read("entry.sshserver");
    // "bplist00" is the header of a binary property list and has to stand at the very start. The
    // format stores ASCII strings and data bytes as they are, so a plain search for SECRET would
    // find a leaked one.
    EXPECT_EQ(0u, stored.find("bplist00"));
    EXPECT_EQ(std::string::npos, stored.find("SECRET"));

    // Python's plistlib serves as an independent reader of the file. The keys are sorted by
    // character code, capitals before small letters, which is why ssh.tunnelUID comes before
    // ssh.tunnelUsername in the expected line.
    PythonPeer python;
    ASSERT_TRUE(python.start("import plistlib, sys\n"
                             "d = plistlib.load(open(sys.argv[1], 'rb'), fmt=plistlib.FMT_BINARY)\n"
                             "print(' '.join('%s=%s' % (k, d[k]) for k in sorted(d)))\n",
                             {directory.path("entry.sshserver")}));
    EXPECT_EQ("ssh.tunnelAuthType=ssh.tunnelAuthType.publickey ssh.tunnelHost=jump.lan ssh.tunnelPort=2222 "
              "ssh.tunnelUID=" +
                  text(entry->uid()) + " ssh.tunnelUsername=alice",
              python.firstLine());
}

}  // namespace
