// The viewer's input routing: the windows' pointer, buttons, wheel, pen and keys go to the
// session while it is live and in control, the renderers' zoom reaches the server, and the
// desktop's shortcut keys are grabbed for the session while it has the keyboard.
#include "VLQtViewer.h"

#include "VLGLRenderer.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerKeyboard.h"
#include "VLWheelNotches.h"
#include "connection/MVLTabletEvents.h"
#include "connection/MVLViewResize.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"

#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "scene/KGLEvent.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kModule = "Viewer";

}  // namespace

// The dispatcher decides which session has the keyboard: it answers with focusChanged.
void VLQtViewer::windowActivated(bool active) {
    VLServerConnection* connection = m_serverConnection;
    if (!connection || !connection->delegate() || m_closing) {
        updateKeyGrab();
        return;
    }
    if (active) {
        connection->viewerActivated();
    } else {
        // No release of a key held now comes to this window any more.
        if (connection->hasFocus() && m_keyboard)
            m_keyboard->releaseHeldKeys();
        connection->viewerDeactivated();
    }
    updateKeyGrab();
}

void VLQtViewer::focusChanged(bool focused) {
    // The keys the grab holds down go up while the session still takes them.
    if (!focused && m_keyboard)
        m_keyboard->grabKeysFor(0);
    if (m_serverConnection)
        m_serverConnection->setFocused(focused);
    updateKeyGrab();
}

bool VLQtViewer::isObservingOnly() {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    return remote && !m_closing && !remote->canInjectInput();
}

uint64_t VLQtViewer::keyGrabWindow() const { return m_keyboard ? m_keyboard->grabWindow() : 0; }

void VLQtViewer::updateKeyGrab() {
    uint64_t window = 0;
    VLServerConnection* connection = m_serverConnection;
    // The grab is the X server's: elsewhere the window manager keeps its keys.
    if (connection && !m_closing && connection->hasFocus() && !m_viewOnly && !connection->observeMode() &&
        !connection->observeModeForced() && !connection->isPlayback() && !isObservingOnly() &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        for (VLQtViewerFrame* frame : m_frames)
            if (frame->isActiveWindow())
                window = uint64_t(frame->winId());
    if (!window && !m_keyboard)
        return;
    if (!m_keyboard)
        m_keyboard = kNew<VLQtViewerKeyboard>(this);
    m_keyboard->grabKeysFor(window);
}

// Pointer input passes only while the session is live and in control (neither view-only nor
// observed).
VLRemoteConnection* VLQtViewer::controlledConnection() {
    VLServerConnection* connection = m_serverConnection;
    if (!connection || m_viewOnly || connection->observeMode() || connection->observeModeForced() ||
        connection->state() != kVLServerConnectionFramebufferFetched || isObservingOnly())
        return nullptr;
    return connection->connection();
}

void VLQtViewer::sendPointer(int64_t x, int64_t y) {
    if (!controlledConnection())
        return;
    if ((m_buttonMask & 1) && !m_dragStarted) {
        m_dragStarted = true;
        m_serverConnection->rendererDragStarted();
    }
    m_lastSentPointer = KIntPoint{x, y};
    m_serverConnection->sendPointerEvent(m_buttonMask, x, y, false);
}

// Button n (1 left, 2 middle, 3 right) is bit n - 1 of the RFB button mask; the wheel has the bits
// above them.
void VLQtViewer::sendButton(int64_t x, int64_t y, int32_t button, bool pressed, bool) {
    if (button < 1 || button > 3)
        return;
    const auto bit = uint8_t(1u << (button - 1));
    m_buttonMask = pressed ? uint8_t(m_buttonMask | bit) : uint8_t(m_buttonMask & ~bit);
    if (!(m_buttonMask & 1))
        m_dragStarted = false;
    if (!controlledConnection())
        return;
    // A click into the session while it does not have the keyboard asks for it first.
    if (pressed && !m_serverConnection->hasFocus())
        m_serverConnection->rendererRequestsFocus(x, y);
    m_lastSentPointer = KIntPoint{x, y};
    m_serverConnection->sendPointerEvent(m_buttonMask, x, y, false);
}

void VLQtViewer::viewScaleChanged(VLGLRenderer* renderer, double scale) {
    if (!m_serverConnection || m_closing)
        return;
    int32_t display = 0;
    KSmartPtr<KArray> layers = renderer ? renderer->layers() : nullptr;
    for (uint64_t i = 0; layers && i < layers->count(); ++i)
        if (VLPLayer* layer = kQueryClass<VLPLayer>(layers->objectPointerAtIndex(i))) {
            KLocker<KRecursiveMutex> lock(layer->lockObject());
            display = layer->displayID();
            break;
        }
    logMessage(kModule, this, kLogDebug, "CALLBACK: view scale changed to %f for display %d.", scale, int(display));
    // A server sends at most its whole picture: a zoom in asks for that, not for a new stream.
    // The report comes while the renderer holds its lock, which comes after the connection's:
    // the connection hears of it once the renderer has let go.
    KSmartPtr<VLQtViewer> self(this);
    const double wanted = std::min(scale, 1.0);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, display, wanted] {
            if (self->m_serverConnection && !self->m_closing)
                self->m_serverConnection->rendererScaleChanged(display, wanted);
        },
        Qt::QueuedConnection);
}

void VLQtViewer::sendWheel(int64_t x, int64_t y, double delta) { sendWheelTurn(x, y, delta, false); }

// The sideways wheel goes the vertical one's way, in the first delta, and only to a connection
// that takes it: an RDP server without the horizontal wheel, or a VNC server other than an
// Apple one, would otherwise get empty wheel events.
void VLQtViewer::sendHorizontalWheel(int64_t x, int64_t y, double delta) { sendWheelTurn(x, y, delta, true); }

void VLQtViewer::sendWheelTurn(int64_t x, int64_t y, double delta, bool sideways) {
    VLRemoteConnection* remote = controlledConnection();
    if (!remote || delta == 0 || (sideways && !remote->supportsHorizontalScroll()))
        return;
    auto send = [&](float amount) {
        m_serverConnection->sendScrollEvent(x, y, false, sideways ? amount : 0.0f, sideways ? 0.0f : amount);
    };
    // The connection takes a tenth of a notch's 120 eighths of a degree as its unit. A server
    // that takes fine deltas gets the motion as it came, in one event.
    if (m_serverConnection->supportsPixelScrolling()) {
        send(float(delta * 10.0));
        return;
    }
    // Every other server makes a notch of each wheel event (buttons 4 and 5, a coarse wheel
    // message, and at xrdp an RDP wheel rotation of any size): each whole notch goes as an event
    // of its own, a notch's 120 as an RDP rotation, and a touchpad's small steps add up until
    // they make one.
    int64_t* remainder = &m_wheelRemainder[sideways ? 1 : 0];
    const int64_t notches = vlWheelNotches(remainder, std::llround(delta * 120.0));
    const float step = notches > 0 ? 10.0f : -10.0f;
    for (int64_t notch = 0; notch < std::abs(notches); ++notch)
        send(step);
}

// Pen input passes the server connection's gate, as every other input does.
bool VLQtViewer::tabletEventsTaken() { return controlledConnection() && m_serverConnection->tabletEventsSupported(); }

// The renderer has put the remote desktop's position into the event's record.
void VLQtViewer::sendTabletPoint(KGLTabletPointEvent* event) {
    if (!controlledConnection() || !event)
        return;
    const KGLTabletPointRecord& record = event->record;
    VLTabletPoint point;
    point.timestamp = record.time;
    point.x = record.x;
    point.y = record.y;
    point.pointTag = uint64_t(record.deviceID);
    point.presentMask = uint32_t(record.vendorID);
    point.pointerKind = record.pointerKind;
    point.primaryDown = record.tipDown != 0;
    point.buttonMask = record.buttons;
    point.tiltX = record.tiltX;
    point.tiltY = record.tiltY;
    point.pressure = record.pressure;
    point.rotation = record.rotation;
    point.globalX = record.globalX;
    point.globalY = record.globalY;
    if (!m_serverConnection->sendTabletPointEvent(point))
        logMessage(kModule, this, kLogInfo, "tablet point not sent.");
}

void VLQtViewer::sendTabletProximity(KGLTabletProximityEvent* event) {
    if (!controlledConnection() || !event)
        return;
    const KGLTabletProximityRecord& record = event->record;
    VLTabletProximity proximity;
    proximity.timestamp = record.time;
    proximity.entering = record.entering != 0;
    proximity.presentMask = uint32_t(record.deviceID);
    proximity.pointerKind = record.pointerKind;
    proximity.x = record.x;
    proximity.y = record.y;
    proximity.globalX = record.globalX;
    proximity.globalY = record.globalY;
    proximity.tiltX = record.tiltX;
    proximity.tiltY = record.tiltY;
    if (!m_serverConnection->sendTabletProximityEvent(proximity))
        logMessage(kModule, this, kLogInfo, "tablet proximity not sent.");
}

void VLQtViewer::keyEvent(QKeyEvent* event, bool pressed) {
    // The grab has handed this key to the keyboard already.
    if (m_keyboard && m_keyboard->tookByGrab(event, pressed))
        return;
    // A key pressed while the preferences keep keys local stays local, and so does its release.
    const quint32 code = event->nativeScanCode();
    if (pressed && !keysGoToSession()) {
        if (std::find(m_keysKeptLocal.begin(), m_keysKeptLocal.end(), code) == m_keysKeptLocal.end())
            m_keysKeptLocal.push_back(code);
        return;
    }
    const auto kept = std::find(m_keysKeptLocal.begin(), m_keysKeptLocal.end(), code);
    if (kept != m_keysKeptLocal.end()) {
        m_keysKeptLocal.erase(kept);
        if (!pressed)
            return;
    }
    if (!m_keyboard)
        m_keyboard = kNew<VLQtViewerKeyboard>(this);
    m_keyboard->keyEvent(event, pressed);
}

bool VLQtViewer::keysGoToSession() const {
    return !KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), KSTR("isViewerAutofocusEnabled")) ||
           pointerOverWindow();
}

bool VLQtViewer::pointerOverWindow() const {
    const QPoint pointer = QCursor::pos();
    return std::any_of(m_frames.begin(), m_frames.end(), [&](VLQtViewerFrame* frame) {
        return frame->isVisible() && frame->frameGeometry().contains(pointer);
    });
}

void VLQtViewer::sendKey(uint32_t keysym, bool pressed) {
    if (!m_serverConnection || keysym == 0 || keysym > 0xFFFF || isObservingOnly())
        return;
    const auto taken = std::find(m_shortcutKeys.begin(), m_shortcutKeys.end(), keysym);
    if (!pressed && taken != m_shortcutKeys.end()) {
        m_shortcutKeys.erase(taken);
        return;
    }
    if (pressed && m_serverConnection->handleShortcutKey(uint16_t(keysym))) {
        if (taken == m_shortcutKeys.end())
            m_shortcutKeys.push_back(keysym);
        return;
    }
    m_serverConnection->sendXKeysym(uint16_t(keysym), nullptr, 0, pressed);
}
