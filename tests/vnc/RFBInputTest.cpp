// The connection's input and remote-screen operations, as the bytes a fixture server receives.
#include "RFBFixtureServer.h"

#include "RFBConnection.h"
#include "RFBNetworkDest.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "entries/RFBSettings.h"
#include "net/KIOStream.h"

#include <gtest/gtest.h>

using namespace rfbfixture;

namespace {

// The connection with its writer over the fixture server, as the session start leaves it.
class TestConnection : public RFBConnection {
public:
    void attach(RFBSettings* settings, KOutputStream* output, MVLPRenderer* renderer, int32_t options) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings = settings;
        m_dest = RFBNetworkDest::destWithStream(output);
        m_renderer = renderer;
        m_options = options;
        m_state = stateRunning;
    }
    void holdKeysym(uint32_t keysym) {
        m_pressedModifierKeysyms->addObject(KNumber::numberWithInt(int32_t(keysym)).get());
    }
    void setReconnecting(bool flag) {
        if (flag && !m_reconnect.isReconnecting())
            m_reconnect.attemptFailed();
        else if (!flag)
            m_reconnect.recovered();
    }
    void setServerScaleValue(double scale) { m_serverScale = scale; }
    bool serverScalePending() { return m_serverScalePending; }
    double scaleToSend() { return m_scaleToSend; }
    float scrollRemainder() { return m_scrollRemainder; }
    KIntPoint pointer() { return m_pointerPosition; }
    bool capsLock() { return m_capsLockActive; }
};

struct Fixture {
    Server server;
    KSmartPtr<FixtureRenderer> renderer = kNew<FixtureRenderer>();
    KSmartPtr<RFBSettings> settings;
    KSmartPtr<TestConnection> connection = kNew<TestConnection>();

    explicit Fixture(const char* serverType = "generic", int32_t securityType = 1) {
        KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("fixture"), KSTR("127.0.0.1"), nullptr);
        settings = kQueryClass<RFBSettings>(made);
        settings->setServerType(KSTR(serverType));
        settings->setSecurityType(securityType);
        renderer->desktop = KIntRect{0, 0, 1920, 1080};
        connection->attach(settings.get(), server.output.get(), static_cast<MVLPRenderer*>(renderer.get()), 1);
    }
    ~Fixture() { connection->cancel(); }
};

// A writer's stream whose peer has gone: every write fails.
K_CLASS_STATICS(RefusingOutputStream);
class RefusingOutputStream : public KInherits<KOutputStream, RefusingOutputStream_statics::typeNameVal> {
public:
    KResult write(const void*, uint64_t) override { return KResultBrokenPipe; }
};

std::string key(uint32_t keysym, bool down) { return u8(4) + u8(down) + u16(0) + u32(keysym); }
std::string pointer(uint8_t mask, uint16_t x, uint16_t y) { return u8(5) + u8(mask) + u16(x) + u16(y); }
std::string press(uint32_t keysym) { return key(keysym, true) + key(keysym, false); }

TEST(RFBInputTest, KeyEventsAsTheServerReceivesThem) {
    struct Row {
        const char* serverType;
        uint32_t keysym;
        const char* characters;
        bool skip;
        bool shiftHeld;
        std::string expected;
    } rows[] = {
        {"generic", 'a', nullptr, false, false, key('a', true)},
        // Apple servers know Insert as Help and Home as Begin.
        {"apple", 0xFF63, nullptr, false, false, key(0xFF6A, true)},
        {"apple", 0xFF50, nullptr, false, false, key(0xFF58, true)},
        // UltraVNC wants the shifted character itself while Shift is held.
        {"ultra", '1', nullptr, false, true, key('!', true)},
        {"ultra", 0xFF0D, nullptr, false, true, key(0xFF0D, true)},
        {"generic", '1', nullptr, false, true, key('1', true)},
        // Servers that take Unicode keysyms get the typed character, not the key.
        {"x11vnc", 'e', "\xc3\xa9", false, false, key(0xE9, true)},
        {"realvnc", 'q', "@", false, false, key('@', true)},
        {"x11vnc", 'e', "\xc3\xa9", true, false, ""},
        {"generic", 'e', "\xc3\xa9", false, false, key(0xE9, true)},
        {"keysyms", 'e', "\xc3\xa9", false, false, key('e', true)},
    };
    for (const Row& row : rows) {
        const bool keysymMode = std::string(row.serverType) == "keysyms";
        Fixture f(keysymMode ? "generic" : row.serverType);
        if (keysymMode)
            f.settings->setVncKeyboardMode(KSTR("vnc.keyboardModeKeysyms"));
        if (row.shiftHeld)
            f.connection->holdKeysym(0xFFE1);
        KSmartPtr<KString> characters = row.characters ? KString::stringWithUTF8String(row.characters) : nullptr;
        EXPECT_EQ(f.connection->sendKeyEventWithCharacters(row.keysym, characters.get(), true, row.skip), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(row.expected)) << row.serverType << " " << row.keysym;
    }
}

TEST(RFBInputTest, ModifiersOfTheKeyboardStateReachTheServer) {
    Fixture f("ultra");
    ASSERT_EQ(f.connection->changeKeyModifierState(KSTR("modifier_shift"), true), KResultOK);
    EXPECT_EQ(f.connection->sendKeyEventWithCharacters('2', nullptr, true, false), KResultOK);
    ASSERT_EQ(f.connection->changeKeyModifierState(KSTR("modifier_shift"), false), KResultOK);
    EXPECT_EQ(f.connection->sendKeyEventWithCharacters('2', nullptr, true, false), KResultOK);
    EXPECT_EQ(hex(f.server.receiveAvailable()),
              hex(key(0xFFE1, true) + key('@', true) + key(0xFFE1, false) + key('2', true)));
}

TEST(RFBInputTest, CapsLockIsAStateOnAppleServersAndAKeyElsewhere) {
    {
        Fixture f("apple");
        EXPECT_EQ(f.connection->changeCapsLockState(true, true, false), KResultOK);
        EXPECT_EQ(f.connection->changeCapsLockState(false, true, false), KResultOK);
        EXPECT_EQ(f.connection->changeCapsLockState(true, false, false), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(key(0xFFE5, true) + key(0xFFE5, false)));
        EXPECT_FALSE(f.connection->capsLock());
    }
    {
        Fixture f("generic");
        EXPECT_EQ(f.connection->changeCapsLockState(true, true, false), KResultOK);
        EXPECT_EQ(f.connection->changeCapsLockState(false, true, false), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(key(0xFFE5, true) + key(0xFFE5, false)));
        EXPECT_TRUE(f.connection->capsLock());
    }
}

TEST(RFBInputTest, StringsAreTypedKeyByKey) {
    struct Row {
        const char* serverType;
        const char* text;
        bool shiftHeld;
        std::string expected;
    } rows[] = {
        {"x11vnc", "ab", false, press('a') + press('b')},
        {"realvnc", "\xc3\xa9!", false, press(0xE9) + press('!')},
        {"generic", "a1", true, press('A') + press('!')},
    };
    for (const Row& row : rows) {
        Fixture f(row.serverType);
        if (row.shiftHeld)
            f.connection->holdKeysym(0xFFE1);
        EXPECT_EQ(f.connection->sendString(KString::stringWithUTF8String(row.text).get(), nullptr), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(row.expected)) << row.serverType << " " << row.text;
    }
}

// A key the viewer types, as the session hands it over: in the smart keyboard mode its text
// (sendString), in the raw modes its keysym without text (sendXKeysym). VNC has no text message:
// either way the server gets the press and release of the character's keysym, every printable
// ASCII character, whatever the server type.
TEST(RFBInputTest, AKeysTextAndItsKeysymBothArriveAsThePressAndReleaseOfTheKeysym) {
    for (const char* serverType : {"generic", "x11vnc", "realvnc", "ultra"}) {
        SCOPED_TRACE(serverType);
        Fixture f(serverType);
        VLRemoteConnection* session = f.connection.get();
        std::string expected;
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            const char text[2] = {char(c), 0};
            EXPECT_EQ(session->sendString(KString::stringWithUTF8String(text).get(), 0, 0), KResultOK) << text;
            expected += press(c);
        }
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(expected)) << "typed as text";
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            EXPECT_EQ(session->sendXKeysym(uint16_t(c), nullptr, true, 0), KResultOK) << char(c);
            EXPECT_EQ(session->sendXKeysym(uint16_t(c), nullptr, false, 0), KResultOK) << char(c);
        }
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(expected)) << "sent as keysyms";
    }
}

TEST(RFBInputTest, StringsForAppleServersGoThroughTheKeymap) {
    Fixture f("apple");
    f.settings->setAppleKeyboardModeSendClipboard(false);
    EXPECT_EQ(f.connection->sendString(KSTR("aB").get(), KSTR("en-US").get()), KResultOK);
    EXPECT_EQ(hex(f.server.receiveAvailable()), hex(press('a') + key(0xFFE1, true) + press('B') + key(0xFFE1, false)));
}

TEST(RFBInputTest, PointerEventsAreClampedAndMapped) {
    struct Row {
        const char* serverType;
        uint8_t mask;
        int64_t x, y;
        std::string expected;
    } rows[] = {
        {"generic", 0x01, 100, 200, pointer(0x01, 100, 200)},
        {"generic", 0x00, -5, 20000, pointer(0x00, 0, 1079)},
        {"generic", 0x04, 5000, -1, pointer(0x04, 1919, 0)},
        // Apple servers swap the middle and right buttons.
        {"apple", 0x04, 10, 10, pointer(0x02, 10, 10)},
        {"apple", 0x02, 10, 10, pointer(0x04, 10, 10)},
        {"apple", 0x07, 10, 10, pointer(0x07, 10, 10)},
    };
    for (const Row& row : rows) {
        Fixture f(row.serverType);
        EXPECT_EQ(f.connection->sendPointerEvent(row.mask, row.x, row.y, false), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(row.expected)) << row.serverType << " " << int(row.mask);
    }
    Fixture f;
    f.connection->sendPointerEvent(0x01, -5, 20000, false);
    EXPECT_EQ(f.connection->pointer().x, 0);
    EXPECT_EQ(f.connection->pointer().y, 1079);
}

TEST(RFBInputTest, ScrollEventsPressAndReleaseTheWheelButtons) {
    {
        // Continuous deltas add up to ten per wheel step.
        Fixture f;
        f.connection->sendPointerEvent(0x01, 30, 40, false);
        f.server.receiveAvailable();
        EXPECT_EQ(f.connection->sendScrollEvent(30, 40, true, 0, 4), KResultOK);
        EXPECT_EQ(f.connection->sendScrollEvent(30, 40, true, 0, 4), KResultOK);
        EXPECT_EQ(f.server.receiveAvailable(), "");
        EXPECT_EQ(f.connection->sendScrollEvent(30, 40, true, 0, 4), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(pointer(0x09, 30, 40) + pointer(0x01, 30, 40)));
        EXPECT_FLOAT_EQ(f.connection->scrollRemainder(), 2);
        EXPECT_EQ(f.connection->sendScrollEvent(30, 40, true, 0, -22), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()),
                  hex(pointer(0x11, 30, 40) + pointer(0x01, 30, 40) + pointer(0x11, 30, 40) + pointer(0x01, 30, 40)));
    }
    struct Row {
        float delta;
        std::string expected;
    } rows[] = {
        {0.5f, pointer(0x08, 1, 2) + pointer(0x00, 1, 2)},
        {-3, pointer(0x10, 1, 2) + pointer(0x00, 1, 2)},
        {0, pointer(0x00, 1, 2) + pointer(0x00, 1, 2)},
    };
    for (const Row& row : rows) {
        Fixture f;
        EXPECT_EQ(f.connection->sendScrollEvent(1, 2, false, 0, row.delta), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(row.expected)) << row.delta;
    }
}

// The sideways wheel is not a VNC wheel button: a horizontal delta adds nothing to what a scroll
// sends, and only the Apple security types that encrypt pointer events say they take it.
TEST(RFBInputTest, TheHorizontalDeltaIsNotSentAndOnlyAppleEncryptedInputTakesIt) {
    {
        Fixture f;
        EXPECT_EQ(f.connection->sendScrollEvent(1, 2, false, 10, 1), KResultOK);
        EXPECT_EQ(hex(f.server.receiveAvailable()), hex(pointer(0x08, 1, 2) + pointer(0x00, 1, 2)));
        EXPECT_EQ(f.connection->sendScrollEvent(1, 2, true, -40, 0), KResultOK);
        EXPECT_EQ(f.server.receiveAvailable(), "");
    }
    struct Row {
        const char* serverType;
        int32_t securityType;
        bool takesHorizontal;
    } rows[] = {
        {"generic", 1, false}, {"generic", 2, false}, {"generic", 19, false}, {"apple", 2, false},
        {"apple", 31, false},  {"apple", 30, true},   {"apple", 32, true},
    };
    for (const Row& row : rows) {
        Fixture f(row.serverType, row.securityType);
        EXPECT_EQ(f.connection->supportsHorizontalScroll(), row.takesHorizontal)
            << row.serverType << " " << row.securityType;
    }
}

TEST(RFBInputTest, NothingIsSentWhileReconnecting) {
    Fixture f;
    f.connection->setReconnecting(true);
    EXPECT_EQ(f.connection->sendKeyEvent('a', true, 0, 0), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->sendKeyEventWithCharacters('a', nullptr, true, false), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->sendPointerEvent(1, 1, 1, false), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->sendScrollEvent(1, 1, false, 0, 1), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->sendString(KSTR("x").get(), nullptr), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->changeCapsLockState(true, true, false), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->setDisplay(1), KResultRFBReconnecting);
    EXPECT_EQ(f.connection->sendGestureStart(1, 2, 3), KResultRFBReconnecting);
    EXPECT_EQ(f.server.receiveAvailable(), "");
}

TEST(RFBInputTest, WithoutAWriterTheSendingCallsAnswerNotConnected) {
    KSmartPtr<TestConnection> connection = kNew<TestConnection>();
    EXPECT_EQ(connection->sendKeyEvent('a', true, 0, 0), KResultNotConnected);
    EXPECT_EQ(connection->setDisplay(1), KResultNotConnected);
    EXPECT_EQ(connection->requestClipboardData(nullptr), KResultNotConnected);
    // Reconnecting is answered first, writer or not.
    connection->setReconnecting(true);
    EXPECT_EQ(connection->sendKeyEvent('a', true, 0, 0), KResultRFBReconnecting);
    EXPECT_EQ(connection->requestClipboardData(nullptr), KResultRFBReconnecting);
    connection->cancel();
}

TEST(RFBInputTest, ServerScaleChangesAreScheduledOnlyWhenTheyMatter) {
    struct Row {
        double current;
        double requested;
        bool scheduled;
        double sent;
    } rows[] = {
        {0.5, 1.5, true, 1.0},
        {1.0, 1.5, false, 0},
        {1.0, 0.999996, false, 0},
        {1.0, 0.5, true, 0.5},
    };
    for (const Row& row : rows) {
        Fixture f("apple");
        f.settings->setAppleServerScalingEnabled(true);
        f.connection->setServerScaleValue(row.current);
        EXPECT_EQ(f.connection->setServerScale(0, row.requested), KResultOK);
        EXPECT_EQ(f.connection->serverScalePending(), row.scheduled) << row.current << " " << row.requested;
        if (row.scheduled) {
            EXPECT_DOUBLE_EQ(f.connection->scaleToSend(), row.sent);
        }
        EXPECT_EQ(f.server.receiveAvailable(), "");
    }
    // Servers that do not scale never schedule anything.
    Fixture f("generic");
    f.connection->setServerScaleValue(0.5);
    f.connection->setServerScale(0, 1.0);
    EXPECT_FALSE(f.connection->serverScalePending());
}

TEST(RFBInputTest, ServerScaleAndDisplayMessages) {
    {
        Fixture f("apple");
        KLocker<KRecursiveMutex> lock(f.connection->mutex());
        EXPECT_EQ(f.connection->sendServerScale(0.5), KResultOK);
        EXPECT_EQ(hex(f.server.receive(10)), hex(u8(8) + u8(0) + be64String(0x3FE0000000000000ull)));
    }
    {
        // A scale that is nearly 1 and already shown sends nothing.
        Fixture f("apple");
        KLocker<KRecursiveMutex> lock(f.connection->mutex());
        EXPECT_EQ(f.connection->sendServerScale(0.97), KResultOK);
        EXPECT_EQ(f.server.receiveAvailable(), "");
    }
    {
        Fixture f("ultra");
        KLocker<KRecursiveMutex> lock(f.connection->mutex());
        EXPECT_EQ(f.connection->sendServerScale(0.5), KResultOK);
        EXPECT_EQ(hex(f.server.receive(4)), hex(u8(8) + u8(2) + u16(0)));
    }
    Fixture f("apple");
    EXPECT_EQ(f.connection->setDisplay(0xFFFFFFFFu), KResultOK);
    EXPECT_EQ(f.connection->setDisplay(0x1234), KResultOK);
    EXPECT_EQ(hex(f.server.receiveAvailable()),
              hex(u8(13) + u8(1) + u16(0) + u32(0) + u8(13) + u8(0) + u16(0) + u32(0x1234)));
}

TEST(RFBInputTest, ScreenLockWaitsForTheServersReportWhileNotRunning) {
    Fixture f("apple");
    f.connection->setState(RFBConnection::statePaused);
    EXPECT_EQ(f.connection->setScreenLocked(true, KSTR("away").get()), KResultOK);
    EXPECT_EQ(f.server.receiveAvailable(), "");
    // The server reports the other state: the pending request goes out with its message.
    EXPECT_EQ(f.connection->screenLockDidChange(false), KResultOK);
    EXPECT_EQ(hex(f.server.receiveAvailable()), hex(u8(12) + u8(0) + u16(0) + u16(4) + "away"));
    EXPECT_FALSE(f.connection->isScreenLockStateKnown());
    // Now it reports the state asked for.
    EXPECT_EQ(f.connection->screenLockDidChange(true), KResultOK);
    EXPECT_TRUE(f.connection->isScreenLockStateKnown());
    EXPECT_TRUE(f.connection->isScreenLocked());
    EXPECT_EQ(f.connection->setScreenLocked(true, nullptr), KResultOK);
    EXPECT_EQ(f.server.receiveAvailable(), "");

    f.connection->setState(RFBConnection::stateRunning);
    EXPECT_EQ(f.connection->setScreenLocked(false, nullptr), KResultOK);
    EXPECT_EQ(hex(f.server.receiveAvailable()), hex(u8(12) + u8(0) + u16(1) + u16(0)));
}

TEST(RFBInputTest, GesturesNeedAnEngineThatSupportsThem) {
    Fixture f("apple");
    EXPECT_FALSE(f.connection->areGesturesSupported());
    EXPECT_EQ(f.connection->sendGestureMagnify(1, 2, 1.5), KResultFail);
    EXPECT_EQ(f.server.receiveAvailable(), "");
}

TEST(RFBInputTest, LiveSettingsAreAppliedByTheLoop) {
    Fixture f("generic");
    KSmartPtr<RFBServerSettings> changed = f.connection->settings();
    ASSERT_TRUE(changed);
    changed->setServerKeyboardLayout(KSTR("de-DE"));
    f.connection->applyLiveSettings(changed.get());
    EXPECT_FALSE(KString::stringsEqual(f.settings->serverKeyboardLayout(), KSTR("de-DE")));
    KLocker<KRecursiveMutex> lock(f.connection->mutex());
    EXPECT_GE(f.connection->applySettingsInternal(), 0);
    EXPECT_TRUE(KString::stringsEqual(f.settings->serverKeyboardLayout(), KSTR("de-DE")));
}

TEST(RFBInputTest, AFailedServerScaleRequestStillAppliesTheSettingsThatFollow) {
    Fixture f("apple");
    KSmartPtr<RefusingOutputStream> refusing = kNew<RefusingOutputStream>();
    f.connection->attach(f.settings.get(), refusing.get(), static_cast<MVLPRenderer*>(f.renderer.get()), 1);
    f.connection->setServerScaleValue(0.5);
    f.settings->setAppleServerScalingEnabled(false);
    KSmartPtr<RFBServerSettings> changed = f.connection->settings();
    KSmartPtr<RFBSettings> changedRFB(kQueryClass<RFBSettings>(changed));
    ASSERT_TRUE(changedRFB);
    changedRFB->setAppleServerScalingEnabled(true);
    KSmartPtr<KMutableDictionary> appSettings = KMutableDictionary::mutableDictionary();
    appSettings->setObjectForKey(KSTR("on"), KSTR("fixture.option"));
    changed->setAppSpecificSettings(appSettings.get());
    f.connection->applyLiveSettings(changed.get());
    KLocker<KRecursiveMutex> lock(f.connection->mutex());
    // The scale request is the last message of the update, and its failure is the result...
    EXPECT_EQ(f.connection->applySettingsInternal(), KResultBrokenPipe);
    // ...but the settings after it reach the entry all the same.
    KSmartPtr<KDictionary> applied = f.settings->appSpecificSettings();
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->isEqual(appSettings.get()));
}

}  // namespace
