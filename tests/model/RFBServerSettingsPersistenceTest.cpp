/*
 * Checks which values of an entry leave memory and how they come back: the split into persistent
 * dictionary, device dictionary and credentials, the way a stored dictionary becomes an entry
 * again, and what isEqual() and copy() make of the values. A protocol class defined here is
 * registered with the shared class factory, so that choosing a class by connection type can be
 * seen without a real protocol. That registration is not undone, and the shared policy object is
 * changed by one test and put back, so both are state the tests have in common.
 */
#include "entries/RFBServerSettings.h"

#include "ModelTestSupport.h"
#include "core/KClassFactory.h"
#include "entries/VLGlobalPolicy.h"
#include "serialization/KPropertyList.h"

#include "KKeychainMemory.h"

#include <gtest/gtest.h>

namespace {

// Any stored object counts as present, a false number included. Only a missing key gives false.
bool hasKey(KDictionary* dictionary, const char* key) { return !dictionary->objectForKey(KSTR(key)).isNull(); }

// A type no protocol class claims, so the base class itself answers.
KSmartPtr<RFBServerSettings> freshEntry() {
    // The entry has no keychain, so the secrets these tests see are the ones they set themselves.
    return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeBaseOnly"), str("A"), str("h"), nullptr);
}

// Has to stand before the class, which uses the name declared here as a template argument of its
// own base.
K_CLASS_STATICS(TestProtocolSettings);

// A protocol class of the tests' own, for a type no real protocol class claims.
class TestProtocolSettings : public KInherits<RFBServerSettings, TestProtocolSettings_statics::typeNameVal> {
public:
    // Decides whether an entry of the given type is created as this class. A null type is
    // declined, so an entry without a type is never claimed here.
    bool acceptsConnectionType(KString* type) override {
        return type && KString::stringsEqual(type, KSTR("connectionTypeTestOnly"));
    }
    // Contributes to the list of keys that persistentDictionary() writes. The base class filters
    // the result, which the second key is there to prove.
    void addPersistentProperties(KMutableArray* keys) override {
        keys->addObject(KSTR("test.persistent"));
        // Listed by mistake: a secret must still stay out of the files.
        keys->addObject(KSTR("ssh.tunnelPassword"));
    }
};

// Several tests need the class and each may run alone or in any order, so each calls this first
// and the flag keeps the factory from getting the same creator twice.
void registerTestProtocolOnce() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Registered under the interface name of RFBServerSettings, which is how the settings
    // factories come to consider this class for a connection type.
    KClassFactory::shared()->registerCreatorForInterface(TestProtocolSettings_statics::typeNameVal,
                                                         RFBServerSettings_statics::typeNameVal,
                                                         kCreateObject<TestProtocolSettings>, 1);
}

// Follows a new entry's keys to where they belong: identity and name go to the persistent
// dictionary, hideLocalCursor to the device one, and the password to neither.
TEST(RFBServerSettingsPersistenceTest, FreshEntrySplitsItsKeys) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    // Set on purpose, since the absence of a password would prove nothing if there were none.
    entry->setSSHTunnelPassword(str("pw"));
    KSmartPtr<KMutableDictionary> persistent = entry->persistentDictionary();
    for (const char* key : {"connectionType", "serverUid", "name", "address", "privacy.storeThumbnail"})
        EXPECT_TRUE(hasKey(persistent, key)) << key;
    // The agent kind is written only where the policy allows the cloud, so the expectation asks
    // the policy instead of assuming one answer.
    EXPECT_EQ(globalPolicyAllowsCloud(), hasKey(persistent, "agent.useAgentKind"));
    for (const char* key : {"hideLocalCursor", "ssh.tunnelPassword", "hostOS", "serverKeyboardLayout"})
        EXPECT_FALSE(hasKey(persistent, key)) << key;
    KSmartPtr<KMutableDictionary> device = entry->deviceDictionary();
    EXPECT_TRUE(hasKey(device, "hideLocalCursor"));
    EXPECT_FALSE(hasKey(device, "ssh.tunnelPassword"));

    // Sends both dictionaries through their serialized bytes and back. Equality shows that the
    // data methods write the same content and that each value survives the format.
    KSmartPtr<KObject> reread = KPropertyList::propertyListWithData(entry->persistentData());
    EXPECT_TRUE(KObject::objectsEqual(persistent, reread));
    KSmartPtr<KObject> rereadDevice = KPropertyList::propertyListWithData(entry->deviceData());
    EXPECT_TRUE(KObject::objectsEqual(device, rereadDevice));
}

TEST(RFBServerSettingsPersistenceTest, PolicyWithoutCloudKeepsAgentKeysOut) {
    // This is the shared instance, so a change would reach tests that run later. The old value is
    // kept and restored at the end. The loop uses only EXPECT checks, because a failing ASSERT
    // would return before the restoring line.
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_FALSE(policy.isNull());
    bool before = policy->cloudEnabled();
    for (bool cloud : {false, true}) {
        SCOPED_TRACE(cloud);
        policy->setCloudEnabled(cloud);
        KSmartPtr<RFBServerSettings> entry = freshEntry();
        // Gives the entry an agent port, so that its absence without cloud is the policy's doing
        // and not just a key nobody set.
        entry->setValueForKey(KNumber::numberWithInt(5950), KSTR("agent.port"));
        KSmartPtr<KMutableDictionary> persistent = entry->persistentDictionary();
        EXPECT_EQ(cloud, hasKey(persistent, "agent.useAgentKind"));
        EXPECT_EQ(cloud, hasKey(persistent, "agent.port"));
    }
    policy->setCloudEnabled(before);
}

// The path of the private key is a device value and kept only for public key authentication. The
// key's content is a secret: it goes to the credentials and to neither file.
TEST(RFBServerSettingsPersistenceTest, PrivateKeyPathFollowsAuthTypeAndContentStaysOut) {
    struct Row {
        const char* authType;
        bool pathStored;
    };
    const Row rows[] = {
        {"ssh.tunnelAuthType.publickey", true},
        {"ssh.tunnelAuthType.passwordOrInteractive", false},
        {nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.authType ? row.authType : "none");
        KSmartPtr<RFBServerSettings> entry = freshEntry();
        entry->setSSHTunnelAuthType(row.authType ? str(row.authType).get() : nullptr);
        // Path and content are put straight into the values in every row, also where the
        // authentication type has no use for them, so only the filtering on the way out can make
        // them disappear.
        entry->values()->setObjectForKey(str("/home/u/.ssh/id"), KSTR("ssh.tunnelPrivateKeyPath"));
        entry->values()->setObjectForKey(KData::dataWithBytes("KEY", 3), KSTR("ssh.tunnelPrivateKeyPathContent"));
        KSmartPtr<KMutableDictionary> device = entry->deviceDictionary();
        EXPECT_EQ(row.pathStored, hasKey(device, "ssh.tunnelPrivateKeyPath"));
        EXPECT_FALSE(hasKey(device, "ssh.tunnelPrivateKeyPathContent"));
        EXPECT_FALSE(hasKey(entry->persistentDictionary(), "ssh.tunnelPrivateKeyPathContent"));
        KSmartPtr<KMutableDictionary> credentials = KMutableDictionary::mutableDictionary();
        entry->fillCredentialsDictionary(credentials);
        // Expected in all three rows: filling the credentials does not depend on the
        // authentication type.
        EXPECT_TRUE(hasKey(credentials, "ssh.tunnelPrivateKeyPathContent"));
    }
}

// Two conversions from one stored dictionary: first with a type the test class claims and with
// device values, then with a type nobody claims and without them.
TEST(RFBServerSettingsPersistenceTest, FromDictionaryPicksClassAndMergesDeviceValues) {
    registerTestProtocolOnce();
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    stored->setObjectForKey(KSTR("connectionTypeTestOnly"), KSTR("connectionType"));
    stored->setObjectForKey(str("x"), KSTR("name"));
    stored->setObjectForKey(KNumber::falseNumber(), KSTR("hideLocalCursor"));
    stored->setObjectForKey(str("U-1"), KSTR("serverUid"));
    KSmartPtr<KMutableDictionary> device = KMutableDictionary::mutableDictionary();
    // Contradicts the false stored above. The entry must come out with true, so device values win
    // over those of the entry file.
    device->setObjectForKey(KNumber::trueNumber(), KSTR("hideLocalCursor"));

    // With true as the last argument the entry starts with its credentials marked as loaded and
    // unchanged.
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsFromDictionary(stored, device, true);
    EXPECT_NE(nullptr, kQueryClass<TestProtocolSettings>(entry));
    EXPECT_TRUE(entry->hideLocalCursor());
    EXPECT_TRUE(entry->credentialsLoaded());
    EXPECT_FALSE(entry->credentialsChanged());
    EXPECT_TRUE(KString::stringsEqual(str("U-1"), entry->serverUid()));
    // The key was never put into the dictionary, so finding it would mean the entry had worked on
    // the caller's object instead of its own.
    EXPECT_FALSE(hasKey(stored, "hostOS")) << "the caller's dictionary is not changed";

    stored->setObjectForKey(KSTR("connectionTypeNobodyTakes"), KSTR("connectionType"));
    // A secret found among the stored values marks the credentials as changed, in contrast to the
    // first conversion, which had none.
    stored->setObjectForKey(str("pw"), KSTR("ssh.tunnelPassword"));
    KSmartPtr<RFBServerSettings> plain = RFBServerSettings::settingsFromDictionary(stored, nullptr, false);
    // With no class claiming the type, the result is still an entry and not null, and the unknown
    // type text is kept as it was.
    EXPECT_EQ(nullptr, kQueryClass<TestProtocolSettings>(plain));
    EXPECT_TRUE(KString::stringsEqual(KSTR("connectionTypeNobodyTakes"), plain->stringForKey(KSTR("connectionType"))));
    EXPECT_TRUE(plain->credentialsChanged());
}

// The test class lists one harmless key and one secret as persistent. The first has to appear, the
// second has to be held back although the class asked for it.
TEST(RFBServerSettingsPersistenceTest, ProtocolKeysJoinTheListsButSecretsNever) {
    registerTestProtocolOnce();
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeTestOnly"), str("A"), str("h"), nullptr);
    ASSERT_NE(nullptr, kQueryClass<TestProtocolSettings>(entry));
    // Both keys are given values first, since a key without a value would be missing for that
    // reason alone.
    entry->setValueForKey(str("v"), KSTR("test.persistent"));
    entry->setSSHTunnelPassword(str("pw"));
    KSmartPtr<KMutableDictionary> persistent = entry->persistentDictionary();
    EXPECT_TRUE(hasKey(persistent, "test.persistent"));
    EXPECT_FALSE(hasKey(persistent, "ssh.tunnelPassword"));
}

// Two entries are equal when what would be saved of them is equal. Values kept only in memory make
// no difference, while a device value, a persistent value or a stored secret does.
TEST(RFBServerSettingsPersistenceTest, EqualityIgnoresMemoryOnlyKeys) {
    struct Row {
        const char* name;
        void (*change)(RFBServerSettings*);
        bool equal;
    };
    const Row rows[] = {
        {"clipboardOnly", [](RFBServerSettings* e) { e->setClipboardCanUserSend(true); }, true},
        {"cloudTokenOnly", [](RFBServerSettings* e) { e->setCloudConnectToken(KSTR("t")); }, true},
        {"deviceKey", [](RFBServerSettings* e) { e->setHideLocalCursor(true); }, false},
        {"persistentKey", [](RFBServerSettings* e) { e->setName(KSTR("B")); }, false},
        {"storedSecret", [](RFBServerSettings* e) { e->setSSHTunnelPassword(KSTR("pw")); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> first = freshEntry();
        // A tunnel whose password is stored, so that the password is part of the saved entry.
        first->setUseSSHTunnel(true);
        // Needed for the "storedSecret" row: without the wish to store it, the password is left
        // out of the comparison, as the end of this test shows.
        first->setSSHTunnelNeedStoreAuth(true);
        first->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
        first->setSSHTunnelPassword(KSTR("old"));
        KSmartPtr<KObject> copied = first->copy();
        KSmartPtr<RFBServerSettings> second(kQueryClass<RFBServerSettings>(copied));
        ASSERT_FALSE(second.isNull());
        // Checked before the change, so that an inequality afterwards can only come from the row's
        // one call.
        EXPECT_TRUE(first->isEqual(second));
        row.change(second);
        EXPECT_EQ(row.equal, first->isEqual(second));
    }
    // A secret the user chose not to store is no part of what is saved.
    KSmartPtr<RFBServerSettings> unstored = freshEntry();
    unstored->setUseSSHTunnel(true);
    unstored->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
    unstored->setSSHTunnelPassword(KSTR("one"));
    // The copy is a temporary that ends with this statement, and the smart pointer takes its own
    // hold on the object before that.
    KSmartPtr<RFBServerSettings> other(kQueryClass<RFBServerSettings>(unstored->copy()));
    ASSERT_FALSE(other.isNull());
    // The passwords are now "one" and "two", and the entries still count as equal because neither
    // would be saved.
    other->setSSHTunnelPassword(KSTR("two"));
    EXPECT_TRUE(unstored->isEqual(other));

    // Null and an object of another class must give a plain false.
    EXPECT_FALSE(freshEntry()->isEqual(nullptr));
    EXPECT_FALSE(freshEntry()->isEqual(KSTR("x")));
}

// The copy is shallow: it has a dictionary of its own, but the objects in it and the keychain are
// those of the original.
TEST(RFBServerSettingsPersistenceTest, CopySharesValuesButNotTheDictionary) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    entry->setKeychain(keychain);
    KSmartPtr<KObject> copied = entry->copy();
    RFBServerSettings* copy = kQueryClass<RFBServerSettings>(copied);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(keychain.get(), copy->keychain().get());
    EXPECT_NE(entry->values().get(), copy->values().get());
    // Compares addresses, so an equal but duplicated serverUid would fail. The copy also keeps the
    // identity of the original and gets no new uid.
    EXPECT_EQ(entry->values()->objectForKey(KSTR("serverUid")).get(),
              copy->values()->objectForKey(KSTR("serverUid")).get());
    // Replaces the object in the copy's dictionary only, so the original must still be called "A".
    copy->setName(KSTR("other"));
    EXPECT_TRUE(KString::stringsEqual(str("A"), entry->name()));
}

// The third argument of the cloud factory is the machine, so "M-7" has to arrive under
// "agent.machineUID" and the agent kind has to be set without a further call.
TEST(RFBServerSettingsPersistenceTest, CloudFactoryMarksTheAgent) {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::cloudSettingsWithConnectionType(KSTR("connectionTypeVLP"), str("Mac"), str("M-7"), nullptr);
    EXPECT_TRUE(KString::stringsEqual(KSTR("agent.useCloud"), entry->useAgentKind()));
    EXPECT_TRUE(KString::stringsEqual(str("M-7"), entry->stringForKey(KSTR("agent.machineUID"))));
    // A null type is not an error: the entry becomes a VNC one.
    KSmartPtr<RFBServerSettings> untyped =
        RFBServerSettings::settingsWithConnectionType(nullptr, str("n"), str("a"), nullptr);
    EXPECT_TRUE(KString::stringsEqual(KSTR("connectionTypeVNC"), untyped->stringForKey(KSTR("connectionType"))));
}

}  // namespace

// An entry file with a single "categoryUID" text must keep its category when it is loaded,
// renamed, written and loaded again.
TEST(RFBServerSettingsPersistenceTest, OldSingleCategorySurvivesRewritingTheEntryFile) {
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    stored->setObjectForKey(str("connectionTypeVNC"), str("connectionType"));
    stored->setObjectForKey(str("h.lan"), str("address"));
    stored->setObjectForKey(str("CAT-A"), str("categoryUID"));
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsFromDictionary(stored, nullptr, false);
    entry->setName(str("renamed"));
    // Parses the real bytes, so the second load sees just what a file would hold and nothing left
    // in memory.
    KSmartPtr<KObject> file = KPropertyList::propertyListWithData(entry->persistentData());
    KSmartPtr<RFBServerSettings> reread =
        RFBServerSettings::settingsFromDictionary(kQueryClass<KDictionary>(file), nullptr, false);
    ASSERT_FALSE(reread.isNull());
    // The category went in as a plain text and comes out as a list of one element.
    EXPECT_EQ("[\"CAT-A\"]", show(reread->categories()));
    EXPECT_EQ(std::string("renamed"), KString::UTF8String(reread->name()));
}
