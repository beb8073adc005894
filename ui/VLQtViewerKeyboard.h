// The keyboard of one viewer: the keys its windows take pass the key state tracker, which sends
// modifiers as modifier changes and every other key as its keysym or, in the smart keyboard mode
// with no command modifier held, a printable key as its text. Everything goes to the viewer's
// own session, through its input gate. A key's release names the keysym of its press (the
// modifiers may have changed in between), and every key still down is let go when the window
// loses the keyboard.
//
// On an X display, while an active window of the viewer has the session's keyboard, the
// process's keyboard manager grabs the desktop's shortcut modifiers (Alt, Control, Menu, Super)
// for it and hands this keyboard every key the program receives; the keys Qt delivers as well
// are then left alone. Main thread only.
#pragma once

#include "core/KObject.h"
#include "keyboard/MVLKeyboardDispatcher.h"
#include "keyboard/VLKeyStateTracker.h"

#include <cstdint>
#include <unordered_map>

class QKeyEvent;
class VLKeyboardManagerLinux;
class VLQtViewer;
class VLServerConnection;

K_CLASS_STATICS(VLQtViewerKeyboard);

class VLQtViewerKeyboard
    : public KInheritsImplements1<KObject, MVLKeyboardDispatcher, VLQtViewerKeyboard_statics::typeNameVal>,
      public VLKeyStateTracker {
public:
    explicit VLQtViewerKeyboard(VLQtViewer* viewer);
    ~VLQtViewerKeyboard() override;

    // The viewer goes: the grab ends, nothing is sent any more.
    void detach();
    // On X a key event's native virtual key is its keysym; its text is what it types.
    void keyEvent(QKeyEvent* event, bool pressed);
    void key(uint32_t keysym, bool pressed, const char* text);
    // The window lost the keyboard: every key still down is released on the session.
    void releaseHeldKeys();
    // The grab follows the viewer's active window with the keyboard: `window` (its X window),
    // or 0 for none. A window's grab ends before another's begins, and every key the grab
    // still holds down is let go on the session first.
    void grabKeysFor(uint64_t window);
    uint64_t grabWindow() const { return m_grabWindow; }
    // The key event Qt delivers was already handed over by the grab.
    bool tookByGrab(QKeyEvent* event, bool pressed);

    void capsLockChanged(bool pressed) override;
    bool isModifierLocalOnly(KString* modifierName) override;
    void modifierChanged(KString* modifierName, bool pressed) override;
    void forwardKeysym(uint32_t keysym, uint32_t keyCode, uint32_t flags, bool pressed) override;
    bool isFocusedConnectionKeyboardRaw() override;
    void forwardUnicodeString(KString* string) override;
    void releaseCapsLockOnAllConnections(bool pressed, bool active, bool passThrough) override;

private:
    // The session, while its server takes input from it.
    VLServerConnection* acceptingServer();

    VLQtViewer* m_viewer;
    // The keysym each key (by its key code) went down as.
    std::unordered_map<uint32_t, uint32_t> m_keysymOfKeyCode;
    KSmartPtr<VLKeyboardManagerLinux> m_grabber;
    uint64_t m_grabWindow = 0;
};
