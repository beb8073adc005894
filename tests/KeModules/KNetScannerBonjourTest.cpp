// Bonjour browsing with avahi-core inside the process: the service kinds and TXT attributes as
// the browser reads them, and a browse run in a network namespace of the test's own where
// python3-zeroconf announces a computer's VNC, SSH and VUNE services.
#include "KAvahiNoMutableState.h"
#include "KNetScannerBonjourAvahi.h"
#include "NetworkNamespaces.h"
#include "PidFile.h"
#include "TestPaths.h"
#include "core/KRunLoop.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

K_CLASS_STATICS(BonjourWatcher);

class BonjourWatcher : public KInherits<KObject, BonjourWatcher_statics::typeNameVal> {
public:
    void servers(KNetScanner*, KArray* list) {
        ++deliveries;
        last = list;
    }
    int deliveries = 0;
    KSmartPtr<KArray> last;
};

// An avahi string list of the texts, freed with the object.
struct TXT {
    explicit TXT(const std::vector<std::string>& texts) {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            auto* entry = static_cast<AvahiStringList*>(std::calloc(1, sizeof(AvahiStringList) + it->size()));
            entry->next = head;
            entry->size = it->size();
            std::memcpy(entry->text, it->data(), it->size());
            head = entry;
        }
    }
    ~TXT() {
        while (head) {
            AvahiStringList* next = head->next;
            std::free(head);
            head = next;
        }
    }
    TXT(const TXT&) = delete;
    TXT& operator=(const TXT&) = delete;
    AvahiStringList* head = nullptr;
};

}  // namespace

TEST(KNetScannerBonjourTest, ServiceKindsAndTXTAttributes) {
    const std::pair<const char*, int32_t> kinds[] = {
        {"_rfb._tcp", protoRFB},   {"_rfb._tcp.", protoRFB},          {"_rfb._tcp..", 255},
        {"_ssh._tcp", protoSSH},   {"_net-assistant._udp", protoARD}, {"_velmoraagent._tcp", protoVUNEAgent},
        {"_vune._tcp", protoVUNE}, {"_vune._udp", protoVUNEUDP},      {"_http._tcp", 255},
    };
    for (const auto& kind : kinds)
        EXPECT_EQ(KNetScannerBonjour::serviceKindForType(KString::stringWithUTF8String(kind.first)), kind.second)
            << kind.first;

    TXT txt({"uid = ABC ", "x", "=empty key", "ver=1", "ver=2", ""});
    KSmartPtr<KMutableDictionary> attributes = KAvahiNoMutableState::attributesFromTXT(txt.head);
    EXPECT_EQ(attributes->count(), 3u);
    EXPECT_STREQ(attributes->stringForKey(KSTR("uid"))->UTF8String(), "ABC");
    EXPECT_STREQ(attributes->stringForKey(KSTR("ver"))->UTF8String(), "2");
    EXPECT_STREQ(attributes->stringForKey(KSTR(""))->UTF8String(), "empty key");
}

// The server configuration is read by the words the library's defaults wrote over a block of
// ones: two known layouts get IPv4 only and no publishing, any other fails the browse run.
TEST(KNetScannerBonjourTest, TheConfigurationLayoutIsToldByTheLibrarysWrites) {
    struct LayoutCase {
        const char* name;
        uint32_t at216, at220, at224;
        bool known;
        size_t disablePublishing, publishAAAAOnIPv4;
    };
    const LayoutCase cases[] = {
        {"short structure", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, true, 176, 188},
        {"rate limits, no padding written", 0, 0xFFFFFFFF, 0xFFFFFFFF, true, 184, 196},
        {"rate limits, padding cleared", 0, 0, 0xFFFFFFFF, true, 184, 196},
        {"longer structure", 0, 0, 0, false, 0, 0},
        {"unknown field at 216", 7, 0xFFFFFFFF, 0xFFFFFFFF, false, 0, 0},
    };
    auto word = [](const uint8_t* block, size_t offset) {
        uint32_t value;
        std::memcpy(&value, block + offset, sizeof value);
        return value;
    };
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(layout.name);
        alignas(8) uint8_t block[KAvahiNoMutableState::kConfigBlockSize];
        std::memset(block, 0xFF, sizeof block);
        std::memset(block, 0x11, 216);
        std::memcpy(block + 216, &layout.at216, 4);
        std::memcpy(block + 220, &layout.at220, 4);
        std::memcpy(block + 224, &layout.at224, 4);
        uint8_t before[sizeof block];
        std::memcpy(before, block, sizeof block);
        ASSERT_EQ(KAvahiNoMutableState::configureForBrowsing(block), layout.known);
        if (!layout.known) {
            EXPECT_EQ(std::memcmp(before, block, sizeof block), 0);
            continue;
        }
        for (size_t offset : {size_t(20), size_t(40), size_t(44), size_t(48), size_t(52), layout.publishAAAAOnIPv4})
            EXPECT_EQ(word(block, offset), 0u) << offset;
        EXPECT_EQ(word(block, layout.disablePublishing), 1u);
        // Nothing else is touched.
        for (size_t offset = 0; offset < sizeof block; offset += 4) {
            if (offset != 20 && (offset < 40 || offset > 52) && offset != layout.disablePublishing &&
                offset != layout.publishAAAAOnIPv4) {
                EXPECT_EQ(word(block, offset), word(before, offset)) << offset;
            }
        }
    }

    // The installed library's own defaults are one of the known layouts.
    KSmartPtr<KNetScannerBonjourAvahi> scanner = kNew<KNetScannerBonjourAvahi>();
    if (scanner->libraryStatus() != 0)
        SKIP_OR_FAIL_IN_CI() << "avahi-core (libavahi-core-dev) is not installed";
    alignas(8) uint8_t block[KAvahiNoMutableState::kConfigBlockSize];
    std::memset(block, 0xFF, sizeof block);
    auto* config = reinterpret_cast<AvahiServerConfig*>(block);
    ASSERT_EQ(scanner->core().serverConfigInit(config), config);
    EXPECT_TRUE(KAvahiNoMutableState::configureForBrowsing(block));
    EXPECT_EQ(config->use_ipv6, 0);
    EXPECT_EQ(config->publish_addresses, 0);
    EXPECT_EQ(config->disable_publishing, 1);
    EXPECT_EQ(config->publish_aaaa_on_ipv4, 0);
    scanner->core().serverConfigFree(config);
}

TEST(KNetScannerBonjourTest, FindsTheServicesAnnouncedInThePeerNamespace) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    KSmartPtr<KNetScannerBonjourAvahi> scanner = kNew<KNetScannerBonjourAvahi>();
    if (scanner->libraryStatus() != 0)
        SKIP_OR_FAIL_IN_CI() << "avahi-core (libavahi-core-dev) is not installed";
    if (std::system("/usr/bin/python3 -c 'import zeroconf' 2>/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "python3-zeroconf is not installed";
    ASSERT_EQ(
        std::system(("ip -n " + namespaces.receiver + " route add 224.0.0.0/4 dev " + namespaces.receiverLink).c_str()),
        0);
    const char* peers = std::getenv("VELMORA_PEERS_DIR");
    const std::string script = std::string(peers ? peers : testpaths::peersDirectory()) + "/zeroconf-announce.py";
    const std::string log = "/tmp/velmora-zeroconf-" + std::to_string(::getpid()) + ".log";
    const std::string pidFile = log + ".pid";
    ASSERT_EQ(std::system(("ip netns exec " + namespaces.receiver + " /usr/bin/python3 " + script + " " +
                           namespaces.receiverAddress + " velmora-peer.local. >" + log + " 2>&1 & echo $! >" + pidFile)
                              .c_str()),
              0);
    pidfile::record(pidFile);
    struct Stop {
        std::string pidFile, log;
        ~Stop() {
            pidfile::stop(pidFile);
            (void)!std::system(("rm -f " + pidFile + " " + log).c_str());
        }
    } stopPeer{pidFile, log};

    KSmartPtr<KMutableArray> types = KMutableArray::array();
    for (const char* type : {"_rfb._tcp", "_ssh._tcp", "_vune._tcp"})
        types->addObject(KString::stringWithUTF8String(type));
    scanner->setServiceTypes(types);
    KSmartPtr<BonjourWatcher> watcher = kNew<BonjourWatcher>();
    scanner->serversObservers.add(kSelector(watcher.get(), &BonjourWatcher::servers).get());
    // The stack's sockets and poll thread belong to the namespace of the thread that starts it.
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] { scanner->start(); }));
    ASSERT_TRUE(scanner->isRunning());

    auto complete = [&] {
        if (!watcher->last || watcher->last->count() != 1)
            return false;
        KSmartPtr<KNetScannerServer> host = watcher->last->objectOfClassAtIndex<KNetScannerServer>(0);
        return host->serviceCount() == 3;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!complete() && std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.05);
    scanner->stop();
    ASSERT_TRUE(complete()) << "deliveries: " << watcher->deliveries;
    KSmartPtr<KNetScannerServer> host = watcher->last->objectOfClassAtIndex<KNetScannerServer>(0);
    EXPECT_STREQ(host->name()->UTF8String(), "velmora-peer.local.");
    ASSERT_TRUE(host->firstAddress());
    EXPECT_STREQ(host->firstAddress()->string()->UTF8String(), namespaces.receiverAddress.c_str());
    KSmartPtr<KNetScannerService> vnc = host->serviceWithProtoAndPort(protoRFB, 5900);
    ASSERT_TRUE(vnc);
    EXPECT_TRUE(vnc->valid);
    EXPECT_STREQ(vnc->serviceType->UTF8String(), "_rfb._tcp.");
    EXPECT_STREQ(vnc->domain->UTF8String(), "local.");
    EXPECT_STREQ(vnc->serviceName->UTF8String(), "Velmora Peer");
    EXPECT_TRUE(host->serviceWithProtoAndPort(protoSSH, 22));
    KSmartPtr<KNetScannerService> vune = host->serviceWithProtoAndPort(protoVUNE, 5999);
    ASSERT_TRUE(vune);
    ASSERT_TRUE(vune->txtRecord);
    EXPECT_STREQ(vune->txtRecord->stringForKey(KSTR("ver"))->UTF8String(), "1");
}
