#include "entries/VLSettingsFromURL.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KError.h"
#include "entries/RFBServerSettings.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool textIs(KString* string, const char* text) { return string && KString::stringsEqual(string, str(text)); }

std::string text(KString* string) { return string ? KString::UTF8String(string) : "(null)"; }

struct Outcome {
    KSmartPtr<RFBServerSettings> settings;
    KSmartPtr<KError> error;
    uint32_t flags = 99;
};

Outcome fromURL(const char* url, KKeychain* keychain = nullptr) {
    Outcome outcome;
    outcome.settings = VLSettingsFromURL::settingsFromURL(str(url), &outcome.error, &outcome.flags, keychain);
    return outcome;
}

TEST(VLSettingsFromURLTest, SchemesAndTypeWords) {
    struct Row {
        const char* url;
        const char* type;
        uint32_t flags;
        const char* address;
    };
    const Row rows[] = {
        {"vnc://192.168.1.5:5901", "connectionTypeVNC", 0, "192.168.1.5"},
        {"rdp://pc.lan", "connectionTypeRDP", 0, "pc.lan"},
        {"turbo://pc.lan?type=vnc", "connectionTypeRDP", 0, "pc.lan"},
        {"vlp://box.lan", "connectionTypeVLP", 0, "box.lan"},
        {"vune://box.lan", "connectionTypeVLP", 0, "box.lan"},
        {"ft://box.lan", "connectionTypeVLP", VLSettingsFromURLFlagFileTransfer, "box.lan"},
        {"velmora://box.lan?type=ft", "connectionTypeVLP", VLSettingsFromURLFlagFileTransfer, "box.lan"},
        {"vudovazivived://box.lan?type=vlp_ft", "connectionTypeVLP", VLSettingsFromURLFlagFileTransfer, "box.lan"},
        {"torvaneconnect://box.lan?type=vnc", "connectionTypeVNC", 0, "box.lan"},
        {"torvaneconnect2://box.lan?type=rdp", "connectionTypeRDP", 0, "box.lan"},
        {"velmora://[::1]:5902?type=vnc", "connectionTypeVNC", 0, "[::1]"},
        {"vnc://?host=fallback.lan", "connectionTypeVNC", 0, "fallback.lan"},
        {"vnc://real.lan?host=fallback.lan", "connectionTypeVNC", 0, "real.lan"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Outcome outcome = fromURL(row.url);
        ASSERT_FALSE(outcome.settings.isNull())
            << text(outcome.error ? outcome.error->humanReadableDescription() : nullptr);
        EXPECT_TRUE(outcome.error.isNull());
        EXPECT_EQ(row.flags, outcome.flags);
        EXPECT_TRUE(textIs(outcome.settings->stringForKey(KSTR("connectionType")), row.type));
        EXPECT_TRUE(textIs(outcome.settings->address(), row.address)) << text(outcome.settings->address());
        EXPECT_TRUE(textIs(outcome.settings->name(), row.address));
        EXPECT_FALSE(textIs(outcome.settings->useAgentKind(), "agent.useCloud"));
    }
}

TEST(VLSettingsFromURLTest, ErrorsLeaveNoEntryAndFlagsAtZero) {
    struct Row {
        const char* url;
        const char* message;
    };
    const Row rows[] = {
        {"VNC://h.lan", "Unknown connection type 'VNC'"},
        {"ssh://h.lan", "Unknown connection type 'ssh'"},
        {"velmora://h.lan?type=telnet", "Unknown connection type 'telnet'"},
        {"velmora://h.lan", "URL must contain 'type' parameter"},
        {"velmora://h.lan?type=", "Unknown connection type ''"},
        {"vnc://.agent.velmora.net", "Invalid Computer ID"},
        {"vnc://.velmora.com", "Invalid Computer ID"},
        {"vnc://", "Host is not set"},
        {"vnc:/h.lan", "Invalid URL"},
        {"no url at all", "Invalid URL"},
        {"vnc://h.lan:12ab", "Invalid URL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Outcome outcome = fromURL(row.url);
        EXPECT_TRUE(outcome.settings.isNull());
        ASSERT_FALSE(outcome.error.isNull());
        EXPECT_EQ(-1, outcome.error->code());
        EXPECT_EQ(row.message, text(outcome.error->humanReadableDescription()));
        EXPECT_EQ(0u, outcome.flags);
    }
    // Neither out argument is required.
    EXPECT_TRUE(VLSettingsFromURL::settingsFromURL(str("velmora://h"), nullptr, nullptr, nullptr).isNull());
}

TEST(VLSettingsFromURLTest, CloudComputers) {
    struct Row {
        const char* url;
        const char* machine;
        const char* gateway;  // null: none
        const char* token;    // null: none
    };
    const Row rows[] = {
        {"vnc://ABC-123.agent.velmora.net", "ABC-123", nullptr, nullptr},
        {"velmora://DEF.velmora.com?type=vlp&token=T0K", "DEF", nullptr, "T0K"},
        {"rdp://gw.example.org:8443/cloud/path?machineuid=M-1", "M-1", "https://gw.example.org:8443/cloud/path",
         nullptr},
        {"velmora://gw.example.org?type=vnc&machineuid=M-2", "M-2", "https://gw.example.org", nullptr},
        {"velmora://gw.example.org:443?type=vnc&machineuid=M-3", "M-3", "https://gw.example.org", nullptr},
        // The decoded path is escaped again in the gateway's URL, and a '+' in it stays a '+'.
        {"rdp://gw.example.org/a%20b+c?machineuid=M-4", "M-4", "https://gw.example.org:3389/a%20b+c", nullptr},
    };
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Outcome outcome = fromURL(row.url, keychain);
        ASSERT_FALSE(outcome.settings.isNull())
            << text(outcome.error ? outcome.error->humanReadableDescription() : nullptr);
        RFBServerSettings* entry = outcome.settings;
        EXPECT_TRUE(textIs(entry->useAgentKind(), "agent.useCloud"));
        EXPECT_TRUE(textIs(entry->stringForKey(KSTR("agent.machineUID")), row.machine));
        EXPECT_TRUE(textIs(entry->name(), row.machine));
        EXPECT_EQ(keychain.get(), entry->keychain().get());
        if (row.gateway)
            EXPECT_TRUE(textIs(entry->cloudGSURL(), row.gateway)) << text(entry->cloudGSURL());
        else
            EXPECT_TRUE(entry->cloudGSURL().isNull());
        if (row.token)
            EXPECT_TRUE(textIs(entry->cloudConnectToken(), row.token));
        else
            EXPECT_TRUE(entry->cloudConnectToken().isNull());
    }
}

TEST(VLSettingsFromURLTest, PropertiesSplitTheURL) {
    KSmartPtr<KMutableDictionary> properties = VLSettingsFromURL::propertiesFromURL(
        str("vnc://me:secret@h.lan:5901/a%20path?sshTunnelUsername=a%20b+c&urlHost=spoofed&x=1=2&flag#frag=9"));
    ASSERT_FALSE(properties.isNull());
    struct Row {
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"urlScheme", "vnc"},   {"urlHost", "h.lan"},           {"urlUser", "me"}, {"urlPassword", "secret"},
        {"urlPath", "/a path"}, {"sshTunnelUsername", "a b c"}, {"x", "1=2"},      {"frag", "9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.value, text(properties->stringForKey(str(row.key))));
    }
    EXPECT_EQ(5901, properties->numberForKey(KSTR("urlPort"))->intValue());
    EXPECT_TRUE(properties->objectForKey(KSTR("flag")).isNull()) << "a parameter without '=' is skipped";

    // The scheme's own port stands in when the URL names none; other schemes have none.
    EXPECT_EQ(3389, VLSettingsFromURL::propertiesFromURL(str("rdp://h"))->numberForKey(KSTR("urlPort"))->intValue());
    EXPECT_TRUE(VLSettingsFromURL::propertiesFromURL(str("velmora://h"))->objectForKey(KSTR("urlPort")).isNull());
    KSmartPtr<KMutableDictionary> bare = VLSettingsFromURL::propertiesFromURL(str("velmora://h"));
    for (const char* key : {"urlUser", "urlPassword"})
        EXPECT_TRUE(bare->objectForKey(str(key)).isNull()) << key;
    // Only a form-encoded query reads '+' as a blank; in the path it is a plus sign.
    EXPECT_EQ("/a+b c",
              text(VLSettingsFromURL::propertiesFromURL(str("vnc://h/a+b%20c?x=1+2"))->stringForKey(KSTR("urlPath"))));
    EXPECT_EQ("1 2", text(VLSettingsFromURL::propertiesFromURL(str("vnc://h/a+b%20c?x=1+2"))->stringForKey(KSTR("x"))));
    // A query that holds a redirect target keeps its own '?'.
    EXPECT_EQ("/b?c",
              text(VLSettingsFromURL::propertiesFromURL(str("vnc://h/a?next=/b?c"))->stringForKey(KSTR("next"))));
}

TEST(VLSettingsFromURLTest, EntryTakesItsOwnParameters) {
    Outcome vnc = fromURL("vnc://192.168.1.5:5901?autoReconnect=1&sshTunnelUsername=u&sshTunnelHost=gw");
    ASSERT_FALSE(vnc.settings.isNull());
    EXPECT_TRUE(vnc.settings->boolForKey(KSTR("kiosk.autoReconnect")));
    EXPECT_TRUE(vnc.settings->boolForKey(KSTR("ssh.useTunnel")));
    EXPECT_TRUE(textIs(vnc.settings->stringForKey(KSTR("ssh.tunnelHost")), "gw"));
    ASSERT_STREQ("RFBSettings", vnc.settings->className());
    EXPECT_EQ(5901, vnc.settings->intForKey(KSTR("port"))) << "the URL's port reaches the VNC entry";
    Outcome rdp = fromURL("rdp://pc.lan:3390");
    ASSERT_FALSE(rdp.settings.isNull());
    EXPECT_STREQ("RDPSettings", rdp.settings->className());
    Outcome vune = fromURL("velmora://box.lan?type=vlp&accessCode=123");
    ASSERT_FALSE(vune.settings.isNull());
    EXPECT_STREQ("VLPSettings", vune.settings->className());
}

TEST(VLSettingsFromURLTest, SecretsOfTheURLAreNotLogged) {
    LogCapture capture;
    Outcome outcome = fromURL("velmora://user:url-secret-1@h.lan?type=vnc&sshTunnelPassword=url-secret-2"
                              "&token=url-secret-3&vncPassword=url-secret-4&masterPassword=url-secret-5"
                              "&accessCode=url-secret-6&rdpPassword=url-secret-7&visible=plain-value");
    ASSERT_FALSE(outcome.settings.isNull());
    logObjectDescription("test", nullptr, kLogDebug, outcome.settings);
    bool sawProperties = false;
    for (const LogLine& line : gLog) {
        EXPECT_EQ(std::string::npos, line.message.find("url-secret")) << line.message;
        if (line.module == "VLSettingsFromURL" && line.message.find("plain-value") != std::string::npos) {
            sawProperties = true;
            EXPECT_NE(std::string::npos, line.message.find("sshTunnelPassword")) << "the key is named";
        }
    }
    EXPECT_TRUE(sawProperties);
}

}  // namespace

TEST(VLSettingsFromURLTest, PortsOutsideTheTCPRangeAreRejected) {
    // 4294972196 is 2^32 + 5156: cut to 32 bits it would have connected to port 5156.
    for (const char* url : {"vnc://h.lan:65536", "vnc://h.lan:99999", "vnc://h.lan:4294972196", "vnc://h.lan:-1",
                            "vnc://h.lan:+5901", "vnc://[::1]:70000"}) {
        SCOPED_TRACE(url);
        KSmartPtr<KError> error;
        uint32_t flags = 0;
        EXPECT_TRUE(VLSettingsFromURL::settingsFromURL(str(url), &error, &flags, nullptr).isNull());
        ASSERT_FALSE(error.isNull());
        EXPECT_EQ("Invalid URL", text(error->humanReadableDescription()));
    }
    for (int port : {1, 5901, 65535}) {
        std::string url = "vnc://h.lan:" + std::to_string(port);
        SCOPED_TRACE(url);
        KSmartPtr<RFBServerSettings> entry =
            VLSettingsFromURL::settingsFromURL(str(url.c_str()), nullptr, nullptr, nullptr);
        ASSERT_FALSE(entry.isNull());
        EXPECT_EQ(port, entry->port());
    }
}
