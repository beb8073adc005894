// A session against xrdp with Xorg and xorgxrdp and an autofit desktop: the server opens the
// display control channel, and a resize of the view, or a fixed size chosen in the entry during the
// session, becomes a monitor layout after which the server resizes the session's desktop; the
// layout sent while the server still reactivates the session after the first resize waits for it.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

K_CLASS_STATICS(SizeObserver);

class SizeObserver : public KInherits<KObject, SizeObserver_statics::typeNameVal> {
public:
    void resized(VLRemoteConnection*, int64_t w, int64_t h) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sizes.push_back(KIntSize{w, h});
    }
    std::vector<KIntSize> sizes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sizes;
    }

private:
    std::mutex m_mutex;
    std::vector<KIntSize> m_sizes;
};

}  // namespace

TEST(RDPSessionXrdpResize, AViewResizeChangesTheRemoteDesktopThroughDisplayControl) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileAutofit");
    entry->setBoolForKey(false, KSTR("rdp.useMultimon"));
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    KSmartPtr<SizeObserver> sizes = kNew<SizeObserver>();
    rdp->sizeObservers.addObserver(kSelector(sizes.get(), &SizeObserver::resized));
    ASSERT_EQ(rdp->start(), KResultOK);

    // The autofit desktop without a view starts at 1024 x 768.
    ASSERT_TRUE(waitUntil([&] { return observer->firstFrames > 0; }, 60)) << "no first frame";
    ASSERT_TRUE(waitUntil([&] { return rdp->isViewResizeSupported(); }, 30)) << "display control never got ready";
    rdp->setViewSize(1281, 720);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const KIntSize& s : sizes->sizes())
                if (s.width == 1280 && s.height == 720)
                    return true;
            return false;
        },
        60))
        << "the server did not resize the desktop to 1280 x 720";
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    EXPECT_EQ(frameBuffer->size().width, 1280);
    EXPECT_EQ(frameBuffer->size().height, 720);

    // A fixed size chosen in the entry while the session runs goes the same way.
    KSmartPtr<RDPSettings> changed = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(changed.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(changed.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setCustomDesktopSize(changed.get(), 1024, 600);
    changed->setBoolForKey(false, KSTR("rdp.useMultimon"));
    rdp->applyLiveSettings(changed.get());
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<KIntSize> seen = sizes->sizes();
            return !seen.empty() && seen.back().width == 1024 && seen.back().height == 600;
        },
        60))
        << "the server did not resize the desktop to the entry's 1024 x 600: " << [&] {
               std::string seen;
               for (const KIntSize& s : sizes->sizes())
                   seen += std::to_string(s.width) + "x" + std::to_string(s.height) + " ";
               return seen;
           }();
    EXPECT_EQ(frameBuffer->size().width, 1024);
    EXPECT_EQ(frameBuffer->size().height, 600);

    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}
