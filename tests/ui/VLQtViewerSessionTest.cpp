// Sessions through the dispatcher to a real TigerVNC Xvnc (started by the peer scripts on
// 127.0.0.1): an entry and a URL open the Qt viewer, whose window shows the server's screen at
// 100% (both read back from their X servers; exactly over a lossless encoding), pointer moves and
// keys typed into it reach the server, and closing the viewer ends the connection and leaves
// nothing in the class factory.
#include "UITestEnvironment.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/TestSkips.h"
#include "../vnc/VNCPeers.h"

#include "RFBServerSettings.h"
#include "RFBSettings.h"
#include "VLConnection.h"
#include "VLConnectionDispatcher.h"
#include "VLQtViewer.h"
#include "VLServerConnection.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <QEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ViewerPeers : VNCPeers {};

void startViewerPeers(ViewerPeers& peers) {
    char pattern[] = "/tmp/velmora-viewerpeers-XXXXXX";
    if (!::mkdtemp(pattern)) {
        peers.skipReason = "no run directory";
        return;
    }
    peers.runDirectory = pattern;
    for (const char* script : {"start-vnc-tigervnc.sh", "stop.sh", "lib.sh"}) {
        peers.skipReason = missingPeerScript(script);
        if (!peers.skipReason.empty())
            return;
    }
    peers.tigervncBase = std::to_string(peerPortBase());
    if (!startTigerVNC(peers, "none")) {
        peers.skipReason = "TigerVNC did not start, see " + peers.runDirectory + "/start.log";
        return;
    }
    peers.ready = true;
}

void stopViewerPeers(ViewerPeers& peers) { stopVNCPeers(peers); }

using ViewerPeersRun = SharedPeerRun<ViewerPeers, startViewerPeers, stopViewerPeers>;
ViewerPeers& viewerPeers() { return ViewerPeersRun::get(); }
::testing::Environment* const kViewerPeersEnvironment = ViewerPeersRun::registerEnvironment();

const int kSessionWait = 60000;

// The pixels of a window (or of the root window with 0) of a display, 0x00RRGGBB, top row first;
// empty when it cannot be read.
std::vector<uint32_t> grab(const std::string& displayName, unsigned long window, int* width, int* height) {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return pixels;
    const Window target = window ? Window(window) : DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, target, &attributes)) {
        XImage* image = XGetImage(display, target, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (image) {
            *width = attributes.width;
            *height = attributes.height;
            pixels.resize(size_t(attributes.width) * size_t(attributes.height));
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                    pixels[size_t(y) * size_t(attributes.width) + size_t(x)] =
                        uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixels;
}

// Empty when the viewer window shows the server's screen, else where it first differs.
// Each colour channel may be off by up to `tolerance` (0: exact).
bool samePixel(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

std::string compareWithServer(VLQtViewerWindow* window, const std::string& serverDisplay, int tolerance) {
    int serverWidth = 0, serverHeight = 0, shownWidth = 0, shownHeight = 0;
    const std::vector<uint32_t> server = grab(serverDisplay, 0, &serverWidth, &serverHeight);
    const std::vector<uint32_t> shown = grab(testDisplay(), window->winId(), &shownWidth, &shownHeight);
    if (server.empty() || shown.empty())
        return "no grab";
    if (shownWidth < serverWidth || shownHeight < serverHeight)
        return "window " + std::to_string(shownWidth) + "x" + std::to_string(shownHeight) + " smaller than screen " +
               std::to_string(serverWidth) + "x" + std::to_string(serverHeight);
    for (int y = 0; y < serverHeight; ++y)
        for (int x = 0; x < serverWidth; ++x)
            if (!samePixel(shown[size_t(y) * size_t(shownWidth) + size_t(x)],
                           server[size_t(y) * size_t(serverWidth) + size_t(x)], tolerance))
                return "differs at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                       std::to_string(shown[size_t(y) * size_t(shownWidth) + size_t(x)]) + ", server " +
                       std::to_string(server[size_t(y) * size_t(serverWidth) + size_t(x)]) + ", window " +
                       std::to_string(shownWidth) + "x" + std::to_string(shownHeight);
    return "";
}

// Where the server's pointer is, on its root window; false when it cannot be read.
bool serverPointer(const std::string& displayName, int* x, int* y) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int mask = 0;
    const bool read =
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &mask) != 0;
    XCloseDisplay(display);
    return read;
}

// Moves the test display's pointer to a point of the window.
void movePointerInto(unsigned long window, int x, int y) {
    Display* display = XOpenDisplay(testDisplay().c_str());
    if (!display)
        return;
    XWarpPointer(display, 0, Window(window), 0, 0, 0, 0, x, y);
    XFlush(display);
    XCloseDisplay(display);
}

// A window of the server's display that has its keyboard focus and reads the keysyms pressed.
struct ServerKeyWindow {
    Display* display = nullptr;
    Window window = 0;
    explicit ServerKeyWindow(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | ExposureMask);
        XMapRaised(display, window);
        XSync(display, False);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    ~ServerKeyWindow() {
        if (display)
            XCloseDisplay(display);
    }
    ServerKeyWindow(const ServerKeyWindow&) = delete;
    ServerKeyWindow& operator=(const ServerKeyWindow&) = delete;
    // The keysyms of the key presses that arrived since the last call.
    std::vector<unsigned long> pressed() {
        std::vector<unsigned long> keysyms;
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress)
                keysyms.push_back(XLookupKeysym(&event.xkey, 0));
        }
        return keysyms;
    }
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An entry asking for a lossless encoding, so that the window can equal the server exactly.
KSmartPtr<RFBServerSettings> losslessEntry(int port) {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("lossless"), KSTR("127.0.0.1"), nullptr);
    settings->setPort(port);
    KSmartPtr<RFBSettings> vnc(kQueryClass<RFBSettings>(settings));
    vnc->setPreferredBpp(KNumber::numberWithInt(32));
    KSmartPtr<KMutableArray> pair = KMutableArray::array();
    pair->addObject(KSTR("ZRLE"));
    pair->addObject(KNumber::numberWithBool(true).get());
    vnc->setPreferredEncodings(KMutableArray::arrayWithObject(pair));
    return settings;
}

// Opens the viewer of the dispatcher's one session, compares its window with the server's
// screen, takes a screenshot and closes it; the connection must be gone afterwards.
void showAndClose(VLConnectionDispatcher* dispatcher, int tolerance) {
    ASSERT_EQ(dispatcher->connections()->count(), 1u);
    KSmartPtr<VLConnection> record = kQueryClass<VLConnection>(dispatcher->connections()->objectAtIndex(0));
    ASSERT_TRUE(record);

    // The Qt viewer, not the stand-in, takes the session, with a window for the remote display.
    ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(record->viewer()) != nullptr; }, kSessionWait));
    KSmartPtr<VLQtViewer> viewer(kQueryClass<VLQtViewer>(record->viewer()));
    ASSERT_TRUE(pumpUntil([&] { return !viewer->windows().empty(); }, kSessionWait));
    EXPECT_NE(viewer->windowHandle(), 0u);

    const std::string serverDisplay = viewerPeers().value("TIGERVNC_NONE_DISPLAY");
    std::string difference = "not compared";
    pumpUntil(
        [&] {
            difference = compareWithServer(viewer->windows().front(), serverDisplay, tolerance);
            return difference.empty();
        },
        20000);
    EXPECT_EQ(difference, "");

    // The pointer moved in the window moves the server's pointer to the same pixel (at 100%).
    for (const auto& point : {std::make_pair(100, 120), std::make_pair(333, 222)}) {
        movePointerInto(viewer->windows().front()->winId(), point.first, point.second);
        int x = -1, y = -1;
        EXPECT_TRUE(pumpUntil(
            [&] { return serverPointer(serverDisplay, &x, &y) && x == point.first && y == point.second; }, 10000))
            << "server pointer at " << x << "," << y;
    }

    // A key typed into the focused viewer window reaches the server's focused window.
    {
        ServerKeyWindow keys(serverDisplay);
        ASSERT_NE(keys.window, 0u);
        viewer->windows().front()->requestActivate();
        pumpUntil([&] { return viewer->windows().front()->isActive(); }, 5000);
        const std::string typed = "DISPLAY='" + testDisplay() + "' xdotool key --window " +
                                  std::to_string(viewer->windows().front()->winId()) + " q";
        std::vector<unsigned long> seen;
        EXPECT_EQ(std::system(typed.c_str()), 0);
        EXPECT_TRUE(pumpUntil(
            [&] {
                for (unsigned long keysym : keys.pressed())
                    seen.push_back(keysym);
                return std::find(seen.begin(), seen.end(), XK_q) != seen.end();
            },
            10000))
            << seen.size() << " keys seen";
    }

    // A screenshot at natural size is a PNG.
    KSmartPtr<KData> shot = viewer->screenshotData(0, 0);
    ASSERT_TRUE(shot);
    ASSERT_GT(shot->length(), 8u);
    EXPECT_EQ(std::string(static_cast<const char*>(shot->bytes()) + 1, 3), "PNG");

    // Closing the viewer ends the connection through the dispatcher.
    viewer->close();
    EXPECT_TRUE(viewer->windows().empty());
    EXPECT_EQ(viewer->serverConnection(), nullptr);
    EXPECT_EQ(dispatcher->connections()->count(), 0u);
}

}  // namespace

TEST(VLQtViewerSession, AnEntryAndAURLOpenAWindowShowingTheServerAndClosingEndsTheSession) {
    if (!viewerPeers().ready)
        SKIP_OR_FAIL_IN_CI() << viewerPeers().skipReason;
    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    const int port = viewerPeers().port("TIGERVNC_NONE_PORT");
    {
        SCOPED_TRACE("lossless entry");
        dispatcher->openConnection(losslessEntry(port), 0);
        showAndClose(dispatcher, 0);
    }
    {
        // The URL takes the default encodings, which may be lossy: close, not exact.
        SCOPED_TRACE("URL");
        const std::string url = "vnc://127.0.0.1:" + std::to_string(port);
        ASSERT_TRUE(dispatcher->processURL(KString::stringWithUTF8String(url.c_str())));
        showAndClose(dispatcher, 24);
    }
    dispatcher->terminate();
    dispatcher = nullptr;
    settle();
    EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
        << "the class factory still holds objects";
}

KIntSize storedSize(KObject* width, KObject* height) {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("sized"), KSTR("127.0.0.1"), nullptr);
    KSmartPtr<KMutableDictionary> state = KMutableDictionary::dictionary();
    if (width)
        state->setObjectForKey(width, KSTR("contentWidth"));
    if (height)
        state->setObjectForKey(height, KSTR("contentHeight"));
    settings->setAppSpecificSettings(KDictionary::dictionaryWithObjectForKey(state, KSTR("windowState")));
    return VLQtViewer::storedContentSize(settings);
}

TEST(VLQtViewer, TheStoredContentSizeIsBoundedAndHasADefault) {
    EXPECT_EQ(VLQtViewer::storedContentSize(nullptr).width, 1024);
    EXPECT_EQ(VLQtViewer::storedContentSize(nullptr).height, 768);
    const KIntSize stored = storedSize(KNumber::numberWithInt(1280), KNumber::numberWithInt(700));
    EXPECT_EQ(stored.width, 1280);
    EXPECT_EQ(stored.height, 700);
    // Too small grows to the least size; missing or not a number gives the default.
    const KIntSize small = storedSize(KNumber::numberWithInt(100), KNumber::numberWithInt(50));
    EXPECT_EQ(small.width, 420);
    EXPECT_EQ(small.height, 300);
    EXPECT_EQ(storedSize(KNumber::numberWithInt(800), nullptr).width, 1024);
    EXPECT_EQ(storedSize(KSTR("800"), KNumber::numberWithInt(600)).height, 768);
}
