// The port stage and the service probes against scripted peers on 127.0.0.1: one run of the stage
// probes every case at once, so the cases that wait for the 5 s time-out share one wait.
#include "KNetScannerServiceAMT.h"
#include "KNetScannerServiceRFB.h"
#include "NetScannerTestSupport.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ProbeCase {
    const char* name;
    int32_t proto;
    std::string greeting;
    bool closeAtOnce;
    bool valid;
    uint32_t major = 0;  // RFB: the version read
    uint32_t minor = 0;
    const char* amtVersion = nullptr;
};

}  // namespace

TEST(KNetScannerPortTest, ProbesDecideByTheirPeersAnswers) {
    const std::string amt401 = "HTTP/1.1 401 Unauthorized\r\nServer: Intel(R) Active Management Technology 11.8.50\r\n"
                               "Content-Length: 0\r\n\r\n";
    const ProbeCase cases[] = {
        {"RFB 3.8", protoRFB, "RFB 003.008\n", false, true, 3, 8},
        {"RFB with a three-digit minor", protoRFB, "RFB 003.889\n", false, true, 3, 889},
        {"RFB that stops after 11 bytes", protoRFB, "RFB 003.008", false, false},
        {"RFB without the dot", protoRFB, "RFB 003 008\n", false, false, 3, 0},
        {"RFB with a signed minor", protoRFB, "RFB 003.-08\n", false, false, 3, 0},
        {"RFB with a signed major and no blank", protoRFB, "RFB-2.0-Op 0", false, false},
        {"SSH banner", protoSSH, "SSH-2.0-Test\r\n", false, true},
        {"SSH that is not SSH", protoSSH, "HTTP/1.0 400\r\n", false, false},
        {"accepts and closes", protoSSH, "", true, false},
        {"RDP: the connection is enough", protoRDP, "", false, true},
        {"AMT with a version", protoAMT, amt401, false, true, 0, 0, "11.8.50"},
        {"AMT without a blank", protoAMT, "HTTP/1.1 401 Unauthorized\r\nServer: Intel\r\nContent-Length: 0\r\n\r\n",
         false, true},
        {"HTTP 200 is no AMT", protoAMT, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, false},
    };
    std::vector<std::unique_ptr<ScriptedTCPPeer>> peers;
    KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("127.0.0.1"));
    std::vector<KSmartPtr<KNetScannerService>> services;
    for (const ProbeCase& c : cases) {
        peers.push_back(std::make_unique<ScriptedTCPPeer>(c.greeting, c.closeAtOnce));
        ASSERT_GT(peers.back()->port, 0) << c.name;
        services.push_back(KNetScannerService::serviceWithType(c.proto, uint64_t(peers.back()->port), false, 0, 0));
        host->addService(services.back());
    }
    // A port nobody listens on: closed without a report.
    ScriptedTCPPeer* gone = new ScriptedTCPPeer("", true);
    const int refusedPort = gone->port;
    delete gone;
    KSmartPtr<KNetScannerService> refused =
        KNetScannerService::serviceWithType(protoRDP, uint64_t(refusedPort), false, 0, 0);
    host->addService(refused);

    KSmartPtr<KNetScannerPort> stage = kNew<KNetScannerPort>(false);
    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    watcher->watch(stage);
    stage->setHosts(KArray::arrayWithObject(host));
    stage->start();
    ASSERT_TRUE(watcher->waitForFinish(60));
    stage->stop();

    size_t validCount = 0;
    for (size_t i = 0; i < services.size(); ++i) {
        const ProbeCase& c = cases[i];
        SCOPED_TRACE(c.name);
        KNetScannerService* service = services[i];
        EXPECT_EQ(service->state, KNetScannerService::stateClosed);
        EXPECT_EQ(service->valid, c.valid);
        EXPECT_FALSE(service->socket);
        validCount += c.valid ? 1 : 0;
        if (KNetScannerServiceRFB* rfb = kQueryClass<KNetScannerServiceRFB>(service)) {
            EXPECT_EQ(rfb->major, c.major);
            EXPECT_EQ(rfb->minor, c.minor);
        }
        if (c.proto == protoRDP) {
            EXPECT_EQ(service->reply->length(), 0u);
        }
        if (c.proto == protoSSH && c.valid) {
            EXPECT_EQ(service->reply->length(), 4u);
        }
        if (KNetScannerServiceAMT* amt = kQueryClass<KNetScannerServiceAMT>(service)) {
            if (c.amtVersion) {
                ASSERT_TRUE(amt->amtVersion);
                EXPECT_STREQ(amt->amtVersion->UTF8String(), c.amtVersion);
            } else {
                EXPECT_FALSE(amt->amtVersion);
            }
        }
    }
    EXPECT_FALSE(refused->valid);
    // One report of the host for every valid service.
    EXPECT_EQ(watcher->reportCount(), validCount);
    for (const KSmartPtr<KNetScannerServer>& report : watcher->reports)
        EXPECT_EQ(report.get(), host.get());
}

TEST(KNetScannerPortTest, AnsweredOnlyWaitsForEarlierStagesAndSkipsSilentHosts) {
    ScriptedTCPPeer peer("SSH-2.0-Test\r\n", false);
    KSmartPtr<KNetScannerServer> silent = KNetScannerServer::initWithString(KSTR("127.0.0.1"));
    KSmartPtr<KNetScannerService> silentService =
        KNetScannerService::serviceWithType(protoSSH, uint64_t(peer.port), false, 0, 0);
    silent->addService(silentService);
    KSmartPtr<KNetScannerServer> answered = KNetScannerServer::initWithString(KSTR("127.0.0.1"));
    answered->markNetBIOSAnswered();
    KSmartPtr<KNetScannerService> answeredService =
        KNetScannerService::serviceWithType(protoSSH, uint64_t(peer.port), false, 0, 0);
    answered->addService(answeredService);
    // A host whose name lookup is still running keeps the stage waiting until it fails.
    KSmartPtr<KNetScannerServer> lookingUp = KNetScannerServer::initWithString(KSTR("nowhere.invalid"));
    lookingUp->markNetBIOSAnswered();

    KSmartPtr<KNetScannerPort> stage = kNew<KNetScannerPort>(true);
    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    watcher->watch(stage);
    KSmartPtr<KMutableArray> hosts = KMutableArray::array();
    hosts->addObject(silent);
    hosts->addObject(answered);
    hosts->addObject(lookingUp);
    stage->setHosts(hosts);
    stage->start();
    // Neither the earlier stages nor the lookup are done: no finish, however long.
    EXPECT_FALSE(watcher->waitForFinish(1.0));
    stage->setEarlierStagesDone();
    EXPECT_FALSE(watcher->waitForFinish(0.5));
    lookingUp->setResolvable(false);
    ASSERT_TRUE(watcher->waitForFinish(30));
    stage->stop();

    EXPECT_TRUE(answeredService->valid);
    EXPECT_EQ(silentService->state, KNetScannerService::stateIdle);
    ASSERT_EQ(watcher->reportCount(), 1u);
    EXPECT_EQ(watcher->reports[0].get(), answered.get());
}

TEST(KNetScannerPortTest, StoppedStageReportsNoFinish) {
    KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("127.0.0.1"));
    KSmartPtr<KNetScannerPort> stage = kNew<KNetScannerPort>(true);
    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    watcher->watch(stage);
    stage->setHosts(KArray::arrayWithObject(host));
    stage->start();
    stage->stop();
    EXPECT_FALSE(watcher->waitForFinish(0.2));
}
