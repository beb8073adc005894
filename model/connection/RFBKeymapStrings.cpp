/*
 * Builds one table from keysym numbers to printable key names and answers lookups from it. The
 * constructor fills m_names from four number ranges and the fixed list below; nameForKeysym only
 * reads it afterwards and makes up a text for a keysym that is not there.
 */
#include "connection/RFBKeymapStrings.h"

#include "core/KClassFactory.h"
#include "core/KNumber.h"
#include "core/KString.h"

namespace {

struct KeyName {
    uint16_t keysym;
    const char* name;
};

// Letters carry upper-case names although their keysyms are the lower-case ones; Begin (0xFF58)
// reads "Home" and the grave key "~", as the keys are printed.
const KeyName kKeyNames[] = {
    {0xA4, "\xc2\xa7"},
    {0x3D, "="},
    {0x2D, "-"},
    {0x5D, "]"},
    {0x5B, "["},
    {0x27, "'"},
    {0x3B, ";"},
    {0x5C, "\\"},
    {0x2C, ","},
    {0x2F, "/"},
    {0x2E, "."},
    {0x60, "~"},
    {0xFF0D, "Enter"},
    {0xFF09, "Tab"},
    {0x20, "Space"},
    {0xFF08, "Backspace"},
    {0xFF1B, "Escape"},
    {0xFFE5, "Caps Lock"},
    {0xFFAE, ". (Keypad)"},
    {0xFFAA, "* (Keypad)"},
    {0xFFAB, "+ (Keypad)"},
    {0xFF0B, "Clear (Keypad)"},
    {0xFFAF, "/ (Keypad)"},
    {0xFF8D, "Enter (Keypad)"},
    {0xFFAD, "- (Keypad)"},
    {0xFFBD, "= (Keypad)"},
    {0xFF67, "Menu"},
    {0xFF6A, "Help"},
    {0xFF58, "Home"},
    {0xFF55, "Page Up"},
    {0xFFFF, "Delete (Forward)"},
    {0xFF57, "End"},
    {0xFF56, "Page Down"},
    {0xFF51, "Left Arrow"},
    {0xFF53, "Right Arrow"},
    {0xFF54, "Down Arrow"},
    {0xFF52, "Up Arrow"},
    {0xFF63, "Insert"},
    {0xFF7F, "Num Lock"},
    {0xFF14, "Scroll Lock"},
    {0xFF61, "PrintScreen"},
    {0xFF6B, "Break"},
    {0x1001, "Brightness Down"},
    {0x1002, "Brightness Up"},
    {0x1003, "Mission Control"},
    {0x1004, "Launchpad"},
};

}  // namespace

RFBKeymapStrings::RFBKeymapStrings() : m_names(KMutableDictionary::dictionary()) {
    char text[16];
    // Only the lower-case keysyms are entered: 0x61 reads "A", while 0x41 has no entry and reads
    // "Unknown (65)".
    for (char letter = 'a'; letter <= 'z'; letter++) {
        text[0] = static_cast<char>(letter - 'a' + 'A');
        text[1] = '\0';
        m_names->setObjectForKey(KString::stringWithUTF8String(text), KNumber::numberWithInt(letter));
    }
    for (char digit = '0'; digit <= '9'; digit++) {
        text[0] = digit;
        text[1] = '\0';
        m_names->setObjectForKey(KString::stringWithUTF8String(text), KNumber::numberWithInt(digit));
    }
    for (const KeyName& key : kKeyNames)
        m_names->setObjectForKey(KString::stringWithUTF8String(key.name), KNumber::numberWithInt(key.keysym));
    // The keypad digits are consecutive keysyms from 0xFFB0, so i = 3 enters 0xFFB3 as "3
    // (Keypad)".
    for (int32_t i = 0; i <= 9; i++)
        m_names->setObjectForKey(KString::stringWithUTF8Format("%d (Keypad)", i), KNumber::numberWithInt(0xFFB0 + i));
    // The function keys count from 1 but their keysyms from offset 0: F1 is 0xFFBE and the last,
    // F19, is 0xFFBE + 18 = 0xFFD0.
    for (int32_t i = 0; i < 19; i++)
        m_names->setObjectForKey(KString::stringWithUTF8Format("F%d", i + 1), KNumber::numberWithInt(0xFFBE + i));
}

RFBKeymapStrings::~RFBKeymapStrings() = default;

// The factory hands out a plain KObject; the class query turns it into this type, or into null
// when it is something else.
KSmartPtr<RFBKeymapStrings> RFBKeymapStrings::sharedInstance() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, RFBKeymapStrings_statics::typeNameVal);
    return kQueryClass<RFBKeymapStrings>(object);
}

// The number made here is a new object, so the lookup depends on the dictionary matching keys by
// value.
KSmartPtr<KString> RFBKeymapStrings::nameForKeysym(uint16_t keysym) {
    if (KSmartPtr<KString> name = m_names->stringForKey(KNumber::numberWithInt(keysym)))
        return name;
    return KString::stringWithUTF8Format("Unknown (%d)", static_cast<int32_t>(keysym));
}
