// Multi-viewer tiles on real servers (TigerVNC's Xvnc, started by the peer scripts on
// 127.0.0.1): two tiles reach "connected" and draw into the front's renderers, the one whose
// server wants a VNC password after asking through the request queue.
#include "MultiViewerTestFixture.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"

#include <gtest/gtest.h>

namespace {

// ---- Real sessions.

struct MultiViewerPeers : VNCPeers {};
// The words "none vncauth" ask for two servers, one per security type. The test reads their ports
// under TIGERVNC_NONE_PORT and TIGERVNC_VNCAUTH_PORT, so the words and the port names have to
// change together.
void startMultiViewerPeers(MultiViewerPeers& peers) { startVNCSessionPeers(peers, "multiviewer", "none vncauth"); }
void stopMultiViewerPeers(MultiViewerPeers& peers) { stopVNCPeers(peers); }
using MultiViewerPeersRun = SharedPeerRun<MultiViewerPeers, startMultiViewerPeers, stopMultiViewerPeers>;
::testing::Environment* const kMultiViewerPeersEnvironment = MultiViewerPeersRun::registerEnvironment();

// Gives null when the renderer has no layers or when its layer 0 is of another class, so a caller
// has to check before it reads the size.
KSmartPtr<RFBFramebuffer> frameBufferOf(RecordingTileRenderer* renderer) {
    KSmartPtr<KArray> layers = renderer->layers();
    // The layer is a raw pointer taken out of the array; the smart pointer above keeps the array
    // held while it is used.
    MVLPFrameBufferLayer* layer =
        layers && layers->count() ? kQueryClass<MVLPFrameBufferLayer>(layers->objectPointerAtIndex(0)) : nullptr;
    return layer ? layer->frameBuffer() : nullptr;
}

class MultiViewerPeersTest : public MultiViewerTest {};

TEST_F(MultiViewerPeersTest, TwoTilesOnTwoServersConnectAndDrawAndThePasswordServerAsksThroughTheQueue) {
    MultiViewerPeers& peers = MultiViewerPeersRun::get();
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    KSmartPtr<RFBSettings> open = vncSessionEntry("open", peers.port("TIGERVNC_NONE_PORT"));
    KSmartPtr<RFBSettings> locked = vncSessionEntry("locked", peers.port("TIGERVNC_VNCAUTH_PORT"));
    // The local variable named open hides the fixture's method, hence this->. The order of the
    // entries sets the tile indexes: 0 is the open server, 1 the locked one.
    RecordingMultiViewerFront* front = this->open({open.get(), locked.get()});
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !front->requestsShown.empty(); }, 60000)) << front->tiles[1].status;
    EXPECT_EQ(front->requestsShown[0], "security 1");
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
    // 2 is the RFB number of VNC authentication, the type that needs just a password.
    answer->setObjectForKey(KNumber::numberWithInt(2), KSTR("selectedSecurityType"));
    answer->setObjectForKey(KString::stringWithUTF8String(peers.value("VNC_PASSWORD").c_str()), KSTR("password"));
    answer->setObjectForKey(KNumber::numberWithBool(true), KSTR("useTheseCredentials"));
    m_controller->securityDataReady(answer);
    // Both tiles are waited for together, as the open one may connect before or after the password
    // is answered.
    ASSERT_TRUE(pumpUntil([&] { return actionOf(tile(0)) == 1 && actionOf(tile(1)) == 1; }, 60000))
        << front->tiles[0].status << " / " << front->tiles[1].status;
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(front->tiles[size_t(index)].spinner);
        EXPECT_FALSE(front->tiles[size_t(index)].error);
        KSmartPtr<RFBFramebuffer> frame = frameBufferOf(front->tiles[size_t(index)].renderer);
        ASSERT_NE(frame, nullptr);
        // The size is checked twice, in the framebuffer and in the renderer's desktop rectangle,
        // so a frame that never reached the renderer's geometry fails too.
        EXPECT_EQ(frame->size().width, 800);
        EXPECT_EQ(frame->size().height, 600);
        const KIntRect desktop = front->tiles[size_t(index)].renderer->desktopRect();
        EXPECT_EQ(desktop.width, 800);
        EXPECT_EQ(desktop.height, 600);
    }
    m_controller->itemSelectionChanged(1);
    EXPECT_EQ(front->actions, "OC- 1");
}

}  // namespace
