// A viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1, whose streams have the size the viewer asks for. A display the server scales down
// keeps its place and size on the screen: its smaller picture is stretched over it. A server that
// made its desktop at a size of its own (hasCustom) is shown at that size, one to one.
#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"

#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "VLRemoteConnectionVLP.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const int kSessionWait = 60000;
const int kWidth = 160, kHeight = 100;
// Asked for at half the scale: 0.6 of each side.
const int kScaledWidth = 96, kScaledHeight = 60;
// Decibels of the stretched picture against the peer's picture stretched here; a picture shown
// at its own size in the area's corner stays far below.
const double kStretchedBound = 20;
// One to one: only the lossy tiles of the stream differ.
const double kExactBound = 30;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The peer's RGB picture of `width` x `height` sampled at (x, y) of an area `areaWidth` x
// `areaHeight` it is stretched over: bilinear, or the nearest pixel.
double sample(const std::string& picture, int width, int height, int areaWidth, int areaHeight, int x, int y, int c,
              bool bilinear) {
    const double sx = (x + 0.5) * width / areaWidth - 0.5, sy = (y + 0.5) * height / areaHeight - 0.5;
    const auto at = [&](int px, int py) {
        px = std::max(0, std::min(px, width - 1));
        py = std::max(0, std::min(py, height - 1));
        return double(uint8_t(picture[3 * (size_t(py) * size_t(width) + size_t(px)) + size_t(c)]));
    };
    if (!bilinear)
        return at(int(std::floor(sx + 0.5)), int(std::floor(sy + 0.5)));
    const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    const double fx = sx - x0, fy = sy - y0;
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
           fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
}

// Where the frame lies on the test display as the X server has it, with room all round for its
// window manager's title bar and border; empty when it cannot be read.
QRect frameOnScreen(QWidget* frame) {
    QRect rect;
    Display* display = XOpenDisplay(testDisplay().c_str());
    if (!display)
        return rect;
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, Window(frame->winId()), &attributes) &&
        XTranslateCoordinates(display, Window(frame->winId()), DefaultRootWindow(display), 0, 0, &x, &y, &child))
        rect = QRect(x, y, attributes.width, attributes.height).adjusted(-40, -40, 40, 40);
    XCloseDisplay(display);
    return rect;
}

// The peak signal-to-noise ratio, in dB, of the grab's `areaWidth` x `areaHeight` pixels at
// (left, top) against the peer's picture stretched over them (the better of bilinear and nearest
// sampling: the renderer's filtering decides which it is closer to); 0 when either is missing.
double stretchedPSNR(const std::vector<uint32_t>& grab, int grabWidth, int grabHeight, int left, int areaWidth,
                     int areaHeight, const std::string& picture, int width, int height, int top = 0) {
    if (grab.empty() || grabWidth < left + areaWidth || grabHeight < top + areaHeight ||
        picture.size() != size_t(width) * size_t(height) * 3)
        return 0;
    double best = 0;
    for (bool bilinear : {true, false}) {
        double error = 0;
        for (int y = 0; y < areaHeight; ++y)
            for (int x = 0; x < areaWidth; ++x) {
                const uint32_t shown = grab[size_t(top + y) * size_t(grabWidth) + size_t(left + x)];
                for (int c = 0; c < 3; ++c) {
                    const double d = double((shown >> (16 - 8 * c)) & 0xFF) -
                                     sample(picture, width, height, areaWidth, areaHeight, x, y, c, bilinear);
                    error += d * d;
                }
            }
        const double mean = error / (3.0 * areaWidth * areaHeight);
        best = std::max(best, 10 * std::log10(255.0 * 255.0 / std::max(mean, 1e-9)));
    }
    return best;
}

class ViewerScaledVideo : public VUNEViewerFixture {
protected:
    // Opens the viewer on the peer started with m_options, showing `active`.
    void open(uint32_t active, bool scaling) {
        m_options.videoSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        m_options.videoHonourSize = true;
        ASSERT_NO_FATAL_FAILURE(openViewer("scaled", active, kSessionWait, [&](VLPSettings* entry) {
            entry->setBoolForKey(scaling, KSTR("vlp.enableScaling"));
        }));
    }

    void furtherDisplayScaledDown(uint32_t active);

    // The peer's latest KVS picture of a display, once it has the size.
    std::string picture(int display, int width, int height) {
        const std::string bytes =
            readFile(m_peer.runDirectory() + "/video-expected-d" + std::to_string(display) + ".rgb");
        return bytes.size() == size_t(width) * size_t(height) * 3 ? bytes : std::string();
    }

    // Waits until the window's area at (left, 0), `areaWidth` x `areaHeight`, matches the
    // display's picture of `width` x `height` stretched over it to `bound` dB; the last figure.
    // A window taller than its desktop (the window's least height) shows it lower down: the
    // area is looked for in the rows the window has to spare.
    double waitForStretched(VLQtViewerWindow* session, int left, int areaWidth, int areaHeight, int display, int width,
                            int height, double bound) {
        double seen = 0;
        pumpUntil(
            [&] {
                int w = 0, h = 0;
                const std::vector<uint32_t> area = grabSessionArea(session, &w, &h);
                const std::string shown = picture(display, width, height);
                seen = 0;
                for (int top = 0; top <= std::max(0, h - areaHeight); ++top)
                    seen = std::max(seen,
                                    stretchedPSNR(area, w, h, left, areaWidth, areaHeight, shown, width, height, top));
                return seen >= bound;
            },
            20000);
        return seen;
    }
};

TEST_F(ViewerScaledVideo, AStreamScaledDownCoversTheDisplaysAreaStretched) {
    ASSERT_NO_FATAL_FAILURE(open(1, true));
    if (IsSkipped())
        return;
    VLQtViewerWindow* session = m_viewer->frames().front()->session();
    KSmartPtr<RFBFramebuffer> fb = m_connection->mainFrameBuffer();
    const auto desktopIs = [&](int width, int height) {
        return session->renderer()->desktopRect().width == width && session->renderer()->desktopRect().height == height;
    };
    ASSERT_TRUE(pumpUntil([&] { return desktopIs(kWidth, kHeight); }, 20000))
        << session->renderer()->desktopRect().width << "x" << session->renderer()->desktopRect().height;
    const double full = waitForStretched(session, 0, kWidth, kHeight, 1, kWidth, kHeight, kExactBound);
    EXPECT_GE(full, kExactBound);
    // The server's scale of one half: a stream of 96 x 60, with the frame buffer's scale 0.6,
    // shown over the same 160 x 100 as before.
    EXPECT_EQ(KResultOK, m_connection->setServerScale(1, 0.5));
    ASSERT_TRUE(pumpUntil([&] { return fb->size().width == kScaledWidth && fb->scale() == 0.6; }, 20000))
        << fb->size().width << " " << fb->scale();
    const double stretched =
        waitForStretched(session, 0, kWidth, kHeight, 1, kScaledWidth, kScaledHeight, kStretchedBound);
    EXPECT_GE(stretched, kStretchedBound) << m_peer.logText();
    EXPECT_TRUE(desktopIs(kWidth, kHeight))
        << session->renderer()->desktopRect().width << "x" << session->renderer()->desktopRect().height;
    // Shown at its own size in the corner, the picture would not match the stretched one.
    int w = 0, h = 0;
    const std::vector<uint32_t> area = grabSessionArea(session, &w, &h);
    const double small = stretchedPSNR(area, w, h, 0, kScaledWidth, kScaledHeight,
                                       picture(1, kScaledWidth, kScaledHeight), kScaledWidth, kScaledHeight);
    std::printf("scaled stream shown stretched: %.1f dB (at full scale %.1f dB; as if shown small %.1f dB)\n",
                stretched, full, small);
    EXPECT_LT(small, stretched);
    // Back at the full scale: one to one again.
    EXPECT_EQ(KResultOK, m_connection->setServerScale(1, 1.0));
    ASSERT_TRUE(pumpUntil([&] { return fb->size().width == kWidth && fb->scale() == 1.0; }, 20000))
        << fb->size().width << " " << fb->scale();
    EXPECT_GE(waitForStretched(session, 0, kWidth, kHeight, 1, kWidth, kHeight, kExactBound), kExactBound);
    EXPECT_TRUE(desktopIs(kWidth, kHeight));
}

// The server made its desktop of 96 x 60 for the viewer: narrower than the display it reports,
// but the desktop itself, shown at its size one to one (not stretched as a scaled stream is).
TEST_F(ViewerScaledVideo, ADesktopTheServerMadeIsShownAtItsOwnSize) {
    m_options.videoCustom = std::to_string(kScaledWidth) + "x" + std::to_string(kScaledHeight);
    ASSERT_NO_FATAL_FAILURE(open(1, false));
    if (IsSkipped())
        return;
    VLQtViewerWindow* session = m_viewer->frames().front()->session();
    KSmartPtr<RFBFramebuffer> fb = m_connection->mainFrameBuffer();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return session->renderer()->desktopRect().width == kScaledWidth &&
                   session->renderer()->desktopRect().height == kScaledHeight;
        },
        20000))
        << session->renderer()->desktopRect().width << "x" << session->renderer()->desktopRect().height;
    EXPECT_EQ(kScaledWidth, fb->size().width);
    EXPECT_EQ(1.0, fb->scale());
    const double shown =
        waitForStretched(session, 0, kScaledWidth, kScaledHeight, 1, kScaledWidth, kScaledHeight, kExactBound);
    std::printf("desktop the server made, one to one: %.1f dB\n", shown);
    EXPECT_GE(shown, kExactBound) << m_peer.logText();
}

// The second display scaled down, in one view or in a window of its own: its frame buffer gets
// the scale, and its picture still covers where the display lies; the main display is untouched.
void ViewerScaledVideo::furtherDisplayScaledDown(uint32_t active) {
    m_options.videoDisplays = 2;
    ASSERT_NO_FATAL_FAILURE(open(active, true));
    if (IsSkipped())
        return;
    ASSERT_TRUE(pumpUntil([&] { return m_connection->furtherFramesShown() >= 1; }, kSessionWait)) << m_peer.logText();
    const bool merged = active == 0xFFFFFFFFu;
    ASSERT_TRUE(pumpUntil([&] { return m_viewer->frames().size() == (merged ? 1u : 2u); }, 20000));
    VLQtViewerWindow* mainWindow = nullptr;
    VLQtViewerWindow* furtherWindow = nullptr;
    if (merged) {
        mainWindow = furtherWindow = m_viewer->frames().front()->session();
    } else {
        // Apart on the screen, so that neither hides the other from the grabs: the grabs read the
        // screen, so wait until the X server has the two frames where they were put, not only Qt.
        // A window manager still placing a new window can answer a move with its own placement:
        // the move is asked again (one pixel aside, so that Qt sends it) until the frames lie apart.
        m_viewer->frames()[0]->move(0, 0);
        m_viewer->frames()[1]->move(kWidth + 200, 300);
        int polls = 0;
        QRect first, second;
        ASSERT_TRUE(pumpUntil(
            [&] {
                mainWindow = furtherWindow = nullptr;
                for (VLQtViewerFrame* frame : m_viewer->frames()) {
                    VLQtViewerWindow* session = frame->session();
                    if (!session->isExposed() || session->renderer()->desktopRect().width != kWidth)
                        return false;
                    (session->renderer()->desktopRect().x == 0 ? mainWindow : furtherWindow) = session;
                }
                if (!mainWindow || !furtherWindow)
                    return false;
                first = frameOnScreen(m_viewer->frames()[0]);
                second = frameOnScreen(m_viewer->frames()[1]);
                if (!first.isEmpty() && !second.isEmpty() && !first.intersects(second))
                    return true;
                if (++polls % 100 == 0) {
                    m_viewer->frames()[0]->move(0, 0);
                    m_viewer->frames()[1]->move(kWidth + 200 + (polls / 100) % 2, 300);
                }
                return false;
            },
            20000))
            << "frames at " << first.x() << "," << first.y() << " " << first.width() << "x" << first.height() << " and "
            << second.x() << "," << second.y() << " " << second.width() << "x" << second.height();
    }
    const int furtherLeft = merged ? kWidth : 0;
    EXPECT_EQ(KResultOK, m_connection->setServerScale(2, 0.5));
    KSmartPtr<RFBFramebuffer> further;
    ASSERT_TRUE(pumpUntil(
        [&] {
            further = m_connection->furtherDisplayFrameBuffer(2);
            return further && further->size().width == kScaledWidth && further->scale() == 0.6;
        },
        20000))
        << (further ? further->scale() : -1) << "\n"
        << m_peer.logText();
    const double stretched =
        waitForStretched(furtherWindow, furtherLeft, kWidth, kHeight, 2, kScaledWidth, kScaledHeight, kStretchedBound);
    EXPECT_GE(stretched, kStretchedBound);
    EXPECT_EQ(1.0, m_connection->mainFrameBuffer()->scale());
    const double main = waitForStretched(mainWindow, 0, kWidth, kHeight, 1, kWidth, kHeight, kExactBound);
    EXPECT_GE(main, kExactBound);
    std::printf("%s: display 2 stretched %.1f dB, display 1 %.1f dB\n", merged ? "one view" : "a window each",
                stretched, main);
}

TEST_F(ViewerScaledVideo, AFurtherDisplayScaledDownCoversItsPlaceInOneView) { furtherDisplayScaledDown(0xFFFFFFFFu); }

TEST_F(ViewerScaledVideo, AFurtherDisplayScaledDownCoversItsOwnWindow) { furtherDisplayScaledDown(0xFFFFFFFEu); }

}  // namespace
