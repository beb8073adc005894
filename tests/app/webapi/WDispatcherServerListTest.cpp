// The HTTP interface over a real server list in a folder of the test's own: curl lists, adds,
// renames and removes groups, and creates, changes, stores the credentials of and removes
// connection entries; each change is on disk, where a server list opened afresh finds it.
#include "webapi/WDispatcher.h"

#include "KKeychainMemory.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KJSON.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/TestProcess.h"
#include "../../support/TestSkips.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

// The dispatcher under test answers from this thread's Qt event loop, so a blocking curl here
// would wait for a reply that nobody could send. The work therefore runs on a second thread while
// this one keeps processing events. The text is written before the flag is set and read after the
// join, so the two threads never touch it at once.
std::string whileServing(const std::function<std::string()>& work) {
    std::atomic<bool> done{false};
    std::string out;
    std::thread worker([&] {
        out = work();
        done = true;
    });
    // Past the limit events are no longer processed, but join still waits for the work to return.
    // curl's own limit of 20 seconds ends a request well before that.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    return out;
}

// Cuts at the last newline, the one curl's -w option adds, so line breaks within the body do no
// harm: "[]\n200" gives the array "[]".
KSmartPtr<KObject> bodyOf(const std::string& answer) {
    const std::string body = answer.substr(0, answer.rfind('\n'));
    return KJSON::objectWithString(KString::stringWithUTF8String(body.c_str()));
}

// Gives "-" when the body is not a dictionary, the key is missing or its value is not a string. An
// answer of "{}\n200" gives "-" for every key, so tests compare with "-" to see whether a UID came
// back.
std::string fieldOf(const std::string& answer, const char* key) {
    KSmartPtr<KObject> body = bodyOf(answer);
    KDictionary* record = kQueryClass<KDictionary>(body);
    KString* value = record ? kQueryClass<KString>(record->objectForKey(KString::stringWithUTF8String(key))) : nullptr;
    return value && value->UTF8String() ? value->UTF8String() : "-";
}

// The text after the last newline, such as "404". Without a newline rfind gives npos, the sum
// wraps to 0 and the whole answer is returned, which then shows up in the failed comparison.
std::string statusOf(const std::string& answer) { return answer.substr(answer.rfind('\n') + 1); }

// The names of a server list's stored groups, in order.
std::string groupNames(VLServerList* list) {
    // Names are joined by commas, as in "A,B", with "?" for a group that has none. Objects that
    // are not scanners are passed over.
    std::string names;
    KSmartPtr<KMutableArray> scanners = list->scanners();
    for (uint64_t i = 0; scanners && i < scanners->count(); ++i)
        if (VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i))) {
            KSmartPtr<KString> name = scanner->name();
            names += std::string(names.empty() ? "" : ",") + (name ? name->UTF8String() : "?");
        }
    return names;
}

// Has to come before the class, whose base class is built from the type name declared here.
K_CLASS_STATICS(FixedNearbyScanner);

// A nearby scanner that lists the computers it is given.
class FixedNearbyScanner : public KInherits<VLNetScanner, FixedNearbyScanner_statics::typeNameVal> {
public:
    // Holds on to the given array and returns that same object from servers(), so the rows keep
    // the order in which the test added them.
    FixedNearbyScanner(VLServerList* list, KArray* found) : KInherits(list, KSTR("test-nearby")), m_found(found) {}
    KSmartPtr<KString> scannerType() override { return KSTR("kNetScannerTypeLocalNetwork"); }
    int32_t group() override { return 1; }
    KSmartPtr<KDictionary> scannerSettings() override { return nullptr; }
    KSmartPtr<KArray> formModel(KString*, KObject*) override { return nullptr; }
    KSmartPtr<KArray> servers() override { return m_found; }

private:
    KSmartPtr<KArray> m_found;
};

// A computer found on the network, its scanned connection matched to the stored entry with that
// UID (none with null).
KSmartPtr<RFBServerSettings> foundComputer(const char* name, const char* matchedUID) {
    // The stored entry and the found computer must be tellable apart, so the found one is always
    // RDP at an address of its own.
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KString::stringWithUTF8String(name), KSTR("found.invalid"), nullptr);
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(KString::stringWithUTF8String(name), KSTR("found.invalid"));
    info->addConnection(KSTR("connectionTypeRDP"), 3389);
    // The info creates the connection itself, so it is fetched back to be marked. It is the only
    // one added, hence index 0.
    KSmartPtr<VLServerInfoConnection> connection =
        kQueryClass<VLServerInfoConnection>(info->connections()->objectPointerAtIndex(0));
    if (matchedUID)
        connection->setMatchedServerUid(KString::stringWithUTF8String(matchedUID));
    // The entry gets both the info and the connection taken from it, so the match set above is
    // visible by either way.
    entry->setScannedServerInfo(info);
    entry->setScannedServerInfoConnection(connection);
    return entry;
}

// The dispatcher and the server list it serves live in the test's own process, and curl talks to
// them over loopback. A change is checked twice: through the interface, and through a second list
// that open() builds from the same folder and keychain.
class WDispatcherServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (run("command -v curl").empty())
            SKIP_OR_FAIL_IN_CI() << "curl is missing";
        ASSERT_TRUE(m_folder.valid());
        m_list = open();
        m_api = kNew<WDispatcher>(m_list.get(), nullptr);
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        // The real number is known only once the dispatcher listens.
        m_api->setEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0));
        m_api->setAuthCredentials(KSTR("api"), KSTR("pw-list"));
        m_api->start();
        // Listening may need the event loop to turn, so events are processed until a port is
        // reported or 30 seconds have passed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_api->listeningPort() <= 0 && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(m_api->listeningPort(), 0);
        // Starts with a space because curl() puts it straight after the options, and ends without
        // a slash because each path brings its own.
        m_base = " -u api:pw-list http://127.0.0.1:" + std::to_string(m_api->listeningPort());
    }
    // The dispatcher stops first, as it works on the list. Either pointer is null when SetUp left
    // early, for example because curl is missing; TearDown runs even then.
    void TearDown() override {
        if (m_api)
            m_api->stop();
        if (m_list)
            m_list->stop();
    }
    // A server list over the test's folder, as at the program's next start.
    KSmartPtr<VLServerList> open() {
        KSmartPtr<VLServerList> list = kNew<VLServerList>(m_keychain);
        list->setUp(m_folder.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                    KSTR("com.kestal.velmoralinux"), KSTR("vl-l"), KSTR("1.0"));
        list->setGSURL(KSTR("http://127.0.0.1:9/"));
        list->start();
        return list;
    }
    // Builds the same form of answer as the helpers above expect: the body, a newline and the
    // status. The body is put between single quotes for the shell and must not contain one.
    std::string curl(const std::string& method, const std::string& path, const std::string& body = std::string()) {
        std::string command = "curl -s -m 20 -w '\\n%{http_code}' -X " + method;
        if (!body.empty())
            command += " -H 'Content-Type: application/json' -d '" + body + "'";
        return whileServing([&] { return run(command + m_base + path); });
    }
    // Whether a file of the data folder has the text in its name.
    bool fileNamed(const std::string& part) {
        // Goes through subfolders too, so a test need not know where an entry's file lies, only
        // that the UID is part of its name.
        for (const auto& item : std::filesystem::recursive_directory_iterator(m_folder.path("data")))
            if (item.path().filename().string().find(part) != std::string::npos)
                return true;
        return false;
    }

    TemporaryDirectory m_folder;
    // Owned by the fixture rather than by a list, so that secrets stored through m_list are there
    // for the lists open() makes later.
    KSmartPtr<KKeychainMemory> m_keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLServerList> m_list;
    KSmartPtr<WDispatcher> m_api;
    std::string m_base;
};

}  // namespace

TEST_F(WDispatcherServerListTest, GroupsAreListedAddedRenamedAndRemovedOnDisk) {
    std::string answer = curl("GET", "/groups");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    KSmartPtr<KObject> body = bodyOf(answer);
    KArray* groups = kQueryClass<KArray>(body);
    ASSERT_TRUE(groups && groups->count() >= 1) << answer;
    // The group of all computers comes first in the answer, ahead of groups a user adds.
    KDictionary* first = kQueryClass<KDictionary>(groups->objectPointerAtIndex(0));
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->stringForKey(KSTR("uid"))->UTF8String(), "__allServers__");

    // Without a UID in the path the PUT creates a group and answers with its new UID; with one, as
    // further down, it changes that group.
    answer = curl("PUT", "/group", "{\"name\":\"Work\"}");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    const std::string uid = fieldOf(answer, "uid");
    ASSERT_NE(uid, "-");
    EXPECT_NE(curl("GET", "/groups").find("\"Work\""), std::string::npos);
    // A new group has no computers, and that is an empty array with 200, not an error.
    EXPECT_EQ(curl("GET", "/group/" + uid), "[]\n200");
    EXPECT_NE(groupNames(open()).find("Work"), std::string::npos) << groupNames(open());

    // The group the windows show is the one renamed.
    KSmartPtr<VLNetScanner> shown = m_list->groupScannerWithUID(KString::stringWithUTF8String(uid.c_str()));
    ASSERT_TRUE(shown);
    EXPECT_EQ(curl("PUT", "/group/" + uid, "{\"name\":\"Office\"}"), "{}\n200");
    EXPECT_STREQ(KString::UTF8String(shown->name().get()), "Office");
    // Compares pointers, not names: the rename must change the scanner object already in use. A
    // replacement with the same UID would leave windows holding the old one.
    EXPECT_EQ(m_list->groupScannerWithUID(KString::stringWithUTF8String(uid.c_str())).get(), shown.get());
    EXPECT_NE(curl("GET", "/groups").find("\"Office\""), std::string::npos);
    EXPECT_NE(groupNames(open()).find("Office"), std::string::npos) << groupNames(open());

    EXPECT_EQ(curl("DELETE", "/group/" + uid), "{}\n200");
    EXPECT_EQ(curl("GET", "/groups").find("\"Office\""), std::string::npos);
    EXPECT_EQ(groupNames(open()).find("Office"), std::string::npos) << groupNames(open());
    // The second removal finds nothing and says so with 404, so a repeated DELETE is not taken for
    // a success.
    EXPECT_EQ(curl("DELETE", "/group/" + uid), "{\"error\":\"No group with this UID\"}\n404");
}

TEST_F(WDispatcherServerListTest, ConnectionsAreCreatedChangedGivenCredentialsAndRemovedOnDisk) {
    std::string answer =
        curl("PUT", "/connection", "{\"protocol\":\"vnc\",\"name\":\"Desk\",\"address\":\"desk.invalid\"}");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    const std::string uid = fieldOf(answer, "uid");
    ASSERT_NE(uid, "-");
    // The entry's file carries the UID in its name, which lets the end of the test see that the
    // file is gone.
    EXPECT_TRUE(fileNamed(uid)) << uid;
    answer = curl("GET", "/connection/" + uid);
    EXPECT_EQ(fieldOf(answer, "name"), "Desk") << answer;
    EXPECT_EQ(fieldOf(answer, "protocol"), "vnc") << answer;
    // The new entry was put in no group, yet the group of all computers lists it.
    answer = curl("GET", "/group/__allServers__");
    EXPECT_NE(answer.find("\"uid\":\"" + uid + "\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"type\":\"connection\""), std::string::npos) << answer;

    // A change that does not validate names the settings at fault and stores nothing.
    answer = curl("PUT", "/connection/" + uid, "{\"name\":\"\"}");
    EXPECT_EQ(statusOf(answer), "400") << answer;
    EXPECT_EQ(fieldOf(answer, "error"), "Fields not validated") << answer;
    for (const char* part : {"\"key\":\"name\"", "\"message\":\"errorServerName\""})
        EXPECT_NE(answer.find(part), std::string::npos) << answer;
    EXPECT_EQ(fieldOf(curl("GET", "/connection/" + uid), "name"), "Desk");
    // Only the name is sent. Unlike a group's change, which answers "{}", this one answers with
    // the entry's UID.
    EXPECT_EQ(curl("PUT", "/connection/" + uid, "{\"name\":\"Desk 2\"}"), "{\"uid\":\"" + uid + "\"}\n200");
    KSmartPtr<VLCommonSettings> reread = open()->storedServerWithUID(KString::stringWithUTF8String(uid.c_str()));
    ASSERT_TRUE(reread);
    EXPECT_STREQ(reread->name()->UTF8String(), "Desk 2");

    // Credentials go in and never come out.
    EXPECT_EQ(curl("PUT", "/connection/" + uid + "/credentials", "{\"vncPassword\":\"pw-in-9\"}"), "{}\n200");
    // Looks for the secret anywhere in the answer, so it would be noticed under whatever key it
    // appeared.
    EXPECT_EQ(curl("GET", "/connection/" + uid).find("pw-in-9"), std::string::npos);
    EXPECT_EQ(curl("DELETE", "/connection/" + uid + "/credentials"), "{}\n200");

    EXPECT_EQ(curl("DELETE", "/connection/" + uid), "{}\n200");
    // The removal is checked in three places: the file on disk, the answer of the running
    // interface and a list opened afresh.
    EXPECT_FALSE(fileNamed(uid)) << uid;
    EXPECT_EQ(curl("GET", "/connection/" + uid), "{\"error\":\"Connection not found\"}\n404");
    EXPECT_FALSE(open()->storedServerWithUID(KString::stringWithUTF8String(uid.c_str())));
}

// The lists a person reads in a browser: the groups link to their computers' tables, and names
// are shown as text, never as markup.
TEST_F(WDispatcherServerListTest, GroupsAndTheirComputersAnswerAsHTMLTables) {
    // The name holds markup on purpose: the table must show it escaped, while the JSON at the end
    // must give it unchanged.
    const std::string uid = fieldOf(
        curl("PUT", "/connection", "{\"protocol\":\"vnc\",\"name\":\"Desk <b>\",\"address\":\"d.invalid\"}"), "uid");
    ASSERT_NE(uid, "-");
    std::string answer = curl("GET", "/groups?output=html");
    EXPECT_EQ(statusOf(answer), "200");
    // A search backwards from position 0 can match only at the very start, so this tests that the
    // answer begins with the table's head.
    EXPECT_EQ(answer.rfind("<html><body><table border=\"1\"><tr><td>UID</td><td>NAME</td><td>Sample</td></tr>", 0), 0u)
        << answer;
    EXPECT_NE(answer.find("<tr><td>__allServers__</td><td>All computers</td><td><a "
                          "href=\"/group/__allServers__/?output=html\">GET /group/__allServers__</a></td></tr>"),
              std::string::npos)
        << answer;
    // The link's target.
    answer = curl("GET", "/group/__allServers__/?output=html");
    EXPECT_NE(answer.find("<tr><td>connection</td><td>Desk &lt;b&gt;</td><td>" + uid + "</td><td>vnc</td></tr>"),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("</table></body></html>"), std::string::npos) << answer;
    // Without the query, the same list as JSON.
    EXPECT_NE(curl("GET", "/group/__allServers__").find("\"name\":\"Desk <b>\""), std::string::npos);
}

// What PUT .../credentials stores is what the next start reads from the keychain, and a change
// of other settings keeps it.
TEST_F(WDispatcherServerListTest, StoredCredentialsReachTheKeychainAndOutliveAChange) {
    std::string answer =
        curl("PUT", "/connection", "{\"protocol\":\"rdp\",\"name\":\"Term\",\"address\":\"term.invalid\"}");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    const std::string uid = fieldOf(answer, "uid");
    KSmartPtr<KString> key = KString::stringWithUTF8String(uid.c_str());
    // Opens a new list at each call, so every check sees what was saved and not what m_list
    // remembers. It gives "-" when the entry is missing, has another type or has no such value;
    // after the credentials are deleted, "-" is the expected result.
    auto stored = [&](const char* secret) {
        KSmartPtr<VLCommonSettings> entry = open()->storedServerWithUID(key);
        RFBServerSettings* server = kQueryClass<RFBServerSettings>(entry);
        KSmartPtr<KString> value = server ? server->stringForKey(KString::stringWithUTF8String(secret)) : nullptr;
        return std::string(value ? value->UTF8String() : "-");
    };
    // The body also carries a name, which is not a credential. The request still succeeds, but the
    // stored name has to remain "Term".
    EXPECT_EQ(curl("PUT", "/connection/" + uid + "/credentials",
                   "{\"rdp.username\":\"ann\",\"rdp.password\":\"pw-rdp-3\",\"name\":\"ignored\"}"),
              "{}\n200");
    EXPECT_EQ(stored("rdp.password"), "pw-rdp-3");
    EXPECT_EQ(stored("rdp.username"), "ann");
    EXPECT_EQ(stored("name"), "Term");
    // The change does not mention the password, so the check after it shows that saving other
    // settings leaves the keychain's part alone.
    EXPECT_EQ(curl("PUT", "/connection/" + uid, "{\"name\":\"Term 2\"}"), "{\"uid\":\"" + uid + "\"}\n200");
    EXPECT_EQ(stored("rdp.password"), "pw-rdp-3");
    EXPECT_EQ(curl("DELETE", "/connection/" + uid + "/credentials"), "{}\n200");
    EXPECT_EQ(stored("rdp.password"), "-");
    // Deleting the credentials takes only the secrets; the entry stays, with its latest name.
    EXPECT_EQ(stored("name"), "Term 2");
}

TEST_F(WDispatcherServerListTest, SharedCredentialsTunnelServersAndGatewaysAreStoredListedWithoutSecretsAndRemoved) {
    // Each row gives the path that lists a kind, the path that edits one item, the body that
    // creates it and a member the list must show. For shared credentials both paths are the same
    // word.
    const struct {
        const char* list;
        const char* item;
        std::string body;
        const char* shown;
    } kinds[] = {
        {"credentials", "credentials", "{\"name\":\"Team\",\"username\":\"ann\",\"password\":\"cred-secret-5\"}",
         "\"username\":\"ann\""},
        {"sshservers", "sshserver",
         "{\"host\":\"jump.invalid\",\"port\":2222,\"username\":\"ann\",\"auth_type\":\"password\","
         "\"password\":\"ssh-secret-5\"}",
         "\"host\":\"jump.invalid\""},
        {"rdgateways", "rdgateway", "{\"host\":\"gw.invalid\",\"username\":\"ann\",\"password\":\"rdg-secret-5\"}",
         "\"host\":\"gw.invalid\""},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.list);
        // The folder is new for each test, and the rows use separate lists, so each kind starts
        // out empty.
        EXPECT_EQ(curl("GET", std::string("/") + kind.list), "[]\n200");
        std::string answer = curl("PUT", std::string("/") + kind.item, kind.body);
        ASSERT_EQ(statusOf(answer), "200") << answer;
        const std::string uid = fieldOf(answer, "uid");
        ASSERT_NE(uid, "-") << answer;
        EXPECT_TRUE(fileNamed(uid)) << uid;
        answer = curl("GET", std::string("/") + kind.list);
        EXPECT_NE(answer.find(kind.shown), std::string::npos) << answer;
        EXPECT_NE(answer.find(uid), std::string::npos) << answer;
        // All three passwords end in "secret-5", so one search covers every kind.
        EXPECT_EQ(answer.find("secret-5"), std::string::npos) << answer;
        // A change of one field keeps the others.
        EXPECT_EQ(curl("PUT", std::string("/") + kind.item + "/" + uid, "{\"username\":\"bob\"}"), "{}\n200");
        answer = curl("GET", std::string("/") + kind.list);
        EXPECT_NE(answer.find("\"username\":\"bob\""), std::string::npos) << answer;
        // An unknown UID must give an error and create nothing. Only the first nine characters are
        // compared, which is exactly the opening {"error": and leaves the wording free.
        EXPECT_EQ(curl("PUT", std::string("/") + kind.item + "/no-such", "{}").substr(0, 9), "{\"error\":");
        EXPECT_EQ(curl("DELETE", std::string("/") + kind.item + "/" + uid), "{}\n200");
        EXPECT_FALSE(fileNamed(uid)) << uid;
        EXPECT_EQ(curl("GET", std::string("/") + kind.list), "[]\n200");
    }
}

// A change writes the whole tunnel server or gateway: what the body leaves out is removed (a
// port left out falls back to the default), except the secrets, which no list shows.
TEST_F(WDispatcherServerListTest, AChangedTunnelServerOrGatewayLosesTheMembersTheBodyLeavesOut) {
    // The first body fills the optional members and the second leaves some of them out. The last
    // column names the ones that must vanish, written with their quotes so that they match JSON
    // keys and not values.
    const struct {
        const char* item;
        const char* list;
        std::string body;
        std::string change;
        std::vector<const char*> removed;
    } kinds[] = {
        {"sshserver",
         "sshservers",
         "{\"host\":\"jump.invalid\",\"port\":2222,\"username\":\"ann\",\"auth_type\":\"password\","
         "\"password\":\"ssh-secret-7\"}",
         "{\"host\":\"jump2.invalid\",\"auth_type\":\"password\"}",
         {"\"port\"", "\"username\""}},
        {"rdgateway",
         "rdgateways",
         "{\"host\":\"gw.invalid\",\"port\":4443,\"domain\":\"LAB\",\"username\":\"ann\",\"password\":\"rdg-secret-"
         "7\"}",
         "{\"host\":\"gw2.invalid\"}",
         {"\"port\"", "\"domain\"", "\"username\""}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.item);
        std::string answer = curl("PUT", std::string("/") + kind.item, kind.body);
        ASSERT_EQ(statusOf(answer), "200") << answer;
        const std::string uid = fieldOf(answer, "uid");
        EXPECT_EQ(curl("PUT", std::string("/") + kind.item + "/" + uid, kind.change), "{}\n200");
        answer = curl("GET", std::string("/") + kind.list);
        // The ending fits both new hosts, "jump2.invalid" and "gw2.invalid", but neither of the
        // old ones, so it proves that the host was replaced.
        EXPECT_NE(answer.find("2.invalid\""), std::string::npos) << answer;
        EXPECT_NE(answer.find(uid), std::string::npos) << "the UID stays: " << answer;
        for (const char* member : kind.removed)
            EXPECT_EQ(answer.find(member), std::string::npos) << member << " stays: " << answer;
        // The password is still in the keychain, under the server's entry.
        KSmartPtr<VLServerList> reopened = open();
        // The two kinds have separate lookups with different result types; both are turned into
        // the common gateway type so that the checks below serve either.
        KSmartPtr<VLGatewaySettings> stored =
            std::string(kind.item) == "sshserver"
                ? KSmartPtr<VLGatewaySettings>(reopened->storage()->sshServerWithUID(KSTR(uid.c_str()), true))
                : KSmartPtr<VLGatewaySettings>(reopened->storage()->rdGatewayWithUID(KSTR(uid.c_str()), true));
        ASSERT_TRUE(stored);
        stored->reloadCredentials();
        // The password lies under a different key for each kind. The search for "secret-7" fits
        // both values, "ssh-secret-7" and "rdg-secret-7".
        KSmartPtr<KString> password = stored->stringForKey(
            KSTR(std::string(kind.item) == "sshserver" ? "ssh.tunnelPassword" : "rdp.tsgPassword"));
        EXPECT_TRUE(password && std::string(password->UTF8String()).find("secret-7") != std::string::npos);
        reopened->stop();
        if (std::string(kind.item) == "sshserver") {
            // Without "auth_type" the tunnel logs in with its key.
            EXPECT_EQ(curl("PUT", std::string("/") + kind.item + "/" + uid, "{\"host\":\"jump3.invalid\"}"), "{}\n200");
            answer = curl("GET", std::string("/") + kind.list);
            EXPECT_NE(answer.find("\"auth_type\":\"public_key\""), std::string::npos) << answer;
        }
        EXPECT_EQ(curl("DELETE", std::string("/") + kind.item + "/" + uid), "{}\n200");
    }
}

// A nearby computer that stands for a stored entry is listed as that entry (its name, UID and
// protocol); one matched to no stored entry, or to one that is gone, is listed as found.
TEST_F(WDispatcherServerListTest, ANearbyComputerThatStandsForAStoredEntryIsListedAsThatEntry) {
    // The stored entry is VNC while the found computers are all RDP, so the protocol in a row
    // tells which of the two it was taken from.
    const std::string uid = fieldOf(
        curl("PUT", "/connection", "{\"protocol\":\"vnc\",\"name\":\"Desk\",\"address\":\"desk.invalid\"}"), "uid");
    ASSERT_NE(uid, "-");
    KSmartPtr<KMutableArray> found = KMutableArray::array();
    // The three cases in row order: matched to the stored entry, matched to nothing, and matched
    // to a UID that no stored entry has.
    for (const auto& computer : {foundComputer("Matched", uid.c_str()), foundComputer("Unmatched", nullptr),
                                 foundComputer("Stale", "uid-gone")})
        found->addObject(computer);
    // Goes into the list the dispatcher already serves, so the next request for nearby computers
    // sees it without a restart.
    m_list->updateScanner(kNew<FixedNearbyScanner>(m_list.get(), found).get());

    const std::string answer = curl("GET", "/nearby");
    ASSERT_EQ(statusOf(answer), "200") << answer;
    KSmartPtr<KObject> body = bodyOf(answer);
    KArray* rows = kQueryClass<KArray>(body);
    ASSERT_TRUE(rows && rows->count() == 3) << answer;
    // Does for one row of the array what fieldOf() does for a whole answer, with "-" again for a
    // missing or non-string value.
    auto field = [&](uint64_t row, const char* key) {
        KDictionary* record = kQueryClass<KDictionary>(rows->objectPointerAtIndex(row));
        KString* value =
            record ? kQueryClass<KString>(record->objectForKey(KString::stringWithUTF8String(key))) : nullptr;
        return std::string(value && value->UTF8String() ? value->UTF8String() : "-");
    };
    // Row 0 was found as "Matched" over RDP, but it shows the stored entry's name, UID and
    // protocol instead.
    EXPECT_EQ(field(0, "name"), "Desk");
    EXPECT_EQ(field(0, "uid"), uid);
    EXPECT_EQ(field(0, "protocol"), "vnc");
    EXPECT_EQ(field(1, "name"), "Unmatched");
    EXPECT_EQ(field(1, "protocol"), "rdp");
    // A match that leads nowhere must not drop the computer or leave its row blank: it keeps the
    // name and protocol it was found with.
    EXPECT_EQ(field(2, "name"), "Stale");
    EXPECT_EQ(field(2, "protocol"), "rdp");
}
