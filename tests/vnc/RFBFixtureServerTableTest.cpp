// The fixture server's plain RFB against the client checks that the real servers pass: every
// case of their table (None, VNC authentication and VeNCrypt's Plain without TLS; the TLS profiles'
// rows ask for VNC authentication) runs against it through the connection's normal start, in
// process or through the vncsnapshot tool as the row says, and must show the fixture's picture in
// the encoding the case offers.
#include "RFBFixturePeer.h"
#include "RFBServerTable.h"

#include "entries/RFBProtocol.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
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
FrameComparison waitForPicture(RFBConnection* connection, const PeerPicture& picture, int bpp, double seconds = 30) {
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
    // One fixture per security profile, as the real servers have: None, VNC authentication, and
    // VeNCrypt with Plain alone.
    FixturePeer::Options options;
    options.vncPassword = "fixture1";
    options.plainUser = "fixture user";
    options.plainPassword = "Qx7-plain";
    std::map<int32_t, std::unique_ptr<FixturePeer>> peers;
    for (const auto& profile : std::vector<std::pair<int32_t, uint8_t>>{{RFBSecurityNone, RFBSecurityNone},
                                                                        {RFBSecurityVncAuth, RFBSecurityVncAuth},
                                                                        {RFBSecurityTLSPlain, RFBSecurityVeNCrypt}}) {
        FixturePeer::Options o = options;
        o.securityTypes = {profile.second};
        peers[profile.first].reset(new FixturePeer(o));
        ASSERT_GT(peers[profile.first]->port(), 0) << peers[profile.first]->problems();
    }
    // Each distinct check once: the real servers' rows repeat them per server.
    std::set<std::tuple<int32_t, std::string, int, bool>> done;
    char directory[] = "/tmp/velmora-fixturetable-XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    for (const TableCase& c : kCases) {
        ASSERT_TRUE(peers.count(c.securityType)) << c.securityType;
        FixturePeer& peer = *peers[c.securityType];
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
        if (c.securityType == RFBSecurityTLSPlain) {
            settings->setPlainCredentials(KSTR("fixture user"), KSTR("Qx7-plain"));
            settings->setAllowsUnencryptedPasswords(true);
        }
        ServerSession session;
        session.open(settings);
        ASSERT_TRUE(session.recorder->waitFor("established", 20))
            << testing::PrintToString(session.recorder->lines()) << " " << peer.problems();
        expectPicture(waitForPicture(session.connection.get(), options.picture, c.bpp), c);
        EXPECT_EQ(peer.lastEncoding(), encodingNumber(c.encoding));
        EXPECT_EQ(session.recorder->count("error"), 0u);
    }
    // Every encoding at every depth with each security type, as the rows ask for them.
    EXPECT_GE(done.size(), 25u);
    for (auto& p : peers)
        EXPECT_EQ(p.second->problems(), "") << p.first;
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
