// The proxy editor's check through the real tinyproxy and Dante (tests/peers/start-proxies.sh)
// to a listener of the test's own on 127.0.0.1: a proxy that passes the check shows it in its
// own log, and a proxy that refuses the user or cannot reach the target gives a sentence.
#include "preferences/VLProxyEditor.h"

#include "KKeychainMemory.h"
#include "KProxySettings.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KString.h"

#include "../../KeFoundation/PeerRun.h"
#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/net/ProxyPeers.h"
#include "../../support/TestSkips.h"
#include "../AppTestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using proxypeers::ProxyPeers;
using proxypeers::ProxyRun;

[[maybe_unused]] ::testing::Environment* const gProxyEnvironment = ProxyRun::registerEnvironment();

const QString kValid = QStringLiteral("The proxy settings are valid.");

KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

// A listener on 127.0.0.1 that the kernel answers for: the check only needs the connection.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
};

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ProxyCase {
    const char* name;
    bool socks;
    const char* portKey;
    const char* userKey;
    const char* passwordKey;
    const char* log;
    // How the proxy's log names a connection to the target on `port`.
    std::string (*logged)(int port);
};

std::string tinyproxyLine(int port) { return "CONNECT 127.0.0.1:" + std::to_string(port); }
std::string danteLine(int port) { return " 127.0.0.1." + std::to_string(port); }

const ProxyCase kCases[] = {
    {"tinyproxy open", false, "TINYPROXY_OPEN_PORT", nullptr, nullptr, "tinyproxy-open.log", tinyproxyLine},
    {"tinyproxy Basic", false, "TINYPROXY_AUTH_PORT", "PEER_USER", "PROXY_PASSWORD", "tinyproxy-auth.log",
     tinyproxyLine},
    {"Dante open", true, "DANTED_NONE_PORT", nullptr, nullptr, "danted-none.log", danteLine},
    {"Dante user name", true, "DANTED_USER_PORT", "PEER_USER", "PEER_PASSWORD", "danted-user.log", danteLine},
};

struct ProxyEditorPeersFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    const ProxyPeers* peers = nullptr;

    void SetUp() override {
        ASSERT_TRUE(testApplication());
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        const ProxyPeers& run = ProxyRun::get();
        if (!run.failure.empty())
            SKIP_OR_FAIL_IN_CI() << run.failure;
        peers = &run;
    }
    void TearDown() override {
        VLProxyChecker::setCheckTarget(nullptr, 0);
        KProxySettings::setCurrent(nullptr);
    }
    std::string value(const char* name) { return name ? peers->value(name) : std::string(); }

    // The editor filled as a user fills it, then checked; the line it shows.
    QString check(const ProxyCase& entry, const std::string& password, int targetPort) {
        VLProxyChecker::setCheckTarget(key("127.0.0.1").get(), targetPort);
        VLProxyEditor editor(nullptr, settings.get(), keychain.get());
        (entry.socks ? editor.socksProxyRadio() : editor.httpsProxyRadio())->setChecked(true);
        QTest::keyClicks(editor.hostEdit(), QStringLiteral("127.0.0.1"));
        QTest::keyClicks(editor.portEdit(), QString::fromStdString(value(entry.portKey)));
        QTest::keyClicks(editor.usernameEdit(), QString::fromStdString(value(entry.userKey)));
        QTest::keyClicks(editor.passwordEdit(), QString::fromStdString(password));
        editor.checkButton()->click();
        EXPECT_TRUE(pumpUntil([&] { return !editor.isChecking(); }, 20000)) << entry.name;
        return editor.resultLabel()->text();
    }
};

TEST_F(ProxyEditorPeersFixture, EveryProxyPassesTheCheckAndShowsItInItsLog) {
    for (const ProxyCase& entry : kCases) {
        Listener target;
        ASSERT_GT(target.port, 0);
        const std::string logPath = peers->runDirectory + "/logs/" + entry.log;
        const size_t before = fileText(logPath).size();
        EXPECT_EQ(check(entry, value(entry.passwordKey), target.port), kValid) << entry.name;
        // Dante writes a connection's line when the connection has ended, which may be just
        // after the check has its answer.
        std::string added;
        pumpUntil(
            [&] {
                const std::string text = fileText(logPath);
                added = text.substr(std::min(before, text.size()));
                return added.find(entry.logged(target.port)) != std::string::npos;
            },
            5000);
        EXPECT_NE(added.find(entry.logged(target.port)), std::string::npos) << entry.name << ": " << added;
        EXPECT_NE(added.find(std::to_string(target.port)), std::string::npos) << entry.name << ": " << added;
    }
}

TEST_F(ProxyEditorPeersFixture, ARefusedUserOrTargetGivesASentence) {
    Listener target;
    for (const ProxyCase& entry : kCases) {
        if (entry.userKey) {
            const QString refused = check(entry, "not-the-password", target.port);
            EXPECT_NE(refused, kValid) << entry.name;
            EXPECT_TRUE(refused.contains(QLatin1Char(' '))) << entry.name << ": " << refused.toStdString();
            EXPECT_FALSE(refused.contains(QStringLiteral("-70"))) << refused.toStdString();
        }
        // A target nobody listens on: the proxy answers, but the tunnel does not open.
        int closedPort = 0;
        {
            Listener gone;
            closedPort = gone.port;
        }
        const QString unreachable = check(entry, value(entry.passwordKey), closedPort);
        EXPECT_NE(unreachable, kValid) << entry.name;
        EXPECT_TRUE(unreachable.contains(QLatin1Char(' '))) << entry.name << ": " << unreachable.toStdString();
    }
}

}  // namespace
