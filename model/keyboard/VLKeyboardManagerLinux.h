// The keyboard of a viewer on an X11 display. While a viewer window is active the manager grabs
// Alt, Control, Menu and Super on the root window, so that system shortcuts (Alt+Tab, Super)
// reach the remote computer and not the desktop; it reads every key event Qt receives through
// a native event filter, turns it into a keysym (and for presses the text it types) in the
// keyboard's current layout and state, and hands it to its key state tracker. Keys the focused
// connection keeps local ("modifier_null") are not grabbed.
//
// A grab never outlives its reason: it ends when the viewer ends it, when its window loses the
// focus, is unmapped or destroyed, when the session's end calls endAllGrabs, when the
// application quits, when the manager goes away, and on a fatal signal (the X connection is
// shut so that the server drops the grab even if the process is kept alive). Main thread only.
#pragma once

#include "keyboard/VLKeyStateTracker.h"
#include "keyboard/VLKeyboardManager.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class QObject;
class VLWindowServerInfo;
class VLXkbKeyboard;
union _XEvent;

K_CLASS_STATICS(VLKeyboardManagerLinux);

class VLKeyboardManagerLinux : public KInherits<VLKeyboardManager, VLKeyboardManagerLinux_statics::typeNameVal>,
                               public QAbstractNativeEventFilter,
                               public VLKeyStateTracker {
public:
    VLKeyboardManagerLinux();
    ~VLKeyboardManagerLinux() override;

    void prepareForViewer() override {}
    void setGlobalInputLock(bool) override {}
    bool isCapsLockOn() override { return false; }
    void capsLockChanged(bool pressed) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    void beginGrabKeysForWindow(uint64_t window);
    void endGrabKeysForWindow(uint64_t window);
    // Ends the grab whichever window holds it: the session ended, the program quits.
    void endAllGrabs();
    void updateModifierState();
    bool hasGrabbedKeys() const { return !m_grabbedKeys.empty(); }
    const std::vector<uint32_t>& grabbedKeys() const { return m_grabbedKeys; }
    uint64_t grabWindow() const { return m_grabWindow; }
    void windowActivated(uint64_t, bool) {}
    uint32_t keysymForKeyEvent(_XEvent* keyEvent);
    // Whether the key event Qt delivers now (its time, key code and kind) is one the grab has
    // handed to the tracker: whoever takes Qt's key events then leaves it alone. Qt delivers key
    // events after its native filters saw a whole batch, in their order, so the grab remembers
    // the keys it handed over until Qt's delivery of one of them (which also forgets the ones
    // before it, which Qt never delivers: they went to the root window). Events other clients
    // sent are never the grab's.
    bool tookKeyEvent(uint32_t time, uint32_t keyCode, bool pressed);

    // The seven keys a grab takes, in grab order.
    static const std::vector<uint32_t>& grabTable();

private:
    void handleKeyEvent(const void* event, bool pressed);
    void ungrabKey(uint32_t keysym);
    // Xlib reads no events here (Qt does), so its own copy of the keymap is brought up to date
    // by hand after a layout change; it gives the text of key presses.
    void refreshXlibKeymap();
    // A modifier of the grab table that the focused connection keeps local.
    bool isKeptLocal(uint32_t keysym);

    KSmartPtr<VLWindowServerInfo> m_info;
    uint64_t m_grabWindow = 0;
    std::vector<uint32_t> m_grabbedKeys;
    std::unique_ptr<VLXkbKeyboard> m_xkb;
    // The key code each grabbed keysym had when it was grabbed: a layout change may move the
    // keysym, and the grab must be released where it was made.
    std::map<uint32_t, uint32_t> m_grabbedKeycodes;
    // The keysym each key gave when it went down, so that its release names the same keysym
    // even when Shift or the layout changed in between.
    std::map<uint32_t, uint32_t> m_keysymOfPressedKeycode;
    std::unique_ptr<QObject> m_quitWatcher;
    struct HandledKey {
        uint32_t time = 0;
        uint32_t keyCode = 0;
        bool pressed = false;
    };
    std::deque<HandledKey> m_handedOverKeys;
};
