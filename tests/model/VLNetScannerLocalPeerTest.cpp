// The nearby computers scanner against a computer of its own: in the peer namespace Xvnc, sshd,
// xrdp, nmbd and a zeroconf announcer of VNC, SSH and VUNE; the scanner, started in the scanning
// namespace, must list that computer once, with what Bonjour and the sweep found merged.
#include "../KeModules/DiscoveryPeers.h"
#include "KNetScannerServer.h"
#include "KNetScannerSubnet.h"
#include "KNetScannerUnion.h"
#include "PidFile.h"
#include "ServerListFixture.h"
#include "TestPaths.h"
#include "application/KAppSettings.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "net/KSocketAddress.h"
#include "serverlist/VLNetScannerLocal.h"
#include "serverlist/VLNetScannerStored.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

K_CLASS_STATICS(NearbyWatcher);
K_CLASS_STATICS(FinishWatcher);

namespace {

class NearbyWatcher : public KInherits<KObject, NearbyWatcher_statics::typeNameVal> {
public:
    // The group scanner's deliveries, on the main thread.
    void delivered(VLNetScanner*, KArray* servers) { last = servers; }
    // The framework union's own reports, on its threads.
    void hostsReported(KNetScanner*, KArray* hosts) {
        std::lock_guard<std::mutex> lock(mutex);
        lastHosts = hosts;
    }
    KSmartPtr<KArray> hosts() {
        std::lock_guard<std::mutex> lock(mutex);
        return lastHosts;
    }
    KSmartPtr<KArray> last;
    std::mutex mutex;
    KSmartPtr<KArray> lastHosts;
};

class FinishWatcher : public KInherits<KObject, FinishWatcher_statics::typeNameVal> {
public:
    void finished(VLNetScanner*) { ++finishes; }
    int finishes = 0;
};

bool hasConnection(VLServerInfo* info, const char* type, int32_t port) {
    return info->indexOfConnection(KString::stringWithUTF8String(type), port) != KNotFound;
}

}  // namespace

TEST(VLNetScannerLocalPeerTest, NearbyComputersListThePeerOnceWithEverythingFound) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    const std::string missing = missingNamingTool();
    if (!missing.empty())
        SKIP_OR_FAIL_IN_CI() << missing;
    DiscoveryPeers peers(namespaces);
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    const char* peersDir = std::getenv("VELMORA_PEERS_DIR");
    const std::string scripts = peersDir ? peersDir : testpaths::peersDirectory();
    const std::string run = "/tmp/velmora-nearby-" + std::to_string(::getpid());
    struct Stop {
        std::string run;
        ~Stop() {
            pidfile::stop(run + "/pids");
            pidfile::stop(run + ".zeroconf.pid");
            (void)!std::system(("rm -rf " + run + " " + run + ".*").c_str());
        }
    } stop{run};
    if (std::system(("timeout 30 sh " + scripts + "/start-nmbd.sh " + namespaces.receiver + " " + run +
                     " VELMORAPEER " + namespaces.receiverLink + " >" + run + ".nmbd.log 2>&1")
                        .c_str()) != 0)
        SKIP_OR_FAIL_IN_CI() << "nmbd did not start, see " << run << ".nmbd.log";
    ASSERT_NO_FATAL_FAILURE(announceNearbyPeer(namespaces, scripts, run + ".zeroconf.log", run + ".zeroconf.pid"));

    KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
    KSmartPtr<KObject> savedUseLAN = app->objectForKey(KSTR("kNetScannerUnifiedUseLAN"));
    app->setObjectForKey(nullptr, KSTR("kNetScannerUnifiedUseLAN"));
    KSmartPtr<VLNetScanner> nearby = VLNetScanner::scannerWithType(KSTR("kNetScannerTypeUnified"), nullptr);
    app->setObjectForKey(savedUseLAN, KSTR("kNetScannerUnifiedUseLAN"));
    KSmartPtr<NearbyWatcher> watcher = kNew<NearbyWatcher>();
    nearby->serversObservers.add(watcher.get(), &NearbyWatcher::delivered);
    // The interfaces are read, and the sweeps' and Bonjour's threads made, in the scanning namespace.
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        nearby->start();
        if (KSmartPtr<KNetScanner> framework = nearby->frameworkScanner())
            framework->serversObservers.add(kSelector(watcher.get(), &NearbyWatcher::hostsReported).get());
    }));
    KNetScannerUnion* both = kQueryClass<KNetScannerUnion>(nearby->frameworkScanner().get());
    ASSERT_TRUE(both);

    auto peerInfo = [&]() -> KSmartPtr<VLServerInfo> {
        if (!watcher->last || watcher->last->count() != 1)
            return nullptr;
        return watcher->last->objectOfClassAtIndex<VLServerInfo>(0);
    };
    auto complete = [&] {
        KSmartPtr<VLServerInfo> info = peerInfo();
        return info && hasConnection(info, "connectionTypeVNC", 5900) &&
               hasConnection(info, "connectionTypeRDP", 3389) && hasConnection(info, "connectionTypeVLP", 5999);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!complete() && std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    nearby->stop();
    KRunLoop::mainRunLoop()->runForTimeInterval(0.2);
    ASSERT_TRUE(complete()) << "delivered: " << (watcher->last ? text(watcher->last->description()) : "nothing");

    KSmartPtr<VLServerInfo> info = peerInfo();
    EXPECT_EQ("Velmora Peer", text(info->name()));
    KSocketAddress* address = kQueryClass<KSocketAddress>(info->address().get());
    ASSERT_TRUE(address);
    EXPECT_EQ(namespaces.receiverAddress, text(address->string()));
    // SSH is announced but the nearby sweep does not probe it, and Bonjour is not asked for it.
    EXPECT_FALSE(hasConnection(info, "connectionTypeSSH", 22));
    // The merged record the union reported carries the NetBIOS name as well.
    KSmartPtr<KArray> hosts = watcher->hosts();
    ASSERT_TRUE(hosts);
    ASSERT_EQ(1u, hosts->count());
    KSmartPtr<KNetScannerServer> host = hosts->objectOfClassAtIndex<KNetScannerServer>(0);
    EXPECT_EQ("VELMORAPEER", text(host->netBIOSName()));
    EXPECT_EQ("Velmora Peer", text(host->serviceName()));

    // What the list shows: one settings object per remote-desktop connection.
    KSmartPtr<VLNetScannerLocal> local(kQueryClass<VLNetScannerLocal>(nearby.get()));
    local->foundServers()->addObjectsFromArray(watcher->last);
    local->setServersChanged(true);
    EXPECT_EQ(3u, local->servers()->count());
    nearby->invalidate();
}

// What the nearby scanner sweeps: every private IPv4 interface of the machine, and when there is
// none, an empty sweep that finishes at once, beside the Bonjour browser. Built, never started.
// The scanning namespace has two private interfaces: its link and an alias of it.
TEST(VLNetScannerLocalPeerTest, NearbyComputersSweepOnlyPrivateNetworks) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    // The namespace with nothing but loopback gets one interface with a public address of its own.
    const std::string l = "ip -n " + namespaces.loopbackOnly + " ";
    const std::string link = "vtp" + std::to_string(::getpid());
    for (const std::string& command :
         {l + "link add " + link + " type veth peer name " + link + "b", l + "addr add 203.0.113.5/24 dev " + link,
          l + "link set " + link + " up", l + "link set " + link + "b up"})
        ASSERT_EQ(0, std::system(command.c_str())) << command;

    KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
    KSmartPtr<KObject> savedUseLAN = app->objectForKey(KSTR("kNetScannerUnifiedUseLAN"));
    app->setObjectForKey(nullptr, KSTR("kNetScannerUnifiedUseLAN"));
    struct Case {
        std::string space;
        // Per sweep: the hosts of a list of hosts (the empty sweep), -1 for a network's sweep, whose
        // hosts come with its run.
        std::vector<int64_t> sweeps;
    };
    const Case cases[] = {{namespaces.loopbackOnly, {0}}, {namespaces.sender, {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        KSmartPtr<VLNetScanner> nearby = VLNetScanner::scannerWithType(KSTR("kNetScannerTypeUnified"), nullptr);
        bool available = false;
        ASSERT_TRUE(inNamespace(c.space, [&] { available = nearby->isAvailable(); }));
        KNetScannerUnion* both = kQueryClass<KNetScannerUnion>(nearby->frameworkScanner().get());
        ASSERT_TRUE(both);
        KSmartPtr<KArray> members = both->members();
        std::vector<int64_t> sizes;
        bool bonjour = false;
        for (uint64_t i = 0; members && i < members->count(); ++i) {
            if (KNetScannerSubnet* sweep = kQueryClass<KNetScannerSubnet>(members->objectPointerAtIndex(i))) {
                KSmartPtr<KArray> hosts = sweep->hosts();
                sizes.push_back(hosts ? int64_t(hosts->count()) : -1);
            } else {
                bonjour = true;
            }
        }
        EXPECT_TRUE(bonjour);
        EXPECT_EQ(c.sweeps, sizes);
        EXPECT_TRUE(available);
    }
    // Without the LAN switch only Bonjour is left.
    KSmartPtr<VLNetScanner> bonjourOnly = VLNetScanner::scannerWithType(KSTR("kNetScannerTypeUnified"), nullptr);
    bonjourOnly->setValueForKey(KNumber::numberWithBool(false), KSTR("kNetScannerUnifiedUseLAN"));
    app->setObjectForKey(savedUseLAN, KSTR("kNetScannerUnifiedUseLAN"));
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] { bonjourOnly->isAvailable(); }));
    KNetScannerUnion* only = kQueryClass<KNetScannerUnion>(bonjourOnly->frameworkScanner().get());
    ASSERT_TRUE(only);
    EXPECT_EQ(1u, only->members()->count());
}

// A stored group's check against the peer namespace: its VNC and RDP entries at the peer answer
// on their own ports and are marked with what was found; an entry where nobody listens is not.
class StoredGroupPeerTest : public ServerListFixture {};

TEST_F(StoredGroupPeerTest, AGroupsCheckMarksTheEntriesThatAnswer) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    DiscoveryPeers peers(namespaces);
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    KSmartPtr<VLNetScanner> group = VLNetScannerStored::create(KSTR("G-peer"), KSTR("Peer"), list);
    list->addScanners(KMutableArray::arrayWithObject(group).get());
    const char* peer = namespaces.receiverAddress.c_str();
    KSmartPtr<RFBServerSettings> vnc = save("connectionTypeVNC", "vnc", peer, 5900, {"G-peer"});
    KSmartPtr<RFBServerSettings> rdp = save("connectionTypeRDP", "rdp", peer, 3389, {"G-peer"});
    KSmartPtr<RFBServerSettings> silent = save("connectionTypeVNC", "silent", peer, 5977, {"G-peer"});
    KSmartPtr<FinishWatcher> watcher = kNew<FinishWatcher>();
    group->finishObservers.add(watcher.get(), &FinishWatcher::finished);
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] { group->refresh(); }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (watcher->finishes == 0 && std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    ASSERT_EQ(1, watcher->finishes);
    auto marked = [&](RFBServerSettings* entry) {
        KSmartPtr<VLCommonSettings> stored = list->storedServerWithUID(entry->serverUid());
        return stored && stored->scannedServerInfo();
    };
    EXPECT_TRUE(marked(vnc));
    EXPECT_TRUE(marked(rdp));
    EXPECT_FALSE(marked(silent));
    group->invalidate();
}
