// A VNC session through an SSH tunnel whose password is not stored (Debian's sshd and TigerVNC's
// Xvnc, started by the peer scripts on 127.0.0.1): the init dialog asks for the tunnel's
// password, a wrong one is asked for again, the right one connects, and cancel while it asks
// ends the connection cleanly; what was typed never reaches the log, and every question and
// answer passes the SSH adapter's route. VNC and RDP (xrdp) entries
// that name a stored SSH tunnel server go through it (sshd logs the login, the picture is the
// server's), and a tunnel that cannot be set up (sshd down, a key it does not take, a tunnel
// server that is not stored) fails the connection with its reason, never going direct.
#include "DispatcherTestSupport.h"
#include "RecordingRequestAdapter.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeModules/SSHPeer.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/XrdpPeer.h"
#include "../vnc/VNCPeers.h"
#include "RDPConnection.h"
#include "RFBConnection.h"
#include "application/KAppSettings.h"
#include "connection/RFBFramebuffer.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/RDPSettings.h"
#include "entries/SSHServerSettings.h"
#include "imaging/KBitmap.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds nothing to VNCPeers, so the VNC helpers take it as it is, while SharedPeerRun gets a type
// of its own to be instantiated with.
struct TunnelPeers : VNCPeers {};

void startTunnelPeers(TunnelPeers& peers) { startVNCSessionPeers(peers, "sshtunnelpeers", "none"); }
void stopTunnelPeers(TunnelPeers& peers) { stopVNCPeers(peers); }

using TunnelPeersRun = SharedPeerRun<TunnelPeers, startTunnelPeers, stopTunnelPeers>;
// The tests look at ready before they use a port or a value from here, and give skipReason when
// the peers did not start.
TunnelPeers& tunnelPeers() { return TunnelPeersRun::get(); }
::testing::Environment* const kTunnelPeersEnvironment = TunnelPeersRun::registerEnvironment();

// The limit given to pumpUntil for waits that span a whole session set-up, tunnel login included.
// Shorter steps pass limits of their own.
const int kSessionWait = 60000;

// Tests with a stored tunnel server call startServerList first, because storeTunnelServer works on
// the m_storage it sets. Tests that only need the tunnel's data in the entry itself use
// tunnelEntry and leave the server list alone. What storeTunnelServer adds is taken out again by
// TearDown.
class DispatcherSSHTunnelTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        // The test's sshd has a host key of its own: it is taken on first sight here.
        KAppSettings::setBoolForKey(KAppSettings::defaultSettings(), true, KSTR("ssh.acceptNewHostKeys"));
    }
    // The VNC server reached through the sshd, with the tunnel's user but no password.
    static KSmartPtr<RFBSettings> tunnelEntry() {
        // Two ports are in play: this one is the VNC server's, the target behind the tunnel, while
        // the tunnel port set below is the sshd's.
        KSmartPtr<RFBSettings> entry = vncSessionEntry("tunnel", tunnelPeers().port("TIGERVNC_NONE_PORT"));
        entry->setUseSSHTunnel(true);
        entry->setSSHTunnelHost(KSTR("127.0.0.1"));
        entry->setSSHTunnelPort(KNumber::numberWithInt(sshPeer().port));
        entry->setSSHTunnelUsername(KString::stringWithUTF8String(sshPeer().value("SSH_USER").c_str()));
        // With this kind of login and no password set, the program has to ask, which is what
        // brings up the "sshPassword" form.
        entry->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
        return entry;
    }
    // Waits for exactly this state. A connection that fails earlier does not end the wait, so it
    // is then reported only when the limit runs out.
    bool waitForState(VLConnection* record, int32_t state) {
        return pumpUntil([&] { return record->serverConnection()->state() == state; }, kSessionWait);
    }
    bool waitForForm(VLConnection* record, const std::string& form) {
        return pumpUntil(
            [&] {
                // The controller may not exist yet, so it is checked before its form name and
                // dialog are read. The form must also be visible, as the helpers below press its
                // buttons the way a user would.
                return record->initDialogController() && record->initDialogController()->formName() == form &&
                       record->initDialogController()->qtDialog()->dialog()->isVisible();
            },
            kSessionWait);
    }
    // Has no check for null, so a form must have been waited for before this or one of the helpers
    // built on it is used.
    static QDialog* dialogOf(VLConnection* record) { return record->initDialogController()->qtDialog()->dialog(); }
    // Fills in the password and sends it with the form's main button. A failed assertion leaves
    // only this helper, not the test that called it.
    static void answer(VLConnection* record, const std::string& password) {
        QLineEdit* field = dialogOf(record)->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(password));
        press(record, "initDialogAction");
    }
    static void press(VLConnection* record, const char* button) {
        QPushButton* found = dialogOf(record)->findChild<QPushButton*>(QString::fromUtf8(button));
        ASSERT_NE(found, nullptr);
        // Qt's click() also works on a hidden button, so without this check the test could press
        // something the user cannot see.
        ASSERT_TRUE(found->isVisible());
        found->click();
    }

    // The shared server list with its storage, where stored tunnel servers live.
    VLServerStorage* startServerList() {
        // The order counts: the helper with its folders, then the dispatcher's start, and only
        // then the shared list, whose storage is usable only if the list reports that it is
        // started.
        sharedHelperWithFolders();
        m_dispatcher->start();
        KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
        // Null when there is no list or it is not started. The callers assert on the result before
        // they store anything.
        m_storage = list && list->isStarted() ? list->storage() : nullptr;
        return m_storage;
    }
    // A stored tunnel server for the test's sshd (at `port`, the sshd's when 0) with the peer's
    // user and password; `configure` may change it before it is stored.
    KSmartPtr<SSHServerSettings> storeTunnelServer(int port = 0,
                                                   const std::function<void(SSHServerSettings*)>& configure = {}) {
        // The settings are built on the storage's own keychain, so m_storage must already be set
        // here.
        KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(m_storage->cloudKeychain());
        server->setTunnelHost(KSTR("127.0.0.1"));
        server->setTunnelPort(KNumber::numberWithInt(port ? port : sshPeer().port));
        server->setTunnelUsername(KString::stringWithUTF8String(sshPeer().value("SSH_USER").c_str()));
        server->setTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
        server->setTunnelPassword(KString::stringWithUTF8String(sshPeer().value("SSH_PASSWORD").c_str()));
        // Runs after the defaults are in place and before the store, so it can replace or clear
        // any of them. An empty function is skipped.
        if (configure)
            configure(server);
        EXPECT_EQ(m_storage->storeSSHServer(server), 0);
        // The uid is kept apart from the returned object, so TearDown can remove the server even
        // when the test has long let go of it.
        m_stored.push_back(server->uid());
        return server;
    }
    // With nothing stored, the shared list is not even asked for, so tests that never started it
    // do not bring it to life here.
    void TearDown() override {
        // The stored tunnel servers go while the list still runs.
        if (KSmartPtr<VLServerList> list = m_stored.empty() ? nullptr : VLServerList::sharedServerList())
            for (const KSmartPtr<KString>& uid : m_stored)
                list->removeSSHServer(uid, false);
        m_stored.clear();
        m_storage = nullptr;
        // SetUp switches this on for each test of the fixture; it goes off again so that other
        // tests do not take unknown host keys unasked.
        KAppSettings::setBoolForKey(KAppSettings::defaultSettings(), false, KSTR("ssh.acceptNewHostKeys"));
        DispatcherTestBase::TearDown();
    }
    // The VNC server's test picture equals the session's frame buffer.
    static bool showsThePicture(VLConnection* record, std::string* problem) {
        // Meant to be polled: each call compares afresh and writes its finding to problem, so
        // after a wait that ran out the caller prints the result of the last try.
        PeerPicture picture;
        if (!picture.load(tunnelPeers().value("TIGERVNC_PATTERN"))) {
            *problem = "no picture";
            return false;
        }
        // The query gives null when there is no RFB connection, and the next line turns that into
        // the same "no frame buffer" answer as a missing buffer.
        RFBConnection* vnc =
            kQueryClass<RFBConnection>(static_cast<KObject*>(record->serverConnection()->connection()));
        KSmartPtr<RFBFramebuffer> framebuffer = vnc ? vnc->framebuffer() : nullptr;
        if (!framebuffer) {
            *problem = "no frame buffer";
            return false;
        }
        // Held until the comparison ends, because the session may still be drawing. Bitmap, size
        // and pixels are thus read under one lock.
        KLocker<KRecursiveMutex> lock(framebuffer->mutex());
        KBitmap* bitmap = framebuffer->bitmap();
        if (!bitmap || bitmap->size().width != picture.width || bitmap->size().height != picture.height) {
            *problem = "the frame buffer's size is not the picture's";
            return false;
        }
        // Position of the red byte in a pixel: 0 for RGBA, otherwise 2. Blue is then at 2 - red,
        // so the two swap places, and green is at 1 in both cases.
        const int red = bitmap->format() == RFBClient::formatRGBA32 ? 0 : 2;
        int64_t mismatches = 0;
        for (int64_t y = 0; y < picture.height; ++y) {
            const uint8_t* row = bitmap->rowPointer(y);
            for (int64_t x = 0; x < picture.width; ++x) {
                // The expected picture is packed at 3 bytes a pixel with no gaps between rows. In
                // a picture 4 pixels wide, the pixel x=1, y=2 starts at (2 * 4 + 1) * 3 = 27. The
                // bitmap has 4 bytes a pixel and is reached row by row through rowPointer.
                const uint8_t* expected = &picture.rgb[size_t((y * picture.width + x) * 3)];
                const uint8_t* actual = row + x * 4;
                // Only the three colours are compared. The fourth byte of the bitmap's pixel has
                // no counterpart in the picture.
                if (actual[red] != expected[0] || actual[1] != expected[1] || actual[2 - red] != expected[2])
                    ++mismatches;
            }
        }
        *problem = std::to_string(mismatches) + " pixels differ";
        return mismatches == 0;
    }
    static std::string shownError(VLConnection* record) {
        QLabel* block = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
        return block ? block->text().toStdString() : "<no error text>";
    }

    // Points into the shared server list and is not owned here. It is null until startServerList
    // has succeeded, and again after TearDown.
    VLServerStorage* m_storage = nullptr;
    std::vector<KSmartPtr<KString>> m_stored;
};

}  // namespace

TEST_F(DispatcherSSHTunnelTest, ATunnelWithoutAStoredPasswordAsksForItAsksAgainWhenWrongAndCancelEndsCleanly) {
    if (!sshPeer().ready)
        SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;
    if (!tunnelPeers().ready)
        SKIP_OR_FAIL_IN_CI() << tunnelPeers().skipReason;
    // In place before the first connection, so that everything typed below falls within the
    // recorded time.
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    // Each question of the tunnel and its answer pass the SSH adapter's route.
    auto recorder = std::make_unique<RecordingRequestAdapter::Registration>(
        "ssh", [](VLSessionRequestHost* host, VLRemoteConnection*) { return host->requestTunnel() != nullptr; });

    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(tunnelEntry(), 0);
    ASSERT_TRUE(waitForForm(record, "sshPassword")) << record->initDialogController()->formName();
    EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionRequestingSSHPassword);
    answer(record, "wrong-tunnel-secret");
    // Read straight after the click, without pumping events: the form must already have changed.
    // Only then does the next wait prove a second question, not the first form still standing
    // there.
    EXPECT_NE(record->initDialogController()->formName(), "sshPassword");
    ASSERT_TRUE(waitForForm(record, "sshPassword")) << record->initDialogController()->formName();
    answer(record, sshPeer().value("SSH_PASSWORD"));
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    // One pair for the wrong password and one for the right one. The whole list is compared, so an
    // extra question or a changed order fails too.
    const std::vector<std::string> expected = {"ask sshPassword", "answer sshPassword", "ask sshPassword",
                                               "answer sshPassword"};
    EXPECT_EQ(recorder->lines(), expected);
    // The recording ends here, so the second connection, which is cancelled, runs without it.
    recorder.reset();
    EXPECT_EQ(record->initDialogController()->formName(), "closed");
    ASSERT_TRUE(record->viewer());
    // The first connection is closed and counted out before the second opens. The zero after the
    // cancel below is then about the cancelled one alone.
    m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);

    KSmartPtr<VLConnection> cancelled = m_dispatcher->openConnection(tunnelEntry(), 0);
    ASSERT_TRUE(waitForForm(cancelled, "sshPassword"));
    // Held separately, so that it can still be examined after the dispatcher has dropped the
    // cancelled connection.
    KSmartPtr<VLServerConnection> server = cancelled->serverConnection();
    press(cancelled, "initDialogDismiss");
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    EXPECT_FALSE(server->connection());
    EXPECT_FALSE(server->wasEstablished());

    const std::string text = log->text();
    // Shows that the dialog's messages did reach the recorder. Without this, the two checks for
    // absent passwords would also pass on an empty log.
    EXPECT_NE(text.find("init dialog: SSH password ready"), std::string::npos);
    EXPECT_EQ(text.find("wrong-tunnel-secret"), std::string::npos);
    EXPECT_EQ(text.find(sshPeer().value("SSH_PASSWORD")), std::string::npos);
    // Outputs cannot be taken out again: the next test gets a fresh shared logger.
    KLogger::release();
}

TEST_F(DispatcherSSHTunnelTest, EntriesNamingAStoredTunnelServerGoThroughItForVNCAndRDP) {
    if (!sshPeer().ready)
        SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;
    if (!tunnelPeers().ready)
        SKIP_OR_FAIL_IN_CI() << tunnelPeers().skipReason;
    ASSERT_TRUE(startServerList());
    KSmartPtr<SSHServerSettings> server = storeTunnelServer();

    // VNC: the session is live through the stored server, and shows the server's picture.
    KSmartPtr<RFBSettings> vnc = vncSessionEntry("vnc via stored tunnel", tunnelPeers().port("TIGERVNC_NONE_PORT"));
    // The entry carries only the uid of the tunnel server. Host, user and password have to come
    // from the stored server.
    vnc->setValueForKey(server->uid(), KSTR("ssh.tunnelUID"));
    // The sshd is shared and its earlier logins count as well, so only growth from this number on
    // tells something about this session.
    int logins = sshdLogins();
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(vnc, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched))
        << record->serverConnection()->state() << " " << record->initDialogController()->formName();
    ASSERT_TRUE(record->serverConnection()->sshServer());
    EXPECT_TRUE(record->serverConnection()->sshServerIsStored());
    // The login is polled for because sshd's log may lag behind the session that is already live.
    EXPECT_TRUE(pumpUntil([&] { return sshdLogins() > logins; }, 10000)) << "sshd saw no login";
    std::string problem;
    // The state can be reached before the last pixels have arrived, so the picture gets time to
    // become complete.
    EXPECT_TRUE(pumpUntil([&] { return showsThePicture(record, &problem); }, 20000)) << problem;
    m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    // The VNC session is let go and its remaining events are handled before the RDP one starts.
    record = nullptr;
    settle();

    // RDP to xrdp through the same server: live, and drawn.
    if (!xrdpPeer().ready)
        SKIP_OR_FAIL_IN_CI() << xrdpPeer().skipReason;
    KSmartPtr<RFBServerSettings> rdp = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("rdp via stored tunnel"), KSTR("127.0.0.1"), nullptr);
    ASSERT_TRUE(kQueryClass<RDPSettings>(rdp));
    rdp->setIntForKey(xrdpPeer().port("XRDP_TLS_PORT"), KSTR("rdp.port"));
    rdp->setValueForKey(KString::stringWithUTF8String(xrdpPeer().value("PEER_USER").c_str()), KSTR("rdp.username"));
    rdp->setValueForKey(KString::stringWithUTF8String(xrdpPeer().value("PEER_PASSWORD").c_str()), KSTR("rdp.password"));
    rdp->setValueForKey(server->uid(), KSTR("ssh.tunnelUID"));
    // Read anew: the VNC session's login is in the count by now and must not pass for the RDP
    // session's.
    logins = sshdLogins();
    record = m_dispatcher->openConnection(rdp, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(pumpUntil(
        [&] {
            // This condition also acts. It looks for the live session first, and when the
            // certificate form is showing it accepts it and returns false, so that the wait goes
            // on until the session is up.
            if (record->serverConnection()->state() == kVLServerConnectionFramebufferFetched)
                return true;
            // xrdp's certificate is its own: taken here.
            if (record->initDialogController() && record->initDialogController()->formName() == "rdpCertificate" &&
                dialogOf(record)->isVisible())
                press(record, "initDialogAction");
            return false;
        },
        kSessionWait))
        << record->serverConnection()->state() << " " << record->initDialogController()->formName();
    EXPECT_TRUE(record->serverConnection()->sshServerIsStored());
    EXPECT_TRUE(pumpUntil([&] { return sshdLogins() > logins; }, 10000)) << "sshd saw no login";
    RDPConnection* session =
        kQueryClass<RDPConnection>(static_cast<KObject*>(record->serverConnection()->connection()));
    ASSERT_NE(session, nullptr);
    // Proves only that something was painted. Unlike the VNC half, the pixels are not compared
    // with a known picture.
    EXPECT_TRUE(pumpUntil([&] { return session->paintCount() > 0; }, 20000)) << "nothing was drawn";
    m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

TEST_F(DispatcherSSHTunnelTest, ATunnelThatCannotBeSetUpFailsTheConnectionWithItsReasonAndNeverGoesDirect) {
    if (!sshPeer().ready)
        SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;
    if (!tunnelPeers().ready)
        SKIP_OR_FAIL_IN_CI() << tunnelPeers().skipReason;
    ASSERT_TRUE(startServerList());
    // A port nothing listens on: taken and given back.
    const int closedPort = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed structure leaves the port at 0, which lets the system choose a free one at
        // bind. getsockname then reads which one it was. The socket never listens, so a connection
        // to that port is refused.
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        // The port is stored in network byte order: the bytes 0x9C 0x40 become 40000.
        return int(ntohs(address.sin_port));
    }();
    // A key of its own with its pass phrase, which sshd does not know.
    const std::string strangerKey = sshPeer().runDirectory + "/stranger_ed25519";
    // Old files go first because ssh-keygen asks before it overwrites a key, and nobody would
    // answer here. The pass phrase must stay the same as the one stored in the key row below.
    run("rm -f '" + strangerKey + "' '" + strangerKey + ".pub'; ssh-keygen -q -t ed25519 -N strangerpass -f '" +
        strangerKey + "'");
    std::ifstream keyFile(strangerKey);
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    const std::string key((std::istreambuf_iterator<char>(keyFile)), std::istreambuf_iterator<char>());
    // A failed ssh-keygen or an unreadable file shows up only here, since the stream itself
    // reports nothing.
    ASSERT_FALSE(key.empty());

    // The uid is a function so that each tunnel server is stored only when its row's turn comes.
    // The name also serves as the entry's name, and shown is the complete sentence expected in the
    // dialog.
    struct Row {
        const char* name;
        std::function<KSmartPtr<KString>()> tunnelUID;
        const char* shown;
    };
    const Row rows[] = {
        {"sshd is down", [&] { return storeTunnelServer(closedPort)->uid(); }, "Connection refused"},
        {"a stored password sshd refuses",
         [&] {
             // Port 0 means the real sshd, so this row gets as far as the login and fails on the
             // password alone.
             return storeTunnelServer(
                        0, [](SSHServerSettings* server) { server->setTunnelPassword(KSTR("not-the-password")); })
                 ->uid();
         },
         "SSH authentication failed."},
        {"a key sshd does not take, its pass phrase stored",
         [&] {
             return storeTunnelServer(0,
                                      [&](SSHServerSettings* server) {
                                          server->setTunnelAuthType(KSTR("ssh.tunnelAuthType.publickey"));
                                          // storeTunnelServer has already set the right password.
                                          // It is cleared here so that the key is all this server
                                          // has to log in with.
                                          server->setTunnelPassword(nullptr);
                                          server->setTunnelPrivateKeyContent(
                                              KData::dataWithBytes(key.data(), key.size()));
                                          // The right phrase for the key, so the row is about sshd
                                          // refusing a readable key and not about a key that
                                          // cannot be opened.
                                          server->setTunnelPublicKeyPassphrase(KSTR("strangerpass"));
                                      })
                 ->uid();
         },
         "SSH authentication failed."},
        {"a tunnel server that is not stored", [] { return KSmartPtr<KString>(KSTR("not-a-stored-tunnel")); },
         "SSH failed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = vncSessionEntry(row.name, tunnelPeers().port("TIGERVNC_NONE_PORT"));
        entry->setValueForKey(row.tunnelUID(), KSTR("ssh.tunnelUID"));
        const int logins = sshdLogins();
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(record);
        ASSERT_TRUE(pumpUntil(
            [&] {
                const int32_t state = record->serverConnection()->state();
                // A live session ends the wait as well as the error form does. Should the program
                // ever go direct to the VNC server, the next check reports it at once and not
                // after a wait that runs out.
                return state == kVLServerConnectionFramebufferFetched ||
                       (record->initDialogController() && record->initDialogController()->formName() == "error");
            },
            kSessionWait))
            << record->serverConnection()->state() << " " << record->initDialogController()->formName();
        EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionFailed) << "the target was reached";
        EXPECT_EQ(shownError(record), row.shown);
        // None of the rows may produce a login at sshd, including the two that reach it and are
        // refused.
        EXPECT_EQ(sshdLogins(), logins);
        // Dismissing the error form must remove the connection, so that each row starts with none
        // open.
        press(record, "initDialogDismiss");
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        record = nullptr;
        settle();
    }
    run("rm -f '" + strangerKey + "' '" + strangerKey + ".pub'");
}

// A stored tunnel server without a password: the one typed with the save switch on is stored
// with the server once the session is live, and the next connection asks nothing.
TEST_F(DispatcherSSHTunnelTest, APasswordTypedForAStoredTunnelServerIsKeptWhenAskedTo) {
    if (!sshPeer().ready)
        SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;
    if (!tunnelPeers().ready)
        SKIP_OR_FAIL_IN_CI() << tunnelPeers().skipReason;
    ASSERT_TRUE(startServerList());
    // The user name stays stored and only the password is missing, so the form has just that to
    // ask for.
    KSmartPtr<SSHServerSettings> server =
        storeTunnelServer(0, [](SSHServerSettings* stored) { stored->setTunnelPassword(nullptr); });
    KSmartPtr<RFBSettings> entry = vncSessionEntry("asks once", tunnelPeers().port("TIGERVNC_NONE_PORT"));
    entry->setValueForKey(server->uid(), KSTR("ssh.tunnelUID"));
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(waitForForm(record, "sshPassword")) << record->initDialogController()->formName();
    QCheckBox* save = dialogOf(record)->findChild<QCheckBox*>(QStringLiteral("requesterSave"));
    ASSERT_NE(save, nullptr);
    // Must be set before answer is called, because that presses the button which sends the form.
    save->setChecked(true);
    answer(record, sshPeer().value("SSH_PASSWORD"));
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched)) << record->serverConnection()->state();
    // Looked up by uid in the storage, not read from the object created above, because what the
    // storage hands out is what counts for the next connection.
    KSmartPtr<SSHServerSettings> kept = m_storage->sshServerWithUID(server->uid(), true);
    ASSERT_TRUE(kept);
    KSmartPtr<KString> password = kept->tunnelPassword();
    // A missing password becomes "(none)", so the comparison fails readably and no null pointer is
    // followed.
    EXPECT_EQ(std::string(password ? password->UTF8String() : "(none)"), sshPeer().value("SSH_PASSWORD"));
    m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
    record = nullptr;
    settle();

    // The same entry again, and nobody answers a form this time. If the password were still asked
    // for, the session would not become live and the wait would run out.
    record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(waitForState(record, kVLServerConnectionFramebufferFetched))
        << record->serverConnection()->state() << " " << record->initDialogController()->formName();
    m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
}
