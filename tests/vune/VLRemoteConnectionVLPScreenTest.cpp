// The remote pointer, the view's size and the screen lock of VUNE connections against the tests'
// own VUNE server over TCP on 127.0.0.1: the server OS's arrow until the server sends a shape,
// the server's shapes, place and visibility through the base's cursor lists, a resizeable
// server's desktop made at the view's size, and lock requests with the state the server reports.
#include "LogRecorder.h"
#include "TestSkips.h"
#include "VUNEPeer.h"
#include "VUNETestEntry.h"

#include "VLRemoteConnectionVLP.h"
#include "connection/MVLDesktopSize.h"
#include "connection/MVLPRenderer.h"
#include "connection/MVLPrinting.h"
#include "connection/MVLScreenLocking.h"
#include "connection/MVLViewResize.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KSelector.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

K_CLASS_STATICS(ScreenRecorder);

// What the connection reports about the pointer and the lock.
class ScreenRecorder : public KInherits<KObject, ScreenRecorder_statics::typeNameVal> {
public:
    struct Shape {
        int64_t width = 0, height = 0, hotSpotX = 0, hotSpotY = 0;
        double scale = 0;
        int32_t format = -1;
        std::string pixels;
    };
    void image(VLRemoteConnection*, KBitmap* bitmap, int64_t x, int64_t y, double scale) {
        Shape shape;
        shape.hotSpotX = x;
        shape.hotSpotY = y;
        shape.scale = scale;
        if (bitmap) {
            shape.width = bitmap->size().width;
            shape.height = bitmap->size().height;
            shape.format = bitmap->format();
            for (int64_t row = 0; row < shape.height; ++row)
                shape.pixels.append(reinterpret_cast<const char*>(bitmap->rowPointer(row)), size_t(shape.width * 4));
        }
        std::lock_guard<std::mutex> lock(m_lock);
        shapes.push_back(shape);
    }
    void position(VLRemoteConnection*, int64_t x, int64_t y) {
        std::lock_guard<std::mutex> lock(m_lock);
        positions.push_back({x, y});
    }
    void visibility(VLRemoteConnection*, bool visible) {
        std::lock_guard<std::mutex> lock(m_lock);
        visibilities.push_back(visible);
    }
    void lockState(VLRemoteConnection*, bool locked) {
        std::lock_guard<std::mutex> lock(m_lock);
        lockStates.push_back(locked);
    }
    void settingsChanged(VLRemoteConnection*) { ++settingsChanges; }
    void desktopSize(VLRemoteConnection*, int64_t width, int64_t height) {
        std::lock_guard<std::mutex> lock(m_lock);
        desktopSizes.push_back({width, height});
    }
    // The first picture holds the session until its owner has made the viewer; with
    // continueOnFrame the recorder lets it go on at once, as the dispatcher does.
    void frame(VLRemoteConnection* connection) {
        if (onFrame)
            onFrame();
        if (continueOnFrame)
            connection->continueWithInit();
    }
    std::atomic<bool> continueOnFrame{false};
    std::function<void()> onFrame;
    void auth(VLRemoteConnection* connection, int32_t code) {
        if (code == 0)
            connection->continueWithInit();
    }
    template <class T>
    std::vector<T> get(const std::vector<T>& list) {
        std::lock_guard<std::mutex> lock(m_lock);
        return list;
    }
    std::vector<Shape> shapes;
    std::vector<std::pair<int64_t, int64_t>> positions;
    std::vector<bool> visibilities;
    std::vector<bool> lockStates;
    std::vector<std::pair<int64_t, int64_t>> desktopSizes;
    std::atomic<int> settingsChanges{0};
    std::mutex m_lock;
};

struct Session {
    KSmartPtr<VLRemoteConnectionVLP> connection;
    KSmartPtr<ScreenRecorder> recorder = kNew<ScreenRecorder>();

    ~Session() {
        if (!connection)
            return;
        connection->cancel();
        EXPECT_TRUE(waitUntil([&] { return connection->isFinished(); }, 20)) << "the VLP thread did not end";
    }
};

struct VUNEScreenTest : ::testing::Test {
    VUNEPeer peer;
    VUNEPeer::Options options;

    void startPeer(VUNEPeer& server, const VUNEPeer::Options& with) {
        programLog();
        if (!server.start(with))
            SKIP_OR_FAIL_IN_CI() << server.failure();
    }
    // A connection to the server with the peer's user and password, observed; not started.
    void makeSession(Session& session, VUNEPeer& server) {
        KSmartPtr<VLPSettings> entry = vuneTestEntry("Test", server.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        entry->setValueForKey(KString::stringWithUTF8String(options.user.c_str()), KSTR("vlp.username"));
        entry->setValueForKey(KString::stringWithUTF8String(options.password.c_str()), KSTR("vlp.password"));
        KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
        args->settings = entry.get();
        KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args.get());
        ASSERT_TRUE(connection) << "no connection takes a VUNE entry";
        session.connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
        ASSERT_TRUE(session.connection);
        ScreenRecorder* recorder = session.recorder.get();
        VLRemoteConnectionVLP* vune = session.connection.get();
        vune->cursorImageObservers.addObserver(kSelector(recorder, &ScreenRecorder::image));
        vune->cursorPositionObservers.addObserver(kSelector(recorder, &ScreenRecorder::position));
        vune->cursorVisibilityObservers.addObserver(kSelector(recorder, &ScreenRecorder::visibility));
        vune->settingsObservers.addObserver(kSelector(recorder, &ScreenRecorder::settingsChanged));
        vune->sizeObservers.addObserver(kSelector(recorder, &ScreenRecorder::desktopSize));
        vune->authObservers.addObserver(kSelector(recorder, &ScreenRecorder::auth));
        vune->screenLockObservers().addObserver(kSelector(recorder, &ScreenRecorder::lockState));
        vune->framebufferObservers.addObserver(kSelector(recorder, &ScreenRecorder::frame));
    }
    static bool reaches(Session& session, int32_t state, double seconds = 30) {
        return waitUntil([&] { return session.connection->state() == state; }, seconds);
    }
    static std::string logs(VUNEPeer& server) { return server.logText() + programLog().text(); }
};

// The connection offers each of its interfaces and nothing else.
TEST(VUNEConnectionInterfaces, TheConnectionAnswersItsInterfaces) {
    KSmartPtr<VLRemoteConnectionVLP> connection = kNew<VLRemoteConnectionVLP>();
    KObject* object = connection.get();
    EXPECT_NE(kQueryClass<MVLViewResize>(object), nullptr);
    EXPECT_NE(kQueryClass<MVLDesktopSize>(object), nullptr);
    EXPECT_NE(kQueryClass<MVLScreenLocking>(object), nullptr);
    EXPECT_NE(kQueryClass<MVLPrinting>(object), nullptr);
    // Before a session: not resizeable, no lock, no pointer shape.
    EXPECT_FALSE(kQueryClass<MVLViewResize>(object)->isViewResizeSupported());
    EXPECT_FALSE(kQueryClass<MVLScreenLocking>(object)->isScreenLockingSupported());
    EXPECT_TRUE(kQueryClass<MVLScreenLocking>(object)->isScreenLockStateKnown());
    EXPECT_FALSE(kQueryClass<MVLScreenLocking>(object)->isScreenLocked());
    EXPECT_EQ(connection->cursorImage().get(), nullptr);
}

// Until the server sends a shape, the pointer is the arrow of the server's OS (none for other
// systems), set without telling the observers; then the server's shapes (a new one and the same
// one from the cache), its place and its visibility reach them.
TEST_F(VUNEScreenTest, ThePointerIsTheServersArrowThenTheShapesThePlaceAndTheVisibilityItSends) {
    struct Case {
        const char* os;
        bool arrow;
        int64_t hotSpotY;
    };
    for (const Case& row : {Case{"windows", true, 6}, Case{"macOS", true, 5}, Case{"linux", false, 0}}) {
        SCOPED_TRACE(row.os);
        VUNEPeer server;
        VUNEPeer::Options with = options;
        with.os = row.os;
        with.videoEvents = "cursor";
        startPeer(server, with);
        if (HasFatalFailure() || IsSkipped())
            return;
        // The pointer when the first frame is there, before the server's shape follows.
        bool sawArrow = false;
        ScreenRecorder::Shape arrow;
        Session session;
        makeSession(session, server);
        ASSERT_TRUE(session.connection);
        VLRemoteConnectionVLP* vune = session.connection.get();
        session.recorder->continueOnFrame = true;
        session.recorder->onFrame = [&] {
            KSmartPtr<KBitmap> image = vune->cursorImage();
            if (!image || !session.recorder->get(session.recorder->shapes).empty())
                return;
            sawArrow = true;
            arrow.width = image->size().width;
            arrow.height = image->size().height;
            arrow.format = image->format();
            arrow.hotSpotX = vune->cursorHotspot().x;
            arrow.hotSpotY = vune->cursorHotspot().y;
            arrow.scale = vune->cursorScale();
        };
        ASSERT_EQ(vune->start(), KResultOK);
        ASSERT_TRUE(waitUntil([&] { return session.recorder->get(session.recorder->shapes).size() >= 2; }, 30))
            << logs(server);
        EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->visibilities).empty(); }, 10));
        EXPECT_EQ(sawArrow, row.arrow);
        if (row.arrow) {
            EXPECT_EQ(arrow.width, 48);
            EXPECT_EQ(arrow.height, 48);
            EXPECT_EQ(arrow.format, int32_t(KBitmapFormatBGRA32));
            EXPECT_EQ(arrow.hotSpotX, 3);
            EXPECT_EQ(arrow.hotSpotY, row.hotSpotY);
            EXPECT_DOUBLE_EQ(arrow.scale, 2.0);
        }
        const std::string pixels = readWhole(server.runDirectory() + "/video-cursor.rgba");
        ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
        const std::vector<ScreenRecorder::Shape> shapes = session.recorder->get(session.recorder->shapes);
        EXPECT_EQ(shapes.size(), 2u);
        for (const ScreenRecorder::Shape& shape : shapes) {
            EXPECT_EQ(shape.width, 16);
            EXPECT_EQ(shape.height, 16);
            EXPECT_EQ(shape.format, int32_t(KBitmapFormatRGBA32));
            EXPECT_EQ(shape.hotSpotX, 2);
            EXPECT_EQ(shape.hotSpotY, 3);
            EXPECT_DOUBLE_EQ(shape.scale, 1.0);
            EXPECT_TRUE(shape.pixels == pixels) << "the shape's pixels differ from the server's";
        }
        EXPECT_EQ(session.recorder->get(session.recorder->positions),
                  (std::vector<std::pair<int64_t, int64_t>>{{10, 7}}));
        EXPECT_EQ(session.recorder->get(session.recorder->visibilities), (std::vector<bool>{true}));
        EXPECT_EQ(vune->cursorPosition().x, 10);
        EXPECT_EQ(vune->cursorPosition().y, 7);
        KSmartPtr<KBitmap> current = vune->cursorImage();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->size().width, 16);
        EXPECT_EQ(vune->cursorHotspot().x, 2);
    }
}

// A server that says its view is resizeable makes its desktop at the view's size: a size asked
// for while the session waits for its viewer goes out once it plays and the server has said so,
// a later one at once, and the server's new screen is streamed at that size.
TEST_F(VUNEScreenTest, AResizeableServerMakesItsDesktopAtTheViewsSize) {
    options.videoEvents = "resizeable";
    startPeer(peer, options);
    if (HasFatalFailure() || IsSkipped())
        return;
    Session session;
    makeSession(session, peer);
    ASSERT_TRUE(session.connection);
    VLRemoteConnectionVLP* vune = session.connection.get();
    // Not before the server has said so.
    vune->setViewSize(90, 60);
    ASSERT_EQ(vune->start(), KResultOK);
    // Held at the first picture, as before the viewer exists: the server's word, sent after that
    // picture, is not taken yet, and the size asked for meanwhile waits for it.
    ASSERT_TRUE(reaches(session, VLRemoteConnectionVLP::stateValidating)) << logs(peer);
    ASSERT_TRUE(peer.waitForLine("video-events sent=resizeable", 20)) << logs(peer);
    vune->setViewSize(160, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(vune->isViewResizeSupported());
    EXPECT_TRUE(peer.lines("video-screen-size").empty()) << "asked before the session plays\n" << peer.logText();
    vune->continueWithInit();
    EXPECT_EQ(vune->state(), VLRemoteConnectionVLP::statePlaying);
    ASSERT_TRUE(waitUntil([&] { return vune->isViewResizeSupported(); }, 20)) << logs(peer);
    KSmartPtr<RFBServerSettings> live = vune->settings();
    EXPECT_TRUE(live && live->boolForKey(KSTR("isViewResizeable")));
    EXPECT_GE(session.recorder->settingsChanges.load(), 1);
    EXPECT_TRUE(peer.waitForLine("video-screen-size width=160 height=100", 10)) << logs(peer);
    EXPECT_TRUE(peer.waitForLine("video-start display=1 width=160 height=100", 20)) << logs(peer);
    vune->setViewSize(200, 120);
    EXPECT_TRUE(peer.waitForLine("video-screen-size width=200 height=120", 10)) << logs(peer);
    EXPECT_TRUE(peer.waitForLine("video-start display=1 width=200 height=120", 20)) << logs(peer);
    EXPECT_TRUE(waitUntil(
        [&] {
            KSmartPtr<RFBFramebuffer> fb = vune->mainFrameBuffer();
            std::unique_lock<KRecursiveMutex> lock(fb->mutex());
            return fb->size().width == 200 && fb->size().height == 120;
        },
        30))
        << logs(peer);
    EXPECT_EQ(peer.lines("video-screen-size").size(), 2u) << peer.logText();
}

namespace {

K_CLASS_STATICS(DesktopRenderer);

// A renderer that keeps only the desktop's rectangle it is given.
class DesktopRenderer : public KInheritsImplements1<KObject, MVLPRenderer, DesktopRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_desktop;
    }
    KIntRect setDesktopRect(KIntRect rect) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_desktop = rect;
        return rect;
    }

private:
    std::mutex m_lock;
    KIntRect m_desktop{0, 0, 0, 0};
};

}  // namespace

// All displays shown at once: when the remote desktop changes its size while the session plays
// (here its two displays take the view's size), the whole new desktop is shown and the viewer is
// told its size.
TEST_F(VUNEScreenTest, AllDisplaysShownAtOnceTellTheViewerOfTheDesktopsNewSize) {
    options.videoEvents = "resizeable";
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer(peer, options);
    if (HasFatalFailure() || IsSkipped())
        return;
    Session session;
    makeSession(session, peer);
    ASSERT_TRUE(session.connection);
    VLRemoteConnectionVLP* vune = session.connection.get();
    KSmartPtr<DesktopRenderer> renderer = kNew<DesktopRenderer>();
    vune->setRenderer(renderer.get());
    session.recorder->continueOnFrame = true;
    ASSERT_EQ(vune->start(), KResultOK);
    ASSERT_TRUE(reaches(session, VLRemoteConnectionVLP::statePlaying)) << logs(peer);
    ASSERT_TRUE(waitUntil([&] { return vune->isViewResizeSupported(); }, 20)) << logs(peer);
    ASSERT_TRUE(waitUntil([&] { return renderer->desktopRect().width == 128; }, 20)) << logs(peer);
    EXPECT_EQ(renderer->desktopRect().height, 40);
    vune->setViewSize(100, 60);
    ASSERT_TRUE(peer.waitForLine("video-screen-size width=100 height=60", 10)) << logs(peer);
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->desktopSizes).empty(); }, 20))
        << logs(peer);
    EXPECT_EQ(session.recorder->get(session.recorder->desktopSizes),
              (std::vector<std::pair<int64_t, int64_t>>{{200, 60}}));
    const KIntRect desktop = renderer->desktopRect();
    EXPECT_EQ(desktop.width, 200);
    EXPECT_EQ(desktop.height, 60);
}

// Without the server's word no size is asked for.
TEST_F(VUNEScreenTest, AServerThatIsNotResizeableIsNotAskedForASize) {
    startPeer(peer, options);
    if (HasFatalFailure() || IsSkipped())
        return;
    Session session;
    makeSession(session, peer);
    ASSERT_TRUE(session.connection);
    ASSERT_EQ(session.connection->start(), KResultOK);
    ASSERT_TRUE(reaches(session, VLRemoteConnectionVLP::stateValidating)) << logs(peer);
    session.connection->continueWithInit();
    EXPECT_FALSE(session.connection->isViewResizeSupported());
    session.connection->setViewSize(160, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(peer.lines("video-screen-size").empty()) << peer.logText();
}

// Lock and unlock go to the server, with the message; the state the server reports reaches the
// lock list, and while a request waits for the answer the state is not known.
TEST_F(VUNEScreenTest, TheScreenLocksAndUnlocksAtTheServerAndItsStateComesBack) {
    options.videoEvents = "lock";
    startPeer(peer, options);
    if (HasFatalFailure() || IsSkipped())
        return;
    Session session;
    makeSession(session, peer);
    ASSERT_TRUE(session.connection);
    VLRemoteConnectionVLP* vune = session.connection.get();
    session.recorder->continueOnFrame = true;
    ASSERT_EQ(vune->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->lockStates).empty(); }, 30))
        << logs(peer);
    EXPECT_EQ(session.recorder->get(session.recorder->lockStates), (std::vector<bool>{false}));
    EXPECT_TRUE(vune->isScreenLockingSupported());
    EXPECT_TRUE(vune->isScreenLockStateKnown());
    EXPECT_FALSE(vune->isScreenLocked());
    EXPECT_EQ(vune->setScreenLocked(true, KSTR("away").get()), KResultOK);
    EXPECT_TRUE(peer.waitForLine("video-lock locked=1 message=away", 10)) << logs(peer);
    ASSERT_TRUE(waitUntil([&] { return session.recorder->get(session.recorder->lockStates).size() == 2; }, 10));
    EXPECT_TRUE(vune->isScreenLocked());
    EXPECT_TRUE(vune->isScreenLockStateKnown());
    EXPECT_EQ(vune->setScreenLocked(false, nullptr), KResultOK);
    EXPECT_TRUE(peer.waitForLine("video-lock locked=0 message= channel=", 10)) << logs(peer);
    ASSERT_TRUE(waitUntil([&] { return session.recorder->get(session.recorder->lockStates).size() == 3; }, 10));
    EXPECT_EQ(session.recorder->get(session.recorder->lockStates), (std::vector<bool>({false, true, false})));
    EXPECT_FALSE(vune->isScreenLocked());
}

// A lock asked for before the video channel exists fails for now and goes out with the main
// display's first frame when the server has said meanwhile that it takes one; a server that never
// says so never gets it.
TEST_F(VUNEScreenTest, ALockAskedForBeforeTheVideoGoesOutAtTheFirstFrameOnlyIfTheServerTakesIt) {
    for (const char* events : {"lock", ""}) {
        SCOPED_TRACE(events);
        VUNEPeer server;
        VUNEPeer::Options with = options;
        with.videoEvents = events;
        startPeer(server, with);
        if (HasFatalFailure() || IsSkipped())
            return;
        Session session;
        makeSession(session, server);
        ASSERT_TRUE(session.connection);
        VLRemoteConnectionVLP* vune = session.connection.get();
        session.recorder->continueOnFrame = true;
        EXPECT_LT(vune->setScreenLocked(true, KSTR("early").get()), 0);
        EXPECT_FALSE(vune->isScreenLockStateKnown());
        ASSERT_EQ(vune->start(), KResultOK);
        ASSERT_TRUE(waitUntil([&] { return vune->framesShown() >= 1; }, 30)) << logs(server);
        if (*events) {
            EXPECT_TRUE(server.waitForLine("video-lock locked=1 message=early", 10)) << logs(server);
            EXPECT_TRUE(waitUntil([&] { return vune->isScreenLocked() && vune->isScreenLockStateKnown(); }, 10));
            EXPECT_EQ(session.recorder->get(session.recorder->lockStates), (std::vector<bool>{true}));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_TRUE(server.lines("video-lock").empty()) << server.logText();
            EXPECT_FALSE(vune->isScreenLockStateKnown());
        }
    }
}

}  // namespace
