// The wheel of a session against the tests' scripted server, as the mouse events it reads: a
// server whose input capability set announces the horizontal wheel gets the sideways turns as
// PTRFLAGS_HWHEEL events at the pointer (a turn to the left, positive in the viewer, as a
// negative rotation), one that does not gets only the vertical wheel, and the connection says
// which it is. A notch is a rotation of 120, a touchpad's small step one of its own size.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// The connection's lines saying that the server takes no horizontal wheel.
std::atomic<int> gNoHorizontalLines{0};

void countNoHorizontalLines(int32_t, const char* module, const void*, const char* message) {
    if (module && message && std::strcmp(module, "RDPConnection") == 0 &&
        std::strcmp(message, "server does not support horizontal scroll") == 0)
        gNoHorizontalLines++;
}

}  // namespace

TEST(RDPWheelScripted, TheHorizontalWheelGoesOnlyToAServerThatAnnouncesIt) {
    struct Row {
        const char* name;
        const char* inputFlags;
        bool horizontal;
        std::vector<std::string> expected;  // flags, x, y of each mouse event
        int noHorizontalLines;              // one for every scroll, vertical ones included
    } rows[] = {
        // 10 to the left (a notch), 10 to the right, 3.5 to the right (a touchpad's part, 42
        // eighths of a degree), then the vertical wheel up, which shows that everything sent
        // before it has arrived.
        {"announced", "0x13d", true, {"0x0588 30 40", "0x0478 31 41", "0x042a 32 42", "0x0278 0 0"}, 0},
        {"not announced", "0x3d", false, {"0x0278 0 0"}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RDPScriptedServer server;
        const std::string scenario = std::string(R"([{"step": "accept", "input-flags": ")") + row.inputFlags +
                                     R"("}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait-for", "prefix": "input mouse x=0 y=0 flags=0x0278", "timeout": 30},
                              {"step": "wait", "seconds": 1}, {"step": "close"}])";
        if (!server.start(scenario)) {
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
        setText(entry.get(), "rdp.username", "peer");
        setText(entry.get(), "rdp.password", "secret");
        setCustomDesktopSize(entry.get(), 800, 600);
        ObservedSession session;
        ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
        SessionEnding ending{session.rdp};
        ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames >= 1; }, 30)) << logOf(server);
        EXPECT_EQ(session.rdp->supportsHorizontalScroll(), row.horizontal);

        const size_t before = server.lines("input mouse").size();
        gNoHorizontalLines = 0;
        const KLogSink previous = setLogSink(&countNoHorizontalLines);
        EXPECT_EQ(session.rdp->sendScrollEvent(30, 40, false, 10.0f, 0.0f), KResultOK);
        EXPECT_EQ(session.rdp->sendScrollEvent(31, 41, false, -10.0f, 0.0f), KResultOK);
        EXPECT_EQ(session.rdp->sendScrollEvent(32, 42, false, -3.5f, 0.0f), KResultOK);
        EXPECT_EQ(session.rdp->sendScrollEvent(33, 43, false, 0.0f, 10.0f), KResultOK);
        setLogSink(previous);
        EXPECT_EQ(gNoHorizontalLines.load(), row.noHorizontalLines);
        ASSERT_TRUE(server.waitForLine("input mouse x=0 y=0 flags=0x0278", 20)) << logOf(server);
        std::vector<std::string> got;
        const std::vector<std::string> mice = server.lines("input mouse");
        for (size_t i = before; i < mice.size(); ++i)
            got.push_back(RDPScriptedServer::field(mice[i], "flags") + " " + RDPScriptedServer::field(mice[i], "x") +
                          " " + RDPScriptedServer::field(mice[i], "y"));
        EXPECT_EQ(got, row.expected) << logOf(server);
    }
}

// Any turn the connection is given goes in its size, 120 a notch (the connection counts tenths of
// a notch): a touchpad's steps of 15, 12 and 40 eighths of a degree as rotations of their own,
// a notch either way as one of 120, a turn of two and a half notches as two whole notches and
// the half, and the horizontal wheel the same at the pointer.
TEST(RDPWheelScripted, EveryTurnReachesTheServerInItsSize) {
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "input-flags": "0x13d"}, {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "wait-for", "prefix": "input mouse x=9 y=9", "timeout": 30},
                          {"step": "wait", "seconds": 1}, {"step": "close"}])")) {
        SKIP_OR_FAIL_IN_CI() << server.failure();
        return;
    }
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    setCustomDesktopSize(entry.get(), 800, 600);
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    SessionEnding ending{session.rdp};
    ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames >= 1; }, 30)) << logOf(server);
    struct Row {
        float dx, dy;
        std::vector<std::string> expected;  // flags, x, y of each mouse event
    } rows[] = {
        {0.0f, 1.25f, {"0x020f 0 0"}},
        {0.0f, 1.0f, {"0x020c 0 0"}},
        {0.0f, 40.0f / 12.0f, {"0x0228 0 0"}},
        {0.0f, 10.0f, {"0x0278 0 0"}},
        {0.0f, -10.0f, {"0x0388 0 0"}},
        {0.0f, -1.25f, {"0x03f1 0 0"}},
        {0.0f, 25.0f, {"0x0278 0 0", "0x0278 0 0", "0x023c 0 0"}},
        {1.25f, 0.0f, {"0x05f1 30 40"}},
        {-10.0f, 0.0f, {"0x0478 30 40"}},
    };
    const size_t before = server.lines("input mouse").size();
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        EXPECT_EQ(session.rdp->sendScrollEvent(30, 40, false, row.dx, row.dy), KResultOK);
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
    }
    // A move after them shows that everything sent before it has arrived.
    EXPECT_EQ(session.rdp->sendPointerEvent(0, 9, 9, false), KResultOK);
    ASSERT_TRUE(server.waitForLine("input mouse x=9 y=9", 20)) << logOf(server);
    std::vector<std::string> got;
    const std::vector<std::string> mice = server.lines("input mouse");
    for (size_t i = before; i < mice.size(); ++i) {
        const std::string flags = RDPScriptedServer::field(mice[i], "flags");
        if (flags != "0x0800")
            got.push_back(flags + " " + RDPScriptedServer::field(mice[i], "x") + " " +
                          RDPScriptedServer::field(mice[i], "y"));
    }
    EXPECT_EQ(got, expected) << logOf(server);
}
