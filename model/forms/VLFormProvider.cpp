#include "forms/VLFormProvider.h"

#include "entries/RDPSettings.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "entries/VLCommonCredential.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "system/KLocalize.h"

#include <string>

namespace {

bool isKind(KString* kind, const char* name) { return VLFormProvider::equalsText(kind, name); }

}  // namespace

bool VLFormProvider::equalsText(KString* string, const char* text) {
    return string && KString::stringsEqual(string, KSTR(text));
}

void VLFormProvider::addKey(KMutableArray* form, const char* key) { form->addObject(KSTR(key)); }

void VLFormProvider::addKeys(KMutableArray* form, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        addKey(form, key);
}

void VLFormProvider::addPlainHeader(KMutableArray* form, const char* text, const char* note) {
    VLSettingsModel::addSectionHeader(form, text ? klocalize(text, note).get() : nullptr, 0, nullptr, nullptr);
}

void VLFormProvider::addRDPExperienceKeys(KMutableArray* form) {
    for (const char* key : RDPSettings::kVisualFlagKeys)
        addKey(form, key);
}

void VLFormProvider::addRDPPathSections(VLSettingsModel* settings, KMutableArray* form, bool withHeaders,
                                        bool showHints) {
    const bool gatewayChosen =
        settings->boolForKey(KSTR("rdp.tsgEnabled")) || settings->valueForKey(KSTR("rdpTsg.UID"));
    const bool tunnelChosen =
        settings->boolForKey(KSTR("ssh.useTunnel")) || settings->valueForKey(KSTR("ssh.tunnelUID"));
    addSSHTunnelSection(settings, form, gatewayChosen, withHeaders, showHints);
    addRDGatewaySection(settings, form, tunnelChosen, withHeaders, showHints);
}

void VLFormProvider::addFlatRDPDesktopSection(KMutableArray* form, VLSettingsModel* settings, const char* hint,
                                              const char* hintNote) {
    addPlainHeader(form, "Desktop", "RDP section settings");
    addKey(form, "rdp.desktopSizeProfile");
    if (equalsText(settings->stringForKey(KSTR("rdp.desktopSizeProfile")), "rdp.desktopSizeProfileCustom"))
        addKeys(form, {"rdp.desktopWidth", "rdp.desktopHeight"});
    addKey(form, "rdp.desktopScaleProfile");
    VLSettingsModel::addHintItem(form, klocalize(hint, hintNote));
}

void VLFormProvider::addFlatRDPPerformanceSection(VLSettingsModel* settings, KMutableArray* form) {
    addPlainHeader(form, "Performance", "VL RDP performance section header");
    addKeys(form, {"rdp.performanceProfile", "rdp.compression", "rdp.colorDepth"});
    if (equalsText(settings->stringForKey(KSTR("rdp.performanceProfile")), "rdp.performanceProfileCustom")) {
        addRDPExperienceKeys(form);
        addKeys(form, {"rdp.enableNSCodec", "rdp.enableRemoteFX", "rdp.RemoteFXMode"});
    }
    addKey(form, "rdp.enableEGFX");
}

void VLFormProvider::addVLPCredentialItems(VLSettingsModel* settings, KMutableArray* form, const PasswordTexts& texts) {
    KSmartPtr<KNumber> authType = settings->numberForKey(KSTR("vlp.authType"));
    if (!authType || authType->intValue() == 6) {
        addKey(form, "vlp.username");
        VLSettingsModel::addPasswordItem(form, KSTR("vlp.password"),
                                         klocalize(texts.passwordTitle, texts.passwordTitleNote),
                                         klocalize(texts.passwordPrompt, texts.passwordPromptNote), false);
    } else if (authType->intValue() == 5) {
        VLSettingsModel::addPasswordItem(form, KSTR("vlp.password"),
                                         klocalize(texts.accessCodeTitle, texts.accessCodeTitleNote),
                                         klocalize(texts.accessCodePrompt, texts.accessCodePromptNote), false);
    }
}

bool VLFormProvider::hasConnectionType(VLSettingsModel* settings, const char* type) {
    // Read as stored: a default would make every entry look like VNC.
    KSmartPtr<KObject> value = settings ? settings->valueForKey(KSTR("connectionType")) : nullptr;
    return equalsText(kQueryClass<KString>(value), type);
}

bool VLFormProvider::isCommonCredentialInUse(VLSettingsModel* settings) {
    KSmartPtr<KString> uid = settings ? settings->stringForKey(KSTR("commonCredentialUID")) : nullptr;
    if (!uid || uid->length() == 0)
        return false;
    KSmartPtr<VLServerList> list = VLServerList::sharedList();
    KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
    return storage && storage->commonCredentialWithUID(uid, false);
}

void VLFormProvider::addCommonCredentialItem(VLSettingsModel*, KMutableArray* form) {
    KSmartPtr<KMutableDictionary> item = VLSettingsModel::formItemOfType("commonCredentialUID");
    item->setObjectForKey(KSTR("commonCredentialUID"), KSTR("id"));
    item->setObjectForKey(klocalize("Use credentials", "[Common] Server Settings - label"), KSTR("localizedTitle"));
    form->addObject(item);
}

void VLFormProvider::addVNCAuthenticationItems(VLSettingsModel* settings, KMutableArray* form) {
    addCommonCredentialItem(settings, form);
    if (isCommonCredentialInUse(settings))
        return;
    addKey(form, "securityType");
    RFBSettings* vnc = kQueryClass<RFBSettings>(settings);
    if (!vnc || !vnc->hasSecurityType())
        return;
    switch (vnc->securityType()) {
    case RFBSecurityVncAuth:
        addKey(form, "vncPassword");
        break;
    case RFBSecurityAppleDH:
        addKey(form, "apple.username");
        addKey(form, "apple.password");
        break;
    case RFBSecurityUltraMSLogonII:
        addKey(form, "ultra.username");
        addKey(form, "ultra.password");
        break;
    case RFBSecurityTLSPlain:
        addKey(form, "plain.username");
        addKey(form, "plain.password");
        break;
    default:
        break;
    }
}

void VLFormProvider::addVNCSettingsItems(VLSettingsModel* settings, KMutableArray* form, KString* kind) {
    if (!hasConnectionType(settings, "connectionTypeVNC"))
        return;
    const bool live = isLiveKind(kind);
    if (!live)
        addKey(form, "serverType");
    if (isKind(kind, "settingsModelKind.Android") || isKind(kind, "settingsModelKind.AndroidLive")) {
        addKey(form, "droid.keyboardType");
        addKey(form, "serverKeyboardLayout");
    }
    RFBSettings* vnc = kQueryClass<RFBSettings>(settings);
    RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings);
    KSmartPtr<KString> serverType = settings->stringForKey(KSTR("serverType"));
    if (serverType) {
        if (equalsText(serverType, "apple")) {
            if (!live)
                addKey(form, "apple.encryptionMode");
            addKey(form, "apple.keyboardModeSendClipboard");
            addKey(form, "apple.qualityLevel");
            addKey(form, "apple.serverScalingEnabled");
            if (live && server) {
                KSmartPtr<KArray> displays = server->displayList();
                if (displays && displays->count() > 2)
                    addKey(form, "apple.activeDisplayID");
                if (vnc && vnc->isAppleDisplayTypeSupported())
                    addKey(form, "apple.displayType");
            }
        } else {
            if (!equalsText(serverType, "ultra") && !equalsText(serverType, "x11vnc") &&
                !equalsText(serverType, "serverType.vine"))
                addKey(form, "hostOS");
            addKey(form, "generic.preferredEncodings");
            addKey(form, "generic.preferredBpp");
        }
        // Keyboard input that goes through the clipboard leaves no clipboard to synchronise.
        if (live && server && server->isClipboardAutoSyncAvailable() &&
            !(vnc && vnc->isAppleServer() && vnc->appleKeyboardModeSendClipboard()))
            addKey(form, "clipboard.isAutoSyncEnabled");
    }
    addKey(form, "hideLocalCursor");
}

void VLFormProvider::addSSHTunnelSection(VLSettingsModel*, KMutableArray* form, bool disabled, bool withHeader,
                                         bool showHint) {
    if (withHeader)
        VLSettingsModel::addSectionHeader(form, klocalize("SSH tunnel ", "SSH section"), 0, nullptr, KSTR("ssh"));
    KSmartPtr<KMutableDictionary> item = VLSettingsModel::formItemOfType("sshServer");
    item->setObjectForKey(KSTR("ssh.tunnelUID"), KSTR("id"));
    if (disabled)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isDisabled"));
    form->addObject(item);
    if (disabled && showHint)
        VLSettingsModel::addHintItem(
            form, klocalize("You can only use SSH tunnel if the RD gateway is disabled.", "SSH disabled"));
}

void VLFormProvider::addRDGatewaySection(VLSettingsModel*, KMutableArray* form, bool disabled, bool withHeader,
                                         bool showHint) {
    if (withHeader)
        VLSettingsModel::addSectionHeader(form, klocalize("RD gateway", "VL settings section RD gateway"), 0, nullptr,
                                          nullptr);
    KSmartPtr<KMutableDictionary> item = VLSettingsModel::formItemOfType("rdGatewayUID");
    item->setObjectForKey(KSTR("rdpTsg.UID"), KSTR("id"));
    if (disabled)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isDisabled"));
    form->addObject(item);
    if (disabled && showHint)
        VLSettingsModel::addHintItem(
            form, klocalize("You can only use RD gateway if the SSH tunnel is disabled.", "TSG disabled"));
}

void VLFormProvider::addAgentItems(VLSettingsModel* settings, KMutableArray* form, bool computerIDEnabled) {
    addKey(form, "agent.useAgentKind");
    RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings);
    KSmartPtr<KString> kind = server ? server->useAgentKind() : nullptr;
    if (equalsText(kind, "agent.useLocal")) {
        addKey(form, "address");
        addKey(form, "agent.port");
    } else if (equalsText(kind, "agent.useCloud")) {
        addComputerIDItem(form, !computerIDEnabled);
    }
}

void VLFormProvider::addComputerIDItem(KMutableArray* form, bool disabled) {
    VLSettingsModel::addStringItem(form, KSTR("agent.machineUID"), klocalize("Computer ID", "Agent Machine UID"),
                                   klocalize("computer ID", "Agent Machine UID prompt"), false, disabled);
}

void VLFormProvider::addVLPProtocolSelect(KMutableArray* form) {
    KSmartPtr<KMutableDictionary> item = VLSettingsModel::selectFormItem({"vlp.protocol.tcp", "vlp.protocol.udp"});
    // Protocol names: not translated.
    item->setObjectForKey(VLSettingsModel::textArray({"TCP", "UDP"}), KSTR("friendlyValues"));
    item->setObjectForKey(KSTR("vlp.protocol"), KSTR("id"));
    item->setObjectForKey(klocalize("Protocol", "Direct VUNE protocol selection"), KSTR("localizedTitle"));
    form->addObject(item);
}

void VLFormProvider::addDisplayResolutionSelect(KString* key, VLSettingsModel* settings, KMutableArray* form) {
    RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings);
    const bool isMac = server && equalsText(server->storedHostOS(), "macosx");
    uint64_t index = 0;
    std::string name = key ? key->UTF8String() : "";
    const std::string prefix = "vlp.display";
    if (name.size() == prefix.size() + 7 && name.compare(0, prefix.size(), prefix) == 0 && name[prefix.size()] >= '0' &&
        name[prefix.size()] <= '9')
        index = static_cast<uint64_t>(name[prefix.size()] - '0');
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    KSmartPtr<KMutableArray> friendlyValues = KMutableArray::array();
    KSmartPtr<KArray> list = server ? server->displayList() : nullptr;
    if (list && list->count() > index + 1) {
        KDictionary* display = kQueryClass<KDictionary>(list->objectPointerAtIndex(index + 1));
        KSmartPtr<KObject> modesObject = display ? display->objectForKey(KSTR("modes")) : nullptr;
        KArray* modes = kQueryClass<KArray>(modesObject);
        if (modes) {
            KSmartPtr<KMutableArray> sorted = KMutableArray::arrayWithArray(modes);
            RFBServerSettings::sortDisplayModes(sorted);
            for (uint64_t i = 0; i < sorted->count(); ++i) {
                KDictionary* mode = kQueryClass<KDictionary>(sorted->objectPointerAtIndex(i));
                if (!mode)
                    continue;
                friendlyValues->addObject(RFBServerSettings::displayModeDescription(mode, isMac));
                KSmartPtr<KObject> modeID = mode->objectForKey(KSTR("modeId"));
                if (modeID)
                    values->addObject(modeID);
            }
        }
    }
    KSmartPtr<KString> title = klocalize("Display resolution", "Display Resolution");
    if (list && list->count() > 2)
        title = KString::stringWithFormat(klocalize("Display %d resolution", "Display Resolution"),
                                          static_cast<int>(index + 1));
    KSmartPtr<KMutableDictionary> item = VLSettingsModel::selectFormItem(values, friendlyValues);
    item->setObjectForKey(key, KSTR("id"));
    item->setObjectForKey(title, KSTR("localizedTitle"));
    form->addObject(item);
}
