// The cloud machine list against the fake cloud service: signed in, the scanner fetches the list,
// follows the long poll's adds, changes and removals, sends the account changes one at a time,
// and refuses them when nobody is signed in; the machine records it reads; the page addresses.
#include "serverlist/VLNetScannerInet.h"
#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/FakeCloudService.h"
#include "KHTTPCookieManager.h"
#include "cloud/VLGSConnection.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KURL.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

K_CLASS_STATICS(MachineListRecorder);

namespace {

using Entries = std::initializer_list<std::pair<const char*, KSmartPtr<KObject>>>;

KSmartPtr<KMutableDictionary> dict(Entries entries) {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::dictionary();
    for (const auto& entry : entries)
        result->setObjectForKey(entry.second, KSTR(entry.first));
    return result;
}

KSmartPtr<KMutableArray> array(std::initializer_list<KSmartPtr<KObject>> objects) {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    for (const auto& object : objects)
        result->addObject(object);
    return result;
}

KSmartPtr<KObject> txt(const char* value) { return KString::stringWithUTF8String(value); }
KSmartPtr<KObject> num(int64_t value) { return KNumber::numberWithLongLong(value); }
std::string text(KString* value) { return value ? value->UTF8String() : "(null)"; }

KSmartPtr<KObject> service(const char* name, int port) { return dict({{"name", txt(name)}, {"port", num(port)}}); }

KSmartPtr<KObject> machine(const char* uid, const char* name, const char* update = nullptr) {
    KSmartPtr<KMutableDictionary> record = dict({{"machineuid", txt(uid)},
                                                 {"name", txt(name)},
                                                 {"is_online", KNumber::trueNumber()},
                                                 {"services", array({service("vnc", 5900)})}});
    if (update)
        record->setObjectForKey(txt(update), KSTR("update"));
    return record;
}

// "uid:name" of every machine, in order.
std::string machines(KArray* list) {
    std::string out;
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        VLServerInfo* info = kQueryClass<VLServerInfo>(list->objectPointerAtIndex(i));
        out += (out.empty() ? "" : " ") + text(info->hostWithoutCloudSuffix()) + ":" + text(info->name());
    }
    return out;
}

class MachineListRecorder : public KInherits<KObject, MachineListRecorder_statics::typeNameVal> {
public:
    void listed(VLNetScannerInet*, bool isLoaded, KArray* list) {
        loaded = isLoaded;
        last = machines(list);
        ++lists;
    }
    void grouped(VLNetScannerInet*, KArray* groups, int64_t stamp) {
        groupReports.push_back(std::to_string(groups ? groups->count() : 0) + "@" + std::to_string(stamp));
    }
    void chatted(VLNetScannerInet*, KDictionary* message) {
        chats.push_back(message ? text(message->stringForKey(KSTR("tag"))) : "(null)");
    }
    bool loaded = false;
    std::string last;
    int lists = 0;
    std::vector<std::string> groupReports;
    std::vector<std::string> chats;
};

struct LogLines {
    LogLines() { m_previous = setLogSink(&LogLines::sink); }
    ~LogLines() { setLogSink(m_previous); }
    static std::string text() {
        std::lock_guard<std::mutex> lock(mutex());
        return buffer();
    }

private:
    static void sink(int32_t, const char*, const void*, const char* message) {
        std::lock_guard<std::mutex> lock(mutex());
        buffer() += std::string(message ? message : "") + "\n";
    }
    static std::mutex& mutex() {
        static std::mutex shared;
        return shared;
    }
    static std::string& buffer() {
        static std::string shared;
        return shared;
    }
    KLogSink m_previous;
};

fakecloud::Reply ok(Entries entries) {
    KSmartPtr<KMutableDictionary> reply = dict(entries);
    reply->setObjectForKey(num(0), KSTR("status"));
    return fakecloud::plistReply(reply);
}

class VLNetScannerInetTest : public ::testing::Test {
protected:
    void SetUp() override {
        KHTTPCookieManager::sharedManager()->removeAllCookies();
        ASSERT_GT(service.port(), 0);
        KSmartPtr<KMutableDictionary> reg = fakecloud::registerReplyDictionary(1);
        reg->setObjectForKey(dict({{"startpage_url", txt("https://hub.test/start")},
                                   {"controls_url", txt("https://hub.test/controls/")},
                                   {"is_active", KNumber::trueNumber()}}),
                             KSTR("hub_info"));
        reg->setObjectForKey(dict({{"auth", txt("https://cloud.test/signin")}}), KSTR("token_info"));
        service.setReply("/api/register", fakecloud::plistReply(reg));
        // A poll that has nothing to say answers after a moment.
        fakecloud::Reply idle = ok({{"msgtype", txt("timeout")}});
        idle.delayMs = 150;
        service.setReply("/api/machinelistupdate", idle);
        for (const char* path : {"/api/removemachine", "/api//updateusergroup", "/api//updatemachine", "/api/chat"})
            service.setReply(path, ok({}));
    }
    void TearDown() override {
        if (scanner)
            scanner->stop();
        scanner = nullptr;
        connection->disconnect();
        main.pump(0.05);
        service.stop();
        KHTTPCookieManager::sharedManager()->removeAllCookies();
    }
    void makeScanner() {
        scanner = kNew<VLNetScannerInet>(nullptr, connection.get());
        scanner->machineListObservers.add(recorder.get(), &MachineListRecorder::listed);
        scanner->groupsObservers.add(recorder.get(), &MachineListRecorder::grouped);
        scanner->chatObservers.add(recorder.get(), &MachineListRecorder::chatted);
    }
    bool signIn() {
        const std::string base = service.baseURL();
        if (connection->setupWithURL(KURL::URLWithString(KString::stringWithUTF8String(base.c_str())),
                                     KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"),
                                     KSTR("sw-1")) != 0)
            return false;
        connection->connectIfNeeded();
        return main.pumpUntil([&] { return connection->isConnected(); });
    }

    cloudtest::MainThread main;
    fakecloud::Service service;
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    KSmartPtr<MachineListRecorder> recorder = kNew<MachineListRecorder>();
    KSmartPtr<VLNetScannerInet> scanner;
};

}  // namespace

TEST_F(VLNetScannerInetTest, FollowsTheAccountsMachinesThroughTheLongPoll) {
    service.setReply("/api/machinelist", ok({{"machines", array({machine("m-1", "Office"), machine("m-2", "Lab")})},
                                             {"groups", array({dict({{"uid", txt("G-1")}})})},
                                             {"lastGroupsUpdate", num(41)}}));
    // Then one poll with an add, a change, a removal, a repeated add and a removal of nothing.
    service.queueReply("/api/machinelistupdate",
                       ok({{"msgtype", txt("machinelistupdate")},
                           {"groups", array({})},
                           {"lastGroupsUpdate", num(41)},
                           {"machines", array({machine("m-3", "Den", "add"), machine("m-1", "Office 2", "update"),
                                               machine("m-2", "Lab", "remove"), machine("m-3", "Den 2", "add"),
                                               machine("m-9", "Gone", "remove")})}}));
    makeScanner();
    scanner->start();
    scanner->start();
    EXPECT_EQ(12, scanner->cloudState());
    EXPECT_EQ(kVLCloudNotLoggedIn, scanner->removeMachines(array({txt("m-1")})));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->last == "m-1:Office 2 m-3:Den 2"; })) << recorder->last;
    EXPECT_TRUE(recorder->loaded);
    EXPECT_EQ(3, scanner->cloudState());
    EXPECT_TRUE(scanner->isLoginActive());
    // The groups with the list; the poll's equal time stamp reports nothing again.
    EXPECT_EQ((std::vector<std::string>{"1@41"}), recorder->groupReports);
    EXPECT_EQ(1u, service.requestsTo("/api/machinelist").size());

    // Each poll after an answer carries a new time stamp; "v" is 2.
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestsTo("/api/machinelistupdate").size() >= 3; }));
    const std::vector<fakecloud::Request> polls = service.requestsTo("/api/machinelistupdate");
    KSmartPtr<KDictionary> first = polls[0].params();
    KSmartPtr<KDictionary> second = polls[1].params();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(2, first->numberForKey(KSTR("v"))->intValue());
    EXPECT_LT(first->numberForKey(KSTR("ts"))->doubleValue(), second->numberForKey(KSTR("ts"))->doubleValue());

    // Account changes go one at a time, in order.
    EXPECT_EQ(0, scanner->removeMachines(array({txt("m-3")})));
    EXPECT_EQ(0, scanner->updateMachine(KSTR("m-1"), KSTR("Office 3"), nullptr, nullptr));
    EXPECT_EQ(0, scanner->updateUserGroups(array({dict({{"uid", txt("G-2")}})})));
    EXPECT_EQ(-1, scanner->sendChatAction(nullptr));
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestsTo("/api//updateusergroup").size() == 1; }));
    KSmartPtr<KDictionary> removal = service.requestsTo("/api/removemachine").at(0).params();
    ASSERT_TRUE(removal);
    EXPECT_EQ("m-3", text(kQueryClass<KString>(removal->arrayForKey(KSTR("machineuids"))->objectPointerAtIndex(0))));
    KSmartPtr<KDictionary> update = service.requestsTo("/api//updatemachine").at(0).params();
    EXPECT_EQ("Office 3", text(update->stringForKey(KSTR("name"))));
    EXPECT_FALSE(update->objectForKey(KSTR("groups")));

    // Stopping drops the list; a fresh start asks for it again.
    scanner->stop();
    EXPECT_EQ(2, scanner->cloudState());
    scanner->start();
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestsTo("/api/machinelist").size() == 2; }));
}

TEST_F(VLNetScannerInetTest, ChatAndUnreadCountsArriveOnThePoll) {
    service.setReply("/api/machinelist", ok({{"machines", array({})}}));
    service.queueReply("/api/machinelistupdate",
                       ok({{"msgtype", txt("badges_update")}, {"counters", dict({{"m-1", num(2)}})}}));
    makeScanner();
    scanner->start();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(main.pumpUntil([&] { return !recorder->chats.empty(); }));
    EXPECT_EQ("iq", recorder->chats[0]);
    EXPECT_TRUE(recorder->groupReports.empty());  // a list without groups reports none
    EXPECT_EQ(0, scanner->sendChatAction(dict({{"to", txt("m-1")}})));
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestsTo("/api/chat").size() == 1; }));
    KSmartPtr<KDictionary> body = service.requestsTo("/api/chat")[0].params();
    EXPECT_EQ("send", text(body->stringForKey(KSTR("action"))));
    EXPECT_EQ("m-1", text(body->stringForKey(KSTR("to"))));
}

TEST_F(VLNetScannerInetTest, PageAddressesCarryTheSessionAndTheLogDoesNot) {
    makeScanner();
    EXPECT_FALSE(scanner->startPageURL(nullptr));
    EXPECT_FALSE(scanner->loginURL(nullptr));
    LogLines log;
    ASSERT_TRUE(signIn());
    KSmartPtr<KString> start = scanner->startPageURL(dict({{"lang", txt("en")}}));
    ASSERT_TRUE(start);
    EXPECT_TRUE(text(start) == "https://hub.test/start?lang=en&sessionid=S123" ||
                text(start) == "https://hub.test/start?sessionid=S123&lang=en")
        << text(start);
    KSmartPtr<KURL> login =
        KURL::URLWithString(scanner->loginURL(dict({{"client_id", txt("mine")}, {"sessionid", txt("x")}})));
    ASSERT_TRUE(login);
    const std::string query = text(login->query());
    EXPECT_NE(std::string::npos, query.find("client_id=mine"));
    EXPECT_NE(std::string::npos, query.find("sessionid=S123"));
    EXPECT_NE(std::string::npos, query.find("response_type=token"));
    KSmartPtr<KString> action = scanner->controlsURL(KSTR("m-1"), KSTR("reboot"), nullptr);
    ASSERT_TRUE(action);
    EXPECT_EQ(0u, std::string(action->UTF8String()).find("https://hub.test/controls/reboot/?"));
    // Without an action path the page still ends in "/".
    KSmartPtr<KString> empty = KSTR("");
    for (KString* path : {empty.get(), static_cast<KString*>(nullptr)}) {
        KSmartPtr<KString> bare = scanner->controlsURL(KSTR("m-1"), path, nullptr);
        ASSERT_TRUE(bare);
        EXPECT_EQ(0u, std::string(bare->UTF8String()).find("https://hub.test/controls//?")) << text(bare);
    }
    EXPECT_FALSE(scanner->hubURL(nullptr));  // no hub address in this account's information
    EXPECT_TRUE(scanner->isAccountActive());
    const std::string logged = LogLines::text();
    EXPECT_NE(std::string::npos, logged.find("final auth url: https://cloud.test/signin."));
    EXPECT_EQ(std::string::npos, logged.find("S123")) << logged;
}

// The hub page and a machine's action page take the caller's query parameters beside the
// session; the action page names the machine in its query and the action in its path.
TEST_F(VLNetScannerInetTest, HubAndActionPagesTakeTheCallersParameters) {
    KSmartPtr<KMutableDictionary> reg = fakecloud::registerReplyDictionary(1);
    reg->setObjectForKey(
        dict({{"hub_url", txt("https://hub.test/hub")}, {"controls_url", txt("https://hub.test/controls/")}}),
        KSTR("hub_info"));
    service.setReply("/api/register", fakecloud::plistReply(reg));
    makeScanner();
    ASSERT_TRUE(signIn());
    struct Case {
        const char* name;
        KSmartPtr<KString> url;
        const char* prefix;
        std::vector<const char*> parameters;
    };
    const Case cases[] = {
        {"hub, no parameters", scanner->hubURL(nullptr), "https://hub.test/hub?", {"sessionid=S123"}},
        {"hub with a language",
         scanner->hubURL(dict({{"lang", txt("de")}})),
         "https://hub.test/hub?",
         {"sessionid=S123", "lang=de"}},
        {"hub, a parameter of the caller replaces the listed one",
         scanner->hubURL(dict({{"lang", txt("fr")}, {"sessionid", txt("X9")}})),
         "https://hub.test/hub?",
         {"sessionid=X9", "lang=fr"}},
        {"action with a language",
         scanner->controlsURL(KSTR("m-9"), KSTR("wake"), dict({{"lang", txt("it")}})),
         "https://hub.test/controls/wake/?",
         {"machineuid=m-9", "sessionid=S123", "lang=it"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.url) << c.name;
        const std::string url = text(c.url);
        EXPECT_EQ(0u, url.find(c.prefix)) << c.name << ": " << url;
        KSmartPtr<KURL> parsed = KURL::URLWithString(c.url);
        ASSERT_TRUE(parsed) << c.name;
        const std::string query = text(parsed->query());
        size_t expected = 0;
        for (const char* parameter : c.parameters) {
            EXPECT_NE(std::string::npos, query.find(parameter)) << c.name << ": " << url;
            expected += std::strlen(parameter) + (expected ? 1 : 0);
        }
        EXPECT_EQ(expected, query.size()) << c.name << ": " << url;
    }
}

TEST(VLNetScannerInetRecords, MachineRecordsBecomeServerInfo) {
    KSmartPtr<KString> update;
    KSmartPtr<VLServerInfo> info = VLNetScannerInet::machineInfoWithRecord(
        dict({{"machineuid", txt("m-7")},
              {"name", txt("Box")},
              {"update", txt("add")},
              {"os", txt("Microsoft Windows 11")},
              {"services", array({service("vlp", 0), service("vlp_ft", 0), txt("junk"), service("rdp", 3390),
                                  service("ssh", 22), service("ftp", 21)})},
              {"capabilities", array({txt("chat")})},
              {"permissions", dict({{"allow_system_actions", KNumber::trueNumber()}})},
              {"session_count", num(2)},
              {"groups", array({})}}),
        &update);
    ASSERT_TRUE(info);
    EXPECT_EQ("add", text(update));
    EXPECT_EQ("m-7", text(info->hostWithoutCloudSuffix()));
    EXPECT_EQ("windows", text(info->os()));
    EXPECT_FALSE(info->online());
    EXPECT_TRUE(info->vlpService());
    EXPECT_TRUE(info->vlpFileService());
    EXPECT_TRUE(info->isChatSupported());
    EXPECT_FALSE(info->groups());
    ASSERT_EQ(3u, info->connections()->count());
    EXPECT_NE(KNotFound, info->indexOfConnection(KSTR("connectionTypeVLP"), 0));
    EXPECT_NE(KNotFound, info->indexOfConnection(KSTR("connectionTypeRDP"), 3390));
    EXPECT_NE(KNotFound, info->indexOfConnection(KSTR("connectionTypeSSH"), 22));

    const std::pair<const char*, const char*> systems[] = {
        {"Mac OS X 14", "macOS"}, {"Ubuntu Linux", "linux"}, {"Debian GNU", "(null)"}, {"windows", "(null)"}};
    for (const auto& system : systems)
        EXPECT_EQ(system.second,
                  text(VLNetScannerInet::machineInfoWithRecord(dict({{"os", txt(system.first)}}), nullptr)->os()))
            << system.first;
    EXPECT_FALSE(VLNetScannerInet::machineInfoWithRecord(nullptr, nullptr));
    // A system name that does not convert to UTF-8 (a lone surrogate, as a binary property list
    // can carry) names no system.
    const uint16_t lone[] = {'L', 'i', 'n', 'u', 'x', 0xD800, 0};
    KSmartPtr<KString> unconvertible = KString::stringWithUTF16String(lone);
    ASSERT_EQ(nullptr, unconvertible->UTF8String());
    KSmartPtr<VLServerInfo> odd = VLNetScannerInet::machineInfoWithRecord(dict({{"os", unconvertible}}), nullptr);
    ASSERT_TRUE(odd);
    EXPECT_EQ("(null)", text(odd->os()));

    // Records without an update word change nothing; one that removes nothing is still a change.
    KSmartPtr<KMutableArray> list = VLNetScannerInet::convertMachines(array({machine("m-1", "A"), txt("junk")}));
    EXPECT_EQ("m-1:A", machines(list));
    EXPECT_FALSE(VLNetScannerInet::applyMachineUpdates(array({machine("m-2", "B")}), list));
    EXPECT_TRUE(VLNetScannerInet::applyMachineUpdates(array({machine("m-5", "B", "remove")}), list));
    EXPECT_TRUE(VLNetScannerInet::applyMachineUpdates(array({machine("m-1", "A2", "add")}), list));
    EXPECT_EQ("m-1:A2", machines(list));
    EXPECT_EQ(KNotFound, VLNetScannerInet::indexOfMachine(list, KSTR("m-5")));
}
