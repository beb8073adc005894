// The HTTP interface's cloud computers: a server list signed in to the tests' cloud service
// holds the account's computer "m-1" (VNC on 5900 and 5901, RDP, VUNE), and curl reads it, its
// connections and their settings, changes and clears them (on disk, where the storage finds them
// again) and removes them, the computer's removal going to the cloud service.
#include "webapi/WDispatcher.h"

#include "../../KeModules/CloudTestLoop.h"
#include "../../KeModules/FakeCloudService.h"
#include "../AppTestDoubles.h"

#include "KKeychainMemory.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfoConnection.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KJSON.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "shell/VLDispatcher.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/TestProcess.h"
#include "../../support/TestSkips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {

KSmartPtr<KString> str(const std::string& value) { return KString::stringWithUTF8String(value.c_str()); }

KSmartPtr<KMutableDictionary> okReply() {
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::mutableDictionary();
    answer->setObjectForKey(KNumber::numberWithInt(0), str("status"));
    return answer;
}

KSmartPtr<KMutableDictionary> service(const char* name, int port) {
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str(name), str("name"));
    record->setObjectForKey(KNumber::numberWithInt(port), str("port"));
    return record;
}

class WDispatcherCloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (run("command -v curl").empty())
            SKIP_OR_FAIL_IN_CI() << "curl is missing";
        ASSERT_TRUE(m_folder.valid());
        ASSERT_GT(m_service.port(), 0);
        m_service.setReply("/api/register", fakecloud::plistReply(fakecloud::registerReplyDictionary(1)));
        KSmartPtr<KMutableDictionary> office = KMutableDictionary::mutableDictionary();
        office->setObjectForKey(str("m-1"), str("machineuid"));
        office->setObjectForKey(str("Office"), str("name"));
        office->setObjectForKey(KNumber::trueNumber(), str("is_online"));
        KSmartPtr<KMutableArray> services = KMutableArray::array();
        services->addObject(service("vnc", 5900));
        services->addObject(service("vnc", 5901));
        services->addObject(service("rdp", 3389));
        services->addObject(service("vlp", 0));
        office->setObjectForKey(services, str("services"));
        KSmartPtr<KMutableDictionary> listed = okReply();
        listed->setObjectForKey(KMutableArray::arrayWithObject(office), str("machines"));
        m_service.setReply("/api/machinelist", fakecloud::plistReply(listed));
        KSmartPtr<KMutableDictionary> timeout = okReply();
        timeout->setObjectForKey(str("timeout"), str("msgtype"));
        fakecloud::Reply idle = fakecloud::plistReply(timeout);
        idle.delayMs = 150;
        m_service.setReply("/api/machinelistupdate", idle);
        for (const char* path : {"/api/removemachine", "/api//updatemachine"})
            m_service.setReply(path, fakecloud::plistReply(okReply()));

        KSmartPtr<KMutableDictionary> signIn = KMutableDictionary::mutableDictionary();
        signIn->setObjectForKey(str("access-1"), str("gsAccessToken"));
        ASSERT_GE(m_keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(signIn), str("gsauth")), 0);
        m_list = kNew<VLServerList>(m_keychain);
        m_list->setUp(m_folder.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                      str("com.kestal.velmoralinux"), str("vl-l"), str("1.0"));
        m_list->setGSURL(str("http://127.0.0.1:9/"));
        m_list->start();
        m_list->setGSURL(str(m_service.baseURL()));
        ASSERT_TRUE(m_main.pumpUntil([&] { return m_list->storedServerWithMachineUID(str("m-1")); }));

        m_api = kNew<WDispatcher>(m_list.get(), VLDispatcher::sharedDispatcher().get());
        m_api->setEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0));
        m_api->setAuthCredentials(KSTR("api"), KSTR("pw-cloud"));
        m_api->start();
        ASSERT_TRUE(m_main.pumpUntil([&] { return m_api->listeningPort() > 0; }));
        m_base = " -u api:pw-cloud 'http://127.0.0.1:" + std::to_string(m_api->listeningPort());
        appCalls().clear();
    }
    void TearDown() override {
        if (m_api)
            m_api->stop();
        if (m_list) {
            m_list->stop();
            m_list = nullptr;
        }
        m_service.stop();
        appCalls().clear();
    }

    // curl's answer: the body, a line feed and the status.
    std::string curl(const std::string& method, const std::string& path, const std::string& body = std::string()) {
        std::string command = "curl -s -m 20 -w '\\n%{http_code}' -X " + method;
        if (!body.empty())
            command += " -H 'Content-Type: application/json' -d '" + body + "'";
        command += m_base + path + "'";
        std::atomic<bool> done{false};
        std::string out;
        std::thread worker([&] {
            out = run(command);
            done = true;
        });
        m_main.pumpUntil([&] { return done.load(); }, 60);
        worker.join();
        return out;
    }
    static KSmartPtr<KObject> bodyOf(const std::string& answer) {
        return KJSON::objectWithString(str(answer.substr(0, answer.rfind('\n'))));
    }
    static std::string statusOf(const std::string& answer) { return answer.substr(answer.rfind('\n') + 1); }

    // The settings of m-1's connection as the storage keeps them on disk.
    KSmartPtr<RFBServerSettings> storedConnection(const char* type, int64_t port) {
        KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(str(type), port);
        return m_list->storage() ? m_list->storage()->loadSubsettings(str("m-1"), connection) : nullptr;
    }
    bool fileNamed(const std::string& part) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(m_folder.path("data")))
            if (item.path().filename().string().find(part) != std::string::npos)
                return true;
        return false;
    }

    cloudtest::MainThread m_main;
    fakecloud::Service m_service;
    TemporaryDirectory m_folder;
    KSmartPtr<KKeychainMemory> m_keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLServerList> m_list;
    KSmartPtr<WDispatcher> m_api;
    std::string m_base;
};

}  // namespace

TEST_F(WDispatcherCloudTest, TheComputerItsConnectionsAndTheirSettingsAreRead) {
    std::string answer = curl("GET", "/computer/m-1");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    KSmartPtr<KObject> body = bodyOf(answer);
    KDictionary* record = kQueryClass<KDictionary>(body);
    ASSERT_TRUE(record) << answer;
    EXPECT_STREQ(KString::UTF8String(record->stringForKey(KSTR("name")).get()), "Office");
    for (const char* hidden : {"uid", "serverUid", "agent.machineUID"})
        EXPECT_FALSE(record->objectForKey(str(hidden))) << hidden;

    // In the computer's order; a port only where it is not the protocol's own.
    EXPECT_EQ(curl("GET", "/computer/m-1/connections"),
              "[{\"protocol\":\"vnc\"},{\"protocol\":\"vune\"},{\"port\":5901,\"protocol\":\"vnc\"},"
              "{\"protocol\":\"rdp\"}]\n200");
    // The group list shows the computer with the same connections.
    answer = curl("GET", "/group/__allServers__");
    EXPECT_NE(answer.find("\"computer_id\":\"m-1\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("{\"port\":5901,\"protocol\":\"vnc\"}"), std::string::npos) << answer;
    answer = curl("GET", "/group/__allServers__?output=html");
    EXPECT_NE(answer.find("<tr><td>cloud</td><td>Office</td><td>m-1</td><td>vnc5900 vune vnc5901 rdp3389 </td>"
                          "<td><a href=\"/actions/\">actions</a></td></tr>"),
              std::string::npos)
        << answer;

    // A connection's settings, without what the computer itself says.
    for (const char* spec : {"vnc_5901", "VNC_5901", "vnc", "rdp", "vune"}) {
        SCOPED_TRACE(spec);
        answer = curl("GET", std::string("/computer/m-1/") + spec);
        ASSERT_EQ(statusOf(answer), "200") << answer;
        body = bodyOf(answer);
        record = kQueryClass<KDictionary>(body);
        ASSERT_TRUE(record) << answer;
        for (const char* hidden : {"address", "port", "name", "connectionType", "serverUid", "uid"})
            EXPECT_FALSE(record->objectForKey(str(hidden))) << hidden << " in " << answer;
    }

    const struct {
        const char* path;
        const char* answer;
    } failures[] = {
        {"/computer", "{\"error\":\"Bad path\"}\n404"},
        {"/computer/m-9", "{\"error\":\"Computer not found\"}\n404"},
        {"/computer/m-9/actions", "{\"error\":\"No actions\"}\n400"},
        {"/computer/m-1/actions/x", "{\"error\":\"Bad path\"}\n404"},
        {"/computer/m-1/vnc/credentials/x", "{\"error\":\"Bad path\"}\n404"},
        // A connection the computer does not offer has no settings.
        {"/computer/m-1/vnc_5999", "{\"error\":\"Subsettings were not found\"}\n404"},
        {"/computer/m-1/ssh", "{\"error\":\"Subsettings were not found\"}\n404"},
        {"/computer/m-1/vnc/credentials", "{\"error\":\"Credentials are write-only\"}\n403"},
    };
    for (const auto& failure : failures)
        EXPECT_EQ(curl("GET", failure.path), failure.answer) << failure.path;
    // Asking for a connection it does not offer made none.
    EXPECT_FALSE(fileNamed("VNC 5999"));
}

TEST_F(WDispatcherCloudTest, TheComputersActionsCarryTheirConnections) {
    std::string answer = curl("GET", "/computer/m-1/actions");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    KSmartPtr<KObject> body = bodyOf(answer);
    KArray* items = kQueryClass<KArray>(body);
    ASSERT_TRUE(items) << answer;
    std::string control;
    for (uint64_t i = 0; i < items->count(); ++i)
        if (KDictionary* item = kQueryClass<KDictionary>(items->objectPointerAtIndex(i)))
            if (std::string(KString::UTF8String(item->stringForKey(KSTR("type")).get())) == "control")
                control = std::string(KString::UTF8String(item->stringForKey(KSTR("protocol")).get())) + " " +
                          KString::UTF8String(item->stringForKey(KSTR("port")).get());
    EXPECT_EQ(control, "vnc 5901") << answer;
    EXPECT_EQ(appCalls(), std::vector<std::string>{"dispatcher.actionsForServers uidm-1"});
}

TEST_F(WDispatcherCloudTest, AConnectionsSettingsAndCredentialsAreChangedClearedAndRemovedOnDisk) {
    EXPECT_EQ(curl("PUT", "/computer/m-1/vnc_5901", "{\"hideLocalCursor\":true}"), "{\"uid\":\"m-1 VNC 5901\"}\n200");
    KSmartPtr<RFBServerSettings> stored = storedConnection("connectionTypeVNC", 5901);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->boolForKey(KSTR("hideLocalCursor")));
    std::string answer = curl("GET", "/computer/m-1/vnc_5901");
    EXPECT_NE(answer.find("\"hideLocalCursor\":true"), std::string::npos) << answer;

    // Credentials: the secrets go in, members that are none are ignored, nothing comes out.
    EXPECT_EQ(curl("PUT", "/computer/m-1/rdp/credentials",
                   "{\"rdp.username\":\"ann\",\"rdp.password\":\"pw-cloud-7\",\"rdp.port\":1}"),
              "{}\n200");
    KSmartPtr<RFBServerSettings> rdp = storedConnection("connectionTypeRDP", 3389);
    ASSERT_TRUE(rdp);
    EXPECT_STREQ(KString::UTF8String(rdp->stringForKey(KSTR("rdp.password")).get()), "pw-cloud-7");
    EXPECT_STREQ(KString::UTF8String(rdp->stringForKey(KSTR("rdp.username")).get()), "ann");
    EXPECT_NE(rdp->intForKey(KSTR("rdp.port")), 1);
    EXPECT_EQ(curl("GET", "/computer/m-1/rdp").find("pw-cloud-7"), std::string::npos);
    // A body without the password takes it away.
    EXPECT_EQ(curl("PUT", "/computer/m-1/rdp/credentials", "{\"rdp.username\":\"bob\"}"), "{}\n200");
    rdp = storedConnection("connectionTypeRDP", 3389);
    ASSERT_TRUE(rdp);
    EXPECT_FALSE(rdp->stringForKey(KSTR("rdp.password")));
    EXPECT_STREQ(KString::UTF8String(rdp->stringForKey(KSTR("rdp.username")).get()), "bob");

    const struct {
        const char* method;
        const char* path;
        const char* body;
        const char* answer;
    } failures[] = {
        {"PUT", "/computer/m-1/connections", "{}", "{\"error\":\"Subsettings not found\"}\n404"},
        {"PUT", "/computer/m-1/vnc_5999", "{}", "{\"error\":\"Subsettings not found\"}\n404"},
        {"PUT", "/computer/m-9", "{}", "{\"error\":\"Machine not found\"}\n404"},
        {"PUT", "/computer/m-1/a/b/c", "{}", "{\"error\":\"Bad path\"}\n404"},
        {"PUT", "/computer/m-1", "[1]", "{\"error\":\"Bad parameters dictionary\"}\n400"},
        // What names the connection belongs to the cloud computer.
        {"PUT", "/computer/m-1/vnc_5901", "{\"port\":5999}",
         "{\"error\":\"Connection address cannot be modified\"}\n400"},
        {"PUT", "/computer/m-1/rdp", "{\"address\":\"elsewhere.invalid\"}",
         "{\"error\":\"Connection address cannot be modified\"}\n400"},
        {"DELETE", "/computer/m-9", "", "{\"error\":\"Wrong computer id\"}\n404"},
        // DELETE takes the whole connection string.
        {"DELETE", "/computer/m-1/vnc_5901", "", "{\"error\":\"Unknown computer subpath\"}\n404"},
        {"DELETE", "/computer/m-1/m-1%20VNC%205901/x", "", "{\"error\":\"Unknown subsetting subpath\"}\n404"},
    };
    for (const auto& failure : failures)
        EXPECT_EQ(curl(failure.method, failure.path, failure.body), failure.answer)
            << failure.method << " " << failure.path;

    EXPECT_EQ(curl("DELETE", "/computer/m-1/m-1%20RDP/credentials"), "{}\n200");
    rdp = storedConnection("connectionTypeRDP", 3389);
    ASSERT_TRUE(rdp);
    EXPECT_FALSE(rdp->stringForKey(KSTR("rdp.username")));

    EXPECT_EQ(curl("DELETE", "/computer/m-1/m-1%20VNC%205901"), "{}\n200");
    EXPECT_FALSE(storedConnection("connectionTypeVNC", 5901));
    answer = curl("GET", "/computer/m-1/vnc_5901");
    EXPECT_EQ(answer.find("\"hideLocalCursor\":true"), std::string::npos) << answer;
}

TEST_F(WDispatcherCloudTest, TheComputersChangeAndRemovalGoToTheCloud) {
    // The computer's own settings belong to the account: they go to the cloud service, and the
    // computer shows them once its machine list comes back with them.
    EXPECT_EQ(curl("PUT", "/computer/m-1", "{\"name\":\"Front desk\"}"), "{\"uid\":\"uidm-1\"}\n200");
    ASSERT_TRUE(m_main.pumpUntil([&] { return !m_service.requestsTo("/api//updatemachine").empty(); }));
    EXPECT_NE(m_service.requestsTo("/api//updatemachine").back().body.find("Front desk"), std::string::npos);

    EXPECT_EQ(curl("DELETE", "/computer/m-1"), "{}\n200");
    ASSERT_TRUE(m_main.pumpUntil([&] { return !m_service.requestsTo("/api/removemachine").empty(); }));
    EXPECT_NE(m_service.requestsTo("/api/removemachine").back().body.find("m-1"), std::string::npos);
}
