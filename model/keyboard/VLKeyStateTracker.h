// Where both keyboard inputs of the viewer meet: the X11 keyboard grab and the Qt key
// translation turn each key event into a keysym, a pressed flag and the text it types, and the
// tracker decides what the dispatcher gets: a modifier change, a keysym, a string or a Caps
// Lock change. It drops repeated presses, releases of keys it never saw go down, and every
// press made while a modifier that stays local is held. A key whose press went as its keysym
// is released as its keysym, whatever came up before it, and releaseAllKeys lets go of every
// key still down when the keyboard leaves the window. Main thread only; no lock.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <vector>

class MVLKeyboardDispatcher;

class VLKeyStateTracker {
public:
    // Classification bits of a key that is down.
    enum : uint32_t {
        kLocalOnlyModifier = 2,
        kModifierKey = 4,
        kKeysymKey = 16,
    };

    struct PressedKey {
        // All 32 bits: a Unicode keysym (0x01000000 + code point) cut to 16 would stand for a
        // different key and be matched with its press or release.
        uint32_t keysym;
        uint32_t flags;
        uint32_t reserved;
        // The press went out as the keysym (not as text): the release must follow it.
        bool sentAsKeysym;
    };

    VLKeyStateTracker();
    virtual ~VLKeyStateTracker();
    VLKeyStateTracker(const VLKeyStateTracker&) = delete;
    VLKeyStateTracker& operator=(const VLKeyStateTracker&) = delete;

    // Instead of any other dispatch for Caps_Lock.
    virtual void capsLockChanged(bool pressed) = 0;

    // Text is UTF-8, or null when the key types nothing. Keysyms are kept and compared whole
    // (Unicode and vendor keysyms lie above 0xFFFF).
    void handleKey(uint32_t keysym, bool pressed, const char* text);
    // Every key still down is released as it was pressed (the last pressed first) and
    // forgotten: the window lost the keyboard, and no release of these keys will come to it.
    void releaseAllKeys();

    // The dispatcher the tracker talks to; null (the default) asks the class factory each time.
    void setKeyboardDispatcher(MVLKeyboardDispatcher* dispatcher);
    bool dispatchesTo(const MVLKeyboardDispatcher* dispatcher) const { return m_dispatcher == dispatcher; }
    const std::vector<PressedKey>& pressedKeys() const { return m_pressedKeys; }

    // "modifier_shift" ... "modifier_win_right" for the eight modifier keys, else null.
    static const char* modifierNameForKeysym(uint32_t keysym);
    // Keys that always go to the remote computer as keysyms, never as text.
    static bool isKeysymKey(uint32_t keysym);

protected:
    KSmartPtr<MVLKeyboardDispatcher> keyboardDispatcher();
    bool isModifierLocalOnly(const char* modifierName);

private:
    // On a release that removed an entry, `removed` receives it.
    bool updatePressedKey(uint32_t keysym, bool pressed, uint32_t flags, PressedKey* removed = nullptr);
    // Whether the key went out as its keysym.
    bool dispatchKey(uint32_t keysym, bool pressed, uint32_t flags, const char* text, bool pressSentAsKeysym = false);
    bool isLocalModifierHeld() const;
    bool isCommandModifierHeld() const;

    std::vector<PressedKey> m_pressedKeys;
    MVLKeyboardDispatcher* m_dispatcher = nullptr;
};
