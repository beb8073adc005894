// The keyboard state of a connection: the modifiers held on the remote computer, Caps Lock, key
// combinations, shortcuts and Android keys. Everything ends in the protocol's sendKeyEvent or
// sendXKeysym, so a protocol only sends single keys.
#include "connection/VLKeyTables.h"
#include "connection/VLRemoteConnection.h"
#include "core/KLog.h"
#include "core/KNumber.h"

namespace {

const char kModule[] = "VLRemoteConn";
const uint32_t kCapsLock = 0xFFE5;

// Anything that is not a KNumber, null included, reads as keysym 0, which the callers building the
// modifier set treat as no key.
uint32_t keysymOf(KObject* object) {
    KNumber* number = kQueryClass<KNumber>(object);
    return number ? static_cast<uint32_t>(number->intValue()) : 0;
}

bool arrayHoldsKeysym(KArray* array, uint32_t keysym) {
    uint64_t count = array->count();
    for (uint64_t i = 0; i < count; i++)
        if (keysymOf(array->objectPointerAtIndex(i)) == keysym)
            return true;
    return false;
}

// Walks from the end so that a removal never shifts an element still to be visited; duplicates of
// the keysym all go.
void removeKeysym(KMutableArray* array, uint32_t keysym) {
    for (uint64_t i = array->count(); i > 0; i--)
        if (keysymOf(array->objectPointerAtIndex(i - 1)) == keysym)
            array->removeObjectAtIndex(i - 1);
}

}  // namespace

// True for keysyms that are keys rather than typed text. The mask folds pairs together: 0xFF8D
// becomes 0xFF0D and 0xFFFF becomes 0xFF7F, so each case below catches two keysyms.
bool VLRemoteConnection::isTextKeysymExcluded(uint32_t keysym) {
    // Return and KP_Enter differ only in bit 7 of the low byte, and so do Num_Lock and Delete.
    // Only that bit is masked: Unicode keysyms such as 0x100FF0D (U+FF0D) are text.
    switch (keysym & ~uint32_t(0x80)) {
    case 0xFF0D:
    case 0xFF7F:
        return true;
    default:
        break;
    }
    // Matched exactly, without the mask. Space (0x20) is listed although it is a printable
    // character.
    switch (keysym) {
    case 0xFF08:
    case 0xFF09:
    case 0xFF13:
    case 0xFF14:
    case 0xFF1B:
    case 0x20:
    case 0xFF50:
    case 0xFF51:
    case 0xFF52:
    case 0xFF53:
    case 0xFF54:
    case 0xFF55:
    case 0xFF56:
    case 0xFF57:
    case 0xFF58:
    case 0xFF61:
    case 0xFF63:
    case 0xFF6A:
        return true;
    default:
        // Both ends belong to the range: 0xFFBE and 0xFFD5 are excluded, 0xFFBD and 0xFFD6 are
        // not.
        return keysym >= 0xFFBE && keysym <= 0xFFD5;
    }
}

// Edits the list of wanted names, then lets syncPressedModifiers send the difference. A name is
// kept once however often it is reported down, so a single up removes it.
KResult VLRemoteConnection::changeKeyModifierState(KString* name, bool down) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "changeKeyModifierState [%K] down %d", static_cast<KObject*>(name),
               static_cast<int32_t>(down));
    if (!name)
        return KResultInvalidArguments;
    bool present = m_pressedModifierNames->containsObject(name);
    if (down && !present)
        m_pressedModifierNames->addObject(name);
    else if (!down && present)
        m_pressedModifierNames->removeObject(name);
    // Runs even when the list did not change, so repeating a call retries keys whose sending
    // failed before.
    return syncPressedModifiers();
}

// Replaces the whole wanted set at once. Null counts as an empty list, which makes the sync
// release whatever is held.
KResult VLRemoteConnection::setPressedKeyModifiers(KArray* names) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "setPressedKeyModifiers: %K.", static_cast<KObject*>(names));
    m_pressedModifierNames = names ? KMutableArray::arrayWithArray(names) : KMutableArray::array();
    return syncPressedModifiers();
}

// Brings the remote modifiers in line with m_pressedModifierNames: names become keysyms, missing
// keys are pressed, then surplus ones released. Going from Ctrl to Alt therefore sends Alt down
// before Ctrl up. Keys already held and still wanted are not sent again. The callers here hold
// m_mutex.
KResult VLRemoteConnection::syncPressedModifiers() {
    bool windows = usesWindowsKeymap();
    if (!m_keymap)
        return KResultFail;
    KSmartPtr<KMutableArray> wanted = KMutableArray::array();
    uint64_t nameCount = m_pressedModifierNames->count();
    for (uint64_t i = 0; i < nameCount; i++) {
        KSmartPtr<KString> name = kQueryClass<KString>(m_pressedModifierNames->objectPointerAtIndex(i));
        // The profile swaps one modifier name for another before the keymap lookup; a name it does
        // not list is used as it is.
        if (m_keyboardProfile && name) {
            if (KSmartPtr<KString> mapped = m_keyboardProfile->stringForKey(name)) {
                logMessage(kModule, this, kLogDebug, "mapped [%K] -> [%K].", static_cast<KObject*>(name),
                           static_cast<KObject*>(mapped));
                name = mapped;
            }
        }
        KSmartPtr<KArray> keys = m_keymap->keysForName(name, windows);
        // Nothing has been sent at this point, so a name without keys fails the call and leaves
        // the remote modifiers as they were.
        if (!keys || keys->count() == 0)
            return KResultFail;
        uint32_t keysym = keysymOf(keys->objectPointerAtIndex(0));
        // Two names can lead to the same keysym, for instance through the profile; it is wanted
        // once and so pressed once.
        if (keysym != 0 && !arrayHoldsKeysym(wanted, keysym))
            wanted->addObject(KNumber::numberWithInt(static_cast<int32_t>(keysym)));
    }

    // The held keys are recorded one by one as they go out, so that a send failing half-way
    // leaves the record true to the remote computer and a later release reaches every key.
    uint64_t wantedCount = wanted->count();
    for (uint64_t i = 0; i < wantedCount; i++) {
        uint32_t keysym = keysymOf(wanted->objectPointerAtIndex(i));
        if (arrayHoldsKeysym(m_pressedModifierKeysyms, keysym))
            continue;
        KResult result = sendKeyEvent(keysym, true, 0, 0);
        if (result < 0)
            return result;
        m_pressedModifierKeysyms->addObject(wanted->objectPointerAtIndex(i));
    }
    // Loops over a copy, because removeKeysym shrinks the record while the releases go out.
    KSmartPtr<KArray> held = KArray::arrayWithArray(m_pressedModifierKeysyms);
    uint64_t heldCount = held->count();
    for (uint64_t i = 0; i < heldCount; i++) {
        uint32_t keysym = keysymOf(held->objectPointerAtIndex(i));
        if (arrayHoldsKeysym(wanted, keysym))
            continue;
        KResult result = sendKeyEvent(keysym, false, 0, 0);
        if (result < 0)
            return result;
        removeKeysym(m_pressedModifierKeysyms, keysym);
    }
    // Both arrays now hold the same keysyms; the assignment only takes over the order of the
    // wanted names.
    m_pressedModifierKeysyms = wanted;
    return KResultOK;
}

// Works from the recorded keysyms rather than the names, so unlike syncPressedModifiers it needs
// no keymap. A failed send does not keep the remaining keys from being released.
KResult VLRemoteConnection::releaseAllModifiers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "releasing all modifiers.");
    uint64_t count = m_pressedModifierKeysyms->count();
    for (uint64_t i = 0; i < count; i++) {
        uint32_t keysym = keysymOf(m_pressedModifierKeysyms->objectPointerAtIndex(i));
        logMessage(kModule, this, kLogDebug, "releasing modifier %d", static_cast<int32_t>(keysym));
        sendKeyEvent(keysym, false, 0, 0);
    }
    m_pressedModifierNames->removeAllObjects();
    m_pressedModifierKeysyms->removeAllObjects();
    return KResultOK;
}

// Returns a snapshot of the names as the caller gave them, before any profile mapping.
KSmartPtr<KArray> VLRemoteConnection::pressedKeyModifiers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KArray::arrayWithArray(m_pressedModifierNames);
}

// With willSendUp the event is passed on and m_capsLockActive stays untouched. Otherwise only the
// active state matters, and down serves just for the log.
KResult VLRemoteConnection::changeCapsLockState(bool down, bool active, bool willSendUp) {
    logMessage(kModule, this, kLogDebug, "changeCapsLockState down %d active %d willsendup %d",
               static_cast<int32_t>(down), static_cast<int32_t>(active), static_cast<int32_t>(willSendUp));
    // The local side sends the release itself: the key goes through as it is.
    if (willSendUp)
        return sendKeyEvent(kCapsLock, down, 0, 0);
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The key toggles, so sending it when the states already agree would switch the remote Caps
    // Lock the wrong way.
    if (active == m_capsLockActive)
        return KResultOK;
    m_capsLockActive = active;
    // One press and release toggles the remote Caps Lock to the local state.
    KResult result = sendKeyEvent(kCapsLock, true, 0, 0);
    if (result < 0)
        return result;
    return sendKeyEvent(kCapsLock, false, 0, 0);
}

// Presses the keys in order and releases them in reverse. With a nested array, [A, [B, C], D]
// gives A down, B down, C down, C up, B up, D down, D up, A up. A null or empty array is a
// failure.
KResult VLRemoteConnection::sendKeyCombination(KArray* keys) {
    if (!keys || keys->count() == 0)
        return KResultFail;
    KResult result = KResultOK;
    uint64_t count = keys->count();
    for (uint64_t i = 0; i < count; i++) {
        KObject* element = keys->objectPointerAtIndex(i);
        if (KNumber* number = kQueryClass<KNumber>(element)) {
            uint32_t keysym = static_cast<uint32_t>(number->intValue());
            // A modifier the user already holds is neither pressed here nor released below, so it
            // is still down after the combination.
            if (arrayHoldsKeysym(m_pressedModifierKeysyms, keysym))
                continue;
            result = sendKeyEvent(keysym, true, 0, 0);
            if (result < 0)
                return result;
        } else {
            // An inner chord is typed whole; its failure does not stop the outer keys.
            result = sendKeyCombination(kQueryClass<KArray>(element));
        }
    }
    // Counts down from count to 1 because the index is unsigned; inner chords are passed over,
    // having released their own keys.
    for (uint64_t i = count; i > 0; i--) {
        KNumber* number = kQueryClass<KNumber>(keys->objectPointerAtIndex(i - 1));
        if (!number)
            continue;
        uint32_t keysym = static_cast<uint32_t>(number->intValue());
        if (arrayHoldsKeysym(m_pressedModifierKeysyms, keysym))
            continue;
        result = sendKeyEvent(keysym, false, 0, 0);
        if (result < 0)
            return result;
    }
    return result;
}

// Looks up the key sequence for the name and layout, and fails without sending when there is no
// keymap or no sequence.
KResult VLRemoteConnection::sendShortcut(KString* name, KString* layout) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "sendShortcut %K layout %K", static_cast<KObject*>(name),
               static_cast<KObject*>(layout));
    bool windows = usesWindowsKeymap();
    KSmartPtr<KArray> keys = m_keymap ? m_keymap->keySequenceForName(name, layout, windows) : nullptr;
    if (!keys)
        return KResultFail;
    // The sequence becomes the single inner chord of an outer array that has no keys of its own,
    // so the inner result is what comes back.
    return sendKeyCombination(KArray::arrayWithObject(keys));
}

KResult VLRemoteConnection::sendDroidKey(uint16_t keyCode, uint16_t scanCode, KObject* object, bool down) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The keys are what the user types, passwords included: they stay out of the log.
    logMessage(kModule, this, kLogDebug, "sendDroidKey keycode <REDACTED> scancode <REDACTED> %d",
               static_cast<int32_t>(down));
    uint32_t keysym = 0;
    KResult result = keysymForAndroidKey(keyCode, scanCode, &keysym);
    // An Android key that has no keysym ends here, before anything reaches the protocol.
    if (result < 0)
        return result;
    return sendXKeysym(static_cast<uint16_t>(keysym), object, down, 0);
}

// Takes effect at the next modifier sync; keys already held are not sent again by this call. Null
// turns the mapping off.
void VLRemoteConnection::setKeyboardProfile(KDictionary* map) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_keyboardProfile = map;
}

KSmartPtr<KDictionary> VLRemoteConnection::keyboardProfile() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_keyboardProfile;
}

// Answers from the record of keysyms sent, not from the wanted names, so a modifier whose press
// failed does not count. Like the sync, it looks at the first keysym of the name only.
bool VLRemoteConnection::isModifierPressed(KString* name) {
    if (!m_keymap)
        return false;
    KSmartPtr<KArray> keys = m_keymap->keysForName(name, usesWindowsKeymap());
    if (!keys || keys->count() == 0)
        return false;
    return arrayHoldsKeysym(m_pressedModifierKeysyms, keysymOf(keys->objectPointerAtIndex(0)));
}

// Covers Alt, Ctrl, Win and Cmd on both sides. Shift is not among the names, so holding Shift
// alone gives false.
bool VLRemoteConnection::modifierKeysDown() {
    static const char* const kNames[] = {"modifier_alt", "modifier_alt_right", "modifier_ctrl", "modifier_ctrl_right",
                                         "modifier_win", "modifier_win_right", "modifier_cmd",  "modifier_cmd_right"};
    for (const char* name : kNames)
        if (isModifierPressed(KSTR(name)))
            return true;
    return false;
}
