// The X display the program's windows live on: Qt's own when Qt runs on X11 (so that what is
// done on it and what arrives on it is seen by Qt's event filter), else one opened here; keyboard
// mapping refreshes, the text of key events, and the window manager's frame around a window.
// Main thread only.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KString;
struct _XDisplay;
union _XEvent;
struct xcb_connection_t;

K_CLASS_STATICS(VLWindowServerInfo);

struct VLFrameMargins {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class VLWindowServerInfo : public KInherits<KObject, VLWindowServerInfo_statics::typeNameVal> {
public:
    VLWindowServerInfo();
    // Opens no display: for a display the caller owns (tests).
    explicit VLWindowServerInfo(_XDisplay* display);
    ~VLWindowServerInfo() override;

    // The class factory's shared instance, retained, or null.
    static KSmartPtr<VLWindowServerInfo> sharedInfo();

    _XDisplay* display() const { return m_display; }
    // The xcb connection under the display; null without a display.
    xcb_connection_t* connection() const;
    // True when the display is Qt's, so that its events reach Qt's native event filters.
    bool isQtDisplay() const { return m_isQtDisplay; }
    // 0 while an X display is open, -1 when none could be opened; callers use the display only at 0.
    int32_t screenNumber() const { return m_display ? 0 : -1; }

    // XRefreshKeyboardMapping with a MappingNotify event; 0, or -1 (logged) on failure.
    KResult refreshKeyboardMapping(_XEvent* mappingEvent);
    // The text a key event types, or null when it gives no keysym or no characters.
    KSmartPtr<KString> stringForKeyEvent(_XEvent* keyEvent);
    // Reads "_NET_FRAME_EXTENTS" of the window; a property that is not exactly four numbers
    // changes nothing.
    void updateFrameExtents(unsigned long window);
    const VLFrameMargins& frameMargins() const { return m_margins; }

private:
    _XDisplay* m_display = nullptr;
    bool m_isQtDisplay = false;
    bool m_ownsDisplay = false;
    VLFrameMargins m_margins = {1, 50, 1, 1};
};
