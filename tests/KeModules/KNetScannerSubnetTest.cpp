// The subnet sweep: which hosts a target gives (a table, without stages, so nothing goes to the
// network), and a whole /24 sweep with NetBIOS and port stages in a network namespace of the
// test's own where one computer listens.
#include "KNetScannerSubnet.h"
#include "DiscoveryPeers.h"
#include "KNetScannerServiceRFB.h"
#include "NetworkNamespaces.h"
#include "TestPaths.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace {

K_CLASS_STATICS(SweepWatcher);

// Handlers performed on the notifying thread, so the test needs no run loop.
class SweepWatcher : public KInherits<KObject, SweepWatcher_statics::typeNameVal> {
public:
    void started(KNetScanner*) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++starts;
    }
    void servers(KNetScanner*, KArray* list) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++reports;
        last = list;
    }
    void finished(KNetScanner*) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++finishes;
        m_changed.notify_all();
    }
    bool waitForFinish(double seconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finishes > 0; });
    }
    void watch(KNetScanner* scanner) {
        scanner->startObservers.add(kSelector(this, &SweepWatcher::started).get());
        scanner->serversObservers.add(kSelector(this, &SweepWatcher::servers).get());
        scanner->finishObservers.add(kSelector(this, &SweepWatcher::finished).get());
    }

    int starts = 0, reports = 0, finishes = 0;
    KSmartPtr<KArray> last;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

std::string addressText(KArray* hosts, uint64_t index) {
    KSmartPtr<KNetScannerServer> host = hosts->objectOfClassAtIndex<KNetScannerServer>(index);
    KSmartPtr<KSocketAddress> address = host ? host->firstAddress() : nullptr;
    KSmartPtr<KString> text = address ? address->string() : nullptr;
    return text ? text->UTF8String() : "<none>";
}

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

}  // namespace

TEST(KNetScannerSubnetTest, TargetsGiveTheirHosts) {
    struct Case {
        const char* name;
        KSmartPtr<KNetScannerSubnet> sweep;
        uint64_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"/24", KNetScannerSubnet::initWithNetmask(KSTR("192.168.1.57"), 24), 254, "192.168.1.1", "192.168.1.254"},
        {"/16 is capped", KNetScannerSubnet::initWithNetmask(KSTR("172.16.9.9"), 16), 2001, "172.16.0.1",
         "172.16.7.209"},
        {"/31", KNetScannerSubnet::initWithNetmask(KSTR("10.0.0.4"), 31), 0, nullptr, nullptr},
        {"/32", KNetScannerSubnet::initWithNetmask(KSTR("10.0.0.4"), 32), 0, nullptr, nullptr},
        {"/0", KNetScannerSubnet::initWithNetmask(KSTR("10.0.0.4"), 0), 0, nullptr, nullptr},
        {"/32 of 0.0.0.0 wraps", KNetScannerSubnet::initWithNetmask(KSTR("0.0.0.0"), 32), 2001, "0.0.0.1", "0.0.7.209"},
        {"range", KNetScannerSubnet::initWithRange(KSTR("10.1.1.250"), KSTR("10.1.2.3")), 10, "10.1.1.250", "10.1.2.3"},
        {"range backwards", KNetScannerSubnet::initWithRange(KSTR("10.1.2.3"), KSTR("10.1.1.250")), 0, nullptr,
         nullptr},
        {"range of 5000", KNetScannerSubnet::initWithRange(KSTR("10.2.0.0"), KSTR("10.2.19.135")), 2001, "10.2.0.0",
         "10.2.7.208"},
        {"range at the top wraps", KNetScannerSubnet::initWithRange(KSTR("255.255.248.48"), KSTR("255.255.255.255")), 0,
         nullptr, nullptr},
        {"one address", KNetScannerSubnet::initWithAddress(KSTR("10.9.8.7")), 1, "10.9.8.7", "10.9.8.7"},
        // An IPv6 address is probed as itself, never as 0.0.0.0.
        {"one IPv6 address", KNetScannerSubnet::initWithAddress(KSTR("fd00::2")), 1, "fd00::0002", "fd00::0002"},
        {"an IPv6 network is not swept", KNetScannerSubnet::initWithNetmask(KSTR("fd00::2"), 120), 0, nullptr, nullptr},
        {"a range with an IPv6 end is not swept", KNetScannerSubnet::initWithRange(KSTR("fd00::1"), KSTR("10.0.0.5")),
         0, nullptr, nullptr},
        {"no listed hosts", KNetScannerSubnet::initWithHosts(KMutableArray::array(), nullptr), 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNetScannerSubnet> sweep = c.sweep;
        sweep->setUsePortScan(false, false);
        sweep->setUseICMP(false);
        sweep->setScanRFB(true, 5900);
        sweep->setScanRDP(true, 3389);
        KSmartPtr<SweepWatcher> watcher = kNew<SweepWatcher>();
        watcher->watch(sweep);
        sweep->start();
        // No stage runs: the sweep finishes inside start.
        EXPECT_EQ(watcher->starts, 1);
        EXPECT_EQ(watcher->finishes, 1);
        EXPECT_FALSE(sweep->isRunning());
        KSmartPtr<KArray> hosts = sweep->hosts();
        const uint64_t count = hosts ? hosts->count() : 0;
        ASSERT_EQ(count, c.count);
        if (count == 0)
            continue;
        EXPECT_EQ(addressText(hosts, 0), c.first);
        EXPECT_EQ(addressText(hosts, count - 1), c.last);
        // The probes switched on, in order: RFB, then RDP.
        KSmartPtr<KArray> services = hosts->objectOfClassAtIndex<KNetScannerServer>(0)->services();
        ASSERT_EQ(services->count(), 2u);
        EXPECT_EQ(services->objectOfClassAtIndex<KNetScannerService>(0)->proto, protoRFB);
        EXPECT_EQ(services->objectOfClassAtIndex<KNetScannerService>(1)->proto, protoRDP);
    }
}

TEST(KNetScannerSubnetTest, SweepOfASlash24FindsExactlyTheComputerThatListens) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    if (std::system("command -v nmbd >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "nmbd (samba) is not installed";
    DiscoveryPeers peers(namespaces);
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    const std::string run = "/tmp/velmora-sweep-nmbd-" + std::to_string(::getpid());
    const std::string peerScripts =
        std::getenv("VELMORA_PEERS_DIR") ? std::getenv("VELMORA_PEERS_DIR") : testpaths::peersDirectory();
    const int started = std::system(("timeout 30 sh " + peerScripts + "/start-nmbd.sh " + namespaces.receiver + " " +
                                     run + " VELMORAPEER " + namespaces.receiverLink + " >" + run + ".log 2>&1")
                                        .c_str());
    struct Stop {
        std::string run;
        ~Stop() {
            pidfile::stop(run + "/pids");
            (void)!std::system(("rm -rf " + run + "*").c_str());
        }
    } stopNmbd{run};
    if (started != 0)
        SKIP_OR_FAIL_IN_CI() << "nmbd did not start, see " << run << ".log";
    // The addresses where no computer is give up after one neighbour solicitation, not three.
    ASSERT_EQ(
        std::system(("ip netns exec " + namespaces.sender + " sysctl -q -w net.ipv4.neigh." + namespaces.senderLink +
                     ".mcast_solicit=1 net.ipv4.neigh." + namespaces.senderLink + ".retrans_time_ms=200")
                        .c_str()),
        0);

    KSmartPtr<SweepWatcher> watcher = kNew<SweepWatcher>();
    bool finished = false;
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        KSmartPtr<KNetScannerSubnet> sweep = KNetScannerSubnet::initWithNetmask(str(namespaces.senderAddress), 24);
        sweep->setUseNetBIOS(true);
        sweep->setResolveHostNames(false);
        sweep->setScanRFB(true, 5900);
        sweep->setScanSSH(true, 22);
        sweep->setScanRDP(true, 3389);
        watcher->watch(sweep);
        sweep->start();
        finished = watcher->waitForFinish(240);
        sweep->stop();
    }));
    ASSERT_TRUE(finished);
    ASSERT_TRUE(watcher->last);
    ASSERT_EQ(watcher->last->count(), 1u);
    KSmartPtr<KNetScannerServer> host = watcher->last->objectOfClassAtIndex<KNetScannerServer>(0);
    EXPECT_EQ(addressText(watcher->last, 0), namespaces.receiverAddress);
    ASSERT_TRUE(host->netBIOSName());
    EXPECT_STREQ(host->netBIOSName()->UTF8String(), "VELMORAPEER");
    KSmartPtr<KNetScannerService> vnc = host->serviceWithProtoAndPort(protoRFB, 5900);
    ASSERT_TRUE(vnc);
    EXPECT_TRUE(vnc->valid);
    EXPECT_EQ(kQueryClass<KNetScannerServiceRFB>(vnc)->major, 3u);
    EXPECT_TRUE(host->serviceWithProtoAndPort(protoSSH, 22));
    EXPECT_TRUE(host->serviceWithProtoAndPort(protoRDP, 3389));
    EXPECT_EQ(host->serviceCount(), 3u);
    // NetBIOS and three services: one report each, all of one result host.
    EXPECT_EQ(watcher->reports, 4);
}
