// A notification-area icon of a remote application (RDP RemoteApp): its ids, picture and tip.
// Made and changed on the connection's thread; the owner reads it in the observers of
// MVLWindowOperations and on its own thread afterwards (the fields are set before it is shown).
#pragma once

#include "core/KObject.h"
#include "imaging/KBitmap.h"

#include <cstdint>
#include <string>

K_CLASS_STATICS(VLNotifyIcon);

class VLNotifyIcon : public KInherits<KObject, VLNotifyIcon_statics::typeNameVal> {
public:
    static KSmartPtr<VLNotifyIcon> notifyIconWithIds(int32_t notifyIconId, int32_t windowId) {
        KSmartPtr<VLNotifyIcon> icon = kNew<VLNotifyIcon>();
        icon->notifyIconId = notifyIconId;
        icon->windowId = windowId;
        return icon;
    }
    int32_t notifyIconId = 0;
    int32_t windowId = 0;
    KSmartPtr<KBitmap> icon;  // null when the icon has no picture of its own
    std::string toolTip;      // UTF-8
};
