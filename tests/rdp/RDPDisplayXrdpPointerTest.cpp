// The display of a whole session against xrdp: the renderer's frame buffer shown through the
// connection's RFBFramebuffer at the desktop's size, complete after the first paint, and the
// server's pointer shape taken as the connection's cursor image.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include <gtest/gtest.h>

#include <string>

using namespace rdptest;

TEST(RDPDisplayXrdp, TheFrameBufferShowsTheDesktopAndThePointerArrives) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setCustomDesktopSize(entry.get(), 640, 480);
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    RecordingObserver* observer = session.observer.get();

    EXPECT_TRUE(waitUntil([&] { return observer->firstFrames.load() >= 1 || rdp->isFinished(); }, 30))
        << "no first frame";
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer) << "no frame buffer";
    EXPECT_TRUE(frameBuffer->isComplete());
    EXPECT_EQ(frameBuffer->size().width, 640);
    EXPECT_EQ(frameBuffer->size().height, 480);
    ASSERT_TRUE(frameBuffer->bitmap());
    // The connection's preferred 32-bit format, red and blue in the renderer's order for it.
    const int32_t format = frameBuffer->bitmap()->format();
    EXPECT_TRUE(format == KBitmapFormatBGRA32 || format == KBitmapFormatRGBA32) << format;

    // xrdp sends its pointer shape with the session (a new pointer update).
    EXPECT_TRUE(waitUntil([&] { return rdp->cursorImage() != nullptr; }, 20)) << "no pointer shape";
    if (KSmartPtr<KBitmap> cursor = rdp->cursorImage()) {
        const KIntSize size = cursor->size();
        EXPECT_GT(size.width, 0);
        EXPECT_LE(size.width, 384);
        const KIntPoint hotspot = rdp->cursorHotspot();
        EXPECT_LT(hotspot.x, size.width);
        EXPECT_LT(hotspot.y, size.height);
    }
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20)) << "the connection thread did not end";
}
