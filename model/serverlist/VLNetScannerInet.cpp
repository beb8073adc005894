#include "serverlist/VLNetScannerInet.h"

#include "system/KLocalize.h"

KSmartPtr<KString> VLNetScannerInet::stateDescription(int32_t state) {
    switch (state) {
    case 1:
        return klocalize("Wrong login", "Cloud state");
    case 2:
    case 5:
    case 6:
        return klocalize("Connecting...", "Cloud state");
    case 4:
        return klocalize("Logging out...", "Cloud state");
    case 7:
        return klocalize("Update required", "Cloud state");
    case 8:
        return klocalize("Server error", "Cloud state");
    case 9:
        return klocalize("SSL error", "Cloud state");
    case 10:
        return klocalize("Proxy error", "Cloud state");
    case 12:
        return klocalize("Waiting for network...", "Cloud state");
    case 13:
        return klocalize("Confirm required", "Cloud state");
    default:
        return nullptr;
    }
}
