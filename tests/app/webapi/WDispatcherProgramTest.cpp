// The program itself, started in a home that is signed in to the tests' cloud service with the
// HTTP interface on: curl reads the account's computer "m-1" and its connections from the running
// program, gives its RDP connection credentials, and the home read afterwards, as at the next
// start, holds them in its keychain file.
#include "../AppTestEnvironment.h"
#include "../ProgramRun.h"
#include "TestPaths.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/TestProcess.h"
#include "../../KeModules/FakeCloudService.h"
#include "../../support/TestSkips.h"

#include "VLKeychainKeyFile.h"
#include "VLSealedKeychain.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfoConnection.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Relative to the test's temporary folder. It has to name the folder the program works out from
// HOME, which environment() sets to "home" under the same root; otherwise the test would prepare
// and read files the program never opens. The spaces in it are why SetUp quotes the paths for
// mkdir.
const char kFolder[] = "home/.config/Torvane Vantor Quellink";

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

KSmartPtr<KMutableDictionary> okReply() {
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::mutableDictionary();
    answer->setObjectForKey(KNumber::numberWithInt(0), str("status"));
    return answer;
}

// A TCP port of loopback that nothing listens on now.
int freePort() {
    // The port in the address stays zero, so bind lets the system pick a free one and getsockname
    // reads it back in network byte order. When a call fails the result stays 0, which SetUp
    // rejects.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

// Both ends of the run share the folder: prepareHome() writes the token and settings there, the
// program runs on them, and keychain() opens the same files again once it has ended.
class WDispatcherProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (run("command -v curl").empty())
            SKIP_OR_FAIL_IN_CI() << "curl is missing";
        if (!globalPolicyAllowsCloud())
            GTEST_SKIP() << "the policy of this machine forbids the cloud: nobody signs in";
        ASSERT_TRUE(m_folder.valid());
        ASSERT_GT(m_service.port(), 0);
        // The data folder must exist before keychain() and the settings writer put files into it.
        // The second folder becomes the program's XDG_RUNTIME_DIR.
        ASSERT_EQ(0, std::system(("mkdir -p '" + data() + "' '" + m_folder.path("run") + "'").c_str()));
        // A runtime directory has to be accessible to its owner alone, and mkdir leaves the mode
        // to the umask.
        chmod(m_folder.path("run").c_str(), 0700);
        m_service.setReply("/api/register", fakecloud::plistReply(fakecloud::registerReplyDictionary(1)));
        KSmartPtr<KMutableDictionary> office = KMutableDictionary::mutableDictionary();
        office->setObjectForKey(str("m-1"), str("machineuid"));
        office->setObjectForKey(str("Office"), str("name"));
        office->setObjectForKey(KNumber::trueNumber(), str("is_online"));
        KSmartPtr<KMutableArray> services = KMutableArray::array();
        // One port differs from its protocol's default and one equals it: 5901 is not VNC's 5900,
        // while 3389 is RDP's own. The expected list of connections depends on this difference.
        for (const auto& offered : {std::pair<const char*, int>{"vnc", 5901}, {"rdp", 3389}}) {
            KSmartPtr<KMutableDictionary> service = KMutableDictionary::mutableDictionary();
            service->setObjectForKey(str(offered.first), str("name"));
            service->setObjectForKey(KNumber::numberWithInt(offered.second), str("port"));
            services->addObject(service);
        }
        office->setObjectForKey(services, str("services"));
        KSmartPtr<KMutableDictionary> listed = okReply();
        listed->setObjectForKey(KMutableArray::arrayWithObject(office), str("machines"));
        m_service.setReply("/api/machinelist", fakecloud::plistReply(listed));
        // The update poll gets a reply without machines, so the computer can only come from the
        // machine list above. The delay spaces out repeated polls.
        KSmartPtr<KMutableDictionary> idle = okReply();
        idle->setObjectForKey(str("timeout"), str("msgtype"));
        fakecloud::Reply poll = fakecloud::plistReply(idle);
        poll.delayMs = 500;
        m_service.setReply("/api/machinelistupdate", poll);
        m_port = freePort();
        ASSERT_GT(m_port, 0);
    }
    void TearDown() override { m_service.stop(); }

    std::string data() const { return m_folder.path(kFolder); }
    // HOME and XDG_RUNTIME_DIR point into the temporary folder, which keeps the user's real
    // settings out of the run. The sanitizer entries are added so that an instrumented program
    // gets its options too.
    std::vector<std::string> environment() const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C",
                                            "DISPLAY=" + testDisplay()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        return entries;
    }
    // Works on the fresh data folder as well, since prepareHome() calls it before the program has
    // ever run. Null means that the key could not be had or that the keychain did not open with
    // it; callers assert on that.
    KSmartPtr<VLSealedKeychain> keychain() {
        KResult keyResult = 0;
        KSmartPtr<KData> key =
            VLKeychainKeyFile::keyAtPath(str(data() + "/" + VLKeychainKeyFile::kFileName).get(), &keyResult);
        if (!key)
            return nullptr;
        KSmartPtr<VLSealedKeychain> opened = kNew<VLSealedKeychain>();
        if (opened->setKeychainFilePath(str(data() + "/keychain.plist").get(), key.get(),
                                        str(data() + "/keychaininfo.plist").get()) != 0)
            return nullptr;
        return opened;
    }
    // The home as a signed-in run left it, with the interface on at m_port.
    void prepareHome() {
        KSmartPtr<VLSealedKeychain> opened = keychain();
        ASSERT_TRUE(opened);
        KSmartPtr<KMutableDictionary> tokens = KMutableDictionary::mutableDictionary();
        tokens->setObjectForKey(str("access-9"), str("gsAccessToken"));
        ASSERT_GE(opened->setGenericPassword(KPropertyListWriter::dataWithPropertyList(tokens), str("gsauth")), 0);
        KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
        // Sends the program to the fake service. The "webapi" values below must agree with curl(),
        // which uses the same address, port, user name and password.
        settings->setObjectForKey(str(m_service.baseURL()), str("gsURL"));
        settings->setObjectForKey(KNumber::trueNumber(), str("webapi.isEnabled"));
        settings->setObjectForKey(str("127.0.0.1"), str("webapi.address"));
        settings->setObjectForKey(KNumber::numberWithLongLong(m_port), str("webapi.port"));
        settings->setObjectForKey(str("api"), str("webapi.authUsername"));
        settings->setObjectForKey(str("pw-program"), str("webapi.authPassword"));
        ASSERT_EQ(KResultOK,
                  KPropertyListWriter::writeToFile(settings.get(), str(data() + "/" + kKAppSettingsFileName).get()));
    }
    std::string curl(const std::string& method, const std::string& path, const std::string& body = std::string()) {
        // The -w option appends a line with the HTTP status, so an answer reads as the body, a
        // newline and the code, such as "{}\n200". With no connection the code is 000, which the
        // waiting loop takes as not ready. The body goes between single quotes and so must not
        // contain one.
        std::string command = "curl -s -m 10 -w '\\n%{http_code}' -u api:pw-program -X " + method;
        if (!body.empty())
            command += " -H 'Content-Type: application/json' -d '" + body + "'";
        return run(command + " 'http://127.0.0.1:" + std::to_string(m_port) + path + "'");
    }

    TemporaryDirectory m_folder;
    fakecloud::Service m_service;
    int m_port = 0;
};

}  // namespace

TEST_F(WDispatcherProgramTest, TheRunningProgramServesTheCloudComputerAndKeepsItsCredentials) {
    prepareHome();
    {
        // The inner block ends the life of this object before the keychain files are opened again
        // below.
        ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                           m_folder.path("program.log"));
        ASSERT_TRUE(program.waitForOutput("starting WebAPI.", 60)) << program.output();
        // The computer is there once the account's machine list came.
        std::string answer;
        // The interface can be up before the machine list has arrived, so early requests may fail.
        // The loop ends on a 200, after 60 seconds or when the program exits, and the assertion
        // then judges the last answer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((answer = curl("GET", "/computer/m-1/connections")).find("\n200") == std::string::npos &&
               std::chrono::steady_clock::now() < end && program.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The RDP entry has no port because 3389 is the default; 5901 is not, so the VNC entry
        // shows it.
        ASSERT_EQ(answer, "[{\"port\":5901,\"protocol\":\"vnc\"},{\"protocol\":\"rdp\"}]\n200") << program.output();
        answer = curl("GET", "/computer/m-1");
        EXPECT_NE(answer.find("\"name\":\"Office\""), std::string::npos) << answer;
        // The connection is listed above, but no settings have been stored for it, hence 404
        // rather than an empty record.
        EXPECT_EQ(curl("GET", "/computer/m-1/vnc"), "{\"error\":\"Subsettings were not found\"}\n404");
        // Needs no stored settings beforehand: this is the first write for the RDP connection.
        EXPECT_EQ(
            curl("PUT", "/computer/m-1/rdp/credentials", "{\"rdp.username\":\"ann\",\"rdp.password\":\"pw-kept-4\"}"),
            "{}\n200");
        EXPECT_EQ(curl("GET", "/computer/m-1/rdp").find("pw-kept-4"), std::string::npos);
        EXPECT_EQ(curl("GET", "/computer/m-1/rdp/credentials"), "{\"error\":\"Credentials are write-only\"}\n403");
    }
    // The home as the next start reads it.
    KSmartPtr<VLSealedKeychain> opened = keychain();
    ASSERT_TRUE(opened);
    KSmartPtr<VLServerList> list = kNew<VLServerList>(opened.get());
    list->setUp(str(data()).get(), VLServerStorageNames::defaultNames().get(), nullptr, nullptr,
                str("com.kestal.velmoralinux").get(), str("vl-l").get(), str("1.0").get());
    // Not the fake service's URL, so the credentials read below come from the home's files and not
    // from the cloud.
    list->setGSURL(str("http://127.0.0.1:9/"));
    list->start();
    // The connection type and port, together with the computer's "m-1", select the settings that
    // the PUT stored.
    KSmartPtr<VLServerInfoConnection> rdp = kNew<VLServerInfoConnection>(str("connectionTypeRDP"), 3389);
    KSmartPtr<RFBServerSettings> stored = list->storage() ? list->storage()->loadSubsettings(str("m-1"), rdp) : nullptr;
    ASSERT_TRUE(stored);
    EXPECT_STREQ(KString::UTF8String(stored->stringForKey(str("rdp.password")).get()), "pw-kept-4");
    EXPECT_STREQ(KString::UTF8String(stored->stringForKey(str("rdp.username")).get()), "ann");
    list->stop();
}
