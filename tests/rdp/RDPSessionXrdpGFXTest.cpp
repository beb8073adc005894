// An entry that asks for the graphics pipeline against Debian's xrdp, which offers none: the
// pipeline's channel is never opened and the session is drawn by the GDI path as without it.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include <gtest/gtest.h>

using namespace rdptest;

TEST(RDPSessionXrdpGFX, AServerWithoutThePipelineIsDrawnByTheRenderer) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    SessionEnding ending{rdp};
    ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames.load() >= 1 || rdp->isFinished(); }, 30))
        << "no first frame";
    EXPECT_FALSE(rdp->isFinished());
    EXPECT_GT(rdp->paintCount(), 0);
    EXPECT_EQ(rdp->state(), RDPConnection::stateRunning);
}
