// What the viewer shows over a session to a real TigerVNC Xvnc (started by the peer scripts on
// 127.0.0.1), read back from the test display: the shortcut notice at the top of the session
// area and the lock notice in its middle appear where they belong and go away by themselves,
// and the connection card appears in the bottom-right corner, its button (clicked with xdotool)
// puts the connection's texts on the local clipboard (read with xclip), and it goes again; while
// the remote display sleeps the session is dimmed under the display-sleep picture.
#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"

#include "VLGLReconnectScreen.h"
#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerWindow.h"
#include "connection/MVLAppleRFBFeatures.h"
#include "connection/MVLScreenLocking.h"
#include "connection/VLRemoteConnection.h"
#include "controls/KGLTextLabel.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

struct OverlayPeers : VNCPeers {};

void startOverlayPeers(OverlayPeers& peers) { startVNCSessionPeers(peers, "vieweroverlays", "none"); }

void stopOverlayPeers(OverlayPeers& peers) { stopVNCPeers(peers); }

using OverlayPeersRun = SharedPeerRun<OverlayPeers, startOverlayPeers, stopOverlayPeers>;
OverlayPeers& overlayPeers() { return OverlayPeersRun::get(); }
::testing::Environment* const kOverlayPeersEnvironment = OverlayPeersRun::registerEnvironment();

const int kSessionWait = 60000;

// Part of the session area, in its pixels, top row first.
struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The session area as the screen shows it next to the server's screen.
struct Comparison {
    std::vector<uint32_t> shown, server;
    int width = 0, height = 0;
    std::string failure;

    uint32_t shownAt(int x, int y) const { return shown[size_t(y) * size_t(width) + size_t(x)]; }
    bool differsAt(int x, int y) const {
        return !samePixel(shownAt(x, y), server[size_t(y) * size_t(width) + size_t(x)], 8);
    }
    // Pixels that differ from the server's screen inside the area, and outside it.
    int differing(const Area& area, bool inside) const {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (area.contains(x, y) == inside && differsAt(x, y))
                    ++count;
        return count;
    }
};

Comparison compare(VLQtViewerWindow* session, const std::string& serverDisplay) {
    Comparison comparison;
    int serverWidth = 0, serverHeight = 0;
    comparison.server = grab(serverDisplay, 0, &serverWidth, &serverHeight);
    comparison.shown = grabSessionArea(session, &comparison.width, &comparison.height);
    if (comparison.shown.empty() || comparison.server.empty())
        comparison.failure = "no grab";
    else if (comparison.width != serverWidth || comparison.height != serverHeight)
        comparison.failure = "session area " + std::to_string(comparison.width) + "x" +
                             std::to_string(comparison.height) + ", server " + std::to_string(serverWidth) + "x" +
                             std::to_string(serverHeight);
    return comparison;
}

class ViewerOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        if (!overlayPeers().ready)
            SKIP_OR_FAIL_IN_CI() << overlayPeers().skipReason;
        m_serverDisplay = overlayPeers().value("TIGERVNC_NONE_DISPLAY");
        ASSERT_FALSE(m_serverDisplay.empty());
        m_port = overlayPeers().port("TIGERVNC_NONE_PORT");
        ASSERT_NO_FATAL_FAILURE(openShownViewer(vncSessionEntry("overlays", m_port, true).get(), kSessionWait,
                                                m_dispatcher, m_record, m_viewer));
        // At 100% the session area is the server's screen, pixel for pixel.
        ASSERT_TRUE(pumpUntil(
            [&] {
                const Comparison now = compare(session(), m_serverDisplay);
                return now.failure.empty() && now.differing(Area{0, 0, 0, 0}, false) == 0;
            },
            20000));
    }

    void TearDown() override { closeShownViewer(m_dispatcher, m_record, m_viewer); }

    VLQtViewerFrame* frame() const { return m_viewer->frames().front(); }
    VLQtViewerWindow* session() const { return frame()->session(); }

    // Pumps until the session area, compared with the server's screen, passes the check.
    bool waitFor(const std::function<bool(const Comparison&)>& check, int milliseconds, Comparison* last) {
        return pumpUntil(
            [&] {
                *last = compare(session(), m_serverDisplay);
                return last->failure.empty() && check(*last);
            },
            milliseconds);
    }

    std::string m_serverDisplay;
    int m_port = 0;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

}  // namespace

TEST_F(ViewerOverlays, TheShortcutAndLockNoticesAppearInTheirPlaceAndGoAway) {
    VLRemoteConnection* connection = m_record->serverConnection()->connection();
    MVLScreenLocking* locking = kQueryClass<MVLScreenLocking>(static_cast<KObject*>(connection));
    ASSERT_NE(locking, nullptr);
    const int width = session()->width(), height = session()->height();
    struct Row {
        const char* name;
        std::function<void()> trigger;
        Area area;
    };
    // Xvnc has no screen-lock extension: the test gives the connection's lock report itself.
    const Row rows[] = {
        {"shortcut", [&] { m_viewer->shortcutNotice(nullptr, true); }, Area{width / 2 - 250, 0, width / 2 + 250, 80}},
        {"lock", [&] { locking->screenLockObservers().perform(connection, true); },
         Area{width / 2 - 60, height / 2 - 60, width / 2 + 60, height / 2 + 60}},
        {"unlock", [&] { locking->screenLockObservers().perform(connection, false); },
         Area{width / 2 - 60, height / 2 - 60, width / 2 + 60, height / 2 + 60}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.trigger();
        Comparison last;
        // Shown for a second: it is there within it, and only there.
        EXPECT_TRUE(waitFor(
            [&](const Comparison& now) {
                return now.differing(row.area, true) > 300 && now.differing(row.area, false) == 0;
            },
            1500, &last))
            << last.failure << " " << last.differing(row.area, true) << " pixels changed in its place, "
            << last.differing(row.area, false) << " elsewhere";
        // The overlays carry it, not the toolbar.
        EXPECT_TRUE(frame()->notice().isEmpty()) << frame()->notice().toStdString();
        EXPECT_TRUE(waitFor([&](const Comparison& now) { return now.differing(row.area, true) == 0; }, 5000, &last))
            << "still shown: " << last.differing(row.area, true) << " pixels";
    }
}

TEST_F(ViewerOverlays, TheConnectionCardShowsCopiesItsTextsAndHides) {
    if (std::system("command -v xclip >/dev/null 2>&1") != 0 || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "xclip and xdotool are needed";
    const int width = session()->width(), height = session()->height();
    const Area corner{width - 320, height - 160, width, height};
    QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);

    m_viewer->performAction(KSTR("connectionInfoShow"), nullptr, false);
    EXPECT_TRUE(m_viewer->isConnectionInfoShown());
    // Faded in, the card shows its button in the blue of the button's normal picture, in the
    // card's bottom-right corner.
    int left = width, top = height, right = -1, bottom = -1;
    const auto findButton = [&](const Comparison& now) {
        left = width, top = height, right = -1, bottom = -1;
        for (int y = corner.top; y < corner.bottom; ++y)
            for (int x = corner.left; x < corner.right; ++x)
                if (samePixel(now.shownAt(x, y), 0x286EE6, 24)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        return right - left > 80 && bottom - top > 12 && now.differing(corner, false) == 0;
    };
    Comparison last;
    ASSERT_TRUE(waitFor(findButton, 5000, &last))
        << last.failure << " " << last.differing(corner, true) << " pixels changed, button " << left << "," << top
        << " to " << right << "," << bottom;
    EXPECT_GT(last.differing(corner, true), 2000);
    EXPECT_EQ(last.differing(corner, false), 0);
    EXPECT_GT(left, width - 200);
    EXPECT_GT(top, height - 60);

    const std::string click = "DISPLAY='" + testDisplay() + "' timeout 10 xdotool mousemove --window " +
                              std::to_string(session()->winId()) + " " + std::to_string((left + right) / 2) + " " +
                              std::to_string((top + bottom) / 2) + " click 1";
    EXPECT_EQ(std::system(click.c_str()), 0);
    KSmartPtr<KString> address = m_record->serverConnection()->settings()->displayAddress();
    ASSERT_TRUE(address);
    const std::string firstLines = std::string("overlays\n") + KString::UTF8String(address) + "\n";
    std::string copied;
    EXPECT_TRUE(pumpUntil(
        [&] {
            copied = runPumping("DISPLAY='" + testDisplay() + "' timeout 5 xclip -o -selection clipboard");
            return copied.rfind(firstLines, 0) == 0;
        },
        10000))
        << copied;
    EXPECT_NE(copied.find("Resolution: 800x600"), std::string::npos) << copied;

    m_viewer->performAction(KSTR("connectionInfoHide"), nullptr, false);
    EXPECT_FALSE(m_viewer->isConnectionInfoShown());
    EXPECT_TRUE(waitFor([&](const Comparison& now) { return now.differing(corner, true) == 0; }, 5000, &last))
        << "still shown: " << last.differing(corner, true) << " pixels";
}

TEST_F(ViewerOverlays, ASleepingDisplayDimsTheSessionUnderItsPictureUntilItWakes) {
    VLRemoteConnection* connection = m_record->serverConnection()->connection();
    MVLAppleRFBFeatures* apple = kQueryClass<MVLAppleRFBFeatures>(static_cast<KObject*>(connection));
    ASSERT_NE(apple, nullptr);
    const int width = session()->width(), height = session()->height();
    // The display-sleep picture (48 points square) in the middle; everything else the server's
    // screen under 0.7 of the screen's grey (48).
    const Area middle{width / 2 - 40, height / 2 - 40, width / 2 + 40, height / 2 + 40};
    const auto dimmed = [](uint32_t pixel) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= uint32_t(int(0.3 * ScreenGrab::channel(pixel, shift) + 0.7 * 48 + 0.5)) << shift;
        return out;
    };
    int undimmed = 0, picture = 0;
    const auto asleep = [&](const Comparison& now) {
        undimmed = picture = 0;
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x) {
                const bool same = samePixel(now.shownAt(x, y), dimmed(now.server[size_t(y * now.width + x)]), 6);
                if (!middle.contains(x, y))
                    undimmed += same ? 0 : 1;
                else
                    picture += same ? 0 : 1;
            }
        return undimmed == 0 && picture > 200;
    };

    // Xvnc sends no Apple status messages: the test gives the connection's sleep report itself.
    apple->displaySleepObservers().perform(connection, true);
    Comparison last;
    EXPECT_TRUE(waitFor(asleep, 5000, &last))
        << last.failure << " " << undimmed << " pixels not dimmed, " << picture << " of the picture";
    VLGLReconnectScreen* screen = session()->renderer()->reconnectScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_TRUE(screen->imageSprite()->isVisible());
    KSmartPtr<KString> text = screen->textLabel()->text();
    EXPECT_STREQ(text && text->UTF8String() ? text->UTF8String() : "", "");
    // The input goes on to the session.
    EXPECT_FALSE(screen->blocksEvents);

    apple->displaySleepObservers().perform(connection, false);
    EXPECT_TRUE(waitFor(
        [](const Comparison& now) {
            return now.differing(Area{0, 0, 0, 0}, false) == 0;
        },
        5000, &last))
        << last.failure << " still " << last.differing(Area{0, 0, 0, 0}, false) << " pixels differ";
    EXPECT_FALSE(screen->isVisible());
}
