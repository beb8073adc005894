#include "keyboard/VLKeyboardManagerLinux.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "keyboard/MVLKeyboardDispatcher.h"
#include "keyboard/VLWindowServerInfo.h"
#include "keyboard/VLXkbKeyboard.h"

#include <QCoreApplication>
#include <QObject>

#include <xcb/xcb.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/socket.h>

namespace {

const char kModule[] = "VLKeyboardManagerLinux";

// The X connection that holds a grab now, for the fatal-signal path; -1 when none does.
std::atomic<int> gGrabConnection{-1};

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction gPreviousActions[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// Async-signal-safe: shutting the socket makes the server end the connection, and with it
// every grab of this client, at once, even if a crash handler after this one keeps the
// process alive to write its report.
void releaseGrabOnFatalSignal(int signal, siginfo_t* info, void* context) {
    const int connection = gGrabConnection.exchange(-1);
    if (connection >= 0)
        ::shutdown(connection, SHUT_RDWR);
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        if (kFatalSignals[i] != signal)
            continue;
        struct sigaction& previous = gPreviousActions[i];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) {
                previous.sa_sigaction(signal, info, context);
                return;
            }
        } else if (previous.sa_handler == SIG_IGN) {
            return;
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler) {
            previous.sa_handler(signal);
            return;
        }
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
}

void installFatalSignalRelease() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = releaseGrabOnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
    }
}

}  // namespace

const std::vector<uint32_t>& VLKeyboardManagerLinux::grabTable() {
    static const std::vector<uint32_t> table = {0xFFE9, 0xFFEA, 0xFFE3, 0xFFE4, 0xFF67, 0xFFEB, 0xFFEC};
    return table;
}

VLKeyboardManagerLinux::VLKeyboardManagerLinux() : m_info(VLWindowServerInfo::sharedInfo()) {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installNativeEventFilter(this);
        m_quitWatcher.reset(new QObject);
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_quitWatcher.get(), [this] { endAllGrabs(); });
    }
    m_xkb.reset(new VLXkbKeyboard(kModule));
    if (m_xkb->isReady() && m_info && m_info->isQtDisplay()) {
        m_xkb->followServerKeyboard(m_info->connection());
        m_xkb->setKeymapChangedHandler([this] { refreshXlibKeymap(); });
    }
    installFatalSignalRelease();
}

VLKeyboardManagerLinux::~VLKeyboardManagerLinux() {
    endAllGrabs();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    m_quitWatcher.reset();
    m_xkb.reset();
}

void VLKeyboardManagerLinux::capsLockChanged(bool pressed) {
    if (KSmartPtr<MVLKeyboardDispatcher> dispatcher = keyboardDispatcher())
        dispatcher->releaseCapsLockOnAllConnections(pressed, isCapsLockOn(), true);
}

void VLKeyboardManagerLinux::beginGrabKeysForWindow(uint64_t window) {
    if (m_grabWindow && m_grabWindow != window) {
        logMessage(kModule, nullptr, kLogDebug, "beginGrabKeysForWindow: %d, reset: %s", int(window), "false");
    } else {
        logMessage(kModule, nullptr, kLogDebug, "beginGrabKeysForWindow: %d, reset: %s", int(window), "true");
        endGrabKeysForWindow(window);
    }
    m_grabWindow = window;
    updateModifierState();
    Display* display = m_info ? m_info->display() : nullptr;
    if (!display)
        return;
    const Window root = RootWindow(display, DefaultScreen(display));
    for (uint32_t keysym : grabTable()) {
        if (isKeptLocal(keysym))
            continue;
        if (std::find(m_grabbedKeys.begin(), m_grabbedKeys.end(), keysym) == m_grabbedKeys.end())
            m_grabbedKeys.push_back(keysym);
        const KeyCode code = XKeysymToKeycode(display, keysym);
        // A key this keyboard lacks has code 0, which XGrabKey takes as AnyKey: it would grab
        // every key of the desktop.
        if (!code)
            continue;
        m_grabbedKeycodes[keysym] = code;
        const int result = XGrabKey(display, code, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
        if (result > 1)
            logMessage(kModule, nullptr, kLogDebug, "Can not grab key: %d %c XError(%d)", int(keysym), int(code),
                       result);
    }
    XFlush(display);
    gGrabConnection.store(ConnectionNumber(display));
}

bool VLKeyboardManagerLinux::isKeptLocal(uint32_t keysym) {
    const char* name = modifierNameForKeysym(keysym);
    return name && isModifierLocalOnly(name);
}

void VLKeyboardManagerLinux::ungrabKey(uint32_t keysym) {
    Display* display = m_info ? m_info->display() : nullptr;
    if (!display)
        return;
    auto grabbed = m_grabbedKeycodes.find(keysym);
    const KeyCode code =
        grabbed != m_grabbedKeycodes.end() ? KeyCode(grabbed->second) : XKeysymToKeycode(display, keysym);
    if (grabbed != m_grabbedKeycodes.end())
        m_grabbedKeycodes.erase(grabbed);
    if (!code)
        return;
    const int result = XUngrabKey(display, code, AnyModifier, RootWindow(display, DefaultScreen(display)));
    if (result > 1)
        logMessage(kModule, nullptr, kLogDebug, "Can not ungrab key: %d %c XError(%d)", int(keysym), int(code), result);
}

void VLKeyboardManagerLinux::endGrabKeysForWindow(uint64_t window) {
    logMessage(kModule, nullptr, kLogDebug, "endGrabKeysForWindow: %d", int(window));
    if (!m_grabWindow || m_grabWindow != window)
        return;
    m_grabWindow = 0;
    for (uint32_t keysym : grabTable()) {
        if (isKeptLocal(keysym))
            continue;
        auto found = std::find(m_grabbedKeys.begin(), m_grabbedKeys.end(), keysym);
        if (found != m_grabbedKeys.end())
            m_grabbedKeys.erase(found);
        ungrabKey(keysym);
    }
    // Keys grabbed under an earlier profile that keeps them local now.
    for (uint32_t keysym : m_grabbedKeys)
        ungrabKey(keysym);
    m_grabbedKeys.clear();
    m_grabbedKeycodes.clear();
    m_handedOverKeys.clear();
    if (Display* display = m_info ? m_info->display() : nullptr)
        XFlush(display);
    gGrabConnection.store(-1);
}

void VLKeyboardManagerLinux::refreshXlibKeymap() {
    Display* display = m_info ? m_info->display() : nullptr;
    if (!display)
        return;
    int minimum = 0, maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    XEvent refresh;
    std::memset(&refresh, 0, sizeof refresh);
    refresh.xmapping.type = MappingNotify;
    refresh.xmapping.display = display;
    refresh.xmapping.request = MappingKeyboard;
    refresh.xmapping.first_keycode = minimum;
    refresh.xmapping.count = maximum - minimum + 1;
    if (m_info->refreshKeyboardMapping(&refresh) != 0)
        logMessage(kModule, nullptr, kLogDebug, "can not map keyboard.");
}

void VLKeyboardManagerLinux::endAllGrabs() {
    if (m_grabWindow)
        endGrabKeysForWindow(m_grabWindow);
}

void VLKeyboardManagerLinux::updateModifierState() {
    Display* display = m_info ? m_info->display() : nullptr;
    if (!display)
        return;
    char keys[32];
    const int result = XQueryKeymap(display, keys);
    if (result > 1) {
        logMessage(kModule, nullptr, kLogDebug, "Can not query keymap. XError(%d)", result);
        return;
    }
    for (uint32_t keysym : grabTable()) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        const bool down = code && (uint8_t(keys[code / 8]) & (1u << (code % 8)));
        handleKey(keysym, down, nullptr);
    }
}

// The keysym is the one the event's modifier state gives, not the key's unshifted keysym: a
// server that takes keysyms (VNC) types what the user typed, AltGr and Shift levels included
// ("@" on a German layout is AltGr+Q, whose unshifted keysym would type "q"). It travels whole,
// not cut to 16 bits, which would turn keysyms above 0xFFFF into another key. A release sends
// the keysym its press sent (handleKeyEvent), so a modifier let go first leaves no key down.
uint32_t VLKeyboardManagerLinux::keysymForKeyEvent(_XEvent* keyEvent) {
    if (m_xkb && m_xkb->isReady()) {
        m_xkb->updateFromCoreState(uint16_t(keyEvent->xkey.state));
        const std::vector<uint32_t> keysyms = m_xkb->keysymsForKeycode(keyEvent->xkey.keycode);
        if (keysyms.size() == 1)
            return keysyms.front();
    }
    KeySym keysym = NoSymbol;
    XLookupString(&keyEvent->xkey, nullptr, 0, &keysym, nullptr);
    return uint32_t(keysym);
}

void VLKeyboardManagerLinux::handleKeyEvent(const void* message, bool pressed) {
    const xcb_key_press_event_t* fields = static_cast<const xcb_key_press_event_t*>(message);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xkey.type = pressed ? KeyPress : KeyRelease;
    event.xkey.display = m_info ? m_info->display() : nullptr;
    event.xkey.time = fields->time;
    event.xkey.state = fields->state;
    event.xkey.keycode = fields->detail;
    // Enough for any batch Qt reads at once; keys Qt never delivers go in time.
    if (m_handedOverKeys.size() >= 256)
        m_handedOverKeys.pop_front();
    m_handedOverKeys.push_back(HandledKey{fields->time, fields->detail, pressed});
    if (pressed) {
        KSmartPtr<KString> text = m_info && event.xkey.display ? m_info->stringForKeyEvent(&event) : nullptr;
        const uint32_t keysym = keysymForKeyEvent(&event);
        m_keysymOfPressedKeycode[fields->detail] = keysym;
        // Outside a UTF-8 locale Xlib has no text for a character beyond Latin-1 (Cyrillic,
        // Greek ...): the keymap's own text for the key then stands in, so that nothing typed
        // is lost.
        std::string fallback;
        if (!text && m_xkb && m_xkb->isReady())
            fallback = m_xkb->textForKeycode(fields->detail);
        const char* typed = text ? text->UTF8String() : (fallback.empty() ? nullptr : fallback.c_str());
        handleKey(keysym, true, typed);
        return;
    }
    uint32_t keysym = 0;
    auto found = m_keysymOfPressedKeycode.find(fields->detail);
    if (found != m_keysymOfPressedKeycode.end()) {
        keysym = found->second;
        m_keysymOfPressedKeycode.erase(found);
    } else {
        keysym = keysymForKeyEvent(&event);
    }
    handleKey(keysym, false, nullptr);
}

bool VLKeyboardManagerLinux::tookKeyEvent(uint32_t time, uint32_t keyCode, bool pressed) {
    if (!m_grabWindow)
        return false;
    auto found = std::find_if(m_handedOverKeys.begin(), m_handedOverKeys.end(), [&](const HandledKey& key) {
        return key.time == time && key.keyCode == keyCode && key.pressed == pressed;
    });
    if (found == m_handedOverKeys.end())
        return false;
    m_handedOverKeys.erase(m_handedOverKeys.begin(), found + 1);
    return true;
}

bool VLKeyboardManagerLinux::nativeEventFilter(const QByteArray& eventType, void* message, long*) {
    if (!m_grabWindow || eventType != "xcb_generic_event_t" || !message)
        return false;
    const xcb_generic_event_t* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type) {
    case XCB_KEY_PRESS:
        handleKeyEvent(message, true);
        return false;
    case XCB_KEY_RELEASE:
        handleKeyEvent(message, false);
        return false;
    case XCB_FOCUS_IN:
        return reinterpret_cast<const xcb_focus_in_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB;
    case XCB_FOCUS_OUT: {
        const xcb_focus_out_event_t* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB)
            return true;
        // The grab window lost the focus to another window: the desktop gets its keys back.
        const bool elsewhere =
            focus->detail == XCB_NOTIFY_DETAIL_ANCESTOR || focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR ||
            focus->detail == XCB_NOTIFY_DETAIL_VIRTUAL || focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL;
        if (elsewhere && focus->event == m_grabWindow)
            endGrabKeysForWindow(m_grabWindow);
        return false;
    }
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == m_grabWindow)
            endGrabKeysForWindow(m_grabWindow);
        return false;
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_grabWindow)
            endGrabKeysForWindow(m_grabWindow);
        return false;
    case XCB_MAPPING_NOTIFY: {
        Display* display = m_info ? m_info->display() : nullptr;
        if (!display)
            return false;
        const xcb_mapping_notify_event_t* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        XEvent refresh;
        std::memset(&refresh, 0, sizeof refresh);
        refresh.xmapping.type = MappingNotify;
        refresh.xmapping.display = display;
        refresh.xmapping.request = mapping->request;
        refresh.xmapping.first_keycode = mapping->first_keycode;
        refresh.xmapping.count = mapping->count;
        if (m_info->refreshKeyboardMapping(&refresh) != 0)
            logMessage(kModule, nullptr, kLogDebug, "can not map keyboard.");
        return true;
    }
    default:
        return false;
    }
}
