// A proxy set in the preferences carries a new VNC session: tinyproxy (HTTP CONNECT) and Dante
// (SOCKS5) on 127.0.0.1 of a network namespace of the test's own, and TigerVNC's Xvnc on an
// address of that namespace that turns away every connection not made by a proxy
// (tests/peers/start-proxied-vnc.sh). Loopback targets never go through a proxy, so the server
// is not on loopback; the test's main thread joins the namespace while it checks and connects,
// and the threads it starts stay there. A proxy that is not there fails the session with a
// sentence and never lets it go around.
#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "CleanupIfKilled.h"
#include "PidFile.h"
#include "TestPaths.h"
#include "TestServerList.h"
#include "TestSkips.h"
#include "UITestEnvironment.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"

#include "KProxySettings.h"
#include "application/KAppSettings.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/RFBSettings.h"
#include "preferences/VLAppSettingsDialog.h"
#include "preferences/VLProxyChecker.h"
#include "preferences/VLProxyEditor.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kServerAddress[] = "198.18.0.1";
const int kServerPort = 5900;

bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

KSmartPtr<KString> kstr(const char* text) { return KString::stringWithUTF8String(text); }

// The namespace with the server and the proxies, removed with everything started in it (also when
// the test process is killed before its stop).
struct ProxiedServer {
    std::string name = "proxiedvnc-" + std::to_string(getpid());
    std::string run;
    std::string failure;
    // The servers run until the namespace's processes end: so also when this process is killed.
    CleanupIfKilled cleanup{namespaceRemoval({name})};

    ProxiedServer() {
        char pattern[] = "/tmp/proxiedvnc-XXXXXX";
        if (!mkdtemp(pattern)) {
            failure = "no run directory";
            return;
        }
        run = pattern;
        if (!shell("ip netns add " + name) || !shell("ip -n " + name + " link set lo up") ||
            !shell("ip -n " + name + " addr add " + kServerAddress + "/32 dev lo")) {
            failure = "could not make the network namespace " + name;
            return;
        }
        const std::string script = std::string(testpaths::peersDirectory()) + "/start-proxied-vnc.sh";
        if (!shell("timeout 60 ip netns exec " + name + " '" + script + "' '" + run + "' " + kServerAddress + " >'" +
                   run + "/start.log' 2>&1"))
            failure = "the server and its proxies did not start (tigervnc-standalone-server, tinyproxy, "
                      "dante-server, nftables); see " +
                      peerStartLog(run);
    }
    ~ProxiedServer() {
        if (!run.empty())
            pidfile::stop(run + "/pids", SIGKILL);
        shell("ip netns delete " + name);
        if (!run.empty())
            shell("rm -rf '" + run + "'");
    }
};

// The calling thread in the namespace until the end of the scope.
struct JoinedNamespace {
    int home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    bool joined = false;
    explicit JoinedNamespace(const std::string& name) {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        joined = home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~JoinedNamespace() {
        if (joined) {
            EXPECT_EQ(0, ::setns(home, CLONE_NEWNET));
        }
        if (home >= 0)
            ::close(home);
    }
};

// The preferences the settings dialog writes when it is kept, put back as they were at the end
// of the scope: the sessions of later tests start from the same preferences as before.
struct KeptDialogPreferences {
    KSmartPtr<KAppSettings> settings;
    std::vector<std::pair<KSmartPtr<KString>, KSmartPtr<KObject>>> values;
    explicit KeptDialogPreferences(KAppSettings* store) : settings(store) {
        static const char* const kWritten[] = {"appcastChannel",
                                               "assistMode",
                                               "disableHWDecoders",
                                               "enableAutoreconnect",
                                               "isAutoShowingChatWindow",
                                               "isClipboardNotifierEnabled",
                                               "isDefaultSyncClipboard",
                                               "isInputLockIndicatorEnabled",
                                               "isP2PLocalTCPEnabled",
                                               "isP2PUDPEnabled",
                                               "isShowingIconInMenubar",
                                               "isShowingServerListAtStart",
                                               "isViewerAutofocusEnabled",
                                               "kVLSettingsKeyDefaultConnectionMode",
                                               "kVLSettingsKeySaveCredentialsByDefault",
                                               "pauseViewerOnHide",
                                               "shouldConfirmViewerClose",
                                               "uploadConnInfo",
                                               "verboseLogs",
                                               "viewer.blackBackground",
                                               "viewerAutocloseTimeout",
                                               "webapi.address",
                                               "webapi.port",
                                               "win.fullscreenByMaximization"};
        for (const char* name : kWritten) {
            KSmartPtr<KString> key = KString::stringWithUTF8String(name);
            values.emplace_back(key, settings ? settings->objectForKey(key.get()) : nullptr);
        }
    }
    ~KeptDialogPreferences() {
        if (!settings)
            return;
        for (const auto& [key, value] : values)
            settings->setObjectForKey(value.get(), key.get());
        settings->synchronize();
    }
};

// A connection made here, around any proxy: refused by the server's namespace.
bool directConnectionRefused() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kServerPort);
    ::inet_pton(AF_INET, kServerAddress, &address.sin_addr);
    const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    ::close(fd);
    return refused;
}

bool viewerShown(VLConnectionDispatcher* dispatcher, KString* serverUID) {
    KSmartPtr<VLConnection> record = dispatcher->connectionForServerUid(serverUID);
    KSmartPtr<VLQtViewer> viewer = record ? kQueryClass<VLQtViewer>(record->viewer()) : nullptr;
    return viewer && !viewer->frames().empty() && viewer->frames().front()->isVisible();
}

struct ProxyCase {
    const char* name;
    bool socks;
    const char* port;
    const char* summary;
    const char* log;
    std::string logged;  // how the proxy's log names a connection to the server
};

TEST(VLProxiedVNCSession, AProxySetInThePreferencesCarriesANewVNCSession) {
    if (geteuid() != 0)
        SKIP_OR_FAIL_IN_CI() << "network namespaces need root";
    ProxiedServer server;
    if (!server.failure.empty())
        SKIP_OR_FAIL_IN_CI() << server.failure;
    // A dispatcher of the test's own, started and terminated as the program's: the shared one
    // serves the rest of the run, which a terminated dispatcher no longer does.
    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list = uitest::startedSharedServerList(folder.kpath("data"));
    ASSERT_NE(nullptr, list);
    // Started before the proxy is chosen: the dispatcher reads the stored proxy when it starts.
    dispatcher->start();
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    const KeptDialogPreferences kept(settings.get());

    JoinedNamespace inside(server.name);
    ASSERT_TRUE(inside.joined) << server.name;
    ASSERT_TRUE(directConnectionRefused()) << "the server takes only the proxies' connections";
    VLProxyChecker::setCheckTarget(kstr(kServerAddress), kServerPort);

    const std::string target = std::string(kServerAddress) + ":" + std::to_string(kServerPort);
    const ProxyCase cases[] = {
        {"tinyproxy", false, "3128", "Custom HTTPS", "tinyproxy.log", "CONNECT " + target},
        {"Dante", true, "1080", "Custom SOCKS", "danted.log",
         std::string(kServerAddress) + "." + std::to_string(kServerPort)},
    };
    std::vector<KSmartPtr<KString>> sessions;
    for (const ProxyCase& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string logPath = server.run + "/" + item.log;
        const size_t before = fileText(logPath).size();
        // The user opens the preferences, the proxy editor from the network tab, fills it in,
        // checks it and keeps it.
        VLAppSettingsDialog dialog(nullptr, settings.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 10000));
        QString checked;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            pumpUntil([] { return qobject_cast<VLProxyEditor*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
            auto* editor = qobject_cast<VLProxyEditor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = true;
            (item.socks ? editor->socksProxyRadio() : editor->httpsProxyRadio())->setChecked(true);
            editor->hostEdit()->clear();
            QTest::keyClicks(editor->hostEdit(), QStringLiteral("127.0.0.1"));
            editor->portEdit()->clear();
            QTest::keyClicks(editor->portEdit(), QString::fromLatin1(item.port));
            editor->usernameEdit()->clear();
            editor->passwordEdit()->clear();
            editor->checkButton()->click();
            pumpUntil([&] { return !editor->isChecking(); }, 20000);
            checked = editor->resultLabel()->text();
            editor->okButton()->click();
        });
        qobject_cast<QPushButton*>(dialog.control("proxyConfigureButton"))->click();
        ASSERT_TRUE(seen);
        EXPECT_EQ(QStringLiteral("The proxy settings are valid."), checked);
        EXPECT_EQ(item.summary, qobject_cast<QLabel*>(dialog.control("proxySummaryLabel"))->text().toStdString());
        dialog.okButton()->click();

        // A new VNC entry for the server, connected as the main window connects it.
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), kstr(item.name), kstr(kServerAddress), nullptr);
        entry->generateServerUid();
        entry->setPort(kServerPort);
        ASSERT_EQ(KResultOK, kQueryClass<RFBSettings>(entry.get())->setSecurityType(1));
        list->saveServerSettings(entry);
        dispatcher->connectToServerWithUID(entry->serverUid());
        sessions.push_back(entry->serverUid());
        EXPECT_TRUE(pumpUntil([&] { return viewerShown(dispatcher.get(), entry->serverUid().get()); }, 60000))
            << "the session's window shows; see " << server.run;
        const std::string added = fileText(logPath).substr(std::min(before, fileText(logPath).size()));
        // The check and the session: two connections to the server in the proxy's log.
        size_t count = 0;
        for (size_t at = added.find(item.logged); at != std::string::npos; at = added.find(item.logged, at + 1))
            ++count;
        EXPECT_GE(count, 2u) << added;
    }

    // A proxy that is not there: the session does not go around it, and the user reads why.
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        dialog.show();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            pumpUntil([] { return qobject_cast<VLProxyEditor*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
            auto* editor = qobject_cast<VLProxyEditor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = true;
            editor->httpsProxyRadio()->setChecked(true);
            editor->portEdit()->clear();
            QTest::keyClicks(editor->portEdit(), QStringLiteral("3999"));
            editor->okButton()->click();
        });
        qobject_cast<QPushButton*>(dialog.control("proxyConfigureButton"))->click();
        ASSERT_TRUE(seen);
        dialog.okButton()->click();
    }
    const size_t logged = fileText(server.run + "/tinyproxy.log").size() + fileText(server.run + "/danted.log").size();
    KSmartPtr<RFBServerSettings> lost = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), kstr("no proxy"), kstr(kServerAddress), nullptr);
    lost->generateServerUid();
    lost->setPort(kServerPort);
    ASSERT_EQ(KResultOK, kQueryClass<RFBSettings>(lost.get())->setSecurityType(1));
    list->saveServerSettings(lost);
    sessions.push_back(lost->serverUid());
    dispatcher->connectToServerWithUID(lost->serverUid());
    KSmartPtr<VLConnection> record;
    ASSERT_TRUE(pumpUntil(
        [&] { return (record = dispatcher->connectionForServerUid(lost->serverUid().get())) != nullptr; }, 10000));
    ASSERT_TRUE(pumpUntil(
        [&] { return record->initDialogController() && record->initDialogController()->formName() == "error"; },
        60000));
    QLabel* told =
        record->initDialogController()->qtDialog()->dialog()->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
    ASSERT_NE(nullptr, told);
    const std::string sentence = told->text().toStdString();
    EXPECT_NE(std::string::npos, sentence.find(' ')) << sentence;
    EXPECT_EQ(std::string::npos, sentence.find("Unknown")) << sentence;
    EXPECT_FALSE(viewerShown(dispatcher.get(), lost->serverUid().get()));
    EXPECT_EQ(logged, fileText(server.run + "/tinyproxy.log").size() + fileText(server.run + "/danted.log").size())
        << "no proxy carried it";
    record = nullptr;

    dispatcher->terminate();
    for (const KSmartPtr<KString>& uid : sessions)
        list->removeServersWithUIDs(KArray::arrayWithObject(uid.get()).get());
    VLProxyChecker::setCheckTarget(nullptr, 0);
    KAppSettings::setIntForKey(settings.get(), 1, KSTR("proxyType"));
    settings->synchronize();
    KProxySettings::setCurrent(nullptr);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
