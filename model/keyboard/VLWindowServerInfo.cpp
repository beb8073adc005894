#include "keyboard/VLWindowServerInfo.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"

#include <QGuiApplication>
#include <QX11Info>

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {
const char kModule[] = "WindowServerInfo";
}

VLWindowServerInfo::VLWindowServerInfo() {
    if (QGuiApplication::instance() && QX11Info::isPlatformX11())
        m_display = QX11Info::display();
    if (m_display) {
        m_isQtDisplay = true;
        return;
    }
    logMessage(kModule, this, kLogDebug, "Can not get QX11Info.");
    m_display = XOpenDisplay(nullptr);
    m_ownsDisplay = m_display != nullptr;
    if (!m_display)
        logMessage(kModule, this, kLogDebug, "Can not get X11 display.");
}

VLWindowServerInfo::VLWindowServerInfo(_XDisplay* display) : m_display(display) {}

VLWindowServerInfo::~VLWindowServerInfo() {
    if (m_display && m_ownsDisplay)
        XCloseDisplay(m_display);
}

KSmartPtr<VLWindowServerInfo> VLWindowServerInfo::sharedInfo() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    return kQueryClass<VLWindowServerInfo>(factory->sharedInstance(true, VLWindowServerInfo_statics::typeNameVal));
}

xcb_connection_t* VLWindowServerInfo::connection() const {
    if (!m_display)
        return nullptr;
    if (m_isQtDisplay && QX11Info::connection())
        return QX11Info::connection();
    return XGetXCBConnection(m_display);
}

KResult VLWindowServerInfo::refreshKeyboardMapping(_XEvent* mappingEvent) {
    if (!m_display || !mappingEvent)
        return KResultFail;
    // Xlib answers 1 when it refreshed; any other answer above that is its error.
    const int result = XRefreshKeyboardMapping(&mappingEvent->xmapping);
    if (result > 1) {
        logMessage(kModule, this, kLogDebug, "error of refrsh keyboard mapping: XError(%d)", result);
        return KResultFail;
    }
    return 0;
}

KSmartPtr<KString> VLWindowServerInfo::stringForKeyEvent(_XEvent* keyEvent) {
    if (!keyEvent)
        return nullptr;
    KeySym keysym = 0;
    char probe[8];
    int length = XLookupString(&keyEvent->xkey, probe, 0, &keysym, nullptr);
    if (keysym == NoSymbol)
        return nullptr;
    // Asked with no room, Xlib tells the length only for text that does not fit; ask with room.
    std::vector<char> buffer(64);
    length = XLookupString(&keyEvent->xkey, buffer.data(), int(buffer.size() - 1), &keysym, nullptr);
    if (length <= 0)
        return nullptr;
    buffer[size_t(length)] = 0;
    if (KSmartPtr<KString> text = KString::stringWithUTF8String(buffer.data()))
        return text;
    // Outside a UTF-8 locale Xlib gives Latin-1, whose bytes are the code points.
    std::vector<uint16_t> units(buffer.begin(), buffer.begin() + length);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = uint8_t(buffer[i]);
    units.push_back(0);
    return KString::stringWithUTF16String(units.data());
}

void VLWindowServerInfo::updateFrameExtents(unsigned long window) {
    if (!m_display)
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
