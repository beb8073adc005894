/*
 * Checks the SSH server object that an entry builds from its own tunnel settings. Each test
 * configures an entry, asks it for the server and compares host, credentials and key with what was
 * stored. The authentication type decides which secrets are handed over, and a private key may
 * come from stored bytes or from a file on disk.
 */
#include "entries/RFBServerSettings.h"

#include "KKeychain.h"
#include "ModelTestSupport.h"
#include "entries/SSHServerSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Tunnel host and authentication type are left unset on purpose, so that tests can see their
// fallbacks before setting them.
KSmartPtr<RFBServerSettings> tunnelEntry() {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), str("A"), str("target.lan"), nullptr);
    entry->setUseSSHTunnel(true);
    entry->setSSHTunnelUsername(str("u"));
    entry->setSSHTunnelPort(KNumber::numberWithInt(2222));
    return entry;
}

// A key file of the test's own, removed when the test ends.
struct KeyFile {
    std::string path;
    KeyFile() {
        char pattern[] = "/tmp/vlEmbeddedKeyXXXXXX";
        // mkstemp replaces the X characters in the array itself, so the path may be copied only
        // after this call.
        int fd = mkstemp(pattern);
        path = pattern;
        if (fd >= 0) {
            (void)!write(fd, "FILEKEY", 7);
            close(fd);
        }
    }
    ~KeyFile() { unlink(path.c_str()); }
};

TEST(RFBServerSettingsEmbeddedTunnelTest, WithoutTunnelThereIsNoServer) {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), str("A"), str("h"), nullptr);
    // Asked twice because a tunnel setting never made and one switched off must both give null.
    EXPECT_TRUE(entry->embeddedSSHServerSettings().isNull());
    entry->setUseSSHTunnel(false);
    EXPECT_TRUE(entry->embeddedSSHServerSettings().isNull());
}

TEST(RFBServerSettingsEmbeddedTunnelTest, HostFallsBackToTheAddress) {
    KSmartPtr<RFBServerSettings> entry = tunnelEntry();
    KSmartPtr<SSHServerSettings> server = entry->embeddedSSHServerSettings();
    ASSERT_FALSE(server.isNull());
    EXPECT_TRUE(KString::stringsEqual(str("target.lan"), server->tunnelHost()));
    EXPECT_EQ(2222, server->tunnelPort()->intValue());
    EXPECT_TRUE(KString::stringsEqual(str("u"), server->tunnelUsername()));
    EXPECT_EQ(36u, server->uid()->length());
    // Compares pointers: the server must use the shared keychain object itself, not an equal one.
    EXPECT_EQ(KKeychain::sharedKeychain().get(), server->keychain().get());
    EXPECT_TRUE(KString::stringsEqual(KSTR("ssh.tunnelAuthType.passwordOrInteractive"), server->tunnelAuthType()));
    entry->setSSHTunnelHost(str("jump.lan"));
    // The server is asked for again because the host was set after the first one was built; an
    // explicit host takes precedence over the entry's address.
    EXPECT_TRUE(KString::stringsEqual(str("jump.lan"), entry->embeddedSSHServerSettings()->tunnelHost()));
}

TEST(RFBServerSettingsEmbeddedTunnelTest, SecretsFollowTheAuthType) {
    // Declared outside the loop so that the file exists for every row and is deleted once, at the
    // end.
    KeyFile file;
    struct Row {
        const char* name;
        const char* authType;
        bool storedContent;
        bool usePath;
        bool useSandbox;
        const char* password;
        const char* passphrase;
        const char* key;
    };
    // Stored content wins over a path: the second row has both and gets "CONTENT". A path or a
    // sandbox path is read only without it, and with neither there is no key. The first row also
    // stores content, yet password authentication hands over no key.
    const Row rows[] = {
        {"password", "ssh.tunnelAuthType.passwordOrInteractive", true, false, false, "pw", nullptr, nullptr},
        {"keyFromContent", "ssh.tunnelAuthType.publickey", true, true, false, nullptr, "pp", "CONTENT"},
        {"keyFromPath", "ssh.tunnelAuthType.publickey", false, true, false, nullptr, "pp", "FILEKEY"},
        {"keyFromSandbox", "ssh.tunnelAuthType.publickey", false, false, true, nullptr, "pp", "FILEKEY"},
        {"keyFileMissing", "ssh.tunnelAuthType.publickey", false, false, false, nullptr, "pp", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry = tunnelEntry();
        entry->setSSHTunnelAuthType(str(row.authType));
        // Password and pass phrase are set in every row, so one missing from the server was held
        // back by the authentication type.
        entry->setSSHTunnelPassword(str("pw"));
        entry->setSSHTunnelPublicKeyPassphrase(str("pp"));
        if (row.storedContent)
            entry->values()->setObjectForKey(KData::dataWithBytes("CONTENT", 7),
                                             KSTR("ssh.tunnelPrivateKeyPathContent"));
        if (row.usePath)
            entry->values()->setObjectForKey(str(file.path.c_str()), KSTR("ssh.tunnelPrivateKeyPath"));
        if (row.useSandbox)
            entry->setSSHTunnelPrivateKeyPathSandbox(str(file.path.c_str()));
        KSmartPtr<SSHServerSettings> server = entry->embeddedSSHServerSettings();
        ASSERT_FALSE(server.isNull());
        EXPECT_TRUE(KString::stringsEqual(str(row.authType), server->tunnelAuthType()));
        EXPECT_EQ(row.password != nullptr, !server->tunnelPassword().isNull());
        EXPECT_EQ(row.passphrase != nullptr, !server->tunnelPublicKeyPassphrase().isNull());
        KSmartPtr<KData> key = server->tunnelPrivateKeyContent();
        // Rows without a key end here, since the checks below read its bytes.
        if (!row.key) {
            EXPECT_TRUE(key.isNull());
            continue;
        }
        ASSERT_FALSE(key.isNull());
        // The length is passed explicitly because the key data has no terminating zero.
        EXPECT_EQ(std::string(row.key), std::string(static_cast<const char*>(key->bytes()), key->length()));
        std::string text = server->description()->UTF8String();
        // Four hex digits and the terminator. "CONTENT" starts with "434F" and "FILEKEY" with
        // "4649", which is how a printed data value would begin.
        char hex[5];
        snprintf(hex, sizeof(hex), "%02X%02X", row.key[0], row.key[1]);
        EXPECT_EQ(std::string::npos, text.find(std::string("<data: ") + hex)) << "no key bytes in the description";
        EXPECT_EQ(std::string::npos, text.find(": pp")) << "no pass phrase in the description";
    }
}

}  // namespace
