// The RemoteApp window model and its session side: window orders through the update parser
// make, move, rename and destroy local windows; icons and notification icons; the execute
// result; and the owner's window requests reaching the "rail" channel.
#include "ChannelTestSupport.h"
#include "RDPConnection.h"
#include "RDPRailPlugin.h"
#include "RDPRailSession.h"
#include "RDPUpdateParser.h"
#include "RailOrderBytes.h"

#include "core/KArray.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace channeltest;
using railorder::Bytes;

namespace {

class RailWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        core = fixture.instance->settings();
        core->remoteApplicationMode = true;
        core->desktopWidth = 1920;
        core->desktopHeight = 1080;
        plugin = kNew<railPlugin>(core);
        fixture.manager->loadPlugin(plugin.get(), core);
        fixture.connect();
        session = kNew<RDPRailSession>();
        session->windowCreatedObservers.append([this](VLWindow* w) { log.push_back("created " + title(w)); });
        session->windowFrameChangedObservers.append([this](VLWindow* w) { log.push_back("frame " + title(w)); });
        session->windowTitleChangedObservers.append([this](VLWindow* w) { log.push_back("title " + title(w)); });
        session->windowIconChangedObservers.append([this](VLWindow* w) { log.push_back("icon " + title(w)); });
        session->windowDestroyedObservers.append([this](VLWindow* w) { log.push_back("destroyed " + title(w)); });
        session->notifyIconAddedObservers.append([this](VLNotifyIcon* i) {
            log.push_back("notify+ " + std::to_string(i->notifyIconId) + " " + i->toolTip);
        });
        session->notifyIconRemovedObservers.append(
            [this](VLNotifyIcon* i) { log.push_back("notify- " + std::to_string(i->notifyIconId)); });
        attach(100, 1280);
    }
    void TearDown() override { session->detach(); }

    void attach(int32_t scale, int64_t entryWidth) {
        session->attach(fixture.instance.get(), nullptr, nullptr, scale, entryWidth);
    }

    static std::string title(VLWindow* w) {
        KSmartPtr<KString> t = w->title();
        return t ? t->UTF8String() : "-";
    }

    void orders(const std::vector<Bytes>& list) {
        Bytes update = {0x00, 0x00, 0x00, 0x00, uint8_t(list.size()), 0x00, 0x00, 0x00};
        for (const Bytes& o : list)
            update.insert(update.end(), o.begin(), o.end());
        RDPUpdateParser parser(fixture.instance->context(), nullptr);
        ASSERT_EQ(parser.processSlowPathUpdate(update.data(), update.size()), 0);
    }

    VLWindow* local(uint32_t id) {
        KSmartPtr<RDPWindow> w = session->context()->list->windowWithId(id);
        return w ? w->localWindow.get() : nullptr;
    }

    // What went out on "rail" after the owner's requests were flushed.
    std::vector<std::string> sent() {
        session->flushQueuedEvents([this](uint16_t type, const RailEventRecord& record) {
            if (ChannelEvent* event = rail_event_new(type, record))
                fixture.manager->sendEvent(event);
        });
        fixture.manager->check(fixture.instance.get());
        std::vector<std::string> out;
        for (const SentMessage& m : fixture.sent())
            if (m.channelId == fixture.channelId("rail"))
                out.push_back(m.bytes);
        return out;
    }

    static railorder::Window newWindow(uint32_t id, const std::string& name, int32_t x, int32_t y, uint32_t width,
                                       uint32_t height) {
        railorder::Window w;
        w.id = id;
        w.extraFlags = WINDOW_ORDER_STATE_NEW;
        w.hasStyle = true;
        w.style = 0x00C00000;
        w.hasShow = true;
        w.hasTitle = true;
        w.title = name;
        w.hasOffset = true;
        w.x = x;
        w.y = y;
        w.hasSize = true;
        w.width = width;
        w.height = height;
        return w;
    }

    ManagerFixture fixture;
    rdpSettings* core = nullptr;
    KSmartPtr<railPlugin> plugin;
    KSmartPtr<RDPRailSession> session;
    std::vector<std::string> log;
};

TEST_F(RailWindowsTest, AWindowGetsItsLocalWindowOnceItHasASize) {
    railorder::Window w = newWindow(5, "Editor", 40, 50, 0, 0);
    orders({railorder::window(w)});
    ASSERT_TRUE(session->context()->list->windowWithId(5));
    EXPECT_EQ(local(5), nullptr);
    railorder::Window sized;
    sized.id = 5;
    sized.hasSize = true;
    sized.width = 300;
    sized.height = 200;
    orders({railorder::window(sized)});
    VLWindow* win = local(5);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(title(win), "Editor");
    EXPECT_EQ(win->frame().x, 40);
    EXPECT_EQ(win->frame().y, 50);
    EXPECT_EQ(win->frame().width, 300);
    EXPECT_EQ(win->frame().height, 200);
    EXPECT_EQ(win->showState(), 5);

    railorder::Window renamed;
    renamed.id = 5;
    renamed.hasTitle = true;
    renamed.title = "Editor - a.txt";
    railorder::Window moved;
    moved.id = 5;
    moved.hasOffset = true;
    moved.x = 70;
    moved.y = 80;
    orders({railorder::window(renamed), railorder::window(moved), railorder::windowDelete(5)});
    EXPECT_EQ(log, (std::vector<std::string>{"created Editor", "title Editor - a.txt", "frame Editor - a.txt",
                                             "destroyed Editor - a.txt"}));
    EXPECT_FALSE(session->context()->list->windowWithId(5));
}

TEST_F(RailWindowsTest, StylesShapeTheLocalWindow) {
    railorder::Window noBitmap = newWindow(1, "hidden", 0, 0, 100, 100);
    noBitmap.exStyle = 0x00200000;
    railorder::Window maximized = newWindow(2, "max", 10, 0, 1930, 1100);
    maximized.style = 0x01000000;
    orders({railorder::window(noBitmap), railorder::window(maximized)});
    EXPECT_EQ(local(1), nullptr);
    VLWindow* max = local(2);
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->frame().x, 20);
    EXPECT_EQ(max->frame().width, 1920);
    EXPECT_EQ(max->frame().height, 1080);
    EXPECT_EQ(max->margins().left, 0);
    EXPECT_EQ(max->margins().right, 0);
    EXPECT_EQ(max->margins().top, 0);

    session->detach();
    attach(200, 1280);
    railorder::Window thick = newWindow(3, "thick", 0, 0, 200, 100);
    thick.style = 0x00040000;
    railorder::Window popup = newWindow(4, "menu", 0, 0, 50, 50);
    popup.style = 0x80000000;
    orders({railorder::window(thick), railorder::window(popup)});
    ASSERT_NE(local(3), nullptr);
    EXPECT_EQ(local(3)->margins().bottom, 14);
    EXPECT_EQ(local(3)->windowKind(), 0);
    ASSERT_NE(local(4), nullptr);
    EXPECT_EQ(local(4)->windowKind(), 1);
}

// A maximized window far to the right and wider than the desktop (yet not too large to show)
// stays at the largest place the field holds.
TEST_F(RailWindowsTest, TheMaximizedFitDoesNotOverflowThePlace) {
    railorder::Window huge = newWindow(6, "huge", 0x7FFFF000, 0, 16000, 100);
    huge.style = 0x01000000;
    orders({railorder::window(huge)});
    ASSERT_NE(local(6), nullptr);
    EXPECT_EQ(local(6)->frame().x, INT32_MAX);
    EXPECT_EQ(local(6)->frame().width, 1920);
}

TEST_F(RailWindowsTest, BigIconsOfThirtyTwoBitsBecomeTheWindowsPicture) {
    orders({railorder::window(newWindow(9, "Paint", 0, 0, 64, 64))});
    // Two rows bottom up: the first row sent is the picture's bottom.
    const Bytes big = railorder::iconInfo(1, 0, 1, 2, {0xFF0000FF, 0xFFFF0000});
    orders({railorder::windowIcon(9, true, big)});
    KSmartPtr<KBitmap> icon = local(9)->icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size().width, 1);
    EXPECT_EQ(icon->size().height, 2);
    const uint8_t* top = static_cast<const uint8_t*>(icon->pixels());
    EXPECT_EQ(top[0], 0x00);  // the top row is the last one sent: blue 0, red 0xFF
    EXPECT_EQ(top[2], 0xFF);

    // A small icon of any depth leaves the picture alone; a big one of 24 bits clears it.
    Bytes small24 = railorder::iconInfo(0xFFFF, 0, 1, 1, {0});
    small24[4] = 24;
    orders({railorder::windowIcon(9, false, small24)});
    EXPECT_TRUE(local(9)->icon());
    orders({railorder::windowIcon(9, true, small24)});
    EXPECT_FALSE(local(9)->icon());
    // The cached one comes back from cache 0, entry 1.
    orders({railorder::windowCachedIcon(9, true, 1, 0)});
    EXPECT_TRUE(local(9)->icon());
    EXPECT_EQ(std::count(log.begin(), log.end(), "icon Paint"), 3);
}

TEST_F(RailWindowsTest, NotifyIconsComeAndGo) {
    const Bytes icon = railorder::iconInfo(2, 1, 1, 1, {0xFF123456});
    orders({railorder::notifyIcon(9, 4, true, "Updates", icon), railorder::notifyIcon(9, 5, true, "none", {}, 7, 1),
            railorder::notifyIcon(9, 6, true, "cached", {}, 2, 1)});
    std::vector<KSmartPtr<VLNotifyIcon>> icons = session->notifyIcons();
    ASSERT_EQ(icons.size(), 2u);  // 5 names a cache slot that holds nothing
    EXPECT_EQ(icons[0]->notifyIconId, 4);
    EXPECT_EQ(icons[0]->windowId, 9);
    ASSERT_TRUE(icons[0]->icon);
    EXPECT_TRUE(icons[1]->icon);

    session->clickNotifyIcon(icons[0].get(), 0);
    const std::vector<std::string> out = sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].substr(0, 2), std::string("\x06\x00", 2));
    EXPECT_EQ(uint8_t(out[0][12]), 0x01);  // WM_LBUTTONDOWN 0x0201
    EXPECT_EQ(uint8_t(out[1][12]), 0x02);

    orders({railorder::notifyDelete(9, 4)});
    EXPECT_EQ(session->notifyIcons().size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"notify+ 4 Updates", "notify+ 6 cached", "notify- 4"}));
}

TEST_F(RailWindowsTest, OwnerRequestsReachTheChannel) {
    orders({railorder::window(newWindow(3, "Calc", 100, 100, 200, 150))});
    VLWindow* win = local(3);
    ASSERT_NE(win, nullptr);
    win->setFrame(KIntRect{300, 250, 200, 150});
    session->actualizeWindowPosition(win);
    session->closeWindow(win);
    session->activateWindow(win, true);
    session->sendSystemCommand(win);  // shown normally: restore
    const std::vector<std::string> out = sent();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], std::string("\x08\x00\x10\x00\x03\x00\x00\x00\x2c\x01\xfa\x00\xf4\x01\x90\x01", 16));
    EXPECT_EQ(out[1], std::string("\x04\x00\x0a\x00\x03\x00\x00\x00\x60\xf0", 10));
    EXPECT_EQ(out[2], std::string("\x02\x00\x09\x00\x03\x00\x00\x00\x01", 9));
    EXPECT_EQ(out[3], std::string("\x04\x00\x0a\x00\x03\x00\x00\x00\x20\xf1", 10));
}

TEST_F(RailWindowsTest, AWindowTheUserMovedStaysThereWhenTheServerResizesIt) {
    orders({railorder::window(newWindow(3, "Calc", 100, 100, 200, 150))});
    VLWindow* win = local(3);
    ASSERT_NE(win, nullptr);
    win->setFrame(KIntRect{300, 250, 200, 150});
    session->actualizeWindowPosition(win);
    ASSERT_EQ(sent().size(), 1u);
    // The server's next order gives a new size only.
    railorder::Window resized;
    resized.id = 3;
    resized.hasSize = true;
    resized.width = 220;
    resized.height = 160;
    orders({railorder::window(resized)});
    const KIntRect frame = win->frame();
    EXPECT_EQ((std::vector<int64_t>{frame.x, frame.y, frame.width, frame.height}),
              (std::vector<int64_t>{300, 250, 220, 160}));
}

TEST_F(RailWindowsTest, TheLanguageBarIsMovedToTheTopRightCorner) {
    orders({railorder::window(newWindow(8, "TF_FloatingLangBar_WndTitle", 100, 40, 80, 30))});
    const std::vector<std::string> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // Window move of 8 to (1200, 0, 1280, 30).
    EXPECT_EQ(out[0], std::string("\x08\x00\x10\x00\x08\x00\x00\x00\xb0\x04\x00\x00\x00\x05\x1e\x00", 16));
}

TEST_F(RailWindowsTest, ExecuteResultsEndTheSessionWithTheirCode) {
    const struct {
        uint16_t result;
        KResult code;
    } cases[] = {{0, 0}, {3, KResultRDPRemoteAppNotAllowed}, {5, KResultRDPRemoteAppFileNotFound}};
    for (const auto& c : cases) {
        ManagerFixture other;
        KSmartPtr<RDPRailSession> s = kNew<RDPRailSession>();
        s->attach(other.instance.get(), nullptr, nullptr, 100, 1024);
        RailEventRecord record;
        record.execResult = c.result;
        ChannelEvent* event = rail_event_new(kRailEventExecResult, record);
        s->processRailEvent(event);
        channel_event_free(event);
        EXPECT_EQ(other.instance->lastError(), c.code) << c.result;
        s->detach();
    }
    EXPECT_EQ(RDPConnection::railExecResultCode(6), KResultRDPRemoteAppFailed);
    EXPECT_EQ(RDPConnection::railExecResultCode(7), KResultRDPRemoteAppSessionLocked);
    EXPECT_EQ(RDPConnection::railExecResultCode(1), KResultFail);
}

TEST_F(RailWindowsTest, ARefusedProgramAsksTheSessionToStopWithItsCode) {
    ManagerFixture other;
    KSmartPtr<RDPRailSession> s = kNew<RDPRailSession>();
    s->attach(other.instance.get(), nullptr, nullptr, 100, 1024);
    std::vector<KResult> stops;
    s->setStopRequest([&](KResult code) { stops.push_back(code); });
    for (const uint16_t result : {uint16_t(0), uint16_t(3), uint16_t(5)}) {
        RailEventRecord record;
        record.execResult = result;
        ChannelEvent* event = rail_event_new(kRailEventExecResult, record);
        s->processRailEvent(event);
        channel_event_free(event);
    }
    EXPECT_EQ(stops, (std::vector<KResult>{KResultRDPRemoteAppNotAllowed, KResultRDPRemoteAppFileNotFound}));
    // The stop carries the refusal; the core's own error is left to the core.
    EXPECT_EQ(other.instance->lastError(), KResultOK);
    s->detach();
}

TEST(RDPSessionResult, AStopCodeWinsOverTheServersEndReason) {
    const struct {
        bool stopRequested;
        KResult stopCode;
        uint32_t errorInfo;
        KResult result;
        bool programsGone;
        KResult expected;
    } cases[] = {
        // A refusal, then the server's own end: logoff by the user, an administrator's
        // disconnect, an idle time-out, a reason without a sentence, no reason at all.
        {true, KResultRDPRemoteAppNotAllowed, 0x0C, KResultOK, false, KResultRDPRemoteAppNotAllowed},
        {true, KResultRDPRemoteAppFileNotFound, 0x0C, KResultOK, true, KResultRDPRemoteAppFileNotFound},
        {true, KResultRDPRemoteAppNotAllowed, 0x01, KResultOK, false, KResultRDPRemoteAppNotAllowed},
        {true, KResultRDPRemoteAppFileNotFound, 0x03, KResultRFBConnectError, false, KResultRDPRemoteAppFileNotFound},
        {true, KResultRDPRemoteAppNotAllowed, 0x1234, KResultRFBConnectError, false, KResultRDPRemoteAppNotAllowed},
        {true, KResultRDPRemoteAppNotAllowed, 0, KResultOK, false, KResultRDPRemoteAppNotAllowed},
        {true, KResultRDPRemoteAppNotAllowed, 0, KResultOK, true, KResultRDPRemoteAppNotAllowed},
        {true, KResultFail, 0, KResultRFBConnectError, false, KResultFail},
        // No stop: the server's reason, or the loop's own result.
        {false, KResultOK, 0x0C, KResultOK, false, KResultRDPLoggedOutByUser},
        {false, KResultOK, 0x01, KResultOK, true, KResultRDPAdminDisconnected},
        {false, KResultOK, 0, KResultOK, false, KResultRDPServerDisconnected},
        {false, KResultOK, 0, KResultOK, true, KResultOK},
        {false, KResultOK, 0, KResultRFBConnectError, true, KResultRFBConnectError},
        {false, KResultOK, 0x1234, KResultRFBIdleLimit, false, KResultRFBIdleLimit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RDPConnection::sessionResult(c.stopRequested, c.stopCode, c.errorInfo, c.result, c.programsGone),
                  c.expected)
            << c.stopRequested << " " << c.stopCode << " 0x" << std::hex << c.errorInfo << std::dec << " " << c.result
            << " " << c.programsGone;
}

TEST(RailIconCache, IdsAndEntriesOutsideTheCacheAreRefused) {
    rail_icon_cache cache(12);
    auto icon = std::make_shared<RDPRailIcon>();
    testing::internal::CaptureStderr();
    cache.put(12, 0, icon);
    cache.put(0, 12, icon);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("invalid window icon cache id:12"), std::string::npos);
    EXPECT_NE(err.find("invalid window icon cache index:12 in cache id:0"), std::string::npos);
    cache.put(11, 11, icon);
    EXPECT_EQ(cache.get(11, 11), icon);
    EXPECT_EQ(cache.get(0, 0), nullptr);
}

// The style dumps name every bit that is set; a name of several bits only when all are.
TEST(RailStyleDump, NamesTheSetBitsInBraces) {
    testing::internal::CaptureStderr();
    rail_print_window_styles(0x00C40000);  // WS_CAPTION | WS_THICKFRAME
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Window Styles:\n{\n\tWS_CAPTION\n\tWS_BORDER\n\tWS_DLGFRAME\n\tWS_THICKFRAME\n}\n");
    testing::internal::CaptureStderr();
    rail_print_window_styles(0x00800000);  // WS_BORDER without WS_DLGFRAME is no caption
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Window Styles:\n{\n\tWS_BORDER\n}\n");
    testing::internal::CaptureStderr();
    rail_print_extended_window_styles(0x00200088);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Extended Window Styles:\n{\n\tWS_EX_TOPMOST\n\tWS_EX_TOOLWINDOW\n\tWS_EX_NOREDIRECTIONBITMAP\n}\n");
    testing::internal::CaptureStderr();
    rail_print_extended_window_styles(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Extended Window Styles:\n{\n}\n");
}

}  // namespace

// The connection's owner learns the server's monitored desktop and its end through the window
// operations alone; the session reports no remote windows of its own accord.
TEST_F(RailWindowsTest, TheOwnerHearsTheMonitoredDesktopAndItsEndThroughTheWindowOperations) {
    MVLWindowOperations* operations = session.get();
    EXPECT_FALSE(operations->hasRemoteWindows());
    std::vector<std::string> heard;
    operations->addMonitoredWindowsObserver([&heard](KArray* ids, uint32_t active) {
        std::string line = "desktop active " + std::to_string(active) + ":";
        for (uint64_t i = 0; ids && i < ids->count(); ++i)
            line += " " + std::to_string(kQueryClass<KNumber>(ids->objectPointerAtIndex(i))->intValue());
        heard.push_back(line);
    });
    operations->addEndOfMonitoringObserver([&heard] { heard.push_back("end"); });
    orders({railorder::desktop(7, {7, 9, 12})});
    orders({railorder::nonMonitoredDesktop()});
    EXPECT_EQ(heard, (std::vector<std::string>{"desktop active 7: 7 9 12", "end"}));
}
