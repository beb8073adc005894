// The X display the program's windows live on: Qt's own when Qt runs on X11 (so that what is
// done on it and what arrives on it is seen by Qt's event filter), else one opened here.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

struct _XDisplay;
union _XEvent;
struct xcb_connection_t;

K_CLASS_STATICS(VLWindowServerInfo);

class VLWindowServerInfo : public KInherits<KObject, VLWindowServerInfo_statics::typeNameVal> {
public:
    VLWindowServerInfo();
    ~VLWindowServerInfo() override;

    // The class factory's info, retained.
    static KSmartPtr<VLWindowServerInfo> sharedInfo();

    _XDisplay* display() const { return m_display; }
    // The xcb connection under the display; null without a display.
    xcb_connection_t* connection() const;
    // True when the display is Qt's, so that its events reach Qt's native event filters.
    bool isQtDisplay() const { return m_isQtDisplay; }
    // 0 while an X display is open, -1 when none could be opened.
    int32_t screenNumber() const { return m_display ? 0 : -1; }

    // XRefreshKeyboardMapping with a mapping event; 0, or -1 (logged) on failure.
    KResult refreshKeyboardMapping(_XEvent* mappingEvent);
    // The text a key event types, or null when it gives no keysym or no characters.
    KSmartPtr<KString> stringForKeyEvent(_XEvent* keyEvent);

private:
    _XDisplay* m_display = nullptr;
    bool m_isQtDisplay = false;
};
