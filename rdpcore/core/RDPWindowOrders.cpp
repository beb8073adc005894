#include "RDPWindowOrders.h"

#include "rdpUpdate.h"

#include "streams/KByteReader.h"

#include <vector>

namespace {

// The order's bytes after OrderSize and FieldsPresentFlags, bounded by OrderSize.
class WindowOrderReader {
public:
    WindowOrderReader(KByteReader& r) : m_r(r) {}

    RAIL_UNICODE_STRING string() {
        RAIL_UNICODE_STRING s = {};
        s.length = m_r.u16le();
        s.string = m_r.bytes(s.length);
        if (!m_r.ok())
            s.length = 0;
        return s;
    }

    bool icon(ICON_INFO* icon) {
        icon->cacheEntry = m_r.u16le();
        icon->cacheId = m_r.u8();
        icon->bpp = m_r.u8();
        icon->width = m_r.u16le();
        icon->height = m_r.u16le();
        // The colour table is there for palette depths only.
        icon->cbColorTable = icon->bpp <= 8 ? m_r.u16le() : 0;
        icon->cbBitsMask = m_r.u16le();
        icon->cbBitsColor = m_r.u16le();
        icon->bitsMask = m_r.bytes(icon->cbBitsMask);
        icon->colorTable = icon->cbColorTable ? m_r.bytes(icon->cbColorTable) : nullptr;
        icon->bitsColor = m_r.bytes(icon->cbBitsColor);
        return m_r.ok();
    }

    bool cachedIcon(CACHED_ICON_INFO* icon) {
        icon->cacheEntry = m_r.u16le();
        icon->cacheId = m_r.u8();
        return m_r.ok();
    }

    bool rects(uint16_t* count, const RECTANGLE_16_RAIL** rects, std::vector<RECTANGLE_16_RAIL>& store) {
        *count = m_r.u16le();
        if (!m_r.ok() || uint64_t(*count) * 8 > m_r.remaining())
            return false;
        store.resize(*count);
        for (RECTANGLE_16_RAIL& rect : store) {
            rect.left = m_r.u16le();
            rect.top = m_r.u16le();
            rect.right = m_r.u16le();
            rect.bottom = m_r.u16le();
        }
        *rects = store.data();
        return m_r.ok();
    }

    KByteReader& r() { return m_r; }

private:
    KByteReader& m_r;
};

bool windowState(WindowOrderReader& w, uint32_t flags, WINDOW_STATE_ORDER* o, std::vector<RECTANGLE_16_RAIL>& rects,
                 std::vector<RECTANGLE_16_RAIL>& visibility) {
    KByteReader& r = w.r();
    if (flags & WINDOW_ORDER_FIELD_OWNER)
        o->ownerWindowId = r.u32le();
    if (flags & WINDOW_ORDER_FIELD_STYLE) {
        o->style = r.u32le();
        o->extendedStyle = r.u32le();
    }
    if (flags & WINDOW_ORDER_FIELD_SHOW)
        o->showState = r.u8();
    if (flags & WINDOW_ORDER_FIELD_TITLE)
        o->titleInfo = w.string();
    if (flags & WINDOW_ORDER_FIELD_CLIENT_AREA_OFFSET) {
        o->clientOffsetX = r.s32le();
        o->clientOffsetY = r.s32le();
    }
    if (flags & WINDOW_ORDER_FIELD_CLIENT_AREA_SIZE) {
        o->clientAreaWidth = r.u32le();
        o->clientAreaHeight = r.u32le();
    }
    if (flags & WINDOW_ORDER_FIELD_RESIZE_MARGIN_X) {
        o->resizeMarginLeft = r.u32le();
        o->resizeMarginRight = r.u32le();
    }
    if (flags & WINDOW_ORDER_FIELD_RESIZE_MARGIN_Y) {
        o->resizeMarginTop = r.u32le();
        o->resizeMarginBottom = r.u32le();
    }
    if (flags & WINDOW_ORDER_FIELD_RP_CONTENT)
        o->RPContent = r.u8();
    if (flags & WINDOW_ORDER_FIELD_ROOT_PARENT)
        o->rootParentHandle = r.u32le();
    if (flags & WINDOW_ORDER_FIELD_WND_OFFSET) {
        o->windowOffsetX = r.s32le();
        o->windowOffsetY = r.s32le();
    }
    if (flags & WINDOW_ORDER_FIELD_WND_CLIENT_DELTA) {
        o->windowClientDeltaX = r.s32le();
        o->windowClientDeltaY = r.s32le();
    }
    if (flags & WINDOW_ORDER_FIELD_WND_SIZE) {
        o->windowWidth = r.u32le();
        o->windowHeight = r.u32le();
    }
    if ((flags & WINDOW_ORDER_FIELD_WND_RECTS) && !w.rects(&o->numWindowRects, &o->windowRects, rects))
        return false;
    if (flags & WINDOW_ORDER_FIELD_VIS_OFFSET) {
        o->visibleOffsetX = r.s32le();
        o->visibleOffsetY = r.s32le();
    }
    if ((flags & WINDOW_ORDER_FIELD_VISIBILITY) && !w.rects(&o->numVisibilityRects, &o->visibilityRects, visibility))
        return false;
    // Fields of later versions (overlay description, taskbar button, app bar) follow; the
    // order's size skips them.
    return r.ok();
}

int32_t windowOrder(rdpContext* context, rdpWindowUpdate* u, WindowOrderReader& w, WINDOW_ORDER_INFO& info) {
    KByteReader& r = w.r();
    info.windowId = r.u32le();
    if (!r.ok())
        return -1;
    const uint32_t flags = info.fieldFlags;
    if (flags & WINDOW_ORDER_STATE_DELETED) {
        if (u)
            u->WindowDelete.call(context, &info);
        return 0;
    }
    if (flags & WINDOW_ORDER_ICON) {
        ICON_INFO icon = {};
        if (!w.icon(&icon))
            return -1;
        WINDOW_ICON_ORDER o = {&icon};
        if (u)
            u->WindowIcon.call(context, &info, &o);
        return 0;
    }
    if (flags & WINDOW_ORDER_CACHED_ICON) {
        WINDOW_CACHED_ICON_ORDER o = {};
        if (!w.cachedIcon(&o.cachedIcon))
            return -1;
        if (u)
            u->WindowCachedIcon.call(context, &info, &o);
        return 0;
    }
    WINDOW_STATE_ORDER o = {};
    std::vector<RECTANGLE_16_RAIL> rects;
    std::vector<RECTANGLE_16_RAIL> visibility;
    if (!windowState(w, flags, &o, rects, visibility))
        return -1;
    if (u) {
        if (flags & WINDOW_ORDER_STATE_NEW)
            u->WindowCreate.call(context, &info, &o);
        else
            u->WindowUpdate.call(context, &info, &o);
    }
    return 0;
}

int32_t notifyOrder(rdpContext* context, rdpWindowUpdate* u, WindowOrderReader& w, WINDOW_ORDER_INFO& info) {
    KByteReader& r = w.r();
    info.windowId = r.u32le();
    info.notifyIconId = r.u32le();
    if (!r.ok())
        return -1;
    const uint32_t flags = info.fieldFlags;
    if (flags & WINDOW_ORDER_STATE_DELETED) {
        if (u)
            u->NotifyIconDelete.call(context, &info);
        return 0;
    }
    NOTIFY_ICON_STATE_ORDER o = {};
    if (flags & WINDOW_ORDER_FIELD_NOTIFY_VERSION)
        o.version = r.u32le();
    if (flags & WINDOW_ORDER_FIELD_NOTIFY_TIP)
        o.toolTip = w.string();
    if (flags & WINDOW_ORDER_FIELD_NOTIFY_INFO_TIP) {
        o.infoTip.timeout = r.u32le();
        o.infoTip.flags = r.u32le();
        o.infoTip.text = w.string();
        o.infoTip.title = w.string();
    }
    if (flags & WINDOW_ORDER_FIELD_NOTIFY_STATE)
        o.state = r.u32le();
    if ((flags & WINDOW_ORDER_ICON) && !w.icon(&o.icon))
        return -1;
    if ((flags & WINDOW_ORDER_CACHED_ICON) && !w.cachedIcon(&o.cachedIcon))
        return -1;
    if (!r.ok())
        return -1;
    if (u) {
        if (flags & WINDOW_ORDER_STATE_NEW)
            u->NotifyIconCreate.call(context, &info, &o);
        else
            u->NotifyIconUpdate.call(context, &info, &o);
    }
    return 0;
}

int32_t desktopOrder(rdpContext* context, rdpWindowUpdate* u, WindowOrderReader& w, WINDOW_ORDER_INFO& info) {
    KByteReader& r = w.r();
    const uint32_t flags = info.fieldFlags;
    if (flags & WINDOW_ORDER_FIELD_DESKTOP_NONE) {
        if (u)
            u->NonMonitoredDesktop.call(context, &info);
        return 0;
    }
    MONITORED_DESKTOP_ORDER o = {};
    std::vector<uint32_t> ids;
    if (flags & WINDOW_ORDER_FIELD_DESKTOP_ACTIVE_WND)
        o.activeWindowId = r.u32le();
    if (flags & WINDOW_ORDER_FIELD_DESKTOP_ZORDER) {
        o.numWindowIds = r.u8();
        if (!r.ok() || uint64_t(o.numWindowIds) * 4 > r.remaining())
            return -1;
        ids.resize(o.numWindowIds);
        for (uint32_t& id : ids)
            id = r.u32le();
        o.windowIds = ids.data();
    }
    if (!r.ok())
        return -1;
    if (u)
        u->MonitoredDesktop.call(context, &info, &o);
    return 0;
}

}  // namespace

int32_t rdp_window_order_parse(rdpContext* context, rdpUpdate* update, const uint8_t* data, size_t length,
                               size_t* consumed) {
    *consumed = 0;
    KByteReader head(data, length);
    const uint16_t orderSize = head.u16le();
    // OrderSize counts the control byte and itself.
    if (!head.ok() || orderSize < 3 || size_t(orderSize) - 1 > length)
        return -1;
    // An order too short for its fields present names nothing and is skipped by its size.
    if (orderSize < 7) {
        *consumed = size_t(orderSize) - 1;
        return 0;
    }
    KByteReader r(data + 2, size_t(orderSize) - 3);
    WindowOrderReader w(r);
    WINDOW_ORDER_INFO info = {};
    info.fieldFlags = r.u32le();
    if (!r.ok())
        return -1;
    rdpWindowUpdate* u = update ? &update->window : nullptr;
    int32_t result = 0;
    if (info.fieldFlags & WINDOW_ORDER_TYPE_WINDOW)
        result = windowOrder(context, u, w, info);
    else if (info.fieldFlags & WINDOW_ORDER_TYPE_NOTIFY)
        result = notifyOrder(context, u, w, info);
    else if (info.fieldFlags & WINDOW_ORDER_TYPE_DESKTOP)
        result = desktopOrder(context, u, w, info);
    // An order of another kind is skipped by its size.
    if (result != 0)
        return -1;
    *consumed = size_t(orderSize) - 1;
    return 0;
}
