// The rendezvous stream's TCP and WebSocket entries through an HTTP CONNECT proxy (tinyproxy)
// and a SOCKS5 proxy (Dante). Loopback targets never go through a proxy, so the relay listens
// on an address of a network namespace of the test's own (198.18.0.1 on its loopback device),
// where the proxies run too and forward only to that address; the test's thread joins it.
#include "../KeFoundation/LoopbackPair.h"
#include "../KeFoundation/PythonPeer.h"
#include "CleanupIfKilled.h"
#include "HyperRelayPeer.h"
#include "NetnsThread.h"
#include "PidFile.h"
#include "TestPaths.h"
#include "TestSkips.h"
#include "VLHyperMessage.h"
#include "VLHyperProto.h"

#include "KProxySettings.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "net/KIOLoop.h"
#include "net/KProxyInfo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using hypertest::HyperOwner;
using hypertest::relayList;
using hypertest::sideInfo;
using hypertest::startRelay;
using loopback::runUntil;

namespace {

const char kRelayAddress[] = "198.18.0.1";

bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string text(KObject* object) {
    if (!object)
        return "(null)";
    KSmartPtr<KString> d = object->description();
    return d ? d->UTF8String() : "";
}

// The namespace and the proxies' run directory, removed with everything started in them (the
// namespace's processes also when the test process is killed before its stop).
struct RelayNamespace {
    std::string name = "hyperproxy-" + std::to_string(getpid());
    std::string run;
    std::string failure;
    CleanupIfKilled cleanup{namespaceRemoval({name})};

    RelayNamespace() {
        char pattern[] = "/tmp/hyperproxy-XXXXXX";
        if (!mkdtemp(pattern)) {
            failure = "no run directory";
            return;
        }
        run = pattern;
        if (!shell("ip netns add " + name) || !shell("ip -n " + name + " link set lo up") ||
            !shell("ip -n " + name + " addr add " + kRelayAddress + "/32 dev lo"))
            failure = "could not make the network namespace " + name;
    }
    ~RelayNamespace() {
        if (!run.empty())
            pidfile::stop(run + "/pids", SIGKILL);
        shell("ip netns delete " + name);
        if (!run.empty())
            shell("rm -rf '" + run + "'");
    }
};

KSmartPtr<KProxySettings> proxySettings(const char* type, int64_t port) {
    KSmartPtr<KProxySettingsCustom> settings = kNew<KProxySettingsCustom>();
    settings->addProxyInfo(KSmartPtr<KProxyInfo>(
        new KProxyInfo(KString::stringWithUTF8String(type), KSTR("127.0.0.1"), port, nullptr, nullptr)));
    return settings;
}

}  // namespace

TEST(VLHyperProxyTest, RelayEntriesGoThroughHTTPAndSOCKSProxies) {
    if (geteuid() != 0)
        SKIP_OR_FAIL_IN_CI() << "network namespaces need root";
    RelayNamespace netns;
    if (!netns.failure.empty())
        SKIP_OR_FAIL_IN_CI() << netns.failure;
    const bool entered = inNamespace(netns.name, [&] {
        PythonPeer relay;
        ASSERT_TRUE(startRelay(relay, {"--host", kRelayAddress, "--websockify"})) << relay.firstLine();
        std::string line;
        ASSERT_TRUE(relay.readLine(&line, 30));
        ASSERT_EQ(line.rfind("ws ", 0), 0u) << line;
        const std::string wsPort = line.substr(3);
        const std::string script = std::string(testpaths::peersDirectory()) + "/start-relay-proxies.sh";
        ASSERT_TRUE(shell("timeout 60 '" + script + "' '" + netns.run + "' " + kRelayAddress))
            << "tinyproxy and dante-server (scripts/install-deps.sh); see " << netns.run;

        const std::string tcp = std::string("tcp://") + kRelayAddress + ":" + std::to_string(relay.port());
        const std::string ws = std::string("ws://") + kRelayAddress + ":" + wsPort + "/";
        struct Case {
            const std::string& url;
            const char* type;
            int64_t port;
            const char* proxyURL;  // expected in the description, null for none
        } cases[] = {
            {tcp, "https", 3128, "https://127.0.0.1:3128"},
            {tcp, "socks", 1080, "socks://127.0.0.1:1080"},
            {ws, "https", 3128, nullptr},
            {ws, "socks", 1080, nullptr},
        };
        KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
        int round = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url + " through " + c.type);
            const std::string token = "proxied-" + std::to_string(++round);
            KSmartPtr<HyperOwner> client =
                kNew<HyperOwner>(loop, relayList({c.url.c_str()}), sideInfo(true, token.c_str()), nullptr,
                                 proxySettings(c.type, c.port));
            KSmartPtr<HyperOwner> agent =
                kNew<HyperOwner>(loop, relayList({tcp.c_str()}), sideInfo(false, token.c_str()));
            ASSERT_EQ(client->proto->connect(true, true, true), KResultOK);
            ASSERT_EQ(agent->proto->connect(true, true, true), KResultOK);
            ASSERT_TRUE(runUntil(
                loop, [&] { return !client->received.empty() || !client->failures.empty(); }, 20));
            ASSERT_TRUE(client->failures.empty()) << client->failures[0];
            EXPECT_EQ(text(client->received[0]->name()), "peerinfo");
            KSmartPtr<KDictionary> description = client->proto->selectMainStream(client->streams[0]);
            ASSERT_TRUE(description);
            if (c.proxyURL)
                EXPECT_EQ(text(description->objectForKey(KSTR("proxy_url"))), c.proxyURL);
            else
                EXPECT_EQ(description->objectForKey(KSTR("proxy_url")), nullptr);
        }

        // A proxy that is not there: the entry does not go around it.
        KSmartPtr<HyperOwner> lost = kNew<HyperOwner>(loop, relayList({tcp.c_str(), ws.c_str()}),
                                                      sideInfo(true, "lost"), nullptr, proxySettings("https", 3999));
        ASSERT_EQ(lost->proto->connect(true, true, true), KResultOK);
        ASSERT_TRUE(runUntil(
            loop, [&] { return !lost->failures.empty(); }, 20));
        EXPECT_EQ(lost->failures[0], KResultGSNoTunnelsConnectable);
        EXPECT_TRUE(lost->received.empty());
    });
    EXPECT_TRUE(entered) << "could not enter " << netns.name;
}
