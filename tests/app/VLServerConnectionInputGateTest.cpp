// The server connection's input gate over the scripted connection: keys pass only into a live
// session that is not observed and has the focus; text needs the same; pointer events need the
// focus unless forced, and a repeat of the last one is dropped; losing the focus lets go of the
// buttons held.
#include "DispatcherTestSupport.h"

#include "connection/MVLAppleGestures.h"
#include "connection/MVLTabletEvents.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBSettings.h"
#include "keyboard/VLKeyMapper.h"
#include "shell/VLViewerWithActions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

K_CLASS_STATICS(ShortcutNoticeViewer);

namespace {

// A viewer that keeps the shortcut notices it is given: the mapping's target keysym and the flag.
class ShortcutNoticeViewer : public KInherits<VLViewerWithActions, ShortcutNoticeViewer_statics::typeNameVal> {
public:
    void performAction(KString*, KObject*, bool) override {}
    void shortcutNotice(KDictionary* mapping, bool flag) override {
        KNumber* to = mapping ? mapping->objectOfClassForKey<KNumber>(KSTR("toXKeysym")) : nullptr;
        notices.emplace_back(to ? to->intValue() : -1, flag);
    }
    std::vector<std::pair<int32_t, bool>> notices;
};

class ServerConnectionInputGateTest : public DispatcherTestBase {
protected:
    size_t count(FakeConnection* fake, const std::string& call) {
        size_t n = 0;
        for (const std::string& each : fake->calls())
            n += each == call ? 1 : 0;
        return n;
    }
    // Authenticated and with its first picture: the session is live.
    static bool reachLive(VLServerConnection* server, FakeConnection* fake) {
        fake->fireAuth(0);
        settle();
        fake->fireFramebuffer();
        return pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; });
    }
};

}  // namespace

TEST_F(ServerConnectionInputGateTest, KeysTextAndPointerPassOnlyWhereTheGateLetsThem) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    KSmartPtr<FakeConnection> fake = fakeOf(server);
    ASSERT_TRUE(fake);
    // Not live yet: nothing passes, focused or not.
    server->setFocused(true);
    EXPECT_EQ(server->sendXKeysym(0x61, nullptr, 0, true), 0);
    ASSERT_TRUE(reachLive(server, fake));

    struct Row {
        const char* name;
        bool focused;
        bool observed;
        bool keys;
    } rows[] = {
        {"focused", true, false, true},
        {"without focus", false, false, false},
        {"observed", true, true, false},
        {"observed without focus", false, true, false},
    };
    int x = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server->setFocused(row.focused);
        server->setObserveMode(row.observed);
        const size_t keys = count(fake, "sendXKeysym 98 down");
        const size_t texts = count(fake, "sendString hi");
        server->sendXKeysym(0x62, nullptr, 0, true);
        server->sendUnicodeString(KSTR("hi"));
        ++x;
        server->sendPointerEvent(0, x, 20, false);
        EXPECT_EQ(count(fake, "sendXKeysym 98 down"), keys + (row.keys ? 1 : 0));
        EXPECT_EQ(count(fake, "sendString hi"), texts + (row.keys ? 1 : 0));
        EXPECT_EQ(count(fake, "sendPointerEvent 0 " + std::to_string(x) + " 20"), row.keys ? 1u : 0u);
        // A forced pointer event passes the focus and observe conditions.
        server->sendPointerEvent(0, x, 21, true);
        EXPECT_EQ(count(fake, "sendPointerEvent 0 " + std::to_string(x) + " 21"), 1u);
    }
    server->setObserveMode(false);

    // A repeat of the last pointer event is dropped; a forced one is sent.
    server->setFocused(true);
    server->sendPointerEvent(1, 40, 50, false);
    server->sendPointerEvent(1, 40, 50, false);
    EXPECT_EQ(count(fake, "sendPointerEvent 1 40 50"), 1u);
    server->sendPointerEvent(1, 40, 50, true);
    EXPECT_EQ(count(fake, "sendPointerEvent 1 40 50"), 2u);
    // Losing the focus with a button down lets go of it where the pointer was.
    server->setFocused(false);
    EXPECT_EQ(count(fake, "sendPointerEvent 0 40 50"), 1u);
}

TEST_F(ServerConnectionInputGateTest, AKeyReachesTheSessionWithItsKeyCodeAndFlag) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    KSmartPtr<FakeConnection> fake = fakeOf(server);
    ASSERT_TRUE(fake);
    ASSERT_TRUE(reachLive(server, fake));
    server->setFocused(true);
    // The protocol connection takes them in its own order (key code, pressed, flag).
    KSmartPtr<KString> keyCode = KSTR("KeyA");
    struct Row {
        bool pressed;
        int32_t flag;
        const char* call;
    } rows[] = {{true, 3, "sendXKeysym 97 down"}, {false, 5, "sendXKeysym 97 up"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        const size_t before = count(fake, row.call);
        EXPECT_EQ(server->sendXKeysym(0x61, keyCode.get(), row.flag, row.pressed), 1);
        EXPECT_EQ(count(fake, row.call), before + 1);
        EXPECT_EQ(fake->lastKeyCode.get(), static_cast<KObject*>(keyCode.get()));
        EXPECT_EQ(fake->lastKeyFlag, row.flag);
    }
}

TEST_F(ServerConnectionInputGateTest, AShortcutOfTheKeyboardProfileArrivesAsItsMappedSequence) {
    // A Mac's screen sharing: Ctrl+C here is Cmd+C there.
    KSmartPtr<RFBSettings> entry = fakeEntry("Mac");
    entry->setServerType(KSTR("apple"));
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    KSmartPtr<FakeConnection> fake = fakeOf(server);
    ASSERT_TRUE(fake);
    ASSERT_TRUE(reachLive(server, fake));
    server->setUpKeyboardProfile();
    ASSERT_TRUE(server->keyboardProfileName());
    EXPECT_STREQ(server->keyboardProfileName()->UTF8String(), "macSS");
    server->setFocused(true);
    KSmartPtr<ShortcutNoticeViewer> viewer = kNew<ShortcutNoticeViewer>();
    server->attachViewer(viewer.get());

    // Without Ctrl held the key is no shortcut.
    EXPECT_FALSE(server->handleShortcutKey(0x63));
    EXPECT_TRUE(viewer->notices.empty());
    fake->heldModifiers = KArray::arrayWithObject(KSTR("modifier_ctrl"));
    EXPECT_TRUE(server->handleShortcutKey(0x63));
    // The viewer hears which mapping went out; the Mac profiles' flag is false.
    EXPECT_EQ(viewer->notices, (std::vector<std::pair<int32_t, bool>>{{0x63, false}}));
    const std::vector<std::string> calls = fake->calls();
    const std::vector<std::string> expected = {"setPressedKeyModifiers modifier_cmd", "sendXKeysym 99 down",
                                               "sendXKeysym 99 up", "setPressedKeyModifiers modifier_ctrl"};
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - long(expected.size()), calls.end()), expected);
    // Observed, a shortcut is nobody's.
    server->setObserveMode(true);
    EXPECT_FALSE(server->handleShortcutKey(0x63));
    server->setObserveMode(false);
    server->detachViewer();
}

TEST_F(ServerConnectionInputGateTest, TheProfilesModifierMapSaysWhichModifiersStayHereAndWhichAreHeld) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    KSmartPtr<FakeConnection> fake = fakeOf(server);
    ASSERT_TRUE(fake);
    // No profile chosen yet: nothing is kept here.
    EXPECT_FALSE(server->isModifierDisabled(KSTR("modifier_win")));
    EXPECT_FALSE(server->isProfileModifierPressed());
    ASSERT_TRUE(reachLive(server, fake));
    server->setUpKeyboardProfile();
    ASSERT_TRUE(server->keyboardProfileName());
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    ASSERT_TRUE(mapper);
    KSmartPtr<KMutableDictionary> saved = mapper->modifiersForProfile(server->keyboardProfileName());
    KSmartPtr<KMutableDictionary> map = KMutableDictionary::dictionary();
    map->setObjectForKey(KSTR("modifier_null"), KSTR("modifier_win"));
    map->setObjectForKey(KSTR("modifier_cmd"), KSTR("modifier_ctrl"));
    mapper->setModifiersForProfile(server->keyboardProfileName(), map, false);

    EXPECT_TRUE(server->isModifierDisabled(KSTR("modifier_win")));
    EXPECT_FALSE(server->isModifierDisabled(KSTR("modifier_ctrl")));
    EXPECT_FALSE(server->isModifierDisabled(KSTR("modifier_alt")));
    EXPECT_FALSE(server->isModifierDisabled(nullptr));
    fake->heldModifiers = KArray::arrayWithObject(KSTR("modifier_alt"));
    EXPECT_FALSE(server->isProfileModifierPressed());
    fake->heldModifiers = KArray::arrayWithObject(KSTR("modifier_ctrl"));
    EXPECT_TRUE(server->isProfileModifierPressed());
    // A connection without pen or gesture input takes neither.
    EXPECT_FALSE(server->tabletEventsSupported());
    EXPECT_FALSE(server->sendTabletPointEvent(VLTabletPoint()));
    EXPECT_FALSE(server->sendAppleScrollGesture(RFBAppleGestureKind11()));

    mapper->setModifiersForProfile(server->keyboardProfileName(), saved, false);
    server->drop();
    EXPECT_FALSE(server->isModifierDisabled(KSTR("modifier_win")));
}
