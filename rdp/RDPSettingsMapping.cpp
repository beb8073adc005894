#include "RDPSettingsMapping.h"
#include "RDPConnection.h"

#include "core/KIntSize.h"
#include "core/KNumber.h"

namespace {

bool textEquals(KString* text, const char* literal) { return KString::stringsEqual(text, KSTR(literal)); }

bool hasValue(RDPSettings* settings, const char* key) {
    KSmartPtr<KMutableDictionary> values = settings->values();
    return values && values->objectForKey(KSTR(key)) != nullptr;
}

std::string utf8(KString* text) {
    const char* bytes = text ? text->UTF8String() : nullptr;
    return bytes ? std::string(bytes) : std::string();
}

std::string entryString(RDPSettings* settings, const char* key) {
    KSmartPtr<KString> text = settings->stringForKey(KSTR(key));
    return utf8(text.get());
}

// PERF_* bits of TS_EXTENDED_INFO_PACKET.
enum : uint32_t {
    kPerfDisableWallpaper = 0x01,
    kPerfDisableFullWindowDrag = 0x02,
    kPerfDisableMenuAnimations = 0x04,
    kPerfDisableTheming = 0x08,
    kPerfDisableCursorShadow = 0x20,
    kPerfDisableCursorSettings = 0x40,
    kPerfEnableFontSmoothing = 0x80,
    kPerfEnableDesktopComposition = 0x100,
};

// TS_UD_CS_CORE connectionType.
enum : uint32_t {
    kConnectionTypeModem = 1,
    kConnectionTypeBroadbandHigh = 4,
    kConnectionTypeLAN = 6,
    kConnectionTypeAutodetect = 7,
};

}  // namespace

bool RDPSettingsMapping::hasCredentials(RDPSettings* settings, VLCommonCredential* credential) {
    if (credential)
        return true;
    if (!settings)
        return false;
    KSmartPtr<KString> username = settings->stringForKey(KSTR("rdp.username"));
    return username && username->length() > 0 && hasValue(settings, "rdp.password");
}

bool RDPSettingsMapping::isFullscreenProfile(KString* profile) {
    return textEquals(profile, "rdp.desktopSizeProfileFullscreen") ||
           textEquals(profile, "rdp.desktopSizeProfileFullscreenPortrait") ||
           textEquals(profile, "rdp.desktopSizeProfileFullscreenLandscape");
}

bool RDPSettingsMapping::isAutofitProfile(KString* profile) {
    return textEquals(profile, "rdp.desktopSizeProfileAutofit") ||
           textEquals(profile, "rdp.desktopSizeProfileAutofitRetina");
}

RDPDesktopSize RDPSettingsMapping::desktopSizeAndScale(RDPSettings* settings, const RDPDesktopSizeInputs& inputs) {
    RDPDesktopSize out;
    KSmartPtr<KString> profile = settings->stringForKey(KSTR("rdp.desktopSizeProfile"));
    const bool retina = settings->boolForKey(KSTR("rdp.optimizeForRetina"));
    if (isFullscreenProfile(profile.get())) {
        out.width = settings->intForKey(KSTR("rdp.desktopWidth"));
        out.height = settings->intForKey(KSTR("rdp.desktopHeight"));
    } else if (isAutofitProfile(profile.get())) {
        int64_t viewWidth = inputs.viewWidth;
        int64_t viewHeight = inputs.viewHeight;
        if (viewWidth <= 0 || viewHeight <= 0) {
            viewWidth = 1024;
            viewHeight = 768;
        }
        const double scale = textEquals(profile.get(), "rdp.desktopSizeProfileAutofitRetina") || retina
                                 ? inputs.deviceScale
                                 : inputs.desktopScale;
        out.width = int64_t(double(viewWidth) * scale);
        out.height = int64_t(double(viewHeight) * scale);
    } else {
        KIntSize size{0, 0};
        if (settings->desktopSize(&size) >= 0) {
            out.width = size.width;
            out.height = size.height;
        }
    }

    KSmartPtr<KString> scaleProfile = settings->stringForKey(KSTR("rdp.desktopScaleProfile"));
    static const struct {
        const char* name;
        int32_t desktop;
    } kFixedScales[] = {
        {"rdp.desktopScaleProfile100", 100}, {"rdp.desktopScaleProfile125", 125}, {"rdp.desktopScaleProfile150", 150},
        {"rdp.desktopScaleProfile175", 175}, {"rdp.desktopScaleProfile200", 200},
    };
    for (const auto& fixed : kFixedScales)
        if (textEquals(scaleProfile.get(), fixed.name)) {
            out.desktopScaleFactor = fixed.desktop;
            out.deviceScaleFactor = 100;
        }
    if (textEquals(scaleProfile.get(), "rdp.desktopScaleProfileAuto") &&
        textEquals(profile.get(), "rdp.desktopSizeProfileAutofit") && retina) {
        out.desktopScaleFactor = int32_t(inputs.deviceScale * 100.0);
        out.deviceScaleFactor = 100;
    }
    return out;
}

void RDPSettingsMapping::applyPerformanceProfile(RDPSettings* settings, rdpSettings* core) {
    KSmartPtr<KString> profile = settings->stringForKey(KSTR("rdp.performanceProfile"));
    if (textEquals(profile.get(), "rdp.performanceProfileAuto")) {
        core->connectionType = kConnectionTypeAutodetect;
        core->networkAutoDetect = true;
    } else if (textEquals(profile.get(), "rdp.performanceProfile3G")) {
        core->performanceFlags = 0x0F;
        core->connectionType = kConnectionTypeModem;
    } else if (textEquals(profile.get(), "rdp.performanceProfileLAN")) {
        core->performanceFlags = 0x180;
        core->connectionType = kConnectionTypeLAN;
    } else if (textEquals(profile.get(), "rdp.performanceProfileBroadband")) {
        core->performanceFlags = 0x01;
        core->connectionType = kConnectionTypeBroadbandHigh;
    } else if (textEquals(profile.get(), "rdp.performanceProfileCustom")) {
        // Each switch of the custom profile sets its flag when on (the two "enable" flags) or
        // when off (the "disable" ones).
        struct CustomFlag {
            const char* key;
            uint32_t flag;
            bool setWhenOn;
        };
        static const CustomFlag kCustomFlags[] = {
            {"rdp.enableFontSmoothing", kPerfEnableFontSmoothing, true},
            {"rdp.enableDesktopComposition", kPerfEnableDesktopComposition, true},
            {"rdp.enableWallpaper", kPerfDisableWallpaper, false},
            {"rdp.enableFullWindowDrag", kPerfDisableFullWindowDrag, false},
            {"rdp.enableMenuAnimations", kPerfDisableMenuAnimations, false},
            {"rdp.enableTheming", kPerfDisableTheming, false},
            {"rdp.enableCursorShadow", kPerfDisableCursorShadow, false},
            {"rdp.enableCursorSettings", kPerfDisableCursorSettings, false},
        };
        uint32_t flags = 0;
        for (const CustomFlag& custom : kCustomFlags)
            if (settings->boolForKey(KString::constantString(custom.key)) == custom.setWhenOn)
                flags |= custom.flag;
        core->performanceFlags = flags;
    }
}

void RDPSettingsMapping::applyCoreSettings(RDPSettings* settings, VLCommonCredential* credential, uint32_t options,
                                           const RDPDesktopSize& size, rdpSettings* core,
                                           const std::function<void(rdpSettings*)>& applyProfile) {
    core->serverHostname = utf8(settings->address().get());
    core->serverPort = uint32_t(settings->port());
    if (hasCredentials(settings, credential))
        core->autoLogonEnabled = true;

    std::string username;
    std::string password;
    std::string domain;
    if (credential) {
        username = utf8(credential->username().get());
        password = utf8(credential->password().get());
    } else {
        username = entryString(settings, "rdp.username");
        password = entryString(settings, "rdp.password");
        domain = entryString(settings, "rdp.domain");
    }
    RDPConnection::splitUserName(username, domain);
    core->username = username;
    core->password = password;
    core->domain = domain;

    core->nlaSecurity = settings->boolForKey(KSTR("rdp.enableNLA"));
    core->desktopWidth = uint32_t(size.width);
    core->desktopHeight = uint32_t(size.height);
    core->desktopScaleFactor = uint32_t(size.desktopScaleFactor);
    core->deviceScaleFactor = uint32_t(size.deviceScaleFactor);

    KSmartPtr<KNumber> depth = settings->numberForKey(KSTR("rdp.colorDepth"));
    core->colorDepth = depth ? uint32_t(depth->intValue()) : 32;
    core->consoleSession = settings->boolForKey(KSTR("rdp.consoleSession"));
    if (hasValue(settings, "rdp.alternateShell"))
        core->alternateShell = entryString(settings, "rdp.alternateShell");
    if (hasValue(settings, "rdp.shellWorkingDirectory"))
        core->shellWorkingDirectory = entryString(settings, "rdp.shellWorkingDirectory");
    // RemoteApp: the program starts in its own working folder, which takes the shell's place.
    core->remoteApplicationMode = settings->boolForKey(KSTR("rdp.remoteAppMode"));
    if (core->remoteApplicationMode) {
        core->remoteApplicationProgram = entryString(settings, "rdp.remoteAppProgram");
        core->remoteApplicationCmdLine = entryString(settings, "rdp.remoteAppCmdLine");
        if (hasValue(settings, "rdp.remoteAppWorkDir"))
            core->shellWorkingDirectory = entryString(settings, "rdp.remoteAppWorkDir");
    }

    core->disableWallpaper = !settings->boolForKey(KSTR("rdp.enableWallpaper"));
    core->disableFullWindowDrag = !settings->boolForKey(KSTR("rdp.enableFullWindowDrag"));
    core->disableMenuAnimations = !settings->boolForKey(KSTR("rdp.enableMenuAnimations"));
    core->disableThemes = !settings->boolForKey(KSTR("rdp.enableTheming"));
    core->allowFontSmoothing = settings->boolForKey(KSTR("rdp.enableFontSmoothing"));
    core->allowDesktopComposition = settings->boolForKey(KSTR("rdp.enableDesktopComposition"));

    core->performanceFlags = 7;
    if (applyProfile)
        applyProfile(core);
    else
        applyPerformanceProfile(settings, core);

    if (settings->boolForKey(KSTR("rdp.enableRemoteFX"))) {
        core->bitmapCacheV3Enabled = true;
        core->remoteFxCodec = true;
        core->remoteFxCaptureFlags = 1;
        core->fastPathOutput = true;
        core->colorDepth = 32;
        core->frameAcknowledge = 1;
        core->performanceFlags = 0;
        core->largePointer = true;
        KSmartPtr<KString> mode = settings->stringForKey(KSTR("rdp.RemoteFXMode"));
        core->remoteFxCodecMode = textEquals(mode.get(), "rdp.RemoteFXMode.image") ? 2 : 0;
    }
    if (settings->boolForKey(KSTR("rdp.enableNSCodec"))) {
        core->nsCodec = true;
        core->bitmapCacheV3Enabled = true;
    }
    if (settings->boolForKey(KSTR("rdp.enableEGFX"))) {
        core->supportGraphicsPipeline = true;
        core->fastPathOutput = true;
        core->colorDepth = 32;
        core->largePointer = true;
        core->frameMarkerCommandEnabled = true;
    }
    if (options & kOptionFrameMarker)
        core->frameMarkerCommandEnabled = true;
    core->compressionEnabled = settings->boolForKey(KSTR("rdp.compression"));
    core->useMultimon = settings->boolForKey(KSTR("rdp.useMultimon"));
    core->softwareGdi = true;
    core->ignoreCertificate = ignoresCertificate(settings, options);
}

bool RDPSettingsMapping::ignoresCertificate(RDPSettings* settings, uint32_t options) {
    bool ignore = textEquals(settings->useAgentKind().get(), "agent.useCloud") || (options & kOptionIgnoreCertificate);
    if (hasValue(settings, "rdp.ignoreCert"))
        ignore = settings->boolForKey(KSTR("rdp.ignoreCert"));
    return ignore;
}
