// A real server's screen changing under a running session: the client's frame buffer follows
// the incremental updates after the root window was repainted, takes the new size after an
// xrandr resize, and the cursor pseudo-encoding delivers the pointer's image and its changes.
// The TigerVNC server of these tests is their own, since they change its screen.
#include "RFBServerSession.h"

#include "../KeFoundation/TestProcess.h"
#include "../support/PidFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// What the tests of the suite share about their one server. An empty skipReason means it is
// usable; a text there makes SetUp end the test before its body runs.
struct EventsServer {
    // Stays empty until the directory exists, which is how the teardown knows whether there is
    // something to stop and delete.
    std::string runDirectory;
    std::string display;
    int port = 0;
    std::string skipReason;
};

bool haveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// True once the condition holds, false after `seconds`.
bool waitUntil(double seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (!condition()) {
        // Looked at after a failed check, so the condition is tried at least once even with a
        // limit of zero, and the call can run over by one pause and one check.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Three bytes a pixel in the order red, green, blue, with no gap between rows: 800 by 600 gives
// 1440000 bytes. Each cast keeps the low byte, so 0x3366cc comes apart into 0x33, 0x66 and 0xcc.
PeerPicture solidPicture(int64_t width, int64_t height, uint32_t rgb) {
    PeerPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(size_t(width * height * 3));
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        picture.rgb[i] = uint8_t(rgb >> 16);
        picture.rgb[i + 1] = uint8_t(rgb >> 8);
        picture.rgb[i + 2] = uint8_t(rgb);
    }
    return picture;
}

std::string hexColour(uint32_t rgb) {
    // Room for the hash sign, six digits and the closing zero. The mask below keeps the number to
    // six digits and the padding keeps leading zeros, so 0x00aa55 becomes #00aa55.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xffffff));
    return text;
}

// Starts one server for the whole suite and keeps it in a static pointer, since a new fixture
// object is made for each test. Background, size and cursor carry over from test to test, so a
// test has to set or restore what matters.
class RFBServerEvents : public ::testing::Test {
protected:
    static EventsServer* server;

    static void SetUpTestSuite() {
        // Made before the first step that can fail, because SetUp and the teardown read it in
        // either case.
        server = new EventsServer;
        char pattern[] = "/tmp/velmora-vncevents-XXXXXX";
        if (!::mkdtemp(pattern)) {
            server->skipReason = "no run directory";
            return;
        }
        // Recorded before the steps that may still fail, so the teardown also clears up after
        // those.
        server->runDirectory = pattern;
        server->skipReason = missingPeerScript("start-vnc-tigervnc.sh");
        if (!server->skipReason.empty())
            return;
        VNCPeers own;
        own.runDirectory = server->runDirectory;
        const std::string base = std::to_string(peerPortBase());
        if (!startTigerVNC(own, "none", base)) {
            server->skipReason = "TigerVNC did not start, see " + peerStartLog(own.runDirectory);
            return;
        }
        server->port = own.port("TIGERVNC_NONE_PORT");
        server->display = own.value("TIGERVNC_NONE_DISPLAY");
        if (server->port <= 0 || server->display.empty())
            server->skipReason = "TigerVNC did not report its port, see " + peerStartLog(own.runDirectory);
    }
    static void TearDownTestSuite() {
        if (!server->runDirectory.empty()) {
            // stop.sh gets the run directory to go by, so it runs before the directory is deleted.
            // The time limit keeps a hanging stop from blocking the test program.
            run("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + server->runDirectory + "'");
            run("rm -rf '" + server->runDirectory + "'");
        }
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->skipReason.empty())
            SKIP_OR_FAIL_IN_CI() << server->skipReason;
    }

    // Runs an X client on the server's display; false (with the output traced) on failure.
    static bool onDisplay(const std::string& command) {
        // The timeout ends a client that hangs. It takes a program and its arguments, so a command
        // that needs shell syntax has to bring its own sh -c. Output is appended to the log, which
        // keeps that of earlier clients.
        const std::string line = "DISPLAY=" + server->display + " timeout 20 " + command + " >>'" +
                                 server->runDirectory + "/xclients.log' 2>&1";
        return std::system(line.c_str()) == 0;
    }

    // Xvnc paints the pointer into the frames of a client that did not put it where it is; a
    // client that did gets the cursor as a shape instead, so the frames show the screen alone.
    static void takePointer(ServerSession& session) {
        ASSERT_EQ(session.connection->sendPointerEvent(0, 5, 5, true), KResultOK);
    }

    // False while there is no frame buffer or it is still incomplete, which lets waitUntil poll it
    // from the start. The frame buffer is asked for anew on each call, so one that replaced the
    // earlier is seen too.
    static bool framebufferShows(ServerSession& session, const PeerPicture& picture, int bpp) {
        KSmartPtr<RFBFramebuffer> framebuffer = session.connection->framebuffer();
        if (!framebuffer || !framebuffer->isComplete())
            return false;
        const FrameComparison c = compareFramebufferWithPicture(framebuffer, picture, bpp);
        return c.problem.empty() && c.outside == 0;
    }
};

EventsServer* RFBServerEvents::server = nullptr;

struct UpdateCase {
    const char* encoding;
    int bpp;
    uint32_t colour;
};

}  // namespace

TEST_F(RFBServerEvents, RepaintsReachTheFramebuffer) {
    if (!haveTool("xsetroot"))
        SKIP_OR_FAIL_IN_CI() << "xsetroot is missing (Debian package x11-xserver-utils)";
    const UpdateCase cases[] = {
        {"", 32, 0x3366cc},     {"ZRLE", 32, 0xcc3300}, {"Hextile", 16, 0x00aa55},
        {"Tight", 8, 0xffcc00}, {"RRE", 16, 0x8040c0},  {"Tight", 32, 0x102030},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(std::string(*c.encoding ? c.encoding : "Raw") + " " + std::to_string(c.bpp) + " bpp");
        ServerSession session;
        session.open(serverEntry(server->port, 1, c.encoding, c.bpp, true));
        ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
        takePointer(session);
        // Each case paints a colour of its own, so a frame left from before cannot pass.
        ASSERT_TRUE(onDisplay("xsetroot -solid '" + hexColour(c.colour) + "'"));
        const PeerPicture expected = solidPicture(800, 600, c.colour);
        // xsetroot can return before the change has come over the connection, so the frame buffer
        // is polled.
        EXPECT_TRUE(waitUntil(10, [&] { return framebufferShows(session, expected, c.bpp); }))
            << describe(compareFramebufferWithPicture(session.connection->framebuffer(), expected, c.bpp));
        // A second change within the same session.
        ASSERT_TRUE(onDisplay("xsetroot -solid '" + hexColour(c.colour ^ 0xffffff) + "'"));
        // The exclusive or flips each bit of the colour, so 0x3366cc becomes 0xcc9933 and all
        // three channels change.
        const PeerPicture inverted = solidPicture(800, 600, c.colour ^ 0xffffff);
        EXPECT_TRUE(waitUntil(10, [&] { return framebufferShows(session, inverted, c.bpp); }))
            << describe(compareFramebufferWithPicture(session.connection->framebuffer(), inverted, c.bpp));
        EXPECT_EQ(session.recorder->count("error"), 0u);
        EXPECT_EQ(session.connection->state(), RFBConnection::stateRunning);
    }
}

TEST_F(RFBServerEvents, ADesktopResizeGivesTheFramebufferTheNewSize) {
    if (!haveTool("xrandr") || !haveTool("xsetroot"))
        SKIP_OR_FAIL_IN_CI() << "xrandr or xsetroot is missing (Debian package x11-xserver-utils)";
    struct Step {
        int64_t width, height;
        uint32_t colour;
    };
    // The last step goes back to 800 by 600, the size the repaint test expects from the shared
    // server.
    const Step steps[] = {{1024, 768, 0x204060}, {640, 480, 0x604020}, {800, 600, 0x406020}};
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(std::to_string(bpp) + " bpp");
        ServerSession session;
        session.open(serverEntry(server->port, 1, "ZRLE", bpp, true));
        ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
        takePointer(session);
        for (const Step& step : steps) {
            const std::string size = std::to_string(step.width) + "x" + std::to_string(step.height);
            SCOPED_TRACE(size);
            // Size first, then colour: waiting for the size line makes sure the client knows of
            // the resize before pictures are compared, and painting afterwards covers the whole
            // new area.
            ASSERT_TRUE(onDisplay("xrandr -s " + size));
            ASSERT_TRUE(session.recorder->waitFor("size " + size, 10))
                << testing::PrintToString(session.recorder->lines());
            ASSERT_TRUE(onDisplay("xsetroot -solid '" + hexColour(step.colour) + "'"));
            const PeerPicture expected = solidPicture(step.width, step.height, step.colour);
            EXPECT_TRUE(waitUntil(10, [&] { return framebufferShows(session, expected, bpp); }))
                << describe(compareFramebufferWithPicture(session.connection->framebuffer(), expected, bpp));
            KSmartPtr<RFBFramebuffer> framebuffer = session.connection->framebuffer();
            ASSERT_TRUE(framebuffer);
            EXPECT_EQ(framebuffer->physicalSize().width, step.width);
            EXPECT_EQ(framebuffer->physicalSize().height, step.height);
            EXPECT_EQ(session.renderer->desktopRect().width, step.width);
            EXPECT_EQ(session.renderer->desktopRect().height, step.height);
        }
        EXPECT_EQ(session.recorder->count("error"), 0u);
        EXPECT_EQ(session.connection->state(), RFBConnection::stateRunning);
    }
}

namespace {

// A copy of the cursor image at one moment, for comparing two of them. Without an image everything
// stays zero and empty. opaque counts pixels with a nonzero alpha byte, and pixels holds the rows
// without padding.
struct CursorShape {
    int64_t width = 0, height = 0;
    int64_t opaque = 0;
    std::vector<uint8_t> pixels;
};

CursorShape cursorShape(RFBConnection* connection) {
    CursorShape shape;
    KSmartPtr<KBitmap> image = connection->cursorImage();
    if (!image)
        return shape;
    shape.width = image->size().width;
    shape.height = image->size().height;
    const int64_t bytes = KBitmap::bytesPerPixelOfFormat(image->format());
    for (int64_t y = 0; y < shape.height; ++y) {
        const uint8_t* row = image->rowPointer(y);
        // Copies width times bytes and not the whole stride, so unused bytes at a row's end cannot
        // make equal images differ.
        shape.pixels.insert(shape.pixels.end(), row, row + shape.width * bytes);
        // Just four-byte formats have their alpha read, at byte 3 of the pixel; for others opaque
        // stays 0.
        for (int64_t x = 0; bytes == 4 && x < shape.width; ++x)
            shape.opaque += row[x * 4 + 3] != 0;
    }
    return shape;
}

}  // namespace

TEST_F(RFBServerEvents, TheCursorPseudoEncodingDeliversTheCursor) {
    if (!haveTool("xsetroot"))
        SKIP_OR_FAIL_IN_CI() << "xsetroot is missing (Debian package x11-xserver-utils)";
    ASSERT_TRUE(onDisplay("xsetroot -cursor_name left_ptr"));
    {
        SCOPED_TRACE("offered");
        ServerSession session;
        session.open(serverEntry(server->port, 1, "ZRLE", 32, true));
        ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
        // Xvnc hides the cursor (an empty shape) until the client has put the pointer somewhere.
        ASSERT_EQ(session.connection->sendPointerEvent(0, 200, 200, true), KResultOK);
        ASSERT_TRUE(session.recorder->waitFor("shape", 10)) << testing::PrintToString(session.recorder->lines());
        const CursorShape first = cursorShape(session.connection.get());
        EXPECT_LE(first.width, 256);
        EXPECT_LE(first.height, 256);
        EXPECT_GT(first.opaque, 0);
        // An arrow leaves part of its rectangle transparent. If all pixels were opaque, the mask
        // that comes with the cursor would have been lost.
        EXPECT_LT(first.opaque, first.width * first.height);
        // A new root cursor arrives as a new image.
        ASSERT_TRUE(onDisplay("xsetroot -cursor_name watch"));
        EXPECT_TRUE(waitUntil(10, [&] {
            const CursorShape now = cursorShape(session.connection.get());
            // Without the width check a missing image would count as a change, because an empty
            // shape also differs from the first.
            return now.width > 0 &&
                   (now.width != first.width || now.height != first.height || now.pixels != first.pixels);
        }));
        EXPECT_GT(cursorShape(session.connection.get()).opaque, 0);
        EXPECT_EQ(session.recorder->count("error"), 0u);
    }
    {
        SCOPED_TRACE("not offered");
        ServerSession session;
        session.open(serverEntry(server->port, 1, "ZRLE", 32, false));
        ASSERT_TRUE(session.recorder->waitFor("established", 20));
        // Moving the pointer and changing the cursor are what bring a shape when the encoding is
        // offered, so both happen before its absence is checked.
        ASSERT_EQ(session.connection->sendPointerEvent(0, 300, 300, true), KResultOK);
        ASSERT_TRUE(onDisplay("xsetroot -cursor_name left_ptr"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The session's own arrow stays.
        EXPECT_EQ(session.recorder->count("shape"), 0u);
        EXPECT_EQ(cursorShape(session.connection.get()).width, 24);
    }
}

TEST(RFBServerEventsX11VNC, TheCursorPseudoEncodingDeliversTheCursor) {
    SKIP_WITHOUT_VNC_PEERS();
    const int port = vncPeers().port("X11VNC_NOPW_PORT");
    ASSERT_GT(port, 0) << "see " << peerStartLog(vncPeers().runDirectory);
    ServerSession session;
    session.open(serverEntry(port, 1, "Tight", 16, true));
    ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
    ASSERT_TRUE(session.recorder->waitFor("shape", 10)) << testing::PrintToString(session.recorder->lines());
    const CursorShape shape = cursorShape(session.connection.get());
    EXPECT_LE(shape.width, 256);
    // cursorShape counts opaque pixels in four-byte images alone, so this also shows that a 16 bpp
    // session gives its cursor in such a format.
    EXPECT_GT(shape.opaque, 0);
}

namespace {

// Collects standard output in pieces of up to 255 characters, so longer lines are put together
// again. A command that cannot be started gives an empty text, the same as one that prints
// nothing.
std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

// Reads text such as WIDTH=98: the number starts one past the equals sign and ends at the first
// character that is not a digit. A missing key gives -1. The first occurrence counts, even at the
// end of a longer name.
int64_t shellValue(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size() + 1);
}

// The frame buffer's pixels of a rectangle, row after row, in the bitmap's own format.
std::vector<uint8_t> framebufferRegion(RFBConnection* connection, KIntRect rect) {
    std::vector<uint8_t> pixels;
    KSmartPtr<RFBFramebuffer> framebuffer = connection->framebuffer();
    if (!framebuffer)
        return pixels;
    // Holds the frame buffer's mutex while rows are copied; the caller gets a copy that stays
    // valid afterwards. Declared after the smart pointer, the lock is released before that
    // reference goes.
    KLocker<KRecursiveMutex> lock(framebuffer->mutex());
    KBitmap* bitmap = framebuffer->bitmap();
    // A rectangle past the right or lower edge gives an empty result, which callers must tell from
    // real pixels. x and y must not be negative.
    if (!bitmap || rect.x + rect.width > bitmap->size().width || rect.y + rect.height > bitmap->size().height)
        return pixels;
    const int64_t bytes = KBitmap::bytesPerPixelOfFormat(bitmap->format());
    for (int64_t y = rect.y; y < rect.y + rect.height; ++y) {
        const uint8_t* row = bitmap->rowPointer(y) + rect.x * bytes;
        pixels.insert(pixels.end(), row, row + rect.width * bytes);
    }
    return pixels;
}

}  // namespace

// TigerVNC sends a moved window as CopyRect when the client offers it (every session does).
TEST_F(RFBServerEvents, AMovedWindowArrivesAtItsNewPlace) {
    if (!haveTool("xsetroot") || !haveTool("xdotool") || !haveTool("xmessage"))
        SKIP_OR_FAIL_IN_CI()
            << "xsetroot, xdotool or xmessage is missing (Debian packages x11-xserver-utils, xdotool, x11-utils)";
    const uint32_t background = 0x224466;
    ASSERT_TRUE(onDisplay("xsetroot -solid '" + hexColour(background) + "'"));
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(std::to_string(bpp) + " bpp");
        ServerSession session;
        session.open(serverEntry(server->port, 1, "", bpp, true));
        ASSERT_TRUE(session.recorder->waitFor("established", 20)) << testing::PrintToString(session.recorder->lines());
        takePointer(session);
        const std::string pidFile = server->runDirectory + "/xmessage.pid";
        // The window goes away by itself after 30 s should the test stop early.
        ASSERT_TRUE(onDisplay("sh -c 'xmessage -geometry +40+40 -timeout 30 copied & echo $! >\"" + pidFile + "\"'"));
        pidfile::record(pidFile);
        const std::string display = "DISPLAY=" + server->display + " timeout 10 xdotool ";
        std::string window =
            commandOutput(display + "search --sync --onlyvisible --class Xmessage 2>/dev/null | head -n 1");
        // The number goes into the middle of later command lines, where a line break would cut
        // them in two.
        while (!window.empty() && (window.back() == '\n' || window.back() == ' '))
            window.pop_back();
        ASSERT_FALSE(window.empty()) << "xmessage did not show its window";
        const std::string geometry = commandOutput(display + "getwindowgeometry --shell " + window);
        // The window's size with its 1-pixel border.
        const KIntRect before{40, 40, shellValue(geometry, "WIDTH") + 2, shellValue(geometry, "HEIGHT") + 2};
        // A missing WIDTH gives -1 + 2 = 1 and is caught here too.
        ASSERT_GT(before.width, 2) << geometry;
        const PeerPicture empty = solidPicture(before.width, before.height, background);
        std::vector<uint8_t> emptyPixels;
        std::vector<uint8_t> shown;
        // The window has arrived once its place no longer shows the background alone.
        ASSERT_TRUE(waitUntil(10, [&] {
            shown = framebufferRegion(session.connection.get(), before);
            // The patch of plain background comes from the frame buffer itself, so it has the
            // session's pixel format without converting a colour. On the 800 by 600 screen it fits
            // a window of up to 100 by 100; a larger one would give an empty patch.
            const KIntRect corner{700, 500, before.width, before.height};
            emptyPixels = framebufferRegion(session.connection.get(), corner);
            return !shown.empty() && shown != emptyPixels;
        }));
        // Let the window finish drawing before its picture is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Taken again, because the poll may have stopped at a half-drawn window.
        shown = framebufferRegion(session.connection.get(), before);
        // Clear of the old place and of the background patch, so the moved window cannot disturb
        // either comparison.
        const KIntRect after{500, 380, before.width, before.height};
        ASSERT_TRUE(onDisplay("xdotool windowmove " + window + " 500 380"));
        // Both halves are needed: the window must show byte for byte at the new place, and the old
        // one must be plain background again.
        EXPECT_TRUE(waitUntil(10, [&] {
            return framebufferRegion(session.connection.get(), after) == shown &&
                   framebufferRegion(session.connection.get(), before) == emptyPixels;
        }));
        // The next pass searches for the same window class, so this window has to be gone by then.
        pidfile::stop(pidFile);
        EXPECT_EQ(session.recorder->count("error"), 0u);
    }
}
