// The update callback tables: one handler list per kind of update the connection sequence
// parses. Handlers run on the connection thread in the order in which they were appended. The
// records are defined with their parsers (rdpOrders.h); a record passed to a handler lives until
// the next update of its kind, and order records keep their fields between orders because the
// wire encodes each field relative to the previous order of the same type.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct rdpContext;

struct rdpBounds;
struct BITMAP_UPDATE;
struct PALETTE_UPDATE;
struct SURFACE_BITS_COMMAND;
struct DSTBLT_ORDER;
struct PATBLT_ORDER;
struct SCRBLT_ORDER;
struct OPAQUE_RECT_ORDER;
struct DRAW_NINE_GRID_ORDER;
struct MULTI_DSTBLT_ORDER;
struct MULTI_PATBLT_ORDER;
struct MULTI_SCRBLT_ORDER;
struct MULTI_OPAQUE_RECT_ORDER;
struct MULTI_DRAW_NINE_GRID_ORDER;
struct LINE_TO_ORDER;
struct POLYLINE_ORDER;
struct MEMBLT_ORDER;
struct MEM3BLT_ORDER;
struct SAVE_BITMAP_ORDER;
struct GLYPH_INDEX_ORDER;
struct FAST_INDEX_ORDER;
struct FAST_GLYPH_ORDER;
struct POLYGON_SC_ORDER;
struct POLYGON_CB_ORDER;
struct ELLIPSE_SC_ORDER;
struct ELLIPSE_CB_ORDER;
struct CACHE_BITMAP_ORDER;
struct CACHE_BITMAP_V2_ORDER;
struct CACHE_BITMAP_V3_ORDER;
struct CACHE_COLOR_TABLE_ORDER;
struct CACHE_GLYPH_ORDER;
struct CACHE_GLYPH_V2_ORDER;
struct CACHE_BRUSH_ORDER;
struct CREATE_OFFSCREEN_BITMAP_ORDER;
struct SWITCH_SURFACE_ORDER;
struct CREATE_NINE_GRID_BITMAP_ORDER;
struct FRAME_MARKER_ORDER;
struct STREAM_BITMAP_FIRST_ORDER;
struct STREAM_BITMAP_NEXT_ORDER;
struct DRAW_GDIPLUS_FIRST_ORDER;
struct DRAW_GDIPLUS_NEXT_ORDER;
struct DRAW_GDIPLUS_END_ORDER;
struct DRAW_GDIPLUS_CACHE_FIRST_ORDER;
struct DRAW_GDIPLUS_CACHE_NEXT_ORDER;
struct DRAW_GDIPLUS_CACHE_END_ORDER;
struct POINTER_POSITION_UPDATE;
struct POINTER_SYSTEM_UPDATE;
struct POINTER_COLOR_UPDATE;
struct POINTER_NEW_UPDATE;
struct POINTER_CACHED_UPDATE;
struct POINTER_LARGE_UPDATE;
struct SURFACE_FRAME_MARKER;
struct WINDOW_ORDER_INFO;
struct WINDOW_STATE_ORDER;
struct WINDOW_ICON_ORDER;
struct WINDOW_CACHED_ICON_ORDER;
struct NOTIFY_ICON_STATE_ORDER;
struct MONITORED_DESKTOP_ORDER;

// A growable list of handlers called in order.
template <class... Args>
class rdpHandlerList {
public:
    using Handler = std::function<void(Args...)>;
    void append(Handler handler) { m_handlers.push_back(std::move(handler)); }
    void clear() { m_handlers.clear(); }
    bool empty() const { return m_handlers.empty(); }
    size_t size() const { return m_handlers.size(); }
    void call(Args... args) const {
        for (const Handler& handler : m_handlers)
            handler(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

struct rdpPrimaryUpdate {
    rdpHandlerList<rdpContext*, const DSTBLT_ORDER*> DstBlt;
    rdpHandlerList<rdpContext*, const PATBLT_ORDER*> PatBlt;
    rdpHandlerList<rdpContext*, const SCRBLT_ORDER*> ScrBlt;
    rdpHandlerList<rdpContext*, const OPAQUE_RECT_ORDER*> OpaqueRect;
    rdpHandlerList<rdpContext*, const DRAW_NINE_GRID_ORDER*> DrawNineGrid;
    rdpHandlerList<rdpContext*, const MULTI_DSTBLT_ORDER*> MultiDstBlt;
    rdpHandlerList<rdpContext*, const MULTI_PATBLT_ORDER*> MultiPatBlt;
    rdpHandlerList<rdpContext*, const MULTI_SCRBLT_ORDER*> MultiScrBlt;
    rdpHandlerList<rdpContext*, const MULTI_OPAQUE_RECT_ORDER*> MultiOpaqueRect;
    rdpHandlerList<rdpContext*, const MULTI_DRAW_NINE_GRID_ORDER*> MultiDrawNineGrid;
    rdpHandlerList<rdpContext*, const LINE_TO_ORDER*> LineTo;
    rdpHandlerList<rdpContext*, const POLYLINE_ORDER*> Polyline;
    rdpHandlerList<rdpContext*, const MEMBLT_ORDER*> MemBlt;
    rdpHandlerList<rdpContext*, const MEM3BLT_ORDER*> Mem3Blt;
    rdpHandlerList<rdpContext*, const SAVE_BITMAP_ORDER*> SaveBitmap;
    rdpHandlerList<rdpContext*, const GLYPH_INDEX_ORDER*> GlyphIndex;
    rdpHandlerList<rdpContext*, const FAST_INDEX_ORDER*> FastIndex;
    rdpHandlerList<rdpContext*, const FAST_GLYPH_ORDER*> FastGlyph;
    rdpHandlerList<rdpContext*, const POLYGON_SC_ORDER*> PolygonSC;
    rdpHandlerList<rdpContext*, const POLYGON_CB_ORDER*> PolygonCB;
    rdpHandlerList<rdpContext*, const ELLIPSE_SC_ORDER*> EllipseSC;
    rdpHandlerList<rdpContext*, const ELLIPSE_CB_ORDER*> EllipseCB;
};

struct rdpSecondaryUpdate {
    rdpHandlerList<rdpContext*, const CACHE_BITMAP_ORDER*> CacheBitmap;
    rdpHandlerList<rdpContext*, const CACHE_BITMAP_V2_ORDER*> CacheBitmapV2;
    rdpHandlerList<rdpContext*, const CACHE_BITMAP_V3_ORDER*> CacheBitmapV3;
    rdpHandlerList<rdpContext*, const CACHE_COLOR_TABLE_ORDER*> CacheColorTable;
    rdpHandlerList<rdpContext*, const CACHE_GLYPH_ORDER*> CacheGlyph;
    rdpHandlerList<rdpContext*, const CACHE_GLYPH_V2_ORDER*> CacheGlyphV2;
    rdpHandlerList<rdpContext*, const CACHE_BRUSH_ORDER*> CacheBrush;
};

struct rdpAltSecUpdate {
    rdpHandlerList<rdpContext*, const CREATE_OFFSCREEN_BITMAP_ORDER*> CreateOffscreenBitmap;
    rdpHandlerList<rdpContext*, const SWITCH_SURFACE_ORDER*> SwitchSurface;
    rdpHandlerList<rdpContext*, const CREATE_NINE_GRID_BITMAP_ORDER*> CreateNineGridBitmap;
    rdpHandlerList<rdpContext*, const FRAME_MARKER_ORDER*> FrameMarker;
    rdpHandlerList<rdpContext*, const STREAM_BITMAP_FIRST_ORDER*> StreamBitmapFirst;
    rdpHandlerList<rdpContext*, const STREAM_BITMAP_NEXT_ORDER*> StreamBitmapNext;
    rdpHandlerList<rdpContext*, const DRAW_GDIPLUS_FIRST_ORDER*> DrawGdiPlusFirst;
    rdpHandlerList<rdpContext*, const DRAW_GDIPLUS_NEXT_ORDER*> DrawGdiPlusNext;
    rdpHandlerList<rdpContext*, const DRAW_GDIPLUS_END_ORDER*> DrawGdiPlusEnd;
    rdpHandlerList<rdpContext*, const DRAW_GDIPLUS_CACHE_FIRST_ORDER*> DrawGdiPlusCacheFirst;
    rdpHandlerList<rdpContext*, const DRAW_GDIPLUS_CACHE_NEXT_ORDER*> DrawGdiPlusCacheNext;
    rdpHandlerList<rdpContext*, const DRAW_GDIPLUS_CACHE_END_ORDER*> DrawGdiPlusCacheEnd;
};

// The window information orders of RemoteApp sessions (RDPWindowOrders.h).
struct rdpWindowUpdate {
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const WINDOW_STATE_ORDER*> WindowCreate;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const WINDOW_STATE_ORDER*> WindowUpdate;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const WINDOW_ICON_ORDER*> WindowIcon;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const WINDOW_CACHED_ICON_ORDER*> WindowCachedIcon;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*> WindowDelete;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const NOTIFY_ICON_STATE_ORDER*> NotifyIconCreate;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const NOTIFY_ICON_STATE_ORDER*> NotifyIconUpdate;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*> NotifyIconDelete;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*, const MONITORED_DESKTOP_ORDER*> MonitoredDesktop;
    rdpHandlerList<rdpContext*, const WINDOW_ORDER_INFO*> NonMonitoredDesktop;
};

// Plain function entries, filled by the pointer cache.
struct rdpPointerUpdate {
    std::function<void(rdpContext*, const POINTER_POSITION_UPDATE*)> PointerPosition;
    std::function<void(rdpContext*, const POINTER_SYSTEM_UPDATE*)> PointerSystem;
    std::function<void(rdpContext*, const POINTER_COLOR_UPDATE*)> PointerColor;
    std::function<void(rdpContext*, const POINTER_NEW_UPDATE*)> PointerNew;
    std::function<void(rdpContext*, const POINTER_CACHED_UPDATE*)> PointerCached;
    std::function<void(rdpContext*, const POINTER_LARGE_UPDATE*)> PointerLarge;
};

struct rdpUpdate {
    rdpHandlerList<rdpContext*> BeginPaint;
    rdpHandlerList<rdpContext*> EndPaint;
    rdpHandlerList<rdpContext*> DesktopResize;
    // Called with the order's bounds before each primary order that has bounds, and with null after it.
    rdpHandlerList<rdpContext*, const rdpBounds*> SetBounds;
    rdpHandlerList<const BITMAP_UPDATE*> BitmapUpdate;
    rdpHandlerList<const PALETTE_UPDATE*> Palette;
    rdpHandlerList<rdpContext*, const SURFACE_BITS_COMMAND*> SurfaceBits;
    rdpPrimaryUpdate primary;
    rdpSecondaryUpdate secondary;
    rdpAltSecUpdate altsec;
    rdpPointerUpdate pointer;
    rdpWindowUpdate window;
    // The frame marker surface command (begin and end of a frame).
    rdpHandlerList<rdpContext*, const SURFACE_FRAME_MARKER*> SurfaceFrameMarker;
};
