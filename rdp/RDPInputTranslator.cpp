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

void RDPInputTranslator::scrollEvents(int64_t x, int64_t y, float dx, float dy, bool horizontalWheel,
                                      RDPEventList* out) {
    // The rotation is a 9-bit two's-complement value: the low byte with the negative flag as
    // its sign bit.
    if (dy != 0) {
        const int32_t m = std::max<int32_t>(1, int32_t(std::fabs(2.0 * double(dy))));
        const uint16_t flags =
            dy > 0 ? uint16_t(kPtrFlagsWheel | std::min(m, 128))
                   : uint16_t(kPtrFlagsWheel | kPtrFlagsWheelNegative | (uint32_t(-std::min(m, 127)) & 0xFF));
        out->push_back(kNew<RDPMouseEvent>(false, flags, uint16_t(0), uint16_t(0)));
    }
    if (dx != 0 && horizontalWheel) {
        const int32_t m = std::max<int32_t>(1, int32_t(std::fabs(double(dx))));
        const uint16_t flags =
            dx < 0 ? uint16_t(kPtrFlagsHWheel | std::min(m, 128))
                   : uint16_t(kPtrFlagsHWheel | kPtrFlagsWheelNegative | (uint32_t(-std::min(m, 127)) & 0xFF));
        out->push_back(kNew<RDPMouseEvent>(false, flags, uint16_t(x), uint16_t(y)));
    }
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
