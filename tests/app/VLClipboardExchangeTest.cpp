// The clipboard between the local desktop and a session, with the scripted connection and the
// real Qt clipboard of the test display: automatic sync of local changes, the user's send and
// fetch, the server's requests for local data (answered only while automatic sync is on or
// right after the user sent), the server's promises and data, and the echo between the two.
#include "DispatcherTestSupport.h"

#include "core/KDictionary.h"
#include "serialization/KPropertyListWriter.h"
#include "shell/VLClipboardItems.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& entry : calls)
        if (entry == call)
            return true;
    return false;
}

size_t countPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& entry : calls)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

struct SyncSettings {
    bool available;
    bool enabled;
    bool promises;
};

class ClipboardExchangeTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        setLocalText("local text");
    }

    static void setLocalText(const char* text) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text), QClipboard::Clipboard);
    }
    static std::string localText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString(); }
    static void postLocalChange() {
        KNotificationCenter::defaultCenter()->postNotificationName(KSTR("VLLocalPasteboardModified"), nullptr, nullptr);
    }

    // A session on the scripted connection, live (with its viewer) unless asked otherwise.
    void open(const SyncSettings& sync, uint32_t flags = 0, bool live = true) {
        m_record = m_dispatcher->openConnection(fakeEntry("Clipboard"), flags);
        ASSERT_TRUE(m_record);
        m_server = m_record->serverConnection();
        m_fake = fakeOf(m_server);
        ASSERT_TRUE(m_fake);
        KSmartPtr<RFBServerSettings> settings = m_server->currentSettings();
        ASSERT_TRUE(settings);
        settings->setClipboardAutoSyncAvailable(sync.available);
        settings->setClipboardAutoSyncEnabled(sync.enabled);
        settings->setClipboardCanSendPromises(sync.promises);
        if (!live)
            return;
        m_fake->fireAuth(0);
        settle();
        m_fake->fireFramebuffer();
        ASSERT_TRUE(pumpUntil([&] { return m_server->sessionActive() && m_record->viewer(); }));
    }

    std::vector<std::string> viewerCalls() {
        std::vector<KSmartPtr<VLViewerStandIn>> viewers = VLViewerStandIn::madeViewers();
        return viewers.empty() ? std::vector<std::string>() : viewers.back()->calls();
    }

    void TearDown() override {
        m_fake = nullptr;
        m_server = nullptr;
        m_record = nullptr;
        DispatcherTestBase::TearDown();
    }

    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLServerConnection> m_server;
    KSmartPtr<FakeConnection> m_fake;
};

TEST_F(ClipboardExchangeTest, ALocalChangeIsSentOnlyWithAutomaticSyncAndNotWhileObserving) {
    struct Row {
        const char* name;
        SyncSettings sync;
        uint32_t flags;
        const char* sent;  // null: nothing sent
    } rows[] = {
        {"sync, whole clipboard", {true, true, false}, 0, "sendClipboardData types"},
        {"sync, promises", {true, true, true}, 0, "sendClipboardPromises types"},
        {"sync not enabled", {true, false, false}, 0, nullptr},
        {"sync not available", {false, true, false}, 0, nullptr},
        {"observing", {true, true, false}, kVLConnectionFlagObserve, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(row.sync, row.flags);
        postLocalChange();
        const std::vector<std::string> calls = m_fake->calls();
        if (row.sent) {
            EXPECT_EQ(countPrefix(calls, row.sent), 1u) << testing::PrintToString(calls);
            EXPECT_EQ(countPrefix(calls, "sendClipboard"), 1u);
        } else {
            EXPECT_EQ(countPrefix(calls, "sendClipboard"), 0u) << testing::PrintToString(calls);
        }
        m_fake = nullptr;
        m_server = nullptr;
        m_record = nullptr;
        m_dispatcher->terminate();
        VLViewerStandIn::resetMadeViewers();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

TEST_F(ClipboardExchangeTest, TheServersRequestIsAnsweredOnlyWithSyncOrRightAfterTheUserSent) {
    const std::vector<std::string> textFirst = {"public.png", VLClipboardItems::kTypeUTF8Text};
    struct Row {
        const char* name;
        bool sync;
        bool userSent;
        double window;
        bool emptyLocal;
        const std::vector<std::string>* types;
        const char* answer;  // null: not answered
    } rows[] = {
        {"sync, every type", true, false, 15, false, nullptr, "; text local text"},
        {"sync, two types, the first readable one wins", true, false, 15, false, &textFirst, "; text local text"},
        {"sync, nothing readable: an empty clipboard", true, false, 15, true, nullptr, "sendClipboardData types"},
        {"no sync, the user did not send", false, false, 15, false, nullptr, nullptr},
        {"no sync, right after the user sent", false, true, 15, false, nullptr, "; text local text"},
        {"no sync, the user sent too long ago", false, true, -1, false, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setLocalText("local text");
        open({row.sync, row.sync, false});
        m_server->setClipboardPullWindow(row.window);
        if (row.userSent) {
            m_server->sendClipboard();
            EXPECT_TRUE(contains(viewerCalls(), "clipboardSending"));
        }
        if (row.emptyLocal)
            QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        const size_t before = countPrefix(m_fake->calls(), "sendClipboardData");
        m_fake->fireClipboardRequest(row.types);
        settle();
        const std::vector<std::string> calls = m_fake->calls();
        if (row.answer) {
            ASSERT_EQ(countPrefix(calls, "sendClipboardData"), before + 1) << testing::PrintToString(calls);
            const std::string& answer = calls.back();
            EXPECT_NE(answer.find(row.answer), std::string::npos) << answer;
            if (row.emptyLocal) {
                EXPECT_EQ(answer, "sendClipboardData types");
            }
        } else {
            EXPECT_EQ(countPrefix(calls, "sendClipboardData"), before) << testing::PrintToString(calls);
        }
        m_fake = nullptr;
        m_server = nullptr;
        m_record = nullptr;
        m_dispatcher->terminate();
        VLViewerStandIn::resetMadeViewers();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

TEST_F(ClipboardExchangeTest, TheUsersSendAndFetchTellTheViewerHowTheyWent) {
    open({true, false, false});
    m_server->sendClipboard();
    ASSERT_EQ(countPrefix(m_fake->calls(), "sendClipboardData"), 1u) << testing::PrintToString(m_fake->calls());
    EXPECT_NE(m_fake->calls().back().find("; text local text"), std::string::npos) << m_fake->calls().back();
    m_fake->fireClipboardSent(0);
    m_fake->fireClipboardSent(-5);
    settle();
    m_fake->clipboardResult = -8;
    m_server->sendClipboard();
    m_server->getClipboard();
    m_fake->clipboardResult = 0;
    m_server->getClipboard();
    EXPECT_TRUE(contains(m_fake->calls(), "requestClipboard all"));
    m_fake->clipboardAllowed = false;
    m_server->sendClipboard();
    const std::vector<std::string> expected = {
        "clipboardSending",           "clipboardSent",      "clipboardSendingError -5", "clipboardSendingError -8",
        "clipboardReceivingError -8", "clipboardRequested", "clipboardSendingError -1"};
    std::vector<std::string> clipboardCalls;
    for (const std::string& call : viewerCalls())
        if (call.compare(0, 9, "clipboard") == 0)
            clipboardCalls.push_back(call);
    EXPECT_EQ(clipboardCalls, expected);
}

TEST_F(ClipboardExchangeTest, RemoteDataIsStoredLocallyOnlyOnceLiveAndIsNotSentBack) {
    // Before the first frame buffer nothing the server sends is taken.
    open({true, true, false}, 0, false);
    m_fake->fireClipboardReceived("too early", 0);
    m_fake->fireClipboardPromises({VLClipboardItems::kTypeUTF8Text});
    settle();
    EXPECT_EQ(localText(), "local text");
    EXPECT_EQ(countPrefix(m_fake->calls(), "requestClipboard"), 0u);

    m_fake->fireAuth(0);
    settle();
    m_fake->fireFramebuffer();
    ASSERT_TRUE(pumpUntil([&] { return m_server->sessionActive(); }));
    m_fake->fireClipboardPromises({VLClipboardItems::kTypeUTF8Text});
    settle();
    EXPECT_TRUE(contains(m_fake->calls(), std::string("requestClipboard types ") + VLClipboardItems::kTypeUTF8Text));
    m_fake->fireClipboardReceiving();
    m_fake->fireClipboardReceived("from the server", 0);
    settle();
    EXPECT_EQ(localText(), "from the server");
    EXPECT_TRUE(m_server->skipsNextPasteboardChange());

    // The change the session made itself is skipped once; the next one is sent.
    postLocalChange();
    EXPECT_EQ(countPrefix(m_fake->calls(), "sendClipboard"), 0u);
    setLocalText("typed here");
    postLocalChange();
    EXPECT_EQ(countPrefix(m_fake->calls(), "sendClipboardData"), 1u);

    m_fake->fireClipboardReceived("broken", -5);
    settle();
    EXPECT_EQ(localText(), "typed here");
    const std::vector<std::string> calls = viewerCalls();
    EXPECT_TRUE(contains(calls, "clipboardReceiving"));
    EXPECT_TRUE(contains(calls, "clipboardReceived"));
    EXPECT_TRUE(contains(calls, "clipboardReceivingError -5"));
}

TEST_F(ClipboardExchangeTest, PromisesOfFilesRequestNothingAndSkipTheNextLocalChange) {
    open({true, true, false});
    m_fake->fireClipboardPromises({VLClipboardItems::kTypeFileContractProposal});
    settle();
    EXPECT_EQ(countPrefix(m_fake->calls(), "requestClipboard"), 0u);
    EXPECT_TRUE(contains(viewerCalls(), "clipboardReceived"));
    EXPECT_TRUE(m_server->skipsNextPasteboardChange());
}

TEST_F(ClipboardExchangeTest, PromisesWithAFileContractRequestNothingAndSkipTheNextLocalChange) {
    open({true, true, false});
    KSmartPtr<VLClipboard> offered = kNew<VLClipboard>();
    offered->setDataForType(KSTR(VLClipboardItems::kTypeUTF8Text).get(), nullptr);
    KSmartPtr<KMutableDictionary> contract = KMutableDictionary::mutableDictionary();
    contract->setObjectForKey(KSTR("report.pdf").get(), KSTR("name").get());
    offered->setFileContract(KPropertyListWriter::dataWithPropertyList(contract.get()).get());
    ASSERT_TRUE(offered->fileContract());
    m_fake->fireClipboardPromises(offered.get());
    settle();
    EXPECT_EQ(countPrefix(m_fake->calls(), "requestClipboard"), 0u);
    EXPECT_TRUE(contains(viewerCalls(), "clipboardReceived"));
    EXPECT_TRUE(m_server->skipsNextPasteboardChange());
}

TEST_F(ClipboardExchangeTest, EventsOfADroppedConnectionDoNothing) {
    open({true, true, false});
    KSmartPtr<FakeConnection> old = m_fake;
    m_server->drop();
    m_server->sendClipboard();
    m_server->getClipboard();
    postLocalChange();
    settle();
    EXPECT_EQ(countPrefix(old->calls(), "sendClipboard"), 0u);
    EXPECT_EQ(countPrefix(old->calls(), "requestClipboard"), 0u);
    EXPECT_EQ(localText(), "local text");
}

}  // namespace
