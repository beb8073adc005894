#include "RDPInputTranslator.h"

#include "RDPScancodes.h"

#include "connection/VLKeyTables.h"

#include <algorithm>
#include <cmath>

void RDPInputTranslator::clampToDesktop(int64_t* x, int64_t* y, int64_t width, int64_t height) {
    if (*x < 0)
        *x = 0;
    if (*y < 0)
        *y = 0;
    if (width > 0 && *x >= width)
        *x = width - 1;
    if (height > 0 && *y >= height)
        *y = height - 1;
}

void RDPInputTranslator::pointerEvents(uint8_t lastMask, uint8_t mask, uint16_t x, uint16_t y, RDPEventList* out) {
    static const struct {
        uint8_t bit;
        uint16_t press;
        uint16_t release;
        bool extended;
    } kButtons[] = {
        {0x01, kPtrFlagsDown | kPtrFlagsButton1, kPtrFlagsButton1, false},
        {0x04, kPtrFlagsDown | kPtrFlagsButton2, kPtrFlagsButton2, false},
        {0x02, kPtrFlagsDown | kPtrFlagsButton3, kPtrFlagsButton3, false},
        {0x08, kPtrXFlagsDown | kPtrXFlagsButton1, kPtrXFlagsButton1, true},
        {0x10, kPtrXFlagsDown | kPtrXFlagsButton2, kPtrXFlagsButton2, true},
    };
    bool changed = false;
    for (const auto& button : kButtons) {
        if ((lastMask ^ mask) & button.bit) {
            const uint16_t flags = (mask & button.bit) ? button.press : button.release;
            out->push_back(kNew<RDPMouseEvent>(button.extended, flags, x, y));
            changed = true;
        }
    }
    if (!changed)
        out->push_back(kNew<RDPMouseEvent>(false, uint16_t(kPtrFlagsMove), x, y));
}

namespace {

// The wheel rotation of a viewer delta (a tenth of a notch) in the protocol's units, 120 a notch:
// a touchpad's small step keeps its size, and any turn at all is at least one unit.
int64_t rdpWheelRotation(float delta) {
    const double units = std::fabs(double(delta)) * 12.0;
    if (!(units > 0))
        return 0;
    // A hundred notches in one event are more than any wheel turns.
    const int64_t size = std::max<int64_t>(1, std::llround(std::min(units, 120.0 * 100)));
    return delta > 0 ? size : -size;
}

// The rotation as wheel events of at most a notch each: the field is a 9-bit two's-complement
// value, the low byte with the negative flag as its sign bit.
void appendRDPWheelEvents(uint16_t axis, int64_t rotation, uint16_t x, uint16_t y, RDPEventList* out) {
    while (rotation != 0) {
        const int64_t part = std::max<int64_t>(-120, std::min<int64_t>(120, rotation));
        rotation -= part;
        out->push_back(kNew<RDPMouseEvent>(false, uint16_t(axis | (uint32_t(part) & 0x01FF)), x, y));
    }
}

}  // namespace

void RDPInputTranslator::scrollEvents(int64_t x, int64_t y, float dx, float dy, bool horizontalWheel,
                                      RDPEventList* out) {
    appendRDPWheelEvents(kPtrFlagsWheel, rdpWheelRotation(dy), 0, 0, out);
    // The viewer's turn to the left is positive, the protocol's negative.
    if (horizontalWheel)
        appendRDPWheelEvents(kPtrFlagsHWheel, -rdpWheelRotation(dx), uint16_t(x), uint16_t(y), out);
}

KResult RDPInputTranslator::keyEvents(uint32_t keysym, bool down, RDPEventList* out) {
    uint32_t vk = 0;
    const KResult found = keypadKeyCodeForKeysym(keysym, &vk);
    if (found < 0)
        return found;
    if (vk == kVKPause) {
        out->push_back(kNew<RDPKeybEvent>(uint32_t(kRDPScancodeExtended1 | 0x1D), down));
        out->push_back(kNew<RDPKeybEvent>(uint32_t(0x45), down));
        return KResultOK;
    }
    out->push_back(kNew<RDPKeybEvent>(keyboard_scancode_for_keycode(vk), down));
    return KResultOK;
}

void RDPInputTranslator::textEvents(const uint16_t* units, size_t count, RDPEventList* out) {
    for (size_t i = 0; i < count; i++) {
        out->push_back(kNew<RDPUnicodeEvent>(units[i], true));
        out->push_back(kNew<RDPUnicodeEvent>(units[i], false));
    }
}

void RDPInputTranslator::withShiftReleased(const std::vector<uint32_t>& heldShiftKeysyms, const RDPEventList& text,
                                           RDPEventList* out) {
    for (uint32_t keysym : heldShiftKeysyms)
        keyEvents(keysym, false, out);
    out->insert(out->end(), text.begin(), text.end());
    for (uint32_t keysym : heldShiftKeysyms)
        keyEvents(keysym, true, out);
}

bool RDPInputTranslator::sendsKeyAsText(bool serverUnicode, bool unicodeMode, bool modifiersDown, bool excludedKey,
                                        bool hasText) {
    return serverUnicode && unicodeMode && !modifiersDown && !excludedKey && hasText;
}

bool RDPInputTranslator::typesStringAsKeys(bool serverUnicode, bool unicodeMode, bool modifiersDown,
                                           bool modifiersApply) {
    return (modifiersDown && modifiersApply) || !serverUnicode || !unicodeMode;
}
