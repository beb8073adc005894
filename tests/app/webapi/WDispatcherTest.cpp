#include "webapi/WDispatcher.h"
#include "../AppTestDoubles.h"
#include "KKeychainMemory.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "preferences/VLAppSettingsDialog.h"
#include "serialization/KJSON.h"
#include "serverlist/VLServerList.h"
#include "shell/VLDispatcher.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "webapi/VLWebAPISwitch.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/TestProcess.h"
#include "../../support/HostileBounds.h"
#include "../../support/TestSkips.h"

#include <QCoreApplication>

#include <QLabel>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs `work` on a thread of its own while the main thread serves the interface's requests,
// at most a minute.
std::string whileServing(const std::function<std::string()>& work) {
    std::atomic<bool> done{false};
    std::string out;
    std::thread worker([&] {
        out = work();
        done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    return out;
}

// Waits, serving the main thread, until `ready` holds or 30 s have passed.
bool serveUntil(const std::function<bool()>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

K_CLASS_STATICS(SettingsChangedCounter);
class SettingsChangedCounter : public KInherits<KObject, SettingsChangedCounter_statics::typeNameVal> {
public:
    void changed(KNotification*) { ++count; }
    int count = 0;
};

class WDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        m_settings->loadFromFile(m_folder.kpath("settings.plist"));
        set("webapi.isEnabled", KNumber::numberWithBool(true));
        set("webapi.address", KString::constantString("127.0.0.1"));
        set("webapi.port", KNumber::numberWithLongLong(0));
        set("webapi.authUsername", KString::constantString("api"));
        m_switch = kNew<VLWebAPISwitch>(VLDispatcher::sharedDispatcher().get(), VLServerList::sharedServerList().get(),
                                        m_settings.get(), m_keychain.get());
        m_switch->setAuthPassword(KString::constantString("s3cret:pw"));
        appCalls().clear();
    }
    void TearDown() override { m_switch = nullptr; }

    void set(const char* key, KObject* value) { m_settings->setObjectForKey(value, KString::constantString(key)); }

    // Starts the interface and waits until it listens; its port, or 0.
    int64_t startListening() {
        m_switch->startWebAPI();
        if (!m_switch->webAPI())
            return 0;
        WDispatcher* webAPI = m_switch->webAPI();
        serveUntil([webAPI] { return webAPI->listeningPort() > 0; });
        return webAPI->listeningPort();
    }

    // curl's answer: the body, a line feed and the status.
    std::string curl(const std::string& arguments) {
        return whileServing([&] { return run("curl -s -m 20 -w '\\n%{http_code}' " + arguments); });
    }

    TemporaryDirectory m_folder;
    KSmartPtr<KAppSettingsGeneric> m_settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KKeychainMemory> m_keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLWebAPISwitch> m_switch;
};

void requireTools() {
    if (run("command -v curl").empty() || run("command -v python3").empty())
        SKIP_OR_FAIL_IN_CI() << "curl or python3 is missing";
}

}  // namespace

TEST_F(WDispatcherTest, EveryRouteAnswersWithItsStatusAndAJSONError) {
    requireTools();
    const int64_t port = startListening();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string auth = " -u 'api:s3cret:pw' ";
    const std::string json = " -H 'Content-Type: application/json' ";
    struct Case {
        const char* name;
        std::string arguments;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"no credentials", base + "/groups", "<html><body>Authentication required</body></html>\n401"},
        {"wrong password", " -u api:wrong " + base + "/groups",
         "<html><body>Authentication required</body></html>\n401"},
        {"wrong user", " -u apj:s3cret:pw " + base + "/", "<html><body>Authentication required</body></html>\n401"},
        {"lower-case scheme", " -H 'Authorization: basic YXBpOnMzY3JldDpwdw==' " + base + "/",
         "<html><body>Authentication required</body></html>\n401"},
        {"rebound host name", auth + " -H 'Host: attacker.example:" + std::to_string(port) + "' " + base + "/",
         "{\"error\":\"Host not accepted\"}\n403"},
        {"host of another port", auth + " -H 'Host: 127.0.0.1:1' " + base + "/",
         "{\"error\":\"Host not accepted\"}\n403"},
        {"localhost", auth + " -H 'Host: localhost:" + std::to_string(port) + "' " + base + "/group/g-none",
         "{\"error\":\"Group not found\"}\n404"},
        {"post", auth + " -X POST " + base + "/groups", "{\"error\":\"Unknown action\"}\n404"},
        {"unknown get", auth + base + "/things", "{\"error\":\"Unknown method\"}\n501"},
        {"get written Get", auth + " -X Get " + base + "//group/g-none/", "{\"error\":\"Group not found\"}\n404"},
        {"group without uid", auth + base + "/group", "{\"error\":\"missing group UID\"}\n404"},
        {"nearby with path", auth + base + "/nearby/x", "{\"error\":\"bad path\"}\n404"},
        {"no nearby scanner", auth + base + "/nearby?output=html", "{\"error\":\"Nearby is not found\"}\n404"},
        {"unknown group", auth + base + "/group/g-none", "{\"error\":\"Group not found\"}\n404"},
        {"rename unknown group", auth + json + " -X PUT -d '{\"name\":\"x\"}' " + base + "/group/g-none",
         "{\"error\":\"No group with this UID\"}\n404"},
        {"change unknown connection", auth + json + " -X PUT -d '{\"name\":\"x\"}' " + base + "/connection/u1",
         "{\"error\":\"Connection not found\"}\n404"},
        {"delete unknown connection", auth + " -X DELETE " + base + "/connection/u1",
         "{\"error\":\"Connection not found\"}\n404"},
        {"connection without uid", auth + base + "/connection", "{\"error\":\"Missing uid\"}\n404"},
        {"connection subpath", auth + base + "/connection/u1/other", "{\"error\":\"Unknown subpath\"}\n404"},
        {"credentials are write-only", auth + base + "/connection/u1/credentials",
         "{\"error\":\"Credentials are write-only\"}\n403"},
        {"computer credentials are write-only", auth + base + "/computer/m1/vnc/credentials",
         "{\"error\":\"Credentials are write-only\"}\n403"},
        {"computer bad path", auth + base + "/computer/m1/actions/x", "{\"error\":\"Bad path\"}\n404"},
        {"computer", auth + base + "/computer/m1", "{\"error\":\"Computer not found\"}\n404"},
        {"put unknown", auth + json + " -X PUT -d '{}' " + base + "/things",
         "{\"error\":\"Unknown path for PUT\"}\n404"},
        {"put not json", auth + json + " -X PUT -d '{oops' " + base + "/connection",
         "{\"error\":\"Bad parameters dictionary\"}\n400"},
        {"put array", auth + json + " -X PUT -d '[1]' " + base + "/connection",
         "{\"error\":\"Bad parameters dictionary\"}\n400"},
        {"put with charset",
         auth + " -H 'Content-Type: application/json; charset=utf-8' -X PUT -d '{}' " + base + "/connection",
         "{\"error\":\"Bad parameters dictionary\"}\n400"},
        {"create without protocol", auth + json + " -X PUT -d '{\"name\":\"n\"}' " + base + "/connection",
         "{\"error\":\"Field 'protocol' is required\"}\n400"},
        {"create without address",
         auth + json + " -X PUT -d '{\"protocol\":\"vnc\",\"name\":\"n\"}' " + base + "/connection",
         "{\"error\":\"Field 'address' is required\"}\n400"},
        {"create with upper-case protocol",
         auth + json + " -X PUT -d '{\"protocol\":\"VNC\",\"name\":\"n\",\"address\":\"h\"}' " + base + "/connection",
         "{\"error\":\"Field 'protocol' is invalid\"}\n400"},
        {"change protocol", auth + json + " -X PUT -d '{\"protocol\":\"rdp\"}' " + base + "/connection/u1",
         "{\"error\":\"Connection protocol cannot be modified\"}\n400"},
        {"new group without name", auth + json + " -X PUT -d '{}' " + base + "/group",
         "{\"error\":\"No new name specified\"}\n400"},
        {"delete group without uid", auth + " -X DELETE " + base + "/group",
         "{\"error\":\"Group UID is expected\"}\n404"},
        {"delete main group", auth + " -X DELETE " + base + "/group/__allServers__",
         "{\"error\":\"Main group cannot be removed\"}\n400"},
        {"delete computer without id", auth + " -X DELETE " + base + "/computer",
         "{\"error\":\"Missing computer id\"}\n404"},
        {"delete sshserver without uid", auth + " -X DELETE " + base + "/sshserver",
         "{\"error\":\"Missing uid\"}\n404"},
        {"delete unknown", auth + " -X DELETE " + base + "/things", "{\"error\":\"Unknown path\"}\n404"},
        {"action unknown", auth + " -X ACTION " + base + "/group/x", "{\"error\":\"unknown path for ACTION\"}\n404"},
        {"action without name", auth + " -X ACTION " + base + "/connection/u1",
         "{\"error\":\"Missing UID and/or action\"}\n404"},
        {"action by its own name", auth + " -X ACTION " + base + "/connection/u1/multiView",
         "{\"error\":\"Wrong action\"}\n400"},
        {"action fileTransfer", auth + " -X ACTION " + base + "/connection/u1/fileTransfer",
         "{\"error\":\"Wrong action\"}\n400"},
        {"computer action without name", auth + " -X ACTION " + base + "/computer/m1",
         "{\"error\":\"Missing computer ID and/or action\"}\n404"},
        {"computer action ssh", auth + " -X ACTION '" + base + "/computer/m1/control?protocol=ssh'",
         "{\"error\":\"Wrong protocol\"}\n400"},
        {"actions of unknown", auth + base + "/connection/unknown/actions", "{\"error\":\"Bad connection uid\"}\n404"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(curl(c.arguments), c.answer) << c.name;
    // The refusal asks for Basic authentication and is a page, not JSON.
    const std::string refusal =
        whileServing([&] { return run("curl -s -m 20 -D - -o /dev/null " + base + "/groups"); });
    EXPECT_NE(refusal.find("WWW-Authenticate: Basic realm=\"realm\""), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("application/json"), std::string::npos) << refusal;
    // Nothing was carried out by a request that failed.
    for (const std::string& call : appCalls())
        EXPECT_EQ(call.find("performServerAction"), std::string::npos) << call;
}

TEST_F(WDispatcherTest, HostileRequestsOnEveryRouteAreRefusedWithinTheirBounds) {
    requireTools();
    const int64_t port = startListening();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string auth = " -u 'api:s3cret:pw' -H 'Content-Type: application/json' ";
    // Bodies near the interface's limit of 1 MiB: nested past any depth, a dictionary of a great
    // many keys, strings that are not UTF-8 or hold a NUL, numbers beyond a double.
    std::string manyKeys = "{";
    for (int i = 0; manyKeys.size() < 1000000; ++i)
        manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    manyKeys += "}";
    std::string longName = "{\"name\":\"" + std::string(1000000, 'n') + "\"}";
    const std::string createVNC = "\"protocol\":\"vnc\",\"address\":\"h.invalid\"";
    struct Case {
        const char* name;
        const char* method;
        std::string path;
        std::string body;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"nested arrays", "PUT", "/connection", std::string(1000000, '['), "400"},
        {"nested dictionaries", "PUT", "/connection/u1",
         [] {
             std::string b;
             while (b.size() < 1000000)
                 b += "{\"a\":";
             return b;
         }(),
         "400"},
        {"a great many keys on an unknown entry", "PUT", "/connection/u9", manyKeys, "404"},
        {"a great many keys on a new group", "PUT", "/group", manyKeys, "400"},
        {"a name of a megabyte on an unknown group", "PUT", "/group/g-none", longName, "404"},
        {"not UTF-8", "PUT", "/connection", "{" + createVNC + ",\"name\":\"\xff\xfe\xc3\"}", "400"},
        {"a NUL in the protocol", "PUT", "/connection", "{\"protocol\":\"vnc\\u0000rdp\",\"address\":\"h\"}", "400"},
        {"a port beyond a double", "PUT", "/connection/u9", "{\"port\":1e999}", "400"},
        {"a lone surrogate", "PUT", "/connection", "{\"name\":\"\\ud800\"}", "400"},
        {"an escaped dot-dot group", "GET", "/group/..%2F..%2Fetc%2Fpasswd", "", "404"},
        {"a NUL in a uid", "GET", "/connection/u1%00x", "", "404"},
        // Dot segments are resolved: the route is the one they lead to.
        {"a dot-dot connection", "DELETE", "/connection/../../group/__allServers__", "", "400"},
        {"a long action", "ACTION", "/connection/u9/" + std::string(6000, 'a'), "", "400"},
        {"a thousand query fields", "GET",
         "/nearby?" +
             [] {
                 std::string q;
                 for (int i = 0; i < 1000; ++i)
                     q += "output=html&";
                 return q;
             }(),
         "", "414"},
    };
    appCalls().clear();
    const std::string bodyFile = m_folder.path("body");
    // A stated 64 MiB: the body itself and what parsing a megabyte of JSON takes, under the
    // checkers' cost; each answer comes well before the client's 20 s.
    const hostilebounds::Bounds bounds = {hostilebounds::memoryBoundMiB(0, 64), 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_folder.write("body", c.body));
        hostilebounds::HostileMeasure measure;
        const std::string answer =
            curl(auth + " -X " + c.method + (c.body.empty() ? "" : " --data-binary @" + bodyFile) + " '" + base +
                 c.path + "'");
        measure.ended();
        EXPECT_EQ(answer.substr(answer.rfind('\n') + 1), c.status) << answer.substr(0, 200);
        EXPECT_EQ(answer.compare(0, 10, "{\"error\":\""), 0) << answer.substr(0, 200);
        hostilebounds::expectWithinBounds(measure, bounds);
    }
    // Nothing was stored, changed or carried out by a refused request.
    for (const std::string& call : appCalls())
        ADD_FAILURE() << "a refused request reached " << call;
    // And the interface still answers.
    EXPECT_EQ(curl(" -u 'api:s3cret:pw' " + base + "/group/g-none"), "{\"error\":\"Group not found\"}\n404");
}

TEST_F(WDispatcherTest, ActionsGoToTheDispatcher) {
    requireTools();
    const int64_t port = startListening();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string auth = " -u 'api:s3cret:pw' ";
    KSmartPtr<RFBServerSettings> u1 = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("u1"), KSTR("u1.invalid"), nullptr);
    u1->setServerUid(KSTR("u1"));
    addStoredServer(u1);
    // The multi-viewer opens on a known entry only; an unknown one would give an empty viewer.
    EXPECT_EQ(curl(auth + " -X ACTION " + base + "/connection/u9/multiview"),
              "{\"error\":\"Connection not found\"}\n404");
    EXPECT_EQ(curl(auth + " -X ACTION " + base + "/connection/u1/multiview"), "{}\n200");
    EXPECT_EQ(curl(auth + " -X action " + base + "/connection/u1/ft/ignored"), "{}\n200");
    EXPECT_EQ(curl(auth + " -X Action " + base + "/computer/m1/control"), "{}\n200");
    EXPECT_EQ(curl(auth + " -X ACTION '" + base + "/computer/m1/observe?protocol=vnc&port=5901'"), "{}\n200");
    EXPECT_EQ(curl(auth + " -X ACTION '" + base + "/computer/m1/chat?protocol=rdp'"), "{}\n200");
    EXPECT_EQ(curl(auth + base + "/connection/u1/actions"),
              "[{\"type\":\"observe\"},{\"type\":\"control\"},{\"type\":\"curtain\"},{\"type\":\"multiview\"},"
              "{\"type\":\"chat\"},{\"type\":\"ft\"}]\n200");
    const std::vector<std::string> expected = {
        "dispatcher.performServerAction multiView [u1]",    "dispatcher.performServerAction fileTransfer [u1]",
        "dispatcher.performServerAction control [m1 VUNE]", "dispatcher.performServerAction observe [m1 VNC 5901]",
        "dispatcher.performServerAction chat [m1 RDP]",     "dispatcher.actionsForServers u1",
    };
    EXPECT_EQ(appCalls(), expected);
    clearServerEntries();
}

namespace {

// The JSON value of a record's key as text ("-" when missing), from curl's answer.
std::string fieldOf(const std::string& answer, const char* key) {
    const std::string body = answer.substr(0, answer.rfind('\n'));
    KSmartPtr<KObject> parsed = KJSON::objectWithString(KString::stringWithUTF8String(body.c_str()));
    KDictionary* record = kQueryClass<KDictionary>(parsed);
    KSmartPtr<KObject> value = record ? record->objectForKey(KString::stringWithUTF8String(key)) : nullptr;
    if (!value)
        return "-";
    KString* string = kQueryClass<KString>(value);
    KSmartPtr<KString> shown = string ? KSmartPtr<KString>(string) : value->description();
    return shown ? shown->UTF8String() : "?";
}

}  // namespace

TEST_F(WDispatcherTest, AConnectionRecordShowsTheEntrysFieldsAndProtocolButNoSecrets) {
    requireTools();
    struct Row {
        const char* type;
        const char* protocol;
        const char* portKey;
    } rows[] = {{"connectionTypeRDP", "rdp", "rdp.port"}, {"connectionTypeVNC", "vnc", "port"}};
    std::vector<KSmartPtr<RFBServerSettings>> entries;
    for (const Row& row : rows) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KString::constantString(row.type), KString::constantString("Office desk"),
            KString::constantString("desk.invalid"), m_keychain.get());
        entry->setValueForKey(KNumber::numberWithLongLong(3399), KString::constantString(row.portKey));
        for (const char* secret : {"rdp.password", "vncPassword", "rdp.username", "rdp.domain"})
            entry->setValueForKey(KString::constantString("very-secret-7"), KString::constantString(secret));
        for (const char* store : {"rdp.certStore", "vnc.certStore"})
            entry->setValueForKey(KString::constantString("stored-cert"), KString::constantString(store));
        const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
        entry->setValueForKey(KData::dataWithBytes(mac, 6), KString::constantString("macAddress"));
        addStoredServer(entry);
        entries.push_back(entry);
    }
    const int64_t port = startListening();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string auth = " -u 'api:s3cret:pw' ";
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(rows[i].type);
        const std::string answer = curl(auth + base + "/connection/" + entries[i]->serverUid()->UTF8String());
        ASSERT_EQ(answer.substr(answer.rfind('\n') + 1), "200") << answer;
        EXPECT_EQ(fieldOf(answer, "protocol"), rows[i].protocol) << answer;
        EXPECT_EQ(fieldOf(answer, "name"), "Office desk") << answer;
        EXPECT_EQ(fieldOf(answer, "address"), "desk.invalid") << answer;
        EXPECT_EQ(fieldOf(answer, rows[i].portKey), "3399") << answer;
        EXPECT_EQ(fieldOf(answer, "macAddress"), "00:1a:2b:3c:4d:5e") << answer;
        for (const char* gone : {"connectionType", "serverUid", "uid", "agent.machineUID", "rdp.certStore",
                                 "vnc.certStore", "ssh.tunnelNeedStoreAuth"})
            EXPECT_EQ(fieldOf(answer, gone), "-") << gone << " in " << answer;
        EXPECT_EQ(answer.find("very-secret-7"), std::string::npos) << answer;
    }
    EXPECT_EQ(curl(auth + base + "/connection/no-such-entry"), "{\"error\":\"Connection not found\"}\n404");
    clearServerEntries();
}

TEST_F(WDispatcherTest, IndexPageAndPythonKeepAliveClient) {
    requireTools();
    set("webapi.authUsername", KString::constantString("j\xc3\xbcrgen"));
    const int64_t port = startListening();
    ASSERT_GT(port, 0);
    // A client that keeps one connection for several requests, with a user name outside ASCII.
    const std::string script =
        "import http.client,base64\n"
        "c=http.client.HTTPConnection('127.0.0.1'," +
        std::to_string(port) +
        ",timeout=20)\n"
        "h={'Authorization':'Basic '+base64.b64encode('j\\u00fcrgen:s3cret:pw'.encode()).decode()}\n"
        "out=[]\n"
        "for p in ['/','/group','/connection/u1/actions']:\n"
        "  c.request('GET',p,headers=h); r=c.getresponse(); b=r.read().decode()\n"
        "  out.append('%d %s %s'%(r.status,r.getheader('Content-Type'),b[:40]))\n"
        "print('|'.join(out))\n";
    const std::string answer = whileServing([&] { return run("python3 -c \"" + script + "\""); });
    EXPECT_EQ(answer, "200 text/html <html><head><meta charset=\"utf-8\"></head|"
                      "404 application/json {\"error\":\"missing group UID\"}|"
                      "200 application/json [{\"type\":\"observe\"},{\"type\":\"control\"},{\n");
}

TEST_F(WDispatcherTest, TheSwitchRefusesWithoutACredentialOrBeyondLoopback) {
    // No password in the keychain: nothing listens.
    m_switch->setAuthPassword(nullptr);
    m_switch->startWebAPI();
    EXPECT_FALSE(m_switch->webAPI());
    m_switch->setAuthPassword(KString::constantString(""));
    m_switch->startWebAPI();
    EXPECT_FALSE(m_switch->webAPI());

    // A password left in the settings file moves to the keychain and is used.
    set("webapi.authPassword", KString::constantString("legacy"));
    ASSERT_GT(startListening(), 0);
    EXPECT_FALSE(m_settings->objectForKey(KString::constantString("webapi.authPassword")));
    KSmartPtr<KData> stored = m_keychain->genericPasswordForService(KString::constantString("webapi.authPassword"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(static_cast<const char*>(stored->bytes()), stored->length()), "legacy");

    // Off stops it at once, even with an address that does not parse.
    set("webapi.isEnabled", KNumber::numberWithBool(false));
    set("webapi.address", KString::constantString("not an address"));
    m_switch->startWebAPI();
    EXPECT_FALSE(m_switch->webAPI());

    // A host name is no endpoint: nothing starts.
    set("webapi.isEnabled", KNumber::numberWithBool(true));
    m_switch->startWebAPI();
    EXPECT_FALSE(m_switch->webAPI());

    // Every address: refused without TLS, reported as a failure, and the interface forgotten.
    KSmartPtr<SettingsChangedCounter> counter = kNew<SettingsChangedCounter>();
    KNotificationCenter::defaultCenter()->addObserver(kSelector(counter.get(), &SettingsChangedCounter::changed),
                                                      KString::constantString("VLAppSettingsChanged"), nullptr);
    set("webapi.address", KString::constantString("0.0.0.0"));
    m_switch->startWebAPI();
    EXPECT_TRUE(serveUntil([this] { return !m_switch->webAPI(); }));
    EXPECT_TRUE(serveUntil([&counter] { return counter->count == 1; }));
    KNotificationCenter::defaultCenter()->removeObserver(counter, nullptr, nullptr);
}

TEST_F(WDispatcherTest, APortInUseFailsAndARestartServesTheNewPassword) {
    requireTools();
    // Someone else listens on the port: the interface fails and is dropped.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    set("webapi.port", KNumber::numberWithLongLong(ntohs(address.sin_port)));
    m_switch->startWebAPI();
    EXPECT_TRUE(serveUntil([this] { return !m_switch->webAPI(); }));
    ::close(holder);
    // The preferences tell the user that the interface is on but not running.
    VLAppSettingsDialog::setAutostartHomeForTesting(m_folder.kpath("").get());
    {
        VLAppSettingsDialog preferences(nullptr, m_settings.get());
        auto* summary = qobject_cast<QLabel*>(preferences.control("apiSummaryLabel"));
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->text(), QStringLiteral("Error"));
    }

    set("webapi.port", KNumber::numberWithLongLong(0));
    int64_t port = startListening();
    ASSERT_GT(port, 0);
    m_switch->setAuthPassword(KString::constantString("second"));
    port = startListening();
    ASSERT_GT(port, 0);
    const std::string base = " http://127.0.0.1:" + std::to_string(port) + "/";
    EXPECT_EQ(curl("-u 'api:s3cret:pw'" + base), "<html><body>Authentication required</body></html>\n401");
    EXPECT_EQ(curl("-o /dev/null -u 'api:second'" + base), "\n200");
    {
        VLAppSettingsDialog preferences(nullptr, m_settings.get());
        auto* summary = qobject_cast<QLabel*>(preferences.control("apiSummaryLabel"));
        ASSERT_TRUE(summary);
        EXPECT_TRUE(summary->text().startsWith(QStringLiteral("<a href=\"http://127.0.0.1:")))
            << summary->text().toStdString();
    }
    VLAppSettingsDialog::setAutostartHomeForTesting(nullptr);
}

TEST_F(WDispatcherTest, TLSWithACertificateMadeHereOpensMoreThanLoopback) {
    requireTools();
    if (run("command -v openssl").empty())
        SKIP_OR_FAIL_IN_CI() << "openssl is missing";
    const std::string made = run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                                 "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
                                 m_folder.path("key.pem") + "' -out '" + m_folder.path("cert.pem") + "' && echo made");
    ASSERT_EQ(made, "made\n");
    // A certificate that does not load starts nothing, not even in plain text.
    set("webapi.tlsCertificatePath", m_folder.kpath("cert.pem"));
    set("webapi.tlsKeyPath", m_folder.kpath("missing.pem"));
    m_switch->startWebAPI();
    EXPECT_FALSE(m_switch->webAPI());

    set("webapi.tlsKeyPath", m_folder.kpath("key.pem"));
    set("webapi.address", KString::constantString("0.0.0.0"));
    const int64_t port = startListening();
    ASSERT_GT(port, 0);
    const std::string ca = " --cacert '" + m_folder.path("cert.pem") + "' -u 'api:s3cret:pw' ";
    const std::string where = std::to_string(port) + "/connection/u1/actions";
    EXPECT_EQ(curl(ca + "https://localhost:" + where).substr(0, 19), "[{\"type\":\"observe\"}");
    EXPECT_EQ(curl(ca + "https://127.0.0.1:" + where).substr(0, 19), "[{\"type\":\"observe\"}");
    // Still a name of this machine only.
    EXPECT_EQ(curl(ca + "-H 'Host: attacker.example' https://127.0.0.1:" + where),
              "{\"error\":\"Host not accepted\"}\n403");
    EXPECT_EQ(curl("-u 'api:s3cret:pw' http://127.0.0.1:" + where), "<failed>");
}

TEST(VLDispatcherTest, HubPageTitles) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"reports/overview", "Overview"},
        {"manage/actions", "Actions"},
        {"manage/launcher", "Launch"},
        {"manage/other", "manage/other"},
        {"Reports/overview", "Reports/overview"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VLDispatcher::hubPageTitle(KString::constantString(c.first))->UTF8String(), c.second) << c.first;
}
