// The port stage in a network namespace of the test's own against the real servers of the peer
// namespace, and its bound of ten connects in progress against an address where nobody answers.
#include "DiscoveryPeers.h"
#include "KNetScannerServiceRFB.h"
#include "NetScannerTestSupport.h"
#include "NetworkNamespaces.h"
#include "core/KString.h"

#include <gtest/gtest.h>

namespace {

KSmartPtr<KNetScannerServer> hostAt(const std::string& address) {
    return KNetScannerServer::initWithString(KString::stringWithUTF8String(address.c_str()));
}

}  // namespace

TEST(KNetScannerPortNetnsTest, FindsTheServersOfThePeerNamespace) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    DiscoveryPeers peers(namespaces);
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;

    KSmartPtr<KNetScannerServer> host = hostAt(namespaces.receiverAddress);
    KSmartPtr<KNetScannerService> vnc = KNetScannerService::serviceWithType(protoRFB, 5900, false, 0, 0);
    KSmartPtr<KNetScannerService> ssh = KNetScannerService::serviceWithType(protoSSH, 22, false, 0, 0);
    KSmartPtr<KNetScannerService> rdp = KNetScannerService::serviceWithType(protoRDP, 3389, false, 0, 0);
    // Nobody listens there: refused, no report.
    KSmartPtr<KNetScannerService> closed = KNetScannerService::serviceWithType(protoSSH, 2222, false, 0, 0);
    for (KNetScannerService* service : {vnc.get(), ssh.get(), rdp.get(), closed.get()})
        host->addService(service);

    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    bool finished = false;
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        KSmartPtr<KNetScannerPort> stage = kNew<KNetScannerPort>(false);
        watcher->watch(stage);
        stage->setHosts(KArray::arrayWithObject(host));
        stage->start();
        finished = watcher->waitForFinish(60);
        stage->stop();
    }));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(vnc->valid);
    EXPECT_TRUE(ssh->valid);
    EXPECT_TRUE(rdp->valid);
    EXPECT_FALSE(closed->valid);
    KNetScannerServiceRFB* rfb = kQueryClass<KNetScannerServiceRFB>(vnc);
    ASSERT_TRUE(rfb);
    EXPECT_EQ(rfb->major, 3u);
    EXPECT_EQ(rfb->minor, 8u);
    EXPECT_EQ(watcher->reportCount(), 3u);
}

TEST(KNetScannerPortNetnsTest, AtMostTenConnectsInProgress) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    // An address of the link where no computer is: its connects hang until the neighbour lookup
    // gives up or the stage's 5 s end them.
    const std::string silent = namespaces.receiverAddress.substr(0, namespaces.receiverAddress.rfind('.')) + ".77";
    KSmartPtr<KNetScannerServer> host = hostAt(silent);
    for (uint64_t port = 1000; port < 1030; ++port)
        host->addService(KNetScannerService::serviceWithType(protoRDP, port, false, 0, 0));

    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    bool finished = false;
    int32_t most = 0;
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        KSmartPtr<KNetScannerPort> stage = kNew<KNetScannerPort>(false);
        watcher->watch(stage);
        stage->setHosts(KArray::arrayWithObject(host));
        stage->start();
        finished = watcher->waitForFinish(120);
        stage->stop();
        most = stage->mostConnectsInProgress();
    }));
    ASSERT_TRUE(finished);
    EXPECT_EQ(most, 10);
    EXPECT_EQ(watcher->reportCount(), 0u);
    for (uint64_t i = 0; i < host->serviceCount(); ++i)
        EXPECT_EQ(host->services()->objectOfClassAtIndex<KNetScannerService>(i)->state,
                  KNetScannerService::stateClosed);
}
