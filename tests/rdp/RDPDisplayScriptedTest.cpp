// The display of a session against the tests' scripted RDP server: uncompressed bitmap updates
// (bottom-up rows, in bands of a few rows a PDU) in the connection's frame buffer the right way
// up, and a server-side resize (Deactivate All, then a Demand Active with another desktop size)
// giving a frame buffer of the new size with the picture drawn after it, input given while the
// session is deactivated waiting for the new activation without ending the session.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "XrdpScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace rdptest;
using namespace xrdpscreen;

namespace {

// The frame buffer at `width` x `height`, rows above (height + 1) / 2 in `top` and the others in
// `bottom`, as the scripted server's bitmap step draws them; the first differing pixel in `why`.
bool showsTwoColours(RFBFramebuffer* frameBuffer, int width, int height, uint32_t top, uint32_t bottom,
                     std::string* why) {
    Picture shown;
    if (!readFrameBuffer(frameBuffer, &shown)) {
        *why = "no frame buffer";
        return false;
    }
    if (shown.width != width || shown.height != height) {
        *why = "size " + std::to_string(shown.width) + "x" + std::to_string(shown.height);
        return false;
    }
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const uint32_t expected = y < (height + 1) / 2 ? top : bottom;
            if (shown.at(x, y) != expected) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X, not %06X", x, y, unsigned(shown.at(x, y)),
                              unsigned(expected));
                *why = text;
                return false;
            }
        }
    return true;
}

// The scripted server's entry: its test login and a 640 x 480 desktop.
KSmartPtr<RDPSettings> scriptedEntry(int port) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", port);
    setText(entry.get(), "rdp.username", "tester");
    setText(entry.get(), "rdp.password", "secret");
    setCustomDesktopSize(entry.get(), 640, 480);
    return entry;
}

// Whether the connection's frame buffer comes to show `top` over `bottom` at `width` x `height`
// within 30 seconds; the last difference seen in `why`.
bool showsTwoColoursSoon(RDPConnection* rdp, int width, int height, uint32_t top, uint32_t bottom, std::string* why) {
    return waitUntil(
        [&] {
            KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
            return frameBuffer && showsTwoColours(frameBuffer.get(), width, height, top, bottom, why);
        },
        30);
}

}  // namespace

TEST(RDPDisplayScripted, BitmapsShowTheRightWayUpAndAServerResizeGivesTheNewDesktop) {
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 640, "height": 480},
                          {"step": "bitmap", "width": 640, "height": 480, "color": "#ff0000",
                           "bottom-color": "#0000ff"},
                          {"step": "wait-for", "prefix": "input key", "count": 1, "timeout": 30},
                          {"step": "reactivate", "width": 800, "height": 560},
                          {"step": "bitmap", "width": 800, "height": 560, "bpp": 16, "color": "#ffff00",
                           "bottom-color": "#00ffff"},
                          {"step": "wait", "seconds": 30}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    KSmartPtr<RDPSettings> entry = scriptedEntry(server.port());
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    RecordingObserver* observer = session.observer.get();
    SessionEnding ending{rdp};

    // 640 by 480 at 32 bits: bands of six rows, each sent bottom row first; red above blue
    // also shows the red and blue bytes of each pixel in their places.
    std::string why;
    EXPECT_TRUE(showsTwoColoursSoon(rdp, 640, 480, 0xFF0000, 0x0000FF, &why)) << why << "\n" << logOf(server);

    // A key makes the server reactivate the session at 800 by 560 and draw it at 16 bits, in
    // colours whose 5- and 6-bit channels widen to what was asked.
    EXPECT_EQ(rdp->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    EXPECT_EQ(rdp->sendKeyEvent(0x61, false, 0, 0), KResultOK);
    ASSERT_TRUE(server.waitForLines("active", 2, 30)) << logOf(server) << server.diagnostics();
    EXPECT_TRUE(showsTwoColoursSoon(rdp, 800, 560, 0xFFFF00, 0x00FFFF, &why)) << why << "\n" << logOf(server);
    EXPECT_EQ(rdp->desktopSize().width, 800);
    EXPECT_EQ(rdp->desktopSize().height, 560);
    EXPECT_TRUE(observer->finishedList().empty());
}

// Input that comes while the server has the session deactivated (after Deactivate All, before the
// new Demand Active) is not sent then, and it does not end the session: it reaches the server
// once the client has confirmed the new activation, and the session goes on at the new size.
TEST(RDPDisplayScripted, InputDuringAReactivationWaitsForItAndKeepsTheSession) {
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 640, "height": 480},
                          {"step": "bitmap", "width": 640, "height": 480, "color": "#ff0000",
                           "bottom-color": "#0000ff"},
                          {"step": "wait-for", "prefix": "input key", "count": 1, "timeout": 30},
                          {"step": "reactivate", "width": 800, "height": 560, "pause": 2},
                          {"step": "bitmap", "width": 800, "height": 560, "color": "#00c000",
                           "bottom-color": "#ffff00"},
                          {"step": "wait", "seconds": 30}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    KSmartPtr<RDPSettings> entry = scriptedEntry(server.port());
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    RecordingObserver* observer = session.observer.get();
    SessionEnding ending{rdp};

    std::string why;
    ASSERT_TRUE(showsTwoColoursSoon(rdp, 640, 480, 0xFF0000, 0x0000FF, &why)) << why << "\n" << logOf(server);

    // The key's press makes the server deactivate the session; its release and a pointer move
    // are queued while the session waits for the new Demand Active.
    EXPECT_EQ(rdp->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    ASSERT_TRUE(server.waitForLines("sent reactivate", 1, 30)) << logOf(server);
    EXPECT_EQ(rdp->sendKeyEvent(0x61, false, 0, 0), KResultOK);
    EXPECT_EQ(rdp->sendPointerEvent(0, 10, 20, true), KResultOK);
    ASSERT_TRUE(server.waitForLines("active", 2, 30)) << logOf(server) << server.diagnostics();
    EXPECT_TRUE(showsTwoColoursSoon(rdp, 800, 560, 0x00C000, 0xFFFF00, &why)) << why << "\n" << logOf(server);

    // Nothing of it was lost: the release and the move follow the press, in their order.
    ASSERT_TRUE(server.waitForLines("input mouse x=10 y=20", 1, 30)) << logOf(server);
    const std::vector<std::string> input = server.lines("input ");
    std::vector<std::string> sent;
    for (const std::string& line : input)
        if (line.rfind("input key", 0) == 0 || line.rfind("input mouse", 0) == 0)
            sent.push_back(line.rfind("input key", 0) == 0
                               ? RDPScriptedServer::field(line, "sc") + "/" + RDPScriptedServer::field(line, "down")
                               : line.substr(0, line.find(" flags")));
    EXPECT_EQ(sent, (std::vector<std::string>{"0x1e/1", "0x1e/0", "input mouse x=10 y=20"})) << logOf(server);
    EXPECT_TRUE(observer->finishedList().empty()) << logOf(server);
}

// A bitmap whose data does not decode is drawn black in its rectangle, and orders that name
// cache entries the client never had are dropped: the picture around them stays, and the session
// goes on to draw what comes next.
TEST(RDPDisplayScripted, AnUndecodableBitmapShowsBlackAndOrdersNamingNoCacheEntryAreDropped) {
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 640, "height": 480},
                          {"step": "bitmap", "width": 640, "height": 480, "color": "#ff0000",
                           "bottom-color": "#0000ff"},
                          {"step": "hostile", "kind": "bitmap-interleaved-run"},
                          {"step": "hostile", "kind": "order-memblt-cell"},
                          {"step": "hostile", "kind": "order-memblt-offscreen"},
                          {"step": "wait-for", "prefix": "input key", "count": 1, "timeout": 30},
                          {"step": "bitmap", "width": 640, "height": 480, "color": "#00c000",
                           "bottom-color": "#ffff00"},
                          {"step": "wait", "seconds": 30}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    KSmartPtr<RDPSettings> entry = scriptedEntry(server.port());
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    RecordingObserver* observer = session.observer.get();
    SessionEnding ending{rdp};

    // The 4 x 4 bitmap at the top left is black; the red and blue picture around it stays.
    std::string why;
    const bool shown = waitUntil(
        [&] {
            KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
            Picture picture;
            if (!frameBuffer || !readFrameBuffer(frameBuffer.get(), &picture) || picture.width != 640)
                return false;
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) {
                    const uint32_t expected = x < 4 && y < 4 ? 0 : 0xFF0000;
                    if (picture.at(x, y) != expected) {
                        char text[64];
                        std::snprintf(text, sizeof text, "(%d, %d) is %06X", x, y, unsigned(picture.at(x, y)));
                        why = text;
                        return false;
                    }
                }
            return picture.at(639, 479) == 0x0000FF;
        },
        30);
    EXPECT_TRUE(shown) << why << "\n" << logOf(server);

    EXPECT_EQ(rdp->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    EXPECT_EQ(rdp->sendKeyEvent(0x61, false, 0, 0), KResultOK);
    EXPECT_TRUE(showsTwoColoursSoon(rdp, 640, 480, 0x00C000, 0xFFFF00, &why)) << why << "\n" << logOf(server);
    EXPECT_TRUE(observer->finishedList().empty());
}
