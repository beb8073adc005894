// ACTION requests carried out by the real dispatcher: curl opens a session on an entry or on a
// cloud computer's connection (a quick connect for a computer the list does not hold), the
// multi-viewer on an entry and the chat with a cloud computer; an action without its target says
// so instead of answering success.
#include "webapi/WDispatcher.h"

#include "../AppTestDoubles.h"
#include "../DispatcherTestSupport.h"
#include "../MultiViewerTestSupport.h"

#include "core/KArray.h"
#include "core/KString.h"
#include "entries/VLServerInfo.h"
#include "net/KSocketEndpoint.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"

#include "../../KeFoundation/TestProcess.h"
#include "../../support/TestSkips.h"

#include <atomic>
#include <thread>

namespace {

class WDispatcherActionsTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        if (run("command -v curl").empty())
            SKIP_OR_FAIL_IN_CI() << "curl is missing";
        KSmartPtr<RFBServerSettings> desk = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("Desk"), KSTR("desk.invalid"), nullptr);
        desk->setServerUid(KSTR("A"));
        addStoredServer(desk);
        // The cloud computer M1 with a VUNE and a VNC service.
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(
            KSTR("Office"), KSTR("M1")->stringByAppendingString(RFBServerSettings::cloudHostSuffix()));
        info->addConnection(KSTR("connectionTypeVLP"), 0);
        info->addConnection(KSTR("connectionTypeVNC"), 5900);
        info->setVlpService(true);
        info->setOnline(true);
        m_office = VLCloudSettings::cloudSettingsWithServerInfo(info, nullptr);
        ASSERT_TRUE(m_office);
        addStoredServer(m_office);

        m_api = kNew<WDispatcher>(VLServerList::sharedServerList().get(), m_dispatcher.get());
        m_api->setEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0));
        m_api->setAuthCredentials(KSTR("api"), KSTR("pw-actions"));
        m_api->start();
        ASSERT_TRUE(pumpUntil([&] { return m_api->listeningPort() > 0; }, 30000));
        m_base = " -u api:pw-actions 'http://127.0.0.1:" + std::to_string(m_api->listeningPort());
        appCalls().clear();
    }
    void TearDown() override {
        if (m_api)
            m_api->stop();
        m_api = nullptr;
        m_office = nullptr;
        clearServerEntries();
        appCalls().clear();
        DispatcherTestBase::TearDown();
    }

    std::string action(const std::string& path) {
        std::atomic<bool> done{false};
        std::string out;
        std::thread worker([&] {
            out = run("curl -s -m 20 -w '\\n%{http_code}' -X ACTION" + m_base + path + "'");
            done = true;
        });
        pumpUntil([&] { return done.load(); }, 60000);
        worker.join();
        return out;
    }
    // The entry UIDs of the dispatcher's sessions, in order.
    std::string sessions() {
        std::string all;
        for (uint64_t i = 0; i < m_dispatcher->connections()->count(); ++i) {
            VLConnection* record = kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(i));
            VLServerConnection* connection = record ? record->serverConnection() : nullptr;
            KSmartPtr<KString> uid =
                connection && connection->settings() ? connection->settings()->serverUid() : nullptr;
            all += (all.empty() ? "" : ",") + std::string(uid ? uid->UTF8String() : "?");
        }
        return all;
    }

    KSmartPtr<VLCloudSettings> m_office;
    KSmartPtr<WDispatcher> m_api;
    std::string m_base;
};

}  // namespace

TEST_F(WDispatcherActionsTest, SessionsOpenOnEntriesAndCloudConnections) {
    EXPECT_EQ(action("/connection/A/control"), "{}\n200");
    EXPECT_EQ(sessions(), "A");
    // The computer's VUNE connection, the default, and its VNC one.
    EXPECT_EQ(action("/computer/M1/control"), "{}\n200");
    EXPECT_EQ(action("/computer/M1/observe?protocol=vnc"), "{}\n200");
    EXPECT_EQ(sessions(), "A,M1 VUNE,M1 VNC");
    // A computer the list does not hold is reached by its machine: a quick connect, VUNE only.
    EXPECT_EQ(action("/computer/M9/control"), "{}\n200");
    EXPECT_EQ(sessions(), "A,M1 VUNE,M1 VNC,M9 VUNE");
    EXPECT_EQ(action("/computer/M9/control?protocol=rdp"), "{\"error\":\"Action failed\"}\n500");
    EXPECT_EQ(action("/connection/nothing/control"), "{\"error\":\"Action failed\"}\n500");
    EXPECT_EQ(sessions(), "A,M1 VUNE,M1 VNC,M9 VUNE");
}

TEST_F(WDispatcherActionsTest, ChatOpensWithTheCloudComputerOnly) {
    const std::string machine = "main.startChatWithServer M1";
    EXPECT_EQ(action("/computer/M1/chat"), "{}\n200");
    EXPECT_EQ(action("/connection/" + std::string(m_office->serverUid()->UTF8String()) + "/chat"), "{}\n200");
    EXPECT_EQ(appCalls(), (std::vector<std::string>{machine, machine}));
    appCalls().clear();
    // An entry that is no cloud computer has no one to chat with.
    EXPECT_EQ(action("/connection/A/chat"), "{\"error\":\"Action failed\"}\n500");
    EXPECT_TRUE(appCalls().empty());
}

TEST_F(WDispatcherActionsTest, TheMultiViewerOpensOnTheEntry) {
    RecordingMultiViewerFront::registerOnce();
    EXPECT_EQ(action("/connection/nothing/multiview"), "{\"error\":\"Connection not found\"}\n404");
    EXPECT_EQ(m_dispatcher->multiViewerControllers()->count(), 0u);
    EXPECT_EQ(action("/connection/A/multiview"), "{}\n200");
    EXPECT_EQ(m_dispatcher->multiViewerControllers()->count(), 1u);
    EXPECT_EQ(action("/computer/M1/multiview"), "{}\n200");
    EXPECT_EQ(m_dispatcher->multiViewerControllers()->count(), 2u);
}
