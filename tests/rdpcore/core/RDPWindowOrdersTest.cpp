// The window information orders of RemoteApp sessions through the update parser: each kind
// reaches its handler with its fields, and orders whose fields run past their size end the
// update as malformed.
#include "RDPWindowOrders.h"
#include "RDPUpdateParser.h"
#include "RailOrderBytes.h"
#include "rdpInstance.h"
#include "rdpUpdate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using railorder::Bytes;

Bytes slowOrders(const std::vector<Bytes>& orders) {
    Bytes out = {0x00, 0x00, 0x00, 0x00, uint8_t(orders.size()), uint8_t(orders.size() >> 8), 0x00, 0x00};
    for (const Bytes& order : orders)
        out.insert(out.end(), order.begin(), order.end());
    return out;
}

struct Recorder {
    Recorder() {
        context.update = &update;
        rdpWindowUpdate& w = update.window;
        w.WindowCreate.append([this](rdpContext*, const WINDOW_ORDER_INFO* i, const WINDOW_STATE_ORDER* s) {
            events.push_back("create " + std::to_string(i->windowId));
            state = *s;
            title = std::string(reinterpret_cast<const char*>(s->titleInfo.string), s->titleInfo.length);
            rects.assign(s->windowRects, s->windowRects + s->numWindowRects);
        });
        w.WindowUpdate.append([this](rdpContext*, const WINDOW_ORDER_INFO* i, const WINDOW_STATE_ORDER* s) {
            events.push_back("update " + std::to_string(i->windowId));
            state = *s;
        });
        w.WindowDelete.append([this](rdpContext*, const WINDOW_ORDER_INFO* i) {
            events.push_back("delete " + std::to_string(i->windowId));
        });
        w.WindowIcon.append([this](rdpContext*, const WINDOW_ORDER_INFO* i, const WINDOW_ICON_ORDER* o) {
            events.push_back("icon " + std::to_string(i->windowId) + (i->fieldFlags & 0x2000 ? " big" : " small"));
            icon = *o->iconInfo;
            iconBits.assign(o->iconInfo->bitsColor, o->iconInfo->bitsColor + o->iconInfo->cbBitsColor);
        });
        w.WindowCachedIcon.append([this](rdpContext*, const WINDOW_ORDER_INFO* i, const WINDOW_CACHED_ICON_ORDER* o) {
            events.push_back("cached " + std::to_string(i->windowId) + " " + std::to_string(o->cachedIcon.cacheId) +
                             "/" + std::to_string(o->cachedIcon.cacheEntry));
        });
        w.NotifyIconCreate.append([this](rdpContext*, const WINDOW_ORDER_INFO* i, const NOTIFY_ICON_STATE_ORDER* o) {
            events.push_back("notify-create " + std::to_string(i->windowId) + "/" + std::to_string(i->notifyIconId));
            tip = std::string(reinterpret_cast<const char*>(o->toolTip.string), o->toolTip.length);
            icon = o->icon;
        });
        w.NotifyIconUpdate.append([this](rdpContext*, const WINDOW_ORDER_INFO* i, const NOTIFY_ICON_STATE_ORDER*) {
            events.push_back("notify-update " + std::to_string(i->notifyIconId));
        });
        w.NotifyIconDelete.append([this](rdpContext*, const WINDOW_ORDER_INFO* i) {
            events.push_back("notify-delete " + std::to_string(i->notifyIconId));
        });
        w.MonitoredDesktop.append([this](rdpContext*, const WINDOW_ORDER_INFO*, const MONITORED_DESKTOP_ORDER* o) {
            std::string line = "desktop " + std::to_string(o->activeWindowId);
            for (uint32_t k = 0; k < o->numWindowIds; ++k)
                line += " " + std::to_string(o->windowIds[k]);
            events.push_back(line);
        });
        w.NonMonitoredDesktop.append([this](rdpContext*, const WINDOW_ORDER_INFO*) { events.push_back("no-desktop"); });
    }

    int32_t parse(const std::vector<Bytes>& orders) {
        RDPUpdateParser parser(&context, nullptr);
        const Bytes update_ = slowOrders(orders);
        return parser.processSlowPathUpdate(update_.data(), update_.size());
    }

    rdpContext context;
    rdpUpdate update;
    std::vector<std::string> events;
    WINDOW_STATE_ORDER state = {};
    std::string title;
    std::vector<RECTANGLE_16_RAIL> rects;
    ICON_INFO icon = {};
    Bytes iconBits;
    std::string tip;
};

TEST(RDPWindowOrders, EveryKindReachesItsHandlerInOrder) {
    railorder::Window w;
    w.id = 7;
    w.extraFlags = WINDOW_ORDER_STATE_NEW;
    w.hasStyle = true;
    w.style = 0x00CF0000;
    w.exStyle = 0x100;
    w.hasShow = true;
    w.hasTitle = true;
    w.title = "Notes";
    w.hasOffset = true;
    w.x = -4;
    w.y = 30;
    w.hasSize = true;
    w.width = 320;
    w.height = 200;
    w.hasRects = true;
    w.rects = {0, 0, 320, 200};
    railorder::Window moved;
    moved.id = 7;
    moved.hasOffset = true;
    moved.x = 50;
    moved.y = 60;
    Recorder rec;
    const Bytes pixels = railorder::iconInfo(3, 1, 2, 1, {0xFF0000FF, 0xFF00FF00});
    ASSERT_EQ(rec.parse({railorder::window(w), railorder::windowIcon(7, true, pixels),
                         railorder::windowCachedIcon(7, false, 3, 1), railorder::window(moved),
                         railorder::notifyIcon(7, 2, true, "tip", pixels),
                         railorder::notifyIcon(7, 2, false, "t", {}, 3, 1), railorder::notifyDelete(7, 2),
                         railorder::desktop(7, {7, 9}), railorder::windowDelete(7), railorder::nonMonitoredDesktop()}),
              0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"create 7", "icon 7 big", "cached 7 1/3", "update 7",
                                                    "notify-create 7/2", "notify-update 2", "notify-delete 2",
                                                    "desktop 7 7 9", "delete 7", "no-desktop"}));
    // The last window order carried the offset alone.
    EXPECT_EQ(rec.state.windowOffsetX, 50);
    EXPECT_EQ(rec.state.windowOffsetY, 60);
    EXPECT_EQ(rec.state.windowWidth, 0u);
    EXPECT_EQ(rec.tip, std::string("t\0i\0p\0", 6));
    EXPECT_EQ(rec.icon.cacheEntry, 3u);
    EXPECT_EQ(rec.icon.bpp, 32u);
}

TEST(RDPWindowOrders, WindowFieldsAndIconBitsArriveWhole) {
    railorder::Window w;
    w.extraFlags = WINDOW_ORDER_STATE_NEW;
    w.hasStyle = true;
    w.style = 0x14CF0000;
    w.exStyle = 0x00200000;
    w.hasShow = true;
    w.show = 3;
    w.hasTitle = true;
    w.title = "Calc";
    w.hasOffset = true;
    w.x = -8;
    w.y = 12;
    w.hasSize = true;
    w.width = 640;
    w.height = 480;
    w.hasRects = true;
    w.rects = {1, 2, 3, 4, 5, 6, 7, 8};
    Recorder rec;
    ASSERT_EQ(rec.parse({railorder::window(w)}), 0);
    EXPECT_EQ(rec.state.style, 0x14CF0000u);
    EXPECT_EQ(rec.state.extendedStyle, 0x00200000u);
    EXPECT_EQ(rec.state.showState, 3u);
    EXPECT_EQ(rec.title, std::string("C\0a\0l\0c\0", 8));
    EXPECT_EQ(rec.state.windowOffsetX, -8);
    EXPECT_EQ(rec.state.windowOffsetY, 12);
    EXPECT_EQ(rec.state.windowWidth, 640u);
    EXPECT_EQ(rec.state.windowHeight, 480u);
    ASSERT_EQ(rec.rects.size(), 2u);
    EXPECT_EQ(rec.rects[1].left, 5u);
    EXPECT_EQ(rec.rects[1].bottom, 8u);

    Recorder icons;
    ASSERT_EQ(
        icons.parse({railorder::windowIcon(1, false, railorder::iconInfo(0xFFFF, 0, 1, 2, {0x11223344, 0x55667788}))}),
        0);
    EXPECT_EQ(icons.icon.width, 1u);
    EXPECT_EQ(icons.icon.height, 2u);
    EXPECT_EQ(icons.iconBits, (Bytes{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
}

TEST(RDPWindowOrders, FieldsPastTheOrderSizeAreMalformed) {
    railorder::Window w;
    w.hasTitle = true;
    w.title = "abc";
    const Bytes good = railorder::window(w);
    // The title's length says 200 bytes where 6 follow.
    Bytes longTitle = good;
    longTitle[11] = 200;
    // The icon announces more colour bits than the order holds.
    Bytes icon = railorder::windowIcon(1, true, railorder::iconInfo(0, 0, 1, 1, {0}));
    icon[icon.size() - 6] = 0x40;
    // A window rectangle count past the order.
    railorder::Window r;
    r.hasRects = true;
    r.rects = {1, 2, 3, 4};
    Bytes rects = railorder::window(r);
    rects[11] = 9;
    // A desktop order whose id count runs past it.
    Bytes desk = railorder::desktop(1, {1});
    desk[11] = 40;
    // OrderSize past the update's end.
    Bytes size = good;
    size[1] = 0xF0;
    const struct {
        const char* what;
        Bytes order;
    } cases[] = {{"title", longTitle},
                 {"icon bits", icon},
                 {"window rects", rects},
                 {"desktop ids", desk},
                 {"order size", size}};
    for (const auto& c : cases) {
        Recorder rec;
        EXPECT_LT(rec.parse({c.order}), 0) << c.what;
        EXPECT_TRUE(rec.events.empty()) << c.what;
    }
    Recorder rec;
    EXPECT_EQ(rec.parse({good}), 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"update 1"}));
}

}  // namespace
