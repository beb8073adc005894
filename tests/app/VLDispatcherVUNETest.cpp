// A VUNE session through the dispatcher, against the tests' own VUNE server: the init dialog asks
// for the authentication type and credentials among those the server offers, then for one of its
// remote sessions, and the answers reach the connection; a server that offers nothing usable is
// an error without a reconnect choice. The session list the requester shows is built from the
// server's dictionaries. A server that falls silent keeps the dialog saying what is awaited, and
// the dialog's Cancel or the viewer's close ends the wait at once. Every question and answer
// passes the VUNE adapter's route. A session that reconnects by itself stays the one session the
// dispatcher opened.
#include "AppTestDoubles.h"
#include "DispatcherTestSupport.h"
#include "RecordingRequestAdapter.h"
#include "ScopedAppBool.h"
#include "TestSkips.h"
#include "VUNEPeer.h"

#include "VLRemoteConnectionVLP.h"
#include "connection/MVLRemoteConnectionVLP.h"
#include "connection/RFBFramebuffer.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLVLPRequestAdapter.h"
#include "entries/VLPSettings.h"
#include "requesters/VLSessionSelectRequesters.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace {

const int kSessionWait = 60000;

// Whether every pixel of the session's picture has this colour.
bool paintedIn(VLRemoteConnectionVLP* connection, uint8_t red, uint8_t green, uint8_t blue) {
    KSmartPtr<RFBFramebuffer> picture = connection->mainFrameBuffer();
    if (!picture || picture->size().width <= 0 || picture->size().height <= 0)
        return false;
    std::unique_lock<KRecursiveMutex> lock(picture->mutex());
    for (int y = 0; y < picture->size().height; ++y)
        for (int x = 0; x < picture->size().width; ++x) {
            const uint8_t* pixel = picture->bitmap()->rowPointer(y) + 4 * x;
            if (pixel[0] != red || pixel[1] != green || pixel[2] != blue)
                return false;
        }
    return true;
}

class DispatcherVUNETest : public DispatcherTestBase {
protected:
    bool waitForForm(VLConnection* record, const std::string& form) {
        return pumpUntil(
            [&] {
                return record->initDialogController() && record->initDialogController()->formName() == form &&
                       record->initDialogController()->qtDialog()->dialog()->isVisible();
            },
            kSessionWait);
    }
    static QDialog* dialogOf(VLConnection* record) { return record->initDialogController()->qtDialog()->dialog(); }
    // An entry for the peer over TCP, without sound, that logs on with the peer's user and
    // password.
    static KSmartPtr<VLPSettings> passwordEntry(const VUNEPeer& peer, const VUNEPeer::Options& options) {
        KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVLP"), KSTR("Vune"), KSTR("127.0.0.1"), nullptr);
        KSmartPtr<VLPSettings> entry(kQueryClass<VLPSettings>(made));
        if (!entry)
            return nullptr;
        entry->setPort(peer.port());
        entry->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
        entry->setBoolForKey(false, KSTR("vlp.enableSound"));
        entry->setIntForKey(6, KSTR("vlp.authType"));
        entry->setValueForKey(KString::stringWithUTF8String(options.user.c_str()), KSTR("vlp.username"));
        entry->setValueForKey(KString::stringWithUTF8String(options.password.c_str()), KSTR("vlp.password"));
        return entry;
    }
    static void type(VLConnection* record, const char* field, const std::string& text) {
        QLineEdit* found = dialogOf(record)->findChild<QLineEdit*>(QString::fromUtf8(field));
        ASSERT_NE(found, nullptr) << field;
        found->clear();
        QTest::keyClicks(found, QString::fromStdString(text));
    }
};

KSmartPtr<KDictionary> sessionWith(std::initializer_list<std::pair<const char*, const char*>> texts, bool console,
                                   bool root) {
    KSmartPtr<KMutableDictionary> session = KMutableDictionary::dictionary();
    for (const auto& text : texts)
        session->setObjectForKey(KString::stringWithUTF8String(text.second), KString::stringWithUTF8String(text.first));
    session->setObjectForKey(KNumber::numberWithBool(console), KSTR("isConsole"));
    session->setObjectForKey(KNumber::numberWithBool(root), KSTR("isRoot"));
    return session;
}

std::string textOf(KDictionary* item, const char* key) {
    KString* text = kQueryClass<KString>(item->objectForKey(KString::stringWithUTF8String(key)));
    return text && text->UTF8String() ? text->UTF8String() : "<none>";
}

bool flagOf(KDictionary* item, const char* key) {
    KNumber* number = kQueryClass<KNumber>(item->objectForKey(KString::stringWithUTF8String(key)));
    return number && number->boolValue();
}

}  // namespace

TEST(VLInitDialogController, TheVUNESessionListNamesEachSessionByItsUser) {
    struct Row {
        KSmartPtr<KDictionary> session;
        const char* name;
        bool isNew;
    };
    const std::vector<Row> rows = {
        {sessionWith({{"sessionID", "1"}, {"username", "ann"}, {"domain", "OFFICE"}, {"longUsername", "Ann Lee"}},
                     false, false),
         "Ann Lee (OFFICE\\ann)", false},
        {sessionWith({{"sessionID", "2"}, {"username", "ann"}, {"domain", "OFFICE"}}, false, false), "OFFICE\\ann",
         false},
        {sessionWith({{"sessionID", "3"}, {"username", "bob"}, {"longUsername", "bob"}}, true, false), "bob", false},
        {sessionWith({{"sessionID", "4"}}, true, true), "", false},
        {sessionWith({{"sessionID", "__newSession__"}, {"username", "x"}}, false, false), "Create new session", true},
    };
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (const Row& row : rows)
        list->addObject(row.session);
    list->addObject(KSTR("not a dictionary"));
    KSmartPtr<KArray> shown = VLVLPRequestAdapter::sessionListForRequester(list);
    ASSERT_EQ(shown->count(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        KDictionary* item = kQueryClass<KDictionary>(shown->objectPointerAtIndex(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(textOf(item, "name"), rows[i].name);
        EXPECT_EQ(textOf(item, "sessionID"), textOf(rows[i].session, "sessionID"));
        EXPECT_EQ(flagOf(item, "isNew"), rows[i].isNew);
        EXPECT_EQ(flagOf(item, "isConsole"), flagOf(rows[i].session, "isConsole"));
        EXPECT_EQ(flagOf(item, "isRoot"), flagOf(rows[i].session, "isRoot"));
    }
    EXPECT_EQ(VLVLPRequestAdapter::sessionListForRequester(nullptr)->count(), 0u);
}

TEST_F(DispatcherVUNETest, OfferedTypesThatCannotBeUsedAreAnErrorWithoutReconnect) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Vune"), 0);
    ASSERT_TRUE(record);
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    types->addObject(KNumber::numberWithInt(4));
    types->addObject(KNumber::numberWithInt(9));
    m_dispatcher->requestVLPAuth(record->serverConnection(), types);
    VLInitDialogController* controller = record->initDialogController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->formName(), "error");
    bool shown = false;
    for (QLabel* label : dialogOf(record)->findChildren<QLabel*>())
        shown = shown || label->text().contains(QStringLiteral("No available authentication types"));
    EXPECT_TRUE(shown);
    QPushButton* action = dialogOf(record)->findChild<QPushButton*>(QStringLiteral("initDialogAction"));
    EXPECT_TRUE(!action || !action->isVisible()) << "a reconnect choice is offered";

    // With a usable type the requester is shown, without the session token type.
    types->addObject(KNumber::numberWithInt(5));
    m_dispatcher->requestVLPAuth(record->serverConnection(), types);
    EXPECT_EQ(controller->formName(), "vunePassword");
    EXPECT_TRUE(dialogOf(record)->findChild<QRadioButton*>(QStringLiteral("authType5")));
    record = nullptr;
}

TEST_F(DispatcherVUNETest, TheUserAuthenticatesAndChoosesARemoteSessionInTheInitDialog) {
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.sessions = "console,s2";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    // Both questions and their answers pass the VUNE adapter's route.
    RecordingRequestAdapter::Registration recorder("vune", [](VLSessionRequestHost*, VLRemoteConnection* connection) {
        return kQueryClass<MVLRemoteConnectionVLP>(static_cast<KObject*>(connection)) != nullptr;
    });
    KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVLP"), KSTR("Vune"), KSTR("127.0.0.1"), nullptr);
    KSmartPtr<VLPSettings> entry(kQueryClass<VLPSettings>(made));
    ASSERT_TRUE(entry);
    entry->setPort(peer.port());
    entry->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
    entry->setBoolForKey(false, KSTR("vlp.enableSound"));
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(waitForForm(record, "vunePassword")) << record->initDialogController()->formName() << peer.logText();
    // The server offers 6, 5 and 9; the user never sees the session token type.
    EXPECT_FALSE(dialogOf(record)->findChild<QRadioButton*>(QStringLiteral("authType9")));
    QRadioButton* logon = dialogOf(record)->findChild<QRadioButton*>(QStringLiteral("authType6"));
    ASSERT_NE(logon, nullptr);
    logon->setChecked(true);
    type(record, "requesterUsername", options.user);
    type(record, "requesterPassword", options.password);
    QPushButton* connect = dialogOf(record)->findChild<QPushButton*>(QStringLiteral("initDialogAction"));
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(connect->isEnabled());
    connect->click();

    ASSERT_TRUE(waitForForm(record, "vuneSessionSelect"))
        << record->initDialogController()->formName() << peer.logText();
    EXPECT_TRUE(peer.waitForLine("credentials type=6 user=vunetester result=ok", 10)) << peer.logText();
    auto* requester = qobject_cast<VLVLPSessionSelectRequester*>(record->initDialogController()->qtDialog()->content());
    ASSERT_NE(requester, nullptr);
    QPushButton* chosen = nullptr;
    for (QPushButton* button : requester->buttons())
        if (button->text() == QStringLiteral("user-s2"))
            chosen = button;
    ASSERT_NE(chosen, nullptr) << "no button for the second session";
    chosen->click();
    EXPECT_TRUE(peer.waitForLine("session-select id=s2", 20)) << peer.logText();
    EXPECT_TRUE(pumpUntil([&] { return peer.waitForLine("start", 0); }, kSessionWait)) << peer.logText();
    const std::vector<std::string> expected = {"ask vunePassword", "answer vunePassword", "ask vuneSessionSelect",
                                               "answer vuneSessionSelect"};
    EXPECT_EQ(recorder.lines(), expected);
    // Watching only is told to the server, which offered to hear it.
    record->serverConnection()->setObserveMode(true);
    EXPECT_TRUE(pumpUntil([&] { return peer.waitForLine("message type=64 observe=1", 0); }, kSessionWait))
        << peer.logText();

    const std::string text = log->text();
    EXPECT_NE(text.find("init dialog: VLP Auth: data ready."), std::string::npos);
    for (const char* asked : {"requesting VLP auth type.", "requesting VLP session select."})
        EXPECT_NE(text.find(asked), std::string::npos) << asked;
    EXPECT_EQ(text.find(options.password), std::string::npos) << "the password is in the program's log";
    record = nullptr;
    m_dispatcher->terminate();
    settle();
    KLogger::release();
}

// A server that answers the hello and then says nothing more holds the session for as long as it
// holds the socket: the dialog keeps saying that it connects, and its Cancel ends the session at
// once, with no error shown.
TEST_F(DispatcherVUNETest, CancelInTheConnectingDialogEndsTheWaitForASilentServer) {
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fault = "silent-after-hello";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVLP"), KSTR("Vune"), KSTR("127.0.0.1"), nullptr);
    KSmartPtr<VLPSettings> entry(kQueryClass<VLPSettings>(made));
    ASSERT_TRUE(entry);
    entry->setPort(peer.port());
    entry->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
    entry->setBoolForKey(false, KSTR("vlp.enableSound"));
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(pumpUntil([&] { return peer.waitForLine("silent", 0); }, kSessionWait)) << peer.logText();
    const auto held = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    pumpUntil([&] { return std::chrono::steady_clock::now() > held; }, 5000);
    ASSERT_TRUE(waitForForm(record, "progress")) << record->initDialogController()->formName();
    QLabel* status = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Connecting..."));
    KSmartPtr<VLRemoteConnection> connection = record->serverConnection()->connection();
    VLRemoteConnectionVLP* vune = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_NE(vune, nullptr);
    EXPECT_FALSE(vune->isFinished());
    QPushButton* cancel = dialogOf(record)->findChild<QPushButton*>(QStringLiteral("initDialogDismiss"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isVisible());
    const auto clicked = std::chrono::steady_clock::now();
    cancel->click();
    EXPECT_TRUE(pumpUntil([&] { return vune->isFinished(); }, 2000)) << "the session still waits for the server";
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(2));
    EXPECT_FALSE(record->initDialogController()) << "the dialog stays after Cancel";
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    connection = nullptr;
    record = nullptr;
    m_dispatcher->terminate();
    settle();
}

// A video channel that sends no picture leaves the viewer waiting for the first one, for as long
// as the server holds the socket; closing the viewer window ends the session at once.
TEST_F(DispatcherVUNETest, ClosingTheViewerEndsTheWaitForAVideoChannelNeverAnswered) {
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fault = "no-frames";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    KSmartPtr<VLPSettings> entry = passwordEntry(peer, options);
    ASSERT_TRUE(entry);
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(pumpUntil([&] { return peer.waitForLine("silent", 0); }, kSessionWait)) << peer.logText();
    KSmartPtr<VLRemoteConnection> connection = record->serverConnection()->connection();
    VLRemoteConnectionVLP* vune = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_NE(vune, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return vune->state() == VLRemoteConnectionVLP::stateWaitFirstFrame; }, kSessionWait))
        << vune->state();
    const auto held = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    pumpUntil([&] { return std::chrono::steady_clock::now() > held; }, 5000);
    EXPECT_EQ(vune->state(), VLRemoteConnectionVLP::stateWaitFirstFrame);
    EXPECT_EQ(vune->framesShown(), 0u);
    EXPECT_FALSE(vune->isFinished());
    // The dialog says what is awaited.
    ASSERT_TRUE(waitForForm(record, "progress")) << record->initDialogController()->formName();
    QLabel* status = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Receiving screen..."));
    // What the viewer window does when the user closes it.
    VLServerConnection* server = record->serverConnection();
    ASSERT_NE(server->delegate(), nullptr);
    const auto closed = std::chrono::steady_clock::now();
    server->delegate()->connectionViewerClosed(server, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return vune->isFinished(); }, 2000)) << "the session still waits for the video";
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(2));
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    connection = nullptr;
    record = nullptr;
    m_dispatcher->terminate();
    settle();
}

// The peer drops a shown session; the session reconnects by itself and its first picture after
// the drop holds it until the dispatcher lets it go on, which it does at once: the session keeps
// showing what the server paints, and the dispatcher sees no second session (nothing saved or
// announced again, one window in the Window menu).
TEST_F(DispatcherVUNETest, ASessionThatReconnectsGoesOnAsTheSameSession) {
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fault = "drop";
    options.videoFills = true;
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    ScopedAppBool autoReconnect("enableAutoreconnect", true);
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    windowMenuCalls().clear();
    KSmartPtr<VLPSettings> entry = passwordEntry(peer, options);
    ASSERT_TRUE(entry);
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    VLServerConnection* server = record->serverConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; }, kSessionWait))
        << server->state() << peer.logText();
    KSmartPtr<VLRemoteConnection> connection = server->connection();
    VLRemoteConnectionVLP* vune = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_NE(vune, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return vune->state() == VLRemoteConnectionVLP::statePlaying; }, kSessionWait));
    ASSERT_EQ(windowMenuCalls().size(), 1u);

    std::FILE* trigger = std::fopen((peer.runDirectory() + "/drop").c_str(), "w");
    ASSERT_TRUE(trigger);
    std::fclose(trigger);
    ASSERT_TRUE(pumpUntil([&] { return peer.waitForLine("drop", 0); }, kSessionWait)) << peer.logText();
    ASSERT_TRUE(pumpUntil([&] { return peer.lines("token result=ok").size() == 1; }, kSessionWait)) << peer.logText();
    ASSERT_TRUE(pumpUntil(
        [&] { return !vune->isReconnecting() && vune->state() == VLRemoteConnectionVLP::statePlaying; }, kSessionWait))
        << vune->state();
    // The pictures the server paints after the reconnection are shown: the new connection's
    // channel paints the screen, and the session's picture becomes that colour.
    const uint64_t shown = vune->framesShown();
    ASSERT_TRUE(peer.fill(0x3366cc));
    EXPECT_TRUE(pumpUntil([&] { return peer.lines("video-fill colour=3366cc").size() == 1; }, kSessionWait))
        << peer.logText();
    EXPECT_TRUE(
        pumpUntil([&] { return vune->framesShown() > shown && paintedIn(vune, 0x33, 0x66, 0xcc); }, kSessionWait))
        << peer.logText();
    EXPECT_EQ(server->connection(), connection.get());
    EXPECT_EQ(server->state(), kVLServerConnectionFramebufferFetched);
    EXPECT_EQ(windowMenuCalls().size(), 1u) << "the session's window was announced again";
    const std::string text = log->text();
    size_t established = 0;
    for (size_t at = text.find("} fetched framebuffer."); at != std::string::npos;
         at = text.find("} fetched framebuffer.", at + 1))
        ++established;
    EXPECT_EQ(established, 1u) << "the dispatcher took the reconnection for a new session";
    EXPECT_NE(text.find("CALLBACK: reconnected session fetched framebuffer."), std::string::npos);
    EXPECT_EQ(m_dispatcher->connections()->count(), 1u);
    connection = nullptr;
    m_dispatcher->connectionViewerClosed(server, nullptr);
    record = nullptr;
    m_dispatcher->terminate();
    settle();
    KLogger::release();
}
