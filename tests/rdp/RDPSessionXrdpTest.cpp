// Whole sessions against xrdp: made through the class factory for an RDP entry, the certificate
// asked about and accepted, the session active with the server's paints counted, a key and a
// click sent, a clean end; and a wrong password.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <string>

using namespace rdptest;

namespace {

struct Session {
    KSmartPtr<VLRemoteConnection> connection;
    RDPConnection* rdp = nullptr;
    KSmartPtr<RecordingObserver> observer;
};

Session startSession(const std::string& user, const std::string& password) {
    Session session;
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", user.c_str());
    setText(entry.get(), "rdp.password", password.c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(800, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(600, KSTR("rdp.desktopHeight"));
    session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    if (!session.connection)
        return session;
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    session.observer = kNew<RecordingObserver>();
    session.observer->observe(session.rdp);
    session.observer->observeCertificates(session.rdp);
    // The test certificate is self-signed: the owner is asked and accepts.
    session.observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    EXPECT_EQ(session.rdp->start(), KResultOK);
    return session;
}

uint64_t bytesOut(RDPConnection* rdp) {
    KSmartPtr<KDictionary> info = rdp->connectionInfo();
    KSmartPtr<KNumber> number = info ? info->numberForKey(KSTR("kRemoteConnectionTotalBytesOut")) : nullptr;
    return number ? uint64_t(number->longLongValue()) : 0;
}

}  // namespace

TEST(RDPSessionXrdp, ReachesTheActiveSessionCountsPaintsTakesInputAndEndsClean) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    Session session = startSession(peer.value("PEER_USER"), peer.value("PEER_PASSWORD"));
    ASSERT_TRUE(session.rdp);
    EXPECT_STREQ(session.connection->className(), "RDPConnection");

    ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty() || session.rdp->isFinished(); }, 30))
        << "no authentication result";
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultOK}));
    ASSERT_EQ(session.observer->certificateChanged.size(), 1u);
    EXPECT_FALSE(session.observer->certificateChanged[0]);
    EXPECT_EQ(session.observer->certificateHosts[0], "127.0.0.1");
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);

    // The server paints, and the first frame is reported once.
    EXPECT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0; }, 20)) << "no paint arrived";
    EXPECT_TRUE(waitUntil([&] { return session.observer->firstFrames.load() == 1; }, 5));
    EXPECT_EQ(session.rdp->desktopSize().width, 800);
    EXPECT_EQ(session.rdp->desktopSize().height, 600);
    KSmartPtr<KDictionary> info = session.rdp->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(textOf(info->stringForKey(KSTR("kRemoteConnectionEncryption")).get()), "TLS");

    // A key ('a' down and up) and a click go out on the connection thread.
    const uint64_t before = bytesOut(session.rdp);
    EXPECT_EQ(session.rdp->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    EXPECT_EQ(session.rdp->sendKeyEvent(0x61, false, 0, 0), KResultOK);
    EXPECT_EQ(session.rdp->sendPointerEvent(1, 100, 100, false), KResultOK);
    EXPECT_EQ(session.rdp->sendPointerEvent(0, 100, 100, false), KResultOK);
    EXPECT_TRUE(waitUntil([&] { return bytesOut(session.rdp) > before; }, 10)) << "the input was not sent";
    // The session took it and goes on.
    const int64_t paints = session.rdp->paintCount();
    EXPECT_EQ(session.rdp->sendPointerEvent(0, 300, 200, false), KResultOK);
    waitUntil([&] { return session.rdp->paintCount() > paints; }, 2);
    EXPECT_TRUE(session.observer->finishedList().empty());
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);

    endSession(session);
    // A cancelled connection reports no end of its own.
    EXPECT_TRUE(session.observer->finishedList().empty());
}

// xrdp checks the password after the session is active and then draws its own login dialog
// with the failure in it: no logon error reaches the client, the session goes on. (The logon
// error of a server that sends one is in RDPSessionScriptedTest.)
TEST(RDPSessionXrdp, AWrongPasswordLeavesTheSessionOnTheServersLoginScreen) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    Session session = startSession(peer.value("PEER_USER"), "wrong-password");
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 30));
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultOK}));
    // Long enough for the server's check of the password (about two seconds).
    waitUntil([&] { return !session.observer->logonList().empty() || session.rdp->isFinished(); }, 4);
    EXPECT_TRUE(session.observer->logonList().empty());
    EXPECT_TRUE(session.observer->finishedList().empty());
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);
    endSession(session);
}
