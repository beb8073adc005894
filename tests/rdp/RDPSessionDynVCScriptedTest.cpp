// A session's dynamic channels against the tests' scripted server (its drdynvc side is
// tests/peers/rdp_dvc_peer.py): capabilities, create requests for the display control channel
// and for channels the session does not serve, the server's capabilities cut into DATA_FIRST
// and DATA, a view resize that goes out as a monitor layout, and the channel's close.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rdptest;

namespace {

std::string createResponse(const RDPScriptedServer& server, const std::string& id) {
    for (const std::string& line : server.lines("dvc-create-response"))
        if (RDPScriptedServer::field(line, "id") == id)
            return RDPScriptedServer::field(line, "status");
    return "none";
}

}  // namespace

TEST(RDPSessionDynVCScripted, DisplayControlOpensTakesFragmentedCapsFollowsTheViewAndCloses) {
    RDPScriptedServer server;
    // The capabilities PDU (type 5, 20 bytes: 2 monitors, factors 0x1000 and 0x2000) in
    // DATA_FIRST + DATA of 7 bytes each.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 5, "name": "Microsoft::Windows::RDS::DisplayControl"},
                          {"step": "dvc-create", "id": 6, "name": "Microsoft::Windows::RDS::Input"},
                          {"step": "dvc-create", "id": 300, "name": "NOBODY"},
                          {"step": "wait-for", "prefix": "dvc-create-response", "count": 3, "timeout": 20},
                          {"step": "dvc-data", "id": 5, "chunk": 7,
                           "hex": "0500000014000000020000000010000000200000"},
                          {"step": "wait-for", "prefix": "disp-layout", "timeout": 30},
                          {"step": "dvc-close", "id": 5},
                          {"step": "wait", "seconds": 3},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileAutofit");
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;

    ASSERT_TRUE(server.waitForLine("dvc-caps-response", 30)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("dvc-caps-response")[0], "version"), "3");
    ASSERT_TRUE(server.waitForLines("dvc-create-response", 3, 20)) << logOf(server);
    EXPECT_EQ(createResponse(server, "5"), "0x0");
    // Touch input is registered but never part of a session.
    EXPECT_EQ(createResponse(server, "6"), "0xffffffff");
    EXPECT_EQ(createResponse(server, "300"), "0xffffffff");

    // The reassembled capabilities make the channel ready and the view resizable.
    ASSERT_TRUE(waitUntil([&] { return rdp->isViewResizeSupported(); }, 20)) << logOf(server);
    KSmartPtr<RDPDispPlugin> disp = rdp->displayControlPlugin();
    ASSERT_TRUE(disp);
    EXPECT_EQ(disp->maxNumMonitors(), 2u);
    EXPECT_EQ(disp->maxMonitorAreaFactorB(), 0x2000u);
    rdp->setViewSize(1001, 700);
    ASSERT_TRUE(server.waitForLine("disp-layout", 20)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("sent dvc-data")[0], "pdus"), "3");
    const std::string layout = server.lines("disp-layout")[0];
    EXPECT_EQ(RDPScriptedServer::field(layout, "monitors"), "1");
    EXPECT_EQ(RDPScriptedServer::field(layout, "width"), "1000");  // made even
    EXPECT_EQ(RDPScriptedServer::field(layout, "height"), "700");
    EXPECT_EQ(RDPScriptedServer::field(layout, "primary"), "1");

    // After the server's close a resize sends nothing.
    ASSERT_TRUE(server.waitForLine("sent dvc-close", 20)) << logOf(server);
    ASSERT_TRUE(waitUntil([&] { return !disp->isChannelOpen(); }, 10));
    rdp->setViewSize(900, 650);
    ASSERT_TRUE(server.waitForLine("end", 30)) << logOf(server);
    EXPECT_EQ(server.lines("disp-layout").size(), 1u) << logOf(server);
    EXPECT_TRUE(server.lines("dvc-error").empty()) << logOf(server);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}
