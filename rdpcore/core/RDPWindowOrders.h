// The window information orders of RemoteApp sessions: the windows, notification-area icons
// and desktop the server describes through alternate secondary orders of type 0x0B. The
// records keep the wire's field names; a record handed to a handler lives for that call only
// (its strings, icon bits and rectangle arrays point into the order's bytes).
#pragma once

#include <cstddef>
#include <cstdint>

struct rdpContext;
struct rdpUpdate;

// FieldsPresentFlags: the kind of order and its state.
enum : uint32_t {
    WINDOW_ORDER_TYPE_WINDOW = 0x01000000,
    WINDOW_ORDER_TYPE_NOTIFY = 0x02000000,
    WINDOW_ORDER_TYPE_DESKTOP = 0x04000000,
    WINDOW_ORDER_STATE_NEW = 0x10000000,
    WINDOW_ORDER_STATE_DELETED = 0x20000000,
    WINDOW_ORDER_ICON = 0x40000000,
    WINDOW_ORDER_CACHED_ICON = 0x80000000,
};

// FieldsPresentFlags of window orders.
enum : uint32_t {
    WINDOW_ORDER_FIELD_OWNER = 0x00000002,
    WINDOW_ORDER_FIELD_TITLE = 0x00000004,
    WINDOW_ORDER_FIELD_STYLE = 0x00000008,
    WINDOW_ORDER_FIELD_SHOW = 0x00000010,
    WINDOW_ORDER_FIELD_RESIZE_MARGIN_X = 0x00000080,
    WINDOW_ORDER_FIELD_WND_RECTS = 0x00000100,
    WINDOW_ORDER_FIELD_VISIBILITY = 0x00000200,
    WINDOW_ORDER_FIELD_WND_SIZE = 0x00000400,
    WINDOW_ORDER_FIELD_WND_OFFSET = 0x00000800,
    WINDOW_ORDER_FIELD_VIS_OFFSET = 0x00001000,
    WINDOW_ORDER_FIELD_ICON_BIG = 0x00002000,
    WINDOW_ORDER_FIELD_CLIENT_AREA_OFFSET = 0x00004000,
    WINDOW_ORDER_FIELD_WND_CLIENT_DELTA = 0x00008000,
    WINDOW_ORDER_FIELD_CLIENT_AREA_SIZE = 0x00010000,
    WINDOW_ORDER_FIELD_RP_CONTENT = 0x00020000,
    WINDOW_ORDER_FIELD_ROOT_PARENT = 0x00040000,
    WINDOW_ORDER_FIELD_RESIZE_MARGIN_Y = 0x08000000,
};

// FieldsPresentFlags of notification icon orders.
enum : uint32_t {
    WINDOW_ORDER_FIELD_NOTIFY_TIP = 0x00000001,
    WINDOW_ORDER_FIELD_NOTIFY_INFO_TIP = 0x00000002,
    WINDOW_ORDER_FIELD_NOTIFY_STATE = 0x00000004,
    WINDOW_ORDER_FIELD_NOTIFY_VERSION = 0x00000008,
};

// FieldsPresentFlags of desktop orders.
enum : uint32_t {
    WINDOW_ORDER_FIELD_DESKTOP_NONE = 0x00000001,
    WINDOW_ORDER_FIELD_DESKTOP_HOOKED = 0x00000002,
    WINDOW_ORDER_FIELD_DESKTOP_ARC_COMPLETED = 0x00000004,
    WINDOW_ORDER_FIELD_DESKTOP_ARC_BEGAN = 0x00000008,
    WINDOW_ORDER_FIELD_DESKTOP_ZORDER = 0x00000010,
    WINDOW_ORDER_FIELD_DESKTOP_ACTIVE_WND = 0x00000020,
};

// A counted UTF-16LE string (no terminating NUL).
struct RAIL_UNICODE_STRING {
    uint16_t length;  // bytes
    const uint8_t* string;
};

struct RECTANGLE_16_RAIL {
    uint16_t left, top, right, bottom;
};

struct WINDOW_ORDER_INFO {
    uint32_t windowId;
    uint32_t fieldFlags;
    uint32_t notifyIconId;
};

struct ICON_INFO {
    uint16_t cacheEntry;  // 0xFFFF: not cached
    uint8_t cacheId;
    uint8_t bpp;
    uint16_t width;
    uint16_t height;
    uint16_t cbColorTable;
    uint16_t cbBitsMask;
    uint16_t cbBitsColor;
    const uint8_t* bitsMask;
    const uint8_t* colorTable;
    const uint8_t* bitsColor;
};

struct CACHED_ICON_INFO {
    uint16_t cacheEntry;
    uint8_t cacheId;
};

struct WINDOW_STATE_ORDER {
    uint32_t ownerWindowId;
    uint32_t style;
    uint32_t extendedStyle;
    uint8_t showState;
    RAIL_UNICODE_STRING titleInfo;
    int32_t clientOffsetX, clientOffsetY;
    uint32_t clientAreaWidth, clientAreaHeight;
    uint32_t resizeMarginLeft, resizeMarginRight, resizeMarginTop, resizeMarginBottom;
    uint8_t RPContent;
    uint32_t rootParentHandle;
    int32_t windowOffsetX, windowOffsetY;
    int32_t windowClientDeltaX, windowClientDeltaY;
    uint32_t windowWidth, windowHeight;
    uint16_t numWindowRects;
    const RECTANGLE_16_RAIL* windowRects;
    int32_t visibleOffsetX, visibleOffsetY;
    uint16_t numVisibilityRects;
    const RECTANGLE_16_RAIL* visibilityRects;
};

struct WINDOW_ICON_ORDER {
    const ICON_INFO* iconInfo;
};

struct WINDOW_CACHED_ICON_ORDER {
    CACHED_ICON_INFO cachedIcon;
};

struct NOTIFY_ICON_INFOTIP {
    uint32_t timeout;
    uint32_t flags;
    RAIL_UNICODE_STRING text;
    RAIL_UNICODE_STRING title;
};

struct NOTIFY_ICON_STATE_ORDER {
    uint32_t version;
    RAIL_UNICODE_STRING toolTip;
    NOTIFY_ICON_INFOTIP infoTip;
    uint32_t state;
    ICON_INFO icon;
    CACHED_ICON_INFO cachedIcon;
};

struct MONITORED_DESKTOP_ORDER {
    uint32_t activeWindowId;
    uint32_t numWindowIds;
    const uint32_t* windowIds;
};

// Parses one window information order: `data` starts at its OrderSize field, after the control
// byte, and `length` is what is left of the update. Sets `*consumed` to the order's bytes after
// the control byte. The matching handler of `update` (may be null) is called with `context`.
// 0 on success, -1 when the order is malformed (a field past its OrderSize, a size that does
// not hold its header).
int32_t rdp_window_order_parse(rdpContext* context, rdpUpdate* update, const uint8_t* data, size_t length,
                               size_t* consumed);
