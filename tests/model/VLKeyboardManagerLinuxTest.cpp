// The keyboard manager's own logic without an X display: which window holds the grab, what its
// event filter lets through, and what key events reach the tracker. The grab itself, against a
// real server, is in VLKeyboardX11Test.
#include "keyboard/VLKeyboardManagerLinux.h"

#include "../KeFoundation/TestLogCapture.h"
#include "RecordingKeyboardDispatcher.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class VLKeyboardManagerLinuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No X display: the manager must not touch one of the machine's.
        unsetenv("DISPLAY");
        setenv("XKB_DEFAULT_RULES", "evdev", 1);
        setenv("XKB_DEFAULT_LAYOUT", "us", 1);
        manager = kNew<VLKeyboardManagerLinux>();
        manager->setKeyboardDispatcher(dispatcher);
    }
    void TearDown() override {
        manager->setKeyboardDispatcher(nullptr);
        unsetenv("XKB_DEFAULT_RULES");
        unsetenv("XKB_DEFAULT_LAYOUT");
    }

    bool filter(const void* event, const char* type = "xcb_generic_event_t") {
        long result = 0;
        return manager->nativeEventFilter(QByteArray(type), const_cast<void*>(event), &result);
    }
    static xcb_key_press_event_t key(uint8_t type, uint8_t keycode, uint16_t state) {
        xcb_key_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = keycode;
        event.state = state;
        return event;
    }
    static xcb_focus_in_event_t focus(uint8_t type, uint8_t mode, uint8_t detail, uint32_t window) {
        xcb_focus_in_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.mode = mode;
        event.detail = detail;
        event.event = window;
        return event;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> lines;
        for (const LogLine& line : gLog)
            if (line.module == "VLKeyboardManagerLinux")
                lines.push_back(line.message);
        return lines;
    }

    KSmartPtr<RecordingKeyboardDispatcher> dispatcher = kNew<RecordingKeyboardDispatcher>();
    KSmartPtr<VLKeyboardManagerLinux> manager;
};

TEST_F(VLKeyboardManagerLinuxTest, BeginAndEndPairByWindow) {
    LogCapture capture;
    manager->beginGrabKeysForWindow(5);
    EXPECT_EQ(5u, manager->grabWindow());
    manager->beginGrabKeysForWindow(5);
    manager->beginGrabKeysForWindow(7);
    EXPECT_EQ(7u, manager->grabWindow());
    manager->endGrabKeysForWindow(5);
    EXPECT_EQ(7u, manager->grabWindow());
    manager->endGrabKeysForWindow(7);
    EXPECT_EQ(0u, manager->grabWindow());
    EXPECT_EQ((std::vector<std::string>{"beginGrabKeysForWindow: 5, reset: true", "endGrabKeysForWindow: 5",
                                        "beginGrabKeysForWindow: 5, reset: true", "endGrabKeysForWindow: 5",
                                        "beginGrabKeysForWindow: 7, reset: false", "endGrabKeysForWindow: 5",
                                        "endGrabKeysForWindow: 7"}),
              messages());
    EXPECT_FALSE(manager->hasGrabbedKeys());
    EXPECT_EQ((std::vector<uint32_t>{0xFFE9, 0xFFEA, 0xFFE3, 0xFFE4, 0xFF67, 0xFFEB, 0xFFEC}),
              VLKeyboardManagerLinux::grabTable());
    EXPECT_TRUE(kQueryClass<VLKeyboardManager>(manager.get()));
    EXPECT_FALSE(manager->isCapsLockOn());
}

TEST_F(VLKeyboardManagerLinuxTest, TheFilterPassesKeysOnAndDropsOnlyWhatTheGrabCauses) {
    const xcb_key_press_event_t press = key(XCB_KEY_PRESS, 38, 0);
    // Without a grab nothing is looked at.
    EXPECT_FALSE(filter(&press));
    EXPECT_TRUE(dispatcher->calls.empty());

    manager->beginGrabKeysForWindow(5);
    const xcb_key_press_event_t shifted = key(XCB_KEY_PRESS, 38, XCB_MOD_MASK_SHIFT);
    const xcb_key_press_event_t release = key(XCB_KEY_RELEASE, 38, 0);
    const xcb_key_press_event_t sent = key(XCB_KEY_PRESS | 0x80, 39, 0);
    EXPECT_FALSE(filter(&shifted));                       // Qt gets the key too
    EXPECT_FALSE(filter(&release));                       // its release names the press's keysym
    EXPECT_FALSE(filter(&sent));                          // another client's event is not a key
    EXPECT_FALSE(filter(&press, "windows_generic_MSG"));  // not an X event
    EXPECT_EQ(std::vector<std::string>{"text A"}, dispatcher->calls);
    EXPECT_TRUE(manager->pressedKeys().empty());

    const xcb_focus_in_event_t ungrabIn = focus(XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB, XCB_NOTIFY_DETAIL_NONLINEAR, 5);
    const xcb_focus_in_event_t normalIn = focus(XCB_FOCUS_IN, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR, 5);
    const xcb_focus_in_event_t grabOut = focus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_NONLINEAR, 5);
    const xcb_focus_in_event_t childOut = focus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_INFERIOR, 5);
    const xcb_focus_in_event_t otherOut = focus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR, 9);
    const xcb_focus_in_event_t lostOut = focus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR, 5);
    EXPECT_TRUE(filter(&ungrabIn));
    EXPECT_FALSE(filter(&normalIn));
    EXPECT_TRUE(filter(&grabOut));
    EXPECT_EQ(5u, manager->grabWindow());
    EXPECT_FALSE(filter(&childOut));
    EXPECT_FALSE(filter(&otherOut));
    EXPECT_EQ(5u, manager->grabWindow());
    // The window itself lost the focus: the grab ends, and Qt still hears of it.
    EXPECT_FALSE(filter(&lostOut));
    EXPECT_EQ(0u, manager->grabWindow());
}

// The viewer also hears of every key Qt delivers: it leaves alone the ones the grab handed over
// (known by their time, key code and kind). Qt delivers them after its filters saw the whole
// batch, in order; a key of the root window, which Qt never delivers, is forgotten with the first
// later one Qt delivers.
TEST_F(VLKeyboardManagerLinuxTest, TheKeysTheGrabHandedOverAreKnownByTheirTimeCodeAndKind) {
    const auto at = [](uint8_t type, uint8_t code, uint32_t time) {
        xcb_key_press_event_t event = key(type, code, 0);
        event.time = time;
        return event;
    };
    const xcb_key_press_event_t early = at(XCB_KEY_PRESS, 38, 900);
    EXPECT_FALSE(filter(&early));
    EXPECT_FALSE(manager->tookKeyEvent(900, 38, true));  // no grab: nothing handed over
    manager->beginGrabKeysForWindow(5);
    const xcb_key_press_event_t batch[] = {at(XCB_KEY_PRESS, 64, 1000), at(XCB_KEY_PRESS, 38, 1001),
                                           at(XCB_KEY_RELEASE, 38, 1002), at(XCB_KEY_RELEASE, 64, 1003)};
    for (const xcb_key_press_event_t& event : batch)
        EXPECT_FALSE(filter(&event));
    struct Row {
        const char* what;
        uint32_t time;
        uint32_t code;
        bool pressed;
        bool took;
    };
    // Alt (64) went to the root window: Qt delivers the a (38) and Alt's release only.
    const Row rows[] = {
        {"another time", 999, 38, true, false},
        {"another kind", 1001, 38, false, false},
        {"the a's press", 1001, 38, true, true},
        {"the a's press again", 1001, 38, true, false},
        {"Alt's press, before the a's", 1000, 64, true, false},
        {"the a's release", 1002, 38, false, true},
        {"Alt's release", 1003, 64, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(manager->tookKeyEvent(row.time, row.code, row.pressed), row.took);
    }
    // Another client's event is not handed over: Qt's delivery of it is the only one.
    const xcb_key_press_event_t sent = at(XCB_KEY_PRESS | 0x80, 40, 2000);
    EXPECT_FALSE(filter(&sent));
    EXPECT_FALSE(manager->tookKeyEvent(2000, 40, true));
    // The grab's end forgets what Qt has not delivered yet.
    const xcb_key_press_event_t last = at(XCB_KEY_PRESS, 38, 3000);
    EXPECT_FALSE(filter(&last));
    manager->endGrabKeysForWindow(5);
    EXPECT_FALSE(manager->tookKeyEvent(3000, 38, true));
}

TEST_F(VLKeyboardManagerLinuxTest, UnmappingOrDestroyingTheGrabWindowEndsTheGrab) {
    struct Row {
        uint8_t type;
        uint32_t window;
        uint64_t grabAfter;
    };
    const Row rows[] = {
        {XCB_UNMAP_NOTIFY, 9, 5}, {XCB_UNMAP_NOTIFY, 5, 0}, {XCB_DESTROY_NOTIFY, 9, 5}, {XCB_DESTROY_NOTIFY, 5, 0}};
    for (const Row& row : rows) {
        manager->beginGrabKeysForWindow(5);
        xcb_unmap_notify_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = row.type;
        event.event = row.window;
        event.window = row.window;
        EXPECT_FALSE(filter(&event));
        EXPECT_EQ(row.grabAfter, manager->grabWindow()) << int(row.type) << " " << row.window;
        manager->endAllGrabs();
        EXPECT_EQ(0u, manager->grabWindow());
    }
    // Without a display a mapping change has nothing to refresh.
    manager->beginGrabKeysForWindow(5);
    xcb_mapping_notify_event_t mapping;
    std::memset(&mapping, 0, sizeof mapping);
    mapping.response_type = XCB_MAPPING_NOTIFY;
    EXPECT_FALSE(filter(&mapping));
}

TEST_F(VLKeyboardManagerLinuxTest, CapsLockGoesToEveryConnection) {
    manager->capsLockChanged(true);
    manager->capsLockChanged(false);
    EXPECT_EQ((std::vector<std::string>{"caps down inactive pass", "caps up inactive pass"}), dispatcher->calls);
}

}  // namespace
