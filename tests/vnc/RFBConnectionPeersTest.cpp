// Whole VNC sessions against real servers on 127.0.0.1: the connection opens the transport,
// negotiates security (anonymous TLS, X.509 with and without a trusted CA), shows the server's
// known picture pixel for pixel, and reconnects with its back-off after the server was killed.
#include "JoinableConnection.h"
#include "RFBConnectionTestRenderer.h"
#include "VNCPeers.h"

#include "KOpenSSLCertificate.h"
#include "RecordingInfoReporter.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KResult.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <pwd.h>

#include <chrono>
#include <thread>

namespace {

class PeerTestConnection : public JoinableConnection {
public:
    // The next attempt's connector is made from the entry.
    void setPortForTest(int64_t port) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings->setPort(port);
    }
};

const int32_t kReconnectOption = 0x8;

struct PeerSession {
    KSmartPtr<PeerTestConnection> connection = kNew<PeerTestConnection>();
    KSmartPtr<SessionTestRenderer> renderer = kNew<SessionTestRenderer>();
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();

    void open(RFBSettings* settings, int32_t options = 0) {
        ASSERT_EQ(startTestSession(connection.get(), renderer.get(), recorder.get(), settings, options), KResultOK);
    }
    ~PeerSession() {
        connection->cancel();
        connection->joinThread();
    }
};

KSmartPtr<RFBSettings> peerEntry(int port, int32_t securityType) {
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", port);
    settings->setPreferredBpp(KNumber::numberWithInt(32));
    settings->setSecurityType(securityType);
    return settings;
}

struct Comparison {
    int64_t mismatches = 0;
    KIntRect box{0, 0, 0, 0};
    std::string problem;
};

// The frame buffer against the picture, pixel by pixel in 32 bits per pixel.
Comparison compareWithPicture(RFBFramebuffer* framebuffer, const PeerPicture& picture) {
    Comparison c;
    if (!framebuffer) {
        c.problem = "no frame buffer";
        return c;
    }
    KLocker<KRecursiveMutex> lock(framebuffer->mutex());
    KBitmap* bitmap = framebuffer->bitmap();
    if (!bitmap || bitmap->size().width != picture.width || bitmap->size().height != picture.height) {
        c.problem = "frame buffer size differs from the picture";
        return c;
    }
    const int32_t format = bitmap->format();
    if (format != RFBClient::formatRGBA32 && format != RFBClient::formatBGRA32) {
        c.problem = "frame buffer is not 32 bits per pixel";
        return c;
    }
    const int red = format == RFBClient::formatRGBA32 ? 0 : 2;
    const int blue = 2 - red;
    int64_t minX = picture.width, minY = picture.height, maxX = -1, maxY = -1;
    for (int64_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = bitmap->rowPointer(y);
        for (int64_t x = 0; x < picture.width; ++x) {
            const uint8_t* expected = &picture.rgb[size_t((y * picture.width + x) * 3)];
            const uint8_t* actual = row + x * 4;
            if (actual[red] != expected[0] || actual[1] != expected[1] || actual[blue] != expected[2]) {
                c.mismatches++;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (c.mismatches)
        c.box = KIntRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
    return c;
}

bool systemUserExists(const std::string& name) { return ::getpwnam(name.c_str()) != nullptr; }

struct ServerCase {
    const char* name;
    const char* portKey;
    const char* patternKey;
    int32_t securityType;
    bool password;  // the VNC password
    bool plain;     // the Plain user and password
    bool x11vnc;    // paints its pointer into the picture
};

const ServerCase kServers[] = {
    {"tigervnc none", "TIGERVNC_NONE_PORT", "TIGERVNC_PATTERN", 1, false, false, false},
    {"tigervnc vncauth", "TIGERVNC_VNCAUTH_PORT", "TIGERVNC_PATTERN", 2, true, false, false},
    {"tigervnc plain", "TIGERVNC_PLAIN_PORT", "TIGERVNC_PATTERN", 259, false, true, false},
    {"tigervnc tlsvnc", "TIGERVNC_TLSVNC_PORT", "TIGERVNC_PATTERN", 2, true, false, false},
    {"x11vnc nopw", "X11VNC_NOPW_PORT", "X11VNC_PATTERN", 1, false, false, true},
    {"x11vnc rfbauth", "X11VNC_RFBAUTH_PORT", "X11VNC_PATTERN", 2, true, false, true},
};

void expectFirstFrameIsThePicture(PeerSession& session, const ServerCase& c) {
    ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
    PeerPicture picture;
    ASSERT_TRUE(picture.load(vncPeers().value(c.patternKey))) << vncPeers().value(c.patternKey);
    const Comparison result = compareWithPicture(session.connection->framebuffer(), picture);
    ASSERT_EQ(result.problem, "");
    if (c.x11vnc) {
        // x11vnc paints the pointer into the frame buffer: at most one pointer-sized spot differs.
        EXPECT_LE(result.box.width, 40);
        EXPECT_LE(result.box.height, 40);
    } else {
        EXPECT_EQ(result.mismatches, 0) << "differing box " << result.box.x << "," << result.box.y << " "
                                        << result.box.width << "x" << result.box.height;
    }
    EXPECT_EQ(session.connection->state(), RFBConnection::stateRunning);
    EXPECT_EQ(session.renderer->layerCount(), 1u);
    KSmartPtr<KDictionary> info = session.connection->connectionInfo();
    ASSERT_TRUE(info);
    KSmartPtr<KNumber> width = info->numberForKey(KSTR("kRemoteConnectionPhysWidth"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->longLongValue(), picture.width);
}

}  // namespace

TEST(RFBConnectionPeers, EachServerShowsItsPicture) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    for (const ServerCase& c : kServers) {
        SCOPED_TRACE(c.name);
        const int port = peers.port(c.portKey);
        if (port <= 0) {
            ADD_FAILURE() << c.name << " did not start, see " << peerStartLog(peers.runDirectory);
            continue;
        }
        if (c.plain && !systemUserExists(peers.value("PEER_USER").empty() ? "peertest" : peers.value("PEER_USER"))) {
            std::printf("skipping %s: the Plain user does not exist on this system\n", c.name);
            continue;
        }
        KSmartPtr<RFBSettings> settings = peerEntry(port, c.securityType);
        if (c.password)
            settings->setVncPassword(KString::stringWithUTF8String(peers.value("VNC_PASSWORD").c_str()));
        if (c.plain) {
            settings->setPlainCredentials(KString::stringWithUTF8String(peers.value("PEER_USER").c_str()),
                                          KString::stringWithUTF8String(peers.value("PEER_PASSWORD").c_str()));
            // The profile offers Plain without TLS on loopback: the entry says that is fine.
            settings->setAllowsUnencryptedPasswords(true);
        }
        // x11vnc shows its picture on an Xvfb of its own, which on a loaded machine may reset the
        // first client or not have painted yet: it gets a few tries, the last one judged.
        for (int attempt = 1; c.x11vnc && attempt < 3; ++attempt) {
            PeerSession trial;
            trial.open(settings);
            if (trial.recorder->waitFor("established", 20) && trial.recorder->count("error") == 0) {
                PeerPicture picture;
                if (picture.load(vncPeers().value(c.patternKey))) {
                    const Comparison result = compareWithPicture(trial.connection->framebuffer(), picture);
                    if (result.problem.empty() && result.box.width <= 40 && result.box.height <= 40)
                        break;
                }
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        PeerSession session;
        session.open(settings);
        expectFirstFrameIsThePicture(session, c);
        EXPECT_EQ(session.recorder->count("error"), 0u);
    }
}

// TigerVNC's Plain profile offers VeNCrypt Plain without TLS: an entry that does not allow
// unencrypted passwords ends the session with its own error instead of sending the password.
TEST(RFBConnectionPeers, PlainWithoutTLSNeedsTheEntrysConsent) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    const int port = peers.port("TIGERVNC_PLAIN_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(peers.runDirectory);
    KSmartPtr<RFBSettings> settings = peerEntry(port, 259);
    settings->setPlainCredentials(KString::stringWithUTF8String(peers.value("PEER_USER").c_str()),
                                  KString::stringWithUTF8String(peers.value("PEER_PASSWORD").c_str()));
    PeerSession session;
    session.open(settings);
    ASSERT_TRUE(session.recorder->waitFor("error", 20)) << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(session.recorder->count("error " + std::to_string(KResultRFBUnencryptedPassword)), 1u)
        << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(session.recorder->count("established"), 0u);
}

// TigerVNC offering VNC authentication only, to an entry with no password and nobody to ask:
// no type this connection can use. The session ends with that code's own text, not a number.
TEST(RFBConnectionPeers, ATypeTheConnectionCannotUseEndsWithItsOwnText) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    const int port = peers.port("TIGERVNC_VNCAUTH_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(peers.runDirectory);
    PeerSession session;
    session.open(peerEntry(port, 2));
    ASSERT_TRUE(session.recorder->waitFor("init ", 20)) << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(session.recorder->count("init " + std::to_string(KResultRFBSecurityTypeNotOffered)), 1u)
        << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(std::string(resultDescription(KResultRFBSecurityTypeNotOffered)),
              "RFBClient: the server does not offer a security type this connection can use");
    EXPECT_EQ(session.recorder->count("established"), 0u);
}

namespace {

// Starts one more x11vnc profile of the peer scripts for a test that needs it.
int startX11vncProfile(const char* profile, const char* portKey) {
    VNCPeers& peers = vncPeers();
    if (peers.port(portKey) <= 0) {
        const std::string command = std::string("X11VNC_PROFILES='") + profile +
                                    "' X11VNC_PORT_BASE=" + peers.x11vncBase + " timeout 120 " +
                                    peersScriptDirectory() + "/start-vnc-x11vnc.sh '" + peers.runDirectory + "' >>'" +
                                    peers.runDirectory + "/start.log' 2>&1";
        runPeerStart(command);
        peers.readFrom(peers.runDirectory);
    }
    return peers.port(portKey);
}

}  // namespace

// x11vnc's client-side cache (-ncache 10) makes the frame buffer many screens tall; an entry
// that leaves the server type to be recognised shows the screen alone.
TEST(RFBConnectionPeers, X11vncCacheBelowTheScreenIsCroppedWithoutTheServerTypeSet) {
    SKIP_WITHOUT_VNC_PEERS();
    const int port = startX11vncProfile("ncache", "X11VNC_NCACHE_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(vncPeers().runDirectory);
    PeerPicture picture;
    ASSERT_TRUE(picture.load(vncPeers().value("X11VNC_PATTERN")));
    KSmartPtr<RFBSettings> settings = peerEntry(port, 1);
    KSmartPtr<KString> type = settings->serverType();
    ASSERT_TRUE(type && type->UTF8String() && std::string(type->UTF8String()) == "serverType.auto");
    PeerSession session;
    session.open(settings);
    ASSERT_TRUE(session.recorder->waitFor("established", 30)) << testing::PrintToString(session.recorder->lines());
    // The screen with its cache rows below it: a whole number of screens, more than two.
    const int64_t height = session.connection->framebuffer()->size().height;
    EXPECT_GT(height, 2 * picture.height);
    EXPECT_EQ(height % picture.height, 0);
    const KIntRect desktop = session.renderer->desktopRect();
    EXPECT_EQ(desktop.width, picture.width);
    EXPECT_EQ(desktop.height, picture.height);
}

// Anonymous TLS (type 18) with None inside: x11vnc sends the SecurityResult of the inner None
// as protocol 3.8 defines, and the session reads it instead of taking it for ServerInit.
namespace {

// x11vnc's anonymous TLS takes only anonymous finite-field Diffie-Hellman suites; a system
// OpenSSL built or configured without them leaves it nothing to offer.
bool systemTLSHasAnonymousDH() {
    SSL_CTX* context = SSL_CTX_new(TLS_method());
    const bool has = context && SSL_CTX_set_cipher_list(context, "aNULL+kDHE:@SECLEVEL=0") == 1;
    SSL_CTX_free(context);
    return has;
}

}  // namespace

TEST(RFBConnectionPeers, AnonymousTLSWithNoneInsideShowsThePicture) {
    SKIP_WITHOUT_VNC_PEERS();
    if (!systemTLSHasAnonymousDH())
        GTEST_SKIP() << "this machine's OpenSSL has no anonymous Diffie-Hellman suite, the only kind x11vnc's "
                        "anonymous TLS offers";
    const int port = startX11vncProfile("anontls", "X11VNC_ANONTLS_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(vncPeers().runDirectory);
    const ServerCase c = {"x11vnc anontls", "X11VNC_ANONTLS_PORT", "X11VNC_PATTERN", 1, false, false, true};
    // As in EachServerShowsItsPicture: x11vnc's Xvfb may reset the first client on a loaded
    // machine, so it gets a few tries and the last one is judged.
    for (int attempt = 1; attempt < 3; ++attempt) {
        PeerSession trial;
        trial.open(peerEntry(port, 1));
        if (trial.recorder->waitFor("established", 20) && trial.recorder->count("error") == 0)
            break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    PeerSession session;
    session.open(peerEntry(port, 1));
    expectFirstFrameIsThePicture(session, c);
    EXPECT_EQ(session.recorder->count("error"), 0u) << testing::PrintToString(session.recorder->lines());
}

TEST(RFBConnectionPeers, X509CertificatesAreVerified) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    const int port = peers.port("TIGERVNC_X509VNC_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(peers.runDirectory);
    const ServerCase c = {"tigervnc x509vnc", "TIGERVNC_X509VNC_PORT", "TIGERVNC_PATTERN", 2, true, false, false};
    auto entry = [&] {
        KSmartPtr<RFBSettings> settings = peerEntry(port, 2);
        settings->setVncPassword(KString::stringWithUTF8String(peers.value("VNC_PASSWORD").c_str()));
        return settings;
    };
    {
        SCOPED_TRACE("the peers' CA trusted");
        KSmartPtr<KData> pem =
            KData::dataWithContentsOfFile(KString::stringWithUTF8String(peers.value("TLS_CERT").c_str()));
        ASSERT_TRUE(pem);
        KSmartPtr<KOpenSSLCertificate> ca = KOpenSSLCertificate::certificateWithData(pem);
        ASSERT_TRUE(ca);
        PeerSession session;
        session.recorder->watchCertificates = true;
        session.connection->addTrustedCertificate(ca.get());
        session.open(entry());
        expectFirstFrameIsThePicture(session, c);
        EXPECT_EQ(session.recorder->count("certificate"), 0u);
    }
    {
        SCOPED_TRACE("untrusted, nobody to ask: refused");
        PeerSession session;
        session.open(entry());
        ASSERT_TRUE(session.recorder->waitFor("error", 20));
        EXPECT_EQ(session.recorder->count("error " + std::to_string(KResultRFBCertificateRefused)), 1u)
            << testing::PrintToString(session.recorder->lines());
        EXPECT_EQ(session.recorder->count("established"), 0u);
        EXPECT_EQ(session.connection->framebuffer() ? session.connection->framebuffer()->isComplete() : false, false);
    }
    {
        SCOPED_TRACE("untrusted, the owner refuses");
        PeerSession session;
        session.recorder->watchCertificates = true;
        session.recorder->acceptCertificate = false;
        session.open(entry());
        ASSERT_TRUE(session.recorder->waitFor("error", 20));
        EXPECT_EQ(session.recorder->count("error " + std::to_string(KResultRFBCertificateRefused)), 1u)
            << testing::PrintToString(session.recorder->lines());
        EXPECT_EQ(session.recorder->count("certificate"), 1u);
        EXPECT_EQ(session.recorder->count("established"), 0u);
    }
    {
        SCOPED_TRACE("untrusted, the owner accepts");
        PeerSession session;
        session.recorder->watchCertificates = true;
        session.recorder->acceptCertificate = true;
        session.open(entry());
        expectFirstFrameIsThePicture(session, c);
        EXPECT_EQ(session.recorder->count("certificate"), 1u);
    }
}

TEST(RFBConnectionPeers, AKilledServerIsReconnectedWithBackOff) {
    SKIP_WITHOUT_VNC_PEERS();
    VNCPeers& peers = vncPeers();
    const int port = peers.port("TIGERVNC_NONE_PORT");
    ASSERT_GT(port, 0);
    PeerSession session;
    session.open(peerEntry(port, 1), kReconnectOption);
    ASSERT_TRUE(session.recorder->waitFor("established", 20));
    EXPECT_EQ(session.connection->reconnectWait(), 2.0);

    run("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + peers.runDirectory + "' tigervnc-none");
    ASSERT_TRUE(session.recorder->waitFor("reconnecting", 10)) << testing::PrintToString(session.recorder->lines());
    const auto down = std::chrono::steady_clock::now();
    // The first attempt comes after 2 seconds and finds nothing; the wait doubles each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    EXPECT_GE(session.connection->reconnectWait(), 4.0);
    // The old port stays blocked for a while by the closed connection, so the server comes back
    // on another one, which the entry learns as a user's edit would give it.
    ASSERT_TRUE(startTigerVNC(peers, "none"));
    ASSERT_GT(peers.port("TIGERVNC_NONE_PORT"), 0);
    session.connection->setPortForTest(peers.port("TIGERVNC_NONE_PORT"));
    ASSERT_TRUE(session.recorder->waitFor("reconnected", 30)) << testing::PrintToString(session.recorder->lines());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - down).count();
    EXPECT_GE(seconds, 2.0 + 4.0 - 0.5);
    EXPECT_EQ(session.recorder->count("reconnecting"), 1u);
    EXPECT_EQ(session.recorder->count("established"), 1u);
    EXPECT_EQ(session.recorder->count("error"), 0u);
    // A successful reconnect starts the next series at one second.
    EXPECT_EQ(session.connection->reconnectWait(), 1.0);
    EXPECT_EQ(session.connection->reconnectCount(), 0);
    EXPECT_EQ(session.connection->state(), RFBConnection::stateRunning);
}

// Against TigerVNC: the pointer is the built-in arrow from the start, stays it through a session
// without the cursor-shape encodings, and with them while the server's shape is the empty one Xvnc
// sends first, which shows nothing.
TEST(RFBConnectionPeers, ThePointerIsTheArrowUntilTheServerSendsAShape) {
    SKIP_WITHOUT_VNC_PEERS();
    const int port = vncPeers().port("TIGERVNC_NONE_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(vncPeers().runDirectory);
    auto isArrow = [](RFBConnection* connection) {
        KSmartPtr<KBitmap> image = connection->cursorImage();
        const KIntPoint hotspot = connection->cursorHotspot();
        return image && image->size().width == 24 && image->size().height == 24 && hotspot.x == 4 && hotspot.y == 4;
    };
    for (const bool shapes : {false, true}) {
        SCOPED_TRACE(shapes ? "with cursor shapes" : "without cursor shapes");
        KSmartPtr<RFBSettings> settings = peerEntry(port, 1);
        settings->setWantsCursorBitmap(shapes);
        PeerSession session;
        EXPECT_TRUE(isArrow(session.connection.get()));
        session.open(settings);
        ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
        EXPECT_EQ(session.recorder->count("shape"), 0u);
        EXPECT_TRUE(isArrow(session.connection.get()));
    }
}

// With a connection-information reporter registered, the session tells it how each attempt
// ended: a connect (no event), a tick for every pass of the loop and the attempt's end; a wrong
// password "LOGIN_FAILED" and the end. An entry's "no reporter" option makes none.
TEST(RFBConnectionPeers, TheConnectionInformationReporterHearsEachAttempt) {
    SKIP_WITHOUT_VNC_PEERS();
    registerRecordingReporter();
    const VNCPeers& peers = vncPeers();
    const int port = peers.port("TIGERVNC_VNCAUTH_PORT");
    ASSERT_GT(port, 0);
    struct Case {
        const char* name;
        const char* password;  // null: the peers' own
        int32_t options;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"connected", nullptr, 0, {"event -", "end"}},
        {"wrong password", "wrong!!", 0, {"event LOGIN_FAILED", "end"}},
        {"no reporter", nullptr, VLRemoteConnectionOptionNoConnectionReporter, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporterLog().clear();
        KSmartPtr<RFBSettings> settings = peerEntry(port, 2);
        settings->setVncPassword(
            KString::stringWithUTF8String(c.password ? c.password : peers.value("VNC_PASSWORD").c_str()));
        PeerSession session;
        KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
        args->settings = settings;
        args->flags = c.options;
        args->viewerAutoCloseTimeout = -1;
        ASSERT_EQ(session.connection->initWithInitArgs(args), KResultOK);
        session.connection->setRenderer(session.renderer.get());
        session.recorder->observe(session.connection.get());
        ASSERT_EQ(session.connection->start(), KResultOK);
        if (c.password) {
            ASSERT_TRUE(session.recorder->waitFor("init", 20)) << testing::PrintToString(session.recorder->lines());
            ASSERT_TRUE(reporterLog().waitFor("end", 20));
        } else {
            ASSERT_TRUE(session.recorder->waitFor("established", 20))
                << testing::PrintToString(session.recorder->lines());
            if (c.options == 0) {
                EXPECT_TRUE(reporterLog().waitFor("tick", 20));
            }
            session.connection->cancel();
            session.connection->joinThread();
        }
        EXPECT_EQ(reporterLog().withoutTicks(), c.expected);
    }
}
