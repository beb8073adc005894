// A VNC session through an SSH tunnel whose password is not stored (Debian's sshd and TigerVNC's
// Xvnc, started by the peer scripts on 127.0.0.1): the init dialog asks for the tunnel's
// password, a wrong one is asked for again, the right one connects, and cancel while it asks
// ends the connection cleanly; what was typed never reaches the log.
#include "DispatcherTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeModules/SSHPeer.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "dispatcher/VLQtInitDialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {

struct TunnelPeers : VNCPeers {};

void startTunnelPeers(TunnelPeers& peers) { startVNCSessionPeers(peers, "sshtunnelpeers", "none"); }
void stopTunnelPeers(TunnelPeers& peers) { stopVNCPeers(peers); }

using TunnelPeersRun = SharedPeerRun<TunnelPeers, startTunnelPeers, stopTunnelPeers>;
TunnelPeers& tunnelPeers() { return TunnelPeersRun::get(); }
::testing::Environment* const kTunnelPeersEnvironment = TunnelPeersRun::registerEnvironment();

const int kSessionWait = 60000;

class DispatcherSSHTunnelTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        // The test's sshd has a host key of its own: it is taken on first sight here.
        KAppSettings::setBoolForKey(KAppSettings::defaultSettings(), true, KSTR("ssh.acceptNewHostKeys"));
    }
    void TearDown() override {
        KAppSettings::setBoolForKey(KAppSettings::defaultSettings(), false, KSTR("ssh.acceptNewHostKeys"));
        DispatcherTestBase::TearDown();
    }

    // The VNC server reached through the sshd, with the tunnel's user but no password.
    static KSmartPtr<RFBSettings> tunnelEntry() {
        KSmartPtr<RFBSettings> entry = vncSessionEntry("tunnel", tunnelPeers().port("TIGERVNC_NONE_PORT"));
        entry->setUseSSHTunnel(true);
        entry->setSSHTunnelHost(KSTR("127.0.0.1"));
        entry->setSSHTunnelPort(KNumber::numberWithInt(sshPeer().port));
        entry->setSSHTunnelUsername(KString::stringWithUTF8String(sshPeer().value("SSH_USER").c_str()));
        entry->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
        return entry;
    }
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
    static void answer(VLConnection* record, const std::string& password) {
        QLineEdit* field = dialogOf(record)->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(password));
        press(record, "initDialogAction");
    }
    static void press(VLConnection* record, const char* button) {
        QPushButton* found = dialogOf(record)->findChild<QPushButton*>(QString::fromUtf8(button));
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isVisible());
        found->click();
    }
};

}  // namespace

TEST_F(DispatcherSSHTunnelTest, ATunnelWithoutAStoredPasswordAsksForItAsksAgainWhenWrongAndCancelEndsCleanly) {
    if (!sshPeer().ready)
        SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;
    if (!tunnelPeers().ready)
        SKIP_OR_FAIL_IN_CI() << tunnelPeers().skipReason;
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);

    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(tunnelEntry(), 0);
    ASSERT_TRUE(waitForForm(record, "sshPassword")) << record->initDialogController()->formName();
    EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionRequestingSSHPassword);
    answer(record, "wrong-tunnel-secret");
    EXPECT_NE(record->initDialogController()->formName(), "sshPassword");
    ASSERT_TRUE(waitForForm(record, "sshPassword")) << record->initDialogController()->formName();
    answer(record, sshPeer().value("SSH_PASSWORD"));
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    EXPECT_EQ(record->initDialogController()->formName(), "closed");
    ASSERT_TRUE(record->viewer());
    m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);

    KSmartPtr<VLConnection> cancelled = m_dispatcher->openConnection(tunnelEntry(), 0);
    ASSERT_TRUE(waitForForm(cancelled, "sshPassword"));
    KSmartPtr<VLServerConnection> server = cancelled->serverConnection();
    press(cancelled, "initDialogDismiss");
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    EXPECT_FALSE(server->connection());
    EXPECT_FALSE(server->wasEstablished());

    const std::string text = log->text();
    EXPECT_NE(text.find("init dialog: SSH password ready"), std::string::npos);
    EXPECT_EQ(text.find("wrong-tunnel-secret"), std::string::npos);
    EXPECT_EQ(text.find(sshPeer().value("SSH_PASSWORD")), std::string::npos);
    // Outputs cannot be taken out again: the next test gets a fresh shared logger.
    KLogger::release();
}
