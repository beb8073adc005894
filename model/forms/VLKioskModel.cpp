#include "forms/VLKioskModel.h"

#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "system/KLocalize.h"

bool VLKioskModel::acceptsModelKind(KString* kind, KDictionary*) {
    for (const char* accepted : {"settingsModelKind.AndroidKiosk", "settingsModelKind.iOSVNCKiosk",
                                 "settingsModelKind.iOSRDPKiosk", "settingsModelKind.WinRDPKiosk"})
        if (equalsText(kind, accepted))
            return true;
    return false;
}

KSmartPtr<KMutableArray> VLKioskModel::buildFormModel(KString* kind, KDictionary*, VLCommonSettings* settings) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    // A cloud computer has no address or ports of its own: no kiosk form.
    RFBServerSettings* entry = kQueryClass<RFBServerSettings>(settings);
    if (!entry)
        return form;
    const bool android = equalsText(kind, "settingsModelKind.AndroidKiosk");

    addPlainHeader(form, "Connection", "VL settings connection section header");
    addKeys(form, {"address", "port"});
    addPlainHeader(form, "Authentication", "VL settings section server auth");
    addKey(form, "securityType");
    RFBSettings* vnc = kQueryClass<RFBSettings>(entry);
    if (vnc && vnc->hasSecurityType()) {
        // The kiosk knows no plain credentials over TLS.
        switch (vnc->securityType()) {
        case RFBSecurityVncAuth:
            addKey(form, "vncPassword");
            break;
        case RFBSecurityAppleDH:
            addKeys(form, {"apple.username", "apple.password"});
            break;
        case RFBSecurityUltraMSLogonII:
            addKeys(form, {"ultra.username", "ultra.password"});
            break;
        default:
            break;
        }
    }
    addSSHTunnelSettingsItems(entry, form);
    addKey(form, "rdp.port");
    addPlainHeader(form, "Authentication", "VL settings section RDP auth");
    addKeys(form, {"rdp.domain", "rdp.username", "rdp.password"});

    addPlainHeader(form, "RDP settings", "VL settings section RDP settings");
    addKey(form, "rdp.desktopSizeProfile");
    if (equalsText(entry->stringForKey(KSTR("rdp.desktopSizeProfile")), "rdp.desktopSizeProfileCustom"))
        addKeys(form, {"rdp.desktopWidth", "rdp.desktopHeight"});
    addKeys(form, {"rdp.performanceProfile", "rdp.compression", "rdp.colorDepth"});
    if (equalsText(entry->stringForKey(KSTR("rdp.performanceProfile")), "rdp.performanceProfileCustom"))
        addRDPExperienceKeys(form);
    addKey(form, "rdp.keyboardMode");
    if (android)
        addKeys(form, {"droid.keyboardType", "serverKeyboardLayout"});
    addKey(form, "rdp.redirectSound");

    addPlainHeader(form, "Kiosk settings", "Kiosk section settings");
    addKeys(form, {"kiosk.masterPassword", "kiosk.autoReconnect"});
    if (android)
        addKeys(form, {"kiosk.droidImmersiveMode", "kiosk.droidShowToolbar"});
    addKey(form, "kiosk.fitAndLockScreen");
    if (entry->boolForKey(KSTR("kiosk.fitAndLockScreen")))
        addKey(form, "kiosk.longTapForDrag");
    addKey(form, "kiosk.dontDimScreen");
    if (android)
        addKey(form, "kiosk.keepWIFI");
    addKeys(form, {"kiosk.visualizeClicks", "kiosk.clickSounds", "kiosk.hideMouseCursor"});
    return form;
}

void VLKioskModel::addSSHTunnelSettingsItems(VLSettingsModel* settings, KMutableArray* form) {
    addPlainHeader(form, "SSH tunnel", "SSH section");
    VLSettingsModel::addBoolItem(form, KSTR("ssh.useTunnel"), klocalize("Use SSH tunnel", "Use SSH tunnel"), false);
    if (!settings->boolForKey(KSTR("ssh.useTunnel")))
        return;
    addKeys(form, {"ssh.tunnelHost", "ssh.tunnelPort", "ssh.tunnelUsername", "ssh.tunnelAuthType"});
    KSmartPtr<KString> authType = settings->stringForKey(KSTR("ssh.tunnelAuthType"));
    if (equalsText(authType, "ssh.tunnelAuthType.passwordOrInteractive"))
        addKey(form, "ssh.tunnelPassword");
    else if (equalsText(authType, "ssh.tunnelAuthType.publickey"))
        addKeys(form, {"ssh.tunnelPrivateKeyPathContent", "ssh.tunnelPublicKeyPassphrase"});
}
