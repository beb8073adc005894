/*
 * Checks how RDPSettings stores, defaults, saves and clears its values, and how a gateway carried
 * inside an entry moves out into an RDGServerSettings. Most tests build an entry through newEntry,
 * change values by key and compare what the accessors, key lists or credential payload give back.
 * The keychain tests hand one in-memory keychain to the entry and to its reread copy, so secrets
 * travel through that keychain while the other values go through the entry's own data. The gateway
 * tests share entryCarryingGateway, which fills the keys that migration later takes away.
 */
#include "entries/RDPSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "entries/RDGServerSettings.h"
#include "serialization/KPropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Without an argument the entry has no keychain, which is enough for tests that stay in memory.
// Tests that save credentials pass one in.
KSmartPtr<RDPSettings> newEntry(KKeychain* keychain = nullptr) {
    return newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan", keychain);
}

// Keeps the order of the array, since the key list tests compare order as well as content. The
// array must not be null and must hold KString items.
std::vector<std::string> keysOf(KArray* keys) {
    std::vector<std::string> names;
    for (uint64_t i = 0; i < keys->count(); ++i)
        names.push_back(kQueryClass<KString>(keys->objectPointerAtIndex(i))->UTF8String());
    return names;
}

// Absence and a wrong class both read as "(null)", so an expectation of "nothing there" is an
// ordinary string comparison.
std::string textOf(KObject* object) {
    KString* text = kQueryClass<KString>(object);
    return text ? text->UTF8String() : "(null)";
}

// Three ways of making an entry are tried: by class, from a stored dictionary and by connection
// type. The RDP class must come out for the RDP type and not for the VNC one.
TEST(RDPSettingsTest, FactoriesPickTheRDPClassForItsTypeOnly) {
    KSmartPtr<RDPSettings> entry = newEntry();
    ASSERT_FALSE(entry.isNull());
    EXPECT_STREQ("RDPSettings", entry->className());
    // Asking for the class itself or for one of its bases must give the same address. Comparing as
    // void* keeps the compiler from adjusting the pointers first.
    for (const char* name : {RDPSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal,
                             VLCommonSettings_statics::typeNameVal, VLSettingsModel_statics::typeNameVal,
                             VLSettingsModel::builderTypeName})
        EXPECT_EQ(static_cast<void*>(entry.get()), entry->queryClass(name)) << name;

    // The dictionary names no class, just a connection type, and the base class factory has to
    // choose RDPSettings from that. The port shows that the stored values arrive too.
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    stored->setObjectForKey(KSTR("connectionTypeRDP"), KSTR("connectionType"));
    stored->setObjectForKey(KNumber::numberWithInt(3390), KSTR("rdp.port"));
    KSmartPtr<RFBServerSettings> fromFile = RFBServerSettings::settingsFromDictionary(stored, nullptr, false);
    ASSERT_NE(nullptr, kQueryClass<RDPSettings>(fromFile));
    EXPECT_EQ(3390, fromFile->port());

    KSmartPtr<RFBServerSettings> vnc =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), str("v"), str("h"), nullptr);
    EXPECT_EQ(nullptr, kQueryClass<RDPSettings>(vnc));

    EXPECT_FALSE(entry->acceptsConnectionType(nullptr));
    EXPECT_FALSE(entry->acceptsConnectionType(KSTR("connectionTypeVNC")));
    EXPECT_TRUE(entry->acceptsConnectionType(KSTR("connectionTypeRDP")));
}

// A default is an answer to a read and leaves no trace in the stored values. Were it stored, a
// later change of the default would not reach existing entries.
TEST(RDPSettingsTest, DefaultsAreAnsweredButNeverStored) {
    struct Row {
        const char* key;
        const char* text;  // a text default, or null for a number
        // Expected number for rows without text; a text row leaves it at 0 and it isn't looked at.
        int32_t number;
        // Marks a number that must be the shared true or false object, not just an equal 1 or 0.
        bool isFlag;
    };
    const Row rows[] = {
        {"rdp.needStoreAuth", nullptr, 1, true},
        {"rdp.tsgNeedStoreAuth", nullptr, 1, true},
        {"rdp.desktopSizeProfile", "rdp.desktopSizeProfileAutofit", 0, false},
        {"rdp.desktopWidth", nullptr, 1024, false},
        {"rdp.desktopHeight", nullptr, 768, false},
        {"rdp.desktopScaleProfile", "rdp.desktopScaleProfileAuto", 0, false},
        {"rdp.colorDepth", nullptr, 32, false},
        {"rdp.useMultimon", nullptr, 0, true},
        {"rdp.consoleSession", nullptr, 0, true},
        {"rdp.keyboardMode", "vnc.keyboardModeUnicode", 0, false},
        {"rdp.performanceProfile", "rdp.performanceProfileAuto", 0, false},
        {"rdp.enableWallpaper", nullptr, 1, true},
        {"rdp.enableFullWindowDrag", nullptr, 1, true},
        {"rdp.enableMenuAnimations", nullptr, 1, true},
        {"rdp.enableTheming", nullptr, 1, true},
        {"rdp.enableCursorShadow", nullptr, 1, true},
        {"rdp.enableCursorSettings", nullptr, 1, true},
        {"rdp.enableFontSmoothing", nullptr, 1, true},
        {"rdp.enableDesktopComposition", nullptr, 0, true},
        {"rdp.enableNSCodec", nullptr, 0, true},
        {"rdp.enableRemoteFX", nullptr, 0, true},
        {"rdp.RemoteFXMode", "rdp.RemoteFXMode.video", 0, false},
        {"rdp.enableEGFX", nullptr, 0, true},
        {"rdp.optimizeForRetina", nullptr, 0, true},
        {"rdp.enableUSBDR", nullptr, 0, true},
        {"rdp.redirectSound", "rdp.redirectSoundQualityDynamic", 0, false},
        {"rdp.redirectSoundRecording", nullptr, 0, true},
        {"rdp.redirectPrinters", nullptr, 0, true},
        {"rdp.redirectFilesMode", "rdp.redirectDisksMode.none", 0, false},
        {"rdp.compression", nullptr, 0, true},
        {"rdp.remoteAppMode", nullptr, 0, true},
        {"rdp.tsmfEnabled", nullptr, 0, true},
        {"rdp.enableNLA", nullptr, 1, true},
        {"clipboard.isAutoSyncEnabled", nullptr, 1, true},
    };
    KSmartPtr<RDPSettings> entry = newEntry();
    KSmartPtr<KMutableDictionary> values = entry->values();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KString> key = str(row.key);
        // Looked up before the default is asked for, so the value read next can't have come from
        // storage.
        EXPECT_TRUE(values->objectForKey(key).isNull());
        KSmartPtr<KObject> value = entry->valueForKey(key);
        ASSERT_FALSE(value.isNull());
        if (row.text) {
            EXPECT_EQ(row.text, textOf(value));
        } else if (row.isFlag) {
            KSmartPtr<KObject> shared = row.number ? KNumber::trueNumber() : KNumber::falseNumber();
            // Compares addresses on purpose: a separate number object holding 1 would fail here.
            EXPECT_EQ(shared.get(), value.get());
        } else {
            KNumber* number = kQueryClass<KNumber>(value);
            ASSERT_NE(nullptr, number);
            // The stored kind matters as well as the value; a 64-bit number holding 1024 would not
            // do for the desktop width.
            EXPECT_EQ(KNumberTypeInt32, number->type());
            EXPECT_EQ(row.number, number->intValue());
        }
    }
    // These keys have no default, including a made-up one. Asking defaultValueForKeyInternal
    // directly leaves out whatever valueForKey might find elsewhere.
    for (const char* key : {"rdp.port", "rdp.username", "rdp.password", "rdp.domain", "rdpTsg.UID", "rdp.tsgEnabled",
                            "rdp.tsgHost", "rdp.tsgPort", "rdp.disableEGFXH264", "rdp.ignoreCert", "rdp.certStore",
                            "rdp.alternateShell", "rdp.redirectDisksCustomFolder", "rdp.notAKey"})
        EXPECT_TRUE(entry->defaultValueForKeyInternal(str(key)).isNull()) << key;
    // The loop above found no default under "rdp.port", so 3389 comes from port() itself. Code
    // that reads the key directly won't see it.
    EXPECT_EQ(3389, entry->port());
    EXPECT_EQ("RDP", textOf(entry->protocolName()));
    EXPECT_TRUE(entry->needStoreAuth());
    EXPECT_TRUE(entry->isClipboardAutoSyncEnabled());
}

TEST(RDPSettingsTest, PortIsStoredDirectlyAndReadAs32Bits) {
    KSmartPtr<RDPSettings> entry = newEntry();
    EXPECT_FALSE(entry->credentialsChanged());
    entry->setPort(3390);
    EXPECT_EQ(3390, entry->port());
    EXPECT_EQ(3390, entry->values()->intForKey(KSTR("rdp.port")));
    // Changing the port must not mark the credentials as changed.
    EXPECT_FALSE(entry->credentialsChanged());
    // A stored value beyond 32 bits reads as its low half, as every other 32-bit reader does.
    entry->setPort(5000000000LL);
    // 5000000000 - 4294967296 = 705032704, the part that fits in the low 32 bits.
    EXPECT_EQ(705032704, entry->port());
    // Text under the port key isn't parsed: port() answers 3389 as if nothing were stored, not
    // 3391.
    entry->setValueForKey(str("3391"), KSTR("rdp.port"));
    EXPECT_EQ(3389, entry->port());
}

// The user name decides the result: with it, a domain is put in front with a backslash, and
// without it the answer is null even when a domain is set.
TEST(RDPSettingsTest, AuthUsernameJoinsDomainAndUser) {
    struct Row {
        const char* domain;
        const char* user;
        const char* expected;
    };
    const Row rows[] = {
        {"CORP", "alice", "CORP\\alice"}, {"", "alice", "alice"},       {nullptr, "alice", "alice"},
        {"CORP", nullptr, "(null)"},      {nullptr, nullptr, "(null)"},
    };
    for (const Row& row : rows) {
        // Null is shown as "-" in the trace, because building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(row.domain ? row.domain : "-") + "/" + (row.user ? row.user : "-"));
        KSmartPtr<RDPSettings> entry = newEntry();
        // A null in the row means that the key is left unset, not that null is stored under it.
        if (row.domain)
            entry->setValueForKey(str(row.domain), KSTR("rdp.domain"));
        if (row.user)
            entry->setValueForKey(str(row.user), KSTR("rdp.username"));
        EXPECT_EQ(row.expected, textOf(entry->authUsername()));
    }
}

// The call returns 0 and fills in the size for fixed and custom profiles, and returns -1 for those
// that don't name one.
TEST(RDPSettingsTest, DesktopSizeOfEveryProfile) {
    struct Row {
        const char* profile;
        KResult result;
        int64_t width;
        int64_t height;
    };
    // No profile, autofit, full screen and an unknown name have no size of their own. 2732x2048
    // and 2208x1242 are missing from the form's choices but still have to work when stored. The
    // custom row sets no numbers and so gets the default 1024 by 768.
    const Row rows[] = {
        {nullptr, -1, 0, 0},
        {"rdp.desktopSizeProfileAutofit", -1, 0, 0},
        {"rdp.desktopSizeProfileFullscreen", -1, 0, 0},
        {"rdp.desktopSizeProfileNoSuchSize", -1, 0, 0},
        {"rdp.desktopSizeProfile2732x2048", 0, 2732, 2048},
        {"rdp.desktopSizeProfile2208x1242", 0, 2208, 1242},
        {"rdp.desktopSizeProfile2048x1536", 0, 2048, 1536},
        {"rdp.desktopSizeProfile1920x1080", 0, 1920, 1080},
        {"rdp.desktopSizeProfile1440x900", 0, 1440, 900},
        {"rdp.desktopSizeProfile1334x750", 0, 1334, 750},
        {"rdp.desktopSizeProfile1280x1024", 0, 1280, 1024},
        {"rdp.desktopSizeProfile1280x800", 0, 1280, 800},
        {"rdp.desktopSizeProfile1136x640", 0, 1136, 640},
        {"rdp.desktopSizeProfile1024x768", 0, 1024, 768},
        {"rdp.desktopSizeProfile1024x640", 0, 1024, 640},
        {"rdp.desktopSizeProfile960x640", 0, 960, 640},
        {"rdp.desktopSizeProfile800x600", 0, 800, 600},
        {"rdp.desktopSizeProfileCustom", 0, 1024, 768},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile ? row.profile : "(none)");
        KSmartPtr<RDPSettings> entry = newEntry();
        if (row.profile)
            entry->setValueForKey(str(row.profile), KSTR("rdp.desktopSizeProfile"));
        // -7 is no size that a row expects. If it is still there after a failed call, the call
        // left the caller's struct alone.
        KIntSize size = {-7, -7};
        EXPECT_EQ(row.result, entry->desktopSize(&size));
        EXPECT_EQ(row.result == 0 ? row.width : -7, size.width);
        EXPECT_EQ(row.result == 0 ? row.height : -7, size.height);
    }
    // With the custom profile the size comes from the two stored numbers. The negative height
    // comes back unchanged, so callers can't count on a positive size.
    KSmartPtr<RDPSettings> custom = newEntry();
    custom->setValueForKey(KSTR("rdp.desktopSizeProfileCustom"), KSTR("rdp.desktopSizeProfile"));
    custom->setIntForKey(1280, KSTR("rdp.desktopWidth"));
    custom->setIntForKey(-720, KSTR("rdp.desktopHeight"));
    KIntSize size = {0, 0};
    EXPECT_EQ(0, custom->desktopSize(&size));
    EXPECT_EQ(1280, size.width);
    EXPECT_EQ(-720, size.height);
}

// The persistent list depends on the entry's current switches, so it has to be asked for again
// after a switch changes.
TEST(RDPSettingsTest, KeyListsFollowTheGatewayAndRemoteAppSwitches) {
    KSmartPtr<RDPSettings> entry = newEntry();
    KSmartPtr<KMutableArray> keys = KMutableArray::array();
    entry->addPersistentProperties(keys);
    // With both switches off, the keys that describe the gateway and the remote program stay out.
    // The switches themselves and the gateway UID are listed regardless.
    EXPECT_EQ(
        (std::vector<std::string>{"rdp.port", "rdp.tsgEnabled", "rdpTsg.UID", "rdp.remoteAppMode", "rdp.tsmfEnabled",
                                  "rdp.alternateShell", "rdp.shellWorkingDirectory", "droid.keyboardType"}),
        keysOf(keys));

    entry->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    // The method adds to the array it is given. Reusing the old one would put the 15 new keys
    // behind the 8 from before.
    keys = KMutableArray::array();
    entry->addPersistentProperties(keys);
    EXPECT_EQ((std::vector<std::string>{"rdp.port", "rdp.tsgEnabled", "rdp.tsgHost", "rdp.tsgPort",
                                        "rdp.tsgBypassLocal", "rdp.tsgUseSameCredentials", "rdpTsg.UID",
                                        "rdp.remoteAppMode", "rdp.remoteAppProgram", "rdp.remoteAppCmdLine",
                                        "rdp.remoteAppWorkDir", "rdp.tsmfEnabled", "rdp.alternateShell",
                                        "rdp.shellWorkingDirectory", "droid.keyboardType"}),
              keysOf(keys));

    keys = KMutableArray::array();
    entry->addDeviceProperties(keys);
    std::vector<std::string> device = keysOf(keys);
    // ASSERT, because the fixed positions read below need the full list. The checks pin the first
    // two keys, one in the middle and the last instead of repeating all 32.
    ASSERT_EQ(32u, device.size());
    EXPECT_EQ("rdp.needStoreAuth", device[0]);
    EXPECT_EQ("rdp.tsgNeedStoreAuth", device[1]);
    EXPECT_EQ("serverKeyboardLayout", device[18]);
    EXPECT_EQ("rdp.certStore", device.back());

    // The credentials of the SSH tunnel come first, then the entry's own, then the gateway's.
    // Neither the domains nor the user names are treated as ordinary settings.
    EXPECT_EQ((std::vector<std::string>{"ssh.tunnelPassword", "ssh.tunnelPublicKeyPassphrase",
                                        "ssh.tunnelPrivateKeyPathContent", "rdp.domain", "rdp.username", "rdp.password",
                                        "rdp.tsgUsername", "rdp.tsgPassword", "rdp.tsgDomain"}),
              keysOf(entry->credentialKeys()));
}

// Fills the entry's own and the carried gateway's secrets.
void setSecrets(RDPSettings* entry) {
    // All six values differ, so a payload key filled from the wrong field shows up. The gateway
    // switch isn't touched here; callers set it when they need it.
    entry->setValueForKey(KSTR("CORP"), KSTR("rdp.domain"));
    entry->setValueForKey(KSTR("alice"), KSTR("rdp.username"));
    entry->setValueForKey(KSTR("alice-pw"), KSTR("rdp.password"));
    entry->setValueForKey(KSTR("GWDOM"), KSTR("rdp.tsgDomain"));
    entry->setValueForKey(KSTR("gwuser"), KSTR("rdp.tsgUsername"));
    entry->setValueForKey(KSTR("gw-pw"), KSTR("rdp.tsgPassword"));
}

TEST(RDPSettingsTest, SavedPayloadFollowsTheStoreFlags) {
    struct Row {
        // The first three fields are the switches set on the entry; the last two say which group
        // of three payload keys must appear.
        bool storeAuth;
        bool gatewayEnabled;
        bool storeGatewayAuth;
        bool entryKeys;
        bool gatewayKeys;
    };
    // The entry's own keys follow storeAuth alone. The gateway's need both the gateway switched on
    // and its own store flag: the first row lacks the switch, the fourth lacks the flag. The third
    // row saves just the gateway's, so the groups don't depend on each other.
    const Row rows[] = {
        {true, false, true, true, false}, {true, true, true, true, true},      {false, true, true, false, true},
        {true, true, false, true, false}, {false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.storeAuth << row.gatewayEnabled << row.storeGatewayAuth);
        KSmartPtr<RDPSettings> entry = newEntry();
        setSecrets(entry);
        entry->setNeedStoreAuth(row.storeAuth);
        entry->setBoolForKey(row.gatewayEnabled, KSTR("rdp.tsgEnabled"));
        entry->setBoolForKey(row.storeGatewayAuth, KSTR("rdp.tsgNeedStoreAuth"));
        KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
        entry->saveCredentialsInternal(payload);
        // The payload uses its own key names, such as "rdpPassword" for "rdp.password". Items
        // already saved are read by these names, so renaming one would lose what is stored under
        // it.
        EXPECT_EQ(row.entryKeys ? "alice-pw" : "(null)", textOf(payload->objectForKey(KSTR("rdpPassword"))));
        EXPECT_EQ(row.entryKeys ? "alice" : "(null)", textOf(payload->objectForKey(KSTR("rdpUsername"))));
        EXPECT_EQ(row.entryKeys ? "CORP" : "(null)", textOf(payload->objectForKey(KSTR("rdpDomain"))));
        EXPECT_EQ(row.gatewayKeys ? "gw-pw" : "(null)", textOf(payload->objectForKey(KSTR("rdpGatewayPassword"))));
        EXPECT_EQ(row.gatewayKeys ? "gwuser" : "(null)", textOf(payload->objectForKey(KSTR("rdpGatewayUsername"))));
        EXPECT_EQ(row.gatewayKeys ? "GWDOM" : "(null)", textOf(payload->objectForKey(KSTR("rdpGatewayDomain"))));
        // 3 keys for each saved group, so 6, 3 or 0 in all. An extra key that no line above asks
        // for would be noticed here.
        EXPECT_EQ((row.entryKeys ? 3u : 0u) + (row.gatewayKeys ? 3u : 0u), payload->count());
    }
}

TEST(RDPSettingsTest, CredentialsTravelThroughTheKeychainItem) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDPSettings> entry = newEntry(keychain);
    setSecrets(entry);
    entry->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    entry->setValueForKey(KSTR("gw.example"), KSTR("rdp.tsgHost"));
    // No store flag is set in this test; both default to true, so the secrets are saved.
    entry->saveKeychainCredentials();

    // The item is filed under the entry's server UID, and its account is the joined domain and
    // user name.
    KSmartPtr<KDictionary> attributes = keychain->attributesForService(entry->serverUid());
    ASSERT_FALSE(attributes.isNull());
    EXPECT_EQ("CORP\\alice", textOf(attributes->objectForKey(KSTR("account"))));
    KSmartPtr<KDictionary> item = storedKeychainItem(keychain, entry);
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ("alice-pw", textOf(item->objectForKey(KSTR("rdpPassword"))));
    EXPECT_EQ("gw-pw", textOf(item->objectForKey(KSTR("rdpGatewayPassword"))));

    // Read back lazily: nothing is in memory until the first secret is asked for.
    KSmartPtr<RDPSettings> back = rereadEntry(entry, keychain);
    ASSERT_FALSE(back.isNull());
    EXPECT_TRUE(back->values()->objectForKey(KSTR("rdp.password")).isNull());
    // This is the first read of a secret and brings the credentials in from the keychain. The
    // check for an absent password has to stay above it.
    EXPECT_EQ("CORP\\alice", textOf(back->authUsername()));
    EXPECT_EQ("alice-pw", textOf(back->stringForKey(KSTR("rdp.password"))));
    EXPECT_EQ("gw-pw", textOf(back->stringForKey(KSTR("rdp.tsgPassword"))));
    EXPECT_EQ("GWDOM", textOf(back->stringForKey(KSTR("rdp.tsgDomain"))));

    // Without the carried gateway switched on, its payload keys are not taken in.
    KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
    payload->setObjectForKey(KSTR("u2"), KSTR("rdpUsername"));
    payload->setObjectForKey(KSTR("gw2"), KSTR("rdpGatewayPassword"));
    // A number where text belongs. It must be passed over, leaving the domain "D" set below in
    // place, while the valid user name beside it is still taken.
    payload->setObjectForKey(KNumber::numberWithInt(5), KSTR("rdpDomain"));
    KSmartPtr<RDPSettings> plain = newEntry();
    plain->setValueForKey(KSTR("D"), KSTR("rdp.domain"));
    plain->loadCredentialsInternal(payload);
    EXPECT_EQ("u2", textOf(plain->stringForKey(KSTR("rdp.username"))));
    EXPECT_EQ("D", textOf(plain->stringForKey(KSTR("rdp.domain"))));
    EXPECT_TRUE(plain->stringForKey(KSTR("rdp.tsgPassword")).isNull());
}

// Two ways of forgetting: clearAuthInfo drops the passwords whatever the store flags say,
// clearUnstoredAuthInfo drops those the user chose not to store.
TEST(RDPSettingsTest, ClearingForgetsPasswordsAndCertificatesButKeepsNames) {
    KSmartPtr<RDPSettings> entry = newEntry();
    setSecrets(entry);
    // An empty dictionary will do, since the check below is about whether the key is still there.
    entry->setValueForKey(KMutableDictionary::mutableDictionary(), KSTR("rdp.certStore"));
    entry->clearAuthInfo();
    EXPECT_TRUE(entry->credentialsChanged());
    for (const char* key : {"rdp.password", "rdp.tsgPassword", "rdp.certStore"})
        EXPECT_TRUE(entry->valueForKey(str(key)).isNull()) << key;
    // Names and domains stay.
    for (const char* key : {"rdp.username", "rdp.domain", "rdp.tsgUsername", "rdp.tsgDomain"})
        EXPECT_FALSE(entry->valueForKey(str(key)).isNull()) << key;

    struct Row {
        bool storeAuth;
        bool storeGatewayAuth;
    };
    // All four combinations, to show that each flag rules its own password and not the other one.
    for (const Row& row : {Row{true, true}, Row{false, true}, Row{true, false}, Row{false, false}}) {
        SCOPED_TRACE(testing::Message() << row.storeAuth << row.storeGatewayAuth);
        KSmartPtr<RDPSettings> unstored = newEntry();
        setSecrets(unstored);
        unstored->setNeedStoreAuth(row.storeAuth);
        unstored->setBoolForKey(row.storeGatewayAuth, KSTR("rdp.tsgNeedStoreAuth"));
        unstored->clearUnstoredAuthInfo();
        EXPECT_EQ(row.storeAuth, !unstored->valueForKey(KSTR("rdp.password")).isNull());
        EXPECT_EQ(row.storeGatewayAuth, !unstored->valueForKey(KSTR("rdp.tsgPassword")).isNull());
        // The user name stays even when its password is dropped.
        EXPECT_EQ("alice", textOf(unstored->valueForKey(KSTR("rdp.username"))));
    }
}

// The user chose not to store the password; the choice survives the entry being stored and
// read back, so a password typed in a later session stays out of the keychain.
TEST(RDPSettingsTest, DontStoreChoiceSurvivesTheDeviceFile) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDPSettings> entry = newEntry(keychain);
    entry->setValueForKey(KSTR("alice"), KSTR("rdp.username"));
    entry->setNeedStoreAuth(false);
    // Saved with storing switched off, before the entry is read back.
    entry->saveKeychainCredentials();

    KSmartPtr<RDPSettings> back = rereadEntry(entry, keychain);
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(back->needStoreAuth());
    back->setValueForKey(KSTR("typed-later"), KSTR("rdp.password"));
    // The entry now holds a password in memory, and the restored flag alone keeps it from being
    // written.
    back->saveKeychainCredentials();
    KSmartPtr<KDictionary> item = storedKeychainItem(keychain, back);
    // Both outcomes are fine: no item at all, or an item without the password.
    EXPECT_TRUE(item.isNull() || item->objectForKey(KSTR("rdpPassword")).isNull());

    // Changing one's mind is kept the same way.
    back->setNeedStoreAuth(true);
    KSmartPtr<RDPSettings> again = rereadEntry(back, keychain);
    EXPECT_TRUE(again->needStoreAuth());
}

TEST(RDPSettingsTest, EntryAndDeviceFilesArePlistsWithoutSecrets) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDPSettings> entry = newEntry(keychain);
    setSecrets(entry);
    // The password holds a non-ASCII letter. The search list below has just its ASCII start,
    // "s3cr", which doesn't depend on how that letter is written to the file.
    entry->setValueForKey(KSTR("s3cr\xc3\xa9t-tunnel"), KSTR("ssh.tunnelPassword"));
    entry->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    entry->setValueForKey(KSTR("gw.example"), KSTR("rdp.tsgHost"));
    entry->setIntForKey(443, KSTR("rdp.tsgPort"));
    entry->setPort(3390);
    entry->setNeedStoreAuth(false);
    entry->setValueForKey(KSTR("rdp.desktopSizeProfile1920x1080"), KSTR("rdp.desktopSizeProfile"));
    KSmartPtr<KMutableDictionary> certificates = KMutableDictionary::mutableDictionary();
    // The length is given because this is binary data, not text. The certificate store is on the
    // device list, so the device file has to cope with raw bytes inside a nested dictionary.
    certificates->setObjectForKey(KData::dataWithBytes("\x30\x82", 2), KSTR("pc.lan:3390"));
    entry->setValueForKey(certificates, KSTR("rdp.certStore"));

    // The two dictionaries split the entry: the gateway host goes with the persistent one, the
    // choice not to store the password with the device one. Each also serves as the expected
    // content of its file below.
    KSmartPtr<KMutableDictionary> persistent = entry->persistentDictionary();
    EXPECT_EQ("gw.example", textOf(persistent->objectForKey(KSTR("rdp.tsgHost"))));
    KSmartPtr<KMutableDictionary> device = entry->deviceDictionary();
    EXPECT_EQ(KNumber::falseNumber().get(), device->objectForKey(KSTR("rdp.needStoreAuth")).get());

    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    // User names and the gateway domain are searched for along with the passwords, because they
    // too belong in the keychain and not in a file.
    const std::vector<const char*> secrets = {"alice-pw", "gw-pw", "alice", "gwuser", "GWDOM", "s3cr"};
    expectEntryFile(directory, "entry.plist", entry->persistentData(), persistent, secrets);
    expectEntryFile(directory, "device.plist", entry->deviceData(), device, secrets);
}

// ---- The gateway that older entries carry.

KSmartPtr<RDPSettings> entryCarryingGateway(const char* host, bool sameCredentials) {
    // Uses the shared keychain so that a test can check that the gateway gets the same one.
    KSmartPtr<RDPSettings> entry = newEntry(KKeychain::sharedKeychain());
    entry->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    entry->setValueForKey(str(host), KSTR("rdp.tsgHost"));
    entry->setIntForKey(443, KSTR("rdp.tsgPort"));
    entry->setBoolForKey(true, KSTR("rdp.tsgBypassLocal"));
    // The gateway's user and password are set below in either case. With sameCredentials true they
    // are leftovers that must not be copied.
    entry->setBoolForKey(sameCredentials, KSTR("rdp.tsgUseSameCredentials"));
    entry->setValueForKey(KSTR("gwuser"), KSTR("rdp.tsgUsername"));
    entry->setValueForKey(KSTR("gw-pw"), KSTR("rdp.tsgPassword"));
    return entry;
}

TEST(RDPSettingsTest, EmbeddedGatewayCopiesTheCarriedKeys) {
    // An entry without a carried gateway gives null, not an empty gateway.
    EXPECT_TRUE(newEntry()->embeddedGatewaySettings().isNull());

    KSmartPtr<RDPSettings> own = entryCarryingGateway("gw.example", false);
    // Taken before the call and compared at the end of this part: building the gateway must leave
    // the entry's persistent values as they were.
    KSmartPtr<KMutableDictionary> before = own->persistentDictionary();
    KSmartPtr<RDGServerSettings> gateway = own->embeddedGatewaySettings();
    ASSERT_FALSE(gateway.isNull());
    EXPECT_EQ("gw.example", textOf(gateway->valueForKey(KSTR("rdp.tsgHost"))));
    EXPECT_EQ(443, gateway->intForKey(KSTR("rdp.tsgPort")));
    EXPECT_TRUE(gateway->boolForKey(KSTR("rdp.tsgBypassLocal")));
    EXPECT_FALSE(gateway->boolForKey(KSTR("rdp.tsgUseSameCredentials")));
    EXPECT_EQ("gwuser", textOf(gateway->valueForKey(KSTR("rdp.tsgUsername"))));
    EXPECT_EQ("gw-pw", textOf(gateway->valueForKey(KSTR("rdp.tsgPassword"))));
    // The same keychain object is handed on, so the gateway's secrets are kept where the entry's
    // are.
    EXPECT_EQ(KKeychain::sharedKeychain().get(), gateway->keychain().get());
    EXPECT_TRUE(own->persistentDictionary()->isEqual(before));

    // The entry is a temporary and is released at the end of this statement, so the gateway has to
    // hold its own values.
    KSmartPtr<RDGServerSettings> shared = entryCarryingGateway("gw.example", true)->embeddedGatewaySettings();
    ASSERT_FALSE(shared.isNull());
    EXPECT_TRUE(shared->valueForKey(KSTR("rdp.tsgUsername")).isNull());
    EXPECT_TRUE(shared->valueForKey(KSTR("rdp.tsgPassword")).isNull());

    // Flags the entry never had come out false, not as a new gateway's true.
    KSmartPtr<RDPSettings> sparse = newEntry();
    sparse->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    sparse->setValueForKey(KSTR("gw.example"), KSTR("rdp.tsgHost"));
    KSmartPtr<RDGServerSettings> bare = sparse->embeddedGatewaySettings();
    EXPECT_FALSE(bare->boolForKey(KSTR("rdp.tsgBypassLocal")));
    EXPECT_FALSE(bare->boolForKey(KSTR("rdp.tsgUseSameCredentials")));
}

// Moving a gateway out takes three effects together: the new gateway object is returned, the entry
// refers to it by UID, and the carried keys are gone from the entry.
TEST(RDPSettingsTest, MigrationMovesEqualGatewaysIntoOneSharedEntry) {
    KSmartPtr<RDPSettings> first = entryCarryingGateway("gw.example", true);
    KSmartPtr<RDPSettings> second = entryCarryingGateway("gw.example", true);
    KSmartPtr<RDPSettings> other = entryCarryingGateway("gw2.example", true);
    KSmartPtr<RDGServerSettings> a = first->migrateEmbeddedGateway();
    KSmartPtr<RDGServerSettings> b = second->migrateEmbeddedGateway();
    KSmartPtr<RDGServerSettings> c = other->migrateEmbeddedGateway();
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    ASSERT_FALSE(c.isNull());
    // The UID is the one computed from the content. That is how two entries with equal gateways,
    // migrated separately, arrive at the same UID, while the one with another host gets a
    // different one.
    EXPECT_EQ(textOf(a->contentUID()), textOf(a->uid()));
    EXPECT_EQ(textOf(a->uid()), textOf(b->uid()));
    EXPECT_NE(textOf(a->uid()), textOf(c->uid()));
    // From here on the entry finds its gateway through this key.
    EXPECT_EQ(textOf(a->uid()), textOf(first->stringForKey(KSTR("rdpTsg.UID"))));
    EXPECT_EQ(textOf(c->uid()), textOf(other->stringForKey(KSTR("rdpTsg.UID"))));

    EXPECT_FALSE(first->boolForKey(KSTR("rdp.tsgEnabled")));
    KSmartPtr<KMutableDictionary> persistent = first->persistentDictionary();
    // The entry no longer lists these keys once the switch is off, so they don't reach its file
    // again.
    for (const char* key : {"rdp.tsgHost", "rdp.tsgPort", "rdp.tsgBypassLocal", "rdp.tsgUseSameCredentials"})
        EXPECT_TRUE(persistent->objectForKey(str(key)).isNull()) << key;
    // The switch is written as an explicit false, not left out.
    EXPECT_EQ(KNumber::falseNumber().get(), persistent->objectForKey(KSTR("rdp.tsgEnabled")).get());

    // Nothing to move a second time.
    EXPECT_TRUE(first->migrateEmbeddedGateway().isNull());
    // The second call returns null and must not disturb the reference made by the first.
    EXPECT_EQ(textOf(a->uid()), textOf(first->stringForKey(KSTR("rdpTsg.UID"))));
}

TEST(RDPSettingsTest, MigratedEntryDropsGatewaySecretsFromItsItem) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDPSettings> entry = entryCarryingGateway("gw.example", false);
    // Replaces the shared keychain before anything is saved, so the item is written to this test's
    // own keychain.
    entry->setKeychain(keychain);
    entry->setValueForKey(KSTR("alice-pw"), KSTR("rdp.password"));
    // The first save puts the gateway password into the item. Without it, the absence checked at
    // the end would prove nothing.
    entry->saveKeychainCredentials();
    KSmartPtr<KDictionary> item = storedKeychainItem(keychain, entry);
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ("gw-pw", textOf(item->objectForKey(KSTR("rdpGatewayPassword"))));

    KSmartPtr<RDGServerSettings> gateway = entry->migrateEmbeddedGateway();
    ASSERT_FALSE(gateway.isNull());
    // The password has moved to the gateway, so dropping it from the entry loses nothing.
    EXPECT_EQ("gw-pw", textOf(gateway->valueForKey(KSTR("rdp.tsgPassword"))));
    // The item is checked after this second save, which has to replace the old payload and not
    // merge into it; otherwise the gateway password would remain.
    entry->saveKeychainCredentials();
    item = storedKeychainItem(keychain, entry);
    ASSERT_FALSE(item.isNull());
    EXPECT_TRUE(item->objectForKey(KSTR("rdpGatewayPassword")).isNull());
    // The entry's own password must survive the rewrite.
    EXPECT_EQ("alice-pw", textOf(item->objectForKey(KSTR("rdpPassword"))));
}

}  // namespace
