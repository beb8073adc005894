// How the outside world sees an entry's keys: the editor's item descriptions, validation before
// saving, and the query parameters of a connection URL.
#include "entries/RFBServerSettings.h"

#include "core/KLog.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLFormItem.h"
#include "entries/VLSettingsModelValidateError.h"
#include "system/KLocalize.h"

#include <initializer_list>

namespace {

const char* const kModule = "RFBServerSettings";

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

bool isEmpty(KString* string) { return !string || string->length() == 0; }

bool keyIsOneOf(KString* key, std::initializer_list<const char*> keys) {
    for (const char* candidate : keys)
        if (isEqualText(key, candidate))
            return true;
    return false;
}

}  // namespace

KSmartPtr<KDictionary> RFBServerSettings::formDescription(KString* key) {
    using namespace VLFormItem;
    if (const DisplayKeys* keys = displayKeys())
        if (isEqualText(key, keys->activeID))
            return displayChoiceFormItem(keys);
    if (isEqualText(key, "address"))
        return formItemWithPrompt(kTypeString, KSTR("promptAddress"));
    if (isEqualText(key, "ssh.tunnelHost"))
        return formItemWithPrompt(kTypeString, klocalize("Leave blank if the same", "SSH host prompt"));
    if (isEqualText(key, "ssh.tunnelPort"))
        return formItemWithPrompt(kTypeInt, klocalize("22", "SSH port prompt"));
    if (isEqualText(key, "agent.port"))
        return formItemWithPrompt(kTypeInt, KSTR("promptAgentPort"));
    if (isEqualText(key, "hostOS"))
        return selectFormItem({"other", "macosx", "windows", "linux"}, {{"Auto", "VL settings host os - auto"},
                                                                        {"macOS", "VL settings host os - macOS"},
                                                                        {"Windows", "VL settings host os - windows"},
                                                                        {"Linux", "VL settings host os - linux"}});
    if (isEqualText(key, "ssh.tunnelUsername"))
        return formItemWithPrompt(kTypeString, klocalize("Enter username", "SSH username prompt"));
    if (isEqualText(key, "ssh.tunnelPassword"))
        return formItemWithPrompt(kTypePassword, klocalize("Leave blank to ask for a password", "SSH password prompt"));
    if (isEqualText(key, "ssh.tunnelPrivateKeyPathContent"))
        return formItemWithPrompt(kTypePrivateKey,
                                  klocalize("Select private key file", "SSH private key content prompt"));
    if (isEqualText(key, "ssh.tunnelPublicKeyPassphrase"))
        return formItemWithPrompt(
            kTypePassword, klocalize("Leave blank to ask for key passphrase", "SSH private key passphrase prompt"));
    if (keyIsOneOf(key, {"hideLocalCursor", "alwaysShowCursor", "ssh.useTunnel", "clipboard.isAutoSyncEnabled"}))
        return formItemOfType(kTypeBool);
    if (isEqualText(key, "serverKeyboardLayout"))
        return selectFormItem({"ar-AR", "cs-CZ", "da-DK", "en-US", "en-GB", "en-IE", "fi-FI", "fr-FR",
                               "fr-CH", "fr-CA", "fr-BE", "de-DE", "de-CH", "gr-EL", "he-IL", "hu-HU",
                               "it-IT", "ko-KO", "nb-NO", "ru-RU", "es-ES", "sv-SE", "tr-TR"});
    if (isEqualText(key, "droid.keyboardType"))
        return selectFormItem(
            {"droid.keyboardType.auto", "droid.keyboardType.software", "droid.keyboardType.hardware"});
    if (isEqualText(key, "ssh.tunnelAuthType"))
        return selectFormItem({"ssh.tunnelAuthType.passwordOrInteractive", "ssh.tunnelAuthType.publickey"});
    if (isEqualText(key, "kiosk.masterPassword"))
        return formItemWithPrompt(kTypePassword, KSTR("promptKioskMasterPassword"));
    if (keyIsOneOf(key, {"kiosk.fitAndLockScreen", "kiosk.lockScreen", "kiosk.fitScreen", "kiosk.longTapForDrag",
                         "kiosk.threeFingerTapExit", "kiosk.dontDimScreen", "kiosk.keepWIFI", "kiosk.visualizeClicks",
                         "kiosk.clickSounds", "kiosk.hideMouseCursor", "kiosk.lowBatteryNotifier",
                         "kiosk.droidImmersiveMode", "kiosk.droidShowToolbar", "kiosk.iOSShowToolbar",
                         "kiosk.askMasterPasswordForToolbar", "kiosk.lineaPassthroughSync", "kiosk.lineaKioskMode",
                         "kiosk.autoReconnect"}))
        return formItemOfType(kTypeBool);
    if (isEqualText(key, "kiosk.magtekMode"))
        return selectFormItem({"kiosk.magtekModeRaw", "kiosk.magtekModeDiag"},
                              {{"Normal", "magtek raw"}, {"Diagnostic", "magtek diagnostic"}});
    if (isEqualText(key, "kiosk.lineaBarcodeScanMode"))
        return selectFormItem({"kiosk.lineaBarcodeScanSingleScan", "kiosk.lineaBarcodeScanMultiScan",
                               "kiosk.lineaBarcodeScanMotionDetect", "kiosk.lineaBarcodeScanSingleScanRelease",
                               "kiosk.lineaBarcodeScanModeNoDuplicates"},
                              {{"Single scan", "linea barcode single scan"},
                               {"Multi scan", "linea barcode single scan"},
                               {"Motion detect", "linea barcode single scan"},
                               {"Single scan release", "linea barcode single scan release"},
                               {"Multi scan, no duplicates", "linea barcode no duplicates"}});
    if (isEqualText(key, "kiosk.lineaUSBChargeCurrent"))
        return selectFormItem({"kiosk.lineaUSBChargeCurrent0_5A", "kiosk.lineaUSBChargeCurrent1_0A",
                               "kiosk.lineaUSBChargeCurrent2_1A", "kiosk.lineaUSBChargeCurrent2_4A"},
                              {{"0.5 A", "linea usb charge 0.5 A"},
                               {"1 A", "linea usb charge 1.0 A"},
                               {"2.1 A", "linea usb charge 2.1 A"},
                               {"2.4 A", "linea usb charge 2.4 A"}});
    if (isEqualText(key, "kiosk.magtekProtocolString"))
        return formItemOfType(kTypeString);
    if (keyIsOneOf(key, {"displayOnInViewer", "kVLAppSettingScrollInverted"}))
        return formItemOfType(kTypeBool);
    if (isEqualText(key, "kVLAppSettingCursorScale")) {
        KSmartPtr<KMutableArray> values = KMutableArray::array();
        for (int32_t scale : {1, 2, 3})
            values->addObject(KNumber::numberWithInt(scale));
        return selectFormItem(
            values, localizedArray({{"1x", "1x cursor scale"}, {"2x", "2x cursor scale"}, {"3x", "3x cursor scale"}}));
    }
    if (isEqualText(key, "kVLAppSettingMouseSensitivity"))
        return rangeFormItem(1.0, 3.0);
    if (isEqualText(key, "kVLAppSettingMouseScrollSensitivity"))
        return rangeFormItem(1.0, 5.0);
    if (isEqualText(key, "agent.useAgentKind"))
        return selectFormItem({"agent.useAgentNone", "agent.useCloud"},
                              {{"No", "Not using agent"}, {"Yes", "Using agent in Cloud"}});
    return VLCommonSettings::formDescription(key);
}

KSmartPtr<KArray> RFBServerSettings::validate() { return validateCommon(); }

KSmartPtr<KMutableArray> RFBServerSettings::validateCommon() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    if (isEmpty(m_values->stringForKey(KSTR("name"))))
        addValidateError(errors, this, KSTR("name"), KSTR("errorServerName"));
    KSmartPtr<KString> agentKind = useAgentKind();
    if (isEqualText(agentKind, "agent.useCloud") && isEmpty(stringForKey(KSTR("agent.machineUID"))))
        addValidateError(errors, this, KSTR("agent.machineUID"), KSTR("errorAgentMachineUID"));
    // An entry reached through the cloud needs no address of its own.
    if (isEmpty(address()) &&
        (isEqualText(agentKind, "agent.useAgentNone") || isEqualText(agentKind, "agent.useLocal")))
        addValidateError(errors, this, KSTR("address"), KSTR("errorServerHost"));
    KSmartPtr<SSHServerSettings> tunnel = embeddedSSHServerSettings();
    if (!tunnel)
        return errors;
    if (isEmpty(tunnel->tunnelUsername()))
        addValidateError(errors, this, KSTR("ssh.tunnelUsername"),
                         klocalize("Enter SSH username.", "Error on not-typing ssh username"));
    if (isEqualText(tunnel->tunnelAuthType(), "ssh.tunnelAuthType.publickey") && !tunnel->tunnelPrivateKeyContent())
        addValidateError(errors, this, KSTR("ssh.tunnelPrivateKeyPathContent"),
                         klocalize("Import SSH private key.", "Error on non-selecting ssh private key"));
    // The whole stored value rather than tunnelPortValue: a port beyond 32 bits must not pass
    // for its low bits.
    KSmartPtr<KNumber> port = tunnel->tunnelPort();
    int64_t portValue = port ? port->longLongValue() : 22;
    if (portValue < 1 || portValue > 65535)
        addValidateError(errors, this, KSTR("ssh.tunnelPort"),
                         klocalize("Invalid SSH port specified", "VL settings bad ssh port"));
    return errors;
}

// ---- Connection URLs.

namespace {

// A flag parameter as a number: a number as given, the text "1" as true, anything else false.
KSmartPtr<KNumber> flagParameter(KDictionary* parameters, const char* name) {
    KSmartPtr<KObject> value = parameters->objectForKey(KSTR(name));
    if (!value)
        return nullptr;
    if (KNumber* number = kQueryClass<KNumber>(value))
        return KSmartPtr<KNumber>(number);
    return isEqualText(kQueryClass<KString>(value), "1") ? KNumber::trueNumber() : KNumber::falseNumber();
}

// Parameters other clients put in connection URLs that would turn off a protection or hand the
// remote computer local files. A URL may come from anywhere, so none of them is taken on its
// own authority; an RDP entry answers its own in its own way before it reaches here.
const char* const kRefusedParameters[] = {"ignoreCert", "enableNLA", "redirectFiles"};

}  // namespace

void RFBServerSettings::applyURLParameters(KDictionary* parameters) {
    if (!parameters)
        return;
    KSmartPtr<KString> tunnelPassword = parameters->stringForKey(KSTR("sshTunnelPassword"));
    if (tunnelPassword) {
        ensureCredentialsLoaded();
        setSSHTunnelPassword(tunnelPassword);
    }
    KSmartPtr<KString> tunnelUsername = parameters->stringForKey(KSTR("sshTunnelUsername"));
    if (tunnelUsername) {
        KSmartPtr<KString> portText = parameters->stringForKey(KSTR("sshTunnelPort"));
        // A text beyond 32 bits is no port either: kept whole, the tunnel would connect on its
        // low 32 bits.
        const int32_t tunnelPort = portText ? portText->intValue() : 22;
        setUseSSHTunnel(true);
        setSSHTunnelPort(KNumber::numberWithInt(tunnelPort));
        setSSHTunnelUsername(tunnelUsername);
        setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
        KSmartPtr<KString> tunnelHost = parameters->stringForKey(KSTR("sshTunnelHost"));
        if (tunnelHost)
            setSSHTunnelHost(tunnelHost);
    }
    KSmartPtr<KString> masterPassword = parameters->stringForKey(KSTR("masterPassword"));
    if (masterPassword)
        setValueForKey(masterPassword, KSTR("kiosk.masterPassword"));
    struct FlagParameter {
        const char* name;
        const char* key;
    };
    static const FlagParameter flags[] = {
        {"fitAndLockScreen", "kiosk.fitAndLockScreen"},
        {"longTapForDrag", "kiosk.longTapForDrag"},
        {"threeFingerTapExit", "kiosk.threeFingerTapExit"},
        {"dontDimScreen", "kiosk.dontDimScreen"},
        {"keepWIFI", "kiosk.keepWIFI"},
        {"visualizeClicks", "kiosk.visualizeClicks"},
        {"clickSounds", "kiosk.clickSounds"},
        {"hideMouseCursor", "kiosk.hideMouseCursor"},
        {"lowBatteryNotifier", "kiosk.lowBatteryNotifier"},
        {"showToolbar", "kiosk.iOSShowToolbar"},
        {"askMasterPasswordForToolbar", "kiosk.askMasterPasswordForToolbar"},
        {"autoReconnect", "kiosk.autoReconnect"},
    };
    for (const FlagParameter& flag : flags) {
        KSmartPtr<KNumber> value = flagParameter(parameters, flag.name);
        if (value)
            setValueForKey(value, KSTR(flag.key));
    }
    if (isEqualText(m_values->stringForKey(KSTR("connectionType")), "connectionTypeRDP"))
        return;
    for (const char* name : kRefusedParameters)
        if (parameters->objectForKey(KSTR(name)))
            logMessage(kModule, this, kLogWarn,
                       "connection URL parameter %s dropped: a URL may not weaken security or share local files", name);
}

void RFBServerSettings::applyURLPort(KDictionary* parameters, const char* key, URLPortForm form) {
    if (!parameters)
        return;
    const bool numberOnly = form == URLPortForm::NumberOnly;
    KSmartPtr<KObject> port = parameters->objectForKey(KSTR("urlPort"));
    // A protocol that takes numbers only passes over a text "urlPort" to a "port".
    if (numberOnly && !kQueryClass<KNumber>(port))
        port = nullptr;
    if (!port)
        port = parameters->objectForKey(KSTR("port"));
    if (KNumber* number = kQueryClass<KNumber>(port))
        setIntForKey(number->intValue(), KSTR(key));
    else if (KString* text = kQueryClass<KString>(port); text && !numberOnly)
        setIntForKey(text->intValue(), KSTR(key));
}

bool RFBServerSettings::applyBoolParameter(KDictionary* parameters, const char* name, const char* key) {
    KSmartPtr<KString> text = parameters ? parameters->stringForKey(KSTR(name)) : nullptr;
    if (!text)
        return false;
    setBoolForKey(text->intValue() != 0, KSTR(key));
    return true;
}

void RFBServerSettings::addPortError(KMutableArray* errors, int64_t port, const char* key) {
    if (port < 1 || port > 65535)
        addValidateError(errors, this, KSTR(key), KSTR("errorServerPort"));
}
