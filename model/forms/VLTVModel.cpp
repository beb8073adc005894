#include "forms/VLTVModel.h"

#include "entries/RFBServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "system/KLocalize.h"

bool VLTVModel::acceptsModelKind(KString* kind, KDictionary*) { return equalsText(kind, "settingsModelKind.tvOS"); }

KSmartPtr<KMutableArray> VLTVModel::buildFormModel(KString* kind, KDictionary*, VLCommonSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    // A cloud computer's connections are the cloud's: no TV form of its own.
    RFBServerSettings* entry = kQueryClass<RFBServerSettings>(settings);
    if (!entry)
        return form;
    const bool direct = equalsText(entry->useAgentKind(), "agent.useAgentNone");
    addPlainHeader(form, "Connection", "VL settings connection section header");
    addKey(form, "name");
    if (globalPolicyAllowsCloud())
        addAgentItems(entry, form, false);
    if (direct)
        addKey(form, "address");

    if (hasConnectionType(entry, "connectionTypeVNC")) {
        addKeys(form, {"port", "privacy.storeThumbnail"});
        addPlainHeader(form, "Authentication", "VL settings section server auth");
        addVNCAuthenticationItems(entry, form);
        addPlainHeader(form, "VNC settings", "VL settings VNC settings section");
        addVNCSettingsItems(entry, form, kind);
        if (direct)
            addSSHTunnelSection(entry, form, false, true, true);
    } else if (hasConnectionType(entry, "connectionTypeRDP")) {
        addKeys(form, {"rdp.port", "privacy.storeThumbnail"});
        addPlainHeader(form, "Authentication", "VL settings section server auth");
        addKeys(form, {"rdp.username", "rdp.password", "rdp.domain"});
        addRDPDesktopSection(form, entry);
        addFlatRDPPerformanceSection(entry, form);
        addPlainHeader(form, "Audio", "VL RDP audio section header");
        addKey(form, "rdp.redirectSound");
        if (direct)
            addRDPPathSections(entry, form, true, true);
        addPlainHeader(form, "Advanced", "VL RDP advanced section header");
        addKeys(form, {"rdp.consoleSession", "rdp.alternateShell", "rdp.shellWorkingDirectory"});
        VLSettingsModel::addHintItem(
            form,
            klocalize("Startup and console options are only available on Windows Server.", "RDP Startup comment"));
    } else if (hasConnectionType(entry, "connectionTypeVLP")) {
        if (direct)
            addKey(form, "vlp.port");
        addKeys(form, {"privacy.storeThumbnail", "vlp.authType"});
        addVLPCredentialItems(entry, form,
                              {"Password", "Password", "password", "password prompt", "Access Code", "Access code",
                               "access code", "access code prompt"});
        addKey(form, "vlp.qualityLevel");
        VLSettingsModel::addBoolItem(form, KSTR("vlp.enableScaling"),
                                     klocalize("Server scaling", "[iOS] Server Scaling"), false);
        VLSettingsModel::addBoolItem(form, KSTR("vlp.enableSound"), klocalize("Redirect sound", "[iOS] Redirect Sound"),
                                     false);
        addKeys(form, {"hideLocalCursor", "alwaysShowCursor"});
    }
    return form;
}

void VLTVModel::addRDPDesktopSection(KMutableArray* form, VLSettingsModel* settings) {
    addFlatRDPDesktopSection(form, settings,
                             "Note: Autofit and Desktop Scale are only available on non-server Windows editions "
                             "starting from Windows 8.1.",
                             "Autofit hint");
}
