// Wake-on-LAN packets, caught by a listener in a network namespace of the test's own.
#include "KWakeOnLAN.h"
#include "core/KData.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include "NetworkNamespaces.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

// Checks the wake-up packet byte for byte, first as built in memory and then as it arrives over a
// network. The second test walks a table of destinations: for each, a thread binds a UDP socket in
// the receiver's namespace and fulfils a promise, and the test thread then sends from the sender's
// namespace. What arrived is counted and compared with bytes that expectedPacket builds without
// the class under test.
const uint8_t kMAC[6] = {0x00, 0x1b, 0x21, 0x3a, 0x4c, 0x5d};

// The address follows the six 0xff bytes sixteen times, so a 6-byte MAC gives 6 + 16 * 6 = 102
// bytes.
std::vector<uint8_t> expectedPacket(const uint8_t* mac, size_t length) {
    std::vector<uint8_t> packet(6, 0xff);
    for (int i = 0; i < 16; ++i)
        packet.insert(packet.end(), mac, mac + length);
    return packet;
}

}  // namespace

TEST(KWakeOnLANTest, MagicPacketIsSixFFsAndTheMACSixteenTimes) {
    KSmartPtr<KWakeOnLAN> wake = KWakeOnLAN::create();
    ASSERT_TRUE(wake);
    KSmartPtr<KData> mac = KData::dataWithBytes(kMAC, sizeof kMAC);
    KSmartPtr<KMutableData> packet = wake->magicPacket(mac);
    ASSERT_EQ(packet->length(), 102u);
    const uint8_t* bytes = static_cast<const uint8_t*>(packet->bytes());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 102), expectedPacket(kMAC, 6));
}

TEST(KWakeOnLANTest, PacketsReachTheDestination) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;

    struct Case {
        const char* name;
        std::string destination;  // empty: no address
        bool succeeds;
        // An exact count, not a minimum: a successful call must deliver ten copies, a failed one
        // none.
        int packets;
    };
    const Case cases[] = {
        {"no address: limited broadcast", "", true, 10},
        {"IPv4 address", namespaces.receiverAddress, true, 10},
        {"the interface's broadcast", namespaces.broadcastAddress, true, 10},
        // The IPv4 socket cannot send to an IPv6 address: every send fails.
        {"IPv6 address", "fd00::2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> listening;
        std::vector<std::vector<uint8_t>> received;
        std::thread receiver([&] {
            inNamespace(namespaces.receiver, [&] {
                const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                struct sockaddr_in address = {};
                // sin_addr stays zero, which is INADDR_ANY; bound to the receiver's unicast
                // address, the socket would not get the broadcast cases.
                address.sin_family = AF_INET;
                address.sin_port = htons(9);
                const int one = 1;
                ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
                const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                struct timeval timeout = {0, 300000};
                ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
                listening.set_value();
                // Until the sends have clearly stopped, at most five seconds.
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (bound && std::chrono::steady_clock::now() < end) {
                    uint8_t buffer[512];
                    const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
                    // A receive that times out after 300 ms ends the loop only once something has
                    // arrived, or when nothing is due. While ten packets are expected and none is
                    // here yet, the loop goes on, so a slow first send is not taken for the end.
                    if (n < 0 && !received.empty())
                        break;
                    if (n < 0 && c.packets == 0)
                        break;
                    if (n >= 0)
                        received.emplace_back(buffer, buffer + n);
                }
                ::close(s);
            });
        });
        // Datagrams that arrive before the bind are dropped, not queued, so sending has to wait
        // for it.
        listening.get_future().wait();
        KResult result = KResultOK;
        ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
            KSmartPtr<KSocketAddress> address =
                c.destination.empty()
                    ? nullptr
                    : KSocketAddress::addressWithString(KString::stringWithUTF8String(c.destination.c_str()));
            result = KWakeOnLAN::create()->sendToMAC(KData::dataWithBytes(kMAC, sizeof kMAC), address);
        }));
        // After the join no other thread touches received, so it is read below without a lock.
        receiver.join();
        EXPECT_EQ(result == KResultOK, c.succeeds) << result;
        ASSERT_EQ(int(received.size()), c.packets);
        for (const auto& packet : received)
            EXPECT_EQ(packet, expectedPacket(kMAC, 6));
    }
}
