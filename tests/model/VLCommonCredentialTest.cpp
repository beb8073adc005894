/*
 * Drives a credential entry through its key/value interface and checks what each outlet receives:
 * validation errors, form items, the keychain item, the exchange dictionaries, a file on disk and
 * the log. Most tests start from credential(), so expected values such as CORP\alice and pw go
 * back to it. The keychain is passed at construction and may be null, which the tests use where no
 * storage is needed or where saving has to fail. Password and user name go to the keychain on an
 * explicit save, while the dictionaries leave the password out.
 */
#include "entries/VLCommonCredential.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/PythonPeer.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A null string becomes "(null)", so a missing value can be compared like any other and is
// readable in a failure message. The form test relies on this same literal for items without a
// prompt.
std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

// Fills the four values a user can type, on top of the uid the constructor makes, so two calls
// give entries with different uids. Nothing is saved here; a test that needs the keychain item has
// to call saveToKeychain itself.
KSmartPtr<VLCommonCredential> credential(KKeychain* keychain) {
    KSmartPtr<VLCommonCredential> entry = kNew<VLCommonCredential>(keychain);
    entry->setValueForKey(str("Office"), KSTR("name"));
    entry->setValueForKey(str("CORP\\alice"), KSTR("username"));
    entry->setValueForKey(str("pw"), KSTR("password"));
    entry->setValueForKey(str("the printer too"), KSTR("notes"));
    return entry;
}

TEST(VLCommonCredentialTest, NewCredentialHasOnlyAUid) {
    KSmartPtr<VLCommonCredential> entry = kNew<VLCommonCredential>(nullptr);
    EXPECT_EQ(1u, entry->values()->count());
    // The text form of a GUID has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(36u, entry->uid()->length());
    EXPECT_NE(text(entry->uid()), text(kNew<VLCommonCredential>(nullptr)->uid()));
    EXPECT_EQ("Velmora Credentials: " + text(entry->uid()), text(entry->keychainLabel()));
    EXPECT_EQ("Velmora Credentials: ", text(VLCommonCredential::keychainLabelPrefix()));
    // The raw address is compared because queryClass hands back an untyped pointer, which must be
    // the entry's own address for a caller to cast it.
    EXPECT_EQ(static_cast<void*>(entry.get()), entry->queryClass(VLSettingsModel::builderTypeName));
    EXPECT_EQ(entry.get(), kQueryClass<VLSettingsModel>(entry));
    EXPECT_EQ(nullptr, entry->queryClass("VLGatewaySettings"));
}

TEST(VLCommonCredentialTest, Validation) {
    struct Row {
        const char* name;
        const char* title;
        const char* password;
        // Keys in the order validate() must report them, since the vectors are compared element by
        // element: name comes before password.
        std::vector<std::string> errors;
    };
    // An empty string counts as missing, just like null. The last row has no user name and still
    // passes, so that value is optional.
    const Row rows[] = {
        {"nothing", nullptr, nullptr, {"name", "password"}},
        {"empty", "", "", {"name", "password"}},
        {"nameOnly", "n", nullptr, {"password"}},
        {"passwordOnly", nullptr, "p", {"name"}},
        {"withoutUserName", "n", "p", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLCommonCredential> entry = kNew<VLCommonCredential>(nullptr);
        entry->setValueForKey(row.title ? str(row.title) : nullptr, KSTR("name"));
        entry->setValueForKey(row.password ? str(row.password) : nullptr, KSTR("password"));
        EXPECT_EQ(row.errors, validateErrorKeys(entry->validate()));
    }
    // With nothing set both errors are present, so index 0 is the name and index 1 the password,
    // as in the "nothing" row above.
    KSmartPtr<KArray> errors = kNew<VLCommonCredential>(nullptr)->validate();
    EXPECT_EQ("Enter name.", text(kQueryClass<VLSettingsModelValidateError>(errors->objectAtIndex(0))->message()));
    EXPECT_EQ("Enter password.", text(kQueryClass<VLSettingsModelValidateError>(errors->objectAtIndex(1))->message()));
}

TEST(VLCommonCredentialTest, Form) {
    KSmartPtr<KArray> form = kNew<VLCommonCredential>(nullptr)->formModel(nullptr, nullptr);
    struct Row {
        const char* type;
        const char* id;
        const char* title;  // "localizedTitle", or "value" of a header or hint
        const char* prompt;
    };
    const Row rows[] = {
        {"sectionHeader", nullptr, "Credentials", nullptr},
        {"string", "name", "Display name", "name"},
        {"string", "username", "Username", "optional"},
        {"password", "password", "Password", "Enter password."},
        {"hint", nullptr,
         "For a Windows domain, enter the username in the form domain\\username. For a VUNE access "
         "code, enter it in the password field.",
         nullptr},
        {"sectionHeader", nullptr, "Notes", nullptr},
        {"multiline", "notes", "Notes", "optional"},
    };
    // The count has to match before the loop starts, because the loop runs over the form's items
    // and uses the same index into rows; a longer form would read past the table.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), form->count());
    for (uint64_t i = 0; i < form->count(); ++i) {
        SCOPED_TRACE(i);
        KDictionary* item = kQueryClass<KDictionary>(form->objectAtIndex(i));
        const Row& row = rows[i];
        EXPECT_EQ(row.type, text(item->stringForKey(KSTR("type"))));
        if (row.id) {
            EXPECT_EQ(row.id, text(item->stringForKey(KSTR("id"))));
        }
        // Headers and hints are plain text and carry it under "value", while input fields carry
        // their label under "localizedTitle".
        const bool shownAsValue = std::string(row.type) == "sectionHeader" || std::string(row.type) == "hint";
        EXPECT_EQ(row.title, text(item->stringForKey(KSTR(shownAsValue ? "value" : "localizedTitle"))));
        EXPECT_EQ(row.prompt ? row.prompt : "(null)", text(item->stringForKey(KSTR("promptValue"))));
        EXPECT_FALSE(item->boolForKey(KSTR("isFirstResponder")));
        EXPECT_FALSE(item->boolForKey(KSTR("isDisabled")));
    }
}

// The steps build on one another: save, load into a second entry, copy, spoil the stored item,
// then remove it. Moving one changes what the later ones find in the keychain.
TEST(VLCommonCredentialTest, KeychainItem) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLCommonCredential> entry = credential(keychain);
    entry->saveToKeychain();
    KSmartPtr<KDictionary> attributes = keychain->attributesForService(entry->keychainLabel());
    ASSERT_FALSE(attributes.isNull());
    // The user name travels as the item's "account" attribute and the password as its payload.
    EXPECT_EQ("CORP\\alice", text(attributes->stringForKey(KSTR("account"))));
    KSmartPtr<KData> data = keychain->dataForService(entry->keychainLabel());
    ASSERT_FALSE(data.isNull());
    // The string is built from the payload's own length, so a stored terminator would make it
    // three bytes long and fail the comparison with "pw".
    EXPECT_EQ("pw", std::string(static_cast<const char*>(data->bytes()), data->length()));

    // The file form and the keychain give the whole credential back.
    KSmartPtr<KMutableDictionary> file = entry->persistentDictionary();
    // With the user name taken out of the file form, the account attribute is the one place the
    // loaded entry can get it from.
    file->removeObjectForKey(KSTR("username"));
    KSmartPtr<VLCommonCredential> loaded = VLCommonCredential::initWithDictionary(file, keychain);
    EXPECT_TRUE(loaded->isEqual(entry));

    // A copy after an unsaved change reads the stored password.
    entry->setValueForKey(str("typed"), KSTR("password"));
    KSmartPtr<VLCommonCredential> copy(kQueryClass<VLCommonCredential>(entry->copy()));
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ("pw", text(copy->password()));

    // Payload that is not UTF-8 sets no password.
    KSmartPtr<KMutableDictionary> raw = KMutableDictionary::dictionary();
    keychain->setItemForService(entry->keychainLabel(), raw, KData::dataWithBytes("\xff\xfe", 2));
    // Memory still holds "typed" at this point. Without clearing it, the null check on the
    // password would say nothing about the payload.
    entry->clearAuthInfo();
    EXPECT_TRUE(entry->password().isNull());
    EXPECT_TRUE(entry->username().isNull());

    // From here on there is no item, so a password can come only from the value held in memory.
    entry->removeFromKeychain();
    EXPECT_TRUE(keychain->attributesForService(entry->keychainLabel()).isNull());
    entry->setValueForKey(str("kept"), KSTR("password"));
    entry->loadFromKeychain();
    EXPECT_EQ("kept", text(entry->password())) << "without an item nothing changes";
    entry->clearAuthInfo();
    EXPECT_TRUE(entry->password().isNull());
}

// A null keychain makes the save fail. Save, load and remove must all cope with that and leave the
// typed password in memory.
TEST(VLCommonCredentialTest, FailedSaveIsLoggedWithoutSecrets) {
    // The capture is set up before the entry is created, so the messages of the calls below can be
    // examined.
    LogCapture capture;
    KSmartPtr<VLCommonCredential> entry = credential(nullptr);
    // The marker SECRET is unlikely to occur in ordinary log text, so finding it means that the
    // password leaked.
    entry->setValueForKey(str("pw-SECRET"), KSTR("password"));
    entry->saveToKeychain();
    entry->loadFromKeychain();
    entry->removeFromKeychain();
    EXPECT_EQ("pw-SECRET", text(entry->password()));
    bool logged = false;
    for (const LogLine& line : gLog) {
        // One matching line is enough to set the flag, but the marker is looked for in every
        // captured line.
        logged = logged || (line.module == "VLCommonCred" && line.message == "failed to save credential to keychain");
        EXPECT_EQ(std::string::npos, line.message.find("SECRET"));
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(std::string::npos, text(entry->description()).find("SECRET"));
    // Finding the name shows that the description has real content; an empty one would pass the
    // check for the marker as well.
    EXPECT_NE(std::string::npos, text(entry->description()).find("Office"));
}

TEST(VLCommonCredentialTest, EqualityIgnoresTheKeychain) {
    KSmartPtr<VLCommonCredential> first = credential(kNew<KKeychainMemory>());
    // Built from the first entry's values so that both share one uid. A second call of
    // credential() would make a new uid.
    KSmartPtr<VLCommonCredential> second =
        VLCommonCredential::initWithDictionary(first->values(), kNew<KKeychainMemory>());
    EXPECT_TRUE(first->isEqual(second));
    second->setValueForKey(str("other"), KSTR("notes"));
    EXPECT_FALSE(first->isEqual(second));
    // Null and an object of another class must compare as unequal instead of failing.
    EXPECT_FALSE(first->isEqual(nullptr));
    EXPECT_FALSE(first->isEqual(str("x")));
}

TEST(VLCommonCredentialTest, ExchangeDictionaries) {
    KSmartPtr<VLCommonCredential> entry = credential(nullptr);
    const std::string uid = text(entry->uid());
    for (KSmartPtr<KMutableDictionary> listed : {entry->persistentDictionary(), entry->exportDictionary()}) {
        // The four entries are uid, name, username and notes. The password is the one value of
        // credential() that is left out.
        EXPECT_EQ(4u, listed->count());
        EXPECT_TRUE(listed->objectForKey(KSTR("password")).isNull());
        EXPECT_EQ(uid, text(listed->stringForKey(KSTR("uid"))));
        EXPECT_EQ("Office", text(listed->stringForKey(KSTR("name"))));
    }

    struct Row {
        const char* name;
        std::vector<std::pair<const char*, KSmartPtr<KObject>>> input;
        const char* title;
        const char* user;
        const char* password;
        const char* uid;  // null: the credential keeps its own
    };
    // Keys absent from the input keep their old value, so {"name": "Home"} changes the name and
    // leaves user and password alone. Numbers under "name" and "uid" are ignored, yet the update
    // still returns 0.
    const Row rows[] = {
        {"empty", {}, "Office", "CORP\\alice", "pw", nullptr},
        {"nameOnly", {{"name", str("Home")}}, "Home", "CORP\\alice", "pw", nullptr},
        {"password", {{"password", str("new")}}, "Office", "CORP\\alice", "new", nullptr},
        {"uidTaken", {{"uid", str("OTHER")}, {"username", str("bob")}}, "Office", "bob", "pw", "OTHER"},
        {"onlyStrings",
         {{"name", KNumber::numberWithInt(1)}, {"uid", KNumber::numberWithInt(2)}},
         "Office",
         "CORP\\alice",
         "pw",
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLCommonCredential> changed = credential(nullptr);
        // The uid is generated anew for each entry, so rows that do not set one need the values
        // from before the update to compare with.
        const std::string before = text(changed->uid());
        const std::string label = text(changed->keychainLabel());
        KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
        for (const auto& pair : row.input)
            input->setObjectForKey(pair.second, KString::stringWithUTF8String(pair.first));
        EXPECT_EQ(0, changed->updateFromDictionary(input));
        // A new uid renames the keychain item that the next save writes.
        EXPECT_EQ(row.uid ? row.uid : before, text(changed->uid()));
        EXPECT_EQ(row.uid ? "Velmora Credentials: " + std::string(row.uid) : label, text(changed->keychainLabel()));
        EXPECT_EQ(row.title, text(changed->name()));
        EXPECT_EQ(row.user, text(changed->username()));
        EXPECT_EQ(row.password, text(changed->password()));
        // No row supplies notes, so they must survive each update.
        EXPECT_EQ("the printer too", text(changed->stringForKey(KSTR("notes"))));
    }
    // A null dictionary is accepted as an update without changes.
    EXPECT_EQ(0, entry->updateFromDictionary(nullptr));
    EXPECT_EQ("Office", text(entry->name()));
}

TEST(VLCommonCredentialTest, FileHoldsNoSecret) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    KSmartPtr<VLCommonCredential> entry = credential(nullptr);
    entry->setValueForKey(str("pw-SECRET"), KSTR("password"));
    ASSERT_EQ(0, KPropertyListWriter::writeToFile(entry->persistentDictionary(), directory.kpath("c.commoncred")));
    // A binary property list stores ASCII strings as plain bytes, so a search of the raw file
    // would find the password if it had been written.
    EXPECT_EQ(std::string::npos, directory.read("c.commoncred").find("SECRET"));
    PythonPeer python;
    // Python's plistlib reads the file independently of the library's own code. Naming FMT_BINARY
    // makes it refuse any other format, and sorting the keys makes the output independent of
    // dictionary order.
    ASSERT_TRUE(python.start("import plistlib, sys\n"
                             "d = plistlib.load(open(sys.argv[1], 'rb'), fmt=plistlib.FMT_BINARY)\n"
                             "print(' '.join('%s=%s' % (k, d[k]) for k in sorted(d)))\n",
                             {directory.path("c.commoncred")}));
    // This is the complete line, so an extra key would show; "password" would sort between notes
    // and uid.
    EXPECT_EQ("name=Office notes=the printer too uid=" + text(entry->uid()) + " username=CORP\\alice",
              python.firstLine());
}

}  // namespace
