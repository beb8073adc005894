#include "keyboard/VLViewerQtKeyManager.h"

#include "../KeFoundation/TestLogCapture.h"
#include "RecordingKeyboardDispatcher.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A key event as a window receives it: Qt key, text, native scan code and modifiers.
struct Key {
    int qtKey;
    const char* text;
    uint32_t scanCode;
    bool pressed = true;
};

std::vector<std::string> translate(VLViewerQtKeyManager& manager, const std::vector<Key>& keys) {
    KSmartPtr<RecordingKeyboardDispatcher> dispatcher = kNew<RecordingKeyboardDispatcher>();
    dispatcher->raw = true;
    manager.setKeyboardDispatcher(dispatcher);
    for (const Key& key : keys) {
        QKeyEvent event(key.pressed ? QEvent::KeyPress : QEvent::KeyRelease, key.qtKey, Qt::NoModifier, key.scanCode, 0,
                        0, QString::fromUtf8(key.text ? key.text : ""));
        if (key.pressed)
            manager.keyPressed(&event);
        else
            manager.keyReleased(&event);
    }
    manager.setKeyboardDispatcher(nullptr);
    return dispatcher->calls;
}

TEST(VLViewerQtKeyManagerTest, QtKeysToKeysymsWithoutXkb) {
    VLViewerQtKeyManager manager{VLViewerQtKeyManager::WithoutXkb()};
    struct Row {
        int qtKey;
        uint32_t keysym;
    };
    const Row rows[] = {
        {Qt::Key_Delete, 0xFFFF},
        {Qt::Key_Shift, 0xFFE1},
        {Qt::Key_Enter, 0xFF8D},
        {Qt::Key_F1, 0xFFBE},
        {Qt::Key_F35, 0xFFE0},
        {Qt::Key_Escape, 0xFF1B},
        {Qt::Key_Backtab, 0xFE20},
        {Qt::Key_Control, 0xFFE3},
        {Qt::Key_Alt, 0xFFE9},
        {Qt::Key_Meta, 0xFFE7},
        {Qt::Key_Clear, 0xFF9D},
        {Qt::Key_AltGr, 0xFE03},
        {Qt::Key_Dead_Grave, 0xFE50},
        {Qt::Key_VolumeDown, 0x1008FF11},
        {Qt::Key_SysReq, 0x1005FF60},
        {Qt::Key_Calculator, 0x1008FF54},
        {'a', 'a'},
        {0xE9, 0xE9},
        {Qt::Key_unknown, 0},
        {0x0100FFFF, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.keysym, manager.keysymForQtKey(row.qtKey)) << std::hex << row.qtKey;
    EXPECT_EQ(322u, VLViewerQtKeyManager::kQtKeyTableCount);
}

TEST(VLViewerQtKeyManagerTest, TranslationWithoutXkb) {
    VLViewerQtKeyManager manager{VLViewerQtKeyManager::WithoutXkb()};
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"scan code 134 is Super_R; 133 goes through its Qt key",
         {{Qt::Key_Super_R, nullptr, 134},
          {Qt::Key_Super_R, nullptr, 134, false},
          {Qt::Key_Super_L, nullptr, 133},
          {Qt::Key_Super_L, nullptr, 133, false}},
         {"mod modifier_win_right down", "mod modifier_win_right up", "mod modifier_win down", "mod modifier_win up"}},
        {"Control_R by its scan code, not as the Qt key Control",
         {{Qt::Key_Control, nullptr, 105}, {Qt::Key_Control, nullptr, 105, false}},
         {"mod modifier_ctrl_right down", "mod modifier_ctrl_right up"}},
        {"a vendor key keeps its whole keysym",
         {{Qt::Key_VolumeDown, nullptr, 0}, {Qt::Key_VolumeDown, nullptr, 0, false}},
         {"key 1008ff11 down", "key 1008ff11 up"}},
        {"a key without a keysym goes by its text, one Unicode keysym per character",
         {{Qt::Key_unknown, "\xD0\xB6\xE2\x82\xAC", 0}, {Qt::Key_unknown, "\xD0\xB6\xE2\x82\xAC", 0, false}},
         {"key 1000436 down", "key 10020ac down", "key 1000436 up", "key 10020ac up"}},
        {"a Latin-1 character is its own keysym",
         {{Qt::Key_unknown, "\xC3\xA9", 0}, {Qt::Key_unknown, "\xC3\xA9", 0, false}},
         {"key 00e9 down", "key 00e9 up"}},
        {"nothing to name it by: dropped", {{Qt::Key_unknown, nullptr, 0}}, {}},
        {"Caps Lock press reaches the dispatcher with the mark set, its release with it cleared",
         {{Qt::Key_CapsLock, nullptr, 66}, {Qt::Key_CapsLock, nullptr, 66, false}},
         {"caps down active pass", "caps up inactive pass"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.expected, translate(manager, test.keys));
    }
}

TEST(VLViewerQtKeyManagerTest, TheLogNeverNamesTheKeyTyped) {
    VLViewerQtKeyManager manager{VLViewerQtKeyManager::WithoutXkb()};
    LogCapture capture;
    translate(manager, {{'q', "q", 24}, {Qt::Key_unknown, nullptr, 77}});
    ASSERT_FALSE(gLog.empty());
    bool sawInvalid = false;
    for (const LogLine& line : gLog) {
        EXPECT_EQ(std::string::npos, line.message.find("113")) << line.message;  // 'q'
        EXPECT_EQ(std::string::npos, line.message.find("24")) << line.message;   // its scan code
        EXPECT_EQ(std::string::npos, line.message.find("77")) << line.message;
        sawInvalid = sawInvalid || line.message.rfind("Invalid key event, codes (press)", 0) == 0;
    }
    EXPECT_TRUE(sawInvalid);
}

// Without an X server the keymap comes from the default names and its state follows the keys
// the window receives: Shift held gives capitals, AltGr the third level, and a release names
// the keysym of its press (the second press of the a key, under Shift, is its own key).
TEST(VLViewerQtKeyManagerTest, WithXkbTheStateFollowsTheKeys) {
    setenv("XKB_DEFAULT_RULES", "evdev", 1);
    setenv("XKB_DEFAULT_LAYOUT", "de", 1);
    VLViewerQtKeyManager manager;
    unsetenv("XKB_DEFAULT_RULES");
    unsetenv("XKB_DEFAULT_LAYOUT");
    ASSERT_TRUE(manager.isXkbReady());
    EXPECT_EQ((std::vector<std::string>{"key 0061 down", "mod modifier_shift down", "key 0041 down",
                                        "mod modifier_shift up", "key 0041 up", "key 0061 up", "key 0061 down",
                                        "key 0061 up", "key fe03 down", "key 0040 down", "key 0040 up", "key fe03 up",
                                        "key 007a down", "key 007a up", "key fe51 down", "key fe51 up"}),
              translate(manager, {{'A', "a", 38},
                                  {Qt::Key_Shift, nullptr, 50},
                                  {'A', "A", 38},
                                  {Qt::Key_Shift, nullptr, 50, false},
                                  {'A', "a", 38, false},
                                  {'A', "a", 38, false},
                                  {'A', "a", 38},
                                  {'A', "a", 38, false},
                                  {Qt::Key_AltGr, nullptr, 108},
                                  {'Q', "@", 24},
                                  {'Q', "@", 24, false},
                                  {Qt::Key_AltGr, nullptr, 108, false},
                                  {'Z', "z", 29},
                                  {'Z', "z", 29, false},
                                  {Qt::Key_Dead_Acute, nullptr, 21},
                                  {Qt::Key_Dead_Acute, nullptr, 21, false}}));
    // An event the program made itself has no native key code: the Qt key names it.
    EXPECT_EQ((std::vector<std::string>{"key 1008ff11 down", "key 1008ff11 up"}),
              translate(manager, {{Qt::Key_VolumeDown, nullptr, 0}, {Qt::Key_VolumeDown, nullptr, 0, false}}));
}

}  // namespace
