/*
 * Exercises the part of an entry that does not depend on one protocol: defaults, reading and
 * writing by key, the address rules, tunnel secrets and the printed description. Most tests build
 * an entry through a factory, change it with a keyed write or a typed setter, and then compare the
 * raw dictionary from values() or a getter's answer with the expected result. That dictionary is
 * live, so writing straight into it plants a state without the side effects a setter would have.
 * The credential tests watch two marks on the entry, one for loaded and one for changed secrets.
 */
#include "entries/RFBServerSettings.h"

#include "ModelTestSupport.h"
#include "core/KClassFactory.h"
#include "serialization/KPropertyList.h"

#include "KKeychainMemory.h"

#include <gtest/gtest.h>

namespace {

// A type no protocol class claims, so the base class itself answers.
KSmartPtr<RFBServerSettings> freshEntry() {
    // The null keychain keeps lazy loading of secrets out of the way, so a test sees just what it
    // wrote itself.
    return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeBaseOnly"), str("A"), str("h"), nullptr);
}

TEST(RFBServerSettingsTest, DefaultsFillAnEmptyEntry) {
    // kNew bypasses the factories, which is why the dictionary is still empty here and the
    // defaults can be counted from 0.
    KSmartPtr<RFBServerSettings> entry = kNew<RFBServerSettings>();
    EXPECT_EQ(0u, entry->values()->count());
    entry->applyDefaults();
    KSmartPtr<KMutableDictionary> values = entry->values();
    // Nine keys are the five strings in the table below, the three flags checked by pointer, and
    // serverUid.
    EXPECT_EQ(9u, values->count());
    struct Row {
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"connectionType", "connectionTypeVNC"},
        {"droid.keyboardType", "droid.keyboardType.auto"},
        {"serverKeyboardLayout", "en-US"},
        {"hostOS", "other"},
        {"agent.useAgentKind", "agent.useAgentNone"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(KString::stringsEqual(str(row.value), values->stringForKey(KSTR(row.key))));
    }
    // The comparison is by pointer, so a flag has to be the shared KNumber instance and not just
    // some number with the same value.
    EXPECT_EQ(KNumber::trueNumber().get(), values->objectForKey(KSTR("privacy.storeThumbnail")).get());
    EXPECT_EQ(KNumber::falseNumber().get(), values->objectForKey(KSTR("hideLocalCursor")).get());
    EXPECT_EQ(KNumber::falseNumber().get(), values->objectForKey(KSTR("alwaysShowCursor")).get());
    KSmartPtr<KString> uid = values->stringForKey(KSTR("serverUid"));
    ASSERT_FALSE(uid.isNull());
    EXPECT_EQ(36u, uid->length());
    // A second pass may fill only what is missing. A fresh serverUid here would cut the entry off
    // from its keychain item, which is looked up by that uid.
    entry->applyDefaults();
    EXPECT_TRUE(KString::stringsEqual(uid, entry->values()->stringForKey(KSTR("serverUid"))));
}

TEST(RFBServerSettingsTest, OldAndroidKeyboardKindsAreReplaced) {
    struct Row {
        const char* stored;
        const char* expected;
    };
    // The two autocompletion kinds become auto, the other two pass through. The last row also
    // rules out matching by prefix, since "droid.keyboardType.software" is the beginning of both
    // replaced names.
    const Row rows[] = {
        {"droid.keyboardType.softwareAutoCompletion", "droid.keyboardType.auto"},
        {"droid.keyboardType.softwareNoAutoCompletion", "droid.keyboardType.auto"},
        {"droid.keyboardType.hardware", "droid.keyboardType.hardware"},
        {"droid.keyboardType.software", "droid.keyboardType.software"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
        stored->setObjectForKey(str(row.stored), KSTR("droid.keyboardType"));
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsFromDictionary(stored, nullptr, false);
        EXPECT_TRUE(KString::stringsEqual(str(row.expected), entry->droidKeyboardType()));
    }
}

TEST(RFBServerSettingsTest, WritingNullConnectionTypeDefaultsItAgain) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    // RDP is written first, so the VNC read back below has to come from the default and not from a
    // value that was left alone.
    entry->setValueForKey(KSTR("connectionTypeRDP"), KSTR("connectionType"));
    EXPECT_EQ(0, entry->setValueForKey(nullptr, KSTR("connectionType")));
    EXPECT_TRUE(KString::stringsEqual(KSTR("connectionTypeVNC"), entry->stringForKey(KSTR("connectionType"))));
}

TEST(RFBServerSettingsTest, MachineUIDLivesInsideTheAddress) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    // The uid has no key of its own: writing it rewrites the address as uid plus cloud suffix, and
    // reading it takes the suffix off again. A later change of address therefore changes or
    // removes the uid as well.
    entry->setValueForKey(str("M42"), KSTR("agent.machineUID"));
    KSmartPtr<KString> expected = str("M42")->stringByAppendingString(RFBServerSettings::cloudHostSuffix());
    EXPECT_TRUE(KString::stringsEqual(expected, entry->address()));
    EXPECT_TRUE(entry->values()->objectForKey(KSTR("agent.machineUID")).isNull());
    EXPECT_TRUE(KString::stringsEqual(str("M42"), entry->stringForKey(KSTR("agent.machineUID"))));

    struct Row {
        const char* address;
    };
    // None of these carries the cloud suffix, so no uid can be read from them. The empty and
    // one-letter addresses cover the shortest input for the suffix check.
    const Row plain[] = {{"host.example"}, {""}, {"x"}};
    for (const Row& row : plain) {
        SCOPED_TRACE(row.address);
        entry->setAddress(str(row.address));
        EXPECT_TRUE(entry->valueForKey(KSTR("agent.machineUID")).isNull());
    }
    // A value that is not a string empties the address instead of leaving it alone; before this
    // write it was "x" from the last row.
    entry->setValueForKey(KNumber::numberWithInt(3), KSTR("agent.machineUID"));
    EXPECT_TRUE(KString::stringsEqual(KSTR(""), entry->address()));
}

TEST(RFBServerSettingsTest, AddressChangeDropsTheHardwareAddress) {
    struct Row {
        const char* name;
        bool tunnelServer;
        const char* address;
        const char* tunnelHost;
        bool macKept;
    };
    // Without ssh.tunnelUID the hardware address goes with the address, so a to b drops it. With
    // ssh.tunnelUID it goes with the tunnel host: a to b keeps it, t1 to t2 drops it, and writing
    // t1 again keeps it.
    const Row rows[] = {
        {"sameAddress", false, "a", nullptr, true},
        {"otherAddress", false, "b", nullptr, false},
        {"tunnelServerOtherAddress", true, "b", nullptr, true},
        {"tunnelServerOtherTunnelHost", true, "a", "t2", false},
        {"tunnelServerSameTunnelHost", true, "a", "t1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry =
            RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), str("A"), str("a"), nullptr);
        // Both tunnel values are planted before the hardware address is set, so just the two
        // setter calls further down can drop it.
        entry->values()->setObjectForKey(str("t1"), KSTR("ssh.tunnelHost"));
        if (row.tunnelServer)
            entry->values()->setObjectForKey(str("T-UID"), KSTR("ssh.tunnelUID"));
        entry->setMacAddress(KData::dataWithBytes("\x01\x02\x03\x04\x05\x06", 6));
        entry->setAddress(str(row.address));
        if (row.tunnelHost)
            entry->setSSHTunnelHost(str(row.tunnelHost));
        EXPECT_EQ(row.macKept, !entry->macAddress().isNull());
    }
}

TEST(RFBServerSettingsTest, ClipboardFlagsReadOnlyNumbers) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    EXPECT_FALSE(entry->isClipboardAutoSyncAvailable());
    // The text "1" must read as false and not be converted; the setter then replaces it with a
    // value the getter accepts.
    entry->values()->setObjectForKey(str("1"), KSTR("clipboard.isAutoSyncAvailable"));
    EXPECT_FALSE(entry->isClipboardAutoSyncAvailable());
    entry->setClipboardAutoSyncAvailable(true);
    EXPECT_TRUE(entry->isClipboardAutoSyncAvailable());
}

TEST(RFBServerSettingsTest, OnlySecretsMarkCredentialsChanged) {
    struct Row {
        const char* key;
        bool changes;
    };
    // The mark makes the next save write the keychain item. The three secrets raise it, while a
    // note and even the tunnel user name do not.
    const Row rows[] = {
        {"ssh.tunnelPassword", true},
        {"ssh.tunnelPublicKeyPassphrase", true},
        {"ssh.tunnelPrivateKeyPathContent", true},
        {"notes", false},
        {"ssh.tunnelUsername", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<RFBServerSettings> entry = freshEntry();
        entry->setValueForKey(str("s3cret"), KSTR(row.key));
        EXPECT_EQ(row.changes, entry->credentialsChanged());
    }
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    // The choice to store is no secret itself, but it decides what may be kept, so it raises the
    // same mark.
    entry->setSSHTunnelNeedStoreAuth(true);
    EXPECT_TRUE(entry->credentialsChanged());
}

TEST(RFBServerSettingsTest, ReadingASecretLoadsTheItemFirst) {
    struct Row {
        const char* name;
        bool keychain;
        const char* key;
        bool loaded;
    };
    // Loading is lazy: reading a secret key starts it, reading another key does not, and without a
    // keychain the entry stays unloaded even after a secret was read.
    const Row rows[] = {
        {"secretWithKeychain", true, "ssh.tunnelPassword", true},
        {"otherKeyWithKeychain", true, "notes", false},
        {"secretWithoutKeychain", false, "ssh.tunnelPassword", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This keychain holds no item, so "loaded" means that the load was attempted, not that
        // something was found.
        KSmartPtr<KKeychain> keychain = row.keychain ? KSmartPtr<KKeychain>(kNew<KKeychainMemory>()) : nullptr;
        KSmartPtr<RFBServerSettings> entry =
            RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeBaseOnly"), str("A"), str("h"), keychain);
        EXPECT_FALSE(entry->credentialsLoaded());
        entry->valueForKey(KSTR(row.key));
        EXPECT_EQ(row.loaded, entry->credentialsLoaded());
    }
}

TEST(RFBServerSettingsTest, UnstoredTunnelSecretStaysInMemoryButMarksTheItem) {
    for (bool store : {false, true}) {
        SCOPED_TRACE(store);
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsFromDictionary(nullptr, nullptr, true);
        // Both values go in raw because the setters would raise the changed mark themselves and
        // hide what clearUnstoredAuthInfo does.
        entry->values()->setObjectForKey(store ? KNumber::trueNumber() : KNumber::falseNumber(),
                                         KSTR("ssh.tunnelNeedStoreAuth"));
        entry->values()->setObjectForKey(str("pw"), KSTR("ssh.tunnelPassword"));
        entry->clearUnstoredAuthInfo();
        // With storing off, the call raises the mark but leaves the tunnel password in memory.
        // RFBSettings treats its own logins differently: there the same call removes the
        // passwords.
        EXPECT_EQ(!store, entry->credentialsChanged());
        EXPECT_FALSE(entry->stringForKey(KSTR("ssh.tunnelPassword")).isNull());
    }
}

TEST(RFBServerSettingsTest, DescriptionHidesSecrets) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    entry->setSSHTunnelPassword(str("pw-visible-nowhere"));
    entry->setSSHTunnelPublicKeyPassphrase(str("phrase-visible-nowhere"));
    entry->values()->setObjectForKey(KData::dataWithBytes("KEYBYTES", 8), KSTR("ssh.tunnelPrivateKeyPathContent"));
    std::string text = entry->description()->UTF8String();
    EXPECT_EQ(std::string::npos, text.find("visible-nowhere"));
    // "4B455942" is "KEYB" in hexadecimal (K is 4B, E 45, Y 59, B 42), the start of the key
    // content, so this catches data printed as a hex dump.
    EXPECT_EQ(std::string::npos, text.find("4B455942"));
    EXPECT_NE(std::string::npos, text.find("ssh.tunnelPassword"));
    EXPECT_EQ(0u, text.find("RFBServerSettings "));
    // The entry itself still holds the secret.
    EXPECT_TRUE(KString::stringsEqual(str("pw-visible-nowhere"), entry->stringForKey(KSTR("ssh.tunnelPassword"))));
}

TEST(RFBServerSettingsTest, AnswersItsClassNames) {
    KSmartPtr<RFBServerSettings> entry = freshEntry();
    for (const char* name : {RFBServerSettings_statics::typeNameVal, VLCommonSettings_statics::typeNameVal,
                             VLSettingsModel_statics::typeNameVal, VLSettingsModelBuilder_statics::typeNameVal})
        EXPECT_EQ(static_cast<void*>(entry.get()), entry->queryClass(name)) << name;
    // The base accepts a missing type, while RFBSettings refuses null, so an entry without a type
    // does not become a VNC entry.
    EXPECT_TRUE(entry->acceptsConnectionType(nullptr));
    EXPECT_FALSE(entry->acceptsConnectionType(KSTR("connectionTypeVNC")));
}

}  // namespace
