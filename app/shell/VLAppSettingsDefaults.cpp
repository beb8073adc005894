#include "shell/VLAppSettingsDefaults.h"

#include "application/KAppSettings.h"
#include "core/KNumber.h"
#include "core/KString.h"

namespace {

enum class DefaultType { Bool, Int, Int64, Double };

struct DefaultValue {
    const char* key;
    DefaultType type;
    double value;
};

// The values of a first start, in the order they are handled. The sync method, the update
// channel and the two obsolete keys are repaired between these groups.
const DefaultValue kViewerAndWindowDefaults[] = {
    {"isShowingIconInDock", DefaultType::Bool, 1},
    {"isShowingServerListAtStart", DefaultType::Bool, 1},
    {"isAutoMergingViewerWindows", DefaultType::Bool, 1},
    {"isShowingOSColumn", DefaultType::Bool, 1},
    {"isShowingUsernameColumn", DefaultType::Bool, 1},
    {"isShowingProtocolsColumn", DefaultType::Bool, 1},
    {"kVLSettingsKeyDefaultConnectionMode", DefaultType::Int, 1},
    {"assistMode", DefaultType::Bool, 1},
    {"isDefaultSyncClipboard", DefaultType::Bool, 1},
    {"isInputLockIndicatorEnabled", DefaultType::Bool, 1},
    {"isClipboardNotifierEnabled", DefaultType::Bool, 1},
    {"isViewerAutofocusEnabled", DefaultType::Bool, 0},
    {"shouldConfirmViewerClose", DefaultType::Bool, 0},
    {"mac.showMainWindowTitle", DefaultType::Bool, 1},
    {"mac.serverListMode", DefaultType::Int, 1},
    {"mac.showScannerList", DefaultType::Bool, 1},
    {"mac.serversSortType", DefaultType::Int, 2},
    {"mac.mainWindowWidth", DefaultType::Int, 1000},
    {"mac.mainWindowHeight", DefaultType::Int, 400},
    {"mac.mainWindowWasMaximized", DefaultType::Bool, 0},
    {"mac.scannerPanelWidth", DefaultType::Int, 200},
    {"mac.actionsPanelWidth", DefaultType::Int, 200},
    {"pauseViewerOnHide", DefaultType::Bool, 0},
    {"magnifyGestureGoesToServer", DefaultType::Bool, 1},
    {"enableAutoreconnect", DefaultType::Bool, 1},
    {"enableHEVC", DefaultType::Bool, 0},
    {"viewer.blackBackground", DefaultType::Bool, 0},
    {"multiViewerGridItemWidth", DefaultType::Double, 0.3},
    {"multiViewerSlideshowPeriod", DefaultType::Double, 2.0},
    {"multiViewerShowServerInfo", DefaultType::Bool, 1},
    {"multiViewerServerTitleType", DefaultType::Int, 0},
    {"multiViewerShowUserIcon", DefaultType::Bool, 1},
    {"multiViewerImageQuality", DefaultType::Int, 1},
    {"multiViewerMoveMouseOnConnect", DefaultType::Bool, 0},
    {"win.skippedUpdateVersion", DefaultType::Int, 0},
    {"isShowingIconInMenubar", DefaultType::Bool, 0},
    {"win.fullscreenByMaximization", DefaultType::Bool, 0},
    {"win.mouseWheelSensitivity", DefaultType::Int, 1},
    {"disableHWDecoders", DefaultType::Bool, 0},
};

const DefaultValue kStorageDefaults[] = {
    {"uploadConnInfo", DefaultType::Bool, 1},
    {"kVLSettingsKeySaveCredentialsByDefault", DefaultType::Bool, 1},
};

const DefaultValue kKeychainAndProxyDefaults[] = {
    {"isCloudKeychainEnabled", DefaultType::Bool, 0},
    {"proxyType", DefaultType::Int, 1},
};

const DefaultValue kInterfaceDefaults[] = {
    {"webapi.isEnabled", DefaultType::Bool, 0},        {"webapi.port", DefaultType::Int, 8181},
    {"isP2PUDPEnabled", DefaultType::Bool, 1},         {"isP2PLocalTCPEnabled", DefaultType::Bool, 1},
    {"viewerAutocloseTimeout", DefaultType::Int64, 0}, {"doNotShowStorageImportDialog", DefaultType::Bool, 0},
    {"isAutoShowingChatWindow", DefaultType::Bool, 1},
};

template <size_t N>
void setMissing(KAppSettings* settings, const DefaultValue (&defaults)[N]) {
    for (const DefaultValue& entry : defaults) {
        KSmartPtr<KString> key = KString::constantString(entry.key);
        // Presence is all that counts: a value of another type stays as it is.
        if (settings->hasKey(key.get()))
            continue;
        switch (entry.type) {
        case DefaultType::Bool:
            settings->setBoolForKey(entry.value != 0, key.get());
            break;
        case DefaultType::Int:
            settings->setIntForKey(static_cast<int32_t>(entry.value), key.get());
            break;
        case DefaultType::Int64:
            settings->setInt64ForKey(static_cast<int64_t>(entry.value), key.get());
            break;
        case DefaultType::Double:
            settings->setDoubleForKey(entry.value, key.get());
            break;
        }
    }
}

// Leaves the string under `key` when it is one of the two accepted values, else stores
// `fallback` (missing, another class or any other text).
void keepOneOf(KAppSettings* settings, const char* key, const char* first, const char* second) {
    KSmartPtr<KString> name = KString::constantString(key);
    KSmartPtr<KString> value = KAppSettings::stringForKey(settings, name.get());
    if (value && (KString::stringsEqual(value.get(), KString::constantString(first).get()) ||
                  KString::stringsEqual(value.get(), KString::constantString(second).get())))
        return;
    settings->setObjectForKey(KString::constantString(first).get(), name.get());
}

}  // namespace

void registerAppSettingsDefaults() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    if (!settings)
        return;
    setMissing(settings.get(), kViewerAndWindowDefaults);
    keepOneOf(settings.get(), "syncMethod", "sync.folder", "sync.vlcloud");
    setMissing(settings.get(), kStorageDefaults);

    // The storage method of older versions moves to the sync method once.
    KSmartPtr<KString> oldCloudSync = KString::constantString("mac.cloudSyncServers");
    if (settings->hasKey(oldCloudSync.get())) {
        settings->setObjectForKey(KString::constantString("sync.icloud").get(),
                                  KString::constantString("syncMethod").get());
        settings->removeObjectForKey(oldCloudSync.get());
    }
    setMissing(settings.get(), kKeychainAndProxyDefaults);

    KSmartPtr<KString> develGS = KString::constantString("adv.useDevelGS");
    if (settings->hasKey(develGS.get()))
        settings->removeObjectForKey(develGS.get());

    keepOneOf(settings.get(), "appcastChannel", "standard", "testing");

    setMissing(settings.get(), kInterfaceDefaults);
    KSmartPtr<KString> address = KString::constantString("webapi.address");
    if (!settings->hasKey(address.get()))
        settings->setObjectForKey(KString::constantString("127.0.0.1").get(), address.get());
    settings->synchronize();
}
