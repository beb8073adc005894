// Viewer input as RDP input events: button masks to pointer flags, wheel values to rotations,
// keysyms to scancodes through the virtual-key and scancode tables, and the choice between the
// unicode path and the key path.
#include "RDPInputTranslator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Mouse {
    uint16_t flags;
    uint16_t x, y;
    bool extended;
    bool operator==(const Mouse& o) const { return flags == o.flags && x == o.x && y == o.y && extended == o.extended; }
};

std::vector<Mouse> mice(const RDPEventList& events) {
    std::vector<Mouse> out;
    for (const KSmartPtr<RDPEvent>& event : events) {
        RDPMouseEvent* mouse = kQueryClass<RDPMouseEvent>(event);
        EXPECT_TRUE(mouse);
        if (mouse)
            out.push_back({mouse->flags, mouse->x, mouse->y, mouse->extended});
    }
    return out;
}

std::vector<std::pair<uint32_t, bool>> keys(const RDPEventList& events) {
    std::vector<std::pair<uint32_t, bool>> out;
    for (const KSmartPtr<RDPEvent>& event : events) {
        RDPKeybEvent* key = kQueryClass<RDPKeybEvent>(event);
        EXPECT_TRUE(key);
        if (key)
            out.emplace_back(key->scancode, key->down);
    }
    return out;
}

}  // namespace

TEST(RDPInputTranslator, ButtonMasksToPointerFlags) {
    struct Row {
        const char* name;
        uint8_t last, mask;
        std::vector<Mouse> expected;
    };
    const Row rows[] = {
        {"move", 0x00, 0x00, {{0x0800, 10, 20, false}}},
        {"move with left held", 0x01, 0x01, {{0x0800, 10, 20, false}}},
        {"left press", 0x00, 0x01, {{0x9000, 10, 20, false}}},
        {"left release", 0x01, 0x00, {{0x1000, 10, 20, false}}},
        {"right press", 0x00, 0x04, {{0xA000, 10, 20, false}}},
        {"middle press", 0x00, 0x02, {{0xC000, 10, 20, false}}},
        {"middle release", 0x02, 0x00, {{0x4000, 10, 20, false}}},
        {"left and right together, left first", 0x00, 0x05, {{0x9000, 10, 20, false}, {0xA000, 10, 20, false}}},
        {"fourth button", 0x00, 0x08, {{0x8001, 10, 20, true}}},
        {"fifth button release", 0x10, 0x00, {{0x0002, 10, 20, true}}},
        {"all five",
         0x00,
         0x1F,
         {{0x9000, 10, 20, false},
          {0xA000, 10, 20, false},
          {0xC000, 10, 20, false},
          {0x8001, 10, 20, true},
          {0x8002, 10, 20, true}}},
        {"left to right", 0x01, 0x04, {{0x1000, 10, 20, false}, {0xA000, 10, 20, false}}},
    };
    for (const Row& row : rows) {
        RDPEventList events;
        RDPInputTranslator::pointerEvents(row.last, row.mask, 10, 20, &events);
        EXPECT_EQ(mice(events), row.expected) << row.name;
    }
}

TEST(RDPInputTranslator, PositionsAreClampedToTheDesktop) {
    struct Row {
        int64_t x, y, ex, ey;
    };
    const Row rows[] = {
        {-5, 10, 0, 10}, {1024, 768, 1023, 767}, {500, -1, 500, 0}, {2000, 5000, 1023, 767}, {0, 0, 0, 0}};
    for (const Row& row : rows) {
        int64_t x = row.x;
        int64_t y = row.y;
        RDPInputTranslator::clampToDesktop(&x, &y, 1024, 768);
        EXPECT_EQ(x, row.ex) << row.x << "," << row.y;
        EXPECT_EQ(y, row.ey) << row.x << "," << row.y;
    }
}

// The viewer's deltas count tenths of a notch, the rotations 120 units a notch: a mouse's notch
// is one event of 120, a touchpad's small step (15, 12 or 40 eighths of a degree) an event of its
// own size, and a turn of several notches an event for each.
TEST(RDPInputTranslator, WheelValues) {
    struct Row {
        const char* name;
        float dx, dy;
        bool horizontalWheel;
        std::vector<Mouse> expected;
    };
    const Mouse up{0x0278, 0, 0, false};
    const Mouse down{0x0388, 0, 0, false};
    const Row rows[] = {
        {"one notch up is 120", 0, 10.0f, true, {up}},
        {"one notch down is -120", 0, -10.0f, true, {down}},
        {"an eighth of a notch up is 15", 0, 1.25f, true, {{0x020F, 0, 0, false}}},
        {"an eighth of a notch down is -15", 0, -1.25f, true, {{0x03F1, 0, 0, false}}},
        {"a tenth of a notch is 12", 0, 1.0f, true, {{0x020C, 0, 0, false}}},
        {"a third of a notch is 40", 0, 40.0f / 12.0f, true, {{0x0228, 0, 0, false}}},
        {"the smallest turn is one unit", 0, 0.01f, true, {{0x0201, 0, 0, false}}},
        {"three notches at once go as three", 0, 30.0f, true, {up, up, up}},
        {"two and a half notches down", 0, -25.0f, true, {down, down, {0x03C4, 0, 0, false}}},
        {"a notch to the left is -120 at the pointer", 10.0f, 0, true, {{0x0588, 30, 40, false}}},
        {"a notch to the right is 120", -10.0f, 0, true, {{0x0478, 30, 40, false}}},
        {"an eighth of a notch to the left", 1.25f, 0, true, {{0x05F1, 30, 40, false}}},
        {"both axes at once", -1.25f, 1.25f, true, {{0x020F, 0, 0, false}, {0x040F, 30, 40, false}}},
        {"horizontal dropped without the capability", 3.0f, 10.0f, false, {up}},
        {"nothing", 0, 0, true, {}},
    };
    for (const Row& row : rows) {
        RDPEventList events;
        RDPInputTranslator::scrollEvents(30, 40, row.dx, row.dy, row.horizontalWheel, &events);
        EXPECT_EQ(mice(events), row.expected) << row.name;
    }
}

TEST(RDPInputTranslator, KeysymsToScancodes) {
    struct Row {
        const char* name;
        uint32_t keysym;
        std::vector<std::pair<uint32_t, bool>> expected;
    };
    const Row rows[] = {
        {"a", 0x61, {{0x1E, true}}},
        {"Return", 0xFF0D, {{0x1C, true}}},
        {"Escape", 0xFF1B, {{0x01, true}}},
        {"Home is extended", 0xFF50, {{0x147, true}}},
        {"KP_7 shares the code unextended", 0xFFB7, {{0x47, true}}},
        {"Control_R is extended", 0xFFE4, {{0x11D, true}}},
        {"Control_L", 0xFFE3, {{0x1D, true}}},
        {"F1", 0xFFBE, {{0x3B, true}}},
        {"Pause as control with extended-1, then num lock", 0xFF13, {{0x21D, true}, {0x45, true}}},
    };
    for (const Row& row : rows) {
        RDPEventList events;
        ASSERT_EQ(RDPInputTranslator::keyEvents(row.keysym, true, &events), KResultOK) << row.name;
        EXPECT_EQ(keys(events), row.expected) << row.name;
    }
    RDPEventList up;
    ASSERT_EQ(RDPInputTranslator::keyEvents(0xFF13, false, &up), KResultOK);
    EXPECT_EQ(keys(up), (std::vector<std::pair<uint32_t, bool>>{{0x21D, false}, {0x45, false}}));

    RDPEventList none;
    EXPECT_LT(RDPInputTranslator::keyEvents(0x12345678, true, &none), 0);
    EXPECT_TRUE(none.empty());
}

TEST(RDPInputTranslator, UnicodePathOrKeyPath) {
    struct Row {
        const char* name;
        bool serverUnicode, unicodeMode, modifiers, excluded, hasText;
        bool asText;
    };
    const Row keyRows[] = {
        {"everything allows text", true, true, false, false, true, true},
        {"server without unicode input", false, true, false, false, true, false},
        {"entry in scancode mode", true, false, false, false, true, false},
        {"a modifier held", true, true, true, false, true, false},
        {"a key always sent as a key", true, true, false, true, true, false},
        {"no text", true, true, false, false, false, false},
    };
    for (const Row& row : keyRows)
        EXPECT_EQ(RDPInputTranslator::sendsKeyAsText(row.serverUnicode, row.unicodeMode, row.modifiers, row.excluded,
                                                     row.hasText),
                  row.asText)
            << row.name;

    struct StringRow {
        const char* name;
        bool serverUnicode, unicodeMode, modifiers, modifiersApply;
        bool asKeys;
    };
    const StringRow stringRows[] = {
        {"text goes as text", true, true, false, false, false},
        {"server without unicode input types keys", false, true, false, false, true},
        {"scancode mode types keys", true, false, false, false, true},
        {"held modifiers that apply type keys", true, true, true, true, true},
        {"held modifiers that do not apply", true, true, true, false, false},
    };
    for (const StringRow& row : stringRows)
        EXPECT_EQ(RDPInputTranslator::typesStringAsKeys(row.serverUnicode, row.unicodeMode, row.modifiers,
                                                        row.modifiersApply),
                  row.asKeys)
            << row.name;

    const uint16_t units[] = {0x48, 0xD83D, 0xDE00};
    RDPEventList events;
    RDPInputTranslator::textEvents(units, 3, &events);
    ASSERT_EQ(events.size(), 6u);
    const std::pair<uint16_t, bool> expected[] = {{0x48, true},    {0x48, false},  {0xD83D, true},
                                                  {0xD83D, false}, {0xDE00, true}, {0xDE00, false}};
    for (size_t i = 0; i < 6; i++) {
        RDPUnicodeEvent* unicode = kQueryClass<RDPUnicodeEvent>(events[i]);
        ASSERT_TRUE(unicode);
        EXPECT_EQ(unicode->code, expected[i].first);
        EXPECT_EQ(unicode->down, expected[i].second);
    }
}

// Text typed while the user holds Shift: the held Shift keys come up before the unicode events
// and go down again after them, so that a server typing the character with a key of its own does
// not shift it ("<" is not ">"); with no Shift held the text goes alone.
TEST(RDPInputTranslator, HeldShiftKeysAreLetGoAroundText) {
    struct Row {
        const char* name;
        std::vector<uint32_t> held;
        // The scancode events before and after the text.
        std::vector<std::pair<uint32_t, bool>> before, after;
    } rows[] = {
        {"no Shift held", {}, {}, {}},
        {"the left Shift", {0xFFE1}, {{0x2A, false}}, {{0x2A, true}}},
        {"both Shift keys", {0xFFE1, 0xFFE2}, {{0x2A, false}, {0x36, false}}, {{0x2A, true}, {0x36, true}}},
    };
    const uint16_t units[] = {0x3C};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RDPEventList text;
        RDPInputTranslator::textEvents(units, 1, &text);
        RDPEventList events;
        RDPInputTranslator::withShiftReleased(row.held, text, &events);
        ASSERT_EQ(events.size(), row.before.size() + 2 + row.after.size());
        const RDPEventList before(events.begin(), events.begin() + long(row.before.size()));
        const RDPEventList after(events.end() - long(row.after.size()), events.end());
        EXPECT_EQ(keys(before), row.before);
        EXPECT_EQ(keys(after), row.after);
        for (size_t i = row.before.size(); i < row.before.size() + 2; i++) {
            RDPUnicodeEvent* unicode = kQueryClass<RDPUnicodeEvent>(events[i]);
            ASSERT_TRUE(unicode);
            EXPECT_EQ(unicode->code, 0x3C);
            EXPECT_EQ(unicode->down, i == row.before.size());
        }
    }
}
