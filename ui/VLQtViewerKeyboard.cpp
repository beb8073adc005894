#include "VLQtViewerKeyboard.h"

#include "VLQtViewer.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "dispatcher/VLServerConnection.h"
#include "keyboard/VLKeyMapper.h"

#include <QKeyEvent>

VLQtViewerKeyboard::VLQtViewerKeyboard(VLQtViewer* viewer) : m_viewer(viewer) { setKeyboardDispatcher(this); }

VLQtViewerKeyboard::~VLQtViewerKeyboard() = default;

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
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    if (!server || !mapper || !modifierName || !server->keyboardProfileName())
        return false;
    KSmartPtr<KMutableDictionary> modifiers = mapper->modifiersForProfile(server->keyboardProfileName());
    KSmartPtr<KString> mapped = modifiers ? modifiers->stringForKey(modifierName) : nullptr;
    return mapped && KString::stringsEqual(mapped.get(), KSTR("modifier_null"));
}

void VLQtViewerKeyboard::modifierChanged(KString* modifierName, bool pressed) {
    if (VLServerConnection* server = m_viewer ? m_viewer->serverConnection() : nullptr)
        server->changeKeyModifierState(modifierName, pressed);
}

void VLQtViewerKeyboard::forwardKeysym(uint32_t keysym, uint32_t, uint32_t, bool pressed) {
    if (m_viewer)
        m_viewer->sendKey(keysym, pressed);
}

bool VLQtViewerKeyboard::isFocusedConnectionKeyboardRaw() {
    VLServerConnection* server = m_viewer ? m_viewer->serverConnection() : nullptr;
    return server && server->keyboardMode() != 0;
}

void VLQtViewerKeyboard::forwardUnicodeString(KString* string) {
    // The session's protocol decides how the text is typed there.
    if (VLServerConnection* server = m_viewer ? m_viewer->serverConnection() : nullptr)
        server->sendUnicodeString(string);
}

void VLQtViewerKeyboard::releaseCapsLockOnAllConnections(bool pressed, bool active, bool passThrough) {
    if (VLServerConnection* server = m_viewer ? m_viewer->serverConnection() : nullptr)
        server->changeCapsLockState(pressed, active, passThrough);
}
