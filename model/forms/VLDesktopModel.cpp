#include "forms/VLDesktopModel.h"

#include "entries/RFBServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "serverlist/VLCloudSettings.h"
#include "system/KLocalize.h"

namespace {

KSmartPtr<KString> tr(const char* text, const char* note) { return klocalize(text, note); }

void addHeader(KMutableArray* form, const char* text, const char* note, int64_t level, VLSettingsModel* submodel,
               const char* icon) {
    VLSettingsModel::addSectionHeader(form, tr(text, note), level, submodel, icon ? KSTR(icon).get() : nullptr);
}

void addHint(KMutableArray* form, const char* text, const char* note, const char* icon) {
    VLSettingsModel::addSectionHint(form, tr(text, note), KSTR(icon));
}

void addNotes(KMutableArray* form) {
    VLSettingsModel::addMultilineItem(form, KSTR("notes"), tr("Notes", "[desktop] notes field"), nullptr, false, false);
}

void addStartupItems(KMutableArray* form) {
    VLFormProvider::addKey(form, "rdp.alternateShell");
    VLFormProvider::addKey(form, "rdp.shellWorkingDirectory");
    VLSettingsModel::addHintItem(
        form, tr("Note: startup options are only available on Windows Server.", "RDP Startup comment"));
}

void addRDPCredentialKeys(VLSettingsModel* settings, KMutableArray* form) {
    VLFormProvider::addCommonCredentialItem(settings, form);
    if (VLFormProvider::isCommonCredentialInUse(settings))
        return;
    VLFormProvider::addKey(form, "rdp.username");
    VLFormProvider::addKey(form, "rdp.password");
    VLFormProvider::addKey(form, "rdp.domain");
}

}  // namespace

bool VLDesktopModel::acceptsModelKind(KString* kind, KDictionary*) {
    return equalsText(kind, "settingsModelKind.Desktop") || equalsText(kind, "settingsModelKind.Live");
}

KSmartPtr<KMutableArray> VLDesktopModel::buildFormModel(KString* kind, KDictionary*, VLCommonSettings* settings) {
    if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(settings))
        return cloudFormModel(kind, cloud);
    return entryFormModel(kind, settings);
}

KSmartPtr<KMutableArray> VLDesktopModel::entryFormModel(KString* kind, VLCommonSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings);
    if (!server)
        return form;
    KSmartPtr<KString> agentKind = server->useAgentKind();
    const bool direct = equalsText(agentKind, "agent.useAgentNone");

    addHeader(form, "Connection", "VL settings connection section header", 0, nullptr, "computer");
    addHint(form, "Basic connection settings", "VL settings auth section hint", "computer");
    addKey(form, "name");
    addKey(form, "categories");
    addKey(form, "privacy.storeThumbnail");
    if (globalPolicyAllowsCloud())
        addAgentItems(server, form, true);
    if (direct)
        addKey(form, "address");

    if (hasConnectionType(server, "connectionTypeVNC")) {
        addKey(form, "port");
        addNotes(form);
        addHeader(form, "VNC", "VNC connection section header", 0, nullptr, nullptr);
        addHeader(form, "Authentication", "VL settings section server auth", 1, nullptr, "authentication");
        addHint(form, "VNC authentication scheme", "VL settings auth section hint", "authentication");
        addVNCAuthenticationItems(server, form);
        if (direct)
            addSSHTunnelSection(server, form, false, true, false);
        addHeader(form, "Settings", "VL settings VNC settings section", 1, nullptr, "settings");
        addVNCSettingsItems(server, form, kind);
    } else if (hasConnectionType(server, "connectionTypeRDP")) {
        addKey(form, "rdp.port");
        addNotes(form);
        addHeader(form, "RDP", "RDP connection section header", 0, nullptr, nullptr);
        addHeader(form, "Authentication", "RDP connection section header", 1, nullptr, "authentication");
        addHint(form, "RDP authentication parameters", "VL settings auth section hint", "authentication");
        addRDPCredentialKeys(server, form);
        if (direct) {
            addHeader(form, "Gateway", "Gateway connection section header", 1, nullptr, "rdg");
            addHint(form, "Select either SSH tunnel or RD gateway", "VL settings auth section hint", "rdg");
            addRDPPathSections(server, form, false, false);
        }
        addHeader(form, "Settings", "RDP section settings", 1, nullptr, "settings");
        addRDPSettingsItems(server, form);
        addHeader(form, "Performance", "VL RDP performance section header", 1, nullptr, "performance");
        addRDPPerformanceItems(server, form);
        addHeader(form, "Startup", "VL RDP startup section header", 1, nullptr, "startup");
        addStartupItems(form);
    } else if (hasConnectionType(server, "connectionTypeVLP")) {
        if (direct) {
            addKey(form, "vlp.port");
            addVLPProtocolSelect(form);
        }
        addNotes(form);
        addVLPSections(server, form);
    }
    return form;
}

KSmartPtr<KMutableArray> VLDesktopModel::cloudFormModel(KString* kind, VLCloudSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    addHeader(form, "Computer", "VL settings connection section header", 0, nullptr, "computer");
    addHint(form, "Basic computer parameters", "VL settings connection section hint", "computer");
    addKey(form, "name");
    addKey(form, "categories");
    addKey(form, "privacy.storeThumbnail");
    addNotes(form);
    KSmartPtr<KMutableArray> connections = settings ? settings->connectionSettingsList() : nullptr;
    for (uint64_t i = 0; connections && i < connections->count(); ++i) {
        RFBServerSettings* sub = kQueryClass<RFBServerSettings>(connections->objectPointerAtIndex(i));
        if (!sub)
            continue;
        if (hasConnectionType(sub, "connectionTypeVNC")) {
            addHeader(form, "VNC", "VNC connection section header", 0, sub, nullptr);
            addHeader(form, "Authentication", "VL settings section server auth", 1, sub, "authentication");
            addHint(form, "VNC/Screen Sharing authentication scheme", "VL settings auth section hint",
                    "authentication");
            addVNCAuthenticationItems(sub, form);
            addHeader(form, "Settings", "VL settings VNC settings section", 1, sub, "settings");
            addVNCSettingsItems(sub, form, kind);
        } else if (hasConnectionType(sub, "connectionTypeRDP")) {
            addHeader(form, "RDP", "VNC connection section header", 0, sub, nullptr);
            addHeader(form, "Authentication", "VL settings section server auth", 1, sub, "authentication");
            addHint(form, "RDP authentication", "VL settings auth section hint", "authentication");
            addRDPCredentialKeys(sub, form);
            addHeader(form, "Settings", "RDP section settings", 1, sub, "settings");
            addRDPSettingsItems(sub, form);
            addHeader(form, "Performance", "RDP section perf", 1, sub, "performance");
            addRDPPerformanceItems(sub, form);
            // No submodel of its own: the items stay bound to the RDP connection above.
            addHeader(form, "Startup", "VL RDP startup section header", 1, nullptr, "startup");
            addStartupItems(form);
        } else if (hasConnectionType(sub, "connectionTypeVLP")) {
            addVLPSections(sub, form);
        }
    }
    return form;
}

void VLDesktopModel::addRDPSettingsItems(VLSettingsModel* settings, KMutableArray* form) {
    if (!settings->boolForKey(KSTR("rdp.useMultimon"))) {
        addKey(form, "rdp.desktopSizeProfile");
        if (equalsText(settings->stringForKey(KSTR("rdp.desktopSizeProfile")), "rdp.desktopSizeProfileCustom")) {
            addKey(form, "rdp.desktopWidth");
            addKey(form, "rdp.desktopHeight");
        }
    }
    addKey(form, "rdp.desktopScaleProfile");
    VLSettingsModel::addHintItem(form, tr("Note: Autofit and Desktop Scale are only available on non-server Windows "
                                          "editions starting from Windows 8.1.",
                                          "Autofit hint"));
    for (const char* key : {"rdp.consoleSession", "rdp.redirectSound", "rdp.redirectSoundRecording",
                            "rdp.redirectPrinters", "rdp.redirectFilesMode"})
        addKey(form, key);
    KSmartPtr<KObject> filesMode = settings->valueForKey(KSTR("rdp.redirectFilesMode"));
    if (equalsText(kQueryClass<KString>(filesMode), "rdp.redirectDisksMode.customFolder"))
        addKey(form, "rdp.redirectDisksCustomFolder");
}

void VLDesktopModel::addRDPPerformanceItems(VLSettingsModel* settings, KMutableArray* form) {
    addHint(form, "Settings which affect the performance of your RDP connection", "VL settings auth section hint",
            "performance");
    addKey(form, "rdp.performanceProfile");
    addKey(form, "rdp.compression");
    addKey(form, "rdp.colorDepth");
    if (equalsText(settings->stringForKey(KSTR("rdp.performanceProfile")), "rdp.performanceProfileCustom"))
        addRDPExperienceKeys(form);
    addKey(form, "rdp.enableNSCodec");
    addKey(form, "rdp.enableRemoteFX");
    if (settings->boolForKey(KSTR("rdp.enableRemoteFX")))
        addKey(form, "rdp.RemoteFXMode");
    addKey(form, "rdp.enableEGFX");
    VLSettingsModel::addBoolItem(form, KSTR("rdp.optimizeForRetina"),
                                 tr("Optimize for Retina displays", "[desktop] sound"), false);
    VLSettingsModel::addHintItem(
        form, tr("Only recommended for connections to Windows 10, Windows Server 2016, and later.", "Autofit hint"));
}

void VLDesktopModel::addVLPSections(VLSettingsModel* settings, KMutableArray* form) {
    addHeader(form, "VUNE", "VUNE connection section header", 0, settings, nullptr);
    addHeader(form, "Authentication", "VLP settings section auth", 1, settings, "authentication");
    addHint(form, "VUNE authentication scheme", "VL settings auth section hint", "authentication");
    addCommonCredentialItem(settings, form);
    if (!isCommonCredentialInUse(settings)) {
        addKey(form, "vlp.authType");
        addVLPCredentialItems(settings, form,
                              {"Password", "Password", "password", "password prompt", "Access code", "Access code",
                               "access code", "access code prompt"});
    }
    addHeader(form, "Settings", "VL settings VLP params section", 1, settings, "settings");
    addKey(form, "vlp.qualityLevel");
    VLSettingsModel::addBoolItem(form, KSTR("vlp.enableSound"), tr("Enable remote sound", "[desktop] sound"), false);
    addKey(form, "vlp.keyboardMode");
    addKey(form, "hideLocalCursor");
    addKey(form, "alwaysShowCursor");
}
