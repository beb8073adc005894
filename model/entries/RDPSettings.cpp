#include "entries/RDPSettings.h"

#include "KKeychain.h"
#include "entries/RDGServerSettings.h"

namespace {

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

// What an RDP entry answers for a key it holds no value for.
using DefaultValue = RFBServerSettings::DefaultValue;

const DefaultValue kDefaults[] = {
    {"rdp.needStoreAuth", DefaultValue::Flag, 1, nullptr},
    {"rdp.tsgNeedStoreAuth", DefaultValue::Flag, 1, nullptr},
    {"rdp.desktopSizeProfile", DefaultValue::Text, 0, "rdp.desktopSizeProfileAutofit"},
    {"rdp.desktopWidth", DefaultValue::Integer, 1024, nullptr},
    {"rdp.desktopHeight", DefaultValue::Integer, 768, nullptr},
    {"rdp.desktopScaleProfile", DefaultValue::Text, 0, "rdp.desktopScaleProfileAuto"},
    {"rdp.colorDepth", DefaultValue::Integer, 32, nullptr},
    {"rdp.useMultimon", DefaultValue::Flag, 0, nullptr},
    {"rdp.consoleSession", DefaultValue::Flag, 0, nullptr},
    {"rdp.keyboardMode", DefaultValue::Text, 0, "vnc.keyboardModeUnicode"},
    {"rdp.performanceProfile", DefaultValue::Text, 0, "rdp.performanceProfileAuto"},
    {"rdp.enableWallpaper", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableFullWindowDrag", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableMenuAnimations", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableTheming", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableCursorShadow", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableCursorSettings", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableFontSmoothing", DefaultValue::Flag, 1, nullptr},
    {"rdp.enableDesktopComposition", DefaultValue::Flag, 0, nullptr},
    {"rdp.enableNSCodec", DefaultValue::Flag, 0, nullptr},
    {"rdp.enableRemoteFX", DefaultValue::Flag, 0, nullptr},
    {"rdp.RemoteFXMode", DefaultValue::Text, 0, "rdp.RemoteFXMode.video"},
    {"rdp.enableEGFX", DefaultValue::Flag, 0, nullptr},
    {"rdp.optimizeForRetina", DefaultValue::Flag, 0, nullptr},
    {"rdp.enableUSBDR", DefaultValue::Flag, 0, nullptr},
    {"rdp.redirectSound", DefaultValue::Text, 0, "rdp.redirectSoundQualityDynamic"},
    {"rdp.redirectSoundRecording", DefaultValue::Flag, 0, nullptr},
    {"rdp.redirectPrinters", DefaultValue::Flag, 0, nullptr},
    {"rdp.redirectFilesMode", DefaultValue::Text, 0, "rdp.redirectDisksMode.none"},
    {"rdp.compression", DefaultValue::Flag, 0, nullptr},
    {"rdp.remoteAppMode", DefaultValue::Flag, 0, nullptr},
    {"rdp.tsmfEnabled", DefaultValue::Flag, 0, nullptr},
    {"rdp.enableNLA", DefaultValue::Flag, 1, nullptr},
    {"clipboard.isAutoSyncEnabled", DefaultValue::Flag, 1, nullptr},
};

struct SizeProfile {
    const char* name;
    int64_t width;
    int64_t height;
};

const SizeProfile kSizeProfiles[] = {
    {"rdp.desktopSizeProfile2732x2048", 2732, 2048}, {"rdp.desktopSizeProfile2208x1242", 2208, 1242},
    {"rdp.desktopSizeProfile2048x1536", 2048, 1536}, {"rdp.desktopSizeProfile1920x1080", 1920, 1080},
    {"rdp.desktopSizeProfile1440x900", 1440, 900},   {"rdp.desktopSizeProfile1334x750", 1334, 750},
    {"rdp.desktopSizeProfile1280x1024", 1280, 1024}, {"rdp.desktopSizeProfile1280x800", 1280, 800},
    {"rdp.desktopSizeProfile1136x640", 1136, 640},   {"rdp.desktopSizeProfile1024x768", 1024, 768},
    {"rdp.desktopSizeProfile1024x640", 1024, 640},   {"rdp.desktopSizeProfile960x640", 960, 640},
    {"rdp.desktopSizeProfile800x600", 800, 600},
};

using CredentialField = RFBServerSettings::CredentialField;

// The carried gateway's secrets travel while it is switched on, and follow its own store flag.
const CredentialField kItemFields[] = {
    {"rdpDomain", "rdp.domain", nullptr, nullptr},
    {"rdpUsername", "rdp.username", nullptr, nullptr},
    {"rdpPassword", "rdp.password", nullptr, nullptr},
    {"rdpGatewayDomain", "rdp.tsgDomain", "rdp.tsgEnabled", "rdp.tsgNeedStoreAuth"},
    {"rdpGatewayUsername", "rdp.tsgUsername", "rdp.tsgEnabled", "rdp.tsgNeedStoreAuth"},
    {"rdpGatewayPassword", "rdp.tsgPassword", "rdp.tsgEnabled", "rdp.tsgNeedStoreAuth"},
};

// Forgetting the login keeps the names and forgets the certificates.
const char* const kClearedKeys[] = {"rdp.password", "rdp.tsgPassword", "rdp.certStore"};

// The carried gateway's keys are written only while it is switched on, the RemoteApp keys
// only in RemoteApp mode.
const RFBServerSettings::FileKey kPersistentKeys[] = {
    {"rdp.port", nullptr},
    {"rdp.tsgEnabled", nullptr},
    {"rdp.tsgHost", "rdp.tsgEnabled"},
    {"rdp.tsgPort", "rdp.tsgEnabled"},
    {"rdp.tsgBypassLocal", "rdp.tsgEnabled"},
    {"rdp.tsgUseSameCredentials", "rdp.tsgEnabled"},
    {"rdpTsg.UID", nullptr},
    {"rdp.remoteAppMode", nullptr},
    {"rdp.remoteAppProgram", "rdp.remoteAppMode"},
    {"rdp.remoteAppCmdLine", "rdp.remoteAppMode"},
    {"rdp.remoteAppWorkDir", "rdp.remoteAppMode"},
    {"rdp.tsmfEnabled", nullptr},
    {"rdp.alternateShell", nullptr},
    {"rdp.shellWorkingDirectory", nullptr},
    {"droid.keyboardType", nullptr},
};

// The keys kept on the device, in the order they are written; the visual flags stand among them.
constexpr const char* kDeviceKeysBeforeVisualFlags[] = {
    // The user's "don't store my password" choice is kept on the device: were it memory only,
    // the entry read back would answer true and save a password typed later against it.
    "rdp.needStoreAuth",       "rdp.tsgNeedStoreAuth",   "rdp.desktopSizeProfile",
    "rdp.desktopScaleProfile", "rdp.desktopWidth",       "rdp.desktopHeight",
    "rdp.consoleSession",      "rdp.performanceProfile", "rdp.colorDepth",
};

constexpr const char* kDeviceKeysAfterVisualFlags[] = {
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
    "rdp.certStore",
};

constexpr auto kDeviceKeys = RFBServerSettings::joinedRows(kDeviceKeysBeforeVisualFlags, RDPSettings::kVisualFlagKeys,
                                                           kDeviceKeysAfterVisualFlags);

const char* const kSecretKeys[] = {"rdp.domain",      "rdp.username",    "rdp.password",
                                   "rdp.tsgUsername", "rdp.tsgPassword", "rdp.tsgDomain"};

const RFBServerSettings::ProtocolKeys kProtocolKeys = {
    "connectionTypeRDP", "RDP",     "rdp.port",  3389,        "rdp.needStoreAuth", kPersistentKeys,
    kDeviceKeys,         kDefaults, kSecretKeys, kItemFields, kClearedKeys,
};

}  // namespace

const RFBServerSettings::ProtocolKeys* RDPSettings::protocolKeys() { return &kProtocolKeys; }

// ---- Credentials.

bool RDPSettings::needStoreAuth() {
    KSmartPtr<KNumber> flag = numberForKey(KSTR("rdp.needStoreAuth"));
    return !flag || flag->boolValue();
}

void RDPSettings::clearUnstoredAuthInfo() {
    // The entry's password and the carried gateway's each follow their own store flag, and
    // the certificates stay.
    clearUnstoredTunnelAuthInfo();
    if (!needStoreAuth())
        setValueForKey(nullptr, KSTR("rdp.password"));
    if (!boolForKey(KSTR("rdp.tsgNeedStoreAuth")))
        setValueForKey(nullptr, KSTR("rdp.tsgPassword"));
}

// ---- Shared operations.

KSmartPtr<KString> RDPSettings::authUsername() {
    ensureCredentialsLoaded();
    KSmartPtr<KString> domain = m_values->stringForKey(KSTR("rdp.domain"));
    KSmartPtr<KString> user = m_values->stringForKey(KSTR("rdp.username"));
    if (!domain || domain->length() == 0)
        return user;
    if (!user)
        return nullptr;
    return KString::stringWithUTF8Format("%K\\%K", static_cast<KObject*>(domain.get()),
                                         static_cast<KObject*>(user.get()));
}

KResult RDPSettings::desktopSize(KIntSize* size) {
    KSmartPtr<KString> profile = stringForKey(KSTR("rdp.desktopSizeProfile"));
    if (isEqualText(profile, "rdp.desktopSizeProfileCustom")) {
        if (size) {
            size->width = intForKey(KSTR("rdp.desktopWidth"));
            size->height = intForKey(KSTR("rdp.desktopHeight"));
        }
        return 0;
    }
    for (const SizeProfile& entry : kSizeProfiles)
        if (isEqualText(profile, entry.name)) {
            if (size) {
                size->width = entry.width;
                size->height = entry.height;
            }
            return 0;
        }
    return KResultFail;
}

// ---- The gateway carried by older entries.

KSmartPtr<RDGServerSettings> RDPSettings::embeddedGatewaySettings() {
    if (!boolForKey(KSTR("rdp.tsgEnabled")))
        return nullptr;
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(KKeychain::sharedKeychain().get());
    for (const char* key : {"rdp.tsgHost", "rdp.tsgPort", "rdp.tsgBypassLocal", "rdp.tsgUseSameCredentials"})
        gateway->setValueForKey(valueForKey(KSTR(key)), KSTR(key));
    KSmartPtr<KNumber> sameCredentials = m_values->numberForKey(KSTR("rdp.tsgUseSameCredentials"));
    if (!sameCredentials || !sameCredentials->boolValue())
        for (const char* key : {"rdp.tsgUsername", "rdp.tsgPassword", "rdp.tsgDomain"})
            gateway->setValueForKey(valueForKey(KSTR(key)), KSTR(key));
    return gateway;
}

KSmartPtr<RDGServerSettings> RDPSettings::migrateEmbeddedGateway() {
    KSmartPtr<RDGServerSettings> gateway = embeddedGatewaySettings();
    if (!gateway)
        return nullptr;
    gateway->setUid(gateway->contentUID());
    setBoolForKey(false, KSTR("rdp.tsgEnabled"));
    setValueForKey(gateway->uid(), KSTR("rdpTsg.UID"));
    return gateway;
}
