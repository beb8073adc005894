#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

KSmartPtr<KSocketEndpoint> fromURL(const char* url) {
    return KSocketEndpoint::endpointWithURL(KURL::URLWithString(KString::stringWithUTF8String(url)));
}

TEST(KSocketEndpointURL, ReadsIpAndUnixURLs) {
    struct Row {
        const char* url;
        const char* description;  // null: no endpoint
        int64_t port;
    };
    const Row rows[] = {
        {"ip://127.0.0.1:5900", "127.0.0.1:5900", 5900},
        {"ip://10.1.2.3", "10.1.2.3:0", 0},
        {"ip://[::1]:22", nullptr, 22},
        {"unix:///tmp/velmora%20socket", "/tmp/velmora socket", -1},
        {"ip://not-an-address:1", nullptr, 0},
        {"http://127.0.0.1:80", nullptr, 0},
    };
    for (const Row& row : rows) {
        KSmartPtr<KSocketEndpoint> endpoint = fromURL(row.url);
        if (std::string(row.url) == "ip://[::1]:22") {
            ASSERT_TRUE(endpoint) << row.url;
            EXPECT_EQ(endpoint->port(), 22);
            EXPECT_EQ(endpoint->address()->family(), KSocketAddressFamilyIPv6);
            continue;
        }
        if (!row.description) {
            EXPECT_FALSE(endpoint) << row.url;
            continue;
        }
        ASSERT_TRUE(endpoint) << row.url;
        EXPECT_EQ(text(endpoint->description()), row.description);
        EXPECT_EQ(endpoint->port(), row.port);
    }
    EXPECT_FALSE(KSocketEndpoint::endpointWithURL(nullptr));
}

TEST(KSocketEndpointURL, URLsReadBackToTheSameEndpoint) {
    const uint8_t loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    KSmartPtr<KSocketEndpoint> endpoints[] = {
        KSocketEndpoint::endpointWithIPv4(0x0100007f, 8080),
        KSocketEndpoint::endpointWithIPv6(loopback6, 443),
        KSocketEndpoint::endpointWithUnixPath(KSTR("/run/a b+c.sock")),
    };
    for (KSocketEndpoint* endpoint : endpoints) {
        KSmartPtr<KURL> url = endpoint->url();
        ASSERT_TRUE(url) << text(endpoint->description());
        KSmartPtr<KSocketEndpoint> back = KSocketEndpoint::endpointWithURL(KURL::URLWithString(url->absoluteString()));
        ASSERT_TRUE(back) << text(url->absoluteString());
        EXPECT_TRUE(back->isEqual(endpoint)) << text(url->absoluteString());
    }
    EXPECT_EQ(text(endpoints[0]->url()->absoluteString()), "ip://127.0.0.1:8080");
    EXPECT_EQ(text(endpoints[2]->url()->absoluteString()), "unix:///run/a%20b+c.sock");
}

}  // namespace
