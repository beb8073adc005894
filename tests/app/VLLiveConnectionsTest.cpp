// The dispatcher's live connections by entry: their state, reusing a connection instead of
// opening a second one, file-transfer connections beside viewer connections, ending and updating
// an entry's connection, and keyboard state handed to the connections.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "core/KArray.h"

namespace {

KSmartPtr<RFBSettings> entryWithUID(const char* uid) {
    KSmartPtr<RFBSettings> settings = fakeEntry(uid);
    settings->setServerUid(KString::stringWithUTF8String(uid));
    return settings;
}

class LiveConnectionsTest : public DispatcherTestBase {
protected:
    void TearDown() override {
        clearServerEntries();
        DispatcherTestBase::TearDown();
    }

    uint64_t count() const { return m_dispatcher->connections()->count(); }
    KSmartPtr<VLConnection> recordAt(uint64_t index) {
        return kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(index));
    }
};

}  // namespace

TEST_F(LiveConnectionsTest, ASecondRequestForAnEntryReusesItsConnection) {
    KSmartPtr<RFBSettings> a = entryWithUID("A");
    EXPECT_EQ(m_dispatcher->connectionStateForServer(KSTR("A")), 0);
    EXPECT_FALSE(m_dispatcher->reactivateConnection(a));
    m_dispatcher->establishConnectionWithArguments(a, false, false, false);
    ASSERT_EQ(count(), 1u);
    KSmartPtr<VLConnection> record = recordAt(0);
    EXPECT_GE(m_dispatcher->connectionStateForServer(KSTR("A")), 1);
    EXPECT_TRUE(m_dispatcher->hasConnectionForServer(KSTR("A")));
    EXPECT_FALSE(m_dispatcher->hasConnectionForServer(KSTR("B")));
    EXPECT_FALSE(m_dispatcher->hasConnectionForServer(nullptr));
    EXPECT_EQ(m_dispatcher->connectionForServerUid(KSTR("A")).get(), record.get());
    EXPECT_FALSE(m_dispatcher->connectionForServerUid(KSTR("B")));
    // Still at the start and once live: the same record is brought to the front.
    m_dispatcher->establishConnectionWithArguments(entryWithUID("A"), true, false, false);
    EXPECT_EQ(count(), 1u);
    makeLive(record);
    EXPECT_EQ(m_dispatcher->connectionStateForServer(KSTR("A")), kVLServerConnectionFramebufferFetched);
    m_dispatcher->establishConnectionWithArguments(entryWithUID("A"), false, false, false);
    EXPECT_EQ(count(), 1u);
    ASSERT_TRUE(record->viewer());
    EXPECT_EQ(m_dispatcher->connectionForViewer(record->viewer()).get(), record.get());
    EXPECT_FALSE(m_dispatcher->connectionForViewer(nullptr));
    // Another entry opens a connection of its own.
    m_dispatcher->establishConnectionWithArguments(entryWithUID("B"), false, false, false);
    EXPECT_EQ(count(), 2u);
    record = nullptr;
}

TEST_F(LiveConnectionsTest, FileTransferAndViewerConnectionsStandSideBySide) {
    struct Row {
        bool fileTransferFirst;
    };
    for (const Row row : {Row{false}, Row{true}}) {
        KSmartPtr<RFBSettings> a = entryWithUID("A");
        if (row.fileTransferFirst)
            m_dispatcher->startFileTransferConnection(a);
        else
            m_dispatcher->establishConnectionWithArguments(a, false, false, false);
        ASSERT_EQ(count(), 1u);
        if (row.fileTransferFirst)
            m_dispatcher->establishConnectionWithArguments(a, false, false, false);
        else
            m_dispatcher->startFileTransferConnection(a);
        ASSERT_EQ(count(), 2u) << row.fileTransferFirst;
        uint32_t transfers = 0;
        for (uint64_t i = 0; i < count(); ++i)
            transfers += (recordAt(i)->flags() & kVLConnectionFlagFileTransferOnly) ? 1 : 0;
        EXPECT_EQ(transfers, 1u);
        // A second request of either kind opens nothing more.
        m_dispatcher->startFileTransferConnection(a);
        m_dispatcher->establishConnectionWithArguments(a, false, false, false);
        EXPECT_EQ(count(), 2u) << row.fileTransferFirst;
        while (count() > 0)
            m_dispatcher->dropConnection(recordAt(0), nullptr);
        settle();
    }
}

TEST_F(LiveConnectionsTest, AConnectionToACloudComputersConnectionCountsForTheComputer) {
    KSmartPtr<RFBSettings> computer = entryWithUID("machine-7");
    addCloudAddress("machine-7 VNC", computer);
    m_dispatcher->establishConnectionWithArguments(entryWithUID("machine-7 VNC"), false, false, false);
    ASSERT_EQ(count(), 1u);
    EXPECT_TRUE(m_dispatcher->hasConnectionForServer(KSTR("machine-7 VNC")));
    EXPECT_TRUE(m_dispatcher->hasConnectionForServer(KSTR("machine-7")));
    EXPECT_FALSE(m_dispatcher->hasConnectionForServer(KSTR("machine-8")));
}

TEST_F(LiveConnectionsTest, ModifiersAndCapsLockReachTheRightConnections) {
    KSmartPtr<VLConnection> focused = m_dispatcher->openConnection(entryWithUID("A"), 0);
    KSmartPtr<VLConnection> other = m_dispatcher->openConnection(entryWithUID("B"), 0);
    ASSERT_TRUE(focused && other);
    // Nothing reaches a connection that is not live yet.
    m_dispatcher->modifierChanged(KSTR("modifier_shift"), false);
    EXPECT_TRUE(fakeOf(focused->serverConnection())->calls().size() == 1u);  // only "start"
    makeLive(focused);
    makeLive(other);
    m_dispatcher->connectionFocused(focused->serverConnection());
    ASSERT_EQ(m_dispatcher->focusedConnection(), focused.get());
    KSmartPtr<FakeConnection> focusedFake = fakeOf(focused->serverConnection());
    KSmartPtr<FakeConnection> otherFake = fakeOf(other->serverConnection());

    struct Row {
        std::function<void()> act;
        const char* call;
        bool reachesFocused;
        bool reachesOther;
    };
    const Row rows[] = {
        {[&] { m_dispatcher->modifierChanged(KSTR("modifier_ctrl"), true); },
         "changeKeyModifierState modifier_ctrl down", true, false},
        {[&] { m_dispatcher->modifierChanged(KSTR("modifier_ctrl"), false); },
         "changeKeyModifierState modifier_ctrl up", true, true},
        {[&] { m_dispatcher->releaseCapsLockOnAllConnections(true, true, true); }, "changeCapsLockState 111", true,
         false},
        {[&] { m_dispatcher->releaseCapsLockOnAllConnections(false, false, true); }, "changeCapsLockState 001", true,
         true},
    };
    for (const Row& row : rows) {
        row.act();
        EXPECT_EQ(focusedFake->called(row.call), row.reachesFocused) << row.call;
        EXPECT_EQ(otherFake->called(row.call), row.reachesOther) << row.call;
    }
    focused = nullptr;
    other = nullptr;
}

TEST_F(LiveConnectionsTest, DisconnectingAndUpdatingAnEntrysConnection) {
    KSmartPtr<VLConnection> starting = m_dispatcher->openConnection(entryWithUID("A"), 0);
    KSmartPtr<VLConnection> live = m_dispatcher->openConnection(entryWithUID("B"), 0);
    makeLive(live);
    KSmartPtr<FakeConnection> liveFake = fakeOf(live->serverConnection());

    // Unknown entries change nothing.
    m_dispatcher->disconnectFromServer(entryWithUID("X"));
    m_dispatcher->updateCategoryInLiveSettings(KSTR("X"), KSTR("group-1"));
    EXPECT_EQ(count(), 2u);
    EXPECT_FALSE(liveFake->called("applyLiveSettings group-1"));

    m_dispatcher->updateCategoryInLiveSettings(KSTR("B"), KSTR("group-1"));
    EXPECT_TRUE(liveFake->called("applyLiveSettings group-1"));

    // A connection without a viewer is dropped; a live one asks its viewer to close.
    m_dispatcher->disconnectFromServer(entryWithUID("A"));
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(recordAt(0).get(), live.get());
    m_dispatcher->disconnectFromServer(entryWithUID("B"));
    const std::vector<std::string> calls = VLViewerStandIn::madeViewers().at(0)->calls();
    EXPECT_EQ(calls.back(), "close");
    starting = nullptr;
    live = nullptr;
}
