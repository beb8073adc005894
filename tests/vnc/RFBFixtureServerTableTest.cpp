// The fixture server's plain RFB against the client checks that the real servers pass: every
// case of their table whose security type the fixture speaks (None and VNC authentication) runs
// against it through the connection's normal start, and must show the fixture's picture in the
// encoding the case offers.
#include "RFBFixturePeer.h"
#include "RFBServerTable.h"

#include "RFBProtocol.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <tuple>

using namespace rfbfixture;

namespace {

int32_t encodingNumber(const std::string& name) {
    const struct {
        const char* name;
        int32_t number;
    } names[] = {{"", RFBEncodingRaw},        {"RRE", RFBEncodingRRE},
                 {"CoRRE", RFBEncodingCoRRE}, {"Hextile", RFBEncodingHextile},
                 {"Zlib", RFBEncodingZlib},   {"Tight", RFBEncodingTight},
                 {"ZRLE", RFBEncodingZRLE}};
    for (const auto& n : names)
        if (name == n.name)
            return n.number;
    return -1;
}

// The frame buffer once it shows the picture, or as it is when `seconds` have passed.
FrameComparison waitForPicture(RFBConnection* connection, const PeerPicture& picture, int bpp, double seconds = 10) {
    const double deadline = loopback::now() + seconds;
    FrameComparison c = compareFramebufferWithPicture(connection->framebuffer(), picture, bpp);
    while ((!c.problem.empty() || c.outside > 0) && loopback::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c = compareFramebufferWithPicture(connection->framebuffer(), picture, bpp);
    }
    return c;
}

}  // namespace

TEST(RFBFixtureServerTable, ThePlainFixturePassesTheRealServersTable) {
    FixturePeer::Options options;
    options.vncPassword = "fixture1";
    FixturePeer peer(options);
    ASSERT_GT(peer.port(), 0) << peer.problems();
    // Each distinct check once: the real servers' rows repeat them per server.
    std::set<std::tuple<int32_t, std::string, int, bool>> done;
    char directory[] = "/tmp/velmora-fixturetable-XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    for (const TableCase& c : kCases) {
        if (c.securityType != RFBSecurityNone && c.securityType != RFBSecurityVncAuth)
            continue;
        if (!done.insert(std::make_tuple(c.securityType, std::string(c.encoding), c.bpp, c.viaTool)).second)
            continue;
        SCOPED_TRACE(caseName(c));
        if (c.viaTool) {
            checkThroughSnapshotTool(c, peer.port(), options.picture, directory, "fixture1");
            EXPECT_EQ(peer.lastEncoding(), encodingNumber(c.encoding));
            continue;
        }
        KSmartPtr<RFBSettings> settings = serverEntry(peer.port(), c.securityType, c.encoding, c.bpp, true);
        if (c.securityType == RFBSecurityVncAuth)
            settings->setVncPassword(KSTR("fixture1"));
        ServerSession session;
        session.open(settings);
        ASSERT_TRUE(session.recorder->waitFor("established", 20))
            << testing::PrintToString(session.recorder->lines()) << " " << peer.problems();
        expectPicture(waitForPicture(session.connection.get(), options.picture, c.bpp), c);
        EXPECT_EQ(peer.lastEncoding(), encodingNumber(c.encoding));
        EXPECT_EQ(session.recorder->count("error"), 0u);
    }
    // Every encoding at every depth with both security types, as the rows ask for them.
    EXPECT_GE(done.size(), 20u);
    EXPECT_EQ(peer.problems(), "");
    std::system(("rm -rf '" + std::string(directory) + "'").c_str());
}

// A wrong password is refused by the fixture as by the real servers, and the session says so.
TEST(RFBFixtureServerTable, TheFixtureRefusesAWrongPassword) {
    FixturePeer::Options options;
    options.securityTypes = {RFBSecurityVncAuth};
    options.vncPassword = "fixture1";
    FixturePeer peer(options);
    KSmartPtr<RFBSettings> settings = serverEntry(peer.port(), RFBSecurityVncAuth, "", 32, false);
    settings->setVncPassword(KSTR("not-it"));
    ServerSession session;
    session.open(settings);
    EXPECT_TRUE(session.recorder->waitFor("init " + std::to_string(KResultRFBAuthFailed), 20))
        << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(session.recorder->count("established"), 0u);
}
