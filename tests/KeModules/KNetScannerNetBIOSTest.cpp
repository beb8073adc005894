// The NetBIOS stage: the request's bytes, the answers' parse and what an answer gives its host
// (a table of crafted answers), and a scan in a network namespace of the test's own where nmbd
// answers and a scripted peer answers with a transaction id it was never sent.
#include "KNetScannerNetBIOS.h"
#include "KNetBIOSNodeStatus.h"
#include "NetScannerTestSupport.h"
#include "NetworkNamespaces.h"
#include "PidFile.h"
#include "TestPaths.h"
#include "core/KString.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    uint8_t suffix;
    bool group;
};

// A node status answer with the entries, then a UNIT_ID (unless cut) and 40 more statistics bytes.
std::vector<uint8_t> answer(uint16_t id, const std::vector<Entry>& entries, const uint8_t* mac = nullptr) {
    std::vector<uint8_t> bytes = {uint8_t(id >> 8), uint8_t(id), 0x84, 0x00, 0, 0, 0, 1, 0, 0, 0, 0};
    uint8_t name[34];
    KNetScannerNetBIOS::encodeName("*", 0, name);
    bytes.insert(bytes.end(), name, name + 34);
    const uint8_t tail[] = {0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0};
    bytes.insert(bytes.end(), tail, tail + sizeof tail);
    const uint16_t length = uint16_t(1 + 18 * entries.size() + 46);
    bytes.push_back(uint8_t(length >> 8));
    bytes.push_back(uint8_t(length));
    bytes.push_back(uint8_t(entries.size()));
    for (const Entry& entry : entries) {
        char padded[16];
        std::snprintf(padded, sizeof padded, "%-15.15s", entry.name.c_str());
        bytes.insert(bytes.end(), padded, padded + 15);
        bytes.push_back(entry.suffix);
        bytes.push_back(entry.group ? 0x84 : 0x04);
        bytes.push_back(0x00);
    }
    const uint8_t zero[6] = {0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), mac ? mac : zero, (mac ? mac : zero) + 6);
    bytes.insert(bytes.end(), 40, 0);
    return bytes;
}

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

}  // namespace

TEST(KNetScannerNetBIOSTest, RequestAsksForTheNameTableOfStar) {
    uint8_t request[50];
    KNetBIOSNodeStatusRequest(0x1234, request);
    EXPECT_EQ(request[0], 0x12);
    EXPECT_EQ(request[1], 0x34);
    EXPECT_EQ(request[3], 0x10);
    EXPECT_EQ(request[5], 1);
    EXPECT_EQ(request[12], 0x20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(request + 13), 32), "CK" + std::string(30, 'A'));
    EXPECT_EQ(request[45], 0);
    EXPECT_EQ(request[47], 0x21);
    EXPECT_EQ(request[49], 0x01);
    uint8_t encoded[34];
    KNetScannerNetBIOS::encodeName("box", 0x20, encoded);
    // "BOX" upper-cased, blanks to 15, then the suffix 0x20.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(encoded + 1), 6), "ECEPFI");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(encoded + 31), 2), "CA");
}

TEST(KNetScannerNetBIOSTest, AnswersGiveNamesAndAddress) {
    const uint8_t mac[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x02};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* netBIOSName;
        const char* secondName;
        bool hasMAC;
    };
    const std::vector<uint8_t> full = answer(1, {{"WORKGROUP", 0, true}, {"BOX", 0, false}, {"BOX", 3, false}}, mac);
    const std::vector<Entry> twoThrees = {{"BOX", 0, false}, {"FIRST", 3, false}, {"SECOND", 3, false}};
    const size_t namesEnd = 57 + 18 * 3;
    const Case cases[] = {
        {"group first, then the unique names", full, "BOX", "BOX            ", true},
        {"no unique 0x00 name", answer(1, {{"BOX", 0x20, false}, {"WG", 0, true}}), nullptr, nullptr, true},
        {"first 0x00 name all blanks", answer(1, {{"", 0, false}, {"LATER", 0, false}}), nullptr, nullptr, true},
        {"the last 0x03 name stays", answer(1, twoThrees), "BOX", "SECOND         ", true},
        {"names but no UNIT_ID", std::vector<uint8_t>(full.begin(), full.begin() + namesEnd + 1), "BOX",
         "BOX            ", false},
        {"shorter than the names", std::vector<uint8_t>(full.begin(), full.begin() + namesEnd), nullptr, nullptr,
         false},
        {"only a header", std::vector<uint8_t>(full.begin(), full.begin() + 12), nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNetScannerNetBIOS> scanner = kNew<KNetScannerNetBIOS>();
        KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("10.0.0.2"));
        const KNetBIOSNodeStatus status = KNetBIOSNodeStatus::parse(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(scanner->takeAnswer(host, status));
        EXPECT_TRUE(host->isNetBIOSAnswered());
        EXPECT_EQ(text(host->netBIOSName()), c.netBIOSName ? c.netBIOSName : "<null>");
        EXPECT_EQ(text(host->netBIOSSecondName()), c.secondName ? c.secondName : "<null>");
        ASSERT_EQ(bool(host->macAddress()), c.hasMAC);
        if (c.hasMAC && c.bytes == full) {
            EXPECT_EQ(std::memcmp(host->macAddress()->bytes(), mac, 6), 0);
        }
        // A second answer changes nothing.
        const std::vector<uint8_t> other = answer(2, {{"OTHER", 0, false}});
        EXPECT_FALSE(scanner->takeAnswer(host, KNetBIOSNodeStatus::parse(other.data(), other.size())));
        EXPECT_EQ(text(host->netBIOSName()), c.netBIOSName ? c.netBIOSName : "<null>");
    }
}

namespace {

// Answers every node status request that reaches `address`:137 in the namespace with a name table
// whose transaction id is not the request's.
class WrongIDResponder {
public:
    WrongIDResponder(const std::string& ns, const std::string& address) {
        m_thread = std::thread([this, ns, address] {
            const int nsfd = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
            if (nsfd < 0 || ::setns(nsfd, CLONE_NEWNET) != 0)
                return;
            ::close(nsfd);
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            // nmbd holds 0.0.0.0:137 with SO_REUSEADDR; the more specific address takes the datagrams.
            const int on = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(137);
            ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                return;
            m_ready = true;
            while (!m_stop) {
                pollfd entry{fd, POLLIN, 0};
                if (::poll(&entry, 1, 20) <= 0)
                    continue;
                uint8_t request[512];
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t got =
                    ::recvfrom(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length);
                // Requests only: answers (its own included) are not answered.
                if (got < 3 || (request[2] & 0x80) != 0)
                    continue;
                ++requests;
                const uint16_t id = uint16_t((request[0] << 8 | request[1]) + 7);
                const std::vector<uint8_t> bytes = answer(id, {{"IMPOSTOR", 0, false}});
                ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
            }
            ::close(fd);
        });
        for (int i = 0; i < 500 && !m_ready; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~WrongIDResponder() {
        m_stop = true;
        m_thread.join();
    }
    bool ready() const { return m_ready; }
    std::atomic<int> requests{0};

private:
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

TEST(KNetScannerNetBIOSTest, ScanTakesNmbdsAnswerAndNotAnAnswerToNoRequest) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    if (std::system("command -v nmbd >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "nmbd (samba) is not installed";
    const std::string prefix = namespaces.receiverAddress.substr(0, namespaces.receiverAddress.rfind('.') + 1);
    const std::string impostor = prefix + "3";
    ASSERT_EQ(
        std::system(
            ("ip -n " + namespaces.receiver + " addr add " + impostor + "/32 dev " + namespaces.receiverLink).c_str()),
        0);
    const std::string run = "/tmp/velmora-nmbd-" + std::to_string(::getpid());
    const std::string peers =
        std::getenv("VELMORA_PEERS_DIR") ? std::getenv("VELMORA_PEERS_DIR") : testpaths::peersDirectory();
    const int started = std::system(("timeout 60 sh " + peers + "/start-nmbd.sh " + namespaces.receiver + " " + run +
                                     " VELMORATEST " + namespaces.receiverLink + " >" + run + ".log 2>&1")
                                        .c_str());
    struct Stop {
        std::string run;
        ~Stop() {
            pidfile::stop(run + "/pids");
            (void)!std::system(("rm -rf " + run + "*").c_str());
        }
    } stopNmbd{run};
    if (started != 0) {
        // The run folder goes with the test: what the start said is kept in the message.
        std::string said;
        if (FILE* log = std::fopen((run + ".log").c_str(), "r")) {
            char chunk[512];
            size_t got = 0;
            while ((got = std::fread(chunk, 1, sizeof chunk, log)) > 0 && said.size() < 4096)
                said.append(chunk, got);
            std::fclose(log);
        }
        SKIP_OR_FAIL_IN_CI() << "nmbd did not start: " << said;
    }
    WrongIDResponder responder(namespaces.receiver, impostor);
    ASSERT_TRUE(responder.ready());

    KSmartPtr<KNetScannerServer> nmbd =
        KNetScannerServer::initWithString(KString::stringWithUTF8String(namespaces.receiverAddress.c_str()));
    KSmartPtr<KNetScannerServer> liar =
        KNetScannerServer::initWithString(KString::stringWithUTF8String(impostor.c_str()));
    KSmartPtr<KNetScannerServer> nobody =
        KNetScannerServer::initWithString(KString::stringWithUTF8String((prefix + "77").c_str()));
    KSmartPtr<KMutableArray> hosts = KMutableArray::array();
    for (KNetScannerServer* host : {nmbd.get(), liar.get(), nobody.get()})
        hosts->addObject(host);

    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    bool finished = false;
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        KSmartPtr<KNetScannerNetBIOS> scanner = kNew<KNetScannerNetBIOS>();
        if (!scanner->isAvailable())
            return;
        scanner->foundObservers.push_back(kSelector(watcher.get(), &PortStageWatcher::found));
        scanner->finishedObservers.push_back(kSelector(watcher.get(), &PortStageWatcher::finished));
        scanner->setHosts(hosts);
        scanner->start();
        finished = watcher->waitForFinish(120);
        scanner->stop();
    }));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(nmbd->isNetBIOSAnswered());
    EXPECT_EQ(text(nmbd->netBIOSName()), "VELMORATEST");
    EXPECT_EQ(text(nmbd->netBIOSSecondName()), "VELMORATEST    ");
    EXPECT_GT(responder.requests.load(), 0);
    EXPECT_FALSE(liar->isNetBIOSAnswered());
    EXPECT_FALSE(liar->netBIOSName());
    EXPECT_FALSE(nobody->isNetBIOSAnswered());
    ASSERT_EQ(watcher->reportCount(), 1u);
    EXPECT_EQ(watcher->reports[0].get(), nmbd.get());
}

TEST(KNetScannerNetBIOSTest, StopDuringTheWaitSuppressesTheFinish) {
    KSmartPtr<KNetScannerNetBIOS> scanner = kNew<KNetScannerNetBIOS>();
    ASSERT_TRUE(scanner->isAvailable());
    KSmartPtr<PortStageWatcher> watcher = kNew<PortStageWatcher>();
    scanner->finishedObservers.push_back(kSelector(watcher.get(), &PortStageWatcher::finished));
    // Nothing answers on loopback: the scan sits in its first 2 s wait.
    scanner->setHosts(KArray::arrayWithObject(KNetScannerServer::initWithString(KSTR("127.0.0.1"))));
    scanner->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    scanner->stop();
    EXPECT_FALSE(watcher->waitForFinish(0.5));
}
