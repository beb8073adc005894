/*
 * Takes a key event through three steps: handleKey classifies the keysym into flags,
 * updatePressedKey enters it in or removes it from m_pressedKeys, and dispatchKey chooses the form
 * in which it goes out. The list is in press order with one entry per keysym, and it answers which
 * modifiers are held. Each entry also remembers how its press was sent, so that the release can
 * match it.
 */
#include "keyboard/VLKeyStateTracker.h"

#include "core/KClassFactory.h"
#include "core/KString.h"
#include "keyboard/MVLKeyboardDispatcher.h"

#include <algorithm>

namespace {

// The X11 keysym of Caps Lock. It is not in the modifier table below, so its flags are 0 and
// dispatchKey must test for it by value.
constexpr uint32_t kCapsLock = 0xFFE5;

struct ModifierKey {
    uint32_t keysym;
    const char* name;
};

const ModifierKey kModifierKeys[] = {
    {0xFFE1, "modifier_shift"},      {0xFFE2, "modifier_shift_right"}, {0xFFE3, "modifier_ctrl"},
    {0xFFE4, "modifier_ctrl_right"}, {0xFFE9, "modifier_alt"},         {0xFFEA, "modifier_alt_right"},
    {0xFFEB, "modifier_win"},        {0xFFEC, "modifier_win_right"},
};

// Held down, these make a letter a shortcut, so it goes as a keysym and not as text.
bool isCommandModifier(uint32_t keysym) {
    // Shift is left out, so a letter typed with Shift can still go out as text.
    switch (keysym) {
    case 0xFFE9:
    case 0xFFEA:
    case 0xFFE3:
    case 0xFFE4:
    case 0xFFEB:
    case 0xFFEC:
        return true;
    default:
        return false;
    }
}

}  // namespace

KSmartPtr<MVLKeyboardDispatcher> MVLKeyboardDispatcher::sharedDispatcher() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    // By text: the dispatcher's class lives in a layer above this one.
    return kQueryClass<MVLKeyboardDispatcher>(factory->sharedInstance(false, "VLDispatcher"));
}

VLKeyStateTracker::VLKeyStateTracker() = default;
VLKeyStateTracker::~VLKeyStateTracker() = default;

// The pointer is not retained: the dispatcher must outlive its use here or be replaced with null
// first.
void VLKeyStateTracker::setKeyboardDispatcher(MVLKeyboardDispatcher* dispatcher) { m_dispatcher = dispatcher; }

KSmartPtr<MVLKeyboardDispatcher> VLKeyStateTracker::keyboardDispatcher() {
    if (m_dispatcher)
        return m_dispatcher;
    return MVLKeyboardDispatcher::sharedDispatcher();
}

// Without a dispatcher no modifier counts as local, so presses are not held back.
bool VLKeyStateTracker::isModifierLocalOnly(const char* modifierName) {
    KSmartPtr<MVLKeyboardDispatcher> dispatcher = keyboardDispatcher();
    return dispatcher && modifierName && dispatcher->isModifierLocalOnly(KString::constantString(modifierName));
}

const char* VLKeyStateTracker::modifierNameForKeysym(uint32_t keysym) {
    for (const ModifierKey& key : kModifierKeys)
        if (key.keysym == keysym)
            return key.name;
    return nullptr;
}

bool VLKeyStateTracker::isKeysymKey(uint32_t keysym) {
    switch (keysym) {
    case 0x0020:
    case 0xFF08:
    case 0xFF09:
    case 0xFF0B:
    case 0xFF0D:
    case 0xFF13:
    case 0xFF14:
    case 0xFF1B:
    case 0xFF61:
    case 0xFF63:
    case 0xFF6A:
    case 0xFF7F:
    case 0xFF8D:
    case 0xFF9E:
    case 0xFF9F:
    case 0xFFFF:
        return true;
    default:
        break;
    }
    // Inclusive X11 ranges: Home to Begin, the same kind of keys on the keypad, and F1 to F24
    // (0xFFBE + 23 = 0xFFD5).
    return (keysym >= 0xFF50 && keysym <= 0xFF58) || (keysym >= 0xFF95 && keysym <= 0xFF9C) ||
           (keysym >= 0xFFBE && keysym <= 0xFFD5);
}

void VLKeyStateTracker::handleKey(uint32_t keysym, bool pressed, const char* text) {
    uint32_t flags = 0;
    if (const char* name = modifierNameForKeysym(keysym))
        flags =
            isModifierLocalOnly(name) ? (kModifierKey | kKeysymKey | kLocalOnlyModifier) : (kModifierKey | kKeysymKey);
    else if (isKeysymKey(keysym))
        flags = kKeysymKey;

    // Read before the key enters the list, or a local modifier would block its own press. Only
    // presses are blocked: a key that went down before the modifier still gets its release, and a
    // blocked press leaves no entry, so its release is dropped too.
    const bool localHeld = isLocalModifierHeld();
    if (pressed) {
        if (localHeld)
            return;
        if (updatePressedKey(keysym, true, flags)) {
            const bool asKeysym = dispatchKey(keysym, true, flags, text);
            // The entry is the last one: the press appended it.
            if (!m_pressedKeys.empty() && m_pressedKeys.back().keysym == keysym)
                m_pressedKeys.back().sentAsKeysym = asKeysym;
        }
        return;
    }
    // The entry is erased before the release is dispatched, so its sentAsKeysym is carried over in
    // this copy.
    PressedKey removed{};
    if (updatePressedKey(keysym, false, flags, &removed))
        dispatchKey(keysym, false, flags, text, removed.sentAsKeysym);
}

void VLKeyStateTracker::releaseAllKeys() {
    // Taken first: the dispatch below may come back with keys of its own.
    std::vector<PressedKey> held;
    held.swap(m_pressedKeys);
    // With Ctrl and then c held, c is released first and Ctrl after it.
    for (auto key = held.rbegin(); key != held.rend(); ++key) {
        if (key->keysym == kCapsLock) {
            capsLockChanged(false);
            continue;
        }
        KSmartPtr<MVLKeyboardDispatcher> dispatcher = keyboardDispatcher();
        if (!dispatcher)
            return;
        // Modifiers go by name and other keys by keysym. A key whose press went as text gets no
        // call, since a string has no release.
        if (key->flags & (kLocalOnlyModifier | kModifierKey)) {
            if (const char* name = modifierNameForKeysym(key->keysym))
                dispatcher->modifierChanged(KString::constantString(name), false);
        } else if (key->sentAsKeysym) {
            dispatcher->forwardKeysym(key->keysym, 0, 0, false);
        }
    }
}

bool VLKeyStateTracker::updatePressedKey(uint32_t keysym, bool pressed, uint32_t flags, PressedKey* removed) {
    auto found = std::find_if(m_pressedKeys.begin(), m_pressedKeys.end(),
                              [keysym](const PressedKey& key) { return key.keysym == keysym; });
    if (found != m_pressedKeys.end()) {
        if (pressed) {
            // A repeated press only adds flags: a modifier entered with 4 | 16 = 20 becomes 22 if
            // it has turned local since.
            found->flags |= flags;
            return false;
        }
        if (removed)
            *removed = *found;
        m_pressedKeys.erase(found);
        return true;
    }
    if (!pressed)
        return false;
    // Must append at the end, because handleKey looks for the new entry there.
    m_pressedKeys.push_back(PressedKey{keysym, flags, 0, false});
    return true;
}

bool VLKeyStateTracker::dispatchKey(uint32_t keysym, bool pressed, uint32_t flags, const char* text,
                                    bool pressSentAsKeysym) {
    if (keysym == kCapsLock) {
        capsLockChanged(pressed);
        return false;
    }
    KSmartPtr<MVLKeyboardDispatcher> dispatcher = keyboardDispatcher();
    if (!dispatcher)
        return false;
    // Tested before kKeysymKey, because modifiers carry that flag as well and would otherwise go
    // out as plain keysyms.
    if (flags & (kLocalOnlyModifier | kModifierKey)) {
        if (const char* name = modifierNameForKeysym(keysym))
            dispatcher->modifierChanged(KString::constantString(name), pressed);
        return false;
    }
    // A key pressed as its keysym is released as its keysym, also when the modifier that made
    // it one came up first (Ctrl let go before the c): else it stays down on the remote side.
    if ((flags & kKeysymKey) || pressSentAsKeysym || dispatcher->isFocusedConnectionKeyboardRaw() ||
        isCommandModifierHeld()) {
        dispatcher->forwardKeysym(keysym, 0, 0, pressed);
        return true;
    }
    // Text goes out on the press alone. Returning false records that, so the release sends no
    // keysym unless another condition above asks for one.
    if (pressed && text) {
        if (KSmartPtr<KString> string = KString::stringWithUTF8String(text))
            dispatcher->forwardUnicodeString(string);
    }
    return false;
}

bool VLKeyStateTracker::isLocalModifierHeld() const {
    return std::any_of(m_pressedKeys.begin(), m_pressedKeys.end(),
                       [](const PressedKey& key) { return (key.flags & kLocalOnlyModifier) != 0; });
}

// The keysym being dispatched is already in the list on a press and already gone on a release.
bool VLKeyStateTracker::isCommandModifierHeld() const {
    return std::any_of(m_pressedKeys.begin(), m_pressedKeys.end(),
                       [](const PressedKey& key) { return key.flags != 0 && isCommandModifier(key.keysym); });
}
