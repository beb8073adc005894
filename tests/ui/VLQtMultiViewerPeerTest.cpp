// The whole multi-viewer against a real server: the controller opens the Qt window through the
// class factory, its tile connects to TigerVNC's Xvnc on 127.0.0.1 and the window shows the
// server's screen, a block in a known colour included; closing the window tells the controller,
// which lets its tiles go. Two tiles on a server with a VNC password ask once through the
// credential dialog, and the one answer, shared, lets both in; both questions and the answer
// each gets pass the VNC adapter's route.
#include "UITestEnvironment.h"

#include "../KeFoundation/PeerRun.h"
#include "../app/RecordingRequestAdapter.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"
#include "../vnc/VNCPeers.h"

#include "VLMVAuthDialogController.h"
#include "VLMVRendererView.h"
#include "VLQtMultiViewer.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/VLRemoteConnection.h"
#include "controls/KGLButton.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLPSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Xlib's macros last.
#include "ViewerScreens.h"

#include <X11/Xlib.h>

namespace {

struct MultiViewerPeers : VNCPeers {};

void startMultiViewerPeers(MultiViewerPeers& peers) { startVNCSessionPeers(peers, "multiviewerqt", "none vncauth"); }
void stopMultiViewerPeers(MultiViewerPeers& peers) { stopVNCPeers(peers); }

using MultiViewerPeersRun = SharedPeerRun<MultiViewerPeers, startMultiViewerPeers, stopMultiViewerPeers>;
MultiViewerPeers& multiViewerPeers() { return MultiViewerPeersRun::get(); }
::testing::Environment* const kMultiViewerPeersEnvironment = MultiViewerPeersRun::registerEnvironment();

// A window on the server's screen in one colour, 240 by 120 at the top-left corner.
struct ColouredServerWindow {
    Display* display = nullptr;
    explicit ColouredServerWindow(const std::string& name, unsigned long colour) : display(XOpenDisplay(name.c_str())) {
        if (!display)
            return;
        Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 240, 120, 0, 0, colour);
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
    }
    ~ColouredServerWindow() {
        if (display)
            XCloseDisplay(display);
    }
    ColouredServerWindow(const ColouredServerWindow&) = delete;
    ColouredServerWindow& operator=(const ColouredServerWindow&) = delete;
};

// The bounding box of the pixels of a colour in a grab; width 0 when there are none.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};
Box boxOfColour(const ScreenGrab& grab, uint32_t colour, int tolerance) {
    int left = grab.width, top = grab.height, right = -1, bottom = -1;
    for (int y = 0; y < grab.height; ++y)
        for (int x = 0; x < grab.width; ++x)
            if (samePixel(grab.at(x, y), colour, tolerance)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return Box{};
    return Box{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

TEST(VLQtMultiViewerPeerTest, ATileShowsTheServersScreenInTheWindow) {
    if (!multiViewerPeers().ready)
        SKIP_OR_FAIL_IN_CI() << multiViewerPeers().skipReason;
    const std::string serverDisplay = multiViewerPeers().value("TIGERVNC_NONE_DISPLAY");
    const uint32_t colour = 0xC81E5A;
    ColouredServerWindow block(serverDisplay, colour);
    ASSERT_TRUE(block.display);

    KSmartPtr<KMutableArray> entries = kNew<KMutableArray>();
    entries->addObject(vncSessionEntry("watched", multiViewerPeers().port("TIGERVNC_NONE_PORT")).get());
    KSmartPtr<VLMultiViewerController> controller = kNew<VLMultiViewerController>(entries);
    ASSERT_TRUE(controller->start());
    // The controller's front is the Qt one: its window is on the screen.
    VLQtMultiViewer* front = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (VLMVWindow* window = qobject_cast<VLMVWindow*>(widget))
            if (window->isVisible() && window->front() && window->front()->isActivated())
                front = window->front();
    ASSERT_TRUE(front);
    ASSERT_TRUE(front->window());
    EXPECT_TRUE(front->window()->windowTitle().endsWith(QStringLiteral("(1)")));

    // The server's screen is scaled into the tile: the block keeps its 2:1 shape.
    Box found;
    ScreenGrab last;
    const bool shown = pumpUntil(
        [&] {
            const ScreenGrab grab = grabWindow(testDisplay(), front->window()->winId());
            if (grab.empty())
                return false;
            // The tile may show fewer colours than the server has (the picture quality) and dims
            // nothing: a wide tolerance still tells the block from the other colours there.
            found = boxOfColour(grab, colour, 40);
            last = grab;
            if (found.width < 40 || found.height < 20)
                return false;
            const double aspect = double(found.width) / double(found.height);
            return aspect > 1.9 && aspect < 2.1;
        },
        20000);
    if (!shown && !last.empty()) {
        QImage shot(last.width, last.height, QImage::Format_RGB32);
        for (int y = 0; y < last.height; ++y)
            for (int x = 0; x < last.width; ++x)
                shot.setPixel(x, y, last.at(x, y));
        shot.save("/tmp/mvqt-shot.png");
    }
    EXPECT_TRUE(shown) << "block " << found.width << "x" << found.height << " at " << found.left << "," << found.top;

    // Closing the window tears the front down and tells the controller, which lets it go.
    KSmartPtr<VLQtMultiViewer> kept(front);
    front->window()->close();
    EXPECT_FALSE(front->window());
    EXPECT_FALSE(front->isActivated());
    controller = nullptr;
    kept = nullptr;
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Both tiles of a server that wants a VNC password ask through the queue; the dialog shows the
// first with Skip and Cancel all, and its answer with "use these credentials" on lets both tiles
// in: the window then shows the server's screen in both.
TEST(VLQtMultiViewerPeerTest, OnePasswordTypedInTheDialogLetsBothTilesOfAServerIn) {
    if (!multiViewerPeers().ready)
        SKIP_OR_FAIL_IN_CI() << multiViewerPeers().skipReason;
    const std::string serverDisplay = multiViewerPeers().value("TIGERVNC_VNCAUTH_DISPLAY");
    const uint32_t colour = 0x5A1EC8;
    ColouredServerWindow block(serverDisplay, colour);
    ASSERT_TRUE(block.display);

    RecordingRequestAdapter::Registration recorder("vnc", [](VLSessionRequestHost*, VLRemoteConnection* connection) {
        return kQueryClass<MVLRemoteConnectionRFB>(static_cast<KObject*>(connection)) != nullptr;
    });
    KSmartPtr<KMutableArray> entries = kNew<KMutableArray>();
    const int port = multiViewerPeers().port("TIGERVNC_VNCAUTH_PORT");
    entries->addObject(vncSessionEntry("locked one", port).get());
    entries->addObject(vncSessionEntry("locked two", port).get());
    KSmartPtr<VLMultiViewerController> controller = kNew<VLMultiViewerController>(entries);
    ASSERT_TRUE(controller->start());
    VLQtMultiViewer* front = kQueryClass<VLQtMultiViewer>(controller->qtFront());
    ASSERT_TRUE(front && front->authDialogController());
    VLMVAuthDialogController* auth = front->authDialogController();

    // Both ask; one dialog shows, with Skip and Cancel all for the second.
    ASSERT_TRUE(pumpUntil([&] { return controller->pendingRequests()->count() == 2; }, 20000))
        << controller->pendingRequests()->count() << " requests";
    ASSERT_TRUE(auth->dialog() && auth->dialog()->isVisible());
    EXPECT_TRUE(auth->dialog()->windowTitle().startsWith(QStringLiteral("Authentication: locked ")))
        << auth->dialog()->windowTitle().toStdString();
    EXPECT_TRUE(auth->skipButton()->isVisible());
    EXPECT_TRUE(auth->cancelAllButton()->isVisible());
    QLineEdit* password = auth->dialog()->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    ASSERT_TRUE(password);
    QCheckBox* useThese = auth->dialog()->findChild<QCheckBox*>(QStringLiteral("requesterUseThese"));
    ASSERT_TRUE(useThese);
    EXPECT_TRUE(useThese->isChecked());
    QTest::keyClicks(password, QString::fromStdString(multiViewerPeers().value("VNC_PASSWORD")));
    ASSERT_TRUE(auth->connectButton()->isEnabled());
    auth->connectButton()->click();
    EXPECT_FALSE(auth->dialog()->isVisible());
    EXPECT_EQ(controller->pendingRequests()->count(), 0u) << "the shared answer served both";
    const std::vector<std::string> expected = {"ask vncPassword", "ask vncPassword", "answer vncPassword",
                                               "answer vncPassword"};
    EXPECT_EQ(recorder.lines(), expected);

    // Both tiles show the block.
    int tiles = 0;
    const bool shown = pumpUntil(
        [&] {
            const ScreenGrab grab = grabWindow(testDisplay(), front->window()->winId());
            if (grab.empty())
                return false;
            tiles = 0;
            bool inRun = false;
            for (int x = 0; x < grab.width; ++x) {
                int hits = 0;
                for (int y = 0; y < grab.height && hits < 4; ++y)
                    hits += samePixel(grab.at(x, y), colour, 40) ? 1 : 0;
                const bool has = hits >= 4;
                tiles += (has && !inRun) ? 1 : 0;
                inRun = has;
            }
            return tiles == 2;
        },
        20000);
    EXPECT_TRUE(shown) << tiles << " tiles show the block";
    EXPECT_FALSE(auth->dialog()->isVisible()) << "nothing asked again";

    KSmartPtr<VLQtMultiViewer> kept(front);
    front->window()->close();
    controller = nullptr;
    kept = nullptr;
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The dispatcher's road: the multi-viewer it opens for the selected entries shows the server in
// its window, stays in the dispatcher's list while the window is open and leaves it when the
// window closes; terminating closes what is still open.
TEST(VLQtMultiViewerPeerTest, TheDispatchersMultiViewerShowsTheServerAndLeavesWhenItsWindowCloses) {
    if (!multiViewerPeers().ready)
        SKIP_OR_FAIL_IN_CI() << multiViewerPeers().skipReason;
    const std::string serverDisplay = multiViewerPeers().value("TIGERVNC_NONE_DISPLAY");
    const uint32_t colour = 0x1EC85A;
    ColouredServerWindow block(serverDisplay, colour);
    ASSERT_TRUE(block.display);

    // The shared dispatcher: the controller asks it to let go when the window closes.
    KSmartPtr<VLConnectionDispatcher> dispatcher =
        kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher());
    ASSERT_TRUE(dispatcher);
    KSmartPtr<KMutableArray> entries = kNew<KMutableArray>();
    entries->addObject(vncSessionEntry("first", multiViewerPeers().port("TIGERVNC_NONE_PORT")).get());
    entries->addObject(vncSessionEntry("second", multiViewerPeers().port("TIGERVNC_NONE_PORT")).get());
    // Not a server entry: left out.
    entries->addObject(KString::constantString("not an entry"));
    dispatcher->startMultiViewer(entries);
    ASSERT_EQ(dispatcher->multiViewerControllers()->count(), 1u);
    VLQtMultiViewer* front = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (VLMVWindow* window = qobject_cast<VLMVWindow*>(widget))
            if (window->isVisible() && window->front() && window->front()->isActivated())
                front = window->front();
    ASSERT_TRUE(front && front->window());
    EXPECT_TRUE(front->window()->windowTitle().endsWith(QStringLiteral("(2)")))
        << front->window()->windowTitle().toStdString();

    // Both tiles show the block: two boxes of its colour side by side.
    int tiles = 0;
    const bool shown = pumpUntil(
        [&] {
            const ScreenGrab grab = grabWindow(testDisplay(), front->window()->winId());
            if (grab.empty())
                return false;
            // Each tile shows the block at its top left: runs of columns that hold its colour.
            tiles = 0;
            bool inRun = false;
            for (int x = 0; x < grab.width; ++x) {
                int hits = 0;
                for (int y = 0; y < grab.height && hits < 4; ++y)
                    hits += samePixel(grab.at(x, y), colour, 40) ? 1 : 0;
                const bool has = hits >= 4;
                tiles += (has && !inRun) ? 1 : 0;
                inRun = has;
            }
            return tiles == 2;
        },
        20000);
    EXPECT_TRUE(shown) << tiles << " tiles show the block";

    front->window()->close();
    EXPECT_TRUE(pumpUntil([&] { return dispatcher->multiViewerControllers()->count() == 0; }, 5000));

    dispatcher = nullptr;

    // One more, left open, on a dispatcher of the test's own: terminating it closes the window.
    KSmartPtr<VLConnectionDispatcher> ending = kNew<VLConnectionDispatcher>();
    ending->startMultiViewer(entries);
    ASSERT_EQ(ending->multiViewerControllers()->count(), 1u);
    ending->terminate();
    EXPECT_EQ(ending->multiViewerControllers()->count(), 0u);
    ending = nullptr;
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (VLMVWindow* window = qobject_cast<VLMVWindow*>(widget)) {
            EXPECT_FALSE(window->isVisible());
        }
    }
}

// A tile on our VUNE server, whose video channel offers the screen lock: once its picture is up,
// selecting it enables observe, control and the curtain, which needs the lock, on the toolbar.
TEST(VLQtMultiViewerPeerTest, AVUNETileWhoseServerCanLockItsScreenOffersTheCurtain) {
    VUNEPeer peer;
    const VUNEPeer::Options options = lockingMacPeerOptions();
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    KSmartPtr<VLPSettings> entry = vunePasswordEntry("Mac over VUNE", peer, options);
    ASSERT_TRUE(entry);
    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    KSmartPtr<KMutableArray> entries = kNew<KMutableArray>();
    entries->addObject(entry.get());
    dispatcher->startMultiViewer(entries);
    ASSERT_EQ(dispatcher->multiViewerControllers()->count(), 1u);
    VLMultiViewerController* controller =
        kQueryClass<VLMultiViewerController>(dispatcher->multiViewerControllers()->objectPointerAtIndex(0));
    ASSERT_TRUE(controller);
    VLQtMultiViewer* front = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (VLMVWindow* window = qobject_cast<VLMVWindow*>(widget))
            if (window->isVisible() && window->front() && window->front()->isActivated())
                front = window->front();
    ASSERT_TRUE(front && front->rendererView());
    auto action = [&] {
        KSmartPtr<VLMultiViewerConnection> tile = controller->connectionAtIndex(0);
        KNumber* value = tile ? kQueryClass<KNumber>(tile->info()->objectForKey(KSTR("action"))) : nullptr;
        return value ? value->intValue() : -1;
    };
    ASSERT_TRUE(pumpUntil([&] { return action() == 1; }, 60000)) << action() << peer.logText();
    VLMVRendererView* view = front->rendererView();
    auto enabled = [&](int32_t tag) {
        KGLButton* button = view->toolbarButton(tag);
        return button && button->isEnabled();
    };
    // The right arrow selects the first tile, as the user does.
    QTest::keyRelease(view, Qt::Key_Right);
    EXPECT_TRUE(pumpUntil([&] { return enabled(VLMVRendererView::kTagCurtain); }, 5000)) << peer.logText();
    EXPECT_TRUE(enabled(VLMVRendererView::kTagObserve));
    EXPECT_TRUE(enabled(VLMVRendererView::kTagControl));
    dispatcher->terminate();
    dispatcher = nullptr;
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
