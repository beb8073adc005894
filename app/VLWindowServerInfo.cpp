#include "VLWindowServerInfo.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"

#include <QGuiApplication>
#include <QX11Info>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

VLWindowServerInfo::VLWindowServerInfo()
    : m_display(nullptr), m_ownsDisplay(false), m_screen(0), m_margins{1, 50, 1, 1} {
    if (QGuiApplication::instance() && QX11Info::isPlatformX11())
        m_display = QX11Info::display();
    if (!m_display) {
        logMessage("WindowServerInfo", this, 3, "Can not get QX11Info.");
        m_display = XOpenDisplay(nullptr);
        m_ownsDisplay = m_display != nullptr;
    }
    if (!m_display) {
        logMessage("WindowServerInfo", this, 3, "Can not get X11 display.");
        m_screen = -1;
    }
}

VLWindowServerInfo::VLWindowServerInfo(Display* display)
    : m_display(display), m_ownsDisplay(false), m_screen(display ? 0 : -1), m_margins{1, 50, 1, 1} {}

VLWindowServerInfo::~VLWindowServerInfo() {
    if (m_ownsDisplay && m_display)
        XCloseDisplay(m_display);
}

KSmartPtr<VLWindowServerInfo> VLWindowServerInfo::sharedInfo() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLWindowServerInfo_statics::typeNameVal);
    return kQueryClass<VLWindowServerInfo>(object.get());
}

KResult VLWindowServerInfo::refreshKeyboardMapping(_XEvent* event) {
    if (!event)
        return -5;
    const int result = XRefreshKeyboardMapping(&event->xmapping);
    // Xlib answers 1 when it refreshed; any other answer is its error.
    if (result == 1 || result == 0)
        return 0;
    logMessage("WindowServerInfo", this, 3, "error of refrsh keyboard mapping: XError(%d)", result);
    return -1;
}

KSmartPtr<KString> VLWindowServerInfo::stringForKeyEvent(_XEvent* event) {
    if (!event)
        return nullptr;
    KeySym symbol = NoSymbol;
    char probe[64];
    const int length = XLookupString(&event->xkey, probe, sizeof probe, &symbol, nullptr);
    if (symbol == NoSymbol || length <= 0)
        return nullptr;
    std::vector<char> text(size_t(length) + 1, 0);
    const int got = XLookupString(&event->xkey, text.data(), length, &symbol, nullptr);
    if (got < 1)
        return nullptr;
    return KString::stringWithBytes(text.data(), uint64_t(got), KStringEncodingUTF8);
}

void VLWindowServerInfo::updateFrameExtents(unsigned long window) {
    if (m_screen != 0 || !m_display)
        return;
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(m_display, window, extents, 0, 4, False, AnyPropertyType, &type, &format,
                                          &items, &remaining, &data);
    if (status == Success && data && format == 32 && items == 4 && remaining == 0) {
        const long* values = reinterpret_cast<const long*>(data);
        m_margins.left = int32_t(values[0]);
        m_margins.right = int32_t(values[1]);
        m_margins.top = int32_t(values[2]);
        m_margins.bottom = int32_t(values[3]);
    }
    if (data)
        XFree(data);
}
