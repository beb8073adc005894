#include "forms/VLMobileModel.h"

#include "entries/RFBServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLPSettings.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLCloudSettings.h"
#include "system/KLocalize.h"

namespace {

bool hasOption(KDictionary* options, const char* key) { return options && options->objectForKey(KSTR(key)); }

KSmartPtr<KString> tr(const char* text, const char* note) { return klocalize(text, note); }

void addNotesSection(KMutableArray* form) {
    VLFormProvider::addPlainHeader(form, "Notes (optional)", "VL settings connection section header");
    VLSettingsModel::addMultilineItem(form, KSTR("notes"), nullptr, nullptr, false, false);
}

void addCommonHeaderItems(KMutableArray* form, KDictionary* options, const char* note) {
    VLFormProvider::addPlainHeader(form, "Common", note);
    VLFormProvider::addKey(form, "name");
    if (!hasOption(options, "kRFBServerSettingsModelOption_HideCategorySelector"))
        VLFormProvider::addKey(form, "categories");
    VLFormProvider::addKey(form, "privacy.storeThumbnail");
}

// The live form's action buttons, in the order they are offered.
struct ActionButton {
    const char* id;
    const char* title;
    const char* note;
    const char* icon;
    const char* iconDark;
};

const ActionButton kActions[] = {
    {"takeScreenshot", "Take screenshot", "[iOS] take screenshot button", "action_screenshot",
     "action_screenshot_dark"},
    {"zoom11", "Zoom to 1:1", "[iOS] zoom 1:1 button", "action_1-1", "action_1-1_dark"},
    {"fullscreen", "Full screen mode", "[iOS] fullcreen mode button", "action_fullscreen", "action_fullscreen_dark"},
    {"unlockRemoteScreen", "Unlock remote screen", "[iOS] unlock remote screen", "action_unlock", "action_unlock_dark"},
    {"lockRemoteScreen", "Lock remote screen", "[iOS] lock remote screen", "action_lock", "action_lock_dark"},
    {"hideConnInfo", "Hide connection info", "[iOS] hide connection info", "action_info", "action_info_dark"},
    {"showConnInfo", "Show connection info", "[iOS] show connection info", "action_info", "action_info_dark"},
    {"sendClipboard", "Send clipboard", "[iOS] send cb action", "action_clipboard_send", "action_clipboard_send_dark"},
    {"recvClipboard", "Receive clipboard", "[iOS] recv cb action", "action_clipboard_receive",
     "action_clipboard_receive_dark"},
};

void addAndroidKeyboardItems(VLSettingsModel* settings, KMutableArray* form) {
    if (VLFormProvider::equalsText(settings->stringForKey(KSTR("rdp.keyboardMode")), "vnc.keyboardModeKeysyms"))
        VLFormProvider::addKey(form, "serverKeyboardLayout");
    VLFormProvider::addKey(form, "droid.keyboardType");
}

}  // namespace

bool VLMobileModel::acceptsModelKind(KString* kind, KDictionary*) {
    for (const char* accepted : {"settingsModelKind.iOS", "settingsModelKind.iOSLive", "settingsModelKind.Android",
                                 "settingsModelKind.AndroidLive"})
        if (equalsText(kind, accepted))
            return true;
    return false;
}

KSmartPtr<KMutableArray> VLMobileModel::buildFormModel(KString* kind, KDictionary* options,
                                                       VLCommonSettings* settings) {
    if (isLiveKind(kind))
        return liveFormModel(kind, options, settings);
    if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(settings))
        return cloudFormModel(options, cloud);
    return entryFormModel(kind, options, settings);
}

KSmartPtr<KMutableArray> VLMobileModel::entryFormModel(KString* kind, KDictionary* options,
                                                       VLCommonSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    RFBServerSettings* entry = kQueryClass<RFBServerSettings>(settings);
    if (!entry)
        return form;
    const bool common = !hasOption(options, "kRFBServerSettingsModelOption_OnlySubmodel");
    const bool direct = equalsText(entry->useAgentKind(), "agent.useAgentNone");
    if (common) {
        addCommonHeaderItems(form, options, "VL settings connection section header");
        addPlainHeader(form, "Connection", "VL settings groups section");
        if (direct)
            addKey(form, "address");
        else if (globalPolicyAllowsCloud())
            addAgentItems(entry, form, true);
    }

    if (hasConnectionType(entry, "connectionTypeVNC")) {
        if (common)
            addKey(form, "port");
        addPlainHeader(form, "Authentication", "VL settings section server auth");
        addVNCAuthenticationItems(entry, form);
        addPlainHeader(form, "VNC settings", "VL settings VNC settings section");
        addVNCSettingsItems(entry, form, kind);
        if (direct)
            addSSHTunnelSection(entry, form, false, true, false);
    } else if (hasConnectionType(entry, "connectionTypeRDP")) {
        if (common)
            addKey(form, "rdp.port");
        addPlainHeader(form, "Authentication", "VL settings section server auth");
        addCommonCredentialItem(entry, form);
        if (!isCommonCredentialInUse(entry))
            addKeys(form, {"rdp.username", "rdp.password", "rdp.domain"});
        addRDPDesktopSection(form, entry);
        addFlatRDPPerformanceSection(entry, form);
        addPlainHeader(form, "Audio", "VL RDP audio section header");
        addKeys(form, {"rdp.redirectSound", "rdp.redirectSoundRecording"});
        addPlainHeader(form, "Keyboard", "RDP section keyboard");
        addKey(form, "rdp.keyboardMode");
        if (equalsText(kind, "settingsModelKind.Android"))
            addAndroidKeyboardItems(entry, form);
        if (direct)
            addRDPPathSections(entry, form, true, true);
        addPlainHeader(form, "Advanced", "[Mobile] Server settings - section name");
        addKeys(form, {"rdp.consoleSession", "rdp.alternateShell", "rdp.shellWorkingDirectory"});
        VLSettingsModel::addHintItem(form, tr("Startup and console options are only available on Windows Server.",
                                              "[Mobile] Server settings - RDP Startup comment"));
    } else if (hasConnectionType(entry, "connectionTypeVLP")) {
        if (common && direct)
            addKey(form, "vlp.port");
        addPlainHeader(form, "Authentication", "[Mobile] Server settings - section name");
        addCommonCredentialItem(entry, form);
        if (!isCommonCredentialInUse(entry)) {
            addKey(form, "vlp.authType");
            addVLPCredentialItems(entry, form,
                                  {"Password", "[Mobile] Server settings - text field name", "password",
                                   "[Mobile] Server settings - prompt", "Access code",
                                   "[Mobile] Server settings - text field name", "access code",
                                   "[Mobile] Server settings - prompt"});
        }
        addPlainHeader(form, "Settings", "[Mobile] Server settings - section name");
        addKey(form, "vlp.qualityLevel");
        VLSettingsModel::addBoolItem(form, KSTR("vlp.enableScaling"),
                                     tr("Server scaling", "[mobile] Server settings - bool field name"), false);
        VLSettingsModel::addBoolItem(form, KSTR("vlp.enableSound"), tr("Enable remote sound", "[mobile] sound"), false);
        addKeys(form, {"vlp.keyboardMode", "hideLocalCursor", "alwaysShowCursor"});
    }
    if (common)
        addNotesSection(form);
    return form;
}

KSmartPtr<KMutableArray> VLMobileModel::cloudFormModel(KDictionary* options, VLCloudSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    addCommonHeaderItems(form, options, "VL settings common section header");
    addPlainHeader(form, "Connection", "VL settings connection section header");
    KSmartPtr<KMutableArray> connections = settings ? settings->connections() : nullptr;
    for (uint64_t i = 0; connections && i < connections->count(); ++i) {
        VLServerInfoConnection* connection = kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i));
        if (!connection)
            continue;
        KSmartPtr<KString> type = connection->connectionType();
        KSmartPtr<KString> title;
        if (equalsText(type, "connectionTypeVNC"))
            title = tr("VNC settings", "[iOS] vnc settings item in settings");
        else if (equalsText(type, "connectionTypeRDP"))
            title = tr("RDP settings", "[iOS] rdp settings item in settings");
        else if (equalsText(type, "connectionTypeVLP"))
            title = tr("VUNE settings", "[iOS] rdp settings item in settings");
        KSmartPtr<KDictionary> onlySubmodel = KMutableDictionary::dictionaryWithObjectForKey(
            KNumber::trueNumber(), KSTR("kRFBServerSettingsModelOption_OnlySubmodel"));
        VLSettingsModel::addSubmodelItem(form, VLCloudSettings::subSettingsKeyForConnection(connection), title,
                                         settings->settingsForConnection(connection), onlySubmodel);
    }
    addNotesSection(form);
    return form;
}

KSmartPtr<KMutableArray> VLMobileModel::liveFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    RFBServerSettings* entry = kQueryClass<RFBServerSettings>(settings);
    if (!entry)
        return form;
    const bool iOS = equalsText(kind, "settingsModelKind.iOSLive");
    const bool android = equalsText(kind, "settingsModelKind.AndroidLive");
    if (iOS) {
        VLSettingsModel::addSectionHeader(form, nullptr, 0, nullptr, nullptr);
        VLSettingsModel::addButtonItem(form, KSTR("disconnect"), tr("Disconnect", "Disconnect button"),
                                       KSTR("action_disconnect"), KSTR("action_disconnect_dark"), true);
        for (const ActionButton& action : kActions)
            if (hasOption(options, action.id))
                VLSettingsModel::addButtonItem(form, KSTR(action.id), tr(action.title, action.note), KSTR(action.icon),
                                               KSTR(action.iconDark), false);
    }

    if (hasConnectionType(entry, "connectionTypeVNC")) {
        addPlainHeader(form, "VNC settings", "VL settings VNC settings section");
        addVNCSettingsItems(entry, form, kind);
    } else if (hasConnectionType(entry, "connectionTypeRDP")) {
        if (entry->boolForKey(KSTR("isViewResizeable")))
            addRDPDesktopSection(form, entry);
        if (entry->isClipboardAutoSyncAvailable()) {
            addPlainHeader(form, "Settings", "[mobile] RDP section settings");
            addKey(form, "clipboard.isAutoSyncEnabled");
        }
        if (android) {
            addPlainHeader(form, "Keyboard", "[Droid] keyboard section header");
            addKey(form, "rdp.keyboardMode");
            addAndroidKeyboardItems(entry, form);
        }
    } else if (hasConnectionType(entry, "connectionTypeVLP")) {
        addPlainHeader(form, "Connection", "VLP section settings");
        KSmartPtr<KArray> displays = entry->displayList();
        const uint64_t count = displays ? displays->count() : 0;
        if (count > 2)
            addKey(form, "vlp.activeDisplayID");
        for (uint64_t i = 1; i < count; ++i) {
            KDictionary* display = kQueryClass<KDictionary>(displays->objectPointerAtIndex(i));
            KSmartPtr<KObject> modesObject = display ? display->objectForKey(KSTR("modes")) : nullptr;
            KArray* modes = kQueryClass<KArray>(modesObject);
            KSmartPtr<KString> key = VLPSettings::displayModeIDKey(static_cast<int32_t>(i - 1));
            if (modes && modes->count() > 0 && key)
                addDisplayResolutionSelect(key, entry, form);
        }
        addKey(form, "vlp.qualityLevel");
        if (entry->isClipboardAutoSyncAvailable())
            addKey(form, "clipboard.isAutoSyncEnabled");
        addKey(form, "vlp.keyboardMode");
    }

    if (iOS) {
        addPlainHeader(form, "Viewer", "[iOS] Viewer settings section header");
        addKeys(form, {"hideLocalCursor", "alwaysShowCursor"});
        if (!entry->boolForKey(KSTR("hideLocalCursor")))
            addKey(form, "kVLAppSettingCursorScale");
        addKeys(form, {"kVLAppSettingScrollInverted", "displayOnInViewer"});
        addPlainHeader(form, "Bluetooth mouse", "[iOS] Swiftpoint mouse settings section header");
        addKeys(form, {"kVLAppSettingMouseSensitivity", "kVLAppSettingMouseScrollSensitivity"});
    } else if (android) {
        addKeys(form, {"hideLocalCursor", "alwaysShowCursor"});
    }
    return form;
}

void VLMobileModel::addRDPDesktopSection(KMutableArray* form, VLSettingsModel* settings) {
    addFlatRDPDesktopSection(form, settings,
                             "Note: Autofit and Desktop scale are only available on non-server Windows editions "
                             "starting from Windows 8.1.",
                             "Autofit hint");
}
