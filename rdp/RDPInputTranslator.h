// How viewer input becomes RDP input events (TS_POINTER_EVENT, TS_POINTERX_EVENT, scancode and
// unicode keyboard events): plain functions that append the events to a list, so that the
// session controller only queues what they give.
#pragma once

#include "RDPEvent.h"

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <vector>

typedef std::vector<KSmartPtr<RDPEvent>> RDPEventList;

class RDPInputTranslator {
public:
    // Pointer flags of MS-RDPBCGR.
    enum : uint16_t {
        kPtrFlagsMove = 0x0800,
        kPtrFlagsDown = 0x8000,
        kPtrFlagsButton1 = 0x1000,
        kPtrFlagsButton2 = 0x2000,
        kPtrFlagsButton3 = 0x4000,
        kPtrFlagsWheel = 0x0200,
        kPtrFlagsHWheel = 0x0400,
        kPtrFlagsWheelNegative = 0x0100,
        kPtrXFlagsDown = 0x8000,
        kPtrXFlagsButton1 = 0x0001,
        kPtrXFlagsButton2 = 0x0002,
    };
    enum : uint16_t { kKbdFlagsRelease = 0x8000 };
    // The virtual-key code of the Pause key, which RDP carries as its own sequence.
    enum : uint32_t { kVKPause = 0x13 };

    // Clamps the position to the desktop (0 .. size - 1).
    static void clampToDesktop(int64_t* x, int64_t* y, int64_t width, int64_t height);
    // One press or release for every button bit that changed from `lastMask` (left, right,
    // middle, fourth, fifth in that order), or one move when none did.
    static void pointerEvents(uint8_t lastMask, uint8_t mask, uint16_t x, uint16_t y, RDPEventList* out);
    // The wheel: `dx` and `dy` count tenths of a notch, the rotations 120 units a notch, each
    // event at most one notch. The vertical rotation goes at (0, 0), the horizontal one at the
    // pointer; the horizontal part only when the server takes the horizontal wheel.
    static void scrollEvents(int64_t x, int64_t y, float dx, float dy, bool horizontalWheel, RDPEventList* out);
    // The scancode events of one key: Pause as control with extended-1 then num lock, every
    // other key through the scancode table. Negative when the keysym has no virtual-key code.
    static KResult keyEvents(uint32_t keysym, bool down, RDPEventList* out);
    // Whether a key goes as text (one unicode event) rather than as scancodes: the server takes
    // unicode input, the entry's keyboard mode is unicode, no modifier but Shift is held, the key
    // is not one always sent as a key, and there is text.
    static bool sendsKeyAsText(bool serverUnicode, bool unicodeMode, bool modifiersDown, bool excludedKey,
                               bool hasText);
    // Whether a string is typed through the keymap as key events rather than sent as text.
    static bool typesStringAsKeys(bool serverUnicode, bool unicodeMode, bool modifiersDown, bool modifiersApply);
    // A press and a release of every UTF-16 unit of the text, in order.
    static void textEvents(const uint16_t* units, size_t count, RDPEventList* out);
    // Unicode events with the Shift keys held on the server (keysyms) let go around them: a
    // server that types a character with a key of its own keyboard (xrdp) would otherwise type
    // it shifted, "<" as ">". The Shift keys go down again after the text.
    static void withShiftReleased(const std::vector<uint32_t>& heldShiftKeysyms, const RDPEventList& text,
                                  RDPEventList* out);
};
