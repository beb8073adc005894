// The key tables and keymaps: characters, Apple and Windows key codes, US shifted pairs, Android
// keys, the keymap's shortcut and layout lookups and the key names.
#include "ModelTestSupport.h"

#include "connection/RFBKeymapStrings.h"
#include "connection/VLKeyTables.h"
#include "connection/VLKeymap.h"
#include "core/KDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const uint32_t kUntouched = 0xDEADBEEF;

struct Lookup {
    uint32_t in;
    KResult result;
    uint32_t out;
};

TEST(VLKeyTables, KeysymForCharacter) {
    const Lookup cases[] = {
        {'a', 0, 'a'},       {'~', 0, '~'},          {0xE9, 0, 0xE9},        {0xA0, 0, 0xA0},
        {0x20AC, 0, 0x13A4}, {8, 0, 0xFF08},         {9, 0, 0xFF09},         {13, 0, 0xFF0D},
        {10, 0, 0xFF0A},     {0x0104, 0, 0x01A1},    {0x0430, 0, 0x06C1},    {0x0178, 0, 0x13BE},
        {0x30A2, 0, 0x04B1}, {0x1F, -1, kUntouched}, {0x7F, -1, kUntouched}, {0xFFFF, -1, kUntouched},
    };
    for (const Lookup& c : cases) {
        uint32_t keysym = kUntouched;
        EXPECT_EQ(c.result, keysymForCharacter(static_cast<uint16_t>(c.in), &keysym)) << std::hex << c.in;
        EXPECT_EQ(c.out, keysym) << std::hex << c.in;
    }
}

TEST(VLKeyTables, MacVirtualKeyCodes) {
    const Lookup cases[] = {
        {0xFF95, 0, 115}, {0xFF50, 0, 115}, {0x0010, 0, 108},         {'a', 0, 0},
        {'s', 0, 1},      {0xFF0D, 0, 36},  {0xFFE9, 0, 55},          {0xFFB7, 0, 89},
        {0xFFB8, 0, 91},  {0xFF52, 0, 126}, {0x1001, 0, 145},         {0x1004, 0, 130},
        {0xFF9F, 0, 51},  {0xFF08, 0, 51},  {0x1234, -1, kUntouched}, {0, -1, kUntouched},
    };
    for (const Lookup& c : cases) {
        uint32_t code = kUntouched;
        EXPECT_EQ(c.result, macVirtualKeyCodeForKeysym(c.in, &code)) << std::hex << c.in;
        EXPECT_EQ(c.out, code) << std::hex << c.in;
    }
}

TEST(VLKeyTables, WindowsVirtualKeyCodes) {
    const Lookup cases[] = {
        {'~', 0, 0xC0},    {'`', 0, 0xC0},    {0xA4, 0, 0xE2},   {0xFFCA, 0, 0x2C}, {0xFF0B, 0, 0x90},
        {0xFF6A, 0, 0x2D}, {0xFFB7, 0, 0x67}, {0xFF95, 0, 0x24}, {0xFF9F, 0, 0x2E}, {0xFF1B, 0, 0x1B},
        {'!', 0, 0x31},    {')', 0, 0x30},    {'Q', 0, 0x51},    {'q', 0, 0x51},    {0xFFE4, 0, 0xA3},
        {0xFFD5, 0, 0x87}, {0xFF8D, 0, 0x0D}, {0xFF67, 0, 0x5D}, {0xFFCD, 0, 0x7F}, {0x1234, -1, kUntouched},
    };
    for (const Lookup& c : cases) {
        uint32_t code = kUntouched;
        EXPECT_EQ(c.result, keypadKeyCodeForKeysym(c.in, &code)) << std::hex << c.in;
        EXPECT_EQ(c.out, code) << std::hex << c.in;
    }
}

TEST(VLKeyTables, ShiftedCharacters) {
    const std::pair<char, char> pairs[] = {{'`', '~'}, {'2', '@'}, {'a', 'A'}, {'z', 'Z'}, {'\\', '|'}, {'/', '?'}};
    for (const auto& p : pairs) {
        uint16_t shifted = 0;
        EXPECT_EQ(0, shiftedCharacter(static_cast<uint16_t>(p.first), &shifted)) << p.first;
        EXPECT_EQ(static_cast<uint16_t>(p.second), shifted) << p.first;
        EXPECT_EQ(0, shiftedCharacter(static_cast<uint16_t>(p.first), nullptr));
    }
    uint16_t untouched = 7;
    EXPECT_EQ(-1, shiftedCharacter('A', &untouched));
    EXPECT_EQ(-1, shiftedCharacter(' ', &untouched));
    EXPECT_EQ(7, untouched);
}

TEST(VLKeyTables, AndroidKeys) {
    struct Case {
        uint16_t keyCode;
        uint16_t scanCode;
        KResult result;
        uint32_t keysym;
    } cases[] = {
        {0, 28, 0, 0xFF0D}, {0, 2, -1, kUntouched}, {66, 0, 0, 0xFF0D},     {29, 0, 0, 'a'},
        {7, 0, 0, '0'},     {158, 0, 0, 0xFFAC},    {159, 0, 0, 0xFFAC},    {0, 59, 0, 0xFFBE},
        {0, 68, 0, 0xFFC7}, {143, 0, 0, 0xFF7F},    {0, 0, -1, kUntouched}, {5000, 0, -1, kUntouched},
    };
    for (const Case& c : cases) {
        uint32_t keysym = kUntouched;
        EXPECT_EQ(c.result, keysymForAndroidKey(c.keyCode, c.scanCode, &keysym)) << c.keyCode << "/" << c.scanCode;
        EXPECT_EQ(c.keysym, keysym) << c.keyCode << "/" << c.scanCode;
    }
}

// A key that came with its scan code only is reported on the plain debug output, and only when
// the debug level is raised above 2.
TEST(VLKeyTables, AndroidScanCodeLookupPrintsOnlyWhenTheDebugLevelIsRaised) {
    const int32_t level = debugLevel();
    uint32_t keysym = kUntouched;
    ::testing::internal::CaptureStdout();
    keysymForAndroidKey(0, 28, &keysym);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("found key"), std::string::npos);

    setDebugLevel(3);
    ::testing::internal::CaptureStdout();
    keysymForAndroidKey(0, 28, &keysym);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    setDebugLevel(level);
    EXPECT_NE(printed.find("found key 28 -> 66\n"), std::string::npos) << printed;
    EXPECT_EQ(0xFF0Du, keysym);
}

// ---- The keymap.

std::string keys(KArray* sequence) {
    if (!sequence)
        return "nil";
    std::string text = "[";
    for (uint64_t i = 0; i < sequence->count(); i++) {
        KObject* element = sequence->objectPointerAtIndex(i);
        if (i)
            text += " ";
        if (KArray* chord = kQueryClass<KArray>(element)) {
            text += keys(chord);
        } else {
            char hex[16];
            snprintf(hex, sizeof hex, "%x", kQueryClass<KNumber>(element)->intValue());
            text += hex;
        }
    }
    return text + "]";
}

struct SequenceCase {
    const char* name;
    const char* layout;
    bool windows;
    const char* keys;
};

TEST(VLKeymap, KeySequencesForNamesAndCharacters) {
    KSmartPtr<VLKeymap> keymap = VLKeymap::currentKeymap();
    ASSERT_NE(nullptr, keymap.get());
    const SequenceCase cases[] = {
        {"copy", nullptr, true, "[ffe3 63]"},
        {"copy", nullptr, false, "[ffe9 63]"},
        {"modifier_alt", nullptr, true, "[ffe9]"},
        {"modifier_alt", nullptr, false, "[ffe7]"},
        {"modifier_win", nullptr, false, "nil"},
        {"modifier_fn", nullptr, false, "[ffed]"},
        {"eject", nullptr, false, "[[ffe9 65]]"},
        {"windowsMinimize", nullptr, false, "[[ffe9 20] [ffe1 4e]]"},
        {"zoomOut", nullptr, false, "[[ffe7 ffe9 2d]]"},
        {"BACK", nullptr, true, "[ffe9 5b]"},
        {"F19", "de-DE", true, "[ffd0]"},
        {"XK_KP_Page_Up", nullptr, false, "[ff9a]"},
        {"@", "de-DE", true, "[ffe4 ffea 40]"},
        {"@", "de-DE", false, "[ffe7 6c]"},
        {"\xc3\xa4", "de-DE", true, "[27]"},
        {"z", "de-DE", false, "[79]"},
        {"!", nullptr, true, "[ffe1 21]"},
        {"\xc3\xa9", nullptr, false, "[[ffe7 65] [65]]"},
        {"#", "en-GB", true, "[23]"},
        {"#", "en-GB", false, "[ffe7 33]"},
        {"\xd0\xb0", "ru-RU", true, "[66]"},
        {"\xc4\x9f", "tr-TR", true, "[65]"},
        {"!", "pt-BR", true, "[ffe1 21]"},
        {"\xc4\x85", "pt-BR", true, "[1b1]"},
        {"\xe2\x82\xac", "pt-BR", true, "[ffe7 ffe1 32]"},
        {"\xe4\xb8\x80", nullptr, true, "nil"},
        {"no_such_name", "de-DE", true, "nil"},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.layout ? c.layout : "-") + (c.windows ? " windows" : " mac"));
        EXPECT_EQ(c.keys, keys(keymap->keySequenceForName(str(c.name), str(c.layout), c.windows)));
    }
    EXPECT_EQ("nil", keys(keymap->keySequenceForName(nullptr, nullptr, true)));
}

TEST(VLKeymap, KeysForNameLooksOnlyAtTheShortcutTables) {
    KSmartPtr<VLKeymap> keymap = kNew<VLKeymap>();
    EXPECT_EQ("[ffe3 7a]", keys(keymap->keysForName(str("undo"), true)));
    EXPECT_EQ("[ff1b]", keys(keymap->keysForName(str("escape"), false)));
    EXPECT_EQ("nil", keys(keymap->keysForName(str("a"), true)));
    EXPECT_EQ("nil", keys(keymap->keysForName(nullptr, true)));
}

TEST(VLKeymap, TypingTextGivesOneSequencePerCharacterThatHasOne) {
    KSmartPtr<VLKeymap> keymap = kNew<VLKeymap>();
    EXPECT_EQ("[[61] [ffe1 41] [ffe1 21]]", keys(keymap->keymapEntriesForString(str("aA!"), nullptr, true)));
    EXPECT_EQ("[[79] [27] [ffe7 6c]]", keys(keymap->keymapEntriesForString(str("z\xc3\xa4@"), str("de-DE"), false)));
    // A character no table knows is skipped.
    EXPECT_EQ("[[61] [62]]", keys(keymap->keymapEntriesForString(str("a\xe4\xb8\x80"
                                                                     "b"),
                                                                 nullptr, true)));
    EXPECT_EQ("nil", keys(keymap->keymapEntriesForString(str("\xe4\xb8\x80"), nullptr, true)));
    EXPECT_EQ("nil", keys(keymap->keymapEntriesForString(str(""), nullptr, true)));
}

TEST(VLKeymap, ConstantTablesBecomeChordsAndLists) {
    const VLKeymapTableEntry table[] = {
        {"single", {0xFFE1, 'a', 0}},
        {"chords", {0xFFE7, 'e', -1, 'e', 0}},
        {"closed", {0xFFE9, 'e', -1, 0}},
        {"", {'x', 0}},
        {"later wins", {'1', 0}},
        {"later wins", {'2', 0}},
        {nullptr, {0}},
    };
    KSmartPtr<KDictionary> dictionary = VLKeymap::dictionaryWithTable(table);
    EXPECT_EQ(4u, dictionary->count());
    EXPECT_EQ("[ffe1 61]", keys(kQueryClass<KArray>(dictionary->objectForKey(str("single")))));
    EXPECT_EQ("[[ffe7 65] [65]]", keys(kQueryClass<KArray>(dictionary->objectForKey(str("chords")))));
    EXPECT_EQ("[[ffe9 65]]", keys(kQueryClass<KArray>(dictionary->objectForKey(str("closed")))));
    EXPECT_EQ("[32]", keys(kQueryClass<KArray>(dictionary->objectForKey(str("later wins")))));
}

TEST(VLKeymap, EveryLayoutHasATable) {
    KSmartPtr<VLKeymap> keymap = kNew<VLKeymap>();
    const char* layouts[] = {"ar_AR",     "cs_CZ",     "da_DK",     "de_CH",     "de_DE_mac", "de_DE_win", "el_GR",
                             "en_DV",     "en_GB",     "en_GB_win", "en_IE_mac", "en_US",     "es_ES_mac", "es_ES_win",
                             "fi_FI",     "fr_BE",     "fr_CA_mac", "fr_CA_win", "fr_CH_mac", "fr_CH_win", "fr_FR_mac",
                             "fr_FR_win", "he_IL",     "hu_HU",     "it_IT_mac", "it_IT_win", "jp_JP",     "ko_KO",
                             "nb_NO_mac", "nb_NO_win", "nl_NL",     "ru_RU",     "sv_SE_mac", "sv_SE_win", "tr_TR"};
    for (const char* layout : layouts) {
        KSmartPtr<KDictionary> table = keymap->layoutKeymap(str(layout));
        ASSERT_NE(nullptr, table.get()) << layout;
        EXPECT_GT(table->count(), 0u) << layout;
    }
    // Every value is a key sequence of keysyms or of chords.
    for (const char* layout : layouts) {
        KSmartPtr<KDictionary> table = keymap->layoutKeymap(str(layout));
        KSmartPtr<KMutableArray> values = table->allValues();
        for (uint64_t i = 0; i < values->count(); i++) {
            KArray* sequence = kQueryClass<KArray>(values->objectPointerAtIndex(i));
            ASSERT_NE(nullptr, sequence) << layout;
            EXPECT_GT(sequence->count(), 0u) << layout;
        }
    }
}

// Keymaps made at once on several threads hold the same tables as ones built afresh from the
// constant tables; the tables they share cannot be edited through one keymap to change another.
TEST(VLKeymap, KeymapsMadeOnManyThreadsHoldTheTablesBuiltFromTheConstants) {
    KSmartPtr<VLKeymap> keymaps[4];
    std::vector<std::thread> threads;
    for (KSmartPtr<VLKeymap>& keymap : keymaps)
        threads.emplace_back([&keymap] { keymap = VLKeymap::currentKeymap(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const KSmartPtr<VLKeymap>& keymap : keymaps)
        ASSERT_NE(nullptr, keymap.get());
    EXPECT_NE(keymaps[0].get(), keymaps[1].get());
    for (const VLKeymapLayoutTable* layout = kVLKeymapLayoutTables; layout->name; layout++) {
        KSmartPtr<KDictionary> fresh = VLKeymap::dictionaryWithTable(layout->entries, layout->base);
        for (const KSmartPtr<VLKeymap>& keymap : keymaps) {
            KSmartPtr<KDictionary> held = keymap->layoutKeymap(str(layout->name));
            ASSERT_NE(nullptr, held.get()) << layout->name;
            EXPECT_TRUE(held->isEqual(fresh.get())) << layout->name;
            EXPECT_EQ(nullptr, kQueryClass<KMutableDictionary>(held.get())) << layout->name;
        }
    }
    for (const char* name : {"copy", "modifier_alt", "eject", "F19", "XK_KP_Page_Up"})
        for (bool windows : {false, true}) {
            const std::string first = keys(keymaps[0]->keysForName(str(name), windows).get());
            for (const KSmartPtr<VLKeymap>& keymap : keymaps)
                EXPECT_EQ(first, keys(keymap->keysForName(str(name), windows).get())) << name;
        }
    EXPECT_EQ(keys(keymaps[0]->keySequenceForName(str("@"), str("de-DE"), false).get()),
              keys(kNew<VLKeymap>()->keySequenceForName(str("@"), str("de-DE"), false).get()));
}

TEST(RFBKeymapStrings, NamesOfKeys) {
    KSmartPtr<RFBKeymapStrings> strings = RFBKeymapStrings::sharedInstance();
    ASSERT_NE(nullptr, strings.get());
    EXPECT_EQ(strings.get(), RFBKeymapStrings::sharedInstance().get());
    const std::pair<uint16_t, const char*> cases[] = {
        {'a', "A"},
        {'z', "Z"},
        {'5', "5"},
        {0xA4, "\xc2\xa7"},
        {0x60, "~"},
        {0xFFE5, "Caps Lock"},
        {0xFFB3, "3 (Keypad)"},
        {0xFFD0, "F19"},
        {0xFF58, "Home"},
        {0xFFFF, "Delete (Forward)"},
        {0x1003, "Mission Control"},
        {0x1234, "Unknown (4660)"},
        {0xFFFE, "Unknown (65534)"},
        {'A', "Unknown (65)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.second, strings->nameForKeysym(c.first)->UTF8String()) << std::hex << c.first;
}

}  // namespace
