// A session with the graphics pipeline against the tests' scripted server (its pipeline side is
// tests/peers/rdp_gfx_peer.py): the client advertises its capabilities when the channel opens,
// takes the server's reset, surface, solid fill and frames, and acknowledges every frame.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rdptest;

TEST(RDPSessionGFXScripted, CapabilitiesSurfaceSolidFillAndFramesAreAcknowledged) {
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 1,
                           "rect": [0, 0, 32, 32], "pixel": "0000ff00"},
                          {"step": "gfx-frames", "id": 7, "first": 2, "count": 3},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 4, "timeout": 20},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;

    ASSERT_TRUE(server.waitForLine("gfx-caps-advertise", 30)) << logOf(server);
    const std::string caps = server.lines("gfx-caps-advertise")[0];
    EXPECT_EQ(RDPScriptedServer::field(caps, "id"), "7");
    EXPECT_EQ(RDPScriptedServer::field(caps, "versions"), "0x80004,0x80105");
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 4, 30)) << logOf(server);
    const std::vector<std::string> acks = server.lines("gfx-frame-ack");
    for (size_t i = 0; i < acks.size(); ++i) {
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "frame"), std::to_string(i + 1));
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "total"), std::to_string(i + 1));
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "queue"), "0");
    }
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    EXPECT_TRUE(server.lines("dvc-error").empty()) << logOf(server);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}
