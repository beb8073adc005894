// A viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1, whose desktop has two displays side by side, each painted with the same picture on
// a video channel of its own. Shown all in one view, one window shows the whole desktop with
// both pictures where their displays lie; shown one window each, each window shows its display.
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
#include <string>
#include <vector>

namespace {

const int kSessionWait = 60000;
const int kWidth = 160, kHeight = 100;

// How many of the picture's pixels at (left, 0) of the grab differ from those at (0, 0) of the
// other grab, and how many are not black.
struct Match {
    int differ = -1;
    int lit = 0;
};

Match compareAt(const std::vector<uint32_t>& a, int aWidth, int aLeft, const std::vector<uint32_t>& b, int bWidth,
                int bLeft, int height) {
    Match match;
    if (a.empty() || b.empty() || aWidth < aLeft + kWidth || bWidth < bLeft + kWidth || height < kHeight)
        return match;
    match.differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = a[size_t(y) * size_t(aWidth) + size_t(aLeft + x)];
            const uint32_t q = b[size_t(y) * size_t(bWidth) + size_t(bLeft + x)];
            match.differ += p != q;
            match.lit += p != 0;
        }
    return match;
}

class ViewerDisplays : public VUNEViewerFixture {
protected:
    void open(uint32_t active) {
        m_options.videoSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        m_options.videoDisplays = 2;
        ASSERT_NO_FATAL_FAILURE(openViewer("displays", active, kSessionWait));
        if (IsSkipped())
            return;
        ASSERT_TRUE(pumpUntil([&] { return m_connection->furtherFramesShown() >= 1; }, kSessionWait))
            << m_peer.logText();
    }
};

TEST_F(ViewerDisplays, AllDisplaysInOneViewShowTheWholeDesktopWithEachDisplayWhereItLies) {
    ASSERT_NO_FATAL_FAILURE(open(0xFFFFFFFFu));
    if (IsSkipped())
        return;
    ASSERT_EQ(m_viewer->frames().size(), 1u);
    VLQtViewerWindow* session = m_viewer->frames().front()->session();
    ASSERT_TRUE(pumpUntil([&] { return session->renderer()->desktopRect().width == 2 * kWidth; }, 20000))
        << session->renderer()->desktopRect().width;
    EXPECT_EQ(session->renderer()->desktopRect().height, kHeight);
    // display's on the right, drawn from their own channels.
    Match seen;
    EXPECT_TRUE(pumpUntil(
        [&] {
            int w = 0, h = 0;
            const std::vector<uint32_t> area = grabSessionArea(session, &w, &h);
            seen = compareAt(area, w, kWidth, area, w, 0, h);
            return seen.differ == 0 && seen.lit > kWidth * kHeight / 4;
        },
        20000))
        << seen.differ << " pixels differ, " << seen.lit << " lit\n"
        << m_peer.logText();
}

TEST_F(ViewerDisplays, OneWindowForEachDisplayShowsEachDisplayInItsOwnWindow) {
    ASSERT_NO_FATAL_FAILURE(open(0xFFFFFFFEu));
    if (IsSkipped())
        return;
    ASSERT_TRUE(pumpUntil([&] { return m_viewer->frames().size() == 2; }, 20000)) << m_viewer->frames().size();
    std::vector<VLQtViewerWindow*> sessions;
    for (VLQtViewerFrame* frame : m_viewer->frames())
        sessions.push_back(frame->session());
    // Apart on the screen, so that neither hides the other from the grabs.
    m_viewer->frames()[0]->move(0, 0);
    m_viewer->frames()[1]->move(kWidth + 200, 300);
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (VLQtViewerWindow* session : sessions)
                if (session->renderer()->desktopRect().width != kWidth || !session->isExposed())
                    return false;
            return true;
        },
        20000));
    // One window shows display 1 (at 0), the other display 2 (at the first display's width).
    std::vector<int64_t> lefts;
    for (VLQtViewerWindow* session : sessions)
        lefts.push_back(session->renderer()->desktopRect().x);
    std::sort(lefts.begin(), lefts.end());
    EXPECT_EQ(lefts, (std::vector<int64_t>{0, kWidth}));
    Match seen;
    EXPECT_TRUE(pumpUntil(
        [&] {
            int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
            const std::vector<uint32_t> first = grabSessionArea(sessions[0], &w0, &h0);
            const std::vector<uint32_t> second = grabSessionArea(sessions[1], &w1, &h1);
            seen = compareAt(first, w0, 0, second, w1, 0, std::min(h0, h1));
            return seen.differ == 0 && seen.lit > kWidth * kHeight / 4;
        },
        20000))
        << seen.differ << " pixels differ, " << seen.lit << " lit\n"
        << m_peer.logText();
}

}  // namespace
