// A session over every local monitor against the tests' scripted server (its display control
// side is tests/peers/rdp_dvc_peer.py): the monitors go into the connect data and, once the
// display control channel is ready, into a monitor layout with one entry each; the renderer
// keeps them apart and shows each monitor's part of the desktop in a shared layer, and the
// server's pictures reach every one of them. Without a configuration of the local displays
// nothing is sent and the whole desktop shows in one layer.
#include "MonitorTestSupport.h"
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace rdptest;
using namespace monitortest;

namespace {

// The display control channel opened and its capabilities (4 monitors, factors 0x2000) sent,
// then a bitmap across the boundary of the two monitors once the layout came.
const char kMultimonScript[] = R"([{"step": "accept", "width": 2560, "height": 1024},
    {"step": "bitmap", "width": 16, "height": 16},
    {"step": "dvc-caps", "version": 3},
    {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
    {"step": "dvc-create", "id": 5, "name": "Microsoft::Windows::RDS::DisplayControl"},
    {"step": "wait-for", "prefix": "dvc-create-response", "timeout": 20},
    {"step": "dvc-data", "id": 5, "hex": "0500000014000000040000000020000000200000"},
    {"step": "wait-for", "prefix": "disp-layout", "timeout": %d},
    {"step": "bitmap", "x": 1270, "y": 100, "width": 20, "height": 16, "color": "#00ff00"},
    {"step": "wait", "seconds": %d}])";

std::string multimonScript(int layoutTimeout, int wait) {
    char text[sizeof kMultimonScript + 16];
    std::snprintf(text, sizeof text, kMultimonScript, layoutTimeout, wait);
    return text;
}

struct MultimonSession {
    ObservedSession session;
    KSmartPtr<MonitorTestRenderer> renderer = kNew<MonitorTestRenderer>();
    KSmartPtr<DisplayConfigOwner> owner = kNew<DisplayConfigOwner>();

    void start(int port, VLDisplayConfig* config) {
        gfxtest::registerTestLayers();
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", port);
        setText(entry.get(), "rdp.username", "tester");
        setText(entry.get(), "rdp.password", "secret");
        setCustomDesktopSize(entry.get(), 640, 480);
        entry->setBoolForKey(true, KSTR("rdp.useMultimon"));
        owner->config = config;
        session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
        ASSERT_TRUE(session.connection);
        session.rdp = kQueryClass<RDPConnection>(session.connection);
        ASSERT_TRUE(session.rdp);
        session.rdp->setRenderer(renderer.get());
        owner->observe(session.rdp);
        session.observer = kNew<RecordingObserver>();
        session.observer->observe(session.rdp);
        session.observer->observeCertificates(session.rdp);
        session.observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
        ASSERT_EQ(session.rdp->start(), KResultOK);
    }
};

}  // namespace

TEST(RDPSessionMultimonScripted, TwoMonitorsGoToTheServerAndEachShowsItsPartOfTheDesktop) {
    RDPScriptedServer server;
    if (!server.start(multimonScript(30, 20)))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    MultimonSession multimon;
    ASSERT_NO_FATAL_FAILURE(multimon.start(server.port(), twoMonitors().get()));
    RDPConnection* rdp = multimon.session.rdp;
    SessionEnding ending{rdp};

    // At connect: a desktop over both monitors, each monitor with its inclusive corners.
    ASSERT_TRUE(server.waitForLine("mcs-connect-initial", 30)) << logOf(server);
    const std::string initial = server.lines("mcs-connect-initial")[0];
    EXPECT_EQ(RDPScriptedServer::field(initial, "width"), "2560");
    EXPECT_EQ(RDPScriptedServer::field(initial, "height"), "1024");
    const std::vector<std::string> connected = server.lines("client-monitor");
    ASSERT_EQ(connected.size(), 2u) << logOf(server);
    const std::vector<std::vector<std::string>> corners = {{"0", "0", "1279", "1023", "1"},
                                                           {"1280", "0", "2559", "1023", "0"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((std::vector<std::string>{
                      RDPScriptedServer::field(connected[i], "left"), RDPScriptedServer::field(connected[i], "top"),
                      RDPScriptedServer::field(connected[i], "right"), RDPScriptedServer::field(connected[i], "bottom"),
                      RDPScriptedServer::field(connected[i], "flags")}),
                  corners[i]);
    }

    // Once the channel is ready: one layout of both monitors, the main display primary, with
    // their physical sizes in millimetres.
    ASSERT_TRUE(server.waitForLines("disp-monitor", 2, 30)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("disp-layout")[0], "monitors"), "2");
    const std::vector<std::string> sent = server.lines("disp-monitor");
    const std::vector<std::vector<std::string>> entries = {{"1", "0", "0", "1280", "1024", "338x270", "0"},
                                                           {"0", "1280", "0", "1280", "1024", "376x301", "0"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((std::vector<std::string>{
                      RDPScriptedServer::field(sent[i], "flags"), RDPScriptedServer::field(sent[i], "left"),
                      RDPScriptedServer::field(sent[i], "top"), RDPScriptedServer::field(sent[i], "width"),
                      RDPScriptedServer::field(sent[i], "height"), RDPScriptedServer::field(sent[i], "physical"),
                      RDPScriptedServer::field(sent[i], "orientation")}),
                  entries[i]);
    }
    EXPECT_GE(multimon.owner->requests.load(), 2);

    // The renderer keeps the monitors apart, each in a shared layer over the session's frame
    // buffer layer with the monitor's part of the desktop, and the picture across their boundary
    // reaches both.
    EXPECT_FALSE(multimon.renderer->isMerged());
    ASSERT_EQ(multimon.renderer->layerCount(), 2u);
    const KIntRect parts[] = {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    const KIntRect drawn{1270, 100, 20, 16};
    for (uint64_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        KSmartPtr<gfxtest::GFXTestSharedLayer> layer = multimon.renderer->sharedLayer(i);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->source.get(), rdp->frameBufferLayer().get());
        EXPECT_EQ(layer->frame(), parts[i]);
        EXPECT_EQ(layer->sourceRect(), parts[i]);
        EXPECT_TRUE(waitUntil(
            [&] {
                std::lock_guard<std::mutex> lock(layer->mutex);
                for (const KIntRect& rect : layer->invalidated)
                    if (KIntRect::intersectsRect(rect, drawn))
                        return true;
                return false;
            },
            30))
            << logOf(server);
    }
    EXPECT_TRUE(multimon.session.observer->finishedList().empty()) << logOf(server);
}

TEST(RDPSessionMultimonScripted, WithoutADisplayConfigurationNothingIsSentAndTheDesktopShowsWhole) {
    RDPScriptedServer server;
    if (!server.start(multimonScript(8, 3)))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    MultimonSession multimon;
    ASSERT_NO_FATAL_FAILURE(multimon.start(server.port(), nullptr));
    RDPConnection* rdp = multimon.session.rdp;
    SessionEnding ending{rdp};

    ASSERT_TRUE(server.waitForLine("end", 60)) << logOf(server);
    EXPECT_TRUE(server.lines("client-monitor").empty()) << logOf(server);
    EXPECT_TRUE(server.lines("disp-layout").empty()) << logOf(server);
    EXPECT_GE(multimon.owner->requests.load(), 2);
    ASSERT_EQ(multimon.renderer->layerCount(), 1u);
    EXPECT_EQ(multimon.renderer->layers()->objectPointerAtIndex(0), rdp->frameBufferLayer().get());
    EXPECT_FALSE(rdp->isResizePending());
}
