// What the viewer and its renderer view ask of the server connection: window activation and a
// click into the view ask the dispatcher for the keyboard, a drag in the view reaches an Apple
// server's drag support, a zoom reaches the protocol connection's server scale, and a server
// that takes no gestures loses the gesture interface at authentication.
#include "AppTestDoubles.h"
#include "DispatcherTestSupport.h"

#include "connection/MVLAppleGestures.h"
#include "connection/MVLAppleRFBFeatures.h"
#include "shell/MVLViewerDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

K_CLASS_STATICS(AppleFakeConnection);

// The fake with an Apple server's gesture and drag interfaces, for entries at "apple.invalid".
// It records the calls the fake itself does not.
class AppleFakeConnection : public KInheritsImplementsN<FakeConnection, AppleFakeConnection_statics::typeNameVal,
                                                        MVLAppleGestures, MVLAppleRFBFeatures> {
public:
    bool supportsSettings(RFBServerSettings* settings) override {
        KSmartPtr<KString> address = settings ? settings->address() : nullptr;
        return address && KString::stringsEqual(address, KSTR("apple.invalid"));
    }
    static std::atomic<bool>& gesturesSupported() {
        static std::atomic<bool> supported(true);
        return supported;
    }

    bool areGesturesSupported() override { return gesturesSupported(); }
    KResult sendGestureStart(uint32_t, int64_t, int64_t) override { return 0; }
    KResult sendGestureLookup(int64_t, int64_t) override { return 0; }
    KResult sendGestureMagnify(int64_t, int64_t, double) override { return 0; }
    KResult sendGesturePageSwipe(const RFBAppleGesturePageSwipe&) override { return 0; }
    KResult sendGestureRotation(int64_t, int64_t, double) override { return 0; }
    KResult sendGestureKind8(const RFBAppleGestureKind8&) override { return 0; }
    KResult sendGestureKind11(const RFBAppleGestureKind11&) override { return 0; }
    KResult sendGestureSmartMagnify(int64_t, int64_t) override { return 0; }
    KResult sendGestureEnd(uint32_t, int64_t, int64_t) override { return 0; }

    VLAppleDragObserverList& dragEventObservers() override { return m_drags; }
    VLAppleEventObserverList& localUserClosedObservers() override { return m_closed; }
    VLAppleFlagObserverList& displaySleepObservers() override { return m_sleep; }
    VLAppleUserInfoObserverList& userInfoObservers() override { return m_userInfo; }
    KResult startDragFromServer() override {
        heard.push_back("startDragFromServer");
        return 0;
    }
    KResult dropOnServer() override { return 0; }
    KResult sendEmptyDrop() override { return 0; }
    KResult retrieveFilesFromServer(const std::vector<std::string>&, const std::string&) override { return 0; }
    KResult dropFilesOnServer(KArray* paths) override {
        std::string line = "dropFilesOnServer";
        for (uint64_t k = 0; paths && k < paths->count(); ++k)
            line += std::string(" ") + kQueryClass<KString>(paths->objectAtIndex(k).get())->UTF8String();
        heard.push_back(line);
        return 0;
    }
    KResult setServerScale(int32_t display, double scale) override {
        char line[64];
        std::snprintf(line, sizeof line, "setServerScale %d %.3f", int(display), scale);
        heard.push_back(line);
        return 0;
    }
    KResult releaseAllModifiers() override {
        heard.push_back("releaseAllModifiers");
        return 0;
    }
    void removeAllObservers() override {
        FakeConnection::removeAllObservers();
        m_userInfo.removeAllObservers();
    }

    // Main thread only: the server connection calls these from there.
    std::vector<std::string> heard;

private:
    VLAppleDragObserverList m_drags{m_mutex};
    VLAppleEventObserverList m_closed{m_mutex};
    VLAppleFlagObserverList m_sleep{m_mutex};
    VLAppleUserInfoObserverList m_userInfo{m_mutex};
};

void registerAppleFakeOnce() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KClassFactory::shared()->registerCreatorForInterface(AppleFakeConnection_statics::typeNameVal,
                                                         VLRemoteConnection_statics::typeNameVal,
                                                         kCreateObject<AppleFakeConnection>, 0);
}

class ServerConnectionViewerLinkTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        registerAppleFakeOnce();
        AppleFakeConnection::gesturesSupported() = true;
        programLog();
    }
    void TearDown() override {
        m_record = nullptr;
        DispatcherTestBase::TearDown();
    }

    // Opens a live Apple session into m_record, m_server and m_apple.
    void openApple() {
        m_record = openLive();
        ASSERT_TRUE(m_record);
        m_server = m_record->serverConnection();
        m_apple = appleOf(m_server);
        ASSERT_TRUE(m_apple);
    }

    // A live session of an Apple server entry, with its viewer.
    KSmartPtr<VLConnection> openLive() {
        KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("Mac"), KSTR("apple.invalid"), nullptr);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(settings, 0);
        if (!record)
            return nullptr;
        makeLive(record);
        return record;
    }
    static AppleFakeConnection* appleOf(VLServerConnection* server) {
        return server && server->connection()
                   ? kQueryClass<AppleFakeConnection>(static_cast<KObject*>(server->connection()))
                   : nullptr;
    }
    static bool logged(const std::string& line) { return programLog().text().find(line + "\n") != std::string::npos; }

    KSmartPtr<VLConnection> m_record;
    VLServerConnection* m_server = nullptr;
    AppleFakeConnection* m_apple = nullptr;
};

}  // namespace

TEST_F(ServerConnectionViewerLinkTest, ActivatingTheViewerWindowGivesItsSessionTheKeyboardAndDeactivatingTakesIt) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    KSmartPtr<VLConnection> record = m_record;
    VLServerConnection* server = m_server;
    AppleFakeConnection* apple = m_apple;

    server->viewerActivated();
    EXPECT_TRUE(server->hasFocus());
    EXPECT_EQ(m_dispatcher->focusedConnection(), record.get());
    EXPECT_TRUE(logged("viewer activated."));
    // Already focused: a second activation asks nothing.
    appCalls().clear();
    server->viewerActivated();
    EXPECT_EQ(std::count(appCalls().begin(), appCalls().end(), "events.enableGlobalInputLock"), 0);

    apple->heard.clear();
    server->viewerDeactivated();
    EXPECT_FALSE(server->hasFocus());
    EXPECT_EQ(m_dispatcher->focusedConnection(), nullptr);
    EXPECT_TRUE(logged("viewer deactivated."));
    ASSERT_FALSE(apple->heard.empty());
    EXPECT_EQ(apple->heard.front(), "releaseAllModifiers");
    // Not focused: nothing more is released.
    const size_t heard = apple->heard.size();
    server->viewerDeactivated();
    EXPECT_EQ(apple->heard.size(), heard);
}

// A viewer handed its owner as a plain object tells a session owner from anything else by the
// viewer-delegate interface: the session answers it as itself, its protocol connection does not.
TEST_F(ServerConnectionViewerLinkTest, TheSessionAnswersTheViewerDelegateInterfaceAndItsProtocolConnectionDoesNot) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    KObject* owner = m_server;
    MVLViewerDelegate* delegate = kQueryClass<MVLViewerDelegate>(owner);
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->object(), owner);
    EXPECT_STREQ(delegate->className(), "VLServerConnection");
    EXPECT_EQ(kQueryClass<VLServerConnection>(delegate), m_server);
    EXPECT_EQ(kQueryClass<MVLViewerDelegate>(static_cast<KObject*>(m_server->connection())), nullptr);
}

TEST_F(ServerConnectionViewerLinkTest, AClickIntoTheViewAsksForTheKeyboardOnlyForALiveControlledUnfocusedSession) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    KSmartPtr<VLConnection> record = m_record;
    VLServerConnection* server = m_server;

    server->setObserveMode(true);
    EXPECT_FALSE(server->rendererRequestsFocus(5, 6));
    EXPECT_FALSE(server->hasFocus());
    server->setObserveMode(false);

    EXPECT_TRUE(server->rendererRequestsFocus(5, 6));
    EXPECT_TRUE(server->hasFocus());
    EXPECT_EQ(m_dispatcher->focusedConnection(), record.get());
    EXPECT_TRUE(logged("renderer view: requesting focus @ 5 6."));
    // Focused already: refused, and the focus stays.
    EXPECT_FALSE(server->rendererRequestsFocus(7, 8));
    EXPECT_TRUE(server->hasFocus());

    // A session that is no longer live takes no focus request.
    server->viewerDeactivated();
    server->pause();
    EXPECT_FALSE(server->rendererRequestsFocus(5, 6));
    EXPECT_FALSE(server->hasFocus());
}

TEST_F(ServerConnectionViewerLinkTest, ADragInTheViewReachesTheServerAndKeepsItsButtonsWhenTheFocusGoes) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    VLServerConnection* server = m_server;
    AppleFakeConnection* apple = m_apple;
    server->viewerActivated();
    ASSERT_TRUE(server->hasFocus());

    // Watching, a drag is nobody's.
    server->setObserveMode(true);
    server->rendererDragStarted();
    EXPECT_FALSE(server->isDragging());
    server->setObserveMode(false);

    server->sendPointerEvent(1, 30, 40, false);
    server->rendererDragStarted();
    EXPECT_TRUE(server->isDragging());
    EXPECT_TRUE(logged("renderer view: drag started."));
    EXPECT_EQ(std::count(apple->heard.begin(), apple->heard.end(), "startDragFromServer"), 1);
    // The drag goes on outside the window: the button stays down on the server.
    server->viewerDeactivated();
    EXPECT_FALSE(apple->called("sendPointerEvent 0 30 40"));
    EXPECT_FALSE(server->isDragging());
    EXPECT_TRUE(logged("focus lost, isDragging 1."));

    // A drag that ended with its buttons let go leaves a later focus loss to release them.
    server->viewerActivated();
    server->sendPointerEvent(1, 50, 60, false);
    server->rendererDragStarted();
    server->sendPointerEvent(0, 51, 60, false);
    EXPECT_FALSE(server->isDragging());
    server->sendPointerEvent(1, 52, 60, false);
    server->viewerDeactivated();
    EXPECT_TRUE(apple->called("sendPointerEvent 0 52 60"));

    // A drag still running when the session was dropped ends with the focus all the same.
    server->viewerActivated();
    server->sendPointerEvent(1, 53, 60, false);
    server->rendererDragStarted();
    ASSERT_TRUE(server->isDragging());
    server->drop();
    server->setFocused(false);
    EXPECT_FALSE(server->isDragging());
}

// Files dropped onto the view of a session the user controls go to the Apple server as a drop;
// a watched session takes none.
TEST_F(ServerConnectionViewerLinkTest, FilesDroppedOnTheViewReachTheServerAsADrop) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    VLServerConnection* server = m_server;
    AppleFakeConnection* apple = m_apple;
    auto paths = KMutableArray::array();
    paths->addObject(KSTR("/tmp/a.txt"));
    paths->addObject(KSTR("/tmp/b c.txt"));

    server->setObserveMode(true);
    server->rendererFilesDropped(paths);
    server->setObserveMode(false);
    EXPECT_EQ(std::count(apple->heard.begin(), apple->heard.end(), "dropFilesOnServer /tmp/a.txt /tmp/b c.txt"), 0);

    server->rendererFilesDropped(KMutableArray::array());
    server->rendererFilesDropped(paths);
    EXPECT_EQ(std::count(apple->heard.begin(), apple->heard.end(), "dropFilesOnServer /tmp/a.txt /tmp/b c.txt"), 1);
    EXPECT_EQ(std::count_if(apple->heard.begin(), apple->heard.end(),
                            [](const std::string& line) { return line.rfind("dropFilesOnServer", 0) == 0; }),
              1);
    EXPECT_TRUE(logged("renderer view: 2 file(s) dropped."));
}

TEST_F(ServerConnectionViewerLinkTest, AZoomOfTheViewReachesTheServerScaleOfItsDisplay) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    VLServerConnection* server = m_server;
    AppleFakeConnection* apple = m_apple;
    // The scale goes on whether or not the session has the keyboard.
    server->rendererScaleChanged(2, 0.5);
    EXPECT_TRUE(logged("renderer view: scale changed: 0.500."));
    ASSERT_FALSE(apple->heard.empty());
    EXPECT_EQ(apple->heard.back(), "setServerScale 2 0.500");
    // Without a protocol connection only the line is logged.
    server->drop();
    server->rendererScaleChanged(0, 0.75);
    EXPECT_TRUE(logged("renderer view: scale changed: 0.750."));
}

TEST_F(ServerConnectionViewerLinkTest, AServerThatTakesNoGesturesLosesTheGestureInterfaceAtAuthentication) {
    struct Row {
        bool supported;
        bool kept;
    } rows[] = {{true, true}, {false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.supported);
        AppleFakeConnection::gesturesSupported() = row.supported;
        const size_t before = programLog().text().size();
        KSmartPtr<VLConnection> record = openLive();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->serverConnection()->appleGestures() != nullptr, row.kept);
        const bool disabled =
            programLog().text().find("gestures are unavailable, disabling\n", before) != std::string::npos;
        EXPECT_EQ(disabled, !row.kept);
        m_dispatcher->dropConnection(record, nullptr);
        settle();
    }
    // A connection without the interface has none to lose.
    KSmartPtr<VLConnection> plain = m_dispatcher->openConnection(fakeEntry(), 0);
    ASSERT_TRUE(plain);
    makeLive(plain);
    EXPECT_EQ(plain->serverConnection()->appleGestures(), nullptr);
}

// Earlier tests of the program end by releasing the shared logger; the session's lines still
// reach the program log that these tests read, as they do when the tests run alone.
TEST_F(ServerConnectionViewerLinkTest, TheSessionsLinesReachTheProgramLogAfterTheSharedLoggerWasReleased) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KLogger::release();
        programLog();
        ASSERT_NO_FATAL_FAILURE(openApple());
        const size_t before = programLog().text().size();
        m_server->viewerActivated();
        m_server->viewerDeactivated();
        EXPECT_NE(programLog().text().find("viewer activated.\n", before), std::string::npos);
        EXPECT_NE(programLog().text().find("viewer deactivated.\n", before), std::string::npos);
        m_dispatcher->dropConnection(m_record, nullptr);
        m_record = nullptr;
        settle();
    }
}

// A window that fails on a thread of its own: the session hears of it on the main thread, where
// it fails and the dispatcher closes its viewer.
TEST_F(ServerConnectionViewerLinkTest, AViewerFailureOnAnotherThreadReachesTheSessionOnTheMainThread) {
    ASSERT_NO_FATAL_FAILURE(openApple());
    VLServerConnection* server = m_server;
    auto* viewer = kQueryClass<VLViewerStandIn>(server->viewer());
    ASSERT_TRUE(viewer);
    std::thread window([viewer] { viewer->fail(KSTR("broken")); });
    window.join();
    // Nothing has happened to the session yet: it waits for the main thread.
    EXPECT_EQ(server->state(), kVLServerConnectionFramebufferFetched);
    EXPECT_FALSE(logged("CALLBACK: viewer failed [broken]."));
    EXPECT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFailed; }));
    EXPECT_TRUE(logged("CALLBACK: viewer failed [broken]."));
    EXPECT_TRUE(pumpUntil([&] {
        const std::vector<std::string> calls = viewer->calls();
        return std::find(calls.begin(), calls.end(), "closeViewer 0") != calls.end();
    }));
}
