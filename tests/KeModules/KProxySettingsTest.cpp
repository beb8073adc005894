#include "KProxySettings.h"
#include "core/KString.h"
#include "net/KProxyInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string text(KString* s) { return s ? KString::UTF8String(s) : std::string("(null)"); }

std::string summary(KProxyInfo* info) {
    if (!info)
        return "none";
    return text(info->type()) + " " + text(info->host()) + " " + std::to_string(info->port()) + " " +
           text(info->username()) + " " + text(info->password());
}

// Sets the proxy variables for one test and restores the environment after it.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
            unsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (size_t i = 0; i < kNames.size(); ++i) {
            if (m_saved[i].first)
                setenv(kNames[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    void set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    static inline const std::vector<const char*> kNames = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                                           "socks_proxy", "SOCKS_PROXY", "all_proxy",  "ALL_PROXY"};
    std::vector<std::pair<bool, std::string>> m_saved;
};

}  // namespace

TEST(KProxySettingsTest, ProxyURLTextsOfTheEnvironment) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"socks5://127.0.0.1:1081", "socks 127.0.0.1 1081 (null) (null)"},
        {"socks5h://proxy.lan", "socks proxy.lan 1080 (null) (null)"},
        {"http://proxy.lan:3128/", "https proxy.lan 3128 (null) (null)"},
        {"https://al%40ce:p%3Ass@proxy.lan:8443", "https proxy.lan 8443 al@ce p:ss"},
        {"proxy.lan:8080", "https proxy.lan 8080 (null) (null)"},
        {"http://[::1]:3128", "https ::1 3128 (null) (null)"},
        {"http://user@proxy.lan:3128", "https proxy.lan 3128 user (null)"},
        {"ftp://proxy.lan:21", "none"},
        {"http://:3128", "none"},
        {"http://proxy.lan:0", "none"},
        {"http://proxy.lan:65536", "none"},
        {"http://proxy.lan:99999999999999999999", "none"},
        {"http://proxy.lan:31x8", "none"},
        {"http://u%zz:p@proxy.lan:1", "none"},
        {"http://[::1:3128", "none"},
        {"", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary(KProxySettings::proxyInfoFromURLText(c.text)), c.expected) << c.text;
}

TEST(KProxySettingsTest, SystemSettingsReadTheVariablesOfEachProtocol) {
    ProxyEnvironment environment;
    KSmartPtr<KProxySettings> settings = KProxySettings::systemSettings();
    EXPECT_EQ(summary(settings->proxyForProtocol(KSTR("tcp"))), "none");
    EXPECT_EQ(summary(settings->proxyForScheme(KSTR("https"))), "none");

    environment.set("ALL_PROXY", "socks5://fallback:1080");
    EXPECT_EQ(summary(settings->proxyForProtocol(KSTR("tcp"))), "socks fallback 1080 (null) (null)");
    EXPECT_EQ(summary(settings->proxyForScheme(KSTR("https"))), "socks fallback 1080 (null) (null)");

    environment.set("socks_proxy", "socks5://socks.lan:1081");
    environment.set("https_proxy", "http://tls.lan:3128");
    environment.set("http_proxy", "http://plain.lan:3129");
    EXPECT_EQ(summary(settings->proxyForProtocol(KSTR("tcp"))), "socks socks.lan 1081 (null) (null)");
    EXPECT_EQ(summary(settings->proxyForProtocol(KSTR("udp"))), "none");
    EXPECT_EQ(summary(settings->proxyForScheme(KSTR("https"))), "https tls.lan 3128 (null) (null)");
    EXPECT_EQ(summary(settings->proxyForScheme(KSTR("wss"))), "https tls.lan 3128 (null) (null)");
    EXPECT_EQ(summary(settings->proxyForScheme(KSTR("http"))), "https plain.lan 3129 (null) (null)");
    EXPECT_EQ(summary(settings->proxyForScheme(KSTR("ws"))), "https plain.lan 3129 (null) (null)");
}

TEST(KProxySettingsTest, CustomSettingsAndTheProcessWideCurrentOne) {
    EXPECT_FALSE(KProxySettings::current());
    KSmartPtr<KProxySettingsCustom> custom = kNew<KProxySettingsCustom>();
    EXPECT_EQ(summary(custom->proxyForProtocol(KSTR("tcp"))), "none");
    custom->addProxyInfo(
        kNew<KProxyInfo>(KSTR("socks"), KSTR("first"), 1080, KSmartPtr<KString>(), KSmartPtr<KString>()));
    custom->addProxyInfo(
        kNew<KProxyInfo>(KSTR("https"), KSTR("second"), 3128, KSmartPtr<KString>(), KSmartPtr<KString>()));
    custom->addProxyInfo(nullptr);
    EXPECT_EQ(summary(custom->proxyForProtocol(KSTR("tcp"))), "socks first 1080 (null) (null)");
    EXPECT_EQ(summary(custom->proxyForScheme(KSTR("https"))), "socks first 1080 (null) (null)");

    KProxySettings::setCurrent(custom);
    EXPECT_EQ(KProxySettings::current().get(), custom.get());
    KProxySettings::setCurrent(nullptr);
    EXPECT_FALSE(KProxySettings::current());
}
