// Found-host records: construction from texts and addresses, merging of services, and the
// record's use from several threads at once.
#include "KNetScannerServer.h"
#include "KNetScannerServiceRFB.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

KSmartPtr<KNetScannerService> service(int32_t proto, uint64_t port, uint32_t major = 0) {
    return KNetScannerService::serviceWithType(proto, port, false, major, 8);
}

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

}  // namespace

TEST(KNetScannerServerTest, TextsAndAddressesMakeNameOrAddressList) {
    KSmartPtr<KNetScannerServer> byAddress = KNetScannerServer::initWithString(KSTR("10.1.2.3"));
    ASSERT_TRUE(byAddress->addresses());
    EXPECT_EQ(byAddress->addresses()->count(), 1u);
    EXPECT_FALSE(byAddress->name());
    EXPECT_EQ(text(byAddress->displayName()), "10.1.2.3");

    KSmartPtr<KNetScannerServer> byName = KNetScannerServer::initWithString(KSTR("printer.local"));
    EXPECT_FALSE(byName->addresses());
    EXPECT_FALSE(byName->firstAddress());
    EXPECT_EQ(text(byName->displayName()), "printer.local");

    KSmartPtr<KNetScannerServer> empty = KNetScannerServer::initWithAddresses(KMutableArray::array());
    EXPECT_FALSE(empty->displayName());
    EXPECT_FALSE(empty->firstAddress());

    // A fresh record: nothing answered yet, but a lookup may still find it.
    EXPECT_FALSE(byName->isAlive());
    EXPECT_FALSE(byName->isReachable());
    EXPECT_FALSE(byName->isNetBIOSAnswered());
    EXPECT_TRUE(byName->isResolvable());
    EXPECT_EQ(byName->sightingCount(), 0u);
    byName->addSighting();
    EXPECT_EQ(byName->sightingCount(), 1u);
    EXPECT_GT(byName->lastSighting(), 0.0);
}

TEST(KNetScannerServerTest, MergeKeepsOrReplacesByKindPortAndVersion) {
    struct Case {
        const char* name;
        int32_t presentProto;
        uint32_t presentMajor;
        int32_t newProto;
        uint64_t newPort;
        bool force;
        bool added;
        bool replaced;
    };
    const Case cases[] = {
        {"SSH onto SSH, not forced", protoSSH, 0, protoSSH, 22, false, false, false},
        {"SSH onto SSH, forced", protoSSH, 0, protoSSH, 22, true, true, true},
        {"RFB onto RFB of unknown version", protoRFB, 0, protoRFB, 22, false, true, true},
        {"RFB onto RFB 3.x", protoRFB, 3, protoRFB, 22, false, false, false},
        {"another port", protoSSH, 0, protoSSH, 2222, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("10.0.0.1"));
        KSmartPtr<KNetScannerService> present = service(c.presentProto, 22, c.presentMajor);
        host->addService(present);
        KSmartPtr<KNetScannerService> incoming = service(c.newProto, c.newPort, 3);
        EXPECT_EQ(host->mergeService(incoming, c.force), c.added);
        KSmartPtr<KArray> services = host->services();
        EXPECT_EQ(services->count(), c.added && !c.replaced ? 2u : 1u);
        EXPECT_EQ(services->containsObject(incoming), c.added);
        EXPECT_EQ(services->containsObject(present), !c.replaced);
    }
}

TEST(KNetScannerServerTest, LookupsRemovalsAndDescription) {
    KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("10.0.0.1"));
    KSmartPtr<KNetScannerService> first = service(protoSSH, 22);
    KSmartPtr<KNetScannerService> second = service(protoSSH, 2222);
    second->serviceName = KSTR("box");
    host->addService(first);
    host->addService(second);
    EXPECT_EQ(host->serviceWithProtoAndPort(protoSSH, 2222).get(), second.get());
    EXPECT_FALSE(host->serviceWithProto(protoRDP));
    EXPECT_EQ(text(host->serviceName()), "box");

    const std::string description = text(host->description());
    EXPECT_EQ(description.rfind("KNetScannerServer [a ", 0), 0u) << description;
    size_t svc = 0;
    for (size_t at = description.find(" SVC "); at != std::string::npos; at = description.find(" SVC ", at + 1))
        ++svc;
    EXPECT_EQ(svc, 2u) << description;
    EXPECT_EQ(description.back(), ';') << description;

    host->removeServiceWithProto(protoSSH);
    ASSERT_EQ(host->serviceCount(), 1u);
    EXPECT_EQ(host->serviceWithProto(protoSSH).get(), second.get());
}

TEST(KNetScannerServerTest, RFBDescriptionAndFactoryClasses) {
    KSmartPtr<KNetScannerService> rfb = KNetScannerService::serviceWithType(protoRFB, 5900, true, 3, 8);
    ASSERT_TRUE(kQueryClass<KNetScannerServiceRFB>(rfb));
    EXPECT_EQ(text(rfb->description()), "[KNetScannerServiceRFB 3.8  valid 1]");
    KSmartPtr<KNetScannerService> rdp = KNetScannerService::serviceWithType(protoRDP, 3389, false, 3, 8);
    EXPECT_FALSE(kQueryClass<KNetScannerServiceRFB>(rdp));
    EXPECT_EQ(text(rdp->description()), "[KNetScannerService  proto 2 valid 0]");
}

// Scanner threads write a record while the main thread reads it; under the thread checker this
// shows every accessor taking the record's lock.
TEST(KNetScannerServerTest, ConcurrentWritersAndReaders) {
    KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("10.0.0.1"));
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            host->mergeService(service(protoSSH, uint64_t(i % 7)), true);
            host->setName(KString::stringWithUTF8Format("host-%d", i));
            host->setNetBIOSName(KSTR("BOX"));
            host->setReachable(i % 2 == 0);
            host->addSighting();
            host->setAddress(KSocketAddress::addressWithString(KSTR("10.0.0.2")));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        KSmartPtr<KArray> services = host->services();
        EXPECT_LE(services->count(), 7u);
        (void)host->displayName();
        (void)host->description();
        (void)host->netBIOSName();
        (void)host->isReachable();
        (void)host->firstAddress();
        (void)host->serviceName();
    }
    writer.join();
    EXPECT_EQ(host->serviceCount(), 7u);
    EXPECT_EQ(host->sightingCount(), 2000u);
}
