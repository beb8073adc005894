// Whole sessions against a server this project did not write, FreeRDP's shadow server over an
// Xvfb of the peer script's: each security protocol it offers (TLS; network level authentication
// with bare NTLM messages against its SAM file; standard RDP security alone, which the client
// reaches by asking again), the graphics pipeline without H.264, RemoteFX and NSCodec. Each
// shows the server's screen in the frame buffer pixel for pixel, and follows a changed picture
// and text typed into an xterm there within a second. A wrong password ends with the
// authentication failure's own sentence, unlike any other failure.
#include "LogRecorder.h"
#include "PidFile.h"
#include "RDPTestSupport.h"
#include "ShadowPeer.h"
#include "XrdpScreen.h"

#include "core/KLogger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace rdptest;
using namespace xrdpscreen;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

#if VELMORA_TSAN
// The thread checker slows every access several times over.
constexpr double kFollowLimit = 10.0;
#else
constexpr double kFollowLimit = 1.0;
#endif

struct ShadowCase {
    const char* name;
    const char* portKey;
    const char* flag;  // an entry switch the case turns on, or null
};

const ShadowCase kCases[] = {
    {"Tls", "SHADOW_TLS_PORT", nullptr},
    {"Nla", "SHADOW_NLA_PORT", nullptr},
    {"StandardSecurityOnly", "SHADOW_RDP_PORT", nullptr},
    {"GraphicsPipelineWithoutH264", "SHADOW_TLS_PORT", "rdp.enableEGFX"},
    {"RemoteFX", "SHADOW_TLS_PORT", "rdp.enableRemoteFX"},
    {"NSCodec", "SHADOW_TLS_PORT", "rdp.enableNSCodec"},
};

KSmartPtr<RDPSettings> shadowEntry(const ShadowPeer& peer, const char* portKey, const std::string& password) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port(portKey));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", password.c_str());
    setCustomDesktopSize(entry.get(), kWidth, kHeight);
    return entry;
}

std::string grabBase(const ShadowPeer& peer) { return peer.runDirectory + "/grab-" + std::to_string(getpid()); }

bool grabShadowScreen(const ShadowPeer& peer, Picture* picture, std::string* why) {
    return grabDisplay(peer.display(), "", grabBase(peer), picture, why);
}

int64_t differing(const Picture& shown, const Picture& expected) {
    if (shown.width != expected.width || shown.height != expected.height)
        return -1;
    int64_t count = 0;
    for (size_t i = 0; i < shown.pixels.size(); i++)
        count += shown.pixels[i] != expected.pixels[i] ? 1 : 0;
    return count;
}

int run(const std::string& command) { return std::system(command.c_str()); }

// Where the test keeps the process id of the xterm it opens on the server's screen.
std::string xtermPidFile(const ShadowPeer& peer) { return grabBase(peer) + "-xterm.pid"; }

// The server's screen as the peer script left it: the known picture, nothing over it.
void restoreScreen(const ShadowPeer& peer) {
    const std::string pidFile = xtermPidFile(peer);
    pidfile::stop(pidFile);
    run("rm -f '" + pidFile + "'");
    run("DISPLAY=" + peer.display() + " display -window root '" + peer.value("SHADOW_PATTERN") + "' >/dev/null 2>&1");
}

class RDPSessionShadow : public ::testing::TestWithParam<ShadowCase> {
protected:
    void TearDown() override {
        if (shadowPeer().ready)
            restoreScreen(shadowPeer());
    }
};

}  // namespace

TEST_P(RDPSessionShadow, ShowsTheServersScreenExactlyAndFollowsItsChanges) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    for (const char* tool :
         {"/usr/bin/xwd", "/usr/bin/display", "/usr/bin/convert", "/usr/bin/xdotool", "/usr/bin/xterm"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    const ShadowCase& c = GetParam();
    // A recorder of this test's own: an earlier test may have let the shared logger go.
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    struct Release {
        ~Release() { KLogger::release(); }
    } release;
    KSmartPtr<RDPSettings> entry = shadowEntry(peer, c.portKey, peer.value("PEER_PASSWORD"));
    if (c.flag)
        entry->setBoolForKey(true, KString::stringWithUTF8String(c.flag));
    // The pipeline's pictures then come in the codecs other than H.264.
    if (c.flag && std::string(c.flag) == "rdp.enableEGFX")
        entry->setBoolForKey(true, KSTR("rdp.disableEGFXH264"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    SessionEnding ending{rdp};
    ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames.load() >= 1 || rdp->isFinished(); }, 40))
        << "no first frame: " << errorOf(rdp);
    ASSERT_FALSE(rdp->isFinished()) << errorOf(rdp);
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultOK}));
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);

    Picture expected;
    Picture shown;
    std::string why;
    int64_t count = -1;
    waitUntil(
        [&] {
            if (!grabShadowScreen(peer, &expected, &why) || !readFrameBuffer(frameBuffer.get(), &shown))
                return false;
            count = differing(shown, expected);
            return count == 0;
        },
        30);
    ASSERT_FALSE(expected.pixels.empty()) << "the server's screen could not be grabbed: " << why;
    if (count != 0) {
        writePPM(shown, grabBase(peer) + "-" + c.name + "-shown.ppm");
        writePPM(expected, grabBase(peer) + "-" + c.name + "-server.ppm");
    }
    ASSERT_EQ(count, 0) << "the frame buffer differs from the server's screen (-1: another size, " << shown.width << "x"
                        << shown.height << ")";
    // The server shows the known picture, of many colours: the match is not one of two plain screens.
    std::vector<uint32_t> colours = expected.pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 8) << "a plain picture on the server";

    // Until the server's screen differs from `before` (bounded), then until the frame buffer
    // shows it, both grabbed afresh each round: the seconds from the change to the match, or -1.
    auto follow = [&](const Picture& before, const char* what) -> double {
        const auto asked = std::chrono::steady_clock::now();
        while (grabShadowScreen(peer, &expected, &why) && expected.pixels == before.pixels) {
            if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(10))
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto changed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - changed < std::chrono::seconds(5)) {
            if (grabShadowScreen(peer, &expected, &why) && readFrameBuffer(frameBuffer.get(), &shown) &&
                differing(shown, expected) == 0)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - changed).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        writePPM(shown, grabBase(peer) + "-" + c.name + "-" + what + "-shown.ppm");
        writePPM(expected, grabBase(peer) + "-" + c.name + "-" + what + "-server.ppm");
        return -1;
    };
    const std::string env = "DISPLAY=" + peer.display();
    const std::string negated = grabBase(peer) + "-negated.ppm";
    ASSERT_EQ(run("convert '" + peer.value("SHADOW_PATTERN") + "' -negate '" + negated + "'"), 0);
    Picture before = expected;
    ASSERT_EQ(run(env + " display -window root '" + negated + "' >/dev/null 2>&1 || true"), 0);
    double followed = follow(before, "picture");
    EXPECT_GE(followed, 0) << "the changed picture was not followed";
    EXPECT_LE(followed, kFollowLimit) << "picture";
    std::printf("the session followed the changed picture in %.3f s (%s)\n", followed, c.name);

    // An xterm opens (waited for until the screen holds still), then text is typed into it.
    const std::string name = "velmora-shadow-" + std::to_string(getpid());
    ASSERT_EQ(run(env + " sh -c \"xterm -name " + name +
                  " -geometry 40x6+140+120 -bg white -fg black >/dev/null 2>&1 & echo \\$! >'" + xtermPidFile(peer) +
                  "'\""),
              0);
    pidfile::record(xtermPidFile(peer));
    ASSERT_EQ(run(env + " timeout 20 xdotool search --sync --onlyvisible --classname " + name + " >/dev/null"), 0);
    // The viewer shows what the server shows at the same moment, each compared with a fresh grab:
    // on a busy machine the xterm may still be drawing when a first grab looks settled.
    Picture still;
    const bool xtermShown = waitUntil(
        [&] {
            return grabShadowScreen(peer, &still, &why) && readFrameBuffer(frameBuffer.get(), &shown) &&
                   differing(shown, still) == 0;
        },
        20);
    if (!xtermShown) {
        writePPM(shown, grabBase(peer) + "-" + c.name + "-xterm-shown.ppm");
        writePPM(still, grabBase(peer) + "-" + c.name + "-xterm-server.ppm");
    }
    ASSERT_TRUE(xtermShown) << "the xterm was not shown";
    ASSERT_EQ(run(env + " sh -c 'xdotool search --onlyvisible --classname " + name +
                  " | head -n 1 | xargs -I{} xdotool windowfocus --sync {} type --delay 5 \"Velmora follows\"'"),
              0);
    followed = follow(still, "text");
    EXPECT_GE(followed, 0) << "the typed text was not followed";
    EXPECT_LE(followed, kFollowLimit) << "text";
    std::printf("the session followed the typed text in %.3f s (%s)\n", followed, c.name);
    EXPECT_EQ(rdp->state(), RDPConnection::stateRunning) << errorOf(rdp);
    // The pipeline's channel was opened and answered only where the entry asked for it.
    const bool pipeline = log->text().find("RecvCapsConfirmPdu") != std::string::npos;
    EXPECT_EQ(pipeline, c.flag && std::string(c.flag) == "rdp.enableEGFX");
}

INSTANTIATE_TEST_SUITE_P(Shadow, RDPSessionShadow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShadowCase>& param) { return param.param.name; });

// The server that takes NTLM's messages alone is reached after its refusal of SPNEGO's; the
// program says why it asked again.
TEST(RDPSessionShadowNLA, TheRightPasswordLogsOnWithBareNtlmMessages) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    struct Release {
        ~Release() { KLogger::release(); }
    } release;
    KSmartPtr<RDPSettings> entry = shadowEntry(peer, "SHADOW_NLA_PORT", peer.value("PEER_PASSWORD"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    SessionEnding ending{session.rdp};
    ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames.load() >= 1 || session.rdp->isFinished(); }, 40))
        << errorOf(session.rdp);
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultOK})) << errorOf(session.rdp);
    EXPECT_GT(session.rdp->paintCount(), 0);
    EXPECT_NE(log->text().find("connecting again with NTLM messages outside SPNEGO"), std::string::npos) << log->text();
    // One question for the certificate, though the client connected twice.
    EXPECT_EQ(session.observer->certificateChanged.size(), 1u);
}

// A wrong password is an authentication failure with its own sentence: neither the right
// password's outcome nor the text of any other failure.
TEST(RDPSessionShadowNLA, AWrongPasswordIsTheAuthenticationFailure) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    KSmartPtr<RDPSettings> entry = shadowEntry(peer, "SHADOW_NLA_PORT", "not-" + peer.value("PEER_PASSWORD"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty(); }, 40)) << errorOf(session.rdp);
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultRFBAuthFailed}));
    EXPECT_EQ(errorOf(session.rdp), "Authentication failed. Check the validity of the credentials.");
    EXPECT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 10));
    EXPECT_TRUE(session.observer->finishedList().empty());
    EXPECT_EQ(session.rdp->paintCount(), 0);
    session.rdp->cancel();
}
