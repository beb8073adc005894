// How the settings editor edits a VNC entry's keys, and the checks it runs before saving one.
#include "entries/RFBSettings.h"

#include "system/KLocalize.h"

namespace {

using Label = VLSettingsModel::LocalizedLabel;

// The values are keys of the editor's title table, which gives them their labels.
struct TitledSelect {
    const char* key;
    std::initializer_list<const char*> values;
};

const TitledSelect kTitledSelects[] = {
    {"serverType", {"serverType.auto", "apple", "ultra", "x11vnc", "realvnc", "serverType.vine", "other"}},
    {"apple.qualityLevel",
     {"apple.qualityLevelBlackAndWhite", "apple.qualityLevelGrayscale", "apple.qualityLevelMedium",
      "apple.qualityLevelHigh", "apple.qualityLevelHighest"}},
    {"apple.displayType", {"apple.hardwareDisplay", "apple.virtualDisplay"}},
    {"vnc.keyboardMode", {"vnc.keyboardModeUnicode", "vnc.keyboardModeKeysyms"}},
};

struct LabelledSelect {
    const char* key;
    std::initializer_list<const char*> values;
    std::initializer_list<Label> labels;
};

const LabelledSelect kLabelledSelects[] = {
    {"apple.encryptionMode",
     {"apple.encryptionMode.passwordsAndKeys", "apple.encryptionMode.allData"},
     {{"Passwords & key presses", "Apple encrypt mode passwords and key presses"},
      {"All data (slower)", "Apple encrypt mode all data"}}},
    {"vnc.keyboardType",
     {"vnc.keyboardTypeANSI", "vnc.keyboardTypeISO"},
     {{"US (ANSI)", "VL settings keyb type ANSI"}, {"European (ISO)", "VL settings keyb type ISO"}}},
};

const VLSettingsModel::PromptedKey kPromptedFields[] = {
    {"port", "int", "promptPort"},
    {"ard.port", "int", "promptARDPort"},
    {"vncPassword", "password", "promptPassword"},
    {"apple.username", "string", "promptAppleUsername"},
    {"apple.password", "password", "promptApplePassword"},
    {"ultra.username", "string", "promptUltraUsername"},
    {"ultra.password", "password", "promptUltraPassword"},
};

struct SecurityChoice {
    int32_t type;
    Label label;
};

// In the order the editor lists them.
const SecurityChoice kSecurityChoices[] = {
    {-1, {"Ask if needed", "VL settings security ask on connect"}},
    {1, {"No security", "VL settings security none"}},
    {2, {"VNC password", "VL settings security vnc password"}},
    {113, {"MS logon (UltraVNC only)", "VL settings security ultra"}},
    {30, {"macOS login (Apple only)", "VL settings security apple DH"}},
    {259, {"Unix Login (VeNCrypt)", "VL vencrypt auth"}},
};

struct DepthChoice {
    int32_t bits;
    Label label;
};

const DepthChoice kDepthChoices[] = {
    {8, {"8 bits", "VL settings bpp 8"}},
    {16, {"16 bits", "VL settings bpp 16"}},
    {32, {"32 bits", "VL settings bpp 32"}},
};

bool keyIs(KString* key, const char* name) { return key && KString::stringsEqual(key, KSTR(name)); }

KSmartPtr<KDictionary> securityTypeItem() {
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    KSmartPtr<KMutableArray> labels = KMutableArray::array();
    for (const SecurityChoice& choice : kSecurityChoices) {
        values->addObject(KNumber::numberWithInt(choice.type));
        labels->addObject(klocalize(choice.label.text, choice.label.comment));
    }
    return VLSettingsModel::selectFormItem(values, labels);
}

KSmartPtr<KDictionary> depthItem(bool appleServer) {
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    KSmartPtr<KMutableArray> labels = KMutableArray::array();
    for (const DepthChoice& choice : kDepthChoices) {
        // Apple servers offer no 8-bit pixel format (and the entry never keeps one for them).
        if (appleServer && choice.bits == 8)
            continue;
        values->addObject(KNumber::numberWithInt(choice.bits));
        labels->addObject(klocalize(choice.label.text, choice.label.comment));
    }
    return VLSettingsModel::selectFormItem(values, labels);
}

}  // namespace

KSmartPtr<KDictionary> RFBSettings::formDescription(KString* key) {
    if (!key)
        return nullptr;
    if (KSmartPtr<KMutableDictionary> item = promptedFormItem(kPromptedFields, key))
        return item;
    for (const TitledSelect& select : kTitledSelects)
        if (keyIs(key, select.key))
            return selectFormItem(select.values);
    for (const LabelledSelect& select : kLabelledSelects)
        if (keyIs(key, select.key))
            return selectFormItem(select.values, select.labels);
    if (keyIs(key, "securityType"))
        return securityTypeItem();
    if (keyIs(key, "plain.username") || keyIs(key, "plain.password")) {
        bool username = keyIs(key, "plain.username");
        return formItemWithPrompt(username ? "string" : "password",
                                  username ? klocalize("username", "VL settings plain username placeholder")
                                           : klocalize("password", "VL settings plain password placeholder"));
    }
    if (keyIs(key, "generic.preferredEncodings"))
        return formItemOfType("multiselect");
    if (keyIs(key, "generic.preferredBpp"))
        return depthItem(isAppleServer());
    if (keyIs(key, "apple.autoUpdateFramebuffer") || keyIs(key, "apple.keyboardModeSendClipboard") ||
        keyIs(key, "apple.serverScalingEnabled"))
        return formItemOfType("bool");
    return RFBServerSettings::formDescription(key);
}

KSmartPtr<KArray> RFBSettings::validate() {
    KSmartPtr<KMutableArray> errors = validateCommon();
    // The whole stored number is checked: a 64-bit value whose low bits look like a port
    // would otherwise pass and connect somewhere else.
    KSmartPtr<KNumber> stored = numberForKey(KSTR("port"));
    addPortError(errors, stored ? stored->longLongValue() : RFBSettings::port(), "port");
    return errors;
}
