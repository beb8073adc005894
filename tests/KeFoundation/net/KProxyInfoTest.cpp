#include "net/KProxyInfo.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KSmartPtr<KProxyInfo> proxy(const char* type, const char* host, int64_t port, const char* user, const char* password) {
    auto text = [](const char* value) { return value ? KString::stringWithUTF8String(value) : KSmartPtr<KString>(); };
    return kNew<KProxyInfo>(text(type), text(host), port, text(user), text(password));
}

std::string described(KProxyInfo* info) { return KString::UTF8String(info->description()); }

}  // namespace

TEST(KProxyInfoTest, EqualityComparesEveryFieldAndNullsOnlyWithNulls) {
    KSmartPtr<KProxyInfo> base = proxy("https", "proxy.lan", 3128, "alice", "secret");
    struct Case {
        const char* name;
        KSmartPtr<KProxyInfo> other;
        bool equal;
    } cases[] = {
        {"same values", proxy("https", "proxy.lan", 3128, "alice", "secret"), true},
        {"type", proxy("socks", "proxy.lan", 3128, "alice", "secret"), false},
        {"host", proxy("https", "other.lan", 3128, "alice", "secret"), false},
        {"port", proxy("https", "proxy.lan", 3129, "alice", "secret"), false},
        {"user", proxy("https", "proxy.lan", 3128, "bob", "secret"), false},
        {"password only", proxy("https", "proxy.lan", 3128, "alice", "other"), false},
        {"null password", proxy("https", "proxy.lan", 3128, "alice", nullptr), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base->isEqual(c.other), c.equal) << c.name;
        EXPECT_EQ(c.other->isEqual(base), c.equal) << c.name;
    }
    EXPECT_TRUE(proxy("socks", "h", 1, nullptr, nullptr)->isEqual(proxy("socks", "h", 1, nullptr, nullptr)));
    EXPECT_FALSE(base->isEqual(KSTR("https")));
    EXPECT_FALSE(base->isEqual(nullptr));
}

TEST(KProxyInfoTest, DescriptionNeverShowsTheCredentials) {
    EXPECT_EQ(described(proxy("https", "proxy.lan", 3128, "alice", "secret")),
              "<KProxyInfo: https:proxy.lan:3128 has user, has pass>");
    // Differing only in the password: not equal, described alike.
    EXPECT_EQ(described(proxy("https", "proxy.lan", 3128, "alice", "other")),
              "<KProxyInfo: https:proxy.lan:3128 has user, has pass>");
    EXPECT_EQ(described(proxy("socks", "10.0.0.1", 1080, "", nullptr)),
              "<KProxyInfo: socks:10.0.0.1:1080 (null), (null)>");
    EXPECT_EQ(described(proxy(nullptr, nullptr, 0, nullptr, "")), "<KProxyInfo: (null):(null):0 (null), (null)>");
    EXPECT_FALSE(proxy("socks", "h", 1, nullptr, nullptr)->copy());
}
