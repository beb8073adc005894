// One shortcut of a keyboard profile: a local key combination and the combination sent to the
// remote computer in its place (Ctrl+C sent as Cmd+C to a Mac). Immutable once made.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(VLShortcutMapping);

// Modifier sets of a mapping; the left and the right key of a kind give the same bit.
enum VLShortcutModifier : uint16_t {
    kVLShortcutModifierShift = 1,
    kVLShortcutModifierAlt = 2,
    kVLShortcutModifierCtrl = 4,
    kVLShortcutModifierCmd = 8,
    kVLShortcutModifierWin = 16,
};

class VLShortcutMapping : public KInherits<KObject, VLShortcutMapping_statics::typeNameVal> {
public:
    VLShortcutMapping(uint16_t fromModifiers, uint16_t fromXKeysym, uint16_t toModifiers, uint16_t toXKeysym,
                      bool isEnabled);

    uint16_t fromModifiers() const { return m_fromModifiers; }
    uint16_t fromXKeysym() const { return m_fromXKeysym; }
    uint16_t toModifiers() const { return m_toModifiers; }
    uint16_t toXKeysym() const { return m_toXKeysym; }
    bool isEnabled() const { return m_isEnabled; }

    // The keysym is taken whole: a Unicode keysym (0x01000000 + code point) never matches the
    // mapping of the Latin-1 key that shares its low bits.
    bool matchesKey(uint16_t modifiers, uint32_t keysym) const;

    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

private:
    uint16_t m_fromModifiers;
    uint16_t m_fromXKeysym;
    uint16_t m_toModifiers;
    uint16_t m_toXKeysym;
    bool m_isEnabled;
};
