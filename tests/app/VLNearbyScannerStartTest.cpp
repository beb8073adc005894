// The nearby computers scanner of the program: made idle by the dispatcher's start, started once
// the start got past the master password (the main window exists then), and in the program
// itself, run in a namespace with a computer of its own, listing that computer through the local
// HTTP interface. These tests run in a network namespace with only loopback (tests/CMakeLists.txt
// runs the binary through support/netns-run.sh) and refuse to scan anywhere else.
#include "../KeModules/DiscoveryPeers.h"
#include "../KeModules/NetworkNamespaces.h"
#include "../support/PidFile.h"
#include "AppTestEnvironment.h"
#include "DispatcherTestSupport.h"
#include "ProgramRun.h"
#include "TestPaths.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLNetScannerLocal.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"

#include <ifaddrs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

K_CLASS_STATICS(NearbyStartRecorder);

namespace {

// Why this process may not scan: empty when loopback is its only interface.
std::string networksBeyondLoopback() {
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "the interfaces cannot be read";
    std::string others;
    for (struct ifaddrs* each = list; each; each = each->ifa_next)
        if (each->ifa_name && std::strcmp(each->ifa_name, "lo") != 0 &&
            others.find(each->ifa_name) == std::string::npos)
            others += std::string(others.empty() ? "" : ", ") + each->ifa_name;
    freeifaddrs(list);
    return others.empty() ? std::string()
                          : "this process sees the interfaces " + others +
                                ": run the tests through tests/support/netns-run.sh (ctest does)";
}

class NearbyStartRecorder : public KInherits<KObject, NearbyStartRecorder_statics::typeNameVal> {
public:
    void started(VLServerList*, VLNetScanner* scanner) { startedUIDs.push_back(scanner ? text(scanner->uid()) : ""); }
    static std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }
    std::vector<std::string> startedUIDs;
};

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class NearbyScannerStartTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        const std::string beyond = networksBeyondLoopback();
        ASSERT_TRUE(beyond.empty()) << beyond;
        DispatcherTestBase::SetUp();
        m_log = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(m_log);
        m_helper = sharedHelperWithFolders();
        ASSERT_TRUE(m_helper);
    }
    void TearDown() override {
        m_list = nullptr;
        m_helper = nullptr;
        DispatcherTestBase::TearDown();
        KLogger::release();
    }

    KSmartPtr<LogRecorder> m_log;
    KSmartPtr<VLPlatformHelper> m_helper;
    KSmartPtr<VLServerList> m_list;
};

}  // namespace

TEST_F(NearbyScannerStartTest, TheStartMakesItIdleAndTheContinuedStartStartsIt) {
    m_dispatcher->start();
    m_list = VLServerList::sharedServerList();
    ASSERT_TRUE(m_list && m_list->isStarted());
    KSmartPtr<VLNetScanner> nearby = m_list->nearbyScanner();
    ASSERT_TRUE(nearby);
    EXPECT_TRUE(kQueryClass<VLNetScannerLocal>(nearby.get()));
    EXPECT_EQ(1, nearby->group());
    EXPECT_EQ("Nearby Computers", NearbyStartRecorder::text(nearby->title()));
    EXPECT_FALSE(nearby->isScanning());
    EXPECT_TRUE(nearby->frameworkScanner().isNull());
    EXPECT_EQ(std::string::npos, m_log->text().find("starting scanners."));

    KSmartPtr<NearbyStartRecorder> recorder = kNew<NearbyStartRecorder>();
    m_list->scannerStartedObservers.add(recorder.get(), &NearbyStartRecorder::started);
    m_dispatcher->continueStart();
    const std::string log = m_log->text();
    const size_t starting = log.find("starting scanners."), started = log.find("started scanners.");
    ASSERT_NE(std::string::npos, starting) << log;
    ASSERT_NE(std::string::npos, started) << log;
    EXPECT_LT(starting, started);
    // Its discovery runs: built, and its start reported to the list's observers on the main thread.
    EXPECT_TRUE(nearby->frameworkScanner());
    EXPECT_TRUE(pumpUntil([&] { return !recorder->startedUIDs.empty(); }, 20000));
    EXPECT_EQ(std::vector<std::string>{NearbyStartRecorder::text(nearby->uid())}, recorder->startedUIDs);
    m_list->scannerStartedObservers.remove(recorder.get());
}

// The program, run in the scanning namespace of a namespace pair whose other side has Xvnc, sshd,
// xrdp, nmbd and a zeroconf announcer: once its main window is up its nearby scanner finds that
// computer, and GET nearby of its HTTP interface lists the computer's three screen connections.
TEST(NearbyProgramTest, FindsThePeerAndTheHTTPInterfaceListsIt) {
    const std::string beyond = networksBeyondLoopback();
    ASSERT_TRUE(beyond.empty()) << beyond;
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    const std::string missing = missingNamingTool({"curl"});
    if (!missing.empty())
        SKIP_OR_FAIL_IN_CI() << missing;
    DiscoveryPeers peers(namespaces);
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.valid());
    const std::string announcer = folder.path("zeroconf.pid"), names = folder.path("nmbd"),
                      screen = folder.path("xvfb");
    struct Stop {
        std::string announcer, names, screen;
        ~Stop() {
            for (const std::string& pids : {announcer, names + "/pids", screen + ".pid"})
                pidfile::stop(pids);
        }
    } stop{announcer, names, screen};
    // The program's own X server, in its namespace: its clients reach a server by the abstract
    // socket of their own namespace first, and the file socket of the same number may belong to a
    // server of another test program's namespace.
    ASSERT_EQ(0, std::system(("ip netns exec " + namespaces.sender +
                              " Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >'" + screen +
                              "' 2>/dev/null & echo $! >'" + screen + ".pid'")
                                 .c_str()));
    pidfile::record(screen + ".pid");
    std::string display;
    for (int tries = 0; tries < 200 && display.find('\n') == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = run("cat '" + screen + "'");
    }
    ASSERT_NE(std::string::npos, display.find('\n')) << "Xvfb did not start in " << namespaces.sender;
    display = ":" + display.substr(0, display.find('\n'));
    // The sweep asks NetBIOS who is there before it probes the screen ports.
    if (std::system((std::string("timeout 30 sh ") + testpaths::peersDirectory() + "/start-nmbd.sh " +
                     namespaces.receiver + " '" + names + "' VELMORAPEER " + namespaces.receiverLink + " >'" + names +
                     ".log' 2>&1")
                        .c_str()) != 0)
        SKIP_OR_FAIL_IN_CI() << "nmbd did not start, see " << names << ".log";
    ASSERT_NO_FATAL_FAILURE(
        announceNearbyPeer(namespaces, testpaths::peersDirectory(), folder.path("zeroconf.log"), announcer));

    // The program's settings: the HTTP interface on the scanning namespace's loopback, with a
    // password (taken into the program's keychain at its start).
    const std::string home = folder.path("home"), data = home + "/.config/Torvane Vantor Quellink";
    ASSERT_EQ(0, std::system(("mkdir -p '" + data + "'").c_str()));
    // Private, as the program asks of its runtime folder: else it uses the shared one in /tmp.
    ASSERT_EQ(mkdir(folder.path("run").c_str(), 0700), 0);
    {
        KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
        settings->loadFromFile(KString::stringWithUTF8String((data + "/appsettings.plist").c_str()));
        auto set = [&](const char* key, KObject* value) {
            settings->setObjectForKey(value, KString::constantString(key));
        };
        set("webapi.isEnabled", KNumber::numberWithBool(true));
        set("webapi.address", KString::constantString("127.0.0.1"));
        set("webapi.port", KNumber::numberWithLongLong(18080));
        set("webapi.authUsername", KString::constantString("api"));
        set("webapi.authPassword", KString::constantString("s3cret:pw"));
        ASSERT_TRUE(kSucceeded(settings->save()));
    }
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + home,
                                            "XDG_RUNTIME_DIR=" + folder.path("run"), "LANG=C", "DISPLAY=" + display};
    const char* lsan = getenv("LSAN_OPTIONS");
    environment.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : std::string()) +
                          "suppressions=" VELMORA_APP_LSAN_SUPPRESSIONS);
    for (const char* name : {"UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    const char* asan = getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) +
                          "fast_unwind_on_malloc=0:suppressions=" VELMORA_APP_ASAN_SUPPRESSIONS);
    ProgramRun program("/bin/ip",
                       {"netns", "exec", namespaces.sender, testpaths::velmoraExecutable(), "--klog:stderr=debug"},
                       environment, folder.path("program.log"));
    ASSERT_TRUE(program.waitForOutput("started scanners.", 60)) << program.output();
    ASSERT_TRUE(program.waitForOutput("starting WebAPI.", 10)) << program.output();

    const std::string get = "ip netns exec " + namespaces.sender +
                            " curl -s -m 5 -w '\\n%{http_code}' -u 'api:s3cret:pw' http://127.0.0.1:18080/nearby";
    auto complete = [](const std::string& answer) {
        return countOf(answer, "\"Velmora Peer (") == 3 && countOf(answer, "\"protocol\":\"vnc\"") == 1 &&
               countOf(answer, "\"protocol\":\"rdp\"") == 1 && countOf(answer, "\"protocol\":\"vune\"") == 1;
    };
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!complete(answer = run(get)) && std::chrono::steady_clock::now() < end && program.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(complete(answer)) << answer << "\n" << program.output();
    EXPECT_EQ("200", answer.substr(answer.rfind('\n') + 1));
    // SSH is announced but the nearby scan does not list it.
    EXPECT_EQ(0u, countOf(answer, "\"protocol\":\"ssh\""));
    EXPECT_TRUE(program.running()) << program.output();
}
