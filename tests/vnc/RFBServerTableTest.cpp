// The first frame from real servers, for a table of security types, encodings and depths: each
// case offers one encoding (besides the pseudo-encodings) and must show the server's known
// picture. One server per profile serves every case of its rows. A few cases go through the
// vncsnapshot tool, so its PNG output is checked the same way.
#include "RFBServerTable.h"
#include "RFBServerSession.h"

#include "KOpenSSLCertificate.h"
#include "core/KData.h"
#include "imaging/KImageDecoderPNG.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string pictureKey(const TableCase& c) {
    const std::string server = c.server;
    if (server.compare(0, 8, "TIGERVNC") == 0)
        return "TIGERVNC_PATTERN";
    if (server.compare(0, 6, "X11VNC") == 0)
        return "X11VNC_PATTERN";
    return "TIGHTVNC_PATTERN";
}

void runInProcess(const TableCase& c, int port, const PeerPicture& picture) {
    const VNCPeers& peers = vncPeers();
    KSmartPtr<RFBSettings> settings = serverEntry(port, c.securityType, c.encoding, c.bpp, true);
    if (c.securityType == 2)
        settings->setVncPassword(KString::stringWithUTF8String(peers.value("VNC_PASSWORD").c_str()));
    if (c.securityType == 259) {
        settings->setPlainCredentials(KString::stringWithUTF8String(peers.value("PEER_USER").c_str()),
                                      KString::stringWithUTF8String(peers.value("PEER_PASSWORD").c_str()));
        // TigerVNC's Plain profile speaks Plain without TLS, on loopback.
        settings->setAllowsUnencryptedPasswords(true);
    }
    ServerSession session;
    if (std::string(c.server) == "TIGERVNC_X509VNC") {
        KSmartPtr<KData> pem =
            KData::dataWithContentsOfFile(KString::stringWithUTF8String(peers.value("TLS_CERT").c_str()));
        ASSERT_TRUE(pem);
        KSmartPtr<KOpenSSLCertificate> ca = KOpenSSLCertificate::certificateWithData(pem);
        ASSERT_TRUE(ca);
        session.connection->addTrustedCertificate(ca.get());
    }
    session.open(settings);
    ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
    expectPicture(compareFramebufferWithPicture(session.connection->framebuffer(), picture, c.bpp), c);
    EXPECT_EQ(session.recorder->count("error"), 0u);
}

void runThroughTool(const TableCase& c, int port, const PeerPicture& picture) {
    const VNCPeers& peers = vncPeers();
    checkThroughSnapshotTool(c, port, picture, peers.runDirectory, peers.value("VNC_PASSWORD"));
}

bool systemUserExists(const std::string& name) { return ::getpwnam(name.c_str()) != nullptr; }

}  // namespace

TEST(RFBServerTable, EveryCaseShowsThePicture) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    for (const TableCase& c : kCases) {
        SCOPED_TRACE(caseName(c));
        const std::string server = c.server;
        const int port = peers.port(server + "_PORT");
        if (server.compare(0, 8, "TIGHTVNC") == 0 && !peers.tightvncSkipReason.empty()) {
            noteUncheckedPart(caseName(c), peers.tightvncSkipReason);
            continue;
        }
        if (port <= 0) {
            ADD_FAILURE() << c.server << " did not start, see " << peerStartLog(peers.runDirectory);
            continue;
        }
        if (c.securityType == 259 &&
            !systemUserExists(peers.value("PEER_USER").empty() ? "peertest" : peers.value("PEER_USER"))) {
            noteUncheckedPart(caseName(c), "the Plain user does not exist on this system");
            continue;
        }
        if (server.compare(0, 8, "TIGHTVNC") == 0) {
            // The old X server of TightVNC has been seen, on a machine loaded by the thread
            // checker, to lose its picture and not take it again: its row says so (and fails in
            // CI), as when the server does not start.
            bool redrawn = false;
            if (!showTightVNCPicture(peers, server, &redrawn)) {
                noteUncheckedPart(caseName(c), "its X display lost the picture and does not take it again");
                continue;
            }
            if (redrawn)
                std::printf("%s had lost its picture and was drawn again\n", server.c_str());
        }
        PeerPicture picture;
        ASSERT_TRUE(picture.load(peers.value(pictureKey(c)))) << pictureKey(c);
        if (c.viaTool)
            runThroughTool(c, port, picture);
        else
            runInProcess(c, port, picture);
    }
}

// TightVNC's X server at depth 8 shows the picture through its colour map; asked for 8-bit true
// colour, it sends each colour as 3-3-2 bits. The frame buffer holds exactly those colours: each
// channel one of the 8-bit values the bits widen to, within a step of the X server's own screen.
TEST(RFBServerTable, TightVNCAtDepthEightGivesItsColoursExactly) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    if (!peers.tightvncSkipReason.empty()) {
        noteUncheckedPart("TIGHTVNC_DEPTH8 Raw 8 bpp", peers.tightvncSkipReason);
        return;
    }
    const int port = peers.port("TIGHTVNC_DEPTH8_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(peers.runDirectory);
    const std::string grab = peers.runDirectory + "/depth8-screen.ppm";
    std::remove(grab.c_str());
    const std::string command = "timeout 30 import -display '" + peers.value("TIGHTVNC_DEPTH8_DISPLAY") +
                                "' -window root -depth 8 'ppm:" + grab + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    PeerPicture screen;
    ASSERT_TRUE(screen.load(grab)) << grab;
    KSmartPtr<RFBSettings> settings = serverEntry(port, 1, "", 8, true);
    ServerSession session;
    session.open(settings);
    ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
    const FrameComparison result = compareFramebufferWithPicture(session.connection->framebuffer(), screen, 8);
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.outside, 0) << describe(result);
    EXPECT_EQ(result.offLevel, 0) << describe(result);
    EXPECT_EQ(session.recorder->count("error"), 0u);
}

TEST(RFBServerTable, TheToolReportsFailures) {
    SKIP_WITHOUT_VNC_PEERS();
    const VNCPeers& peers = vncPeers();
    const int port = peers.port("TIGERVNC_VNCAUTH_PORT");
    ASSERT_GT(port, 0);
    const std::string output = peers.runDirectory + "/refused.png";
    const std::string log = peers.runDirectory + "/refused.log";
    struct Failure {
        const char* what;
        std::string arguments;
        const char* message;
    };
    const std::string base =
        "--host 127.0.0.1 --port " + std::to_string(port) + " --timeout 10 --output '" + output + "'";
    const Failure failures[] = {
        {"wrong password",
         "env VNCSNAPSHOT_PASSWORD=Qx7notThePassword '" + vncsnapshotPath() + "' " + base +
             " --security vncauth --password-env VNCSNAPSHOT_PASSWORD",
         "failed"},
        {"no password", "'" + vncsnapshotPath() + "' " + base + " --security vncauth", "needs a password"},
        {"unset variable",
         "env -u VNCSNAPSHOT_UNSET '" + vncsnapshotPath() + "' " + base +
             " --security vncauth --password-env VNCSNAPSHOT_UNSET",
         "is not set"},
        {"nobody listening",
         "'" + vncsnapshotPath() + "' --host 127.0.0.1 --port 1 --timeout 5 --output '" + output + "'", "failed"},
        {"unknown encoding", "'" + vncsnapshotPath() + "' " + base + " --encoding Nonsense", "unknown encoding"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        std::remove(output.c_str());
        const int status = std::system(("timeout 30 " + f.arguments + " >'" + log + "' 2>&1").c_str());
        EXPECT_NE(status, 0);
        std::ifstream file(log);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(f.message), std::string::npos) << text;
        EXPECT_EQ(text.find("Qx7notThePassword"), std::string::npos) << "the password was printed: " << text;
        EXPECT_FALSE(std::ifstream(output).good());
    }
}
