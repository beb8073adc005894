#include "VLQtViewerKeyboard.h"

#include "VLQtViewer.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "dispatcher/VLServerConnection.h"
#include "keyboard/VLKeyboardManagerLinux.h"

#include <QKeyEvent>

namespace {

const char kModule[] = "VLQtViewerKeyboard";

}  // namespace

VLQtViewerKeyboard::VLQtViewerKeyboard(VLQtViewer* viewer) : m_viewer(viewer) { setKeyboardDispatcher(this); }

VLQtViewerKeyboard::~VLQtViewerKeyboard() { grabKeysFor(0); }

void VLQtViewerKeyboard::detach() {
    grabKeysFor(0);
    m_viewer = nullptr;
}

void VLQtViewerKeyboard::grabKeysFor(uint64_t window) {
    if (window == m_grabWindow && (!window || (m_grabber && m_grabber->grabWindow() == window)))
        return;
    if (m_grabWindow && m_grabber) {
        // Another viewer's window may have taken the grab over: its keys are not ours to let go.
        if (m_grabber->dispatchesTo(this)) {
            m_grabber->releaseAllKeys();
            m_grabber->endGrabKeysForWindow(m_grabWindow);
            m_grabber->setKeyboardDispatcher(nullptr);
        }
        logMessage(kModule, this, kLogDebug, "keyboard grab of window %llu ended.", (unsigned long long)m_grabWindow);
        m_grabWindow = 0;
    }
    if (!window || !m_viewer)
        return;
    if (!m_grabber) {
        KSmartPtr<VLKeyboardManager> shared = VLKeyboardManager::sharedInstance();
        m_grabber = KSmartPtr<VLKeyboardManagerLinux>(kQueryClass<VLKeyboardManagerLinux>(shared.get()));
    }
    if (!m_grabber)
        return;
    // Set first: the keys already down when the grab begins are reported to this session.
    m_grabber->setKeyboardDispatcher(this);
    m_grabber->windowActivated(window, true);
    m_grabber->beginGrabKeysForWindow(window);
    m_grabWindow = window;
    logMessage(kModule, this, kLogDebug, "keyboard grab of window %llu begun.", (unsigned long long)window);
}

bool VLQtViewerKeyboard::tookByGrab(QKeyEvent* event, bool pressed) {
    return m_grabWindow && m_grabber && m_grabber->grabWindow() == m_grabWindow &&
           m_grabber->tookKeyEvent(uint32_t(event->timestamp()), event->nativeScanCode(), pressed);
}

void VLQtViewerKeyboard::keyEvent(QKeyEvent* event, bool pressed) {
    const QByteArray text = event->text().toUtf8();
    // Control characters are no text to type: such a key goes as its keysym.
    const bool printable = !text.isEmpty() && !event->text().at(0).isNull() && event->text().at(0).isPrint();
    uint32_t keysym = event->nativeVirtualKey();
    // The release is the key's, not what it would type now: Shift let go before the letter
    // makes "_" come up as "-".
    if (const uint32_t code = event->nativeScanCode()) {
        if (pressed) {
            m_keysymOfKeyCode[code] = keysym;
        } else if (auto found = m_keysymOfKeyCode.find(code); found != m_keysymOfKeyCode.end()) {
            keysym = found->second;
            m_keysymOfKeyCode.erase(found);
        }
    }
    key(keysym, pressed, printable ? text.constData() : nullptr);
}

void VLQtViewerKeyboard::releaseHeldKeys() {
    m_keysymOfKeyCode.clear();
    releaseAllKeys();
    // The keys the grab handed over are held by its tracker, also when the manager has ended the
    // grab itself (its window lost the X focus first).
    if (m_grabber && m_grabber->dispatchesTo(this))
        m_grabber->releaseAllKeys();
}

void VLQtViewerKeyboard::key(uint32_t keysym, bool pressed, const char* text) {
    if (keysym != 0)
        handleKey(keysym, pressed, text);
}

void VLQtViewerKeyboard::capsLockChanged(bool pressed) {
    if (m_viewer)
        m_viewer->sendKey(0xFFE5, pressed);
}

bool VLQtViewerKeyboard::isModifierLocalOnly(KString* modifierName) {
    VLServerConnection* server = m_viewer ? m_viewer->serverConnection() : nullptr;
    return server && server->isModifierDisabled(modifierName);
}

void VLQtViewerKeyboard::modifierChanged(KString* modifierName, bool pressed) {
    if (VLServerConnection* server = acceptingServer())
        server->changeKeyModifierState(modifierName, pressed);
}

// The grab hands over keys the preferences may keep local: a press with the pointer elsewhere
// stays here.
void VLQtViewerKeyboard::forwardKeysym(uint32_t keysym, uint32_t, uint32_t, bool pressed) {
    if (m_viewer && (!pressed || m_viewer->keysGoToSession()))
        m_viewer->sendKey(keysym, pressed);
}

bool VLQtViewerKeyboard::isFocusedConnectionKeyboardRaw() {
    VLServerConnection* server = m_viewer ? m_viewer->serverConnection() : nullptr;
    return server && server->keyboardMode() != 0;
}

void VLQtViewerKeyboard::forwardUnicodeString(KString* string) {
    // The session's protocol decides how the text is typed there.
    VLServerConnection* server = acceptingServer();
    if (server && m_viewer->keysGoToSession())
        server->sendUnicodeString(string);
}

void VLQtViewerKeyboard::releaseCapsLockOnAllConnections(bool pressed, bool active, bool passThrough) {
    if (VLServerConnection* server = acceptingServer())
        server->changeCapsLockState(pressed, active, passThrough);
}

VLServerConnection* VLQtViewerKeyboard::acceptingServer() {
    return m_viewer && !m_viewer->isObservingOnly() ? m_viewer->serverConnection() : nullptr;
}
