// The X11 display connection for the rest of the program (Qt's own when it has one), keyboard
// mapping refreshes, the text of key events, and the window manager's frame around a window.
// Main thread only.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstdint>

class KString;

typedef struct _XDisplay Display;
union _XEvent;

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
    explicit VLWindowServerInfo(Display* display);
    ~VLWindowServerInfo() override;

    // The class factory's shared instance, or null.
    static KSmartPtr<VLWindowServerInfo> sharedInfo();

    Display* display() const { return m_display; }
    // 0 while a display is there, -1 without one; callers use the display only at 0.
    int32_t screenNumber() const { return m_screen; }
    // A MappingNotify event.
    KResult refreshKeyboardMapping(_XEvent* event);
    // The event's text, or null for a key without a symbol or text.
    KSmartPtr<KString> stringForKeyEvent(_XEvent* event);
    // Reads "_NET_FRAME_EXTENTS" of the window; a property that is not exactly four numbers
    // changes nothing.
    void updateFrameExtents(unsigned long window);
    const VLFrameMargins& frameMargins() const { return m_margins; }

private:
    Display* m_display;
    bool m_ownsDisplay;
    int32_t m_screen;
    VLFrameMargins m_margins;
};
