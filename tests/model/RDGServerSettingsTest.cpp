/*
 * Drives RDGServerSettings through its keyed values and checks what it derives from them:
 * validation errors, the display title, the editor form, the keychain item, the exported
 * dictionary, the content identifier and the stored file. The gateway() helper gives a filled
 * entry with credentials of its own, while a bare new entry shows the defaults. Host, port, domain
 * and flags travel in the persistent dictionary; user name and password go through the keychain
 * instead, and only while "rdp.tsgUseSameCredentials" is false. Each test builds its own entries
 * and, where it needs one, its own in-memory keychain, so no state passes between tests.
 */
#include "entries/RDGServerSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KNull.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/PythonPeer.h"
#include "../KeFoundation/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Null becomes "(null)", which keeps an absent string apart from an empty one. The result is a
// copy, so it outlives a temporary smart pointer in the same expression, as in the comparison of
// two new identifiers.
std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

// A gateway with credentials of its own.
KSmartPtr<RDGServerSettings> gateway(KKeychain* keychain) {
    // The entry ends up with eight values: the identifier and two flags every new entry starts
    // with, plus the five set here. "rdp.tsgBypassLocal" is left at its default, true.
    KSmartPtr<RDGServerSettings> entry = kNew<RDGServerSettings>(keychain);
    entry->setValueForKey(str("gw.example"), KSTR("rdp.tsgHost"));
    entry->setIntForKey(443, KSTR("rdp.tsgPort"));
    entry->setValueForKey(str("CORP"), KSTR("rdp.tsgDomain"));
    // A new entry has this flag true. Without this line saveCredentials() would write nothing and
    // the keychain test would find no item.
    entry->setBoolForKey(false, KSTR("rdp.tsgUseSameCredentials"));
    entry->setValueForKey(str("u"), KSTR("rdp.tsgUsername"));
    entry->setValueForKey(str("pw"), KSTR("rdp.tsgPassword"));
    return entry;
}

TEST(RDGServerSettingsTest, NewGatewayDefaults) {
    KSmartPtr<RDGServerSettings> entry = kNew<RDGServerSettings>(nullptr);
    // 36 characters is the length of a UUID in text form: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(36u, entry->uid()->length());
    // Identifiers have to differ between entries because the keychain service name is built from
    // them; two entries with one identifier would share one keychain item.
    EXPECT_NE(text(entry->uid()), text(kNew<RDGServerSettings>(nullptr)->uid()));
    // The three are the identifier and the two flags. Everything else is absent rather than empty,
    // which the loop below checks key by key.
    EXPECT_EQ(3u, entry->values()->count());
    EXPECT_TRUE(entry->boolForKey(KSTR("rdp.tsgUseSameCredentials")));
    EXPECT_TRUE(entry->boolForKey(KSTR("rdp.tsgBypassLocal")));
    for (const char* key : {"rdp.tsgHost", "rdp.tsgPort", "rdp.tsgDomain", "rdp.tsgUsername", "rdp.tsgPassword"})
        EXPECT_TRUE(entry->valueForKey(KSTR(key)).isNull()) << key;
    EXPECT_EQ("", text(entry->displayTitle()));
    // A new gateway is not valid yet: the host is required, while an absent port is accepted.
    EXPECT_EQ(std::vector<std::string>{"rdp.tsgHost"}, validateErrorKeys(entry->validate()));
    EXPECT_EQ("Velmora RD Gateway: " + text(entry->uid()), text(entry->keychainServiceName()));
    EXPECT_EQ(entry.get(), kQueryClass<VLGatewaySettings>(entry));
    // Compared as a plain address, so this passes only if the pointer handed out for the base
    // type's name equals the address of the entry itself.
    EXPECT_EQ(static_cast<void*>(entry.get()), entry->queryClass(VLSettingsModel::builderTypeName));
}

TEST(RDGServerSettingsTest, ValidationAndTitle) {
    struct Row {
        const char* name;
        const char* host;
        const char* user;
        // Held as a KObject so that a row can supply a number, a text or nothing. The text "443"
        // counts as no port at all: no error is reported and the title is just "gw".
        KSmartPtr<KObject> port;
        std::vector<std::string> errors;
        // Null skips the title check, for the row whose port does not fit in 32 bits.
        const char* title;
    };
    // Valid ports are 1 to 65535, so 65535 passes while 0, -1 and 65536 are errors. The low 32
    // bits of 0x100000000 + 443 are 443, so a check that narrowed the number first would accept
    // it. The title is built independently of validation: a rejected port still shows, as in
    // "gw:0", and an empty user drops the "u@" part. With both faults present, the host error
    // comes before the port error.
    const Row rows[] = {
        {"complete", "gw", "u", KNumber::numberWithInt(443), {}, "u@gw:443"},
        {"emptyUser", "gw", "", KNumber::numberWithInt(443), {}, "gw:443"},
        {"portAbsent", "gw", nullptr, nullptr, {}, "gw"},
        {"port0", "gw", nullptr, KNumber::numberWithInt(0), {"rdp.tsgPort"}, "gw:0"},
        {"portNegative", "gw", nullptr, KNumber::numberWithInt(-1), {"rdp.tsgPort"}, "gw:-1"},
        {"port65536", "gw", nullptr, KNumber::numberWithInt(65536), {"rdp.tsgPort"}, "gw:65536"},
        {"portBeyond32Bits", "gw", nullptr, KNumber::numberWithLongLong(0x100000000LL + 443), {"rdp.tsgPort"}, nullptr},
        {"port65535", "gw", nullptr, KNumber::numberWithInt(65535), {}, "gw:65535"},
        {"portAsText", "gw", nullptr, str("443"), {}, "gw"},
        {"emptyHost", "", "u", nullptr, {"rdp.tsgHost"}, "u@"},
        {"nothing", nullptr, nullptr, KNumber::numberWithInt(0), {"rdp.tsgHost", "rdp.tsgPort"}, ":0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RDGServerSettings> entry = kNew<RDGServerSettings>(nullptr);
        // A null row value is passed on as null, not as an empty text. Both kinds of host, "" and
        // null, must lead to the same host error.
        entry->setValueForKey(row.host ? str(row.host) : nullptr, KSTR("rdp.tsgHost"));
        entry->setValueForKey(row.user ? str(row.user) : nullptr, KSTR("rdp.tsgUsername"));
        entry->setValueForKey(row.port, KSTR("rdp.tsgPort"));
        EXPECT_EQ(row.errors, validateErrorKeys(entry->validate()));
        if (row.title) {
            EXPECT_EQ(row.title, text(entry->displayTitle()));
        }
    }
    KSmartPtr<RDGServerSettings> entry = kNew<RDGServerSettings>(nullptr);
    // Nothing but the host is wrong in a new entry, so index 0 is certain to be the host error
    // whose message is checked.
    KSmartPtr<KArray> errors = entry->validate();
    EXPECT_EQ("Enter RD gateway host.",
              text(kQueryClass<VLSettingsModelValidateError>(errors->objectAtIndex(0))->message()));
}

TEST(RDGServerSettingsTest, FormShowsCredentialsOnlyOfTheGatewaysOwn) {
    struct Row {
        bool sameCredentials;
        // The identifiers in the order the form lists them; "" stands for an item without one,
        // which is the section header.
        std::vector<std::string> ids;
    };
    // Turning the flag off inserts user name, password and domain directly after it, so the form
    // grows from five items to eight and "rdp.tsgBypassLocal" moves from index 4 to index 7.
    const Row rows[] = {
        {true, {"", "rdp.tsgHost", "rdp.tsgPort", "rdp.tsgUseSameCredentials", "rdp.tsgBypassLocal"}},
        {false,
         {"", "rdp.tsgHost", "rdp.tsgPort", "rdp.tsgUseSameCredentials", "rdp.tsgUsername", "rdp.tsgPassword",
          "rdp.tsgDomain", "rdp.tsgBypassLocal"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sameCredentials);
        KSmartPtr<RDGServerSettings> entry = kNew<RDGServerSettings>(nullptr);
        entry->setBoolForKey(row.sameCredentials, KSTR("rdp.tsgUseSameCredentials"));
        KSmartPtr<KArray> form = entry->formModel(nullptr, nullptr);
        std::vector<std::string> ids;
        for (uint64_t i = 0; i < form->count(); ++i) {
            KDictionary* item = kQueryClass<KDictionary>(form->objectAtIndex(i));
            KSmartPtr<KString> id = item->stringForKey(KSTR("id"));
            ids.push_back(id ? text(id) : "");
            EXPECT_TRUE(item->objectForKey(KSTR("localizedTitle")).isNull()) << "titles come from the editor";
        }
        EXPECT_EQ(row.ids, ids);
        KDictionary* header = kQueryClass<KDictionary>(form->objectAtIndex(0));
        EXPECT_EQ("sectionHeader", text(header->stringForKey(KSTR("type"))));
        EXPECT_EQ("RD gateway", text(header->stringForKey(KSTR("value"))));
        // Header, host and port come before the flag, so index 2 is the port in both rows. Indexes
        // 4 and 5 are user name and password only in the row with own credentials, hence the
        // condition further down.
        KDictionary* port = kQueryClass<KDictionary>(form->objectAtIndex(2));
        EXPECT_EQ("int", text(port->stringForKey(KSTR("type"))));
        EXPECT_EQ("promptTSGPort", text(port->stringForKey(KSTR("promptValue"))));
        if (!row.sameCredentials) {
            KDictionary* user = kQueryClass<KDictionary>(form->objectAtIndex(4));
            EXPECT_TRUE(user->boolForKey(KSTR("isFirstResponder")));
            KDictionary* password = kQueryClass<KDictionary>(form->objectAtIndex(5));
            EXPECT_EQ("password", text(password->stringForKey(KSTR("type"))));
        }
    }
}

TEST(RDGServerSettingsTest, KeychainItemOnlyForOwnCredentials) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDGServerSettings> entry = gateway(keychain);
    entry->saveCredentials();
    // Taken once and used to the end of the test: the name depends on the identifier, which the
    // changes of flag and password below do not touch.
    KSmartPtr<KString> service = entry->keychainServiceName();
    KSmartPtr<KDictionary> attributes = keychain->attributesForService(service);
    ASSERT_FALSE(attributes.isNull());
    EXPECT_EQ("u", text(attributes->stringForKey(KSTR("account"))));
    KSmartPtr<KData> data = keychain->dataForService(service);
    ASSERT_FALSE(data.isNull());
    // Built from pointer and length, so no terminating zero is assumed and a stray extra byte
    // would make the comparison fail.
    EXPECT_EQ("pw", std::string(static_cast<const char*>(data->bytes()), data->length()));

    // The persistent dictionary carries neither user name nor password, so the "pw" found in the
    // loaded entry has to come from the keychain.
    KSmartPtr<RDGServerSettings> loaded =
        RDGServerSettings::initWithDictionary(entry->persistentDictionary(), keychain);
    EXPECT_TRUE(loaded->isEqual(entry));
    EXPECT_EQ("pw", text(loaded->stringForKey(KSTR("rdp.tsgPassword"))));

    // Typed but not saved: a copy and a reload read the stored one.
    entry->setValueForKey(str("typed"), KSTR("rdp.tsgPassword"));
    KSmartPtr<RDGServerSettings> copy(kQueryClass<RDGServerSettings>(entry->copy()));
    EXPECT_EQ("pw", text(copy->stringForKey(KSTR("rdp.tsgPassword"))));
    entry->reloadCredentials();
    EXPECT_EQ("pw", text(entry->stringForKey(KSTR("rdp.tsgPassword"))));

    // With the computer's credentials nothing is written or read, and a reload only forgets.
    entry->setBoolForKey(true, KSTR("rdp.tsgUseSameCredentials"));
    entry->setValueForKey(str("new"), KSTR("rdp.tsgPassword"));
    entry->saveCredentials();
    // Had the save gone through, the first two bytes would be "ne" from "new", so comparing two
    // bytes is enough to tell the passwords apart.
    EXPECT_EQ("pw", std::string(static_cast<const char*>(keychain->dataForService(service)->bytes()), 2));
    entry->reloadCredentials();
    EXPECT_TRUE(entry->valueForKey(KSTR("rdp.tsgPassword")).isNull());
    EXPECT_TRUE(entry->valueForKey(KSTR("rdp.tsgUsername")).isNull());
    // The keychain still holds "pw" under this entry's service name, so a null password shows that
    // loading obeys the flag and not just the presence of an item.
    KSmartPtr<RDGServerSettings> same = RDGServerSettings::initWithDictionary(entry->persistentDictionary(), keychain);
    EXPECT_TRUE(same->valueForKey(KSTR("rdp.tsgPassword")).isNull());

    // Removal has to work even while the flag is true; otherwise an entry switched over to the
    // computer's credentials would leave its old password behind.
    entry->removeCredentials();
    EXPECT_TRUE(keychain->attributesForService(service).isNull());

    // A new entry uses the computer's credentials by default, so saving it must add nothing. The
    // count of 0 also relies on the removal above having emptied the keychain.
    KSmartPtr<RDGServerSettings> fresh = kNew<RDGServerSettings>(keychain);
    fresh->saveCredentials();
    KSmartPtr<KArray> items;
    keychain->copyAllItemAttributes(nullptr, items);
    EXPECT_EQ(0u, items->count());
}

TEST(RDGServerSettingsTest, ExportHidesThePasswordAndImportIsPartial) {
    KSmartPtr<RDGServerSettings> entry = gateway(nullptr);
    KSmartPtr<KMutableDictionary> exported = entry->exportDictionary();
    // The seven are the identifier, host, port, domain, user name and the two flags. Unlike the
    // persistent dictionary, the export includes the user name.
    EXPECT_EQ(7u, exported->count());
    EXPECT_TRUE(exported->objectForKey(KSTR("password")).isNull());
    EXPECT_EQ(text(entry->uid()), text(exported->stringForKey(KSTR("uid"))));
    EXPECT_EQ("gw.example", text(exported->stringForKey(KSTR("host"))));
    EXPECT_EQ(443, exported->intForKey(KSTR("port")));
    EXPECT_EQ("CORP", text(exported->stringForKey(KSTR("domain"))));
    EXPECT_TRUE(exported->boolForKey(KSTR("bypass_local")));
    EXPECT_FALSE(exported->boolForKey(KSTR("use_same_credentials")));
    EXPECT_EQ("u", text(exported->stringForKey(KSTR("username"))));

    // An import uses the short export names in key, while settingsKey names the same value inside
    // the entry. A null expected means the value must be gone afterwards.
    struct Row {
        const char* name;
        const char* key;
        KSmartPtr<KObject> value;
        const char* settingsKey;
        KSmartPtr<KObject> expected;
    };
    // An explicit KNull clears a value, whereas a key that is not given leaves it alone. A foreign
    // "uid" is skipped without an error, so the entry keeps its identifier and with it its
    // keychain service name.
    const Row rows[] = {
        {"host", "host", str("gw2"), "rdp.tsgHost", str("gw2")},
        {"password", "password", str("pw2"), "rdp.tsgPassword", str("pw2")},
        {"uidIgnored", "uid", str("OTHER"), "rdpTsg.UID", entry->uid()},
        {"nullClears", "domain", KNull::null(), "rdp.tsgDomain", nullptr},
        {"flag", "bypass_local", KNumber::falseNumber(), "rdp.tsgBypassLocal", KNumber::falseNumber()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row keeps one import from affecting the next. These entries have
        // no keychain, and the copy must still carry the password, since the loop below expects it
        // to be kept.
        KSmartPtr<RDGServerSettings> changed(kQueryClass<RDGServerSettings>(entry->copy()));
        KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
        input->setObjectForKey(row.value, KString::stringWithUTF8String(row.key));
        EXPECT_EQ(0, changed->importDictionary(input));
        KSmartPtr<KObject> stored = changed->valueForKey(KString::stringWithUTF8String(row.settingsKey));
        EXPECT_TRUE(row.expected ? row.expected->isEqual(stored) : stored.isNull());
        // Everything else stays.
        KSmartPtr<KMutableDictionary> rest = changed->values();
        KSmartPtr<KMutableDictionary> before = entry->values();
        for (const char* key : {"rdpTsg.UID", "rdp.tsgHost", "rdp.tsgPort", "rdp.tsgDomain", "rdp.tsgBypassLocal",
                                "rdp.tsgUseSameCredentials", "rdp.tsgUsername", "rdp.tsgPassword"}) {
            if (std::string(key) == row.settingsKey)
                continue;
            // The value must be present as well as equal, so a value lost on both sides would not
            // pass unnoticed.
            KSmartPtr<KObject> kept = rest->objectForKey(KSTR(key));
            EXPECT_TRUE(kept && kept->isEqual(before->objectForKey(KSTR(key)))) << key;
        }
    }
    // The export taken back changes nothing.
    KSmartPtr<RDGServerSettings> copy(kQueryClass<RDGServerSettings>(entry->copy()));
    // The export has no password key and its "uid" is ignored, so this depends on absent keys
    // leaving their values alone.
    EXPECT_EQ(0, copy->importDictionary(exported));
    EXPECT_TRUE(copy->isEqual(entry));
}

TEST(RDGServerSettingsTest, ContentUIDIsStableAndFreeOfSecrets) {
    KSmartPtr<RDGServerSettings> first = gateway(nullptr);
    KSmartPtr<RDGServerSettings> second = gateway(nullptr);
    ASSERT_NE(text(first->uid()), text(second->uid()));
    // The reference for the table below. Each row builds another gateway with another identifier,
    // so the rows can match only if the entry's own identifier plays no part in the result.
    const std::string uid = text(first->contentUID());
    EXPECT_EQ(36u, uid.size());
    EXPECT_EQ(uid, text(second->contentUID()));
    struct Change {
        const char* key;
        KSmartPtr<KObject> value;
        bool changes;
    };
    // Every value here differs from what gateway() sets or leaves at its default, so each row is a
    // real change. The password must not alter the result, which would otherwise depend on a
    // secret.
    const Change changes[] = {
        {"rdp.tsgHost", str("other"), true},
        {"rdp.tsgPort", KNumber::numberWithInt(444), true},
        {"rdp.tsgUsername", str("v"), true},
        {"rdp.tsgDomain", str("OTHER"), true},
        {"rdp.tsgBypassLocal", KNumber::falseNumber(), true},
        {"rdp.tsgUseSameCredentials", KNumber::trueNumber(), true},
        {"rdp.tsgPassword", str("another password"), false},
        {"rdpTsg.UID", str("11111111-2222-3333-4444-555555555555"), false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.key);
        KSmartPtr<RDGServerSettings> entry = gateway(nullptr);
        entry->setValueForKey(change.value, KString::stringWithUTF8String(change.key));
        EXPECT_EQ(change.changes, uid != text(entry->contentUID()));
    }
    // An entry stored with an identifier of an older version keeps it.
    KSmartPtr<KMutableDictionary> stored = first->persistentDictionary();
    // These 14 characters do not have the form of a new identifier and must be taken over as they
    // are. Replacing them would change the keychain service name and cut the entry off from its
    // stored password.
    stored->setObjectForKey(str("OLD-IDENTIFIER"), KSTR("rdpTsg.UID"));
    EXPECT_EQ("OLD-IDENTIFIER", text(RDGServerSettings::initWithDictionary(stored, nullptr)->uid()));
}

TEST(RDGServerSettingsTest, EntryFileHoldsNoSecret) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    KSmartPtr<RDGServerSettings> entry = gateway(nullptr);
    // User name and password both contain the same marker word, so one search of the file covers
    // both.
    entry->setValueForKey(str("user-SECRET"), KSTR("rdp.tsgUsername"));
    entry->setValueForKey(str("pw-SECRET"), KSTR("rdp.tsgPassword"));
    KSmartPtr<KMutableDictionary> file = entry->persistentDictionary();
    // Six of the entry's eight values: user name and password are left out.
    EXPECT_EQ(6u, file->count());
    ASSERT_EQ(0, KPropertyListWriter::writeToFile(file, directory.kpath("entry.rdgateway")));
    // A binary property list stores ASCII text one byte per character, so a leaked marker would be
    // found by a plain search of the bytes.
    EXPECT_EQ(std::string::npos, directory.read("entry.rdgateway").find("SECRET"));
    PythonPeer python;
    // Python's plistlib reads the file as an independent check of the writer, and accepts only the
    // binary format here. Sorting fixes the order of the keys: "rdp.tsg..." comes before
    // "rdpTsg.UID" because "." sorts before "T". The %r form shows the types, so the number 443
    // differs from the text '443' and True from 1.
    ASSERT_TRUE(python.start("import plistlib, sys\n"
                             "d = plistlib.load(open(sys.argv[1], 'rb'), fmt=plistlib.FMT_BINARY)\n"
                             "print(' '.join('%s=%r' % (k, d[k]) for k in sorted(d)))\n",
                             {directory.path("entry.rdgateway")}));
    EXPECT_EQ("rdp.tsgBypassLocal=True rdp.tsgDomain='CORP' rdp.tsgHost='gw.example' rdp.tsgPort=443 "
              "rdp.tsgUseSameCredentials=False rdpTsg.UID='" +
                  text(entry->uid()) + "'",
              python.firstLine());
}

}  // namespace
