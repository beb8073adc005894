// The entry's thumbnail as a user meets it: `velmora` opened on a stored entry of a TigerVNC
// server whose screen shows two coloured halves, under an X server of the test's own with
// openbox. The viewer window is closed from outside (the window manager's close message, then the
// X window destroyed), each in its own run of the program with the same home; after each, the
// entry's thumbnail in the data folder must be a picture of the server's screen as the session
// showed it last, and the next start must still find it there and show it in the computer list.
#include "AppTestEnvironment.h"
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "../vnc/VNCPeers.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// After the tests' headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "WindowManagerRequests.h"

namespace {

using programrun::waitUntil;

const char kEntryName[] = "Pictured";
const char kEntryUid[] = "3C9E1F7A-2B4D-4E6F-8A1C-5D7B9E0F2A4C";

struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("sessionthumbnail") {}
    bool start() {
        return startTigerVNC(*this, "none", std::to_string(peerPortBase() + 10)) && port("TIGERVNC_NONE_PORT") > 0;
    }
};

// Two windows of the server's own display over its whole screen, its left half one colour and its
// right half another; they stay while the test holds the connection.
class ServerPicture {
public:
    explicit ServerPicture(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {}
    ~ServerPicture() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ServerPicture(const ServerPicture&) = delete;
    ServerPicture& operator=(const ServerPicture&) = delete;

    bool paint(uint32_t left, uint32_t right) {
        if (!m_display)
            return false;
        const Window root = DefaultRootWindow(m_display);
        const int width = DisplayWidth(m_display, DefaultScreen(m_display));
        const int height = DisplayHeight(m_display, DefaultScreen(m_display));
        for (Window window : m_windows)
            XDestroyWindow(m_display, window);
        m_windows.clear();
        const uint32_t colours[2] = {left, right};
        for (int half = 0; half < 2; ++half) {
            XSetWindowAttributes attributes = {};
            attributes.override_redirect = True;
            attributes.background_pixel = colours[half];
            const Window window = XCreateWindow(m_display, root, half * width / 2, 0, unsigned(width / 2),
                                                unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                                CWOverrideRedirect | CWBackPixel, &attributes);
            XMapRaised(m_display, window);
            m_windows.push_back(window);
        }
        XSync(m_display, False);
        return true;
    }

private:
    Display* m_display;
    std::vector<Window> m_windows;
};

// Where two colours stand on an X screen: how many pixels show each and their mean column.
struct ColourSpots {
    size_t count[2] = {0, 0};
    double meanX[2] = {0, 0};
};

bool nearRGB(uint32_t pixel, uint32_t wanted);

ColourSpots findColours(const std::string& name, uint32_t first, uint32_t second) {
    ColourSpots spots;
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return spots;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &attributes))
        if (XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(attributes.width),
                                      unsigned(attributes.height), AllPlanes, ZPixmap)) {
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x) {
                    const uint32_t pixel = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
                    for (int which = 0; which < 2; ++which)
                        if (nearRGB(pixel, which == 0 ? first : second)) {
                            spots.meanX[which] += x;
                            ++spots.count[which];
                        }
                }
            XDestroyImage(image);
        }
    XCloseDisplay(display);
    for (int which = 0; which < 2; ++which)
        if (spots.count[which] > 0)
            spots.meanX[which] /= double(spots.count[which]);
    return spots;
}

// Whether a colour is within a lossy encoding's reach of another (0xRRGGBB).
bool nearRGB(uint32_t pixel, uint32_t wanted) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(wanted >> shift & 0xFF)) > 40)
            return false;
    return true;
}

bool near(QRgb pixel, uint32_t wanted) { return nearRGB(uint32_t(pixel) & 0xFFFFFF, wanted); }

class SessionThumbnailProgramTest : public StoredEntryProgramTest {
protected:
    SessionThumbnailProgramTest() : StoredEntryProgramTest(kEntryName) {}

    std::string thumbnailPath() const {
        return programhome::dataFolder(home()) + "/screenshots/thumb_" + kEntryUid + ".png";
    }

    // The viewer's window, titled with the entry's name as the connecting dialog before it is; 0
    // until that dialog has gone and the viewer's is the only one shown.
    unsigned long viewerWindow() const {
        if (count("closing initDialog.") == 0)
            return 0;
        std::istringstream found(xdotool(std::string("search --onlyvisible --name '^") + kEntryName + "$'"));
        unsigned long window = 0;
        unsigned long another = 0;
        found >> window;
        return found >> another ? 0 : window;
    }
};

}  // namespace

TEST_F(SessionThumbnailProgramTest, ClosingTheViewerFromOutsideKeepsTheSessionsLastPictureAsTheEntrysThumbnail) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start())
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    ASSERT_TRUE(programhome::writeVNCEntry(home(), kEntryName, kEntryUid, server.port("TIGERVNC_NONE_PORT")));
    ServerPicture picture(server.value("TIGERVNC_NONE_DISPLAY"));

    struct Row {
        const char* how;
        uint32_t left;
        uint32_t right;
        std::function<void(unsigned long)> close;
    };
    const std::vector<Row> rows = {
        {"the window manager's close message", 0xD02020, 0x2040E0,
         [&](unsigned long window) { askClose(m_xvfb.display(), window); }},
        {"the X window destroyed", 0x20C040, 0xE0C020,
         [&](unsigned long window) { xdotool("windowclose " + std::to_string(window)); }},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        ASSERT_TRUE(picture.paint(row.left, row.right));
        startProgram(++run);
        ASSERT_TRUE(waitUntil([&] { return count("fetched framebuffer.") > 0 || !m_program->running(); }, 60))
            << tail();
        ASSERT_TRUE(waitUntil([&] { return viewerWindow() != 0; }, 20)) << tail();
        // A start keeps the thumbnail of the run before.
        if (run > 1) {
            EXPECT_FALSE(QImage(QString::fromStdString(thumbnailPath())).isNull());
        }
        const unsigned long viewer = viewerWindow();
        ASSERT_NE(viewer, 0u) << tail();
        row.close(viewer);
        ASSERT_TRUE(waitUntil([&] { return count("0 connections now active") > 0; }, 20)) << tail();
        EXPECT_EQ(count("failed to capture screenshot"), 0u) << tail();
        EXPECT_EQ(count("saving thumbnail."), 1u) << tail();
        ASSERT_TRUE(m_program->running()) << tail();
        m_program.reset();

        // The server's two halves, fitted into 290 x 290 as the desktop's shape is.
        const QImage thumbnail(QString::fromStdString(thumbnailPath()));
        ASSERT_FALSE(thumbnail.isNull()) << thumbnailPath();
        EXPECT_EQ(thumbnail.width(), 290);
        EXPECT_LE(thumbnail.height(), 290);
        EXPECT_GT(thumbnail.height(), 100);
        size_t wrong = 0;
        size_t samples = 0;
        for (int y = 4; y < thumbnail.height() - 4; y += 9)
            for (int x = 4; x < thumbnail.width() - 4; x += 9) {
                if (std::abs(x - thumbnail.width() / 2) < 6)
                    continue;
                ++samples;
                if (!near(thumbnail.pixel(x, y), x < thumbnail.width() / 2 ? row.left : row.right))
                    ++wrong;
            }
        // The pointer may cover a few.
        EXPECT_LE(wrong, samples / 50) << "of " << samples << " samples";
    }

    // Started without an address, the program shows its computer list: the entry's row holds the
    // last session's picture, its two halves side by side.
    const Row& last = rows.back();
    startProgram(++run, false);
    ASSERT_TRUE(waitUntil([&] { return !xdotool("search --onlyvisible --name 'Computer list$'").empty(); }, 60))
        << tail();
    ColourSpots spots;
    EXPECT_TRUE(waitUntil(
        [&] {
            spots = findColours(m_xvfb.display(), last.left, last.right);
            return spots.count[0] > 100 && spots.count[1] > 100;
        },
        20))
        << spots.count[0] << " and " << spots.count[1] << " pixels of the two halves\n"
        << tail();
    EXPECT_LT(spots.meanX[0], spots.meanX[1]);
    // Nothing of the run before is shown.
    const ColourSpots before = findColours(m_xvfb.display(), rows.front().left, rows.front().right);
    EXPECT_LT(before.count[0] + before.count[1], 50u);
}
