/*
 * Feeds key events to a key state tracker and checks what comes out, in order, as plain strings.
 * The recording dispatcher and the tracker's Caps Lock hook write to one shared list, so a single
 * comparison covers both paths and their order. Most checks are tables of rows, each played on a
 * fresh dispatcher and tracker so that no held key carries over. The dispatcher's mode and
 * local-only names are set before the first key. Other tests read the pressed list, the release of
 * all held keys, the static keysym lookups and a tracker that has no dispatcher.
 */
#include "keyboard/VLKeyStateTracker.h"

#include "RecordingKeyboardDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes the Caps Lock hook visible by recording it beside the dispatcher's calls. The hook reads
// the list pointer without a null check, so the pointer must be set before a Caps Lock key is
// handled.
class Tracker : public VLKeyStateTracker {
public:
    void capsLockChanged(bool pressed) override {
        calls->push_back(pressed ? "capsLockChanged down" : "capsLockChanged up");
    }
    // Not owned: it points into the dispatcher's list or at a test's local vector, which must
    // outlive the tracker's last key.
    std::vector<std::string>* calls = nullptr;
};

// The fixed 32-bit type matches the events' keysym field. Letters need no names here, because a
// Latin-1 keysym equals its character code: 'c' is 0x63.
enum : uint32_t {
    kShiftL = 0xFFE1,
    kControlL = 0xFFE3,
    kControlR = 0xFFE4,
    kAltL = 0xFFE9,
    kSuperL = 0xFFEB,
    kCapsLock = 0xFFE5,
};

struct Event {
    uint32_t keysym;
    bool pressed;
    // UTF-8 text of a press. The tables pass null for releases and for keys that produce no text,
    // such as the modifiers.
    const char* text;
};

struct Case {
    const char* name;
    std::vector<Event> events;
    // Compared whole, so a missing, extra or reordered call fails the row.
    std::vector<std::string> expected;
    // Rows are filled by position: one that needs local-only names must spell out this value too,
    // even when it is false.
    bool raw = false;
    // Holds modifier names as the dispatcher sees them, such as modifier_ctrl_right, not keysyms.
    std::vector<std::string> localOnly = {};
};

// Plays one row and returns a copy of the list, since the dispatcher that holds it is local. The
// tracker is declared later and so is destroyed first, while its list pointer is still good.
std::vector<std::string> run(const Case& test) {
    KSmartPtr<RecordingKeyboardDispatcher> dispatcher = kNew<RecordingKeyboardDispatcher>();
    dispatcher->raw = test.raw;
    dispatcher->localOnly.insert(test.localOnly.begin(), test.localOnly.end());
    Tracker tracker;
    tracker.calls = &dispatcher->calls;
    tracker.setKeyboardDispatcher(dispatcher);
    for (const Event& event : test.events)
        tracker.handleKey(event.keysym, event.pressed, event.text);
    return dispatcher->calls;
}

TEST(VLKeyStateTrackerTest, WhatTheDispatcherReceives) {
    // Expected keysyms are hexadecimal, padded to at least four digits: 'c' reads as 0063, while
    // 0x01000436 reads as 1000436. A text entry has no up or down, because a key sent as text has
    // no release of its own to match.
    const Case cases[] = {
        {"a letter in smart mode goes as its text, its release as nothing",
         {{'a', true, "a"}, {'a', false, nullptr}},
         {"text a"}},
        {"Ctrl+c goes as a modifier and keysyms",
         {{kControlL, true, nullptr}, {'c', true, "c"}, {'c', false, nullptr}, {kControlL, false, nullptr}},
         {"mod modifier_ctrl down", "key 0063 down", "key 0063 up", "mod modifier_ctrl up"}},
        {"a letter pressed before Ctrl and released under it",
         {{'a', true, "a"}, {kControlL, true, nullptr}, {'a', false, nullptr}},
         {"text a", "mod modifier_ctrl down", "key 0061 up"}},
        // Ctrl let go before the letter (xdotool key ctrl+c does that): the letter went down
        // as a keysym and must come up as one, or it stays down on the server.
        {"a shortcut's letter released after its modifier still goes up",
         {{kControlL, true, nullptr}, {'c', true, "c"}, {kControlL, false, nullptr}, {'c', false, nullptr}},
         {"mod modifier_ctrl down", "key 0063 down", "mod modifier_ctrl up", "key 0063 up"}},
        {"each of several shortcuts in a row comes up, whatever order the keys come up in",
         {{kControlL, true, nullptr},
          {'a', true, "a"},
          {kControlL, false, nullptr},
          {'a', false, nullptr},
          {kAltL, true, nullptr},
          {'x', true, "x"},
          {'x', false, nullptr},
          {kAltL, false, nullptr},
          {'a', true, "a"},
          {'a', false, nullptr}},
         {"mod modifier_ctrl down", "key 0061 down", "mod modifier_ctrl up", "key 0061 up", "mod modifier_alt down",
          "key 0078 down", "key 0078 up", "mod modifier_alt up", "text a"}},
        {"Shift is no command modifier: the capital goes as text",
         {{kShiftL, true, nullptr}, {'A', true, "A"}, {'A', false, nullptr}, {kShiftL, false, nullptr}},
         {"mod modifier_shift down", "text A", "mod modifier_shift up"}},
        {"Super makes a letter a shortcut",
         {{kSuperL, true, nullptr}, {'e', true, "e"}, {'e', false, nullptr}},
         {"mod modifier_win down", "key 0065 down", "key 0065 up"}},
        {"raw mode sends every key as a keysym",
         {{'a', true, "a"}, {'a', false, nullptr}, {0x20AC, true, "\xE2\x82\xAC"}, {0x20AC, false, nullptr}},
         {"key 0061 down", "key 0061 up", "key 20ac down", "key 20ac up"},
         true},
        {"keysym keys never go as text",
         {{0xFF0D, true, "\r"},
          {0xFF0D, false, nullptr},
          {0x20, true, " "},
          {0x20, false, nullptr},
          {0xFFBE, true, nullptr},
          {0xFFBE, false, nullptr}},
         {"key ff0d down", "key ff0d up", "key 0020 down", "key 0020 up", "key ffbe down", "key ffbe up"}},
        {"a second press of a held key and a release of an unknown key send nothing",
         {{'x', true, "x"},
          {'x', true, "x"},
          {'y', false, nullptr},
          {kAltL, true, nullptr},
          {kAltL, true, nullptr},
          {kAltL, false, nullptr},
          {kAltL, false, nullptr}},
         {"text x", "mod modifier_alt down", "mod modifier_alt up"}},
        {"presses under a local-only modifier are dropped, and so are their releases",
         {{kControlR, true, nullptr},
          {'c', true, "c"},
          {'c', false, nullptr},
          {kControlR, false, nullptr},
          {'c', true, "c"}},
         {"mod modifier_ctrl_right down", "mod modifier_ctrl_right up", "text c"},
         false,
         {"modifier_ctrl_right"}},
        {"Caps Lock reaches only the Caps Lock path",
         {{kCapsLock, true, nullptr}, {kCapsLock, false, nullptr}},
         {"capsLockChanged down", "capsLockChanged up"},
         true},
        // Unicode keysyms keep all 32 bits: Cyrillic ж is not the Latin-1 key 0x16 ...
        {"Unicode keysyms are kept whole",
         {{kAltL, true, nullptr}, {0x01000436, true, "\xD0\xB6"}, {0x01000436, false, nullptr}},
         {"mod modifier_alt down", "key 1000436 down", "key 1000436 up"}},
        // ... and two keysyms that share their low 16 bits are two keys.
        {"keysyms that share their low bits are different keys",
         {{0x010000E9, true, nullptr}, {0x00E9, true, nullptr}, {0x010000E9, false, nullptr}, {0x00E9, false, nullptr}},
         {"key 10000e9 down", "key 00e9 down", "key 10000e9 up", "key 00e9 up"},
         true},
    };
    for (const Case& test : cases) {
        // The checks do not stop the loop, so the trace is what tells which row a failure belongs
        // to.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.expected, run(test));
    }
}

TEST(VLKeyStateTrackerTest, ThePressedListKeepsOrderAndFlags) {
    KSmartPtr<RecordingKeyboardDispatcher> dispatcher = kNew<RecordingKeyboardDispatcher>();
    dispatcher->localOnly = {"modifier_ctrl_right"};
    Tracker tracker;
    tracker.calls = &dispatcher->calls;
    tracker.setKeyboardDispatcher(dispatcher);
    tracker.handleKey(kShiftL, true, nullptr);
    tracker.handleKey(0xFF09, true, nullptr);
    tracker.handleKey('q', true, "q");
    tracker.handleKey(kControlR, true, nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    // Keysym and flags are copied into pairs, which compare and print as they are. The flags are
    // checked as plain numbers, so renumbering the tracker's bits fails here: 22 is 20 plus 2, and
    // belongs to the one key named as local-only.
    for (const VLKeyStateTracker::PressedKey& key : tracker.pressedKeys())
        listed.emplace_back(key.keysym, key.flags);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{kShiftL, 20}, {0xFF09, 16}, {'q', 0}, {kControlR, 22}}),
              listed);
    // Takes a key out of the middle: 0xFF09 was at index 1, and 'q' must move up into its place
    // with the order kept.
    tracker.handleKey(0xFF09, false, nullptr);
    EXPECT_EQ(3u, tracker.pressedKeys().size());
    EXPECT_EQ('q', tracker.pressedKeys()[1].keysym);
}

// The window loses the keyboard with keys down: each is let go as it went down, the last first,
// and the list is empty; their later releases send nothing, and the keys go down again.
TEST(VLKeyStateTrackerTest, ReleasingAllKeysLetsGoOfEachAsItWentDown) {
    // In the smart row the keys go up as 0xFF09, 'c', Ctrl, 'b', Shift. 'b' went down as text
    // before Ctrl, so it leaves no entry and four calls remain for five keys.
    struct Row {
        const char* name;
        bool raw;
        std::vector<Event> held;
        std::vector<std::string> released;
    } rows[] = {
        {"smart: a shortcut's letter and the modifiers come up, text keys send nothing",
         false,
         {{kShiftL, true, nullptr},
          {'b', true, "B"},
          {kControlL, true, nullptr},
          {'c', true, "c"},
          {0xFF09, true, nullptr}},
         {"key ff09 up", "key 0063 up", "mod modifier_ctrl up", "mod modifier_shift up"}},
        {"raw: every key comes up",
         true,
         {{'a', true, "a"}, {kAltL, true, nullptr}, {'z', true, "z"}, {kCapsLock, true, nullptr}},
         {"capsLockChanged up", "key 007a up", "mod modifier_alt up", "key 0061 up"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RecordingKeyboardDispatcher> dispatcher = kNew<RecordingKeyboardDispatcher>();
        dispatcher->raw = row.raw;
        Tracker tracker;
        tracker.calls = &dispatcher->calls;
        tracker.setKeyboardDispatcher(dispatcher);
        for (const Event& event : row.held)
            tracker.handleKey(event.keysym, event.pressed, event.text);
        // Drops the calls made by the presses, so that the comparison sees just what the release
        // sends.
        dispatcher->calls.clear();
        tracker.releaseAllKeys();
        EXPECT_EQ(row.released, dispatcher->calls);
        EXPECT_TRUE(tracker.pressedKeys().empty());
        dispatcher->calls.clear();
        // Reuses the held keys as late releases, ignoring their own pressed value. They must find
        // nothing in the list.
        for (const Event& event : row.held)
            tracker.handleKey(event.keysym, false, nullptr);
        EXPECT_TRUE(dispatcher->calls.empty()) << dispatcher->calls.size() << " late releases sent";
        // A key still thought to be held would send nothing here. The first key of a row must be
        // one whose press makes exactly one call, as Shift and a raw 'a' do.
        tracker.handleKey(row.held.front().keysym, true, row.held.front().text);
        EXPECT_EQ(1u, dispatcher->calls.size()) << "the first key does not go down again";
    }
}

TEST(VLKeyStateTrackerTest, ClassificationTables) {
    EXPECT_STREQ("modifier_shift_right", VLKeyStateTracker::modifierNameForKeysym(0xFFE2));
    EXPECT_STREQ("modifier_win_right", VLKeyStateTracker::modifierNameForKeysym(0xFFEC));
    EXPECT_EQ(nullptr, VLKeyStateTracker::modifierNameForKeysym(0xFFE7));  // Meta_L
    // Shares its low 16 bits with the left Shift, 0xFFE1, so a lookup that cut the keysym short
    // would wrongly find a name.
    EXPECT_EQ(nullptr, VLKeyStateTracker::modifierNameForKeysym(0x0100FFE1));
    for (uint32_t keysym : {0x20u, 0xFF08u, 0xFF50u, 0xFF58u, 0xFF95u, 0xFF9Cu, 0xFF9Eu, 0xFFBEu, 0xFFD5u, 0xFFFFu})
        EXPECT_TRUE(VLKeyStateTracker::isKeysymKey(keysym)) << std::hex << keysym;
    // Near misses of the accepted values: 0xFF9D lies between 0xFF9C and 0xFF9E, 0xFFD6 follows
    // 0xFFD5, and 0x0100FF08 differs from 0xFF08 only in its high bits.
    for (uint32_t keysym : {0xFFE5u, 0xFF9Du, 0xFF67u, 0xFFD6u, 0x61u, 0x0100FF08u})
        EXPECT_FALSE(VLKeyStateTracker::isKeysymKey(keysym)) << std::hex << keysym;
}

TEST(VLKeyStateTrackerTest, WithoutADispatcherNothingIsSentAndNothingBreaks) {
    // With no dispatcher to hold a list, the test brings its own for the Caps Lock hook.
    std::vector<std::string> calls;
    Tracker tracker;
    tracker.calls = &calls;
    tracker.handleKey('a', true, "a");
    tracker.handleKey(kControlL, true, nullptr);
    tracker.handleKey(kCapsLock, true, nullptr);
    EXPECT_EQ(std::vector<std::string>{"capsLockChanged down"}, calls);
    // All three keys are still tracked, Caps Lock included, although only the hook reported
    // anything.
    EXPECT_EQ(3u, tracker.pressedKeys().size());
}

}  // namespace
