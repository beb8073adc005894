// A session over every local monitor against xrdp (Xorg and xorgxrdp) when the computer has one
// monitor: the session's desktop is the monitor's size, the monitor's part of it shows in a
// shared layer of its own, and the server's pictures reach that layer, after the layout went out
// on the display control channel as well.
#include "MonitorTestSupport.h"
#include "RDPTestSupport.h"
#include "XrdpPeer.h"
#include "XrdpScreen.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

using namespace rdptest;
using namespace monitortest;
using namespace xrdpscreen;

TEST(RDPSessionXrdpMultimon, OneMonitorStillShowsTheSession) {
    SKIP_WITHOUT_XRDP_PEER();
    gfxtest::registerTestLayers();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setCustomDesktopSize(entry.get(), 800, 600);
    entry->setBoolForKey(true, KSTR("rdp.useMultimon"));
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
    KSmartPtr<MonitorTestRenderer> renderer = kNew<MonitorTestRenderer>();
    rdp->setRenderer(renderer.get());
    KSmartPtr<DisplayConfigOwner> owner = kNew<DisplayConfigOwner>();
    owner->config = displayConfig({{3, {0, 0, 1152, 864}, {305, 229}}}, 3);
    owner->observe(rdp);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    ASSERT_EQ(rdp->start(), KResultOK);
    SessionEnding ending{rdp};

    ASSERT_TRUE(waitUntil([&] { return observer->firstFrames > 0; }, 60)) << "no first frame";
    EXPECT_FALSE(renderer->isMerged());
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    EXPECT_EQ(frameBuffer->size().width, 1152);
    EXPECT_EQ(frameBuffer->size().height, 864);
    ASSERT_EQ(renderer->layerCount(), 1u);
    KSmartPtr<gfxtest::GFXTestSharedLayer> layer = renderer->sharedLayer(0);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->frame(), (KIntRect{0, 0, 1152, 864}));
    EXPECT_EQ(layer->sourceRect(), (KIntRect{0, 0, 1152, 864}));
    EXPECT_EQ(layer->displayID(), 3);
    {
        std::lock_guard<std::mutex> lock(layer->mutex);
        EXPECT_FALSE(layer->invalidated.empty());
    }

    // xrdp opens display control: the layout of the one monitor goes out, and the session goes
    // on showing in the same layer.
    ASSERT_TRUE(waitUntil([&] { return rdp->isDisplayControlReady(); }, 30)) << "display control never got ready";
    ASSERT_TRUE(waitUntil([&] { return !rdp->isResizePending(); }, 30)) << "the layout was not sent";
    EXPECT_GE(owner->requests.load(), 2);
    EXPECT_EQ(renderer->layerCount(), 1u);
    EXPECT_EQ(renderer->sharedLayer(0).get(), layer.get());

    // What the layer shows is the session's screen, pixel for pixel.
    Picture expected, shown;
    std::string why;
    int64_t differing = -1;
    waitUntil(
        [&] {
            if (!grabSessionScreen(peer, &expected, &why) || !readFrameBuffer(rdp->frameBuffer().get(), &shown))
                return false;
            differing = expected.width == shown.width && expected.height == shown.height ? 0 : -1;
            for (size_t i = 0; differing >= 0 && i < shown.pixels.size(); ++i)
                differing += shown.pixels[i] != expected.pixels[i] ? 1 : 0;
            return differing == 0;
        },
        30);
    ASSERT_FALSE(expected.pixels.empty()) << "the session's screen could not be grabbed: " << why;
    EXPECT_EQ(expected.width, 1152);
    EXPECT_EQ(differing, 0) << "pixels differ (-1: another size " << shown.width << "x" << shown.height << ")";
    EXPECT_TRUE(observer->finishedList().empty());
}
