// The query parameters of an RDP connection URL, taken into a new entry built from the URL.
#include "entries/RDPSettings.h"

#include "core/KLog.h"

namespace {

const char* const kModule = "RDPSettings";

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

KSmartPtr<KString> textParameter(KDictionary* parameters, const char* name) {
    return parameters->stringForKey(KSTR(name));
}

bool flagOfText(KString* text) { return text->intValue() != 0; }

bool parseInt32(KString* text, int32_t* value) { return text && text->getIntValue(value, 10) == 0; }

// A word of the URL and the settings value it stands for.
struct Word {
    const char* word;
    const char* value;
};

template <size_t N>
const char* valueOfWord(KString* text, const Word (&words)[N]) {
    for (const Word& entry : words)
        if (isEqualText(text, entry.word))
            return entry.value;
    return nullptr;
}

const Word kScaleWords[] = {{"auto", "rdp.desktopScaleProfileAuto"}, {"100", "rdp.desktopScaleProfile100"},
                            {"125", "rdp.desktopScaleProfile125"},   {"150", "rdp.desktopScaleProfile150"},
                            {"175", "rdp.desktopScaleProfile175"},   {"200", "rdp.desktopScaleProfile200"}};

const Word kSoundWords[] = {{"none", "rdp.redirectSoundNone"},
                            {"remote", "rdp.redirectSoundPlayOnComputer"},
                            {"dynamic", "rdp.redirectSoundQualityDynamic"},
                            {"high", "rdp.redirectSoundQualityHigh"},
                            {"medium", "rdp.redirectSoundQualityMedium"}};

const Word kRemoteFXWords[] = {{"video", "rdp.RemoteFXMode.video"}, {"image", "rdp.RemoteFXMode.image"}};

const Word kFileWords[] = {{"all", "rdp.redirectDisksMode.allDisks"},
                           {"home", "rdp.redirectDisksMode.home"},
                           {"documents", "rdp.redirectDisksMode.documents"}};

// The experience flags; any of them makes the performance profile a custom one.
const Word kExperienceFlags[] = {
    {"fontSmoothing", "rdp.enableFontSmoothing"},   {"desktopComposition", "rdp.enableDesktopComposition"},
    {"wallpaper", "rdp.enableWallpaper"},           {"fullWindowDrag", "rdp.enableFullWindowDrag"},
    {"menuAnimations", "rdp.enableMenuAnimations"}, {"theming", "rdp.enableTheming"},
    {"cursorShadow", "rdp.enableCursorShadow"},     {"cursorBlinking", "rdp.enableCursorSettings"}};

// Parameters whose values are secrets ("rdpPassword", "rdgPassword", "urlPassword", "token",
// "sshTunnelPassword", "masterPassword" ...): logged by name only.
bool isSecretParameter(KObject* name) {
    KString* text = kQueryClass<KString>(name);
    if (!text)
        return false;
    KSmartPtr<KString> lower = text->lowercaseString();
    for (const char* word : {"password", "passphrase", "token", "secret"})
        if (lower->rangeOfString(KSTR(word)).location != KNotFound)
            return true;
    return false;
}

}  // namespace

bool RDPSettings::applyGuardedFlag(KDictionary* parameters, const char* name, const char* key, bool unsafeValue) {
    KSmartPtr<KString> text = textParameter(parameters, name);
    if (!text)
        return false;
    bool flag = flagOfText(text);
    if (flag == unsafeValue) {
        // A link someone else wrote must not turn off a check or share this computer's
        // resources; that takes the user's own consent, which a URL alone does not give.
        logMessage(kModule, this, kLogWarn, "URL parameter %s not applied: it needs the user's confirmation", name);
        return false;
    }
    setBoolForKey(flag, KSTR(key));
    return true;
}

void RDPSettings::applyURLParameters(KDictionary* parameters) {
    if (!parameters) {
        RFBServerSettings::applyURLParameters(parameters);
        return;
    }

    KSmartPtr<KString> username = textParameter(parameters, "rdpUsername");
    if (username) {
        ensureCredentialsLoaded();
        setValueForKey(username, KSTR("rdp.username"));
        if (KSmartPtr<KString> password = textParameter(parameters, "rdpPassword"))
            setValueForKey(password, KSTR("rdp.password"));
        if (KSmartPtr<KString> domain = textParameter(parameters, "rdpDomain"))
            setValueForKey(domain, KSTR("rdp.domain"));
    }

    KSmartPtr<KString> gatewayUsername = textParameter(parameters, "rdgUsername");
    if (!gatewayUsername) {
        setBoolForKey(true, KSTR("rdp.tsgUseSameCredentials"));
    } else {
        ensureCredentialsLoaded();
        setBoolForKey(false, KSTR("rdp.tsgUseSameCredentials"));
        setValueForKey(gatewayUsername, KSTR("rdp.tsgUsername"));
        if (KSmartPtr<KString> password = textParameter(parameters, "rdgPassword"))
            setValueForKey(password, KSTR("rdp.tsgPassword"));
        if (KSmartPtr<KString> domain = textParameter(parameters, "rdgDomain"))
            setValueForKey(domain, KSTR("rdp.tsgDomain"));
    }

    applyURLPort(parameters, "rdp.port");

    // Turning network level authentication on is always fine; turning it off is not a URL's call.
    applyGuardedFlag(parameters, "enableNLA", "rdp.enableNLA", false);

    int32_t width = 0;
    int32_t height = 0;
    if (parseInt32(textParameter(parameters, "rdpDesktopWidth"), &width) &&
        parseInt32(textParameter(parameters, "rdpDesktopHeight"), &height)) {
        setValueForKey(KSTR("rdp.desktopSizeProfileCustom"), KSTR("rdp.desktopSizeProfile"));
        setLongLongForKey(width, KSTR("rdp.desktopWidth"));
        setLongLongForKey(height, KSTR("rdp.desktopHeight"));
    }

    KSmartPtr<KString> bpp = textParameter(parameters, "bpp");
    if (isEqualText(bpp, "16"))
        setLongLongForKey(16, KSTR("rdp.colorDepth"));
    else if (isEqualText(bpp, "32"))
        setLongLongForKey(32, KSTR("rdp.colorDepth"));

    bool anyExperienceFlag = false;
    for (const Word& flag : kExperienceFlags)
        if (applyBoolParameter(parameters, flag.word, flag.value))
            anyExperienceFlag = true;
    if (anyExperienceFlag)
        setValueForKey(KSTR("rdp.performanceProfileCustom"), KSTR("rdp.performanceProfile"));

    if (const char* scale = valueOfWord(textParameter(parameters, "scale"), kScaleWords))
        setValueForKey(KString::stringWithUTF8String(scale), KSTR("rdp.desktopScaleProfile"));

    applyGuardedFlag(parameters, "ignoreCert", "rdp.ignoreCert", true);

    KSmartPtr<KString> gatewayHost = textParameter(parameters, "rdgHost");
    if (gatewayHost) {
        setBoolForKey(true, KSTR("rdp.tsgEnabled"));
        setValueForKey(gatewayHost, KSTR("rdp.tsgHost"));
        int32_t gatewayPort = 0;
        if (parseInt32(textParameter(parameters, "rdgPort"), &gatewayPort))
            setValueForKey(KNumber::numberWithInt(gatewayPort), KSTR("rdp.tsgPort"));
    }

    if (const char* sound = valueOfWord(textParameter(parameters, "sound"), kSoundWords))
        setValueForKey(KString::stringWithUTF8String(sound), KSTR("rdp.redirectSound"));

    applyGuardedFlag(parameters, "printers", "rdp.redirectPrinters", true);
    applyBoolParameter(parameters, "nscodec", "rdp.enableNSCodec");
    applyBoolParameter(parameters, "remotefx", "rdp.enableRemoteFX");

    if (const char* mode = valueOfWord(textParameter(parameters, "rfxmode"), kRemoteFXWords))
        setValueForKey(KString::stringWithUTF8String(mode), KSTR("rdp.RemoteFXMode"));

    applyBoolParameter(parameters, "egfx", "rdp.enableEGFX");
    KSmartPtr<KString> h264 = textParameter(parameters, "h264");
    if (h264 && !flagOfText(h264))
        setBoolForKey(true, KSTR("rdp.disableEGFXH264"));
    applyBoolParameter(parameters, "retina", "rdp.optimizeForRetina");

    KSmartPtr<KString> remoteAppMode = textParameter(parameters, "remoteAppMode");
    KSmartPtr<KString> remoteAppProgram = textParameter(parameters, "remoteAppProgram");
    KSmartPtr<KString> remoteAppCmdLine = textParameter(parameters, "remoteAppCmdLine");
    KSmartPtr<KString> remoteAppWorkDir = textParameter(parameters, "remoteAppWorkDir");
    if (remoteAppMode)
        setBoolForKey(flagOfText(remoteAppMode), KSTR("rdp.remoteAppMode"));
    if (remoteAppProgram)
        setValueForKey(remoteAppProgram, KSTR("rdp.remoteAppProgram"));
    if (remoteAppCmdLine)
        setValueForKey(remoteAppCmdLine, KSTR("rdp.remoteAppCmdLine"));
    if (remoteAppWorkDir)
        setValueForKey(remoteAppWorkDir, KSTR("rdp.remoteAppWorkDir"));

    if (KSmartPtr<KString> shell = textParameter(parameters, "altShell"))
        setValueForKey(shell, KSTR("rdp.alternateShell"));
    if (KSmartPtr<KString> workDir = textParameter(parameters, "shellWorkDir"))
        setValueForKey(workDir, KSTR("rdp.shellWorkingDirectory"));

    // Every mode the URL can name shares local files; none is taken without the user's consent.
    if (valueOfWord(textParameter(parameters, "redirectFiles"), kFileWords))
        logMessage(kModule, this, kLogWarn, "URL parameter %s not applied: it needs the user's confirmation",
                   "redirectFiles");

    // The parameters as taken, each secret shown by its name only.
    KSmartPtr<KMutableDictionary> shown(kQueryClass<KMutableDictionary>(parameters->mutableCopy()));
    if (shown) {
        KSmartPtr<KMutableArray> names = shown->allKeys();
        for (uint64_t i = 0; i < names->count(); ++i)
            if (isSecretParameter(names->objectPointerAtIndex(i)))
                shown->setObjectForKey(KSTR("<hidden>"), names->objectPointerAtIndex(i));
        logMessage(kModule, this, kLogDebug, "URL parameters: %K", static_cast<KObject*>(shown.get()));
    }

    RFBServerSettings::applyURLParameters(parameters);
}
