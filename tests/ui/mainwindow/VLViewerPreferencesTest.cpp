// The viewer preferences a user sets in the Preferences dialog, each by its key, seen in a real
// viewer window on a TigerVNC Xvnc started on 127.0.0.1: the background around the desktop is gray
// or black (a pixel read from the screen), and closing the window asks first when asked to.
// Before Xlib (through the viewer test support), whose macros break these headers.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "../UITestEnvironment.h"
#include "../ViewerTestSupport.h"

#include "../../KeFoundation/PeerRun.h"
#include "../../support/TestSkips.h"
#include "../../support/VNCSessionPeers.h"
#include "../../vnc/VNCPeers.h"

#include "application/KAppSettings.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct PreferencePeers : VNCPeers {};

void startPreferencePeers(PreferencePeers& peers) {
    prepareVNCPeers(peers, "viewerprefpeers", peerPortBase() + 10, "none", "nopw", "");
}
void stopPreferencePeers(PreferencePeers& peers) { stopVNCPeers(peers); }

using PreferencePeersRun = SharedPeerRun<PreferencePeers, startPreferencePeers, stopPreferencePeers>;
PreferencePeers& preferencePeers() { return PreferencePeersRun::get(); }
::testing::Environment* const kPreferencePeersEnvironment = PreferencePeersRun::registerEnvironment();

const int kSessionWait = 60000;

KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

class VLViewerPreferences : public ::testing::Test {
protected:
    void SetUp() override {
        if (!preferencePeers().ready)
            SKIP_OR_FAIL_IN_CI() << preferencePeers().skipReason;
        m_port = preferencePeers().port("TIGERVNC_NONE_PORT");
        if (m_port <= 0)
            SKIP_OR_FAIL_IN_CI() << "Xvnc did not start, see " << preferencePeers().runDirectory << "/start.log";
        m_settings = KAppSettings::defaultSettings();
        ASSERT_TRUE(m_settings);
    }
    void TearDown() override {
        closeShownViewer(m_dispatcher, m_record, m_viewer);
        for (const char* name : {"viewer.blackBackground", "shouldConfirmViewerClose"})
            m_settings->removeObjectForKey(key(name).get());
    }

    void open() {
        ASSERT_NO_FATAL_FAILURE(openShownViewer(vncSessionEntry("prefs", m_port, true).get(), kSessionWait,
                                                m_dispatcher, m_record, m_viewer));
    }
    VLQtViewerFrame* frame() const { return m_viewer->frames().front(); }

    // The message box up now, or null.
    static QMessageBox* question() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

    int m_port = 0;
    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

TEST_F(VLViewerPreferences, TheBackgroundAroundTheDesktopIsTheChosenColour) {
    const struct {
        const char* choice;  // as the Preferences' "Viewer background color:" names it
        bool black;          // what it stores under "viewer.blackBackground"
        uint32_t shown;
    } rows[] = {{"Gray", false, 0x808080u}, {"Black", true, 0x000000u}};
    for (const auto& row : rows) {
        m_settings->setBoolForKey(row.black, key("viewer.blackBackground").get());
        ASSERT_NO_FATAL_FAILURE(open());
        // A window much wider than the server's 4:3 desktop: the fitted desktop leaves the
        // background at its left and right.
        VLQtViewerWindow* session = frame()->session();
        frame()->resize(1200, 600);
        // The desktop, fitted, is about 760 pixels wide: the rest of a row across the middle is
        // background, on one side or both.
        int background = 0;
        uint32_t edge = 0;
        EXPECT_TRUE(pumpUntil(
            [&] {
                // The frame takes the desktop's size once the first picture comes: wider again.
                if (session->width() < 1100)
                    frame()->resize(1200, 600);
                int width = 0, height = 0;
                const std::vector<uint32_t> shown = grabSessionArea(session, &width, &height);
                background = 0;
                for (int x = 0; height > 0 && x < width; ++x)
                    background += shown[size_t(height / 2) * size_t(width) + size_t(x)] == row.shown ? 1 : 0;
                edge = width > 10 ? shown[size_t(height / 2) * size_t(width) + size_t(width - 10)] : 0;
                return width >= 1100 && background >= 300;
            },
            10000))
            << row.choice << ": " << background << " pixels of the colour in the middle row, " << std::hex << edge
            << " near its right end";
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }
}

TEST_F(VLViewerPreferences, ClosingAViewerAsksWhenThePreferenceSaysSo) {
    // "Ask for confirmation when closing a viewer" off: the window closes at once.
    m_settings->setBoolForKey(false, key("shouldConfirmViewerClose").get());
    ASSERT_NO_FATAL_FAILURE(open());
    frame()->close();
    EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }, 10000));
    EXPECT_EQ(nullptr, question());
    closeShownViewer(m_dispatcher, m_record, m_viewer);

    // On: the question comes, No keeps the session, Yes ends it.
    m_settings->setBoolForKey(true, key("shouldConfirmViewerClose").get());
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string title = m_viewer->windowTitle().toStdString();
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        // The question runs its own event loop: a timer inside it reads and answers it.
        std::string asked;
        bool askedOnce = false;
        int step = 0;
        QTimer answerer;
        answerer.setInterval(50);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QMessageBox* box = question();
            if (!box)
                return;
            if (step == 0) {
                asked = box->text().toStdString();
                // A second close while it asks asks nothing more.
                frame()->close();
                step = 1;
            } else if (step == 1) {
                askedOnce = true;
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget != box && qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                        askedOnce = false;
                box->button(answer)->click();
                step = 2;
                answerer.stop();
            }
        });
        answerer.start();
        frame()->close();
        ASSERT_TRUE(pumpUntil([&] { return step == 2; }, 8000)) << "no question";
        EXPECT_EQ("Do you want to close the connection to " + title + "?", asked);
        EXPECT_TRUE(askedOnce);
        if (answer == QMessageBox::No) {
            pumpUntil([] { return false; }, 500);
            EXPECT_EQ(1u, m_dispatcher->connections()->count()) << "No keeps the session";
            EXPECT_FALSE(m_viewer->frames().empty());
        } else {
            EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }, 10000));
        }
    }
}

}  // namespace
