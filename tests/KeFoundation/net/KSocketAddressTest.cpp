#include "net/KSocketAddress.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KSocketAddressPosix.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

std::string text(KString* string) { return string ? KString::UTF8String(string) : std::string("<null>"); }

KSmartPtr<KSocketAddress> address(const char* text) { return KSocketAddress::addressWithString(str(text)); }

std::mutex gLogMutex;
std::vector<std::string> gLog;

void captureLog(int32_t level, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.push_back(std::to_string(level) + " " + module + ": " + message);
}

// ---------------------------------------------------------------------------------------------
// Parsing and the text form

TEST(KSocketAddressTest, TextIsParsedAsIPv4ThenIPv6AndNothingElse) {
    struct Row {
        const char* input;
        int32_t family;  // -1: no address
        const char* form;
    } rows[] = {
        {"192.168.0.1", KSocketAddressFamilyIPv4, "192.168.0.1"},
        {"10.0.0.5", KSocketAddressFamilyIPv4, "10.0.0.5"},
        {"::ffff:10.0.0.1", KSocketAddressFamilyIPv6, "::ffff:0a00:0001"},
        {"::1", KSocketAddressFamilyIPv6, "::0001"},
        {"[::1]", -1, nullptr},
        {"fe80::1%eth0", -1, nullptr},
        {"localhost", -1, nullptr},
        {"1.2.3", -1, nullptr},
        {"", -1, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        KSmartPtr<KSocketAddress> parsed = address(row.input);
        if (row.family < 0) {
            EXPECT_EQ(parsed, nullptr);
            continue;
        }
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->family(), row.family);
        EXPECT_EQ(text(parsed->string()), row.form);
        EXPECT_NE(kQueryClass<KSocketAddressPosix>(parsed), nullptr);
    }
    EXPECT_EQ(KSocketAddress::addressWithString(nullptr), nullptr);
    EXPECT_EQ(KSocketAddress::parseIPv4(nullptr, nullptr), -1);
    EXPECT_EQ(KSocketAddress::parseIPv4(str("1.2.3.4"), nullptr), 0);
}

TEST(KSocketAddressTest, IPv6TextKeepsFourDigitsAndCompressesOnlyARunFollowedByAGroup) {
    struct Row {
        const char* input;
        const char* form;
    } rows[] = {
        {"::", "::"},
        {"::1", "::0001"},
        {"fe80::1", "fe80::0001"},
        {"1:0:0:1:0:0:0:1", "0001:0000:0000:0001::0001"},
        {"2001:db8::", "2001:0db8:0000:0000:0000:0000:0000:0000"},
        {"0:1:0:1:0:0:1:1", "0000:0001:0000:0001::0001:0001"},
        {"1:0:2:0:3:0:4:5", "0001::0002:0000:0003:0000:0004:0005"},
        {"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008"},
        {"fd12:3456::1", "fd12:3456::0001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        KSmartPtr<KSocketAddress> parsed = address(row.input);
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(text(parsed->string()), row.form);
    }
}

TEST(KSocketAddressTest, DescriptionWrapsTheTextForm) {
    EXPECT_EQ(text(KSocketAddress::loopbackIPv4Address()->description()), "<sa: 127.0.0.1>");
    EXPECT_EQ(text(KSocketAddress::loopbackIPv6Address()->description()), "<sa: ::0001>");
    KSmartPtr<KSocketAddress> unixAddress = KSocketAddress::unixAddressWithPath(str("/tmp/x.sock"));
    EXPECT_EQ(text(unixAddress->description()), "<sa: /tmp/x.sock>");
}

// ---------------------------------------------------------------------------------------------
// Classification

TEST(KSocketAddressTest, LoopbackPrivateAndAnyFollowTheirRanges) {
    struct Row {
        const char* input;
        bool loopback;
        bool isPrivate;
        bool any;
    } rows[] = {
        {"127.0.0.1", true, false, false},    {"127.0.0.2", false, false, false},
        {"::1", true, false, false},          {"0.0.0.0", false, false, true},
        {"::", false, false, false},          {"10.1.2.3", false, true, false},
        {"172.16.0.0", false, true, false},   {"172.31.255.255", false, true, false},
        {"172.32.0.0", false, false, false},  {"192.168.200.1", false, true, false},
        {"192.169.0.1", false, false, false}, {"fd12:3456::1", false, true, false},
        {"fc00::1", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        KSmartPtr<KSocketAddress> parsed = address(row.input);
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->isLoopback(), row.loopback);
        EXPECT_EQ(parsed->isPrivate(), row.isPrivate);
        EXPECT_EQ(parsed->isAny(), row.any);
    }
    KSmartPtr<KSocketAddress> unixAddress = KSocketAddress::unixAddressWithPath(str("/x"));
    EXPECT_FALSE(unixAddress->isLoopback() || unixAddress->isPrivate() || unixAddress->isAny());
}

TEST(KSocketAddressTest, MulticastAndMappedForms) {
    struct Row {
        const char* input;
        bool multicast;
    } rows[] = {
        {"224.0.0.251", false},    {"224.0.0.255", false}, {"224.0.1.0", true},
        {"239.255.255.255", true}, {"240.0.0.0", false},   {"192.168.0.1", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(KSocketAddress::isMulticastIPv4(address(row.input)->ipv4Value()), row.multicast);
    }

    KSmartPtr<KSocketAddress> v4 = address("10.0.0.1");
    uint8_t mapped[16];
    ASSERT_EQ(v4->ipv4MappedBytes(mapped), 0);
    EXPECT_TRUE(KSocketAddress::isIPv4MappedBytes(mapped));
    EXPECT_FALSE(KSocketAddress::isIPv4CompatibleBytes(mapped));
    KSmartPtr<KSocketAddress> v6 = KSocketAddress::addressWithIPv6Bytes(mapped);
    EXPECT_TRUE(v6->isEqual(address("::ffff:10.0.0.1")));
    uint32_t back = 0;
    ASSERT_EQ(v6->mappedIPv4(&back), 0);
    EXPECT_EQ(back, v4->ipv4Value());
    EXPECT_EQ(v4->ipv4HostOrder(), 0x0a000001u);

    EXPECT_EQ(v6->ipv4MappedBytes(mapped), -1);
    EXPECT_EQ(address("::1")->mappedIPv4(&back), -1);
    EXPECT_TRUE(KSocketAddress::isIPv4CompatibleBytes(address("::1.2.3.4")->ipv6Value()));
}

// ---------------------------------------------------------------------------------------------
// Equality, hash, order, copy

TEST(KSocketAddressTest, EqualityHashAndCopyGoByValue) {
    EXPECT_TRUE(address("10.0.0.1")->isEqual(KSocketAddress::addressWithIPv4(htonl(0x0a000001))));
    EXPECT_EQ(address("10.0.0.1")->hash(), uint64_t(htonl(0x0a000001)));
    EXPECT_FALSE(address("10.0.0.1")->isEqual(address("10.0.0.2")));
    EXPECT_FALSE(address("10.0.0.1")->isEqual(address("::ffff:10.0.0.1")));
    EXPECT_FALSE(address("::1")->isEqual(KSTR("::1")));

    uint64_t halves[2];
    std::memcpy(halves, address("2001:db8::7")->ipv6Value(), 16);
    KSmartPtr<KSocketAddress> fromHalves = KSocketAddress::addressWithIPv6(halves[0], halves[1]);
    EXPECT_TRUE(fromHalves->isEqual(address("2001:db8::7")));
    EXPECT_EQ(fromHalves->hash(), halves[0]);  // little-endian target: the first eight bytes

    KSmartPtr<KSocketAddress> unixAddress = KSocketAddress::unixAddressWithPath(str("/run/a"));
    KSmartPtr<KObject> unixCopy = unixAddress->copy();
    ASSERT_NE(unixCopy, nullptr);
    EXPECT_NE(unixCopy.get(), unixAddress.get());
    EXPECT_TRUE(unixAddress->isEqual(unixCopy));
    EXPECT_EQ(kQueryClass<KSocketAddress>(unixCopy)->path().get(), unixAddress->path().get());
    EXPECT_EQ(unixAddress->hash(), 0u);

    KSmartPtr<KObject> v6Copy = address("fe80::1")->copy();
    EXPECT_TRUE(address("fe80::1")->isEqual(v6Copy));

    KSmartPtr<KSocketAddressPosix> empty = kNew<KSocketAddressPosix>();
    EXPECT_EQ(empty->family(), KSocketAddressFamilyNone);
    EXPECT_EQ(empty->copy(), nullptr);
    EXPECT_FALSE(empty->isEqual(kNew<KSocketAddressPosix>()));
    EXPECT_EQ(empty->string(), nullptr);
    EXPECT_EQ(empty->reservedObject(), nullptr);
}

TEST(KSocketAddressTest, EndpointsOrderByFamilyAddressThenPort) {
    auto ep = [](const char* host, int64_t port) { return KSocketEndpoint::endpointWithString(str(host), port); };
    EXPECT_EQ(ep("10.0.0.1", 80)->compare(ep("10.0.0.1", 443)), -1);
    EXPECT_EQ(ep("10.0.0.1", 443)->compare(ep("10.0.0.1", 80)), 1);
    EXPECT_EQ(ep("10.0.0.1", 443)->compare(ep("10.0.0.2", 80)), -1);
    EXPECT_EQ(ep("10.0.0.9", 1)->compare(ep("10.0.0.10", 1)), -1);  // numeric, not textual
    EXPECT_EQ(ep("255.255.255.255", 65535)->compare(ep("::", 0)), -1);
    EXPECT_EQ(ep("::1", 1)->compare(ep("255.255.255.255", 1)), 1);
    EXPECT_EQ(ep("::1", 5)->compare(ep("::2", 1)), -1);
    EXPECT_EQ(ep("10.0.0.1", 80)->compare(ep("10.0.0.1", 80)), 0);
    KSmartPtr<KSocketEndpoint> a = KSocketEndpoint::endpointWithUnixPath(str("/a"));
    KSmartPtr<KSocketEndpoint> b = KSocketEndpoint::endpointWithUnixPath(str("/b"));
    EXPECT_EQ(a->compare(b), -1);
    EXPECT_EQ(ep("::1", 1)->compare(a), -1);

    EXPECT_TRUE(ep("10.0.0.1", 80)->isEqual(ep("10.0.0.1", 80)));
    EXPECT_EQ(ep("10.0.0.1", 80)->hash(), ep("10.0.0.1", 80)->hash());
    EXPECT_FALSE(ep("10.0.0.1", 80)->isEqual(ep("10.0.0.1", 81)));
    EXPECT_FALSE(ep("10.0.0.1", 80)->isEqual(address("10.0.0.1")));
}

TEST(KSocketAddressTest, EndpointDescriptionsAndPorts) {
    EXPECT_EQ(text(KSocketEndpoint::endpointWithString(str("192.168.1.20"), 5900)->description()), "192.168.1.20:5900");
    EXPECT_EQ(text(KSocketEndpoint::endpointWithString(str("fe80::1"), 5900)->description()), "fe80::0001:5900");
    KSmartPtr<KSocketEndpoint> unixEndpoint = KSocketEndpoint::endpointWithUnixPath(str("/tmp/velmora.sock"));
    EXPECT_EQ(unixEndpoint->port(), -1);
    EXPECT_EQ(text(unixEndpoint->description()), "/tmp/velmora.sock");
    EXPECT_EQ(KSocketEndpoint::endpointWithString(str("no.such.host"), 1), nullptr);
    EXPECT_EQ(KSocketEndpoint::endpointWithAddress(nullptr, 1), nullptr);

    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithIPv4(htonl(0x7f000001), 1);
    endpoint->setPort(-7);
    EXPECT_EQ(endpoint->port(), -7);

    KSmartPtr<KObject> copied = endpoint->copy();
    EXPECT_TRUE(endpoint->isEqual(copied));
    EXPECT_NE(kQueryClass<KSocketEndpoint>(copied)->address().get(), endpoint->address().get());

    KSmartPtr<KHostEndpoint> host = KHostEndpoint::endpointWithHost(str("example.org"), 443);
    EXPECT_EQ(text(host->description()), "example.org:443");
    EXPECT_TRUE(host->isEqual(KHostEndpoint::endpointWithHost(str("example.org"), 443)));
    EXPECT_EQ(host->hash(), KHostEndpoint::endpointWithHost(str("example.org"), 443)->hash());
    EXPECT_FALSE(host->isEqual(KHostEndpoint::endpointWithHost(str("example.org"), 80)));
    EXPECT_FALSE(host->isEqual(KHostEndpoint::endpointWithHost(str("Example.org"), 443)));
    EXPECT_EQ(host->port(), 443);
}

// ---------------------------------------------------------------------------------------------
// System structures

TEST(KSocketAddressTest, WriteSockaddrChecksRoomPortAndFamily) {
    uint8_t buffer[256];
    uint64_t length = 0;
    KSmartPtr<KSocketAddress> v6 = address("2001:db8::1");
    EXPECT_EQ(v6->writeSockaddr(5900, buffer, 16, &length), KResultOverflow);
    ASSERT_EQ(v6->writeSockaddr(5900, buffer, 28, &length), 0);
    EXPECT_EQ(length, 28u);
    sockaddr_in6 in6;
    std::memcpy(&in6, buffer, sizeof in6);
    EXPECT_EQ(in6.sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(in6.sin6_port), 5900);
    EXPECT_EQ(in6.sin6_flowinfo, 0u);
    EXPECT_EQ(in6.sin6_scope_id, 0u);
    EXPECT_EQ(std::memcmp(&in6.sin6_addr, v6->ipv6Value(), 16), 0);

    KSmartPtr<KSocketAddress> v4 = address("10.0.0.5");
    EXPECT_EQ(v4->writeSockaddr(80, buffer, 15, nullptr), KResultOverflow);
    ASSERT_EQ(v4->writeSockaddr(80, buffer, 16, nullptr), 0);
    sockaddr_in in;
    std::memcpy(&in, buffer, sizeof in);
    EXPECT_EQ(in.sin_family, AF_INET);
    EXPECT_EQ(ntohs(in.sin_port), 80);
    EXPECT_EQ(in.sin_addr.s_addr, v4->ipv4Value());

    // A port outside 16 bits would silently name another service.
    EXPECT_EQ(v4->writeSockaddr(65536, buffer, sizeof buffer, nullptr), KResultInvalidArguments);
    EXPECT_EQ(v4->writeSockaddr(-1, buffer, sizeof buffer, nullptr), KResultInvalidArguments);
    EXPECT_EQ(v4->writeSockaddr(65535, buffer, sizeof buffer, nullptr), 0);

    EXPECT_EQ(kNew<KSocketAddressPosix>()->writeSockaddr(1, buffer, sizeof buffer, nullptr), -1);
    EXPECT_EQ(kNew<KSocketAddressPosix>()->sockaddrData(1), nullptr);

    KSmartPtr<KData> data = v4->sockaddrData(80);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->length(), 16u);
}

TEST(KSocketAddressTest, UnixPathsThatDoNotFitAreRefusedNotCut) {
    uint8_t buffer[256];
    uint64_t length = 0;
    const std::string longest(107, 'p');
    KSmartPtr<KSocketAddress> fits = KSocketAddress::unixAddressWithPath(str(("/" + longest.substr(1)).c_str()));
    ASSERT_EQ(fits->writeSockaddr(-1, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 110u);
    sockaddr_un un;
    std::memcpy(&un, buffer, sizeof un);
    EXPECT_EQ(un.sun_family, AF_UNIX);
    EXPECT_EQ(std::strlen(un.sun_path), 107u);
    EXPECT_EQ(fits->writeSockaddr(-1, buffer, 109, &length), KResultOverflow);

    // Cut to fit, the path would name some other socket (or one an attacker made).
    for (size_t size : {108u, 200u}) {
        SCOPED_TRACE(size);
        const std::string path = "/" + std::string(size - 1, 'q');
        KSmartPtr<KSocketAddress> tooLong = KSocketAddress::unixAddressWithPath(str(path.c_str()));
        EXPECT_EQ(tooLong->writeSockaddr(-1, buffer, sizeof buffer, &length), KResultOverflow);
        EXPECT_EQ(tooLong->sockaddrData(-1), nullptr);
        EXPECT_EQ(
            KSocketEndpoint::endpointWithUnixPath(str(path.c_str()))->writeSockaddr(buffer, sizeof buffer, nullptr),
            KResultOverflow);
    }

    // Multi-byte characters count in UTF-8 bytes: 36 three-byte characters are 108 bytes.
    std::string wide;
    for (int i = 0; i < 36; ++i)
        wide += "\xe2\x82\xac";
    EXPECT_EQ(KSocketAddress::unixAddressWithPath(str(wide.c_str()))->writeSockaddr(-1, buffer, sizeof buffer, nullptr),
              KResultOverflow);

    // A NUL inside the path would cut it just the same.
    const uint16_t units[] = {'/', 'a', 0, 'b'};
    KSmartPtr<KMutableString> withNul = KMutableString::mutableString();
    withNul->appendCharacters(units, 4);
    EXPECT_EQ(KSocketAddress::unixAddressWithPath(withNul)->writeSockaddr(-1, buffer, sizeof buffer, nullptr),
              KResultInvalidArguments);
}

TEST(KSocketAddressTest, SockaddrRoundTripsAndShortOrForeignStructuresAreRefused) {
    struct Row {
        const char* name;
        KSmartPtr<KSocketEndpoint> endpoint;
    } rows[] = {
        {"ipv4", KSocketEndpoint::endpointWithString(str("192.168.7.9"), 5900)},
        {"ipv6", KSocketEndpoint::endpointWithString(str("fe80::1:2"), 65535)},
        {"unix", KSocketEndpoint::endpointWithUnixPath(str("/tmp/velmora-\xc3\xa4.sock"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KData> data = row.endpoint->sockaddrData();
        ASSERT_NE(data, nullptr);
        KSmartPtr<KSocketEndpoint> back = KSocketEndpoint::endpointWithSockaddrData(data);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isEqual(row.endpoint));
        EXPECT_EQ(back->port(), row.endpoint->port());
    }

    // Structures shorter than their family's are not read past their end.
    KSmartPtr<KData> v4 = rows[0].endpoint->sockaddrData();
    KSmartPtr<KData> v6 = rows[1].endpoint->sockaddrData();
    int64_t port = 12345;
    EXPECT_EQ(KSocketAddress::addressWithSockaddr(v4->bytes(), 15, &port), nullptr);
    EXPECT_EQ(KSocketAddress::addressWithSockaddr(v6->bytes(), 27, &port), nullptr);
    EXPECT_EQ(KSocketAddress::addressWithSockaddr(v4->bytes(), 1, &port), nullptr);
    EXPECT_EQ(KSocketAddress::addressWithSockaddr(v4->bytes(), 0, &port), nullptr);
    EXPECT_EQ(KSocketAddress::addressWithSockaddr(nullptr, 16, &port), nullptr);
    EXPECT_EQ(KSocketAddress::addressWithData(nullptr, &port), nullptr);
    EXPECT_EQ(port, 12345);

    // A Unix-domain structure without a path (an unnamed socket) has the empty path, and one
    // without a terminating zero is read only as far as its length.
    sockaddr_un un;
    std::memset(&un, 'z', sizeof un);
    un.sun_family = AF_UNIX;
    KSmartPtr<KSocketEndpoint> unnamed = KSocketEndpoint::endpointWithSockaddr(&un, 2);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(text(unnamed->address()->path()), "");
    EXPECT_EQ(unnamed->port(), -1);
    KSmartPtr<KSocketEndpoint> unterminated = KSocketEndpoint::endpointWithSockaddr(&un, 2 + 5);
    ASSERT_NE(unterminated, nullptr);
    EXPECT_EQ(text(unterminated->address()->path()), "zzzzz");
    KSmartPtr<KSocketEndpoint> full = KSocketEndpoint::endpointWithSockaddr(&un, sizeof un);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->address()->path()->length(), 108u);

    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLog.clear();
    }
    KLogSink previous = setLogSink(captureLog);
    sockaddr_storage foreign;
    std::memset(&foreign, 0, sizeof foreign);
    foreign.ss_family = AF_APPLETALK;
    KSmartPtr<KSocketAddressPosix> target = kNew<KSocketAddressPosix>();
    EXPECT_EQ(target->setFromSockaddr(&foreign, sizeof foreign, nullptr), -1);
    EXPECT_EQ(target->family(), KSocketAddressFamilyNone);
    setLogSink(previous);
    std::lock_guard<std::mutex> lock(gLogMutex);
    EXPECT_EQ(gLog, std::vector<std::string>{"1 KSocketAddressPosix: unknown address family"});
}

TEST(KSocketAddressTest, UpdatingAnEndpointReusesItsOwnAddressButNeverOneSharedWithOthers) {
    KSmartPtr<KData> first = KSocketEndpoint::endpointWithString(str("10.0.0.1"), 1000)->sockaddrData();
    KSmartPtr<KData> second = KSocketEndpoint::endpointWithString(str("::1"), 2000)->sockaddrData();

    KSmartPtr<KSocketEndpoint> received = KSocketEndpoint::endpointWithSockaddrData(first);
    KSocketAddress* own = received->address().get();
    ASSERT_EQ(received->updateFromSockaddr(second->bytes(), second->length()), 0);
    EXPECT_EQ(received->address().get(), own);  // no allocation for a receiver's loop
    EXPECT_EQ(text(received->description()), "::0001:2000");

    KSmartPtr<KSocketAddress> shared = address("192.168.1.1");
    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithAddress(shared, 7);
    ASSERT_EQ(endpoint->updateFromSockaddr(first->bytes(), first->length()), 0);
    EXPECT_EQ(text(shared->string()), "192.168.1.1");
    EXPECT_EQ(text(endpoint->description()), "10.0.0.1:1000");

    EXPECT_EQ(endpoint->updateFromSockaddr(first->bytes(), 3), -1);
    EXPECT_EQ(text(endpoint->description()), "10.0.0.1:1000");
}

}  // namespace
