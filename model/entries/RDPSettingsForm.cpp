// How the settings editor edits each RDP key, and the checks it runs before saving an entry.
#include "entries/RDPSettings.h"

#include "entries/VLSettingsModel.h"
#include "system/KLocalize.h"

namespace {

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

bool isEmptyText(KString* string) { return !string || string->length() == 0; }

// One choice of a selection: the stored value and its label. A label with a translator's note
// is translated; one without is shown as it stands.
struct Choice {
    const char* value;
    const char* label;
    const char* note;
};

template <size_t N>
KSmartPtr<KMutableDictionary> selection(const Choice (&choices)[N]) {
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    KSmartPtr<KMutableArray> labels = KMutableArray::array();
    for (const Choice& choice : choices) {
        values->addObject(KString::stringWithUTF8String(choice.value));
        labels->addObject(choice.note ? klocalize(choice.label, choice.note)
                                      : KString::stringWithUTF8String(choice.label));
    }
    return VLSettingsModel::selectFormItem(values, labels);
}

const Choice kSizeProfiles[] = {
    {"rdp.desktopSizeProfileAutofit", "Autofit", "RDP desktop size profile autofit"},
    {"rdp.desktopSizeProfileFullscreen", "Full screen", "RDP desktop size profile fullscreen"},
    {"rdp.desktopSizeProfile2048x1536", "2048 x 1536", nullptr},
    {"rdp.desktopSizeProfile1920x1080", "1920 x 1080", nullptr},
    {"rdp.desktopSizeProfile1440x900", "1440 x 900", nullptr},
    {"rdp.desktopSizeProfile1334x750", "1334 x 750", nullptr},
    {"rdp.desktopSizeProfile1280x1024", "1280 x 1024", nullptr},
    {"rdp.desktopSizeProfile1280x800", "1280 x 800", nullptr},
    {"rdp.desktopSizeProfile1136x640", "1136 x 640", nullptr},
    {"rdp.desktopSizeProfile1024x768", "1024 x 768", nullptr},
    {"rdp.desktopSizeProfile1024x640", "1024 x 640", nullptr},
    {"rdp.desktopSizeProfile960x640", "960 x 640", nullptr},
    {"rdp.desktopSizeProfile800x600", "800 x 600", nullptr},
    {"rdp.desktopSizeProfileCustom", "Custom", "RDP desktop size custom"},
};

const Choice kScaleProfiles[] = {
    {"rdp.desktopScaleProfileAuto", "Auto", "Auto scale"}, {"rdp.desktopScaleProfile100", "100%", nullptr},
    {"rdp.desktopScaleProfile125", "125%", nullptr},       {"rdp.desktopScaleProfile150", "150%", nullptr},
    {"rdp.desktopScaleProfile175", "175%", nullptr},       {"rdp.desktopScaleProfile200", "200%", nullptr},
};

const Choice kPerformanceProfiles[] = {
    {"rdp.performanceProfileAuto", "Auto", "RDP perf profile auto"},
    {"rdp.performanceProfile3G", "3G", "RDP perf profile modem/3g"},
    {"rdp.performanceProfileBroadband", "Broadband", "RDP perf profile broadband"},
    {"rdp.performanceProfileLAN", "LAN", "RDP perf profile LAN"},
    {"rdp.performanceProfileCustom", "Custom", "RDP perf profile custom"},
};

const Choice kSoundModes[] = {
    {"rdp.redirectSoundNone", "None", "RDP sound no redirection"},
    {"rdp.redirectSoundPlayOnComputer", "Play on computer", "RDP sound play on computer"},
    {"rdp.redirectSoundQualityDynamic", "Dynamic quality", "RDP sound quality dynamic"},
    {"rdp.redirectSoundQualityMedium", "Medium quality", "RDP sound quality"},
    {"rdp.redirectSoundQualityHigh", "High quality", "RDP sound quality high"},
};

const Choice kFileModes[] = {
    {"rdp.redirectDisksMode.none", "None", "RDP disk redirection none"},
    {"rdp.redirectDisksMode.allDisks", "All files", "RDP disk redirection all disks"},
    {"rdp.redirectDisksMode.home", "Home folder", "RDP disk redirection home folder"},
    {"rdp.redirectDisksMode.documents", "Documents folder", "RDP disk redirection documents folder"},
    {"rdp.redirectDisksMode.customFolder", "Custom folder", "RDP disk redirection custom folder"},
};

const Choice kRemoteFXModes[] = {
    {"rdp.RemoteFXMode.video", "Video", "RDP RemoteFX mode video"},
    {"rdp.RemoteFXMode.image", "Image", "RDP RemoteFX mode image"},
};

constexpr const char* kOtherBoolKeys[] = {
    "rdp.enableNSCodec",
    "rdp.enableRemoteFX",
    "rdp.enableEGFX",
    "rdp.enableUSBDR",
    "rdp.useMultimon",
    "rdp.consoleSession",
    "rdp.redirectSoundRecording",
    "rdp.redirectPrinters",
    "rdp.compression",
    "rdp.tsgEnabled",
    "rdp.tsgUseSameCredentials",
    "rdp.remoteAppMode",
    "rdp.tsmfEnabled",
    "rdp.tsgBypassLocal",
    "rdp.disableEGFXH264",
    "rdp.disableExtRAIL",
    "rdp.disableRAILMultiwindow",
};

constexpr auto kBoolKeys = RFBServerSettings::joinedRows(RDPSettings::kVisualFlagKeys, kOtherBoolKeys);

const VLSettingsModel::PromptedKey kPromptedItems[] = {
    {"rdp.port", "int", "promptPortRDP"},
    {"rdp.tsgPort", "int", "promptTSGPort"},
    {"rdp.tsgHost", "string", "promptAddress"},
    {"rdp.domain", "string", "promptRDPDomain"},
    {"rdp.tsgDomain", "string", "promptRDPDomain"},
    {"rdp.username", "string", "promptRDPUsername"},
    {"rdp.tsgUsername", "string", "promptRDPUsername"},
    {"rdp.password", "password", "promptRDPPassword"},
    {"rdp.tsgPassword", "password", "promptRDPPassword"},
    {"rdp.desktopWidth", "int", "promptRDPDesktopWidth"},
    {"rdp.desktopHeight", "int", "promptRDPDesktopHeight"},
};

}  // namespace

KSmartPtr<KDictionary> RDPSettings::formDescription(KString* key) {
    if (!key)
        return RFBServerSettings::formDescription(key);
    if (KSmartPtr<KMutableDictionary> item = promptedFormItem(kPromptedItems, key))
        return item;
    for (const char* boolKey : kBoolKeys)
        if (isEqualText(key, boolKey))
            return formItemOfType("bool");
    if (isEqualText(key, "rdp.keyboardMode"))
        return selectFormItem({"vnc.keyboardModeUnicode", "vnc.keyboardModeKeysyms"});
    if (isEqualText(key, "rdp.alternateShell"))
        return formItemWithPrompt("string", klocalize("For example, c:\\windows\\notepad.exe", "RDP alternate shell"));
    if (isEqualText(key, "rdp.shellWorkingDirectory"))
        return formItemWithPrompt("string", klocalize("For example, c:\\windows", "RDP work dir"));
    if (isEqualText(key, "rdp.desktopSizeProfile"))
        return selection(kSizeProfiles);
    if (isEqualText(key, "rdp.desktopScaleProfile"))
        return selection(kScaleProfiles);
    if (isEqualText(key, "rdp.performanceProfile"))
        return selection(kPerformanceProfiles);
    if (isEqualText(key, "rdp.redirectSound"))
        return selection(kSoundModes);
    if (isEqualText(key, "rdp.redirectFilesMode"))
        return selection(kFileModes);
    if (isEqualText(key, "rdp.RemoteFXMode"))
        return selection(kRemoteFXModes);
    if (isEqualText(key, "rdp.colorDepth")) {
        KSmartPtr<KMutableArray> values = KMutableArray::array();
        values->addObject(KNumber::numberWithInt(16));
        values->addObject(KNumber::numberWithInt(32));
        return selectFormItem(values,
                              localizedArray({{"16 bits", "VL settings bpp 16"}, {"32 bits", "VL settings bpp 32"}}));
    }
    if (isEqualText(key, "rdp.redirectDisksCustomFolderBookmark"))
        return formItemOfType("sandboxFolderBookmark");
    if (isEqualText(key, "rdp.redirectDisksCustomFolder"))
        return formItemOfType("folderpath");
    if (isEqualText(key, "rdp.remoteAppProgram") || isEqualText(key, "rdp.remoteAppWorkDir"))
        return formItemOfType("string");
    if (isEqualText(key, "rdp.remoteAppCmdLine")) {
        KSmartPtr<KMutableDictionary> item = formItemOfType("string");
        item->setObjectForKey(KNumber::numberWithInt(16000), KSTR("maxLength"));
        return item;
    }
    return RFBServerSettings::formDescription(key);
}

KSmartPtr<KArray> RDPSettings::validate() {
    KSmartPtr<KMutableArray> errors = validateCommon();
    // The stored number itself: a port beyond 32 bits must not wrap into the valid range.
    KSmartPtr<KNumber> storedPort = numberForKey(KSTR("rdp.port"));
    addPortError(errors, storedPort ? storedPort->longLongValue() : port(), "rdp.port");
    // A mode of another class reads as null here and so asks for no folder.
    if (isEqualText(stringForKey(KSTR("rdp.redirectFilesMode")), "rdp.redirectDisksMode.customFolder") &&
        isEmptyText(stringForKey(KSTR("rdp.redirectDisksCustomFolder"))))
        VLSettingsModel::addValidateError(errors, this, KSTR("rdp.redirectDisksCustomFolder"),
                                          KSTR("errorRedirectFolder"));
    if (boolForKey(KSTR("rdp.tsgEnabled"))) {
        if (isEmptyText(stringForKey(KSTR("rdp.tsgHost"))))
            VLSettingsModel::addValidateError(errors, this, KSTR("rdp.tsgHost"),
                                              klocalize("Enter RD gateway host.", "RD gateway host not entered"));
        KSmartPtr<KNumber> gatewayPort = numberForKey(KSTR("rdp.tsgPort"));
        if (gatewayPort && (gatewayPort->longLongValue() < 1 || gatewayPort->longLongValue() > 65535))
            VLSettingsModel::addValidateError(errors, this, KSTR("rdp.tsgPort"),
                                              klocalize("Invalid port specified", "RD gateway bad port"));
    }
    return errors;
}
