// Every key that the entry classes write to their files, class by class: the exact lists of the
// entry file and the device file, and a value in every one of those keys (with every secret set
// too) read back from the files unchanged, the secrets left out.
#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "entries/RDGServerSettings.h"
#include "entries/RDPSettings.h"
#include "entries/RFBSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLPSettings.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using KeyList = std::vector<std::string>;

KeyList entryKeyNames(KArray* keys) {
    KeyList names;
    for (uint64_t i = 0; keys && i < keys->count(); ++i)
        names.push_back(kQueryClass<KString>(keys->objectPointerAtIndex(i))->UTF8String());
    return names;
}

KeyList joinedKeys(std::initializer_list<KeyList> parts) {
    KeyList all;
    for (const KeyList& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The entry file's keys: the base's around the protocol's own.
KeyList persistentKeysWith(const KeyList& protocol) {
    KeyList cloud;
    if (globalPolicyAllowsCloud())
        cloud = {"agent.useAgentKind", "agent.port"};
    return joinedKeys({{"connectionType", "categories", "categoryUID", "serverUid", "name", "address"},
                       protocol,
                       {"ssh.tunnelNeedStoreAuth", "ssh.useTunnel", "ssh.tunnelHost", "ssh.tunnelPort",
                        "ssh.tunnelUsername", "ssh.tunnelUID"},
                       cloud,
                       {"commonCredentialUID", "privacy.storeThumbnail", "notes"}});
}

// The device file's keys, for an entry whose tunnel logs in with a key file.
KeyList deviceKeysWith(const KeyList& protocol) {
    return joinedKeys({{"generic.appSpecificSettings", "macAddress", "hideLocalCursor", "alwaysShowCursor"},
                       protocol,
                       {"ssh.tunnelAuthType", "ssh.tunnelPrivateKeyPath"}});
}

struct ProtocolFiles {
    const char* connectionType;
    const char* className;
    // Values that switch keys on; every other key gets a text of its own.
    std::vector<std::pair<const char*, KSmartPtr<KObject>>> switches;
    KeyList persistent;
    KeyList device;
    KeyList secrets;
};

KSmartPtr<KObject> valueOfKey(const std::string& key) { return str(("value of " + key).c_str()); }

std::vector<ProtocolFiles> protocolFileTable() {
    const KeyList tunnelSecrets = {"ssh.tunnelPassword", "ssh.tunnelPublicKeyPassphrase",
                                   "ssh.tunnelPrivateKeyPathContent"};
    const std::pair<const char*, KSmartPtr<KObject>> publicKeyTunnel = {"ssh.tunnelAuthType",
                                                                        str("ssh.tunnelAuthType.publickey")};
    std::vector<ProtocolFiles> rows = {
        {"connectionTypeVNC",
         "RFBSettings",
         {publicKeyTunnel},
         persistentKeysWith({"port", "ard.port", "securityType", "serverType", "hostOS", "vnc.keyboardMode",
                             "apple.keyboardModeSendClipboard", "apple.autoUpdateFramebuffer", "droid.keyboardType",
                             "serverKeyboardLayout", "wantsCursorBitmap", "wantsCursorPosition"}),
         deviceKeysWith({"generic.preferredEncodings", "generic.preferredBpp", "apple.qualityLevel",
                         "apple.serverScalingEnabled", "apple.encryptionMode", "vnc.keyboardType",
                         "apple.activeDisplayID", "needStoreAuth", "vnc.certStore"}),
         joinedKeys({tunnelSecrets,
                     {"vncPassword", "apple.username", "apple.password", "ultra.username", "ultra.password",
                      "plain.username", "plain.password"}})},
        {"connectionTypeRDP",
         "RDPSettings",
         {publicKeyTunnel, {"rdp.tsgEnabled", KNumber::trueNumber()}, {"rdp.remoteAppMode", KNumber::trueNumber()}},
         persistentKeysWith({"rdp.port", "rdp.tsgEnabled", "rdp.tsgHost", "rdp.tsgPort", "rdp.tsgBypassLocal",
                             "rdp.tsgUseSameCredentials", "rdpTsg.UID", "rdp.remoteAppMode", "rdp.remoteAppProgram",
                             "rdp.remoteAppCmdLine", "rdp.remoteAppWorkDir", "rdp.tsmfEnabled", "rdp.alternateShell",
                             "rdp.shellWorkingDirectory", "droid.keyboardType"}),
         deviceKeysWith({"rdp.needStoreAuth",
                         "rdp.tsgNeedStoreAuth",
                         "rdp.desktopSizeProfile",
                         "rdp.desktopScaleProfile",
                         "rdp.desktopWidth",
                         "rdp.desktopHeight",
                         "rdp.consoleSession",
                         "rdp.performanceProfile",
                         "rdp.colorDepth",
                         "rdp.enableWallpaper",
                         "rdp.enableFullWindowDrag",
                         "rdp.enableMenuAnimations",
                         "rdp.enableTheming",
                         "rdp.enableCursorShadow",
                         "rdp.enableCursorSettings",
                         "rdp.enableFontSmoothing",
                         "rdp.enableDesktopComposition",
                         "rdp.keyboardMode",
                         "serverKeyboardLayout",
                         "rdp.enableNSCodec",
                         "rdp.enableRemoteFX",
                         "rdp.RemoteFXMode",
                         "rdp.enableEGFX",
                         "rdp.optimizeForRetina",
                         "rdp.redirectSound",
                         "rdp.redirectSoundRecording",
                         "rdp.redirectPrinters",
                         "rdp.redirectFilesMode",
                         "rdp.redirectDisksCustomFolder",
                         "rdp.redirectDisksCustomFolderBookmark",
                         "rdp.compression",
                         "rdp.certStore"}),
         joinedKeys(
             {tunnelSecrets,
              {"rdp.domain", "rdp.username", "rdp.password", "rdp.tsgUsername", "rdp.tsgPassword", "rdp.tsgDomain"}})},
        // The carried gateway and RemoteApp switched off: their keys stay out of the file.
        {"connectionTypeRDP",
         "RDPSettings",
         {publicKeyTunnel, {"rdp.tsgEnabled", KNumber::falseNumber()}, {"rdp.remoteAppMode", KNumber::falseNumber()}},
         persistentKeysWith({"rdp.port", "rdp.tsgEnabled", "rdpTsg.UID", "rdp.remoteAppMode", "rdp.tsmfEnabled",
                             "rdp.alternateShell", "rdp.shellWorkingDirectory", "droid.keyboardType"}),
         {},
         joinedKeys(
             {tunnelSecrets,
              {"rdp.domain", "rdp.username", "rdp.password", "rdp.tsgUsername", "rdp.tsgPassword", "rdp.tsgDomain"}})},
        // A type that asks for one session's rights, behind the cloud agent: neither it nor the
        // transport is kept.
        {"connectionTypeVLP",
         "VLPSettings",
         {publicKeyTunnel, {"vlp.authType", KNumber::numberWithInt(3)}, {"agent.useAgentKind", str("agent.useCloud")}},
         persistentKeysWith({"vlp.port"}),
         {},
         joinedKeys({tunnelSecrets, {"vlp.username", "vlp.password"}})},
        {"connectionTypeVLP",
         "VLPSettings",
         {publicKeyTunnel,
          {"vlp.authType", KNumber::numberWithInt(6)},
          {"agent.useAgentKind", str("agent.useAgentNone")}},
         persistentKeysWith({"vlp.port", "vlp.authType", "vlp.protocol"}),
         deviceKeysWith({"vlp.needStoreAuth", "vlp.enableH264", "vlp.disableH264HWDec", "vlp.disableH264HWEnc",
                         "vlp.enableHEVC", "vlp.disableHEVCHWDec", "vlp.disableHEVCHWEnc", "vlp.enableScaling",
                         "vlp.enableSound", "vlp.qualityLevel", "vlp.activeDisplayID", "vlp.enablePrinting",
                         "vlp.keyboardMode"}),
         joinedKeys({tunnelSecrets, {"vlp.username", "vlp.password"}})},
    };
    // The switches leave the device file as it is.
    rows[2].device = rows[1].device;
    rows[3].device = rows[4].device;
    return rows;
}

// Every file key and every secret holds a value of its own (the switches theirs), written
// straight into the values so that no setter changes them.
KSmartPtr<RFBServerSettings> filledEntry(const ProtocolFiles& row) {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR(row.connectionType), str("Entry"), str("host"), nullptr);
    KSmartPtr<KMutableDictionary> values = entry->values();
    for (const KeyList* keys : {&row.persistent, &row.device, &row.secrets})
        for (const std::string& key : *keys)
            values->setObjectForKey(valueOfKey(key), KString::stringWithUTF8String(key.c_str()));
    values->setObjectForKey(KSTR(row.connectionType), KSTR("connectionType"));
    for (const auto& [key, value] : row.switches)
        values->setObjectForKey(value, KSTR(key));
    return entry;
}

TEST(EntryFileKeysTest, EveryProtocolWritesExactlyItsKeys) {
    for (const ProtocolFiles& row : protocolFileTable()) {
        SCOPED_TRACE(row.connectionType);
        KSmartPtr<RFBServerSettings> entry = filledEntry(row);
        EXPECT_STREQ(row.className, entry->className());
        EXPECT_EQ(row.persistent, entryKeyNames(entry->persistentPropertyKeys()));
        EXPECT_EQ(row.device, entryKeyNames(entry->devicePropertyKeys()));
        EXPECT_EQ(row.secrets, entryKeyNames(entry->credentialKeys()));
    }
}

TEST(EntryFileKeysTest, EveryFileKeyReadsBackAndNoSecretIsWritten) {
    for (const ProtocolFiles& row : protocolFileTable()) {
        SCOPED_TRACE(row.connectionType);
        KSmartPtr<RFBServerSettings> entry = filledEntry(row);
        KSmartPtr<KObject> persistent = KPropertyList::propertyListWithData(entry->persistentData());
        KSmartPtr<KObject> device = KPropertyList::propertyListWithData(entry->deviceData());
        KDictionary* persistentFile = kQueryClass<KDictionary>(persistent);
        KDictionary* deviceFile = kQueryClass<KDictionary>(device);
        ASSERT_TRUE(persistentFile && deviceFile);

        const std::set<std::string> secrets(row.secrets.begin(), row.secrets.end());
        for (const auto& [file, keys] :
             {std::make_pair(persistentFile, &row.persistent), std::make_pair(deviceFile, &row.device)}) {
            std::set<std::string> written;
            for (const std::string& key : *keys)
                if (!secrets.count(key))
                    written.insert(key);
            const KeyList inFile = entryKeyNames(file->allKeys());
            EXPECT_EQ(written, std::set<std::string>(inFile.begin(), inFile.end()));
        }

        KSmartPtr<RFBServerSettings> back = RFBServerSettings::settingsFromDictionary(persistentFile, deviceFile, true);
        EXPECT_STREQ(row.className, back->className());
        for (const KeyList* keys : {&row.persistent, &row.device})
            for (const std::string& key : *keys) {
                KSmartPtr<KString> name = KString::stringWithUTF8String(key.c_str());
                if (secrets.count(key))
                    EXPECT_TRUE(back->values()->objectForKey(name).isNull()) << key;
                else
                    EXPECT_EQ(show(entry->values()->objectForKey(name)), show(back->values()->objectForKey(name)))
                        << key;
            }
    }
}

// ---- The entries that computers go through.

struct GatewayFiles {
    const char* name;
    KSmartPtr<VLGatewaySettings> (*make)(KKeychain* keychain);
    KSmartPtr<VLGatewaySettings> (*readBack)(KDictionary* dictionary, KKeychain* keychain);
    // The switches first; every other file key and secret gets a text of its own.
    std::vector<std::pair<const char*, KSmartPtr<KObject>>> switches;
    KeyList fileKeys;
    KeyList secrets;
    // The secret that the keychain item keeps for the values above.
    const char* passwordKey;
    KeyList exported;
};

std::vector<GatewayFiles> gatewayFileTable() {
    return {
        {"RDGServerSettings",
         [](KKeychain* keychain) -> KSmartPtr<VLGatewaySettings> { return kNew<RDGServerSettings>(keychain); },
         [](KDictionary* dictionary, KKeychain* keychain) -> KSmartPtr<VLGatewaySettings> {
             return RDGServerSettings::initWithDictionary(dictionary, keychain);
         },
         {{"rdp.tsgUseSameCredentials", KNumber::falseNumber()}, {"rdp.tsgBypassLocal", KNumber::trueNumber()}},
         {"rdpTsg.UID", "rdp.tsgHost", "rdp.tsgPort", "rdp.tsgDomain", "rdp.tsgBypassLocal",
          "rdp.tsgUseSameCredentials"},
         {"rdp.tsgUsername", "rdp.tsgPassword"},
         "rdp.tsgPassword",
         {"uid", "host", "port", "domain", "bypass_local", "use_same_credentials", "username"}},
        {"SSHServerSettings",
         [](KKeychain* keychain) -> KSmartPtr<VLGatewaySettings> { return kNew<SSHServerSettings>(keychain); },
         [](KDictionary* dictionary, KKeychain* keychain) -> KSmartPtr<VLGatewaySettings> {
             return SSHServerSettings::initWithDictionary(dictionary, keychain);
         },
         {{"ssh.tunnelAuthType", str("ssh.tunnelAuthType.passwordOrInteractive")}},
         {"ssh.tunnelUID", "ssh.tunnelHost", "ssh.tunnelPort", "ssh.tunnelUsername", "ssh.tunnelAuthType"},
         {"ssh.tunnelPassword", "ssh.tunnelPublicKeyPassphrase", "ssh.tunnelPrivateKeyPathContent"},
         "ssh.tunnelPassword",
         {"uid", "host", "port", "username", "auth_type"}},
    };
}

TEST(EntryFileKeysTest, GatewaysWriteTheirFileKeysAndKeepTheSecretInTheKeychain) {
    for (const GatewayFiles& row : gatewayFileTable()) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
        KSmartPtr<VLGatewaySettings> entry = row.make(keychain);
        EXPECT_STREQ(row.name, entry->className());
        for (const KeyList* keys : {&row.fileKeys, &row.secrets})
            for (const std::string& key : *keys)
                entry->values()->setObjectForKey(valueOfKey(key), KString::stringWithUTF8String(key.c_str()));
        for (const auto& [key, value] : row.switches)
            entry->values()->setObjectForKey(value, KSTR(key));

        KSmartPtr<KMutableDictionary> file = entry->persistentDictionary();
        KeyList written = entryKeyNames(file->allKeys());
        EXPECT_EQ(std::set<std::string>(row.fileKeys.begin(), row.fileKeys.end()),
                  std::set<std::string>(written.begin(), written.end()));
        KeyList exported = entryKeyNames(entry->exportDictionary()->allKeys());
        EXPECT_EQ(std::set<std::string>(row.exported.begin(), row.exported.end()),
                  std::set<std::string>(exported.begin(), exported.end()));

        entry->saveCredentials();
        KSmartPtr<KObject> reread =
            KPropertyList::propertyListWithData(KPropertyListWriter::dataWithPropertyList(file));
        KSmartPtr<VLGatewaySettings> back = row.readBack(kQueryClass<KDictionary>(reread), keychain);
        EXPECT_STREQ(row.name, back->className());
        for (const std::string& key : row.fileKeys) {
            KSmartPtr<KString> name = KString::stringWithUTF8String(key.c_str());
            EXPECT_EQ(show(entry->values()->objectForKey(name)), show(back->values()->objectForKey(name))) << key;
        }
        // The password comes back from the keychain item, and a copy reads it again.
        EXPECT_EQ(show(valueOfKey(row.passwordKey)), show(back->values()->objectForKey(KSTR(row.passwordKey))));
        KSmartPtr<VLGatewaySettings> copied(kQueryClass<VLGatewaySettings>(entry->copy()));
        ASSERT_TRUE(copied);
        EXPECT_STREQ(row.name, copied->className());
        EXPECT_EQ(show(valueOfKey(row.passwordKey)), show(copied->values()->objectForKey(KSTR(row.passwordKey))));
    }
}

}  // namespace
