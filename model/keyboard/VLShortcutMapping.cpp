#include "keyboard/VLShortcutMapping.h"

#include "connection/RFBKeymapStrings.h"
#include "core/KString.h"

#include <string>

namespace {

// The order in which a mapping's description names its modifiers; it is not the bit order.
std::string modifierWords(uint16_t modifiers) {
    std::string words;
    if (modifiers & kVLShortcutModifierShift)
        words += "Shift ";
    if (modifiers & kVLShortcutModifierCtrl)
        words += "Ctrl ";
    if (modifiers & kVLShortcutModifierAlt)
        words += "Alt ";
    if (modifiers & kVLShortcutModifierCmd)
        words += "Cmd ";
    if (modifiers & kVLShortcutModifierWin)
        words += "Win ";
    return words;
}

KSmartPtr<KString> keysymName(uint16_t keysym) {
    KSmartPtr<RFBKeymapStrings> names = RFBKeymapStrings::sharedInstance();
    KSmartPtr<KString> name = names ? names->nameForKeysym(keysym) : nullptr;
    return name ? name : KString::stringWithUTF8Format("Unknown (%d)", int(keysym));
}

}  // namespace

VLShortcutMapping::VLShortcutMapping(uint16_t fromModifiers, uint16_t fromXKeysym, uint16_t toModifiers,
                                     uint16_t toXKeysym, bool isEnabled)
    : m_fromModifiers(fromModifiers),
      m_fromXKeysym(fromXKeysym),
      m_toModifiers(toModifiers),
      m_toXKeysym(toXKeysym),
      m_isEnabled(isEnabled) {}

// The key is compared whole: a Unicode keysym (0x01000000 and up) cut to its low 16 bits would
// match the mapping of an unrelated Latin key.
bool VLShortcutMapping::matchesKey(uint16_t modifiers, uint32_t keysym) const {
    return m_isEnabled && m_fromModifiers == modifiers && uint32_t(m_fromXKeysym) == keysym;
}

KSmartPtr<KString> VLShortcutMapping::description() {
    const std::string format = "<VLShortcutKeyMapping: [" + modifierWords(m_fromModifiers) + "] + [%04x] {%K} -> [" +
                               modifierWords(m_toModifiers) + "]+ [%04x] {%K}>";
    KSmartPtr<KString> fromName = keysymName(m_fromXKeysym);
    KSmartPtr<KString> toName = keysymName(m_toXKeysym);
    return KString::stringWithUTF8Format(format.c_str(), unsigned(m_fromXKeysym), fromName.get(), unsigned(m_toXKeysym),
                                         toName.get());
}

KSmartPtr<KObject> VLShortcutMapping::copy() {
    return kNew<VLShortcutMapping>(m_fromModifiers, m_fromXKeysym, m_toModifiers, m_toXKeysym, m_isEnabled);
}
