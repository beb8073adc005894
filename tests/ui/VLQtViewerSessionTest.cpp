// Sessions through the dispatcher to a real TigerVNC Xvnc and a real x11vnc (started by the peer
// scripts on 127.0.0.1), on a test display managed by openbox: an entry and a URL open the Qt
// viewer, whose session area shows the server's screen at 100% (both read back from their X
// servers; exactly over a lossless encoding) and follows it, pointer, buttons and keys given with
// xdotool reach the server, the clipboard goes both ways (xclip on each side), the zoom actions,
// full screen and a screenshot show what the server shows, a scale larger than the window scrolls
// to the rest of the desktop with its overlay scroll bars showing, the pointer over the session is
// the built-in arrow until the server sends its shape and that shape after, a scrolling terminal
// is moved in the window and still shows the server, the screenshot dialog opens in the pictures
// or home folder, and closing the viewer ends the connection and leaves nothing in the class
// factory.
// Before Xlib (through the viewer test support), whose macros break these headers.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/LogRecorder.h"
#include "../support/PidFile.h"
#include "../support/Sanitizers.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../vnc/VNCPeers.h"

#include "RFBConnection.h"
#include "RFBDecoderAppleCursor.h"
#include "VLAppleDrag.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLRenderer.h"
#include "VLGLScrollRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "application/KAppSettingsGeneric.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLRemoteConnection.h"
#include "controls/KGLScrollBar.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "imaging/KBitmap.h"
#include "keyboard/VLKeyMapper.h"
#include "shell/VLAppDirectories.h"
#include "shell/VLAppIdentity.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct ViewerPeers : VNCPeers {};

// Each server starts when a test first looks up its variables: a case of one server starts that one.
void startViewerPeers(ViewerPeers& peers) { prepareVNCPeers(peers, "viewerpeers", peerPortBase(), "none", "nopw", ""); }

void stopViewerPeers(ViewerPeers& peers) { stopVNCPeers(peers); }

using ViewerPeersRun = SharedPeerRun<ViewerPeers, startViewerPeers, stopViewerPeers>;
ViewerPeers& viewerPeers() { return ViewerPeersRun::get(); }
::testing::Environment* const kViewerPeersEnvironment = ViewerPeersRun::registerEnvironment();

const int kSessionWait = 60000;

KSmartPtr<RFBServerSettings> losslessEntry(int port) { return vncSessionEntry("lossless", port, true).get(); }

// The servers are shared by the tests of the run: a test that moved a server's pointer or set its
// root window's cursor gives them back, with the pointer at the origin. TigerVNC draws its pointer
// into the picture it sends a new session once a session has moved it away from there: left where
// a test put it, it would show in the next session's picture, which the server's screen does not
// hold, until that session moved its own pointer.
void giveServerPointerBack(const std::string& serverDisplay) {
    Display* server = XOpenDisplay(serverDisplay.c_str());
    if (!server)
        return;
    const Window root = DefaultRootWindow(server);
    XUndefineCursor(server, root);
    XWarpPointer(server, None, root, 0, 0, 0, 0, 0, 0);
    XSync(server, False);
    XCloseDisplay(server);
}

// The server's root window under a cursor without pixels for as long as this lives, its own
// cursor back afterwards. Moved by another client (xdotool), TigerVNC's pointer is drawn into the
// picture it sends whenever the server decides to: wherever it stands over the root window, and
// whatever the server decides, the session's picture then holds nothing of it.
class InvisibleServerPointer {
public:
    explicit InvisibleServerPointer(const std::string& serverDisplay) : m_display(XOpenDisplay(serverDisplay.c_str())) {
        if (!m_display)
            return;
        const Window root = DefaultRootWindow(m_display);
        static const char kClear[1] = {0};
        const Pixmap empty = XCreateBitmapFromData(m_display, root, kClear, 1, 1);
        XColor black{};
        m_cursor = XCreatePixmapCursor(m_display, empty, empty, &black, &black, 0, 0);
        XFreePixmap(m_display, empty);
        XDefineCursor(m_display, root, m_cursor);
        XSync(m_display, False);
    }
    ~InvisibleServerPointer() {
        if (!m_display)
            return;
        XUndefineCursor(m_display, DefaultRootWindow(m_display));
        if (m_cursor)
            XFreeCursor(m_display, m_cursor);
        XSync(m_display, False);
        XCloseDisplay(m_display);
    }
    InvisibleServerPointer(const InvisibleServerPointer&) = delete;
    InvisibleServerPointer& operator=(const InvisibleServerPointer&) = delete;

    // Whether the pointer the server shows now has no pixel (its cursor image read back).
    bool hidden() const {
        if (!m_display || !m_cursor)
            return false;
        XFixesCursorImage* image = XFixesGetCursorImage(m_display);
        if (!image)
            return false;
        bool clear = true;
        for (size_t i = 0; i < size_t(image->width) * image->height && clear; ++i)
            clear = (image->pixels[i] & 0xFF000000u) == 0;
        XFree(image);
        return clear;
    }

private:
    Display* m_display = nullptr;
    Cursor m_cursor = 0;
};

// Opens the viewer of the dispatcher's one session, compares its window with the server's
// screen, takes a screenshot and closes it; the connection must be gone afterwards.
void showAndClose(VLConnectionDispatcher* dispatcher, int tolerance, const QString& title) {
    ASSERT_EQ(dispatcher->connections()->count(), 1u);
    KSmartPtr<VLConnection> record = kQueryClass<VLConnection>(dispatcher->connections()->objectAtIndex(0));
    ASSERT_TRUE(record);

    // The Qt viewer, not the stand-in, takes the session, with a window for the remote display.
    ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(record->viewer()) != nullptr; }, kSessionWait));
    KSmartPtr<VLQtViewer> viewer(kQueryClass<VLQtViewer>(record->viewer()));
    ASSERT_TRUE(pumpUntil([&] { return !viewer->windows().empty(); }, kSessionWait));
    EXPECT_NE(viewer->windowHandle(), 0u);
    // The window is called after the computer, as the list and the Window menu call it.
    ASSERT_FALSE(viewer->frames().empty());
    EXPECT_EQ(viewer->frames().front()->windowTitle().toStdString(), title.toStdString());
    // A VNC connection keeps no recording: the toolbar does not offer one.
    QAction* recordAction = viewer->frames().front()->actionForKey("recording");
    ASSERT_TRUE(recordAction);
    EXPECT_FALSE(recordAction->isVisible());
    EXPECT_FALSE(viewer->offersAction("recordingStart"));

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
        EXPECT_TRUE(keys.waitForPress(XK_q, 10000, seen)) << seen.size() << " keys seen";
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
    const int port = viewerPeers().port("TIGERVNC_NONE_PORT");
    if (port <= 0)
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(viewerPeers().runDirectory);
    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    {
        SCOPED_TRACE("lossless entry");
        dispatcher->openConnection(losslessEntry(port), 0);
        showAndClose(dispatcher, 0, QStringLiteral("lossless"));
    }
    {
        // The URL takes the default encodings, which may be lossy: close, not exact.
        SCOPED_TRACE("URL");
        const std::string url = "vnc://127.0.0.1:" + std::to_string(port);
        ASSERT_TRUE(dispatcher->processURL(KString::stringWithUTF8String(url.c_str())));
        showAndClose(dispatcher, 24, QStringLiteral("127.0.0.1"));
    }
    dispatcher->terminate();
    dispatcher = nullptr;
    settle();
    EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
        << "the class factory still holds objects";
}

// A pointer image as an X server draws it: premultiplied ARGB, row by row.
struct PointerImage {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels;
    std::string text() const {
        return std::to_string(width) + "x" + std::to_string(height) + " hot " + std::to_string(hotX) + "," +
               std::to_string(hotY);
    }
    // Where the two differ, or empty.
    std::string difference(const PointerImage& other) const {
        if (width != other.width || height != other.height || hotX != other.hotX || hotY != other.hotY)
            return text() + " against " + other.text();
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != other.pixels[i])
                return text() + " differs at " + std::to_string(i % size_t(width)) + "," +
                       std::to_string(i / size_t(width));
        return std::string();
    }
};

PointerImage pointerImageOn(Display* display) {
    PointerImage out;
    XFixesCursorImage* image = display ? XFixesGetCursorImage(display) : nullptr;
    if (!image)
        return out;
    out.width = image->width;
    out.height = image->height;
    out.hotX = image->xhot;
    out.hotY = image->yhot;
    for (size_t i = 0; i < size_t(image->width) * image->height; ++i)
        out.pixels.push_back(uint32_t(image->pixels[i]));
    XFree(image);
    return out;
}

// An RGBA32 pointer whose pixels are wholly opaque or clear (the built-in arrow, a shape sent with
// a mask) as an X server would draw it.
PointerImage pointerImageOf(KBitmap* bitmap, KIntPoint hotspot) {
    PointerImage out;
    if (!bitmap || bitmap->format() != KBitmapFormatRGBA32)
        return out;
    out.width = int(bitmap->size().width);
    out.height = int(bitmap->size().height);
    out.hotX = int(hotspot.x);
    out.hotY = int(hotspot.y);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = bitmap->rowPointer(y) + x * 4;
            out.pixels.push_back(p[3] ? uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0);
        }
    return out;
}

PointerImage builtInArrow() {
    KIntPoint hotspot{0, 0};
    KSmartPtr<KBitmap> arrow = kNew<RFBDecoderAppleCursor>()->predefinedCursorBitmap(0, &hotspot);
    return pointerImageOf(arrow.get(), hotspot);
}

// The pointer over the session area, as the test display draws it, against TigerVNC: without the
// server's cursor shapes it is the built-in arrow, pixel for pixel with its hot spot, not the
// local pointer; with them, once the viewer's pointer has reached the server (which until then
// draws its pointer into the picture and sends an empty shape), it is the shape the server sent
// for its own pointer (the cursor font's hand on its root window).
TEST(VLQtViewerSession, ThePointerOverTheSessionIsTheArrowUntilTheServerSendsItsShape) {
    if (!viewerPeers().ready)
        SKIP_OR_FAIL_IN_CI() << viewerPeers().skipReason;
    const int port = viewerPeers().port("TIGERVNC_NONE_PORT");
    if (port <= 0)
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(viewerPeers().runDirectory);
    const std::string serverDisplay = viewerPeers().value("TIGERVNC_NONE_DISPLAY");
    Display* local = XOpenDisplay(testDisplay().c_str());
    ASSERT_NE(local, nullptr);
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(local, &eventBase, &errorBase));
    const PointerImage arrow = builtInArrow();
    const std::string root = "DISPLAY='" + serverDisplay + "' timeout 10 xsetroot -cursor_name ";
    // However this test ends, the server gets its root window's cursor and its pointer back.
    struct ServerPointerBack {
        std::string display;
        ~ServerPointerBack() { giveServerPointerBack(display); }
    } serverPointerBack{serverDisplay};
    ASSERT_EQ(std::system((root + "hand2").c_str()), 0);
    for (const bool shapes : {false, true}) {
        SCOPED_TRACE(shapes ? "with the server's shapes" : "without the server's shapes");
        KSmartPtr<RFBSettings> entry = vncSessionEntry("pointer", port, true);
        entry->setWantsCursorBitmap(shapes);
        KSmartPtr<VLConnectionDispatcher> dispatcher;
        KSmartPtr<VLConnection> record;
        KSmartPtr<VLQtViewer> viewer;
        ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), kSessionWait, dispatcher, record, viewer));
        ASSERT_TRUE(pumpUntil([&] { return !viewer->windows().empty(); }, kSessionWait));
        const std::string move = "DISPLAY='" + testDisplay() + "' timeout 10 xdotool mousemove --window " +
                                 std::to_string(viewer->windows().front()->winId()) + " ";
        VLRemoteConnection* connection = record->serverConnection()->connection();
        auto sessionPointer = [&] {
            return shapes ? pointerImageOf(connection->cursorImage().get(), connection->cursorHotspot()) : arrow;
        };
        // The server takes its time to stop drawing the pointer itself: the user moves on until it does.
        const char* const points[] = {"200 150", "210 160", "220 170", "230 180", "240 190", "250 200"};
        bool shapeCame = false;
        for (const char* point : points) {
            ASSERT_EQ(std::system((move + point).c_str()), 0);
            shapeCame = !shapes || pumpUntil([&] { return !sessionPointer().difference(arrow).empty(); }, 3000);
            if (shapeCame)
                break;
        }
        EXPECT_TRUE(shapeCame) << "the server's shape never came";
        std::string difference = "not compared";
        pumpUntil(
            [&] {
                difference = pointerImageOn(local).difference(sessionPointer());
                return difference.empty();
            },
            10000);
        EXPECT_EQ(difference, "");
        closeShownViewer(dispatcher, record, viewer);
    }
    XCloseDisplay(local);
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

// ---- One server of each kind, a session of its own per test.

namespace {

struct ServerRow {
    const char* name;
    const char* portKey;
    const char* displayKey;
    // Why the clipboard cannot be tested against the server, or null.
    const char* clipboardFault;
};

const ServerRow kServers[] = {
    {"TigerVNC", "TIGERVNC_NONE_PORT", "TIGERVNC_NONE_DISPLAY", nullptr},
    // Debian's x11vnc 0.9.16 keeps the session on the extended clipboard message but passes its
    // text on to nothing, and on its Xvfb display never comes to own or watch the selections
    // (not even for plain cut text, which it does put in CUT_BUFFER0).
    {"x11vnc", "X11VNC_NOPW_PORT", "X11VNC_DISPLAY",
     "x11vnc takes extended clipboard text into no selection of its display"},
};

// The colour of the window the tests put on the server's screen: a change the viewer must follow.
const uint32_t kServerWindowColour = 0x3366CC;

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Whether a window of a display, or one of its descendants `depth` levels down, is named `name`.
// Windows that go while it looks are passed over.
bool hasWindowNamed(Display* display, Window window, const std::string& name, int depth) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool same = name == title;
        XFree(title);
        if (same)
            return true;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (depth == 0 || !XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = hasWindowNamed(display, children[i], name, depth - 1);
    if (children)
        XFree(children);
    return found;
}

// Counts the expose events of a window that show a part of it (an empty one tells of it hidden).
class ExposeCounter : public QObject {
public:
    int exposes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // Xlib's headers name an event Expose too: the event's class tells it here.
        if (auto* expose = dynamic_cast<QExposeEvent*>(event); expose && !expose->region().isEmpty())
            ++exposes;
        return false;
    }
};

class VLQtViewerOnServer : public ::testing::TestWithParam<ServerRow> {
protected:
    void SetUp() override {
        if (!viewerPeers().ready)
            SKIP_OR_FAIL_IN_CI() << viewerPeers().skipReason;
        if (viewerPeers().port(GetParam().portKey) <= 0)
            SKIP_OR_FAIL_IN_CI() << GetParam().name << " did not start, see "
                                 << peerStartLog(viewerPeers().runDirectory);
        m_serverDisplay = viewerPeers().value(GetParam().displayKey);
        ASSERT_FALSE(m_serverDisplay.empty());
        ASSERT_NO_FATAL_FAILURE(openShownViewer(losslessEntry(viewerPeers().port(GetParam().portKey)), kSessionWait,
                                                m_dispatcher, m_record, m_viewer));
        // At 100% the session area is the server's screen, pixel for pixel, read from the screen.
        EXPECT_TRUE(sessionAreaShowsServer()) << m_difference;
    }

    void TearDown() override {
        closeShownViewer(m_dispatcher, m_record, m_viewer);
        if (!m_serverDisplay.empty())
            giveServerPointerBack(m_serverDisplay);
    }

    VLQtViewerFrame* frame() const { return m_viewer->frames().front(); }
    VLQtViewerWindow* session() const { return frame()->session(); }
    VLServerConnection* server() const { return m_record->serverConnection(); }

    bool sessionAreaShowsServer(int milliseconds = 20000) {
        return pumpUntil(
            [&] {
                m_difference = compareSessionAreaWithServer(session(), m_serverDisplay);
                return m_difference.empty();
            },
            milliseconds);
    }

    void trigger(const std::string& key) {
        QAction* action = frame()->actionForKey(key);
        ASSERT_NE(action, nullptr) << key;
        ASSERT_TRUE(action->isEnabled()) << key;
        action->trigger();
    }

    std::string xdotool(const std::string& arguments) {
        return "DISPLAY='" + testDisplay() + "' timeout 10 xdotool " + arguments;
    }

    // The frame active, so that the keyboard goes to the session.
    void activate() {
        std::string why;
        EXPECT_TRUE(windowfocus::focus(testDisplay(), frame()->winId(), pumpUntil, &why)) << why;
        EXPECT_TRUE(pumpUntil([&] { return server()->hasFocus(); }, 10000)) << "the session never got the focus";
    }

    bool serverPointerReaches(int x, int y, int milliseconds = 10000) {
        int atX = -1, atY = -1;
        return pumpUntil([&] { return serverPointer(m_serverDisplay, &atX, &atY) && atX == x && atY == y; },
                         milliseconds);
    }

    // The colour shown at a point of the session area.
    uint32_t shownAt(int x, int y) {
        int width = 0, height = 0;
        const std::vector<uint32_t> shown = grabSessionArea(session(), &width, &height);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0xFFFFFFFFu;
        return shown[size_t(y) * size_t(width) + size_t(x)];
    }

    std::string m_serverDisplay;
    std::string m_difference;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

std::string serverName(const ::testing::TestParamInfo<ServerRow>& info) { return info.param.name; }

// gtest names a row by its server, not by its bytes.
void PrintTo(const ServerRow& row, std::ostream* out) { *out << row.name; }

}  // namespace

TEST_P(VLQtViewerOnServer, FollowsTheServerAndTakesPointerButtonsAndKeys) {
    ServerKeyWindow keys(m_serverDisplay, kServerWindowColour);
    ASSERT_NE(keys.window, 0u);
    EXPECT_TRUE(sessionAreaShowsServer()) << "after a window appeared on the server: " << m_difference;
    EXPECT_TRUE(pumpUntil([&] { return shownAt(100, 50) == kServerWindowColour; }, 10000));

    activate();
    const std::string area = std::to_string(session()->winId());
    for (const auto& point : {std::make_pair(120, 140), std::make_pair(333, 222)}) {
        EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " " + std::to_string(point.first) + " " +
                                      std::to_string(point.second))
                                  .c_str()),
                  0);
        EXPECT_TRUE(serverPointerReaches(point.first, point.second)) << point.first << "," << point.second;
    }
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 20 30 click 1").c_str()), 0);
    EXPECT_TRUE(pumpUntil(
        [&] {
            keys.pressed();
            return std::find(keys.clicks.begin(), keys.clicks.end(), std::make_pair(20, 30)) != keys.clicks.end();
        },
        10000))
        << keys.clicks.size() << " clicks seen";

    std::vector<unsigned long> seen;
    EXPECT_EQ(std::system(xdotool("key q").c_str()), 0);
    EXPECT_TRUE(keys.waitForPress(XK_q, 10000, seen)) << seen.size() << " keys seen";

    // Observing, the pointer stays local; back in control it reaches the server again.
    trigger("observeMode");
    EXPECT_TRUE(server()->observeMode());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 300 200").c_str()), 0);
    EXPECT_FALSE(serverPointerReaches(300, 200, 1500)) << "the pointer passed while observing";
    trigger("observeMode");
    EXPECT_FALSE(server()->observeMode());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 310 210").c_str()), 0);
    EXPECT_TRUE(serverPointerReaches(310, 210));
}

// Small changes anywhere on the server's screen (corners, edges, the middle, one over another)
// are presented as parts of the window, and after each the window equals the server's screen
// pixel for pixel; at a zoom that scales the picture the same holds for what the zoom shows.
TEST_P(VLQtViewerOnServer, SmallChangesArePresentedInPartAndTheWindowStillShowsTheServer) {
    Display* display = XOpenDisplay(m_serverDisplay.c_str());
    ASSERT_NE(display, nullptr);
    int serverWidth = 0, serverHeight = 0;
    ASSERT_FALSE(grab(m_serverDisplay, 0, &serverWidth, &serverHeight).empty());
    struct Change {
        int x, y, width, height;
        unsigned long colour;
    };
    const Change changes[] = {
        {0, 0, 40, 30, 0xCC2200},
        {serverWidth - 50, serverHeight - 20, 50, 20, 0x00AA44},
        {serverWidth / 2 - 7, serverHeight / 2 - 3, 13, 7, 0x2244FF},
        {0, serverHeight - 1, serverWidth, 1, 0xFFEE00},
        {serverWidth / 2, serverHeight / 2, 30, 30, 0x884400},
        {10, serverHeight / 3, 1, 1, 0x12AB34},
    };
    std::vector<Window> windows;
    const auto playChanges = [&](const char* when) {
        // Right after the window was shown, resized or zoomed the viewer presents whole for a
        // moment; the changes come once that has passed.
        pumpUntil([] { return false; }, 400);
        for (const Change& change : changes) {
            const uint64_t before = session()->partialPresents();
            const Window window =
                XCreateSimpleWindow(display, DefaultRootWindow(display), change.x, change.y, unsigned(change.width),
                                    unsigned(change.height), 0, 0, change.colour);
            XSetWindowAttributes attributes;
            attributes.override_redirect = True;
            XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
            XMapRaised(display, window);
            XSync(display, False);
            windows.push_back(window);
            EXPECT_TRUE(sessionAreaShowsServer())
                << when << ", after a change at " << change.x << "," << change.y << ": " << m_difference;
            EXPECT_GT(session()->partialPresents(), before) << when << ", at " << change.x << "," << change.y;
        }
        for (Window window : windows)
            XDestroyWindow(display, window);
        windows.clear();
        XSync(display, False);
        EXPECT_TRUE(sessionAreaShowsServer()) << when << ", after the changes went: " << m_difference;
    };
    playChanges("at 100%");

    // At 150% the picture is scaled and filtered: a change moves only the view pixels around
    // where the scale puts it, and what the parts built up is what a frame presented whole shows.
    trigger("scaleSet:150");
    EXPECT_TRUE(pumpUntil([&] { return std::abs(session()->renderer()->effectiveScale().x - 1.5) < 1e-6; }, 5000));
    // The view settles where the new scale puts it.
    pumpUntil([] { return false; }, 2500);
    int width = 0, height = 0;
    const std::vector<uint32_t> before = grabSessionArea(session(), &width, &height);
    ASSERT_FALSE(before.empty());
    const uint64_t partials = session()->partialPresents();
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, 16, 8, 0, 0, 0xFF00FF);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    const KRect placed = session()->renderer()->desktopRectInView();
    const int left = int(placed.x + 20 * 1.5), top = int(placed.y + 20 * 1.5);
    EXPECT_TRUE(pumpUntil([&] { return shownAt(left + 12, top + 6) == 0xFF00FF; }, 10000));
    pumpUntil([] { return false; }, 300);
    const std::vector<uint32_t> after = grabSessionArea(session(), &width, &height);
    ASSERT_EQ(after.size(), before.size());
    size_t changedOutside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool near = x >= left - 4 && x < left + 24 + 4 && y >= top - 4 && y < top + 12 + 4;
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            changedOutside += !near && after[at] != before[at];
        }
    EXPECT_EQ(changedOutside, 0u);
    EXPECT_GT(session()->partialPresents(), partials);
    // A resize presents the next frame whole.
    QResizeEvent resize(session()->size(), session()->size());
    QCoreApplication::sendEvent(session(), &resize);
    pumpUntil([] { return false; }, 300);
    const std::vector<uint32_t> whole = grabSessionArea(session(), &width, &height);
    EXPECT_EQ(comparePictures(after, width, height, whole, width, height), "");
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// A terminal that scrolls on the server: TigerVNC's Xvnc sends each scroll as CopyRect, and the
// window moves its own pixels for it and presents only what is new; whatever the server sends,
// once the terminal rests the window equals the server's screen pixel for pixel.
TEST_P(VLQtViewerOnServer, AScrollingTerminalIsMovedInTheWindowAndStillShowsTheServer) {
    static const char kScrolledTitle[] = "velmora-terminal-scrolled";
    if (std::system("command -v xterm >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "xterm is missing (Debian package xterm)";
    // Right after the window was shown the viewer presents whole for a moment.
    pumpUntil([] { return false; }, 400);
    // The server's pointer away from the terminal, in the screen's bottom-right corner over the
    // root window, and back afterwards; there the server shows no pointer at all. Moved by xdotool,
    // the pointer's picture may be drawn into the session's screen, which the server's own screen
    // never holds: the terminal's pointer shape, or the root window's.
    InvisibleServerPointer invisiblePointer(m_serverDisplay);
    int pointerX = 0, pointerY = 0, serverWidth = 0, serverHeight = 0;
    ASSERT_TRUE(serverPointer(m_serverDisplay, &pointerX, &pointerY));
    ASSERT_FALSE(grab(m_serverDisplay, 0, &serverWidth, &serverHeight).empty());
    const auto movePointer = [&](int x, int y) {
        return std::system(("DISPLAY='" + m_serverDisplay + "' timeout 10 xdotool mousemove " + std::to_string(x) +
                            " " + std::to_string(y))
                               .c_str());
    };
    ASSERT_EQ(movePointer(serverWidth - 1, serverHeight - 1), 0);
    ASSERT_TRUE(pumpUntil([&] { return invisiblePointer.hidden(); }, 10000)) << "the server still shows its pointer";
    ASSERT_TRUE(sessionAreaShowsServer()) << "with the pointer in the corner: " << m_difference;
    const uint64_t movedBefore = session()->pixelsMoved(), putBefore = session()->pixelsPresented();
    const uint64_t partials = session()->partialPresents();
    const std::string pidFile = viewerPeers().runDirectory + "/scrolling-xterm.pid";
    // 600 numbered lines at about 200 a second, then the terminal names its window and rests (it
    // goes by itself after 60 s should the test stop early).
    const std::string feeder = viewerPeers().runDirectory + "/scrolling-feeder.pl";
    {
        std::ofstream script(feeder);
        script << "use Time::HiRes qw(sleep); $| = 1;\n"
                  "for my $n (1 .. 600) { print sprintf('%06d ', $n), 'scrolled text ' x ($n % 7 + 1), \"\\n\"; "
                  "sleep(0.005); }\nprint \"\\e]2;"
               << kScrolledTitle << "\\a\";\nsleep(60);\n";
    }
    const std::string command = "DISPLAY='" + m_serverDisplay +
                                "' sh -c 'xterm -fn fixed -geometry 80x30+0+0 -b 0 -bw 0 -e perl \"" + feeder +
                                "\" & echo $! >\"" + pidFile + "\"'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    pidfile::record(pidFile);
    // The lines come for about 3 s, longer on a loaded machine; the terminal has drawn them all
    // once it took the title printed after the last.
    {
        Display* serverDisplay = XOpenDisplay(m_serverDisplay.c_str());
        ASSERT_NE(serverDisplay, nullptr);
        const auto handler = XSetErrorHandler(ignoreXErrors);
        const bool scrolled = pumpUntil(
            [&] { return hasWindowNamed(serverDisplay, DefaultRootWindow(serverDisplay), kScrolledTitle, 2); }, 120000);
        XSetErrorHandler(handler);
        XCloseDisplay(serverDisplay);
        ASSERT_TRUE(scrolled) << "the terminal never printed its last line";
    }
    EXPECT_TRUE(sessionAreaShowsServer()) << "after the terminal scrolled: " << m_difference;
    const uint64_t moved = session()->pixelsMoved() - movedBefore, put = session()->pixelsPresented() - putBefore;
    // What the window was told to move, the tiles hold too: drawn again whole (exposed under a
    // window that came and went), the window still shows the server.
    {
        Display* viewerDisplay = XOpenDisplay(testDisplay().c_str());
        ASSERT_NE(viewerDisplay, nullptr);
        const auto area = Window(session()->winId());
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        ASSERT_TRUE(XGetGeometry(viewerDisplay, area, &root, &x, &y, &width, &height, &border, &depth));
        const Window cover = XCreateSimpleWindow(viewerDisplay, area, 0, 0, width, height, 0, 0, 0);
        XMapWindow(viewerDisplay, cover);
        XSync(viewerDisplay, False);
        ExposeCounter counter;
        session()->installEventFilter(&counter);
        XDestroyWindow(viewerDisplay, cover);
        XSync(viewerDisplay, False);
        XCloseDisplay(viewerDisplay);
        // The window draws its frame for the uncovered part as it takes the expose.
        EXPECT_TRUE(pumpUntil([&] { return counter.exposes > 0; }, 30000)) << "the window was never exposed";
        session()->removeEventFilter(&counter);
    }
    EXPECT_TRUE(sessionAreaShowsServer()) << "drawn again whole after the terminal scrolled: " << m_difference;
    pidfile::stop(pidFile);
    movePointer(pointerX, pointerY);
    RecordProperty("pixels_moved", std::to_string(moved));
    RecordProperty("pixels_presented", std::to_string(put));
    EXPECT_GT(session()->partialPresents(), partials);
    if (std::string(GetParam().name) == "TigerVNC") {
        // Most of what scrolled was moved, not put.
        EXPECT_GT(moved, 0u);
        EXPECT_LT(put, moved) << put << " pixels presented, " << moved << " moved";
    }
}

namespace {

// The session's frame-buffer layer, or null.
VLGLFrameBufferLayer* frameBufferLayerOf(VLQtViewerWindow* window) {
    VLGLLayerHolder* holder = window->renderer()->layerHolder();
    KSmartPtr<KArray> layers = holder ? holder->valueForKey11() : KSmartPtr<KArray>();
    VLGLFrameBufferLayer* layer = nullptr;
    for (uint64_t i = 0; layers && i < layers->count() && !layer; ++i)
        layer = kQueryClass<VLGLFrameBufferLayer>(layers->objectPointerAtIndex(i));
    return layer;
}

}  // namespace

// A picture that arrives as many updates close together (as a server sends a scrolled page: the
// copy, then the tiles it uncovered) is on the screen whole once the last update is in, however
// the frames group the updates; a lone update after it is shown as well, without any other.
TEST_P(VLQtViewerOnServer, TheLastOfABurstOfUpdatesIsAlwaysShown) {
    VLGLFrameBufferLayer* layer = frameBufferLayerOf(session());
    ASSERT_NE(layer, nullptr);
    KSmartPtr<RFBFramebuffer> buffer = layer->frameBuffer();
    ASSERT_TRUE(buffer);
    // As a protocol's thread paints: the pixels and the dirty rectangle under the frame buffer's
    // lock, then the layer told. Grey levels look the same in every channel order.
    const auto paint = [&](int x, int y, int width, int height, uint32_t level) {
        const KIntRect rect{x, y, width, height};
        {
            KLocker<KRecursiveMutex> locker(buffer->mutex());
            buffer->fillRectWithPixel(0xFF000000u | level * 0x010101u, x, y, width, height);
            buffer->addDirtyRect(rect);
        }
        layer->invalidateRect(rect);
    };
    const auto shownGrey = [&](int x, int y, uint32_t level) {
        return (shownAt(x, y) & 0xFFFFFFu) == level * 0x010101u;
    };
    struct Burst {
        int updates;
        int microsecondsApart;
    };
    // Once the server's own first updates are over: they would paint over the bursts' pixels.
    EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000));
    int round = 0;
    for (const Burst& burst : {Burst{40, 0}, Burst{40, 300}, Burst{12, 3000}}) {
        SCOPED_TRACE(std::to_string(burst.updates) + " updates " + std::to_string(burst.microsecondsApart) +
                     " us apart");
        const uint64_t framesBefore = session()->renderer()->framesDrawn();
        const int top = 200 + 30 * round++;
        std::atomic<bool> written{false};
        std::thread writer([&] {
            for (int i = 0; i < burst.updates; ++i) {
                paint(20 + 8 * i, top, 8, 20, uint32_t(0x30 + 4 * i));
                if (burst.microsecondsApart > 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(burst.microsecondsApart));
            }
            written = true;
        });
        // The window draws meanwhile, as it does while a session's updates come in.
        EXPECT_TRUE(pumpUntil([&] { return written.load(); }, 20000));
        writer.join();
        const int last = burst.updates - 1;
        EXPECT_TRUE(pumpUntil([&] { return shownGrey(20 + 8 * last + 4, top + 10, uint32_t(0x30 + 4 * last)); }, 10000))
            << "the last update was not drawn";
        EXPECT_TRUE(shownGrey(24, top + 10, 0x30)) << "the first update was lost";
        RecordProperty("frames_for_" + std::to_string(burst.updates) + "_updates_" +
                           std::to_string(burst.microsecondsApart) + "us_apart",
                       std::to_string(session()->renderer()->framesDrawn() - framesBefore));
    }
    EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000));
    paint(600, 400, 16, 16, 0xEE);
    EXPECT_TRUE(pumpUntil([&] { return shownGrey(608, 408, 0xEE); }, 10000)) << "a lone update was not drawn";
}

// A move the window cannot make (part of its source lies under a window over the session area,
// so the window has no pixels to copy there) on a session that rests afterwards: the frame is
// drawn and presented whole next, without any further change, and shows what the move and the
// update's other parts brought.
TEST_P(VLQtViewerOnServer, AMoveTheWindowCannotMakeIsShownWholeOnARestingSession) {
    // The test paints into the session's frame buffer as a protocol's thread would: only a server
    // that sends nothing while its screen rests leaves those pixels alone. x11vnc sends parts of
    // its screen again after a client connects, over what the test painted.
    if (std::string(GetParam().name) != "TigerVNC")
        GTEST_SKIP() << GetParam().name << " sends its screen again while it rests, over the test's painting";
    VLGLFrameBufferLayer* layer = frameBufferLayerOf(session());
    ASSERT_NE(layer, nullptr);
    KSmartPtr<RFBFramebuffer> buffer = layer->frameBuffer();
    ASSERT_TRUE(buffer);
    // Grey levels look the same in every channel order.
    const auto shownGrey = [&](int x, int y, uint32_t level) {
        return (shownAt(x, y) & 0xFFFFFFu) == level * 0x010101u;
    };
    const KIntRect source{40, 300, 200, 60}, destination{40, 100, 200, 60}, painted{400, 400, 16, 16};
    {
        KLocker<KRecursiveMutex> locker(buffer->mutex());
        buffer->fillRectWithPixel(0xFF505050u, source.x, source.y, source.width, source.height);
        buffer->addDirtyRect(source);
    }
    layer->invalidateRect(source);
    ASSERT_TRUE(pumpUntil([&] { return shownGrey(140, 330, 0x50); }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000));
    // A frame presented in part first: the next one draws over the back buffer it kept, and only
    // such a frame moves the window's pixels.
    const uint64_t partials = session()->partialPresents();
    {
        KLocker<KRecursiveMutex> locker(buffer->mutex());
        buffer->fillRectWithPixel(0xFF707070u, 600, 100, 16, 16);
        buffer->addDirtyRect(KIntRect{600, 100, 16, 16});
    }
    layer->invalidateRect(KIntRect{600, 100, 16, 16});
    ASSERT_TRUE(pumpUntil([&] { return shownGrey(608, 108, 0x70) && session()->partialPresents() > partials; }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000));
    Display* viewerDisplay = XOpenDisplay(testDisplay().c_str());
    ASSERT_NE(viewerDisplay, nullptr);
    const Window cover =
        XCreateSimpleWindow(viewerDisplay, Window(session()->winId()), int(source.x), int(source.y), 60, 60, 0, 0, 0);
    XMapWindow(viewerDisplay, cover);
    XSync(viewerDisplay, False);
    const uint64_t wholeBefore = session()->renderer()->framesDrawn();
    // As a protocol's thread puts an update in: the copy and a painted part, then the layer told.
    {
        KLocker<KRecursiveMutex> locker(buffer->mutex());
        ASSERT_EQ(buffer->copyRect(destination.x, destination.y, source), 0);
        buffer->addMovedRect(destination);
        buffer->fillRectWithPixel(0xFFA0A0A0u, painted.x, painted.y, painted.width, painted.height);
        buffer->addDirtyRect(painted);
    }
    layer->invalidateRect(destination);
    layer->invalidateRect(painted);
    EXPECT_TRUE(pumpUntil([&] { return shownGrey(408, 408, 0xA0); }, 10000)) << "the painted part was not shown";
    // The moved rows beside the cover: where the window could copy, and where it could not.
    EXPECT_TRUE(shownGrey(200, 130, 0x50));
    EXPECT_TRUE(shownGrey(70, 130, 0x50));
    EXPECT_GT(session()->renderer()->framesDrawn(), wholeBefore);
    XDestroyWindow(viewerDisplay, cover);
    XCloseDisplay(viewerDisplay);
}

// Typed keys reach the server only while the session is controlled and has the focus: observing
// or with the focus elsewhere, nothing the user types arrives.
// While nothing changes the window asks the renderer for no frames and ticks at its idle rate;
// a change on the server is shown at once all the same, and the pointer moving over the window
// brings the frame rate back.
TEST_P(VLQtViewerOnServer, AStillSessionAsksForNoFramesAndStillShowsAChangeAtOnce) {
    // Still means the server sends nothing either: x11vnc sends its unchanged top-left tile
    // again, a few times, up to a second after a client connects (later on a loaded machine),
    // and what it sends is drawn. A stretch in which the session's content arrived is measured
    // again; the viewer's own asking shows in every stretch.
    uint64_t asked = 0, arrived = 0;
    int stretches = 0;
    for (; stretches < 5; ++stretches) {
        EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000)) << "the window never went idle";
        const uint64_t askedBefore = session()->framesAsked(), arrivedBefore = session()->contentArrivals();
        pumpUntil([] { return false; }, 1500);
        asked = session()->framesAsked() - askedBefore;
        arrived = session()->contentArrivals() - arrivedBefore;
        if (arrived == 0)
            break;
    }
    RecordProperty("still_stretches_measured", std::to_string(stretches + 1));
    EXPECT_EQ(arrived, 0u) << "the server kept sending for " << stretches << " stretches of 1.5 s";
    // At most what the viewer's once-a-second status refresh looks at.
    EXPECT_LE(asked, 4u) << "frames asked in 1.5 s while still, with " << arrived << " arrivals of content";
    // Each of those asks puts the window at its frame rate for a few ticks: what holds is that it
    // goes back to its idle rate, whenever in the stretch the last one came.
    EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000)) << "the window stayed at its frame rate";

    Display* display = XOpenDisplay(m_serverDisplay.c_str());
    ASSERT_NE(display, nullptr);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 200, 150, 60, 40, 0, 0, kServerWindowColour);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    EXPECT_TRUE(pumpUntil([&] { return shownAt(220, 170) == kServerWindowColour; }, 10000))
        << "the change on the server was not shown";
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    EXPECT_TRUE(sessionAreaShowsServer()) << m_difference;

    EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000));
    const QPoint inside = session()->mapToGlobal(QPoint(session()->width() / 2, session()->height() / 2));
    EXPECT_EQ(
        std::system(xdotool("mousemove " + std::to_string(inside.x()) + " " + std::to_string(inside.y() + 7)).c_str()),
        0);
    EXPECT_TRUE(pumpUntil([&] { return !session()->ticksIdle(); }, 10000)) << "the pointer did not wake the window";
}

// Memory freed while the session was busy is given back to the system once the window rests,
// though the allocator's heap cannot shrink past what is still held after it.
TEST_P(VLQtViewerOnServer, ARestingSessionGivesFreedHeapPagesBack) {
#if VELMORA_ASAN || VELMORA_TSAN || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizers' allocators keep their own heaps";
#else
    const auto anonymousKiB = [] {
        std::ifstream rollup("/proc/self/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.compare(0, 10, "Anonymous:") == 0)
                return std::atol(line.c_str() + 10);
        return 0L;
    };
    EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000)) << "the window never went idle";
    const QPoint inside = session()->mapToGlobal(QPoint(session()->width() / 2, session()->height() / 2));
    ASSERT_EQ(
        std::system(xdotool("mousemove " + std::to_string(inside.x()) + " " + std::to_string(inside.y() + 9)).c_str()),
        0);
    ASSERT_TRUE(pumpUntil([&] { return !session()->ticksIdle(); }, 10000)) << "the pointer did not wake the window";
    // 8 MiB in blocks the heap holds, written, each followed by one still held, then freed: the
    // freed blocks lie between held ones, where the heap cannot shrink.
    std::vector<void*> blocks, held;
    for (int i = 0; i < 128; ++i) {
        blocks.push_back(std::malloc(64 * 1024));
        held.push_back(std::malloc(64 * 1024));
        std::memset(blocks.back(), 0x5a, 64 * 1024);
        std::memset(held.back(), 0xa5, 64 * 1024);
    }
    for (void* block : blocks)
        std::free(block);
    const long busy = anonymousKiB();
    EXPECT_TRUE(pumpUntil([&] { return session()->ticksIdle(); }, 10000)) << "the window never went idle again";
    const long resting = anonymousKiB();
    for (void* block : held)
        std::free(block);
    EXPECT_LT(resting, busy - 4 * 1024) << "busy " << busy << " KiB, resting " << resting << " KiB";
#endif
}

TEST_P(VLQtViewerOnServer, ObservingOrWithoutTheFocusNoTypedKeyReachesTheServer) {
    ServerKeyWindow keys(m_serverDisplay, kServerWindowColour);
    ASSERT_NE(keys.window, 0u);
    activate();
    // The server's window takes its keyboard when clicked.
    const std::string area = std::to_string(session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 120 140").c_str()), 0);
    EXPECT_TRUE(serverPointerReaches(120, 140));
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 20 30 click 1").c_str()), 0);
    EXPECT_TRUE(pumpUntil(
        [&] {
            keys.pressed();
            return std::find(keys.clicks.begin(), keys.clicks.end(), std::make_pair(20, 30)) != keys.clicks.end();
        },
        10000));
    std::vector<unsigned long> seen;
    auto typedArrives = [&](const char* key, unsigned long keysym, int milliseconds) {
        EXPECT_EQ(std::system(xdotool(std::string("key ") + key).c_str()), 0);
        return keys.waitForPress(keysym, milliseconds, seen);
    };
    ASSERT_TRUE(typedArrives("a", XK_a, 10000)) << "a key never reached the server";
    // The desktop's shortcut keys are the session's while it has the keyboard, and the desktop's
    // while it observes or has lost the focus.
    const uint64_t window = uint64_t(frame()->winId());
    EXPECT_EQ(m_viewer->keyGrabWindow(), window);

    trigger("observeMode");
    ASSERT_TRUE(server()->observeMode());
    EXPECT_EQ(m_viewer->keyGrabWindow(), 0u);
    EXPECT_FALSE(typedArrives("w", XK_w, 1500)) << "a key passed while observing";
    trigger("observeMode");
    ASSERT_FALSE(server()->observeMode());
    EXPECT_EQ(m_viewer->keyGrabWindow(), window);

    m_dispatcher->connectionUnfocused(server());
    ASSERT_FALSE(server()->hasFocus());
    EXPECT_EQ(m_viewer->keyGrabWindow(), 0u);
    EXPECT_FALSE(typedArrives("e", XK_e, 1500)) << "a key passed without the focus";

    // A click into the session takes the keyboard back, and the click itself arrives too.
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 40 50 click 1").c_str()), 0);
    EXPECT_TRUE(pumpUntil([&] { return server()->hasFocus(); }, 10000)) << "the click did not ask for the focus";
    EXPECT_TRUE(pumpUntil(
        [&] {
            keys.pressed();
            return std::find(keys.clicks.begin(), keys.clicks.end(), std::make_pair(40, 50)) != keys.clicks.end();
        },
        10000));
    EXPECT_EQ(m_viewer->keyGrabWindow(), window);
    EXPECT_TRUE(typedArrives("r", XK_r, 10000)) << "keys did not come back with the focus";
}

// The window manager's activation decides which session has the keyboard: another window taking
// it takes the keyboard from the session, and activating the viewer again gives it back.
TEST_P(VLQtViewerOnServer, ActivatingAnotherWindowTakesTheKeyboardAndComingBackGivesItBack) {
    activate();
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other window"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(pumpUntil([&] { return other.winId() != 0 && other.isVisible(); }, 5000));
    std::string why;
    EXPECT_TRUE(windowfocus::focus(testDisplay(), other.winId(), pumpUntil, &why)) << why;
    EXPECT_TRUE(pumpUntil([&] { return !server()->hasFocus(); }, 10000)) << "the session kept the keyboard";
    EXPECT_EQ(m_dispatcher->focusedConnection(), nullptr);
    other.hide();
    activate();
    EXPECT_EQ(m_dispatcher->focusedConnection(), m_record.get());
}

// A key the frame itself gets (the window manager gives the keyboard to the frame, not to the
// session's window inside it) reaches the server too.
TEST_P(VLQtViewerOnServer, KeysGivenToTheFrameReachTheSession) {
    ServerKeyWindow keys(m_serverDisplay, kServerWindowColour);
    ASSERT_NE(keys.window, 0u);
    activate();
    std::vector<unsigned long> seen;
    EXPECT_EQ(std::system(xdotool("key --window " + std::to_string(frame()->winId()) + " q").c_str()), 0);
    EXPECT_TRUE(keys.waitForPress(XK_q, 10000, seen)) << seen.size() << " keys seen";
}

// A server whose screen changes size: the session area takes the new size and shows it exactly.
// Xvnc's screen can change size (RandR); x11vnc's Xvfb keeps its one size.
class VLQtViewerOnResizableServer : public VLQtViewerOnServer {};

TEST_P(VLQtViewerOnResizableServer, FollowsTheServersScreenSize) {
    struct Restore {
        std::string display;
        ~Restore() {
            std::system(("DISPLAY='" + display + "' timeout 10 xrandr --fb 800x600 >/dev/null 2>&1").c_str());
        }
    } restore{m_serverDisplay};
    ASSERT_EQ(std::system(("DISPLAY='" + m_serverDisplay + "' timeout 10 xrandr -s 640x480").c_str()), 0);
    EXPECT_TRUE(pumpUntil([&] { return frame()->contentSize() == QSize(640, 480); }, 15000))
        << frame()->contentSize().width() << "x" << frame()->contentSize().height();
    EXPECT_TRUE(sessionAreaShowsServer()) << m_difference;
}

// Local files dragged onto the session area with the mouse become the drop's items on the
// connection (an Apple server then receives them; these servers take no drops, so the drop goes
// no further); a drag without local files is refused.
TEST_P(VLQtViewerOnServer, FilesDroppedOnTheSessionAreaBecomeTheDropsItems) {
    programLog();
    QWidget* area = frame()->findChild<QWidget*>(QStringLiteral("viewerSessionArea"));
    ASSERT_TRUE(area);
    auto* rfb = kQueryClass<RFBConnection>(static_cast<KObject*>(server()->connection()));
    ASSERT_TRUE(rfb);
    const QPoint at = area->rect().center();

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/a.txt"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // The user drags two files and a web link out of a window of their own onto the session area.
    struct FileSource : QLabel {
        FileSource() : QLabel(QStringLiteral("files")) {}
        void mousePressEvent(QMouseEvent*) override {
            auto* drag = new QDrag(this);
            auto* files = new QMimeData;
            files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/dropped one.txt")),
                            QUrl(QStringLiteral("https://example.invalid/b.txt")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/dropped two.txt"))});
            drag->setMimeData(files);
            result = drag->exec(Qt::CopyAction);
        }
        Qt::DropAction result = Qt::IgnoreAction;
    } source;
    source.setGeometry(0, 0, 80, 40);
    source.show();
    ASSERT_TRUE(pumpUntil([&] { return source.windowHandle() && source.windowHandle()->isExposed(); }, 5000));
    const QPoint from = source.mapToGlobal(source.rect().center());
    const QPoint to = area->mapToGlobal(area->rect().center());
    ASSERT_FALSE(source.frameGeometry().contains(to));
    auto point = [](const QPoint& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); };
    std::string gesture = "(" + xdotool("mousemove " + point(from)) + "; " + xdotool("mousedown 1");
    for (int step = 1; step <= 8; ++step)
        gesture += "; sleep 0.1; " + xdotool("mousemove " + point(from + (to - from) * step / 8));
    gesture += "; sleep 0.3; " + xdotool("mouseup 1") + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(gesture.c_str()), 0);
    ASSERT_TRUE(pumpUntil([&] { return source.result == Qt::CopyAction; }, 20000)) << "the drop was not taken";
    EXPECT_TRUE(programLog().text().find("renderer view: 2 file(s) dropped.") != std::string::npos);
    KSmartPtr<KArray> dropped = rfb->appleDrag()->contents()->fileURLs();
    ASSERT_TRUE(dropped);
    ASSERT_EQ(dropped->count(), 2u);
    EXPECT_STREQ(kQueryClass<KString>(dropped->objectAtIndex(0).get())->UTF8String(), "/tmp/dropped one.txt");
    EXPECT_STREQ(kQueryClass<KString>(dropped->objectAtIndex(1).get())->UTF8String(), "/tmp/dropped two.txt");
}

TEST_P(VLQtViewerOnServer, TheClipboardGoesBothWays) {
    if (std::system("command -v xclip >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "xclip is missing";
    if (GetParam().clipboardFault)
        GTEST_SKIP() << GetParam().clipboardFault;
    const std::string toServer = std::string("to ") + GetParam().name + " \xc3\xa9";
    std::system(("printf '%s' '" + toServer + "' | DISPLAY='" + testDisplay() +
                 "' timeout 20 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &")
                    .c_str());
    // xclip owns the selection once it runs.
    ASSERT_TRUE(pumpUntil(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString() == toServer; }, 10000));
    trigger("clipboardSend");
    EXPECT_FALSE(frame()->notice().isEmpty());
    std::string remote;
    EXPECT_TRUE(pumpUntil(
        [&] {
            remote = runPumping("DISPLAY='" + m_serverDisplay + "' timeout 5 xclip -o -selection clipboard");
            return remote == toServer;
        },
        20000))
        << remote;

    // With automatic sync on, what is copied on the server arrives in the local clipboard, where
    // other programs of the local display read it.
    // Sync may already be on for the entry; the toolbar shows which.
    EXPECT_EQ(frame()->actionForKey("clipboardAutosync")->isChecked(), m_viewer->clipboardAutoSyncEnabled());
    if (!frame()->actionForKey("clipboardAutosync")->isChecked())
        trigger("clipboardAutosync");
    EXPECT_TRUE(frame()->actionForKey("clipboardAutosync")->isChecked());
    EXPECT_TRUE(m_viewer->clipboardAutoSyncEnabled());
    const std::string fromServer = std::string("from ") + GetParam().name + " \xc3\xa9";
    std::system(("printf '%s' '" + fromServer + "' | DISPLAY='" + m_serverDisplay +
                 "' timeout 20 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &")
                    .c_str());
    EXPECT_TRUE(pumpUntil(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString() == fromServer; }, 20000))
        << QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString();
    EXPECT_EQ(runPumping("DISPLAY='" + testDisplay() + "' timeout 5 xclip -o -selection clipboard"), fromServer);
    EXPECT_EQ(frame()->notice().toStdString(), "Clipboard received.");
}

TEST_P(VLQtViewerOnServer, TheZoomActionsScaleTheSessionArea) {
    programLog();
    ServerKeyWindow marker(m_serverDisplay, kServerWindowColour);
    ASSERT_NE(marker.window, 0u);
    ASSERT_TRUE(sessionAreaShowsServer()) << m_difference;
    const KIntRect desktop = session()->renderer()->desktopRect();
    ASSERT_EQ(desktop.width, 800);
    ASSERT_EQ(desktop.height, 600);
    frame()->setContentSize(QSize(400, 300));
    ASSERT_TRUE(pumpUntil([&] { return frame()->contentSize() == QSize(400, 300); }, 5000));

    struct Row {
        const char* key;
        // 0: fitted into the window as it is.
        double scale;
        // Whether the desktop at that scale fits on the test display with the frame around it.
        bool fits;
    };
    const Row rows[] = {
        {"zoomFit", 0, true},          {"scaleSet:125", 1.25, true}, {"scaleSet:150", 1.5, true},
        {"scaleSet:175", 1.75, false}, {"scaleSet:200", 2.0, false}, {"scaleSet:0", 0, true},
        {"zoomActual", 1.0, true},     {"scaleSet:100", 1.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const QSize before = frame()->contentSize();
        const size_t logged = programLog().text().size();
        trigger(row.key);
        EXPECT_TRUE(frame()->actionForKey(row.key)->isChecked());
        // The scale menu's items are one exclusive choice: at most one of them is checked.
        int checked = 0;
        QActionGroup* group = frame()->actionForKey("scaleSet:0")->actionGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->isExclusive());
        for (int percent : {0, 100, 125, 150, 175, 200}) {
            QAction* item = frame()->actionForKey("scaleSet:" + std::to_string(percent));
            EXPECT_EQ(item->actionGroup(), group) << percent;
            checked += item->isChecked();
        }
        EXPECT_LE(checked, 1);
        const QSize wanted(int(800 * row.scale + 0.5), int(600 * row.scale + 0.5));
        if (row.scale > 0 && row.fits) {
            EXPECT_TRUE(pumpUntil([&] { return frame()->contentSize() == wanted; }, 5000))
                << frame()->contentSize().width() << "x" << frame()->contentSize().height();
        } else if (row.scale > 0) {
            // Cut to the screen: smaller than asked, and the frame inside the screen's free area.
            pumpUntil([] { return false; }, 500);
            EXPECT_LT(frame()->contentSize().width(), wanted.width());
            EXPECT_TRUE(frame()->screen()->availableGeometry().contains(frame()->frameGeometry()));
        } else {
            EXPECT_EQ(frame()->contentSize(), before);
        }
        const QSize area = frame()->contentSize();
        const double expected = row.scale > 0 ? row.scale : std::min(area.width() / 800.0, area.height() / 600.0);
        // The view's new size reaches the renderer with the window's resize event.
        EXPECT_TRUE(
            pumpUntil([&] { return std::abs(session()->renderer()->effectiveScale().x - expected) < 1e-6; }, 5000))
            << session()->renderer()->effectiveScale().x << " for " << expected;
        EXPECT_DOUBLE_EQ(m_viewer->zoomScale(), row.scale);
        // The view's zoom reaches the server connection for the server to scale its picture; a
        // server never sends more than its whole picture.
        char scaled[64];
        std::snprintf(scaled, sizeof scaled, "renderer view: scale changed: %.3f.\n", std::min(expected, 1.0));
        EXPECT_TRUE(pumpUntil([&] { return programLog().text().find(scaled, logged) != std::string::npos; }, 5000))
            << scaled;
        // The middle of the server's window, where the scale puts it.
        const KRect placed = session()->renderer()->desktopRectInView();
        const int x = int(placed.x + 100 * expected), y = int(placed.y + 50 * expected);
        EXPECT_TRUE(pumpUntil([&] { return shownAt(x, y) == kServerWindowColour; }, 10000))
            << "at " << x << "," << y << ": " << shownAt(x, y);
    }
    // Back at 100% the session area is the server's screen again, exactly.
    EXPECT_TRUE(sessionAreaShowsServer()) << m_difference;

    // Scales that are not offered change nothing.
    const std::vector<KSmartPtr<KObject>> refused = {KSmartPtr<KObject>(KNumber::numberWithInt(130).get()),
                                                     KSmartPtr<KObject>(KSTR("150")), nullptr};
    for (const KSmartPtr<KObject>& argument : refused) {
        m_viewer->performAction(KSTR("scaleSet"), argument, false);
        EXPECT_DOUBLE_EQ(m_viewer->zoomScale(), 1.0);
    }
}

namespace {

// A plain window of one colour on the server's screen, where the test puts it.
struct ServerColourWindow {
    Display* display = nullptr;
    Window window = 0;
    ServerColourWindow(const std::string& name, int x, int y, int width, int height, unsigned long colour)
        : display(XOpenDisplay(name.c_str())) {
        if (!display)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = colour;
        window = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0,
                               CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
    }
    ~ServerColourWindow() {
        if (display)
            XCloseDisplay(display);
    }
    ServerColourWindow(const ServerColourWindow&) = delete;
    ServerColourWindow& operator=(const ServerColourWindow&) = delete;
};

const uint32_t kServerCornerColour = 0xCC6633;

}  // namespace

// At 200% the window is cut to the screen: it shows the desktop's top-left part at twice its size
// (no fitting, no bars), and the pointer resting at the window's edges scrolls on to the rest.
TEST_P(VLQtViewerOnServer, AtTwiceTheSizeTheSessionScrollsToTheBottomRight) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    ServerColourWindow topLeft(m_serverDisplay, 0, 0, 200, 100, kServerWindowColour);
    ServerColourWindow bottomRight(m_serverDisplay, 600, 500, 200, 100, kServerCornerColour);
    ASSERT_NE(topLeft.window, 0u);
    ASSERT_NE(bottomRight.window, 0u);
    ASSERT_TRUE(sessionAreaShowsServer()) << m_difference;

    trigger("scaleSet:200");
    EXPECT_DOUBLE_EQ(m_viewer->zoomScale(), 2.0);
    // 1600 by 1200 does not fit on the test display: the area is cut to it.
    ASSERT_TRUE(pumpUntil([&] { return frame()->contentSize().width() < 1600; }, 5000));
    pumpUntil([] { return false; }, 500);
    const QSize area = frame()->contentSize();
    ASSERT_LT(area.height(), 1200);
    EXPECT_TRUE(pumpUntil([&] { return std::abs(session()->renderer()->effectiveScale().x - 2.0) < 1e-6; }, 5000))
        << session()->renderer()->effectiveScale().x;

    // Remote pixels land at twice their coordinates: inside the top-left window, and just beyond
    // its right and bottom edges.
    struct Probe {
        int remoteX, remoteY;
        uint32_t colour;
    };
    const Probe probes[] = {{10, 10, kServerWindowColour},
                            {100, 50, kServerWindowColour},
                            {195, 95, kServerWindowColour},
                            {205, 50, 0},
                            {100, 105, 0}};
    for (const Probe& probe : probes) {
        const int x = 2 * probe.remoteX, y = 2 * probe.remoteY;
        if (probe.colour != 0) {
            EXPECT_TRUE(pumpUntil([&] { return shownAt(x, y) == probe.colour; }, 10000))
                << "remote " << probe.remoteX << "," << probe.remoteY << " at " << x << "," << y << ": "
                << shownAt(x, y);
        } else {
            EXPECT_NE(shownAt(x, y), kServerWindowColour) << "remote " << probe.remoteX << "," << probe.remoteY;
        }
    }
    // The bottom-right window is beyond the view until it is scrolled to.
    EXPECT_NE(shownAt(area.width() - 20, area.height() - 20), kServerCornerColour);

    // The pointer goes in, then rests in the bottom-right corner: the view scrolls until the
    // desktop's bottom-right corner is the window's.
    activate();
    const std::string window = std::to_string(session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + window + " " + std::to_string(area.width() / 2) + " " +
                                  std::to_string(area.height() / 2))
                              .c_str()),
              0);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(std::system(xdotool("mousemove --window " + window + " " + std::to_string(area.width() - 3) + " " +
                                  std::to_string(area.height() - 3))
                              .c_str()),
              0);
    EXPECT_TRUE(pumpUntil(
        [&] {
            const KRect placed = session()->renderer()->desktopRectInView();
            return std::abs(placed.x + placed.width - area.width()) < 0.5 &&
                   std::abs(placed.y + placed.height - area.height()) < 0.5;
        },
        15000))
        << session()->renderer()->desktopRectInView().x << "," << session()->renderer()->desktopRectInView().y;
    // Remote (700, 550), inside the bottom-right window, is 100 and 50 remote pixels from the
    // desktop's corner: 200 and 100 view pixels from the window's.
    EXPECT_TRUE(
        pumpUntil([&] { return shownAt(area.width() - 200, area.height() - 100) == kServerCornerColour; }, 10000))
        << shownAt(area.width() - 200, area.height() - 100);
    EXPECT_TRUE(pumpUntil([&] { return shownAt(area.width() - 4, area.height() - 4) == kServerCornerColour; }, 5000));
    EXPECT_DOUBLE_EQ(session()->renderer()->effectiveScale().x, 2.0);
    // The pointer there is on the server's bottom-right pixels.
    int atX = -1, atY = -1;
    EXPECT_TRUE(
        pumpUntil([&] { return serverPointer(m_serverDisplay, &atX, &atY) && atX >= 797 && atY >= 597; }, 10000))
        << atX << "," << atY;

    // Back at 100% the session area is the server's screen again.
    trigger("zoomActual");
    EXPECT_TRUE(sessionAreaShowsServer()) << m_difference;
}

// At 150 % in a window smaller than the picture: both overlay scroll bars have their knob and
// show while the view moves, and the pointer resting at the window's edges reaches the
// desktop's bottom-right corner and then its top-left one again.
TEST_P(VLQtViewerOnServer, AtOneAndAHalfTheSizeTheScrollBarsShowWhileTheViewMoves) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    ASSERT_TRUE(sessionAreaShowsServer()) << m_difference;
    trigger("scaleSet:150");
    EXPECT_TRUE(pumpUntil([&] { return std::abs(session()->renderer()->effectiveScale().x - 1.5) < 1e-6; }, 5000))
        << session()->renderer()->effectiveScale().x;
    frame()->setContentSize(QSize(600, 450));
    ASSERT_TRUE(pumpUntil([&] { return frame()->contentSize() == QSize(600, 450); }, 5000))
        << frame()->contentSize().width() << "x" << frame()->contentSize().height();
    const QSize area = frame()->contentSize();
    VLGLScrollRenderer* tree = session()->renderer()->scrollRenderer();
    ASSERT_NE(tree, nullptr);
    // The view laid out for the new size at 150 % before the pointer moves: an edge speed
    // measured while the picture still fitted, or in the old frame, stays nil until the pointer
    // moves again.
    const auto laidOut = [&] {
        const KRect placed = session()->renderer()->desktopRectInView();
        const KRect box = tree->frameNonatomic();
        return std::abs(session()->renderer()->effectiveScale().x - 1.5) < 1e-6 &&
               std::abs(placed.width - 1200) < 0.5 && std::abs(placed.height - 900) < 0.5 &&
               std::abs(box.width - area.width()) < 0.5 && std::abs(box.height - area.height()) < 0.5;
    };
    ASSERT_TRUE(pumpUntil(laidOut, 10000)) << session()->renderer()->effectiveScale().x << " in "
                                           << tree->frameNonatomic().width << "x" << tree->frameNonatomic().height;
    KGLScrollBar* across = tree->horizontalScrollBar();
    KGLScrollBar* down = tree->verticalScrollBar();
    ASSERT_NE(across, nullptr) << "no horizontal scroll bar";
    ASSERT_NE(down, nullptr) << "no vertical scroll bar";
    EXPECT_TRUE(across->texture() && down->texture());

    activate();
    const std::string window = std::to_string(session()->winId());
    auto rest = [&](int x, int y) {
        EXPECT_EQ(
            std::system(
                xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y)).c_str()),
            0);
    };
    struct Corner {
        const char* name;
        int x, y;
        bool bottomRight;
    };
    for (const Corner& corner :
         {Corner{"bottom-right", area.width() - 3, area.height() - 3, true}, Corner{"top-left", 2, 2, false}}) {
        SCOPED_TRACE(corner.name);
        rest(area.width() / 2, area.height() / 2);
        // The view sees the pointer away from every edge first, in a frame drawn after the move
        // reached it: a pointer that comes in at an edge does not scroll until it has left it.
        EXPECT_TRUE(pumpUntil(
            [&] {
                return int(tree->pointerPosition().x) == area.width() / 2 &&
                       int(tree->pointerPosition().y) == area.height() / 2;
            },
            10000))
            << tree->pointerPosition().x << "," << tree->pointerPosition().y;
        const uint64_t moved = session()->framesAsked();
        EXPECT_TRUE(pumpUntil([&] { return session()->framesAsked() > moved && tree->edgeZones() == 0; }, 10000))
            << "zones " << int(tree->edgeZones());
        EXPECT_TRUE(laidOut());
        rest(corner.x, corner.y);
        float seen = 0;
        EXPECT_TRUE(pumpUntil(
            [&] {
                seen = std::max(seen, std::min(across->alpha(), down->alpha()));
                const KRect placed = session()->renderer()->desktopRectInView();
                return corner.bottomRight ? std::abs(placed.x + placed.width - area.width()) < 0.5 &&
                                                std::abs(placed.y + placed.height - area.height()) < 0.5
                                          : std::abs(placed.x) < 0.5 && std::abs(placed.y) < 0.5;
            },
            15000))
            << session()->renderer()->desktopRectInView().x << "," << session()->renderer()->desktopRectInView().y;
        EXPECT_GT(seen, 0.0f) << "the scroll bars did not show while the view moved";
    }
    EXPECT_DOUBLE_EQ(session()->renderer()->effectiveScale().x, 1.5);
    trigger("zoomActual");
}

// A 4K desktop at 100% in a smaller window: the pointer resting at the window's bottom-right
// edge scrolls until the desktop's bottom-right corner is the window's, and back at the top-left.
TEST_P(VLQtViewerOnResizableServer, AFourKDesktopAtActualSizeScrollsToEveryCorner) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    struct Restore {
        std::string display;
        ~Restore() {
            std::system(("DISPLAY='" + display + "' timeout 10 xrandr --fb 800x600 >/dev/null 2>&1").c_str());
        }
    } restore{m_serverDisplay};
    ASSERT_EQ(std::system(("DISPLAY='" + m_serverDisplay + "' timeout 10 xrandr --fb 3840x2160").c_str()), 0);
    ASSERT_TRUE(pumpUntil([&] { return session()->renderer()->desktopRect().width == 3840; }, 15000));
    ServerColourWindow bottomRight(m_serverDisplay, 3640, 2060, 200, 100, kServerCornerColour);
    ASSERT_NE(bottomRight.window, 0u);
    const uint64_t zoomed = session()->framesAsked();
    trigger("zoomActual");
    // The program's own fit first: the window sized for the desktop at 100% (cut to the screen),
    // drawn at that scale.
    ASSERT_TRUE(pumpUntil(
        [&] {
            return session()->framesAsked() > zoomed && frame()->contentSize().width() > 800 &&
                   std::abs(session()->renderer()->effectiveScale().x - 1.0) < 1e-6;
        },
        15000))
        << frame()->contentSize().width() << " at " << session()->renderer()->effectiveScale().x;
    // 1600 by 1000, or less where the test display is smaller: the pointer must reach every edge.
    const QRect screen = frame()->screen()->availableGeometry();
    const QSize asked(std::min(1600, screen.width() - 60), std::min(1000, screen.height() - 120));
    const uint64_t drawn = session()->framesAsked();
    frame()->resize(asked);
    frame()->move(screen.x(), screen.y());
    // The size as the window manager applied it: the frame, the session's X window wholly on the
    // screen and drawn since, with the scale still 1.0.
    Display* viewerDisplay = XOpenDisplay(testDisplay().c_str());
    ASSERT_NE(viewerDisplay, nullptr);
    struct CloseDisplay {
        Display* display;
        ~CloseDisplay() { XCloseDisplay(display); }
    } closeDisplay{viewerDisplay};
    auto applied = [&] {
        XWindowAttributes attributes;
        int x = -1, y = -1;
        Window child = 0;
        const auto area = Window(session()->winId());
        if (!XGetWindowAttributes(viewerDisplay, area, &attributes) ||
            !XTranslateCoordinates(viewerDisplay, area, DefaultRootWindow(viewerDisplay), 0, 0, &x, &y, &child))
            return false;
        return frame()->size() == asked && attributes.width == session()->width() &&
               attributes.height == session()->height() && x >= 0 && y >= 0 &&
               x + attributes.width <= screen.x() + screen.width() &&
               y + attributes.height <= screen.y() + screen.height() &&
               std::abs(session()->renderer()->effectiveScale().x - 1.0) < 1e-6;
    };
    ASSERT_TRUE(pumpUntil([&] { return session()->framesAsked() > drawn && applied(); }, 15000))
        << frame()->width() << "x" << frame()->height() << " at " << session()->renderer()->effectiveScale().x;
    // A notice of the desktop's change seen after the fit leaves the size the user gave.
    m_viewer->desktopChanged(session());
    EXPECT_EQ(frame()->size(), asked);
    const QSize area(session()->width(), session()->height());
    ASSERT_LT(area.width(), 3840);
    ASSERT_LT(area.height(), 2160);
    EXPECT_NE(shownAt(area.width() - 20, area.height() - 20), kServerCornerColour);

    activate();
    const std::string window = std::to_string(session()->winId());
    auto restAt = [&](int x, int y) {
        const uint64_t seen = session()->framesAsked();
        EXPECT_EQ(std::system(xdotool("mousemove --window " + window + " " + std::to_string(area.width() / 2) + " " +
                                      std::to_string(area.height() / 2))
                                  .c_str()),
                  0);
        // The view sees the pointer away from every edge first: a pointer that comes in at an edge
        // does not scroll until it has left it.
        VLGLScrollRenderer* tree = session()->renderer()->scrollRenderer();
        EXPECT_TRUE(pumpUntil(
            [&] {
                return int(tree->pointerPosition().x) == area.width() / 2 && session()->framesAsked() > seen &&
                       tree->edgeZones() == 0;
            },
            10000));
        EXPECT_EQ(
            std::system(
                xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y)).c_str()),
            0);
    };
    restAt(area.width() - 3, area.height() - 3);
    EXPECT_TRUE(pumpUntil(
        [&] {
            const KRect placed = session()->renderer()->desktopRectInView();
            return std::abs(placed.x + placed.width - area.width()) < 0.5 &&
                   std::abs(placed.y + placed.height - area.height()) < 0.5;
        },
        30000))
        << session()->renderer()->desktopRectInView().x << "," << session()->renderer()->desktopRectInView().y;
    // The server's bottom-right pixels are the window's.
    EXPECT_TRUE(pumpUntil([&] { return shownAt(area.width() - 4, area.height() - 4) == kServerCornerColour; }, 10000))
        << shownAt(area.width() - 4, area.height() - 4);
    restAt(2, 2);
    EXPECT_TRUE(pumpUntil(
        [&] {
            const KRect placed = session()->renderer()->desktopRectInView();
            return std::abs(placed.x) < 0.5 && std::abs(placed.y) < 0.5;
        },
        30000))
        << session()->renderer()->desktopRectInView().x << "," << session()->renderer()->desktopRectInView().y;
}

// What a user does on the toolbar with the pointer: a button, an item of a menu, a menu opened
// and dismissed; after each, keys typed without another click reach the server.
TEST_P(VLQtViewerOnServer, KeysReachTheSessionAfterEveryToolbarAction) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    ServerKeyWindow keys(m_serverDisplay);
    ASSERT_NE(keys.window, 0u);
    activate();
    auto click = [&](QPoint global) {
        return std::system(
            xdotool("mousemove --sync " + std::to_string(global.x()) + " " + std::to_string(global.y()) + " click 1")
                .c_str());
    };
    auto menuButton = [&](const char* menuName) -> QToolButton* {
        for (QToolButton* button : frame()->toolbar()->findChildren<QToolButton*>())
            if (button->menu() && button->menu()->objectName() == QLatin1String(menuName))
                return button;
        return nullptr;
    };
    // A menu button's menu runs its own event loop: the keys that choose in it or dismiss it
    // are sent from the background before the click that opens it.
    auto useMenu = [&](const char* menuName, const std::string& typed) {
        QToolButton* button = menuButton(menuName);
        ASSERT_NE(button, nullptr);
        const QPoint at = button->mapToGlobal(button->rect().center());
        bool shown = false;
        QObject::connect(button->menu(), &QMenu::aboutToShow, [&] { shown = true; });
        EXPECT_EQ(std::system((xdotool("mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                                       " click 1 sleep 1 key " + typed) +
                               " &")
                                  .c_str()),
                  0);
        EXPECT_TRUE(pumpUntil([&] { return shown && !button->menu()->isVisible(); }, 10000));
        QObject::disconnect(button->menu(), &QMenu::aboutToShow, nullptr, nullptr);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        unsigned long keysym;
    };
    const std::vector<Step> steps = {
        {"the 100% button",
         [&] {
             QWidget* button = frame()->toolbar()->widgetForAction(frame()->actionForKey("zoomActual"));
             ASSERT_NE(button, nullptr);
             click(button->mapToGlobal(button->rect().center()));
             pumpUntil([] { return false; }, 300);
         },
         XK_a},
        {"an item of the scale menu",
         [&] {
             useMenu("viewerScaleMenu", "Down Return");
             EXPECT_TRUE(pumpUntil([&] { return m_viewer->zoomScale() == 0; }, 5000)) << m_viewer->zoomScale();
         },
         XK_b},
        {"the keyboard menu dismissed", [&] { useMenu("viewerKeyboardMenu", "Escape"); }, XK_c},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        pumpUntil([] { return false; }, 300);
        keys.pressed();
        const std::string name = XKeysymToString(KeySym(step.keysym));
        EXPECT_EQ(std::system(xdotool("key " + name).c_str()), 0);
        std::vector<unsigned long> seen;
        EXPECT_TRUE(keys.waitForPress(step.keysym, 5000, seen)) << name << " never reached the server";
    }
}

// The remote pointer's shape, as the session reports it, is the local pointer over the session;
// a shape that cannot be shown gives back the ordinary pointer.
TEST_P(VLQtViewerOnServer, TheRemotePointersShapeIsThePointerOverTheSession) {
    VLRemoteConnection* remote = server()->connection();
    ASSERT_NE(remote, nullptr);
    struct Row {
        int32_t format;
        uint8_t bytes[4];  // the first pixel in memory
        QRgb shown;
    };
    for (const Row& row : {Row{KBitmapFormatRGBA32, {0xFF, 0x00, 0x00, 0xFF}, qRgba(0xFF, 0, 0, 0xFF)},
                           Row{KBitmapFormatBGRA32, {0xFF, 0x00, 0x00, 0xFF}, qRgba(0, 0, 0xFF, 0xFF)}}) {
        std::vector<uint8_t> pixels(16 * 16 * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::copy(row.bytes, row.bytes + 4, pixels.begin() + long(i));
        KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithPixels(row.format, 16, 16, 64, false, pixels.data(), true);
        ASSERT_TRUE(bitmap);
        remote->cursorImageObservers.perform(remote, bitmap.get(), 3, 4, 1.0);
        EXPECT_TRUE(pumpUntil(
            [&] {
                const QCursor cursor = session()->cursor();
                return cursor.shape() == Qt::BitmapCursor && cursor.hotSpot() == QPoint(3, 4) &&
                       cursor.pixmap().toImage().pixel(8, 8) == row.shown;
            },
            10000))
            << "format " << row.format;
    }
    // A pointer of a format no pointer has (16 bits) is not shown as garbage.
    std::vector<uint8_t> pixels(16 * 16 * 2, 0x55);
    KSmartPtr<KBitmap> odd = KBitmap::bitmapWithPixels(KBitmapFormatRGB565, 16, 16, 32, false, pixels.data(), true);
    remote->cursorImageObservers.perform(remote, odd.get(), 0, 0, 1.0);
    EXPECT_TRUE(pumpUntil([&] { return session()->cursor().shape() == Qt::ArrowCursor; }, 10000));
}

TEST_P(VLQtViewerOnServer, FullScreenAndBack) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    QScreen* screen = frame()->screen();
    ASSERT_NE(screen, nullptr);
    const auto framed = [&] { return frame()->frameGeometry() != frame()->geometry(); };
    const auto describe = [&] {
        const QRect outer = frame()->frameGeometry();
        return "frame at " + std::to_string(outer.x()) + "," + std::to_string(outer.y()) + " " +
               std::to_string(outer.width()) + "x" + std::to_string(outer.height());
    };
    // Away from the screen's corner, where full screen puts the window: it comes back where it was.
    frame()->setGeometry(QRect(frame()->geometry().topLeft() + QPoint(60, 40), frame()->geometry().size()));
    ASSERT_TRUE(
        pumpUntil([&] { return framed() && screen->availableGeometry().contains(frame()->frameGeometry()); }, 10000))
        << describe();
    const QRect before = frame()->frameGeometry();
    trigger("fullScreen");
    EXPECT_TRUE(pumpUntil([&] { return frame()->isFullScreen() && frame()->geometry() == screen->geometry(); }, 10000))
        << frame()->geometry().width() << "x" << frame()->geometry().height();
    EXPECT_TRUE(frame()->actionForKey("fullScreen")->isChecked());
    EXPECT_TRUE(pumpUntil([&] { return frame()->contentSize().width() == screen->geometry().width(); }, 5000));
    // At 100% the screen shows the server's whole, smaller screen one to one in its middle, where
    // the scroll tree puts a desktop smaller than its view.
    std::string difference;
    EXPECT_TRUE(pumpUntil(
        [&] {
            difference = compareWithServer(session(), m_serverDisplay, 0, true);
            return difference.empty();
        },
        10000))
        << difference;

    trigger("fullScreen");
    EXPECT_TRUE(pumpUntil([&] { return !frame()->isFullScreen() && frame()->contentSize() == QSize(800, 600); }, 10000))
        << frame()->contentSize().width() << "x" << frame()->contentSize().height();
    EXPECT_FALSE(frame()->actionForKey("fullScreen")->isChecked());
    // The window comes back framed and wholly on the screen, its title bar within reach.
    EXPECT_TRUE(pumpUntil([&] { return framed() && frame()->frameGeometry() == before; }, 10000)) << describe();
    EXPECT_TRUE(sessionAreaShowsServer()) << m_difference;

    // A window whose title bar the user left above the screen comes back with the title bar on it.
    frame()->setGeometry(QRect(QPoint(frame()->geometry().x(), 0), frame()->geometry().size()));
    ASSERT_TRUE(pumpUntil([&] { return framed() && frame()->frameGeometry().top() < 0; }, 10000)) << describe();
    trigger("fullScreen");
    ASSERT_TRUE(pumpUntil([&] { return frame()->isFullScreen() && frame()->geometry() == screen->geometry(); }, 10000));
    trigger("fullScreen");
    EXPECT_TRUE(pumpUntil(
        [&] {
            return !frame()->isFullScreen() && framed() &&
                   screen->availableGeometry().contains(frame()->frameGeometry());
        },
        10000))
        << describe();
    EXPECT_EQ(frame()->contentSize(), QSize(800, 600));
}

// A window that covers a local monitor for one remote display (a session over every monitor)
// keeps the picture whole: its toolbar waits over the picture until the pointer reaches the top
// edge, and its Full Screen button leaves full screen as in any viewer window.
TEST_P(VLQtViewerOnServer, AMonitorWindowsToolbarComesOverThePictureAndLeavesFullScreen) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    QScreen* screen = frame()->screen();
    ASSERT_NE(screen, nullptr);
    frame()->putToolbarOverPicture();
    frame()->setFullScreenMode(true);
    ASSERT_TRUE(pumpUntil([&] { return frame()->isFullScreen() && frame()->geometry() == screen->geometry(); }, 10000));
    QToolBar* toolbar = frame()->toolbar();
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return frame()->contentSize() == screen->geometry().size(); }, 5000))
        << "the toolbar takes none of the monitor";

    // The pointer at the top edge: the toolbar comes over the picture, at the monitor's top.
    activate();
    const std::string area = std::to_string(session()->winId());
    const auto moveTo = [&](int y) {
        EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 200 " + std::to_string(y)).c_str()), 0);
    };
    moveTo(300);
    moveTo(0);
    ASSERT_TRUE(pumpUntil([&] { return toolbar->isVisible(); }, 10000)) << "the toolbar did not come";
    EXPECT_EQ(toolbar->mapToGlobal(QPoint(0, 0)), screen->geometry().topLeft());
    EXPECT_EQ(frame()->contentSize(), screen->geometry().size()) << "the picture stays whole under the toolbar";
    // Back over the picture, it goes.
    moveTo(300);
    EXPECT_TRUE(pumpUntil([&] { return !toolbar->isVisible(); }, 10000)) << "the toolbar stayed";

    // Its Full Screen button, clicked as a user does, gives an ordinary window with the toolbar
    // above the session area.
    moveTo(0);
    ASSERT_TRUE(pumpUntil([&] { return toolbar->isVisible(); }, 10000));
    QWidget* button = toolbar->widgetForAction(frame()->actionForKey("fullScreen"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(pumpUntil([&] { return button->isVisible(); }, 5000));
    const QPoint at = button->mapToGlobal(button->rect().center());
    EXPECT_EQ(
        std::system(
            xdotool("mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1").c_str()),
        0);
    EXPECT_TRUE(pumpUntil([&] { return !frame()->isFullScreen() && !frame()->isToolbarOverPicture(); }, 10000));
    EXPECT_FALSE(frame()->actionForKey("fullScreen")->isChecked());
    EXPECT_TRUE(
        pumpUntil([&] { return toolbar->isVisible() && frame()->toolBarArea(toolbar) == Qt::TopToolBarArea; }, 5000));
    EXPECT_TRUE(pumpUntil([&] { return frame()->frameGeometry() != frame()->geometry(); }, 10000))
        << "the window manager's frame did not come back";
}

TEST_P(VLQtViewerOnServer, AScreenshotIsThePNGOfTheServersScreen) {
    int width = 0, height = 0;
    const std::vector<uint32_t> screen = grab(m_serverDisplay, 0, &width, &height);
    ASSERT_FALSE(screen.empty());
    // As a user takes it: with the window settled at its size for a while (right after a resize
    // the renderer may read a frame of the old size).
    pumpUntil([] { return false; }, 1000);
    for (const auto& size : {std::make_pair(0, 0), std::make_pair(400, 300)}) {
        SCOPED_TRACE(size.first);
        KSmartPtr<KData> shot = m_viewer->screenshotData(size.first, size.second);
        ASSERT_TRUE(shot);
        QImage picture = QImage::fromData(static_cast<const uchar*>(shot->bytes()), int(shot->length()), "PNG");
        ASSERT_FALSE(picture.isNull());
        if (size.first != 0) {
            EXPECT_EQ(picture.size(), QSize(400, 300));
            continue;
        }
        // The remote screen is opaque, whatever alpha the view's visual keeps.
        int transparent = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                transparent += qAlpha(picture.pixel(x, y)) != 255;
        EXPECT_EQ(transparent, 0);
        picture = picture.convertToFormat(QImage::Format_RGB32);
        std::vector<uint32_t> pixels(size_t(picture.width()) * size_t(picture.height()));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                pixels[size_t(y) * size_t(picture.width()) + size_t(x)] = uint32_t(picture.pixel(x, y)) & 0xFFFFFFu;
        EXPECT_EQ(comparePictures(pixels, picture.width(), picture.height(), screen, width, height), "");
    }
}

// Once the windows closed (the session failed, the server ended it, the user closed it), the
// screenshot is the picture they showed last: the thumbnail the dispatcher asks for at the drop.
TEST_P(VLQtViewerOnServer, AScreenshotAfterTheWindowsClosedIsTheirLastPicture) {
    int width = 0, height = 0;
    const std::vector<uint32_t> screen = grab(m_serverDisplay, 0, &width, &height);
    ASSERT_FALSE(screen.empty());
    pumpUntil([] { return false; }, 1000);
    m_viewer->closeViewer(false);
    ASSERT_TRUE(m_viewer->frames().empty());
    KSmartPtr<KData> fitted = m_viewer->screenshotData(290, 290);
    ASSERT_TRUE(fitted);
    const QImage small = QImage::fromData(static_cast<const uchar*>(fitted->bytes()), int(fitted->length()), "PNG");
    const double scale = std::min(290.0 / width, 290.0 / height);
    EXPECT_EQ(small.size(), QSize(int(width * scale), int(height * scale)));
    KSmartPtr<KData> whole = m_viewer->screenshotData(0, 0);
    ASSERT_TRUE(whole);
    QImage picture = QImage::fromData(static_cast<const uchar*>(whole->bytes()), int(whole->length()), "PNG")
                         .convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> pixels(size_t(picture.width()) * size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            pixels[size_t(y) * size_t(picture.width()) + size_t(x)] = uint32_t(picture.pixel(x, y)) & 0xFFFFFFu;
    EXPECT_EQ(comparePictures(pixels, picture.width(), picture.height(), screen, width, height), "");
}

// The screenshot button's save dialog opens in the user's pictures folder when there is one, else
// in the home folder of $HOME (never in a folder of the password database's home); taking its
// proposal puts the picture there.
TEST_P(VLQtViewerOnServer, TheScreenshotDialogOpensInThePicturesFolderOrTheHome) {
    struct Restore {
        std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        ~Restore() {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        }
    } restore;
    struct Row {
        const char* name;
        // Made in the temporary home before the dialog opens.
        const char* folder;
        // The user-dirs file's pictures line, or null for none.
        const char* userDirsLine;
        // Where the dialog must open, under the temporary home ("" the home itself).
        const char* proposed;
    };
    const Row rows[] = {
        {"no pictures folder", nullptr, nullptr, ""},
        {"the default pictures folder", "Pictures", nullptr, "/Pictures"},
        {"the user directory of the pictures", "Bilder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/Bilder"},
        {"a user directory that does not exist", nullptr, "XDG_PICTURES_DIR=\"$HOME/Fotos\"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char pattern[] = "/tmp/velmora-shot-home-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::string home = QDir(QString::fromUtf8(pattern)).canonicalPath().toStdString();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        if (row.folder) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/" + row.folder)));
        }
        if (row.userDirsLine) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/.config")));
            std::ofstream(home + "/.config/user-dirs.dirs") << row.userDirsLine << "\n";
        }
        std::string opened = "(no dialog)";
        // The user takes what the dialog proposes.
        ModalDialogAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            opened = QDir(dialog->directory().absolutePath()).canonicalPath().toStdString();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        trigger("screenshot");
        answer.stop();
        EXPECT_EQ(opened, home + row.proposed);
        const QDir folder(QString::fromStdString(home + row.proposed));
        const QStringList written = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
        ASSERT_EQ(written.size(), 1) << folder.entryList(QDir::Files).join(' ').toStdString();
        EXPECT_TRUE(written.front().startsWith(QStringLiteral("lossless "))) << written.front().toStdString();
        EXPECT_EQ(QImage(folder.filePath(written.front()), "PNG").size(), QSize(800, 600));
        QDir(QString::fromUtf8(pattern)).removeRecursively();
    }
}

TEST_P(VLQtViewerOnServer, TheKeyboardModeIsStoredForTheProfile) {
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    ASSERT_TRUE(mapper);
    KString* profile = server()->keyboardProfileName();
    ASSERT_TRUE(profile);
    // The mode the settings file holds for the profile, as the next start reads it; -1 for none.
    auto storedMode = [&] {
        KSmartPtr<KString> folder = VLAppDirectories::applicationSupportDirectory(kVLProductName, false);
        KSmartPtr<KAppSettingsGeneric> file = kNew<KAppSettingsGeneric>();
        file->loadFromFile(folder ? folder->stringByAppendingPathComponent(KSTR(kKAppSettingsFileName)) : nullptr);
        KSmartPtr<KDictionary> profiles = kQueryClass<KDictionary>(file->objectForKey(KSTR("keyMappings")));
        KSmartPtr<KDictionary> stored = profiles ? profiles->objectOfClassForKey<KDictionary>(profile) : nullptr;
        KSmartPtr<KDictionary> params = stored ? stored->objectOfClassForKey<KDictionary>(KSTR("params")) : nullptr;
        KSmartPtr<KNumber> mode = params ? params->objectOfClassForKey<KNumber>(KSTR("mode")) : nullptr;
        return mode ? mode->intValue() : -1;
    };
    for (int mode : {2, 1, 0}) {
        SCOPED_TRACE(mode);
        trigger("keyboardModeSet:" + std::to_string(mode));
        EXPECT_EQ(mapper->modeForProfile(profile), mode);
        EXPECT_EQ(storedMode(), mode);
        EXPECT_TRUE(pumpUntil([&] { return server()->keyboardMode() == mode; }, 5000));
        EXPECT_TRUE(pumpUntil(
            [&] { return frame()->actionForKey("keyboardModeSet:" + std::to_string(mode))->isChecked(); }, 5000));
    }
    // A mode that does not exist is refused.
    m_viewer->performAction(KSTR("keyboardModeSet"), KNumber::numberWithInt(3), false);
    EXPECT_EQ(mapper->modeForProfile(profile), 0);
}

// Smart sends a printable key as its text, pressed and let go at once; the raw modes send the key
// itself, held on the server for as long as it is held here.
TEST_P(VLQtViewerOnServer, EachKeyboardModeSendsWhatItNames) {
    ServerKeyWindow keys(m_serverDisplay, kServerWindowColour);
    ASSERT_NE(keys.window, 0u);
    activate();
    const std::string area = std::to_string(session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 20 30 click 1").c_str()), 0);
    EXPECT_TRUE(pumpUntil(
        [&] {
            keys.pressed();
            return std::find(keys.clicks.begin(), keys.clicks.end(), std::make_pair(20, 30)) != keys.clicks.end();
        },
        10000));
    const KeyCode code = XKeysymToKeycode(keys.display, XK_a);
    auto serverHolds = [&] {
        char map[32] = {};
        XQueryKeymap(keys.display, map);
        return (map[code / 8] & (1 << (code % 8))) != 0;
    };
    struct Row {
        int mode;
        bool heldOnServer;
    } rows[] = {{0, false}, {1, true}, {2, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        trigger("keyboardModeSet:" + std::to_string(row.mode));
        ASSERT_TRUE(pumpUntil([&] { return server()->keyboardMode() == row.mode; }, 5000));
        // A slow machine may have held the last row's key past the display's repeat delay, which
        // types it again in the smart mode: such late presses are no answer to this row's key.
        keys.pressed();
        std::vector<unsigned long> seen;
        EXPECT_EQ(std::system(xdotool("keydown a").c_str()), 0);
        EXPECT_TRUE(keys.waitForPress(XK_a, 10000, seen)) << "the key never reached the server";
        if (row.heldOnServer) {
            EXPECT_TRUE(pumpUntil(serverHolds, 10000)) << "a raw key is held on the server";
            pumpUntil([] { return false; }, 300);
            EXPECT_TRUE(serverHolds()) << "a raw key is let go only with the key";
        } else
            EXPECT_TRUE(pumpUntil([&] { return !serverHolds(); }, 3000)) << "text is typed, not held";
        EXPECT_EQ(std::system(xdotool("keyup a").c_str()), 0);
        EXPECT_TRUE(pumpUntil([&] { return !serverHolds(); }, 5000));
    }
    trigger("keyboardModeSet:0");
}

TEST_P(VLQtViewerOnServer, ClosingTheWindowEndsTheSessionAndHandsOverItsSize) {
    KSmartPtr<KDictionary> state = m_viewer->windowState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->numberForKey(KSTR("contentWidth"))->intValue(), 800);
    EXPECT_EQ(state->numberForKey(KSTR("contentHeight"))->intValue(), 600);
    // A live session asks before the program quits.
    EXPECT_TRUE(frame()->wantsToCancelTermination());
    KSmartPtr<VLServerConnection> connection = server();
    frame()->close();
    EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }, 10000));
    EXPECT_TRUE(m_viewer->frames().empty());
    EXPECT_EQ(m_viewer->serverConnection(), nullptr);
    EXPECT_EQ(connection->connection(), nullptr);
    connection = nullptr;
    m_viewer = nullptr;
    m_record = nullptr;
    m_dispatcher->terminate();
    m_dispatcher = nullptr;
    settle();
    EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
        << "the class factory still holds objects";
}

INSTANTIATE_TEST_SUITE_P(Servers, VLQtViewerOnServer, ::testing::ValuesIn(kServers), serverName);
INSTANTIATE_TEST_SUITE_P(Servers, VLQtViewerOnResizableServer, ::testing::Values(kServers[0]), serverName);
