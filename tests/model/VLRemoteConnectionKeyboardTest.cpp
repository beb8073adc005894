// The keyboard state of the connection base: which modifier keys it holds on the remote
// computer, Caps Lock, key combinations, shortcuts and Android keys, as sequences of sent keys.
#include "ModelTestSupport.h"
#include "VLRemoteConnectionTestConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The test connection notes each key it would send. sent() hands out the notes made since the last
// call and clears them, and held() lists the keys still down.
typedef VLRemoteConnectionTestConnection Connection;

// Keeps the order of the list, which matters because keys are pressed in the order of the wanted
// names: shift before ctrl gives "+ffe1 +ffe3".
KSmartPtr<KArray> names(std::initializer_list<const char*> list) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const char* name : list)
        array->addObject(str(name));
    return array;
}

// Wraps a keysym as a number object. In a combination a number stands for one key, while a nested
// array stands for a chord.
KSmartPtr<KNumber> key(int32_t keysym) { return KNumber::numberWithInt(keysym); }

// One action with all that must be true right after it. The sent text covers this step alone, not
// the steps before it.
struct Step {
    std::function<KResult(Connection*)> action;
    KResult result;
    const char* sent;
    // Keys down after the step, in the order they were pressed. Null skips the check.
    const char* held;
};

// The steps of a case share one connection, so what a step expects depends on the names and keys
// left by the earlier ones. Moving or removing a step changes the meaning of those after it.
struct ModifierCase {
    const char* name;
    bool windows;
    std::vector<Step> steps;
};

// The closure keeps the bare pointer, so the name must be a string literal or something else that
// outlives the table.
Step down(const char* name, const char* sent, const char* held, KResult result = KResultOK) {
    return Step{[name](Connection* c) { return c->changeKeyModifierState(str(name), true); }, result, sent, held};
}

// Giving up a name can also press keys. If an unmapped name had blocked the sync, its release lets
// the waiting ones through, as in up("modifier_cmd", "+ffe3", "ffe1 ffe3").
Step up(const char* name, const char* sent, const char* held, KResult result = KResultOK) {
    return Step{[name](Connection* c) { return c->changeKeyModifierState(str(name), false); }, result, sent, held};
}

// Replaces the whole set of wanted names instead of changing one of them.
Step set(std::initializer_list<const char*> list, const char* sent, const char* held, KResult result = KResultOK) {
    // The array is built now and kept by the closure, because the storage behind the initializer
    // list is gone by the time the step runs.
    KSmartPtr<KArray> array = names(list);
    return Step{[array](Connection* c) { return c->setPressedKeyModifiers(array); }, result, sent, held};
}

// Arms the failure right before the wrapped action, so that the index counts from the first key of
// this step, starting at 0. With index 1 one key goes out and the second one fails without being
// noted.
Step failingNext(int32_t index, Step step) {
    // Taken out first because step.action is overwritten next; the new closure calls this copy.
    std::function<KResult(Connection*)> action = step.action;
    step.action = [index, action](Connection* c) {
        c->failSend(index, KResultConnectionReset);
        return action(c);
    };
    return step;
}

// The wanted names are dropped along with the keys. Otherwise the next sync would press them
// again, but a later down("modifier_alt") sends only "+ffe9".
Step releaseAll(const char* sent) {
    return Step{[](Connection* c) { return c->releaseAllModifiers(); }, KResultOK, sent, ""};
}

// Each pair reads from, to: the name the user presses, then the name used in its place. The step
// expects nothing to be sent, since a profile only counts from the next sync on, and leaves the
// held keys unchecked.
Step profile(std::initializer_list<std::pair<const char*, const char*>> map) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    // The dictionary call takes the object before the key, hence second before first.
    for (const auto& entry : map)
        dictionary->setObjectForKey(str(entry.second), str(entry.first));
    return Step{[dictionary](Connection* c) {
                    c->setKeyboardProfile(dictionary);
                    return KResultOK;
                },
                KResultOK, "", nullptr};
}

// "+" is a press and "-" a release, followed by the X keysym in hex: ffe1 is Shift_L, ffe3
// Control_L, ffe9 Alt_L. Each sync compares the keys wanted with the keys held, presses first and
// releases last. With ffe1 ffe3 held and ctrl, alt wanted, it sends "+ffe9 -ffe1" and leaves ffe3
// ffe9. A name that cannot be mapped stays wanted and makes each sync fail before its first key,
// until that name is released.
const ModifierCase kModifierCases[] = {
    {"a modifier is pressed once and released once",
     true,
     {down("modifier_ctrl", "+ffe3", "ffe3"), down("modifier_ctrl", "", "ffe3"), up("modifier_ctrl", "-ffe3", ""),
      up("modifier_ctrl", "", "")}},
    {"releasing a name that is not held sends nothing", true, {up("modifier_alt", "", "")}},
    {"the Windows table has left and right keys",
     true,
     {down("modifier_shift_right", "+ffe2", "ffe2"), down("modifier_alt_right", "+ffea", "ffe2 ffea"),
      down("modifier_win", "+ffeb", "ffe2 ffea ffeb")}},
    {"on a Mac, Option is Meta_L and Command is Alt_L",
     false,
     {down("modifier_alt", "+ffe7", "ffe7"), down("modifier_cmd", "+ffe9", "ffe7 ffe9")}},
    {"two names of one key hold it until neither is wanted",
     false,
     {down("modifier_cmd", "+ffe9", "ffe9"), down("modifier_cmd_right", "", "ffe9"), up("modifier_cmd", "", "ffe9"),
      up("modifier_cmd_right", "-ffe9", "")}},
    {"a new set presses what is new, then releases what is gone",
     true,
     {set({"modifier_shift", "modifier_ctrl"}, "+ffe1 +ffe3", "ffe1 ffe3"),
      set({"modifier_ctrl", "modifier_alt"}, "+ffe9 -ffe1", "ffe3 ffe9"), set({}, "-ffe3 -ffe9", "")}},
    {"a name without table entry fails before anything is sent",
     true,
     {down("modifier_shift", "+ffe1", "ffe1"), down("modifier_cmd", "", "ffe1", KResultFail),
      down("modifier_ctrl", "", "ffe1", KResultFail), up("modifier_cmd", "+ffe3", "ffe1 ffe3")}},
    {"the profile replaces a modifier by another",
     true,
     {profile({{"modifier_cmd", "modifier_ctrl"}}), down("modifier_cmd", "+ffe3", "ffe3"),
      down("modifier_ctrl", "", "ffe3"), up("modifier_cmd", "", "ffe3"), up("modifier_ctrl", "-ffe3", "")}},
    {"a modifier mapped to a local-only name blocks every sync until released",
     true,
     {profile({{"modifier_win", "modifier_null"}}), down("modifier_win", "", "", KResultFail),
      down("modifier_shift", "", "", KResultFail), up("modifier_win", "+ffe1", "ffe1")}},
    {"a new profile takes effect on the next sync",
     false,
     {down("modifier_cmd", "+ffe9", "ffe9"), profile({{"modifier_cmd", "modifier_ctrl"}}),
      down("modifier_shift", "+ffe3 +ffe1 -ffe9", "ffe3 ffe1")}},
    {"releasing all modifiers releases the held keys in order",
     true,
     {set({"modifier_shift", "modifier_ctrl"}, "+ffe1 +ffe3", "ffe1 ffe3"), releaseAll("-ffe1 -ffe3"),
      down("modifier_alt", "+ffe9", "ffe9")}},
    // A press that fails half-way must not forget the presses before it.
    {"a sync that stops while pressing keeps the keys it pressed",
     true,
     {down("modifier_shift", "+ffe1", "ffe1"),
      failingNext(
          1, set({"modifier_shift", "modifier_ctrl", "modifier_alt"}, "+ffe3", "ffe1 ffe3", KResultConnectionReset)),
      releaseAll("-ffe1 -ffe3")}},
    {"a sync that stops while releasing forgets only the keys it released",
     true,
     {set({"modifier_shift", "modifier_ctrl", "modifier_alt"}, "+ffe1 +ffe3 +ffe9", "ffe1 ffe3 ffe9"),
      failingNext(1, set({}, "-ffe1", "ffe3 ffe9", KResultConnectionReset)), releaseAll("-ffe3 -ffe9")}},
    {"a failed sync is repaired by the next one",
     true,
     {failingNext(0, down("modifier_ctrl", "", "", KResultConnectionReset)),
      down("modifier_shift", "+ffe3 +ffe1", "ffe3 ffe1")}},
};

// Has no state of its own. Each table row runs as a separate test, so a failure in one row does
// not hide the others.
class ModifierSyncTest : public ::testing::TestWithParam<ModifierCase> {};

// Plays the steps of one row on a fresh connection. The keymap is chosen before the first step
// because it decides which keysym a name stands for.
TEST_P(ModifierSyncTest, SendsTheKeysOfEachStep) {
    const ModifierCase& testCase = GetParam();
    KSmartPtr<Connection> connection = kNew<Connection>();
    connection->setUsesWindowsKeymap(testCase.windows);
    int step = 0;
    for (const Step& s : testCase.steps) {
        // The test name already tells the row; the trace adds which step went wrong.
        SCOPED_TRACE("step " + std::to_string(step++));
        // Runs the action, so it has to come before the two checks below that look at its effect.
        EXPECT_EQ(s.result, s.action(connection));
        // Read in each step, even where nothing is expected, since keys left unread would show up
        // in the next step's text.
        EXPECT_EQ(s.sent, connection->sent());
        if (s.held) {
            EXPECT_EQ(s.held, connection->held());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VLRemoteConnectionKeyboard, ModifierSyncTest, ::testing::ValuesIn(kModifierCases),
                         [](const ::testing::TestParamInfo<ModifierCase>& row) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so other characters become underscores: "is new, then" turns
                             // into "is_new__then". Two rows must still differ after that
                             // replacement.
                             std::string name;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char* c = row.param.name; *c; c++)
                                 name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(VLRemoteConnectionKeyboard, PressedModifiersAreAnImmutableCopyOfTheWantedNames) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    connection->changeKeyModifierState(str("modifier_shift"), true);
    connection->changeKeyModifierState(str("modifier_ctrl"), true);
    // Drops the two presses from the notes, so that the next check sees only the release.
    connection->sent();
    KSmartPtr<KArray> pressed = connection->pressedKeyModifiers();
    // The query for the mutable class must fail, so a caller cannot change the connection's names
    // through the returned array.
    EXPECT_EQ(nullptr, kQueryClass<KMutableArray>(pressed));
    EXPECT_EQ("[\"modifier_shift\",\"modifier_ctrl\"]", show(pressed));
    connection->changeKeyModifierState(str("modifier_shift"), false);
    EXPECT_EQ("-ffe1", connection->sent());
    // The connection has given up shift by now, but the array fetched earlier still has both
    // names.
    EXPECT_EQ(2u, pressed->count());
    // Null counts as an empty set: the remaining ctrl is released and the call succeeds.
    EXPECT_EQ(0, connection->setPressedKeyModifiers(nullptr));
    EXPECT_EQ("-ffe3", connection->sent());
    EXPECT_EQ(0u, connection->pressedKeyModifiers()->count());
}

// Shift alone does not count, while a right-hand Control does. Asking for a name that does not
// exist answers false.
TEST(VLRemoteConnectionKeyboard, ModifierKeysDownIgnoresShift) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    EXPECT_FALSE(connection->modifierKeysDown());
    connection->changeKeyModifierState(str("modifier_shift"), true);
    EXPECT_FALSE(connection->modifierKeysDown());
    EXPECT_TRUE(connection->isModifierPressed(str("modifier_shift")));
    connection->changeKeyModifierState(str("modifier_ctrl_right"), true);
    EXPECT_TRUE(connection->modifierKeysDown());
    EXPECT_FALSE(connection->isModifierPressed(str("no_such_modifier")));
}

// Steps run in order on one connection, which remembers the Caps Lock state between them.
struct CapsLockCase {
    const char* name;
    std::vector<std::pair<std::vector<bool>, const char*>> steps;  // (down, active, willSendUp) -> sent
};

// A change of state is sent as a full stroke, "+ffe5 -ffe5", because the key toggles. With
// willSendUp set only the press goes out, and the release follows when the local side reports the
// key up. The second case sends nothing because a new connection starts out inactive.
TEST(VLRemoteConnectionKeyboard, CapsLockIsToggledOnlyWhenItsStateChanges) {
    const CapsLockCase cases[] = {
        {"forced on, again on, then off",
         {{{true, true, false}, "+ffe5 -ffe5"}, {{true, true, false}, ""}, {{false, false, false}, "+ffe5 -ffe5"}}},
        {"an unchanged inactive state sends nothing", {{{true, false, false}, ""}}},
        {"the local side sends the release itself",
         {{{true, true, true}, "+ffe5"}, {{false, true, true}, "-ffe5"}, {{true, true, false}, "+ffe5 -ffe5"}}},
    };
    for (const CapsLockCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new connection for each case, as a remembered state would swallow the first toggle of
        // the next one.
        KSmartPtr<Connection> connection = kNew<Connection>();
        for (const auto& step : testCase.steps) {
            EXPECT_EQ(0, connection->changeCapsLockState(step.first[0], step.first[1], step.first[2]));
            EXPECT_EQ(step.second, connection->sent());
        }
    }
}

// The error of the press is returned and no release follows it. Only send 0 is set to fail, so a
// release would have appeared in the notes.
TEST(VLRemoteConnectionKeyboard, CapsLockStopsAfterAFailedPress) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    connection->failSend(0, KResultConnectionReset);
    EXPECT_EQ(KResultConnectionReset, connection->changeCapsLockState(true, true, false));
    EXPECT_EQ("", connection->sent());
}

// The outer array may mix keys and nested chords. A null heldModifier means that nothing is held
// beforehand.
struct CombinationCase {
    const char* name;
    KSmartPtr<KArray> keys;
    const char* heldModifier;
    KResult result;
    const char* sent;
};

// Each key stays down while the elements after it are handled, and a nested chord is finished on
// the spot. For Control and [c] that gives +ffe3, then +63 -63, then -ffe3. Two chords side by
// side therefore never overlap. An empty outer array fails, but an empty chord inside is passed
// over and the call still succeeds.
TEST(VLRemoteConnectionKeyboard, KeyCombinationsPressInOrderAndReleaseInReverse) {
    const CombinationCase cases[] = {
        {"a modifier around a chord", arr({key(0xFFE3), arr({key('c')})}), nullptr, KResultOK, "+ffe3 +63 -63 -ffe3"},
        {"chords one after the other", arr({arr({key(0xFFE9), key(' ')}), arr({key(0xFFE1), key(0x4E)})}), nullptr,
         KResultOK, "+ffe9 +20 -20 -ffe9 +ffe1 +4e -4e -ffe1"},
        {"three keys", arr({key(0xFFE9), key(0xFFE3), key(0xFFFF)}), nullptr, KResultOK,
         "+ffe9 +ffe3 +ffff -ffff -ffe3 -ffe9"},
        {"a key held as a modifier is left alone", arr({key(0xFFE3), key('c')}), "modifier_ctrl", KResultOK, "+63 -63"},
        {"an empty combination", arr({}), nullptr, KResultFail, ""},
        {"an empty chord fails but the outer keys go on", arr({key(0xFFE3), arr({}), key('v')}), nullptr, KResultOK,
         "+ffe3 +76 -76 -ffe3"},
        {"an element that is no key counts as an empty chord", arr({key(0xFFE3), str("c")}), nullptr, KResultOK,
         "+ffe3 -ffe3"},
    };
    for (const CombinationCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        KSmartPtr<Connection> connection = kNew<Connection>();
        if (testCase.heldModifier) {
            connection->changeKeyModifierState(str(testCase.heldModifier), true);
            // Throws away the press of the modifier itself, leaving only what the combination
            // sends.
            connection->sent();
        }
        EXPECT_EQ(testCase.result, connection->sendKeyCombination(testCase.keys));
        EXPECT_EQ(testCase.sent, connection->sent());
    }
    // A null combination fails just like an empty one.
    KSmartPtr<Connection> connection = kNew<Connection>();
    EXPECT_EQ(KResultFail, connection->sendKeyCombination(nullptr));
}

TEST(VLRemoteConnectionKeyboard, KeyCombinationsStopAtTheFirstFailedKey) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    // Send 1 is the press of c: Control has gone out by then, and x is not tried any more.
    connection->failSend(1, KResultConnectionReset);
    EXPECT_EQ(KResultConnectionReset, connection->sendKeyCombination(arr({key(0xFFE3), key('c'), key('x')})));
    EXPECT_EQ("+ffe3", connection->sent());
}

// A null layout stands for a call that names no keyboard layout.
struct ShortcutCase {
    const char* name;
    const char* layout;
    bool windows;
    KResult result;
    const char* sent;
};

// The same name leads to different keys: "copy" uses ffe3 on Windows and ffe9 on a Mac. Characters
// go by layout too. On a German layout "@" is ffe4 ffea with 40 on Windows, but ffe7 with 6c on a
// Mac. The Brazilian row for an accented e needs two strokes, first ffe7 with e, then e alone. An
// unknown name fails without sending a key.
TEST(VLRemoteConnectionKeyboard, ShortcutsFollowTheRemotePlatformAndLayout) {
    const ShortcutCase cases[] = {
        {"copy", nullptr, true, KResultOK, "+ffe3 +63 -63 -ffe3"},
        {"copy", nullptr, false, KResultOK, "+ffe9 +63 -63 -ffe9"},
        {"ctrlaltdel", nullptr, true, KResultOK, "+ffe9 +ffe3 +ffff -ffff -ffe3 -ffe9"},
        {"redo", nullptr, false, KResultOK, "+ffe9 +5a -5a -ffe9"},
        {"windowsMinimize", nullptr, false, KResultOK, "+ffe9 +20 -20 -ffe9 +ffe1 +4e -4e -ffe1"},
        {"F5", nullptr, true, KResultOK, "+ffc2 -ffc2"},
        {"\xc3\xa4", "de-DE", true, KResultOK, "+27 -27"},
        {"@", "de-DE", true, KResultOK, "+ffe4 +ffea +40 -40 -ffea -ffe4"},
        {"@", "de-DE", false, KResultOK, "+ffe7 +6c -6c -ffe7"},
        {"\xc3\xa9", "pt-BR", false, KResultOK, "+ffe7 +65 -65 -ffe7 +65 -65"},
        {"no_such_shortcut", nullptr, true, KResultFail, ""},
    };
    for (const ShortcutCase& testCase : cases) {
        // The platform belongs in the trace because "copy" and "@" appear once for each.
        SCOPED_TRACE(std::string(testCase.name) + (testCase.windows ? " windows" : " mac"));
        KSmartPtr<Connection> connection = kNew<Connection>();
        connection->setUsesWindowsKeymap(testCase.windows);
        EXPECT_EQ(testCase.result, connection->sendShortcut(str(testCase.name), str(testCase.layout)));
        EXPECT_EQ(testCase.sent, connection->sent());
    }
}

// Either code is enough with the other at 0: scan code 28 and key code 66 both give ff0d. A code
// without a keysym fails and sends nothing. The "x" in front sets these sends apart from those of
// the other tests.
TEST(VLRemoteConnectionKeyboard, AndroidKeysGoOutAsXKeysyms) {
    struct Case {
        uint16_t keyCode;
        uint16_t scanCode;
        bool down;
        KResult result;
        const char* sent;
    } cases[] = {
        {0, 28, true, KResultOK, "x+ff0d"}, {66, 0, false, KResultOK, "x-ff0d"}, {29, 0, true, KResultOK, "x+61"},
        {0, 2, true, KResultFail, ""},      {999, 0, true, KResultFail, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyCode) + "/" + std::to_string(c.scanCode));
        KSmartPtr<Connection> connection = kNew<Connection>();
        EXPECT_EQ(c.result, connection->sendDroidKey(c.keyCode, c.scanCode, nullptr, c.down));
        EXPECT_EQ(c.sent, connection->sent());
    }
}

TEST(VLRemoteConnectionKeyboard, TextKeysymExclusions) {
    // True means the keysym is not treated as text. Several rows sit on an edge: ffd5 is excluded
    // but ffd6 is not, and ff8d is excluded but ff8c is not. 7f0d shares only its low byte with
    // Return and stays allowed.
    const std::pair<uint32_t, bool> cases[] = {
        {0xFF08, true}, {0xFF09, true},  {0xFF0D, true},  {0xFF8D, true},  {0xFF7F, true},  {0xFFFF, true},
        {0x20, true},   {0xFF58, true},  {0xFF6A, true},  {0xFFBE, true},  {0xFFD5, true},  {0xFFD6, false},
        {0x61, false},  {0xFF0A, false}, {0xFFE1, false}, {0xFF8C, false}, {0x7F0D, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, VLRemoteConnection::isTextKeysymExcluded(c.first)) << std::hex << c.first;
    // Unicode keysyms whose low 16 bits look like Return, Num_Lock or Delete are text.
    for (uint32_t unicode : {0x100FF0Du, 0x100FF8Du, 0x100FF7Fu, 0x100FFFFu})
        EXPECT_FALSE(VLRemoteConnection::isTextKeysymExcluded(unicode)) << std::hex << unicode;
}

}  // namespace
