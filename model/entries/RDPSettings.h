// The settings of an RDP server entry: port, Windows credentials, the RD Gateway to go through,
// desktop size and scale, colour depth, visual experience and codecs, redirection of sound,
// microphone, printers and files, RemoteApp and the alternate shell, keyboard, certificates and
// security. Every value lives in the entry's values dictionary; the class adds no state.
//
// Older entries carried their gateway inside themselves under "rdp.tsg..." keys, switched on by
// "rdp.tsgEnabled"; newer ones name a gateway entry of its own by "rdpTsg.UID". The carried keys
// are still read, stored and checked, and turned into a gateway entry on demand.
#pragma once

#include "core/KIntSize.h"
#include "entries/RFBServerSettings.h"

class RDGServerSettings;

K_CLASS_STATICS(RDPSettings);

class RDPSettings : public KInherits<RFBServerSettings, RDPSettings_statics::typeNameVal> {
public:
    // The visual-experience flags that the custom performance profile sets one by one, in the
    // order the editor lists them: wallpaper, window contents while dragging, menu animations,
    // themes, cursor shadow, cursor blinking, font smoothing, desktop composition. Each is a
    // switch kept on the device.
    static constexpr const char* kVisualFlagKeys[] = {
        "rdp.enableWallpaper",     "rdp.enableFullWindowDrag",     "rdp.enableMenuAnimations",
        "rdp.enableTheming",       "rdp.enableCursorShadow",       "rdp.enableCursorSettings",
        "rdp.enableFontSmoothing", "rdp.enableDesktopComposition",
    };

    // The size of the chosen profile; -1 (size untouched) for the profiles where the session
    // picks the size itself.
    KResult desktopSize(KIntSize* size);

    // The gateway the entry carries as a separate gateway entry with a new uid; null when the
    // entry carries none. The entry is not changed.
    KSmartPtr<RDGServerSettings> embeddedGatewaySettings();
    // Moves the carried gateway out of the entry: the result has its content uid, so equal
    // gateways of many entries come out under one uid, and the entry names it by "rdpTsg.UID"
    // from now on. The caller stores the gateway unless one with that uid exists already.
    // Null (and no change) when the entry carries no gateway.
    KSmartPtr<RDGServerSettings> migrateEmbeddedGateway();

    // ---- The entry base's operations.
    KSmartPtr<KDictionary> formDescription(KString* key) override;
    KSmartPtr<KArray> validate() override;

    // Port 3389 when none is stored; the carried gateway's keys and secrets only while it is on.
    const ProtocolKeys* protocolKeys() override;
    // True unless "rdp.needStoreAuth" is stored false.
    bool needStoreAuth() override;
    void clearUnstoredAuthInfo() override;
    void applyURLParameters(KDictionary* parameters) override;
    // "DOMAIN\user", or the user name alone without a domain; null without a user name.
    KSmartPtr<KString> authUsername() override;

private:
    // The parameters that would weaken the connection's security or share local resources
    // when the user has not agreed: dropped with a warning. True when the parameter was taken.
    bool applyGuardedFlag(KDictionary* parameters, const char* name, const char* key, bool unsafeValue);
};
