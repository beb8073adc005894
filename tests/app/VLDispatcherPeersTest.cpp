// Sessions through the dispatcher to real VNC servers (TigerVNC's Xvnc, started by the peer
// scripts on 127.0.0.1): an entry, a URL and a command line each reach the live state and end;
// a password server is answered through the init dialog's requester, a wrong password is asked
// again and cancel ends cleanly; an untrusted certificate shows the verification's own reason
// and is refused unless accepted; a server that dies mid-session is reconnected; the clipboard
// goes both ways between the test's display and the server's (read and set with xclip). Every
// question of a session and its answer pass the one request route, where an adapter of the
// protocol sees them.
#include "DispatcherTestSupport.h"
#include "RecordingRequestAdapter.h"
#include "ScopedAppBool.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TestProcess.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"
#include "application/KAppSettings.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/RFBSettings.h"
#include "system/KNotificationCenter.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

struct DispatcherPeers : VNCPeers {};

void startDispatcherPeers(DispatcherPeers& peers) {
    startVNCSessionPeers(peers, "dispatcherpeers", "none vncauth x509vnc");
}

void stopDispatcherPeers(DispatcherPeers& peers) { stopVNCPeers(peers); }

using DispatcherPeersRun = SharedPeerRun<DispatcherPeers, startDispatcherPeers, stopDispatcherPeers>;
DispatcherPeers& dispatcherPeers() { return DispatcherPeersRun::get(); }
::testing::Environment* const kDispatcherPeersEnvironment = DispatcherPeersRun::registerEnvironment();

#define SKIP_WITHOUT_DISPATCHER_PEERS()                                                                                \
    do {                                                                                                               \
        if (!dispatcherPeers().ready)                                                                                  \
            SKIP_OR_FAIL_IN_CI() << dispatcherPeers().skipReason;                                                      \
    } while (0)

const int kSessionWait = 60000;

KSmartPtr<RFBSettings> peerEntry(const char* name, const char* portKey) {
    return vncSessionEntry(name, dispatcherPeers().port(portKey));
}

class DispatcherPeersTest : public DispatcherTestBase {
protected:
    bool waitForState(VLConnection* record, int32_t state) {
        return pumpUntil([&] { return record->serverConnection()->state() == state; }, kSessionWait);
    }
    bool waitForForm(VLConnection* record, const std::string& form) {
        return pumpUntil(
            [&] {
                return record->initDialogController() && record->initDialogController()->formName() == form &&
                       record->initDialogController()->qtDialog()->dialog()->isVisible();
            },
            kSessionWait);
    }
    static QDialog* dialogOf(VLConnection* record) { return record->initDialogController()->qtDialog()->dialog(); }
    static void typePassword(VLConnection* record, const std::string& password) {
        QLineEdit* field = dialogOf(record)->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(password));
    }
    static void press(VLConnection* record, const char* button) {
        QPushButton* found = dialogOf(record)->findChild<QPushButton*>(QString::fromUtf8(button));
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isVisible());
        found->click();
    }
    // The session ends through its viewer, as closing the window does.
    void closeSession(VLConnection* record) {
        ASSERT_TRUE(record->viewer());
        m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    }
};

}  // namespace

TEST_F(DispatcherPeersTest, AnEntryAURLAndACommandLineEachOpenASession) {
    SKIP_WITHOUT_DISPATCHER_PEERS();
    const std::string url = "vnc://127.0.0.1:" + std::to_string(dispatcherPeers().port("TIGERVNC_NONE_PORT"));
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        if (way == 0) {
            m_dispatcher->openConnection(peerEntry("entry", "TIGERVNC_NONE_PORT"), 0);
        } else if (way == 1) {
            EXPECT_TRUE(m_dispatcher->processURL(KString::stringWithUTF8String(url.c_str())));
        } else {
            KSmartPtr<KMutableArray> line = KMutableArray::array();
            line->addObject(KSTR("--klog:stderr"));
            line->addObject(KString::stringWithUTF8String(url.c_str()));
            m_dispatcher->handleArgumentList(line);
            m_dispatcher->processDelayedArguments();
        }
        KSmartPtr<VLConnection> record = onlyRecord();
        ASSERT_TRUE(record);
        ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
        EXPECT_TRUE(record->serverConnection()->wasEstablished());
        EXPECT_EQ(record->initDialogController()->formName(), "closed");
        closeSession(record);
    }
}

TEST_F(DispatcherPeersTest, APasswordIsAskedForAskedAgainWhenWrongAndCancelEndsCleanly) {
    SKIP_WITHOUT_DISPATCHER_PEERS();
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(peerEntry("password", "TIGERVNC_VNCAUTH_PORT"), 0);
    ASSERT_TRUE(waitForForm(record, "vncPassword")) << record->initDialogController()->formName();
    typePassword(record, "wrong-one");
    press(record, "initDialogAction");
    ASSERT_TRUE(waitForForm(record, "authError")) << record->initDialogController()->formName();
    EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionAuthenticationFailed);
    press(record, "initDialogAction");  // Reconnect
    ASSERT_TRUE(waitForForm(record, "vncPassword")) << record->initDialogController()->formName();
    typePassword(record, dispatcherPeers().value("VNC_PASSWORD"));
    press(record, "initDialogAction");
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    closeSession(record);

    KSmartPtr<VLConnection> cancelled = m_dispatcher->openConnection(peerEntry("password", "TIGERVNC_VNCAUTH_PORT"), 0);
    ASSERT_TRUE(waitForForm(cancelled, "vncPassword"));
    KSmartPtr<VLServerConnection> server = cancelled->serverConnection();
    press(cancelled, "initDialogDismiss");
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    EXPECT_FALSE(server->connection());
    EXPECT_FALSE(server->wasEstablished());
    // What was typed never reaches the log.
    const std::string text = log->text();
    EXPECT_NE(text.find("init dialog: connect, securityType 2, username <REDACTED>, password <REDACTED>"),
              std::string::npos);
    EXPECT_EQ(text.find("wrong-one"), std::string::npos);
    EXPECT_EQ(text.find(dispatcherPeers().value("VNC_PASSWORD")), std::string::npos);
    // The reconnect after the refused password clears what was refused.
    EXPECT_NE(text.find("reconnecting after auth fail, clearing auth info."), std::string::npos);
    // Outputs cannot be taken out again: the next test gets a fresh shared logger.
    KLogger::release();
}

TEST_F(DispatcherPeersTest, AnUntrustedCertificateShowsWhyAndIsRefusedUnlessAccepted) {
    SKIP_WITHOUT_DISPATCHER_PEERS();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(peerEntry("x509", "TIGERVNC_X509VNC_PORT"), 0);
        // The password is asked with the security type; the certificate comes with the TLS handshake
        // that follows, before anything is sent.
        ASSERT_TRUE(waitForForm(record, "vncPassword")) << record->initDialogController()->formName();
        typePassword(record, dispatcherPeers().value("VNC_PASSWORD"));
        press(record, "initDialogAction");
        ASSERT_TRUE(waitForForm(record, "certificate")) << record->initDialogController()->formName();
        QLabel* block = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogCertificate"));
        ASSERT_NE(block, nullptr);
        const QString shown = block->text();
        // The verification's own words, not a fixed guess.
        EXPECT_FALSE(shown.contains(QStringLiteral("Self signed root certificate."))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << shown.toStdString();
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        if (!accept) {
            press(record, "initDialogDismiss");
            EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
            EXPECT_FALSE(server->wasEstablished());
            continue;
        }
        press(record, "initDialogAction");
        ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << server->state();
        closeSession(record);
    }
}

TEST_F(DispatcherPeersTest, ThePasswordAndCertificateQuestionsPassTheProtocolsAdapter) {
    SKIP_WITHOUT_DISPATCHER_PEERS();
    RecordingRequestAdapter::Registration recorder("vnc", [](VLSessionRequestHost*, VLRemoteConnection* connection) {
        return kQueryClass<MVLRemoteConnectionRFB>(static_cast<KObject*>(connection)) != nullptr;
    });
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(peerEntry("x509", "TIGERVNC_X509VNC_PORT"), 0);
    ASSERT_TRUE(waitForForm(record, "vncPassword")) << record->initDialogController()->formName();
    typePassword(record, dispatcherPeers().value("VNC_PASSWORD"));
    press(record, "initDialogAction");
    ASSERT_TRUE(waitForForm(record, "certificate")) << record->initDialogController()->formName();
    press(record, "initDialogAction");
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    const std::vector<std::string> expected = {"ask vncPassword", "answer vncPassword", "ask certificate",
                                               "answer certificate"};
    EXPECT_EQ(recorder.lines(), expected);
    closeSession(record);
}

// A certificate the system does not trust is asked about once per server and certificate: the
// stored entry keeps the one the user accepted, a server that shows another is asked about again,
// a refusal keeps nothing, and accepting the other one replaces the kept one.
TEST_F(DispatcherPeersTest, AnAcceptedServerCertificateIsAskedAboutAgainOnlyWhenItChanges) {
    SKIP_WITHOUT_DISPATCHER_PEERS();
    OwnVNCPeers own("dispatchercert");
    ASSERT_FALSE(own.runDirectory.empty());
    ASSERT_TRUE(startTigerVNC(own, "x509vnc", std::to_string(peerPortBase() + 20)))
        << "see " << peerStartLog(own.runDirectory);
    const int port = own.port("TIGERVNC_X509VNC_PORT");
    ASSERT_GT(port, 0);

    KSmartPtr<RFBSettings> entry = vncSessionEntry("certificate", port);
    const auto stored = storeInServerList(entry);
    ASSERT_TRUE(stored->list);
    const KSmartPtr<KString> server = KString::stringWithUTF8Format("127.0.0.1:%d", port);
    auto kept = [&]() -> std::string {
        KSmartPtr<KDictionary> store = entry->dictionaryForKey(KSTR(RFBSettings::kAcceptedCertificatesKey));
        KSmartPtr<KString> value = store ? store->objectOfClassForKey<KString>(server) : nullptr;
        return value ? value->UTF8String() : "";
    };
    auto certificateSHA256 = [&] {
        std::string text = run("openssl x509 -in '" + own.runDirectory +
                               "/tls/cert.pem' -noout -fingerprint -sha256 | cut -d= -f2 | tr -d ':\\n'");
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Opens the entry, answers the password and the certificate questions, and counts the latter.
    auto connectOnce = [&](const char* what, bool accept) -> int {
        SCOPED_TRACE(what);
        m_dispatcher->openConnection(entry, 0);
        KSmartPtr<VLConnection> record = onlyRecord();
        EXPECT_TRUE(record);
        if (!record)
            return -1;
        int questions = 0;
        auto shown = [&](const char* form) {
            return record->initDialogController() && record->initDialogController()->formName() == form &&
                   record->initDialogController()->qtDialog()->dialog()->isVisible();
        };
        const bool ended = pumpUntil(
            [&] {
                if (m_dispatcher->connections()->count() == 0)
                    return true;
                if (record->serverConnection()->state() == kVLServerConnectionFramebufferFetched)
                    return true;
                if (shown("vncPassword")) {
                    typePassword(record, own.value("VNC_PASSWORD"));
                    press(record, "initDialogAction");
                } else if (shown("certificate")) {
                    ++questions;
                    press(record, accept ? "initDialogAction" : "initDialogDismiss");
                } else if (!accept && shown("error")) {
                    press(record, "initDialogDismiss");
                }
                return false;
            },
            kSessionWait);
        EXPECT_TRUE(ended) << "state " << record->serverConnection()->state() << ", form "
                           << record->initDialogController()->formName();
        if (accept) {
            EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionFramebufferFetched);
            if (record->serverConnection()->state() == kVLServerConnectionFramebufferFetched)
                closeSession(record);
        } else {
            EXPECT_NE(record->serverConnection()->state(), kVLServerConnectionFramebufferFetched);
            EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }, kSessionWait));
        }
        return questions;
    };

    const std::string first = certificateSHA256();
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(connectOnce("first", true), 1);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(connectOnce("second", true), 0);

    // The server comes back where it listened, with a certificate of its own.
    long pid = 0;
    std::ifstream(own.runDirectory + "/pids/tigervnc-x509vnc.pid") >> pid;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    ASSERT_TRUE(pumpUntil([&] { return ::kill(pid_t(pid), 0) != 0; }, kSessionWait));
    run("rm -f '" + own.runDirectory + "/tls/cert.pem' '" + own.runDirectory + "/tls/key.pem'");
    ::setenv("TIGERVNC_PORT", std::to_string(port).c_str(), 1);
    const bool restarted = startTigerVNC(own, "x509vnc", std::to_string(port));
    ::unsetenv("TIGERVNC_PORT");
    ASSERT_TRUE(restarted) << "see " << peerStartLog(own.runDirectory);
    ASSERT_EQ(own.port("TIGERVNC_X509VNC_PORT"), port);
    const std::string second = certificateSHA256();
    ASSERT_EQ(second.size(), 64u);
    ASSERT_NE(second, first);

    EXPECT_EQ(connectOnce("changed, refused", false), 1);
    EXPECT_EQ(kept(), first) << "a refused certificate was kept";
    EXPECT_EQ(connectOnce("changed, asked again", true), 1);
    EXPECT_EQ(kept(), second) << "the newly accepted certificate did not replace the kept one";
    EXPECT_EQ(connectOnce("changed, kept", true), 0);
}

TEST_F(DispatcherPeersTest, AServerThatDiesMidSessionIsReconnected) {
    // A server of this test's own, so that killing it leaves the others alone; the test needs no
    // other server.
    OwnVNCPeers own("dispatcherkill");
    if (own.runDirectory.empty() || !own.startTigerVNCAt("none", std::to_string(peerPortBase() + 10), 0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(own.runDirectory);
    const int port = own.port("TIGERVNC_NONE_PORT");
    ASSERT_GT(port, 0);

    // Without the protocol's own reconnecting, the broken session goes to the init dialog, whose
    // Reconnect opens it again.
    ScopedAppBool autoReconnectOff("enableAutoreconnect", false);
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(vncSessionEntry("killed", port), 0);
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();

    long pid = 0;
    std::ifstream(own.runDirectory + "/pids/tigervnc-none.pid") >> pid;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(waitForForm(record, "error")) << record->initDialogController()->formName();
    EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionFailed);
    EXPECT_FALSE(record->serverConnection()->wasEstablished());

    // The server comes back where it listened (the port is held for this test while it is
    // down); Reconnect in the init dialog opens the session again on the entry as it was.
    ASSERT_TRUE(own.startTigerVNCAt("none", std::to_string(port), port)) << "see " << peerStartLog(own.runDirectory);
    EXPECT_EQ(record->serverConnection()->settings()->port(), port);
    press(record, "initDialogAction");
    EXPECT_TRUE(record->flags() & kVLConnectionFlagReconnect);
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    EXPECT_TRUE(record->serverConnection()->wasEstablished());
    closeSession(record);
}

// Automatic sync on: a local change reaches the server's own clipboard, and text copied on the
// server's display arrives in the local clipboard.
TEST_F(DispatcherPeersTest, TheClipboardGoesBothWaysWithAutomaticSync) {
    SKIP_WITHOUT_DISPATCHER_PEERS();
    if (run("command -v xclip").empty())
        SKIP_OR_FAIL_IN_CI() << "xclip is needed to look at the server's clipboard";
    const std::string display = dispatcherPeers().value("TIGERVNC_NONE_DISPLAY");
    ASSERT_FALSE(display.empty());
    KSmartPtr<RFBSettings> entry = peerEntry("clipboard", "TIGERVNC_NONE_PORT");
    entry->setClipboardAutoSyncEnabled(true);
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    // The server's clipboard capabilities arrive after the first picture.
    ASSERT_TRUE(pumpUntil(
        [&] {
            KSmartPtr<RFBServerSettings> live = server->currentSettings();
            return live && live->isClipboardAutoSyncAvailable();
        },
        kSessionWait));

    const std::string toServer = "to the server \xc3\xa9";
    QGuiApplication::clipboard()->setText(QString::fromStdString(toServer), QClipboard::Clipboard);
    KNotificationCenter::defaultCenter()->postNotificationName(KSTR("VLLocalPasteboardModified"), nullptr, nullptr);
    std::string remote;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        remote = run("DISPLAY=" + display + " timeout 5 xclip -o -selection clipboard");
        if (remote == toServer)
            break;
        pumpUntil([] { return false; }, 100);
    }
    EXPECT_EQ(remote, toServer);

    // xclip serves the selection from the background until it is replaced or its time is up.
    const std::string fromServer = "from the server \xc3\xa9";
    run("printf '%s' '" + fromServer + "' | DISPLAY=" + display +
        " timeout 20 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &");
    EXPECT_TRUE(pumpUntil(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString() == fromServer; }, 15000))
        << QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString();
    EXPECT_TRUE(server->skipsNextPasteboardChange());
    server = nullptr;
    closeSession(record);
}
