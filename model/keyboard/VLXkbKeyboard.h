// libxkbcommon, opened at run time, and one keymap with its state: what both keyboard inputs
// use to turn a key code into keysyms.
//
// Loading makes a keymap from the library's default names. On an X display the keymap and the
// state are then taken from the X server's core keyboard device instead (libxkbcommon-x11, also
// opened at run time), and kept current: a native event filter follows the server's XKB state,
// map and new-keyboard notifications, so that a layout switch or a latched or locked modifier is
// seen; each key event's own modifier state is applied before its key is looked up. Without an
// X display the state follows the key events themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct xcb_connection_t;

class VLXkbKeyboard {
public:
    // Logs its failures under the module tag, as the 'fallback to qtkey's' lines.
    explicit VLXkbKeyboard(const char* module);
    ~VLXkbKeyboard();
    VLXkbKeyboard(const VLXkbKeyboard&) = delete;
    VLXkbKeyboard& operator=(const VLXkbKeyboard&) = delete;

    bool isReady() const { return m_ready; }
    // Takes the keymap and state of the server's core keyboard and follows it from now on. The
    // connection must be the one whose events Qt reads (Qt's own), or the notifications never
    // arrive. False (and the default keymap kept) when the server's keymap cannot be had.
    bool followServerKeyboard(xcb_connection_t* connection);
    bool followsServer() const { return m_connection != nullptr; }
    // Builds the keymap from the server again: after a layout change.
    bool reloadServerKeymap();
    // Called after the keymap was taken from the server again.
    void setKeymapChangedHandler(std::function<void()> handler) { m_keymapChanged = std::move(handler); }

    // The keysyms the key gives in the current state; empty for a key without any.
    std::vector<uint32_t> keysymsForKeycode(uint32_t keycode);
    // The text the key types in the current state, as UTF-8; empty when it types none.
    std::string textForKeycode(uint32_t keycode);
    // A core event's modifier state (bits 0-7) and group (bits 13-14); the state keeps latched
    // and locked modifiers where the event agrees with them.
    void updateFromCoreState(uint16_t state);
    // The state as the key's press or release leaves it.
    void updateKey(uint32_t keycode, bool pressed);

    // For the event filter: the XKB extension's event code, and the handling of one of its events.
    uint8_t xkbEventBase() const { return m_eventBase; }
    bool handleXkbEvent(const void* event);

private:
    struct Functions;
    class EventFilter;
    void releaseHandles();
    uint32_t xkbMaskForCoreMask(uint32_t coreMask) const;
    void resolveRealModifiers();

    const char* m_module;
    std::unique_ptr<Functions> m_functions;
    void* m_context = nullptr;
    void* m_keymap = nullptr;
    void* m_state = nullptr;
    bool m_ready = false;
    xcb_connection_t* m_connection = nullptr;
    int32_t m_deviceId = -1;
    uint8_t m_eventBase = 0;
    // The keymap's indices of the eight core modifiers Shift, Lock, Control, Mod1 ... Mod5.
    uint32_t m_realModifier[8] = {};
    std::unique_ptr<EventFilter> m_filter;
    std::function<void()> m_keymapChanged;
};
