/*
 * Tests the VLPSettings entry class from the outside: which class the factories build, what its
 * keys answer, what reaches the stored dictionaries and the keychain, and what URL parameters, the
 * editor form and display lists do to it. Most tests walk a table and build a fresh entry for the
 * row with newEntry(), so no row sees what an earlier one wrote. Storage is checked by round
 * trips: an entry is written, rereadEntry() builds a second one from it, and an in-memory keychain
 * shared by both carries the secrets. The last test hands the written property lists to a Python
 * process and compares its reading with the entry's own dictionaries.
 */
#include "entries/VLPSettings.h"

#include "entries/RFBSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serialization/KJSON.h"
#include "serialization/KPropertyList.h"

#include "../KeFoundation/TestLogCapture.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A null string becomes the text "<null>", so a missing value can go straight into EXPECT_EQ and
// shows up readably on failure. Table rows that expect nothing are mapped to the same word.
std::string text(KString* string) { return string ? KString::UTF8String(string) : std::string("<null>"); }

// The overload is picked by the static type: a string held through a KObject pointer comes here
// and is rendered by its description. A number shows as its digits, so the number -1 and the
// string "-1" look alike in the result.
std::string text(KObject* object) {
    if (!object)
        return "<null>";
    return text(object->description());
}

KSmartPtr<KNumber> num(int64_t value) { return KNumber::numberWithLongLong(value); }

// The type string decides which class the factory builds and must match exactly, as the first
// factory test shows. Without a keychain argument the entry gets a null keychain, which is enough
// for tests that look only at values.
KSmartPtr<VLPSettings> newEntry(KKeychain* keychain = nullptr) {
    return newEntryOfType<VLPSettings>("connectionTypeVLP", "Office", "10.0.0.5", keychain);
}

// Two monitors side by side, listed as the server reports them: combined, split, then each.
KSmartPtr<KArray> twoMonitorList() {
    // Order matters as well as content: names, form labels and index operations work by position.
    // Here position 0 is ID 100, position 1 is ID 101, position 2 is ID 1 and position 3 is ID 2.
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(display(100, 3840, 1080));
    list->addObject(display(101, 3840, 1080));
    list->addObject(display(1, 1920, 1080));
    list->addObject(display(2, 1920, 1080));
    return list;
}

// A null array gives an empty vector, so the result does not tell an absent list from an empty
// one. An element that is not a string becomes "<null>" and keeps its place, so positions still
// match the source.
std::vector<std::string> texts(KArray* array) {
    std::vector<std::string> out;
    for (uint64_t i = 0; array && i < array->count(); ++i)
        out.push_back(text(kQueryClass<KString>(array->objectPointerAtIndex(i))));
    return out;
}

std::vector<std::string> keyTexts(KArray* keys) { return texts(keys); }

// A null list contains nothing. A test that expects a key to be absent therefore also needs one
// key it expects to be present, or a missing list would pass.
bool contains(KArray* keys, const char* key) { return keys && keys->containsObject(KSTR(key)); }

// ---- Class and factories.

TEST(VLPSettingsFactoryTest, FactoriesPickTheVUNEClassForItsTypeOnly) {
    struct Case {
        const char* type;
        bool vune;
    };
    // The last two rows are near misses: one has the right type as a prefix, the other differs
    // only in case. A prefix match or a comparison that ignores case would fail on them.
    const Case cases[] = {{"connectionTypeVLP", true},  {"connectionTypeVNC", false},  {"connectionTypeRDP", false},
                          {"connectionTypeSSH", false}, {"connectionTypeVLPX", false}, {"connectiontypevlp", false}};
    for (const Case& c : cases) {
        // Both ways of making an entry are compared on the same type string: directly from its
        // parts, and from a stored dictionary that holds just the type and the name. They must
        // agree on the class, or an entry would change class once it is stored and read.
        KSmartPtr<RFBServerSettings> made =
            RFBServerSettings::settingsWithConnectionType(str(c.type), str("n"), str("h"), nullptr);
        KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
        stored->setObjectForKey(str(c.type), KSTR("connectionType"));
        stored->setObjectForKey(str("n"), KSTR("name"));
        KSmartPtr<RFBServerSettings> read = RFBServerSettings::settingsFromDictionary(stored, nullptr, false);
        EXPECT_EQ(c.vune, kQueryClass<VLPSettings>(made) != nullptr) << c.type;
        EXPECT_EQ(c.vune, kQueryClass<VLPSettings>(read) != nullptr) << c.type;
        // The type string survives the reading even for types that no VLPSettings is built for,
        // such as "connectionTypeVLPX".
        EXPECT_EQ(c.type, text(read->stringForKey(KSTR("connectionType"))));
    }
    // kQueryClass answers null both for a null pointer and for an object of another class, so this
    // accepts either outcome for a null type. It only rules out a VLPSettings.
    KSmartPtr<RFBServerSettings> none =
        RFBServerSettings::settingsWithConnectionType(nullptr, str("n"), str("h"), nullptr);
    EXPECT_EQ(nullptr, kQueryClass<VLPSettings>(none));
}

TEST(VLPSettingsFactoryTest, AnswersItsNamesAndCopiesKeepTheClass) {
    KSmartPtr<VLPSettings> entry = newEntry();
    ASSERT_TRUE(entry);
    EXPECT_STREQ("VLPSettings", entry->className());
    // Class names are matched by the address of the class's own name.
    for (const char* name : {VLPSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal,
                             VLCommonSettings_statics::typeNameVal, VLSettingsModel_statics::typeNameVal,
                             VLSettingsModel::builderTypeName})
        EXPECT_EQ(static_cast<void*>(entry.get()), entry->queryClass(name)) << name;
    // The entry answers to RFBServerSettings but not to RFBSettings, so code that queries for
    // RFBSettings does not pick up this kind of entry.
    EXPECT_EQ(nullptr, entry->queryClass(RFBSettings_statics::typeNameVal));
    EXPECT_FALSE(entry->acceptsConnectionType(nullptr));

    // The port differs from the default 5850, so the copy can answer 5999 only if the value itself
    // was carried over.
    entry->setPort(5999);
    KSmartPtr<KObject> copied = entry->copy();
    VLPSettings* copy = kQueryClass<VLPSettings>(copied);
    ASSERT_TRUE(copy);
    EXPECT_EQ(5999, copy->port());
    EXPECT_TRUE(entry->isEqual(copy));
}

// ---- Defaults and the read and write rules.

TEST(VLPSettingsKeysTest, DefaultsOfEveryVUNEKey) {
    KSmartPtr<VLPSettings> entry = newEntry();
    struct Case {
        const char* key;
        KSmartPtr<KObject> expected;
    };
    // A null row means that the key has no default. The last two rows check that an unknown key,
    // and a key of another entry type, answer null as well.
    const Case cases[] = {
        {"vlp.port", nullptr},
        {"vlp.protocol", str("vlp.protocol.tcp")},
        {"vlp.authType", KNumber::numberWithInt(-1)},
        {"vlp.username", nullptr},
        {"vlp.password", nullptr},
        {"vlp.needStoreAuth", KNumber::trueNumber()},
        {"vlp.enableH264", KNumber::trueNumber()},
        {"vlp.disableH264HWDec", KNumber::falseNumber()},
        {"vlp.disableH264HWEnc", KNumber::falseNumber()},
        {"vlp.enableHEVC", KNumber::trueNumber()},
        {"vlp.disableHEVCHWDec", KNumber::falseNumber()},
        {"vlp.disableHEVCHWEnc", KNumber::falseNumber()},
        {"vlp.enableScaling", KNumber::trueNumber()},
        {"vlp.enableSound", KNumber::trueNumber()},
        {"vlp.enablePrinting", KNumber::falseNumber()},
        {"vlp.qualityLevel", str("vlp.qualityLevel.balanced")},
        {"vlp.keyboardMode", str("vlp.keyboardModeUnicode")},
        {"vlp.activeDisplayID", KNumber::numberWithUnsignedInt(4294967295u)},
        {"vlp.display.list", nullptr},
        {"vlp.display0ModeID", nullptr},
        {"clipboard.isAutoSyncEnabled", KNumber::trueNumber()},
        {"vlp.unknown", nullptr},
        {"rdp.port", nullptr},
    };
    for (const Case& c : cases) {
        // Rows with a null expectation rely on objectsEqual() treating two nulls as equal. The
        // clipboard key is exempt from the check that nothing is stored, because a new entry may
        // already hold a value for it.
        KSmartPtr<KObject> got = entry->valueForKey(str(c.key));
        EXPECT_TRUE(KObject::objectsEqual(c.expected, got)) << c.key << ": " << text(got);
        // A default is an answer, not a value: nothing of it is stored.
        EXPECT_TRUE(entry->values()->objectForKey(str(c.key)).isNull() ||
                    KString::stringsEqual(str(c.key), KSTR("clipboard.isAutoSyncEnabled")))
            << c.key;
    }
    // The table expects null for "vlp.port", yet port() answers 5850. The fallback port comes from
    // the accessor, so code that reads the key directly has to deal with a missing value.
    EXPECT_EQ(5850, entry->port());
    EXPECT_EQ(-1, entry->intForKey(KSTR("vlp.authType")));
    EXPECT_TRUE(entry->needStoreAuth());
    EXPECT_TRUE(entry->isClipboardAutoSyncEnabled());
    // This is the largest unsigned 32-bit value. Read through a signed 32-bit type it would turn
    // into -1.
    EXPECT_EQ(4294967295u, entry->activeDisplayID());
    EXPECT_EQ("VUNE", text(entry->protocolName()));
    // A new entry has no display list. The list and the names derived from it are null, not empty
    // arrays, and callers must expect that.
    EXPECT_FALSE(entry->hasDisplayChoice());
    EXPECT_EQ(nullptr, entry->displayList().get());
    EXPECT_EQ(nullptr, entry->displayNames().get());
    EXPECT_EQ(nullptr, entry->authUsername().get());
}

TEST(VLPSettingsKeysTest, DirectAndVirtualWrites) {
    // A virtual write runs the defaults pass (a removed default comes back); a direct one does
    // not. Only credential writes and the store choice mark the credentials changed.
    struct Case {
        const char* name;
        // The lambdas take a plain pointer; the smart pointer in the loop below owns the entry for
        // the whole call.
        std::function<void(VLPSettings*)> write;
        bool defaultsPass;
        bool credentialsChanged;
    };
    // The first six rows take the virtual path and the last four the direct one. Among the virtual
    // writes, the port and the quality level show that running the defaults pass does not by
    // itself mark the credentials changed.
    const Case cases[] = {
        {"setPort", [](VLPSettings* e) { e->setPort(5901); }, true, false},
        {"setNeedStoreAuth", [](VLPSettings* e) { e->setNeedStoreAuth(false); }, true, true},
        {"clearAuthInfo", [](VLPSettings* e) { e->clearAuthInfo(); }, true, true},
        {"password", [](VLPSettings* e) { e->setValueForKey(str("pw"), KSTR("vlp.password")); }, true, true},
        {"username", [](VLPSettings* e) { e->setValueForKey(str("u"), KSTR("vlp.username")); }, true, true},
        {"quality", [](VLPSettings* e) { e->setValueForKey(str("vlp.qualityLevel.smooth"), KSTR("vlp.qualityLevel")); },
         true, false},
        {"setActiveDisplayID", [](VLPSettings* e) { e->setActiveDisplayID(7); }, false, false},
        {"setDisplayList", [](VLPSettings* e) { e->setDisplayList(twoMonitorList()); }, false, false},
        {"setDisplayModeID", [](VLPSettings* e) { e->setDisplayModeID(2, 33); }, false, false},
        {"setHostOS", [](VLPSettings* e) { e->setHostOS(str("windows")); }, false, false},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLPSettings> entry = newEntry();
        // The key serves as a marker. It is taken out of the raw values before the write, and the
        // defaults pass puts it back, so its presence afterwards tells which path the write took.
        entry->values()->removeObjectForKey(KSTR("serverKeyboardLayout"));
        // Building an entry must leave the flag clear. Otherwise the rows that expect true would
        // prove nothing about the write.
        ASSERT_FALSE(entry->credentialsChanged());
        c.write(entry);
        EXPECT_EQ(c.defaultsPass, !entry->values()->objectForKey(KSTR("serverKeyboardLayout")).isNull()) << c.name;
        EXPECT_EQ(c.credentialsChanged, entry->credentialsChanged()) << c.name;
    }
}

TEST(VLPSettingsKeysTest, AccessorsReadWhatTheyWrite) {
    KSmartPtr<VLPSettings> entry = newEntry();
    // The value does not fit in 32 bits and is no valid port. It must still come back unchanged,
    // because the setter neither cuts nor rejects it; the range is judged in validate().
    entry->setPort(5000000000LL);
    EXPECT_EQ(5000000000LL, entry->port());
    // Above 2147483647, so a path through a signed 32-bit number would not give this value back.
    entry->setActiveDisplayID(4000000000u);
    EXPECT_EQ(4000000000u, entry->activeDisplayID());
    // A value of another class answers the default, never the wrong object.
    entry->values()->setObjectForKey(str("7"), KSTR("vlp.activeDisplayID"));
    EXPECT_EQ(4294967295u, entry->activeDisplayID());
    // Writing through values() bypasses the setters and can leave an object of the wrong class.
    // The text "5901" is not parsed as a number: port() falls back to 5850.
    entry->values()->setObjectForKey(str("5901"), KSTR("vlp.port"));
    EXPECT_EQ(5850, entry->port());
    entry->values()->setObjectForKey(str("not a list"), KSTR("vlp.display.list"));
    EXPECT_EQ(nullptr, entry->displayList().get());

    entry->setHostOS(str("linux"));
    EXPECT_EQ("linux", text(entry->stringForKey(KSTR("hostOS"))));
    // Setting null removes the key instead of storing a placeholder, so the entry looks as if the
    // value had never been set. The display list below follows the same rule.
    entry->setHostOS(nullptr);
    EXPECT_TRUE(entry->values()->objectForKey(KSTR("hostOS")).isNull());

    entry->setDisplayList(twoMonitorList());
    EXPECT_EQ(4u, entry->displayList()->count());
    entry->setDisplayList(nullptr);
    EXPECT_TRUE(entry->values()->objectForKey(KSTR("vlp.display.list")).isNull());
}

// ---- Key lists and the stored files.

TEST(VLPSettingsPersistenceTest, PersistentListFollowsAuthTypeAndAgent) {
    struct Case {
        int32_t authType;
        const char* agentKind;
        bool hasAuthType;
        bool hasProtocol;
    };
    // The two flags vary independently. The auth type is listed for -1, 0, 5 and 6, the same types
    // that isStorableAuthType() accepts. The protocol is listed only in the rows with
    // "agent.useAgentNone", whatever the auth type: type 6 with a local agent keeps its auth type
    // but not its protocol.
    const Case cases[] = {
        {-1, "agent.useAgentNone", true, true}, {0, "agent.useAgentNone", true, true},
        {5, "agent.useAgentNone", true, true},  {6, "agent.useLocal", true, false},
        {2, "agent.useAgentNone", false, true}, {3, "agent.useCloud", false, false},
        {8, "agent.useAgentNone", false, true}, {4, "agent.useAgentNone", false, true},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLPSettings> entry = newEntry();
        entry->setIntForKey(c.authType, KSTR("vlp.authType"));
        entry->setUseAgentKind(str(c.agentKind));
        KSmartPtr<KMutableArray> keys = entry->persistentPropertyKeys();
        // This also proves that the list exists, since contains() answers false for a null list
        // and the checks for absent secrets would pass on one.
        EXPECT_TRUE(contains(keys, "vlp.port"));
        EXPECT_EQ(c.hasAuthType, contains(keys, "vlp.authType")) << c.authType << " " << c.agentKind;
        EXPECT_EQ(c.hasProtocol, contains(keys, "vlp.protocol")) << c.authType << " " << c.agentKind;
        // These keys stay out for every auth type in the table, including 5 and 6, whose secrets
        // may be stored. Secrets go to the keychain, and the choice to store them goes to the
        // device list.
        for (const char* secret : {"vlp.username", "vlp.password", "vlp.needStoreAuth"})
            EXPECT_FALSE(contains(keys, secret)) << secret;
    }
}

TEST(VLPSettingsPersistenceTest, DeviceListHoldsTheMediaKeysAndTheStoreChoice) {
    KSmartPtr<VLPSettings> entry = newEntry();
    std::vector<std::string> keys = keyTexts(entry->devicePropertyKeys());
    // The order is part of the expectation, because the vectors are compared element by element. A
    // key added to the class's device list has to be added here at the same position.
    const std::vector<std::string> vune = {"vlp.needStoreAuth",    "vlp.enableH264",      "vlp.disableH264HWDec",
                                           "vlp.disableH264HWEnc", "vlp.enableHEVC",      "vlp.disableHEVCHWDec",
                                           "vlp.disableHEVCHWEnc", "vlp.enableScaling",   "vlp.enableSound",
                                           "vlp.qualityLevel",     "vlp.activeDisplayID", "vlp.enablePrinting",
                                           "vlp.keyboardMode"};
    // Base keys first, the VUNE keys in their order, then the tunnel's.
    auto first = std::find(keys.begin(), keys.end(), vune.front());
    // The checks below dereference positions around this iterator, so the test has to stop when
    // the first key is missing.
    ASSERT_NE(keys.end(), first);
    // The length is capped at what is left of the list. If keys are missing at the end, the
    // vectors differ in size and the comparison fails, instead of reading past the end.
    EXPECT_EQ(vune, std::vector<std::string>(first, first + std::min<ptrdiff_t>(vune.size(), keys.end() - first)));
    // The element just before the block must be the last key of the base class, which pins the
    // point where the two lists join.
    EXPECT_EQ("alwaysShowCursor", *(first - 1));
    for (const char* key : {"vlp.username", "vlp.password", "vlp.display.list", "vlp.display0ModeID", "vlp.port"})
        EXPECT_EQ(keys.end(), std::find(keys.begin(), keys.end(), key)) << key;
}

TEST(VLPSettingsPersistenceTest, EntryReadBackKeepsItsValues) {
    KSmartPtr<VLPSettings> entry = newEntry();
    // The stored values checked below differ from their defaults, such as 5901 against 5850 and
    // false against true. A value lost on the way would come back as its default and fail the
    // comparison.
    entry->setPort(5901);
    entry->setIntForKey(6, KSTR("vlp.authType"));
    entry->setValueForKey(str("vlp.protocol.udp"), KSTR("vlp.protocol"));
    entry->setBoolForKey(false, KSTR("vlp.enableHEVC"));
    // The sharp level's string does not begin with "vlp." as the other two levels do. It is kept
    // literally, so it has to be written this way wherever it is compared.
    entry->setValueForKey(str("apple.qualityLevel.sharp"), KSTR("vlp.qualityLevel"));
    entry->setActiveDisplayID(2);
    entry->setNeedStoreAuth(false);
    entry->setDisplayModeID(0, 9);

    // The second entry is built from what the first one stores, without a keychain, so whatever it
    // knows came from the stored dictionaries.
    KSmartPtr<VLPSettings> read = rereadEntry(entry, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(5901, read->port());
    EXPECT_EQ(6, read->intForKey(KSTR("vlp.authType")));
    EXPECT_EQ("vlp.protocol.udp", text(read->stringForKey(KSTR("vlp.protocol"))));
    EXPECT_FALSE(read->boolForKey(KSTR("vlp.enableHEVC")));
    EXPECT_EQ("apple.qualityLevel.sharp", text(read->stringForKey(KSTR("vlp.qualityLevel"))));
    EXPECT_EQ(2u, read->activeDisplayID());
    EXPECT_FALSE(read->needStoreAuth());
    // The mode belongs to the session, not to the files.
    EXPECT_EQ(nullptr, read->displayModeID(0).get());
    // The entries count as equal although the first still holds mode 9 for display 0 and the
    // second holds none. Equality therefore leaves the display modes out.
    EXPECT_TRUE(entry->isEqual(read));
}

// ---- Credentials.

TEST(VLPSettingsCredentialsTest, PayloadPerAuthenticationType) {
    struct Case {
        int32_t authType;
        const char* username;
        const char* password;
        bool store;
        const char* payloadUsername;  // null: absent
        const char* payloadPassword;
    };
    // Type 6 stores the user name and password it has, and type 5 only the password, so "alice" is
    // dropped in the fourth row. The other types store nothing. Types 0 and -1 show that a type
    // which may be written to the entry's file need not have a secret to keep. Turning storing off
    // empties the payload even for 5 and 6.
    const Case cases[] = {
        {6, "alice", "secret", true, "alice", "secret"}, {6, nullptr, "secret", true, nullptr, "secret"},
        {6, "alice", nullptr, true, "alice", nullptr},   {5, "alice", "123-456", true, nullptr, "123-456"},
        {0, "alice", "secret", true, nullptr, nullptr},  {-1, "alice", "secret", true, nullptr, nullptr},
        {2, "alice", "secret", true, nullptr, nullptr},  {8, nullptr, "secret", true, nullptr, nullptr},
        {6, "alice", "secret", false, nullptr, nullptr}, {5, nullptr, "123-456", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A new keychain for the row, so an item left by an earlier row cannot be mistaken for
        // this one's.
        KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
        KSmartPtr<VLPSettings> entry = newEntry(keychain);
        entry->setIntForKey(c.authType, KSTR("vlp.authType"));
        if (c.username)
            entry->setValueForKey(str(c.username), KSTR("vlp.username"));
        if (c.password)
            entry->setValueForKey(str(c.password), KSTR("vlp.password"));
        entry->setNeedStoreAuth(c.store);

        KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
        // Fills the payload without touching the keychain, so its content can be checked by itself
        // first. The payload uses its own key names, "vlpUsername" and "vlpPassword", not the
        // entry's dotted keys.
        entry->saveCredentialsInternal(payload);
        EXPECT_EQ(c.payloadUsername ? c.payloadUsername : "<null>", text(payload->stringForKey(KSTR("vlpUsername"))))
            << c.authType;
        EXPECT_EQ(c.payloadPassword ? c.payloadPassword : "<null>", text(payload->stringForKey(KSTR("vlpPassword"))))
            << c.authType;
        // Counting catches an extra key that the two lookups above would miss.
        EXPECT_EQ(uint64_t((c.payloadUsername ? 1 : 0) + (c.payloadPassword ? 1 : 0)), payload->count());

        entry->saveKeychainCredentials();
        KSmartPtr<KDictionary> stored = storedKeychainItem(keychain, entry);
        // An empty payload must leave no keychain item at all, not an empty one.
        EXPECT_EQ(payload->count() > 0, stored != nullptr) << c.authType;
        if (stored) {
            EXPECT_TRUE(stored->isEqual(payload)) << c.authType;
        }
    }
}

TEST(VLPSettingsCredentialsTest, LoadsLazilyFromTheKeychainItem) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLPSettings> entry = newEntry(keychain);
    entry->setIntForKey(6, KSTR("vlp.authType"));
    entry->setValueForKey(str("alice"), KSTR("vlp.username"));
    entry->setValueForKey(str("secret"), KSTR("vlp.password"));
    entry->saveKeychainCredentials();
    // The item is filed under the entry's serverUid(), which is how the entry read back later
    // finds it again. Its account attribute carries the user name.
    KSmartPtr<KDictionary> attributes = keychain->attributesForService(entry->serverUid());
    ASSERT_TRUE(attributes);
    EXPECT_EQ("alice", text(attributes->stringForKey(KSTR("account"))));

    KSmartPtr<VLPSettings> read = rereadEntry(entry, keychain);
    ASSERT_TRUE(read);
    // Nothing of the item is in the files; the first read of a secret fetches it.
    EXPECT_TRUE(read->values()->objectForKey(KSTR("vlp.password")).isNull());
    // This has to be asked before the first accessor call, because authUsername() on the next line
    // triggers the load.
    EXPECT_FALSE(read->credentialsLoaded());
    EXPECT_EQ("alice", text(read->authUsername()));
    EXPECT_TRUE(read->credentialsLoaded());
    EXPECT_EQ("secret", text(read->stringForKey(KSTR("vlp.password"))));
    // The test wrote nothing to this entry, yet the flag is set after the load. A set flag
    // therefore does not prove that the user edited the credentials.
    EXPECT_TRUE(read->credentialsChanged());

    // Credential keys: the base's, then the VUNE ones.
    std::vector<std::string> keys = keyTexts(read->credentialKeys());
    // Guards the index arithmetic below, which would wrap around on a shorter list because size()
    // is unsigned.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ("vlp.username", keys[keys.size() - 2]);
    EXPECT_EQ("vlp.password", keys.back());
    EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), "ssh.tunnelPassword"));

    // A payload of the wrong classes is ignored.
    KSmartPtr<KMutableDictionary> odd = KMutableDictionary::mutableDictionary();
    // A number and a data object stand where strings belong. Loading them must neither convert
    // them nor clear what is already there, so the values from the keychain remain.
    odd->setObjectForKey(num(5), KSTR("vlpUsername"));
    odd->setObjectForKey(KData::dataWithBytes("xy", 2), KSTR("vlpPassword"));
    read->loadCredentialsInternal(odd);
    EXPECT_EQ("alice", text(read->authUsername()));
    EXPECT_EQ("secret", text(read->stringForKey(KSTR("vlp.password"))));
}

TEST(VLPSettingsCredentialsTest, ClearingAuthInfo) {
    KSmartPtr<VLPSettings> entry = newEntry();
    entry->setIntForKey(6, KSTR("vlp.authType"));
    entry->setValueForKey(str("alice"), KSTR("vlp.username"));
    entry->setValueForKey(str("secret"), KSTR("vlp.password"));
    // With type 6 and storing left on by default, this call has nothing to drop.
    entry->clearUnstoredAuthInfo();
    // Stored credentials stay.
    EXPECT_EQ("alice", text(entry->authUsername()));
    // Unlike the call above, this clears regardless of the store choice and also puts the auth
    // type back to -1, so a later connection does not start with a type whose secret is gone.
    entry->clearAuthInfo();
    EXPECT_EQ(nullptr, entry->authUsername().get());
    EXPECT_EQ(nullptr, entry->stringForKey(KSTR("vlp.password")).get());
    EXPECT_EQ(-1, entry->intForKey(KSTR("vlp.authType")));

    // A choice not to store drops the secrets at the end of the session.
    entry->setIntForKey(5, KSTR("vlp.authType"));
    entry->setValueForKey(str("123"), KSTR("vlp.password"));
    entry->setNeedStoreAuth(false);
    entry->clearUnstoredAuthInfo();
    EXPECT_EQ(nullptr, entry->stringForKey(KSTR("vlp.password")).get());

    // So does a type that only asks for one session's rights, whatever the flag says.
    entry->setNeedStoreAuth(true);
    entry->setIntForKey(2, KSTR("vlp.authType"));
    entry->setValueForKey(str("123"), KSTR("vlp.password"));
    // The getter combines the flag with the auth type: the flag was just set to true, but type 2
    // is not storable, so the answer is false. Code that needs the user's own choice cannot take
    // it from this getter for such a type.
    EXPECT_FALSE(entry->needStoreAuth());
    entry->clearUnstoredAuthInfo();
    EXPECT_EQ(nullptr, entry->stringForKey(KSTR("vlp.password")).get());
}

TEST(VLPSettingsCredentialsTest, DontStoreChoiceSurvivesTheDeviceFile) {
    // The user turns storing off on an entry whose access code is in the keychain; the entry is
    // stored, read back on the next start, and a new code typed then must not reach the keychain.
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLPSettings> entry = newEntry(keychain);
    entry->setIntForKey(5, KSTR("vlp.authType"));
    entry->setValueForKey(str("111-111"), KSTR("vlp.password"));
    entry->saveKeychainCredentials();
    // The item has to exist first, or its absence further down would prove nothing.
    ASSERT_TRUE(storedKeychainItem(keychain, entry));

    entry->setNeedStoreAuth(false);
    // Saving does more than write: with storing turned off the payload is empty, and the item
    // saved earlier is removed. Skipping the save for an empty payload would leave the old code in
    // the keychain.
    entry->saveKeychainCredentials();
    EXPECT_EQ(nullptr, storedKeychainItem(keychain, entry).get());
    // The choice travels in the device dictionary. Without it the next start would fall back to
    // the default, which is to store, and the new code would be saved against the user's choice.
    EXPECT_TRUE(entry->deviceDictionary()->objectForKey(KSTR("vlp.needStoreAuth")));

    KSmartPtr<VLPSettings> nextStart = rereadEntry(entry, keychain);
    ASSERT_TRUE(nextStart);
    // False is not the default here, so it can only come from the stored choice.
    EXPECT_FALSE(nextStart->needStoreAuth());
    nextStart->setValueForKey(str("222-222"), KSTR("vlp.password"));
    nextStart->saveKeychainCredentials();
    EXPECT_EQ(nullptr, storedKeychainItem(keychain, nextStart).get());

    // Turned on again, the code is stored.
    nextStart->setNeedStoreAuth(true);
    nextStart->saveKeychainCredentials();
    KSmartPtr<KDictionary> stored = storedKeychainItem(keychain, nextStart);
    ASSERT_TRUE(stored);
    EXPECT_EQ("222-222", text(stored->stringForKey(KSTR("vlpPassword"))));
}

TEST(VLPSettingsCredentialsTest, SecretsAreNeverLoggedOrDescribed) {
    // Declared before the entries, so that the lines logged while they are built, filled and read
    // are captured too.
    LogCapture capture;
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLPSettings> entry = newEntry(keychain);
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    parameters->setObjectForKey(str("alice"), KSTR("username"));
    parameters->setObjectForKey(str("Pa55-login"), KSTR("password"));
    // The secrets come in through URL parameters, and the same entry is then saved, read back,
    // loaded and stripped of its keychain item. This takes the password through several paths that
    // could log it.
    entry->applyURLParameters(parameters);
    entry->saveKeychainCredentials();
    KSmartPtr<VLPSettings> read = rereadEntry(entry, keychain);
    // The result is not needed. The call makes the entry fetch its keychain item, so that its
    // description below has a password to hide.
    read->authUsername();
    read->removeKeychainItem();

    // A second entry is needed because a user name and an access code lead to different auth
    // types, and the user name wins when both are given.
    KSmartPtr<VLPSettings> coded = newEntry();
    KSmartPtr<KMutableDictionary> code = KMutableDictionary::mutableDictionary();
    code->setObjectForKey(str("Acc355-code"), KSTR("accessCode"));
    coded->applyURLParameters(code);

    for (const LogLine& line : gLog) {
        EXPECT_EQ(std::string::npos, line.message.find("Pa55-login")) << line.message;
        EXPECT_EQ(std::string::npos, line.message.find("Acc355-code")) << line.message;
    }
    // The raw pointers are borrowed from smart pointers that live until the end of the test. The
    // three entries got their secret in different ways: from a URL login, from the keychain and
    // from a URL access code.
    for (VLPSettings* described : {entry.get(), read.get(), coded.get()}) {
        const std::string description = text(described->description());
        EXPECT_EQ(std::string::npos, description.find("Pa55-login")) << description;
        EXPECT_EQ(std::string::npos, description.find("Acc355-code")) << description;
        // The key stays visible, with a placeholder for its value.
        EXPECT_NE(std::string::npos, description.find("vlp.password")) << description;
    }
}

// ---- URL parameters.

struct URLCase {
    const char* name;
    // Values are held as plain objects so that a row can pass a number where text is expected, or
    // the reverse. The entry looks at the class of a parameter, not only at its name.
    std::vector<std::pair<const char*, KSmartPtr<KObject>>> parameters;
    int32_t authType;
    const char* username;
    const char* password;
    int64_t port;
};

// The pairs go in one after the other, so a name listed twice in a row would keep its last value.
KSmartPtr<KDictionary> parametersOf(const URLCase& c) {
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    for (const auto& parameter : c.parameters)
        parameters->setObjectForKey(parameter.second, KString::stringWithUTF8String(parameter.first));
    return parameters;
}

TEST(VLPSettingsURLTest, CredentialsAndPort) {
    // A user name gives type 6 and beats an access code, and the code is not used as a password:
    // the second row ends with no password. A user name that is a number does not count, so the
    // code is taken and gives type 5. "urlPort" beats "port", but only as a number: the text
    // "7000" is skipped and the port becomes 6000, while a textual "port" leaves 5850.
    const URLCase cases[] = {
        {"user and password", {{"username", str("u")}, {"password", str("p")}}, 6, "u", "p", 5850},
        {"user wins over code",
         {{"username", str("u")}, {"accessCode", str("c")}, {"auth", str("askFT")}},
         6,
         "u",
         nullptr,
         5850},
        {"code alone", {{"accessCode", str("c")}}, 5, nullptr, "c", 5850},
        {"askObserve", {{"auth", str("askObserve")}}, 2, nullptr, nullptr, 5850},
        {"askControl", {{"auth", str("askControl")}}, 3, nullptr, nullptr, 5850},
        {"askFT", {{"auth", str("askFT")}}, 8, nullptr, nullptr, 5850},
        {"case matters", {{"auth", str("AskObserve")}}, -1, nullptr, nullptr, 5850},
        {"user as number", {{"username", num(7)}, {"accessCode", str("c")}}, 5, nullptr, "c", 5850},
        {"urlPort number", {{"urlPort", num(7000)}, {"port", num(6000)}}, -1, nullptr, nullptr, 7000},
        {"urlPort text", {{"urlPort", str("7000")}, {"port", num(6000)}}, -1, nullptr, nullptr, 6000},
        {"port text", {{"port", str("6000")}}, -1, nullptr, nullptr, 5850},
        {"nothing", {}, -1, nullptr, nullptr, 5850},
    };
    for (const URLCase& c : cases) {
        KSmartPtr<VLPSettings> entry = newEntry();
        entry->applyURLParameters(parametersOf(c));
        EXPECT_EQ(c.authType, entry->intForKey(KSTR("vlp.authType"))) << c.name;
        EXPECT_EQ(c.username ? c.username : "<null>", text(entry->authUsername())) << c.name;
        EXPECT_EQ(c.password ? c.password : "<null>", text(entry->stringForKey(KSTR("vlp.password")))) << c.name;
        EXPECT_EQ(c.port, entry->port()) << c.name;
    }
}

TEST(VLPSettingsURLTest, URLCredentialsReplaceTheStoredOnes) {
    // The stored item is read before the URL's values are taken, so it cannot overwrite them
    // later, and a user name without password does not keep the stored password.
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLPSettings> entry = newEntry(keychain);
    entry->setIntForKey(6, KSTR("vlp.authType"));
    entry->setValueForKey(str("old"), KSTR("vlp.username"));
    entry->setValueForKey(str("oldpw"), KSTR("vlp.password"));
    // Puts the old pair into the keychain, which is the only place the entry read back below can
    // get it from.
    entry->saveKeychainCredentials();

    KSmartPtr<VLPSettings> read = rereadEntry(entry, keychain);
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    parameters->setObjectForKey(str("new"), KSTR("username"));
    read->applyURLParameters(parameters);
    // Reading a credential is what triggers a lazy load. If the item were still waiting to be
    // fetched, this very call could bring "old" back.
    EXPECT_EQ("new", text(read->authUsername()));
    // Keeping "oldpw" here would send the old user's password along with the new user's name.
    EXPECT_EQ(nullptr, read->stringForKey(KSTR("vlp.password")).get());
    EXPECT_EQ(6, read->intForKey(KSTR("vlp.authType")));
}

TEST(VLPSettingsURLTest, MediaOptionsAndCommonParameters) {
    struct Case {
        const char* parameter;
        const char* value;
        const char* key;
        KSmartPtr<KObject> expected;
    };
    // Switches are read as integers: "0" is off, "2" is on because it is not zero, and "on" is off
    // because it holds no number. Quality names must match exactly, so "Sharp" and "best" store
    // nothing.
    const Case cases[] = {
        {"scaling", "0", "vlp.enableScaling", KNumber::falseNumber()},
        {"scaling", "2", "vlp.enableScaling", KNumber::trueNumber()},
        {"scaling", "on", "vlp.enableScaling", KNumber::falseNumber()},
        {"sound", "0", "vlp.enableSound", KNumber::falseNumber()},
        {"sound", "1", "vlp.enableSound", KNumber::trueNumber()},
        {"quality", "smooth", "vlp.qualityLevel", str("vlp.qualityLevel.smooth")},
        {"quality", "sharp", "vlp.qualityLevel", str("apple.qualityLevel.sharp")},
        {"quality", "balanced", "vlp.qualityLevel", str("vlp.qualityLevel.balanced")},
        {"quality", "Sharp", "vlp.qualityLevel", nullptr},
        {"quality", "best", "vlp.qualityLevel", nullptr},
        // The common parameters are applied too.
        {"autoReconnect", "1", "kiosk.autoReconnect", KNumber::trueNumber()},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLPSettings> entry = newEntry();
        KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
        parameters->setObjectForKey(str(c.value), str(c.parameter));
        entry->applyURLParameters(parameters);
        // Reads the raw values, not valueForKey(). For an unknown quality the latter would answer
        // the default "vlp.qualityLevel.balanced" and hide that nothing was stored.
        KSmartPtr<KObject> stored = entry->values()->objectForKey(str(c.key));
        EXPECT_TRUE(KObject::objectsEqual(c.expected, stored)) << c.parameter << "=" << c.value << ": " << text(stored);
    }
    KSmartPtr<VLPSettings> entry = newEntry();
    // A null dictionary must be accepted and leave the entry as it was.
    entry->applyURLParameters(nullptr);
    EXPECT_EQ(5850, entry->port());
}

// ---- Editor form and validation.

TEST(VLPSettingsFormTest, ItemsOfTheVUNEKeys) {
    KSmartPtr<VLPSettings> entry = newEntry();
    struct Case {
        const char* key;
        const char* type;
        const char* prompt;
        std::vector<std::string> values;    // texts, or numbers by their description
        std::vector<std::string> friendly;  // empty: absent
    };
    const Case cases[] = {
        {"vlp.port", "int", "promptVLPPort", {}, {}},
        {"vlp.username", "string", "promptVLPUsername", {}, {}},
        {"vlp.authType",
         "select",
         nullptr,
         {"-1", "0", "5", "6"},
         {"Ask if needed", "No authentication", "Access code", "Remote workload credentials"}},
        {"vlp.qualityLevel",
         "select",
         nullptr,
         {"vlp.qualityLevel.smooth", "vlp.qualityLevel.balanced", "apple.qualityLevel.sharp"},
         {}},
        {"vlp.keyboardMode", "select", nullptr, {"vlp.keyboardModeUnicode", "vlp.keyboardModeKeysyms"}, {}},
        {"vlp.activeDisplayID", "select", nullptr, {}, {}},
        {"address", "string", "promptAddress", {}, {}},
    };
    for (const Case& c : cases) {
        KSmartPtr<KDictionary> item = entry->formDescription(str(c.key));
        // A fatal check, since the item is dereferenced on the next lines.
        ASSERT_TRUE(item) << c.key;
        EXPECT_EQ(c.type, text(item->stringForKey(KSTR("type")))) << c.key;
        EXPECT_EQ(c.prompt ? c.prompt : "<null>", text(item->stringForKey(KSTR("promptValue")))) << c.key;
        KSmartPtr<KArray> values = item->arrayForKey(KSTR("values"));
        std::vector<std::string> got;
        for (uint64_t i = 0; values && i < values->count(); ++i)
            got.push_back(text(values->objectPointerAtIndex(i)));
        EXPECT_EQ(c.values, got) << c.key;
        KSmartPtr<KArray> friendly = item->arrayForKey(KSTR("friendlyValues"));
        // A key without labels must have no "friendlyValues" at all. The display key is the
        // exception: with no display list its labels may be an empty array, and texts() gives an
        // empty vector for that as well as for a missing one.
        if (c.friendly.empty() && strcmp(c.key, "vlp.activeDisplayID") != 0) {
            EXPECT_FALSE(friendly) << c.key;
        } else {
            EXPECT_EQ(c.friendly, texts(friendly)) << c.key;
        }
        // The comparison above works on rendered text and would accept the string "-1" as well.
        // The class is checked here because a chosen value must be a number to be usable as an
        // auth type.
        if (strcmp(c.key, "vlp.authType") == 0) {
            EXPECT_TRUE(kQueryClass<KNumber>(values->objectPointerAtIndex(0))) << "auth types are numbers";
        }
    }
    // Asking for a key that has no form item gives null, not an empty dictionary. The password is
    // such a key, so callers must check the result before using it.
    EXPECT_EQ(nullptr, entry->formDescription(str("notes")).get());
    EXPECT_EQ(nullptr, entry->formDescription(str("vlp.password")).get());
    // A new dictionary on every call.
    EXPECT_NE(entry->formDescription(str("vlp.port")).get(), entry->formDescription(str("vlp.port")).get());
}

TEST(VLPSettingsFormTest, PortValidation) {
    struct Case {
        const char* agentKind;
        int64_t port;
        bool portError;
    };
    // Both edges of the range 1 to 65535 are tested from either side. A local agent does not lift
    // the check, while with a cloud agent neither 0 nor 70000 is reported.
    const Case cases[] = {
        {"agent.useAgentNone", 0, true},
        {"agent.useAgentNone", -1, true},
        {"agent.useAgentNone", 1, false},
        {"agent.useAgentNone", 5850, false},
        {"agent.useAgentNone", 65535, false},
        {"agent.useAgentNone", 65536, true},
        {"agent.useAgentNone", 5000000000LL, true},
        {"agent.useLocal", 0, true},
        {"agent.useCloud", 0, false},
        {"agent.useCloud", 70000, false},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLPSettings> entry = newEntry();
        entry->setUseAgentKind(str(c.agentKind));
        entry->setAgentMachineUID(str("MACHINE"));
        entry->setPort(c.port);
        KSmartPtr<KArray> errors = entry->validate();
        ASSERT_TRUE(errors);
        // Only errors for the port key are counted, because validate() also runs the common checks
        // and may report other problems in the same array.
        int portErrors = 0;
        for (uint64_t i = 0; i < errors->count(); ++i) {
            VLSettingsModelValidateError* error =
                kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
            ASSERT_TRUE(error);
            if (text(error->key()) == "vlp.port") {
                portErrors++;
                EXPECT_EQ("errorServerPort", text(error->message()));
                // The error points back to the entry it came from. The cast gives both sides the
                // same base type for the comparison.
                EXPECT_EQ(static_cast<VLSettingsModel*>(entry.get()), error->model().get());
            }
        }
        EXPECT_EQ(c.portError ? 1 : 0, portErrors) << c.agentKind << " " << c.port;
    }
    // The common checks come first.
    KSmartPtr<VLPSettings> unnamed = newEntry();
    unnamed->setName(str(""));
    unnamed->setPort(0);
    KSmartPtr<KArray> errors = unnamed->validate();
    // A fatal check on the count, because the lines below index the array and dereference the
    // results without testing them.
    ASSERT_EQ(2u, errors->count());
    EXPECT_EQ("name", text(kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(0))->key()));
    EXPECT_EQ("vlp.port", text(kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(1))->key()));
}

// ---- Displays and display modes.

TEST(VLPSettingsDisplaysTest, NamesAndFormLabelsOfTheDisplayList) {
    KSmartPtr<VLPSettings> entry = newEntry();
    entry->setDisplayList(twoMonitorList());
    EXPECT_TRUE(entry->hasDisplayChoice());
    // These names number the single displays from the third entry on: position 0 is the combined
    // one, position 1 the split one, and position 2 becomes "Display 1".
    EXPECT_EQ((std::vector<std::string>{"Combined 3840x1080", "Splitted 3840x1080", "Display 1: 1920x1080",
                                        "Display 2: 1920x1080"}),
              texts(entry->displayNames()));
    // The form labels count differently from displayNames(): everything after position 0 is
    // labelled with its position. The display with ID 1 sits at position 2, so it is "Display 1"
    // in the names but "Display 2" here.
    KSmartPtr<KDictionary> item = entry->formDescription(str("vlp.activeDisplayID"));
    EXPECT_EQ((std::vector<std::string>{"Combined 3840x1080", "Display 1: 3840x1080", "Display 2: 1920x1080",
                                        "Display 3: 1920x1080"}),
              texts(item->arrayForKey(KSTR("friendlyValues"))));
    KSmartPtr<KArray> values = item->arrayForKey(KSTR("values"));
    ASSERT_EQ(4u, values->count());
    // The form's values are display IDs, not positions, so the second one is 101.
    EXPECT_EQ(101u, kQueryClass<KNumber>(values->objectPointerAtIndex(1))->unsignedIntValue());

    // The base's index operations work on the VUNE list.
    entry->setActiveDisplayID(1);
    // ID and index are different things: in the list 100, 101, 1, 2 the ID 1 is at index 2. The
    // next call goes the other way, where index 3 selects ID 2.
    EXPECT_EQ(2u, entry->activeDisplayIndex());
    entry->selectDisplayAtIndex(3);
    EXPECT_EQ(2u, entry->activeDisplayID());

    // A broken entry still gets a name, sized 0x0, so that names keep the list's positions. It
    // cannot be chosen, so the form offers neither a value nor a label for it: labels and
    // values must stay paired, or choosing one label would pick the next display.
    KSmartPtr<KMutableArray> odd = KMutableArray::array();
    odd->addObject(display(1, 800, 600));
    odd->addObject(str("not a display"));
    // This entry has a width but neither an ID nor a height. It is named "640x0", since a missing
    // size reads as 0, but without an ID it cannot be chosen.
    KSmartPtr<KMutableDictionary> noID = KMutableDictionary::mutableDictionary();
    noID->setObjectForKey(KNumber::numberWithInt(640), KSTR("width"));
    odd->addObject(noID);
    odd->addObject(display(3, 1024, 768));
    // Four entries, of which positions 1 and 2 are unusable. displayNames() gives four names and
    // the form two pairs, from positions 0 and 3. The second pair keeps the label "Display 3", so
    // the labels are not renumbered when entries are left out.
    entry->setDisplayList(odd);
    EXPECT_EQ((std::vector<std::string>{"Combined 800x600", "Splitted 0x0", "Display 1: 640x0", "Display 2: 1024x768"}),
              texts(entry->displayNames()));
    item = entry->formDescription(str("vlp.activeDisplayID"));
    values = item->arrayForKey(KSTR("values"));
    ASSERT_EQ(2u, values->count());
    EXPECT_EQ(3u, kQueryClass<KNumber>(values->objectPointerAtIndex(1))->unsignedIntValue());
    EXPECT_EQ((std::vector<std::string>{"Combined 800x600", "Display 3: 1024x768"}),
              texts(item->arrayForKey(KSTR("friendlyValues"))));
    // Two removals leave one valid display and the string.
    odd->removeLastObject();
    odd->removeLastObject();
    entry->setDisplayList(odd);
    EXPECT_FALSE(entry->hasDisplayChoice());

    // A list of three still offers a choice and a list of two does not.
    KSmartPtr<KMutableArray> three = KMutableArray::arrayWithArray(twoMonitorList());
    three->removeLastObject();
    entry->setDisplayList(three);
    EXPECT_TRUE(entry->hasDisplayChoice());
    three->removeLastObject();
    // The list is set again after the change, so the result does not depend on whether the entry
    // copied the array or kept a reference to it.
    entry->setDisplayList(three);
    EXPECT_FALSE(entry->hasDisplayChoice());
}

TEST(VLPSettingsDisplaysTest, DisplayModeKeys) {
    struct Case {
        int32_t index;
        const char* key;
    };
    // Indexes 0 to 9 have a key, so the number in a key is a single digit. Anything outside that
    // range gives null, not a key that could not be mapped back.
    const Case cases[] = {{0, "vlp.display0ModeID"},
                          {7, "vlp.display7ModeID"},
                          {9, "vlp.display9ModeID"},
                          {10, nullptr},
                          {-1, nullptr},
                          {1000, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.key ? c.key : "<null>", text(VLPSettings::displayModeIDKey(c.index))) << c.index;
        if (c.key) {
            // The two functions must be inverses. A key that could be written but not recognised
            // again would lose its display index.
            EXPECT_EQ(c.index, VLPSettings::displayModeIDs(str(c.key)));
        }
    }
    // Near misses that a lenient number parser or a comparison ignoring case would accept.
    // "vlp.display07ModeID" is refused although 07 reads as 7, so an index has just one spelling.
    for (const char* key :
         {"vlp.display10ModeID", "vlp.display07ModeID", "VLP.display1ModeID", "vlp.display1ModeId", ""})
        EXPECT_EQ(-1, VLPSettings::displayModeIDs(str(key))) << key;
    EXPECT_EQ(-1, VLPSettings::displayModeIDs(nullptr));

    KSmartPtr<VLPSettings> entry = newEntry();
    entry->setDisplayModeID(3, 12);
    KSmartPtr<KNumber> mode = entry->displayModeID(3);
    ASSERT_TRUE(mode);
    EXPECT_EQ(12u, mode->unsignedIntValue());
    entry->setDisplayModeID(9, 4294967295u);
    EXPECT_EQ(4294967295u, entry->displayModeID(9)->unsignedIntValue());
    EXPECT_EQ(nullptr, entry->displayModeID(4).get());
    // Comparing the number of stored values shows that an index out of range stores nothing, not
    // even under some other key that the test does not know to look for.
    const uint64_t before = entry->values()->count();
    entry->setDisplayModeID(10, 5);
    entry->setDisplayModeID(-1, 5);
    EXPECT_EQ(before, entry->values()->count());
    EXPECT_EQ(nullptr, entry->displayModeID(10).get());
}

TEST(VLPSettingsDisplaysTest, AuthTypeTables) {
    // The sweep goes past the types used elsewhere on both sides, so an open-ended comparison such
    // as "less than 1" would be caught at -2.
    for (int32_t type = -3; type <= 10; ++type)
        EXPECT_EQ(type == -1 || type == 0 || type == 5 || type == 6, VLPSettings::isStorableAuthType(type)) << type;

    struct Case {
        // The elements are plain objects because one row offers the string "6", which must not be
        // taken for the number 6.
        std::vector<KSmartPtr<KObject>> offered;
        bool available;
    };
    // One usable type in the list is enough, wherever it stands. Type 2 makes a list usable
    // although it is not storable, so this is a wider set than the one tested above, and the two
    // must not be swapped.
    const Case cases[] = {
        {{num(4), num(9)}, false},   {{num(9), num(6)}, true}, {{}, false},
        {{str("6"), num(4)}, false}, {{num(0)}, true},         {{num(9), num(9), num(2)}, true},
    };
    for (const Case& c : cases) {
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        for (const KSmartPtr<KObject>& type : c.offered)
            types->addObject(type);
        EXPECT_EQ(c.available, VLPSettings::hasAvailableAuthType(types)) << text(types);
    }
    EXPECT_FALSE(VLPSettings::hasAvailableAuthType(nullptr));
}

// ---- The stored files, read by another implementation.

TEST(VLPSettingsFilesTest, PlistlibReadsTheFilesAndFindsNoSecret) {
    // The command fails both when python3 is missing and when it cannot import plistlib, and its
    // output is discarded to keep the test log readable.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "python3 is not installed";
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLPSettings> entry = newEntry(keychain);
    entry->setPort(5901);
    entry->setIntForKey(6, KSTR("vlp.authType"));
    entry->setBoolForKey(true, KSTR("vlp.enablePrinting"));
    entry->setValueForKey(str("vlp.keyboardModeKeysyms"), KSTR("vlp.keyboardMode"));
    // Chosen to check that the largest unsigned 32-bit value passes through the binary format and
    // JSON without becoming negative.
    entry->setActiveDisplayID(4294967295u);
    entry->setNeedStoreAuth(false);
    // The list and the mode below belong to the session. They are set so that their absence from
    // the device dictionary can be checked at the end.
    entry->setDisplayList(twoMonitorList());
    entry->setDisplayModeID(1, 77);
    // A secret with characters that a binary property list keeps as UTF-16.
    const char* secretUser = "w\xc3\xb6rkload-user";
    // A hex escape in C++ runs on as long as hex digits follow. The characters after the escapes
    // here are "s" and "-", which end them; a letter from a to f in that place would be swallowed
    // and change the byte.
    const char* secretPassword = "p\xc3\xa4ss-\xe2\x82\xac-word";
    entry->setValueForKey(str(secretUser), KSTR("vlp.username"));
    entry->setValueForKey(str(secretPassword), KSTR("vlp.password"));

    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    ASSERT_TRUE(directory.write("entry.plist", entry->persistentData()->byteString()));
    ASSERT_TRUE(directory.write("device.plist", entry->deviceData()->byteString()));

    // Each file as JSON on one line, booleans kept apart from integers.
    const std::string script =
        "import json, plistlib, sys\n"
        "for path in sys.argv[1:]:\n"
        "    with open(path, 'rb') as f:\n"
        "        head = f.read(8)\n"
        "        f.seek(0)\n"
        "        print(json.dumps({'format': head.decode('latin-1'), 'plist': plistlib.load(f)}))\n";
    // The script prints one line for each path in the order of its arguments, so the lines can be
    // matched to the files by position.
    PythonPeer peer;
    ASSERT_TRUE(peer.start(script, {directory.path("entry.plist"), directory.path("device.plist")}));
    std::string deviceLine;
    // The line for entry.plist is the one firstLine() returns, so this read gets the second line,
    // for device.plist.
    ASSERT_TRUE(peer.readLine(&deviceLine, 20.0));

    struct File {
        const char* name;
        std::string line;
        KSmartPtr<KMutableDictionary> ours;
    };
    const File files[] = {{"entry.plist", peer.firstLine(), entry->persistentDictionary()},
                          {"device.plist", deviceLine, entry->deviceDictionary()}};
    for (const File& file : files) {
        // The class is checked because JSON text can hold something other than an object. A broken
        // line gives null here, and the message shows the line.
        KSmartPtr<KDictionary> read(kQueryClass<KDictionary>(KJSON::objectWithString(str(file.line.c_str()))));
        ASSERT_TRUE(read) << file.name << ": " << file.line;
        // A binary property list starts with these eight bytes. This makes sure that the searches
        // below look at the binary form and not at XML.
        EXPECT_EQ("bplist00", text(read->stringForKey(KSTR("format")))) << file.name;
        KSmartPtr<KDictionary> plist = read->dictionaryForKey(KSTR("plist"));
        EXPECT_TRUE(KObject::objectsEqual(file.ours, plist))
            << file.name << "\n ours " << text(file.ours) << "\n read " << file.line;
        // No secret's bytes, in UTF-8 or in the UTF-16 the format uses for such text.
        const std::string bytes = directory.read(file.name);
        for (const char* secret : {secretUser, secretPassword}) {
            // Searches the raw bytes instead of the parsed keys, so a secret would be found
            // wherever it was written, even under an unexpected key.
            EXPECT_EQ(std::string::npos, bytes.find(secret)) << file.name;
            KSmartPtr<KData> wide = str(secret)->dataUsingEncoding(KStringEncodingUTF16BE);
            ASSERT_TRUE(wide);
            std::string units = wide->byteString();
            // The encoder may put a byte order mark in front, but strings inside the file carry
            // none. Left in place, the mark would keep the search from ever matching, and the
            // check would pass without testing anything.
            if (units.compare(0, 2, "\xfe\xff") == 0)
                units.erase(0, 2);
            // Guards the search text itself: a conversion that went wrong and gave next to nothing
            // would make the check meaningless. The user name has 13 characters and the password
            // 11, which makes 26 and 22 bytes.
            ASSERT_GT(units.size(), 20u);
            EXPECT_EQ(std::string::npos, bytes.find(units)) << file.name;
        }
        // Python's json.dumps writes characters outside ASCII as escapes, so the whole secret
        // would not be found in this line even if it were there. The plain ASCII tails of both
        // secrets are searched for instead.
        EXPECT_EQ(std::string::npos, file.line.find("rkload-user")) << file.name;
        EXPECT_EQ(std::string::npos, file.line.find("-word")) << file.name;
    }
    KSmartPtr<KDictionary> persistent = entry->persistentDictionary();
    EXPECT_EQ(5901, persistent->intForKey(KSTR("vlp.port")));
    EXPECT_EQ(6, persistent->intForKey(KSTR("vlp.authType")));
    KSmartPtr<KDictionary> device = entry->deviceDictionary();
    // Presence is checked separately, because the false on the next line would not by itself tell
    // a stored choice from a missing key.
    EXPECT_TRUE(device->objectForKey(KSTR("vlp.needStoreAuth")));
    EXPECT_FALSE(device->boolForKey(KSTR("vlp.needStoreAuth")));
    // Read as a 64-bit number, since the value does not fit into a signed 32-bit one.
    EXPECT_EQ(4294967295LL, device->longLongForKey(KSTR("vlp.activeDisplayID")));
    // Both were set on the entry above, so their absence shows that the device key list filters
    // them out.
    EXPECT_FALSE(device->objectForKey(KSTR("vlp.display.list")));
    EXPECT_FALSE(device->objectForKey(KSTR("vlp.display1ModeID")));
}

}  // namespace
