// How an RDP entry's settings become the core settings of one connection attempt: the
// credentials with the user-name split, security, desktop size and scale, colour depth, the
// visual experience switches, the performance profile and the codecs.
//
// Plain functions over the entry and the record; the session controller (RDPConnection) calls
// them on its thread under its mutex from its own applyCoreSettings, once it has asked its owner
// for any size it needs.
#pragma once

#include "rdpSettings.h"

#include "core/KString.h"
#include "entries/RDPSettings.h"
#include "entries/VLCommonCredential.h"

#include <cstdint>
#include <functional>
#include <string>

// What the desktop size is computed from besides the entry: the view size learnt from the
// owner (0 x 0 while unknown) and the owner's scale factors.
struct RDPDesktopSizeInputs {
    int64_t viewWidth = 0;
    int64_t viewHeight = 0;
    double desktopScale = 1.0;
    double deviceScale = 1.0;
};

struct RDPDesktopSize {
    int64_t width = 0;
    int64_t height = 0;
    int32_t desktopScaleFactor = 0;  // 0: not sent
    int32_t deviceScaleFactor = 0;
};

class RDPSettingsMapping {
public:
    // Connection option bits read here.
    enum : uint32_t {
        kOptionIgnoreCertificate = 0x20,
        kOptionFrameMarker = 0x400,
        kOptionNoH264 = 0x10000,
    };

    // A common credential, or a non-empty "rdp.username" together with a "rdp.password" value.
    static bool hasCredentials(RDPSettings* settings, VLCommonCredential* credential);

    // The size profiles whose size the owner must be asked for.
    static bool isFullscreenProfile(KString* profile);
    static bool isAutofitProfile(KString* profile);
    // The desktop size and scale factors for the entry, given what the owner answered. An
    // autofit profile without a known view size gives 1024 x 768 times the scale.
    static RDPDesktopSize desktopSizeAndScale(RDPSettings* settings, const RDPDesktopSizeInputs& inputs);

    // The performance flags and connection type of the entry's profile.
    static void applyPerformanceProfile(RDPSettings* settings, rdpSettings* core);

    // Everything the entry decides in the core settings, for one attempt. The performance
    // profile is applied by `applyProfile` when given (the connection's, which also keeps the
    // profile's name), else by applyPerformanceProfile above.
    static void applyCoreSettings(RDPSettings* settings, VLCommonCredential* credential, uint32_t options,
                                  const RDPDesktopSize& size, rdpSettings* core,
                                  const std::function<void(rdpSettings*)>& applyProfile = nullptr);

    // The core's ignore-certificate switch: a cloud agent's entry, else option bit 5, unless the
    // entry says otherwise with "rdp.ignoreCert".
    static bool ignoresCertificate(RDPSettings* settings, uint32_t options);
};
