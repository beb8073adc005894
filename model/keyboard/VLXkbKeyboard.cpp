#include "keyboard/VLXkbKeyboard.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "system/KDLL.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

// The entry points are looked up at run time; the headers give only their types.
struct VLXkbKeyboard::Functions {
    decltype(&xkb_keymap_new_from_names) keymapNewFromNames = nullptr;
    decltype(&xkb_context_new) contextNew = nullptr;
    decltype(&xkb_state_new) stateNew = nullptr;
    decltype(&xkb_state_unref) stateUnref = nullptr;
    decltype(&xkb_context_unref) contextUnref = nullptr;
    decltype(&xkb_keymap_unref) keymapUnref = nullptr;
    decltype(&xkb_state_key_get_syms) stateKeyGetSyms = nullptr;
    // Beyond the lookup: keeping the state current.
    decltype(&xkb_state_update_mask) stateUpdateMask = nullptr;
    decltype(&xkb_state_update_key) stateUpdateKey = nullptr;
    decltype(&xkb_state_serialize_mods) stateSerializeMods = nullptr;
    decltype(&xkb_keymap_mod_get_index) keymapModGetIndex = nullptr;
    decltype(&xkb_state_key_get_utf8) stateKeyGetUtf8 = nullptr;
    // libxkbcommon-x11.
    decltype(&xkb_x11_setup_xkb_extension) x11Setup = nullptr;
    decltype(&xkb_x11_get_core_keyboard_device_id) x11CoreDevice = nullptr;
    decltype(&xkb_x11_keymap_new_from_device) x11KeymapNew = nullptr;
    decltype(&xkb_x11_state_new_from_device) x11StateNew = nullptr;
};

// Sees the XKB notifications among the events Qt reads, and lets every event go on.
class VLXkbKeyboard::EventFilter : public QAbstractNativeEventFilter {
public:
    explicit EventFilter(VLXkbKeyboard* keyboard) : m_keyboard(keyboard) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override {
        if (eventType == "xcb_generic_event_t" && message)
            m_keyboard->handleXkbEvent(message);
        return false;
    }

private:
    VLXkbKeyboard* m_keyboard;
};

namespace {

template <class T>
bool lookUp(KDLL* library, const char* name, T& function) {
    function = reinterpret_cast<T>(library->symbol(KString::constantString(name)));
    return function != nullptr;
}

const char* const kRealModifierNames[8] = {
    XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1", "Mod2", "Mod3", "Mod4", "Mod5"};

}  // namespace

VLXkbKeyboard::VLXkbKeyboard(const char* module) : m_module(module), m_functions(new Functions) {
    KSmartPtr<KDLL> library = KDLL::create();
    if (!library || library->load(KSTR("libxkbcommon.so.0")) != 0) {
        logMessage(m_module, nullptr, kLogDebug, "Failed to load xkb: fallback to qtkey's");
        return;
    }
    Functions& f = *m_functions;
    struct Entry {
        bool found;
        const char* line;
    };
    const Entry required[] = {
        {lookUp(library, "xkb_keymap_new_from_names", f.keymapNewFromNames),
         "Failed to load symbol: xkb_keymap_new_from_names, fallback to qtkey's"},
        {lookUp(library, "xkb_context_new", f.contextNew),
         "Failed to load symbol: xkb_context_new, fallback to qtkey's"},
        {lookUp(library, "xkb_state_new", f.stateNew), "Failed to load symbol: xkb_state_new, fallback to qtkey's"},
        {lookUp(library, "xkb_state_unref", f.stateUnref),
         "Failed to load symbol: xkb_state_unref, fallback to qtkey's"},
        {lookUp(library, "xkb_context_unref", f.contextUnref),
         "Failed to load symbol: xkb_context_unref, fallback to qtkey's"},
        {lookUp(library, "xkb_keymap_unref", f.keymapUnref),
         "Failed to load symbol: xkb_keymap_unref, fallback to qtkey's"},
        {lookUp(library, "xkb_state_key_get_syms", f.stateKeyGetSyms),
         "Failed to load symbol: xkb_state_key_get_syms, fallback to qtkey's"},
    };
    for (const Entry& entry : required) {
        if (!entry.found) {
            logMessage(m_module, nullptr, kLogDebug, "%s", entry.line);
            return;
        }
    }
    lookUp(library, "xkb_state_update_mask", f.stateUpdateMask);
    lookUp(library, "xkb_state_update_key", f.stateUpdateKey);
    lookUp(library, "xkb_state_serialize_mods", f.stateSerializeMods);
    lookUp(library, "xkb_keymap_mod_get_index", f.keymapModGetIndex);
    lookUp(library, "xkb_state_key_get_utf8", f.stateKeyGetUtf8);

    m_context = f.contextNew(XKB_CONTEXT_NO_FLAGS);
    if (!m_context) {
        logMessage(m_module, nullptr, kLogDebug, "Failed to create xkb context, fallback to qtkey's");
        return;
    }
    const xkb_rule_names names = {nullptr, nullptr, nullptr, nullptr, nullptr};
    m_keymap = f.keymapNewFromNames(static_cast<xkb_context*>(m_context), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!m_keymap) {
        releaseHandles();
        logMessage(m_module, nullptr, kLogDebug, "Failed to create xkb keymap, fallback to qtkey's");
        return;
    }
    m_state = f.stateNew(static_cast<xkb_keymap*>(m_keymap));
    if (!m_state) {
        releaseHandles();
        logMessage(m_module, nullptr, kLogDebug, "Failed to create xkb state, fallback to qtkey's ");
        return;
    }
    resolveRealModifiers();
    m_ready = true;
}

VLXkbKeyboard::~VLXkbKeyboard() {
    m_filter.reset();
    releaseHandles();
}

void VLXkbKeyboard::releaseHandles() {
    if (m_state)
        m_functions->stateUnref(static_cast<xkb_state*>(m_state));
    if (m_keymap)
        m_functions->keymapUnref(static_cast<xkb_keymap*>(m_keymap));
    if (m_context)
        m_functions->contextUnref(static_cast<xkb_context*>(m_context));
    m_state = nullptr;
    m_keymap = nullptr;
    m_context = nullptr;
    m_ready = false;
}

void VLXkbKeyboard::resolveRealModifiers() {
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t index =
            m_functions->keymapModGetIndex
                ? m_functions->keymapModGetIndex(static_cast<xkb_keymap*>(m_keymap), kRealModifierNames[i])
                : XKB_MOD_INVALID;
        // libxkbcommon puts the eight real modifiers first, in core order.
        m_realModifier[i] = index == XKB_MOD_INVALID ? i : index;
    }
}

bool VLXkbKeyboard::followServerKeyboard(xcb_connection_t* connection) {
    if (!m_ready || !connection || !m_functions->stateUpdateMask || !m_functions->stateSerializeMods)
        return false;
    Functions& f = *m_functions;
    if (!f.x11Setup) {
        KSmartPtr<KDLL> library = KDLL::create();
        if (!library || library->load(KSTR("libxkbcommon-x11.so.0")) != 0 ||
            !lookUp(library, "xkb_x11_setup_xkb_extension", f.x11Setup) ||
            !lookUp(library, "xkb_x11_get_core_keyboard_device_id", f.x11CoreDevice) ||
            !lookUp(library, "xkb_x11_keymap_new_from_device", f.x11KeymapNew) ||
            !lookUp(library, "xkb_x11_state_new_from_device", f.x11StateNew)) {
            f.x11Setup = nullptr;
            logMessage(m_module, nullptr, kLogDebug,
                       "Failed to load xkb for X11: the keymap of the default names stays");
            return false;
        }
    }
    uint16_t major = 0, minor = 0;
    uint8_t eventBase = 0, errorBase = 0;
    if (!f.x11Setup(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &eventBase, &errorBase)) {
        logMessage(m_module, nullptr, kLogDebug, "The X server has no XKB: the keymap of the default names stays");
        return false;
    }
    const int32_t device = f.x11CoreDevice(connection);
    if (device < 0)
        return false;
    xcb_connection_t* previous = m_connection;
    m_connection = connection;
    m_deviceId = device;
    m_eventBase = eventBase;
    if (!reloadServerKeymap()) {
        m_connection = previous;
        return false;
    }
    // The notifications this keyboard follows; the selection adds to whatever else the
    // connection's owner selected.
    const uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t maps = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                          XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                          XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    const xcb_xkb_select_events_details_t details = {};
    xcb_xkb_select_events_aux(connection, uint16_t(device), events, 0, events, maps, maps, &details);
    xcb_flush(connection);
    if (!m_filter && QCoreApplication::instance()) {
        m_filter.reset(new EventFilter(this));
        QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
    }
    return true;
}

bool VLXkbKeyboard::reloadServerKeymap() {
    if (!m_connection || !m_context)
        return false;
    Functions& f = *m_functions;
    xkb_keymap* keymap =
        f.x11KeymapNew(static_cast<xkb_context*>(m_context), m_connection, m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? f.x11StateNew(keymap, m_connection, m_deviceId) : nullptr;
    if (!state) {
        if (keymap)
            f.keymapUnref(keymap);
        logMessage(m_module, nullptr, kLogDebug, "Failed to take the X server's keymap");
        return false;
    }
    if (m_state)
        f.stateUnref(static_cast<xkb_state*>(m_state));
    if (m_keymap)
        f.keymapUnref(static_cast<xkb_keymap*>(m_keymap));
    m_keymap = keymap;
    m_state = state;
    resolveRealModifiers();
    return true;
}

std::vector<uint32_t> VLXkbKeyboard::keysymsForKeycode(uint32_t keycode) {
    std::vector<uint32_t> keysyms;
    if (!m_ready)
        return keysyms;
    const xkb_keysym_t* syms = nullptr;
    const int count = m_functions->stateKeyGetSyms(static_cast<xkb_state*>(m_state), keycode, &syms);
    for (int i = 0; i < count; ++i)
        keysyms.push_back(syms[i]);
    return keysyms;
}

std::string VLXkbKeyboard::textForKeycode(uint32_t keycode) {
    if (!m_ready || !m_functions->stateKeyGetUtf8)
        return std::string();
    char buffer[64];
    const int length = m_functions->stateKeyGetUtf8(static_cast<xkb_state*>(m_state), keycode, buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return std::string();
    return std::string(buffer, size_t(length));
}

uint32_t VLXkbKeyboard::xkbMaskForCoreMask(uint32_t coreMask) const {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < 8; ++i)
        if ((coreMask & (1u << i)) && m_realModifier[i] < 32)
            mask |= 1u << m_realModifier[i];
    return mask;
}

void VLXkbKeyboard::updateFromCoreState(uint16_t state) {
    if (!m_ready || !m_functions->stateUpdateMask || !m_functions->stateSerializeMods)
        return;
    Functions& f = *m_functions;
    xkb_state* xkbState = static_cast<xkb_state*>(m_state);
    const uint32_t wanted = xkbMaskForCoreMask(state & 0xff);
    const uint32_t latched = f.stateSerializeMods(xkbState, XKB_STATE_MODS_LATCHED) & wanted;
    const uint32_t locked = f.stateSerializeMods(xkbState, XKB_STATE_MODS_LOCKED) & wanted;
    uint32_t depressed = f.stateSerializeMods(xkbState, XKB_STATE_MODS_DEPRESSED) & wanted;
    // What the event holds and the state does not is taken as held down.
    depressed |= wanted & ~(depressed | latched | locked);
    f.stateUpdateMask(xkbState, depressed, latched, locked, 0, 0, (state >> 13) & 3);
}

void VLXkbKeyboard::updateKey(uint32_t keycode, bool pressed) {
    if (m_ready && m_functions->stateUpdateKey)
        m_functions->stateUpdateKey(static_cast<xkb_state*>(m_state), keycode, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
}

bool VLXkbKeyboard::handleXkbEvent(const void* message) {
    const xcb_generic_event_t* event = static_cast<const xcb_generic_event_t*>(message);
    if (!m_connection || (event->response_type & 0x7f) != m_eventBase)
        return false;
    // Every XKB event starts with its kind and the device after the time.
    const uint8_t kind = event->pad0;
    const xcb_xkb_state_notify_event_t* any = static_cast<const xcb_xkb_state_notify_event_t*>(message);
    if (int32_t(any->deviceID) != m_deviceId)
        return false;
    switch (kind) {
    case XCB_XKB_STATE_NOTIFY:
        if (m_functions->stateUpdateMask)
            m_functions->stateUpdateMask(static_cast<xkb_state*>(m_state), xkbMaskForCoreMask(any->baseMods),
                                         xkbMaskForCoreMask(any->latchedMods), xkbMaskForCoreMask(any->lockedMods),
                                         uint32_t(int32_t(any->baseGroup)), uint32_t(int32_t(any->latchedGroup)),
                                         any->lockedGroup);
        return true;
    case XCB_XKB_MAP_NOTIFY:
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        if (reloadServerKeymap() && m_keymapChanged)
            m_keymapChanged();
        return true;
    default:
        return false;
    }
}
