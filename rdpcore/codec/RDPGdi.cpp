#include "RDPGdi.h"

#include "RDPCache.h"
#include "RDPCodecs.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiOrders.h"
#include "RDPGdiShape.h"
#include "RDPNSCodec.h"
#include "RDPRemoteFX.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include "core/KLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kTag = "rdp.gdi";

// Larger than any desktop the protocol can describe; keeps the frame buffer's byte count in range.
constexpr int32_t kMaxSide = 0x7FFF;

// A handler's false result: the order could not be drawn. It is logged and dropped; the session
// goes on.
void dropUnlessDrawn(rdpContext*, bool drawn) {
    if (!drawn)
        logMessage(kTag, nullptr, kLogDebug, "order not drawn, dropped\n");
}

}  // namespace

rdpGdi* rdpGdi::create(rdpContext* context, uint32_t flags) {
    auto* gdi = new rdpGdi();
    gdi->retain();
    if (!gdi->init(context, flags)) {
        gdi->release();
        return nullptr;
    }
    return gdi;
}

rdpGdi::~rdpGdi() {
    delete primary;
    delete tile;
    delete image;
    if (hdc)
        rdpGdi_free_drawing_context(hdc);
    nsc_context_free(nsc);
    rfx_context_free(rfx);
    color_conv_free(clrconv);
    if (codecs) {
        codecs_free(codecs);
        delete codecs;
    }
    if (context && context->graphics == m_ownGraphics)
        context->graphics = nullptr;
    delete m_ownGraphics;
    if (context && context->gdi == this)
        context->gdi = nullptr;
}

bool rdpGdi::init(rdpContext* ctx, uint32_t flags) {
    context = ctx;
    if (!context || !context->settings)
        return false;
    const rdpSettings* settings = context->settings;
    width = int32_t(std::min<uint32_t>(settings->desktopWidth, kMaxSide));
    height = int32_t(std::min<uint32_t>(settings->desktopHeight, kMaxSide));
    srcBpp = int32_t(settings->colorDepth);

    dstBpp = 32;
    bytesPerPixel = 4;
    format = FORMAT_XRGB32;
    if (srcBpp > 16 && (flags & GDI_FLAG_32BPP)) {
        // 32 stays.
    } else if (srcBpp > 16 && (flags & GDI_FLAG_24BPP)) {
        dstBpp = 24;
        bytesPerPixel = 3;
    } else if (flags & GDI_FLAG_16BPP) {
        dstBpp = 16;
        bytesPerPixel = 2;
    }

    hdc = gdi_dc_new();
    clrconv = color_conv_new(flags & (CLRCONV_ALPHA | CLRCONV_INVERT | CLRCONV_RGB555));
    if (!hdc || !clrconv)
        return false;
    hdc->bitsPerPixel = dstBpp;
    hdc->bytesPerPixel = bytesPerPixel;
    hdc->alpha = clrconv->alpha;
    hdc->invert = clrconv->invert;
    hdc->rgb555 = clrconv->rgb555;

    const bool invert = clrconv->invert != 0;
    if (bytesPerPixel == 4)
        format = invert ? FORMAT_XBGR32 : FORMAT_XRGB32;
    else if (bytesPerPixel == 2 && dstBpp == 16)
        format = invert ? FORMAT_BGR565 : FORMAT_RGB565;
    else if (bytesPerPixel == 2 && dstBpp == 15)
        format = invert ? FORMAT_BGR555 : FORMAT_RGB555;

    primary = nullptr;
    drawing = nullptr;
    primaryBuffer = nullptr;
    if (!initPrimary())
        return false;
    textColor = 0;

    tile = new gdiBitmap(this, GDI_SCRATCH_SIZE, GDI_SCRATCH_SIZE, dstBpp, nullptr);
    // Decoded RemoteFX tiles are 32-bit pixels whatever the frame buffer's depth: the tile's
    // buffer holds a whole one at every depth.
    if (tile->bitmap && bytesPerPixel < 4) {
        auto* room =
            static_cast<uint8_t*>(std::realloc(tile->bitmap->data, size_t(GDI_SCRATCH_SIZE) * GDI_SCRATCH_SIZE * 4));
        if (!room)
            return false;
        tile->bitmap->data = room;
    }
    image = new gdiBitmap(this, GDI_SCRATCH_SIZE, GDI_SCRATCH_SIZE, dstBpp, nullptr);
    if (!tile->hdc || !image->hdc)
        return false;

    registerUpdateCallbacks();
    if (!context->graphics) {
        m_ownGraphics = new rdpGraphics();
        context->graphics = m_ownGraphics;
    }
    context->graphics->context = context;
    gdi_register_graphics(context->graphics);

    inGfxFrame = 0;
    graphicsReset = 0;
    codecs = new rdpCodecs();
    codecs_init(codecs, context);
    nsc = nsc_context_new();
    rfx = rfx_context_new(0);
    if (!nsc || !rfx)
        return false;
    // The RemoteFX decoder follows the desktop size, here and on every resize.
    rfx_context_reset(rfx, uint32_t(width), uint32_t(height));
    return true;
}

bool rdpGdi::initPrimary() {
    if (width <= 0 || height <= 0)
        return false;
    auto* surface = new gdiBitmap(this, width, height, dstBpp, nullptr);
    if (!surface->hdc) {
        delete surface;
        return false;
    }
    auto* tracker = static_cast<gdi_invalid_tracker*>(std::calloc(1, sizeof(gdi_invalid_tracker)));
    gdi_region* bounds = gdi_region_new(0, 0, 0, 0);
    auto* entries = static_cast<gdi_region*>(std::calloc(GDI_INVALID_TRACKER_CAPACITY, sizeof(gdi_region)));
    if (!tracker || !bounds || !entries) {
        std::free(tracker);
        std::free(bounds);
        std::free(entries);
        delete surface;
        return false;
    }
    bounds->null = 1;
    tracker->capacity = GDI_INVALID_TRACKER_CAPACITY;
    tracker->count = 0;
    tracker->invalid = bounds;
    tracker->cinvalid = entries;
    surface->hdc->hwnd = tracker;

    primary = surface;
    primaryBuffer = surface->bitmap->data;
    if (!drawing)
        drawing = primary;
    return true;
}

bool rdpGdi::resize(int32_t newWidth, int32_t newHeight) {
    if (!primary || (newWidth == width && newHeight == height))
        return true;
    if (newWidth <= 0 || newHeight <= 0 || newWidth > kMaxSide || newHeight > kMaxSide)
        return false;
    if (drawing == primary)
        drawing = nullptr;
    width = newWidth;
    height = newHeight;
    delete primary;
    primary = nullptr;
    primaryBuffer = nullptr;
    if (rfx)
        rfx_context_reset(rfx, uint32_t(width), uint32_t(height));
    return initPrimary();
}

void gdi_register_update_callbacks(rdpContext* context) {
    rdpUpdate* update = context ? context->update : nullptr;
    if (!update)
        return;
    rdpPrimaryUpdate& primaryUpdate = update->primary;
    // Every handler finds the renderer through the context, so none outlives the renderer it uses.
    // An order the renderer refuses ends the update with an error, as a cache does.
    update->Palette.append([c = context](const PALETTE_UPDATE* palette) {
        if (rdpGdi* gdi = gdi_from_context(c))
            dropUnlessDrawn(c, gdi_on_palette(gdi, palette));
    });
    update->SetBounds.append([](rdpContext* c, const rdpBounds* b) { dropUnlessDrawn(c, gdi_on_set_bounds(c, b)); });
    update->SurfaceBits.append(
        [](rdpContext* c, const SURFACE_BITS_COMMAND* o) { dropUnlessDrawn(c, gdi_on_surface_bits(c, o)); });
    primaryUpdate.DstBlt.append([](rdpContext* c, const DSTBLT_ORDER* o) { dropUnlessDrawn(c, gdi_on_dst_blt(c, o)); });
    primaryUpdate.ScrBlt.append([](rdpContext* c, const SCRBLT_ORDER* o) { dropUnlessDrawn(c, gdi_on_scr_blt(c, o)); });
    primaryUpdate.OpaqueRect.append(
        [](rdpContext* c, const OPAQUE_RECT_ORDER* o) { dropUnlessDrawn(c, gdi_on_opaque_rect(c, o)); });
    primaryUpdate.MultiOpaqueRect.append(
        [](rdpContext* c, const MULTI_OPAQUE_RECT_ORDER* o) { dropUnlessDrawn(c, gdi_on_multi_opaque_rect(c, o)); });
    primaryUpdate.LineTo.append(
        [](rdpContext* c, const LINE_TO_ORDER* o) { dropUnlessDrawn(c, gdi_on_line_to(c, o)); });
    primaryUpdate.Polyline.append(
        [](rdpContext* c, const POLYLINE_ORDER* o) { dropUnlessDrawn(c, gdi_on_polyline(c, o)); });
    primaryUpdate.EllipseSC.append(
        [](rdpContext* c, const ELLIPSE_SC_ORDER* o) { dropUnlessDrawn(c, gdi_on_ellipse_sc(c, o)); });
    primaryUpdate.EllipseCB.append(
        [](rdpContext* c, const ELLIPSE_CB_ORDER* o) { dropUnlessDrawn(c, gdi_on_ellipse_cb(c, o)); });
}

void rdpGdi::registerUpdateCallbacks() {
    if (!context->update || context->gdiHandlersBound)
        return;
    context->gdiHandlersBound = true;
    gdi_register_update_callbacks(context);

    rdpCache* cache = context->cache;
    if (!cache || !cache->brush || !cache->glyph || !cache->bitmap || !cache->offscreen || !cache->palette)
        return;
    cache->brush->PatBlt.append([](rdpContext* c, const PATBLT_ORDER* o) { dropUnlessDrawn(c, gdi_on_pat_blt(c, o)); });
    cache->brush->PolygonSC.append(
        [](rdpContext* c, const POLYGON_SC_ORDER* o) { dropUnlessDrawn(c, gdi_on_polygon_sc(c, o)); });
    cache->brush->PolygonCB.append(
        [](rdpContext* c, const POLYGON_CB_ORDER* o) { dropUnlessDrawn(c, gdi_on_polygon_cb(c, o)); });
    brush_cache_register_callbacks(context);
    glyph_cache_register_callbacks(context);
    cache->bitmap->MemBlt.append(
        [](rdpContext* c, const MEMBLT_ORDER* o) { dropUnlessDrawn(c, gdi_on_mem_blt(c, o)); });
    cache->bitmap->Mem3Blt.append(
        [](rdpContext* c, const MEM3BLT_ORDER* o) { dropUnlessDrawn(c, gdi_on_mem3_blt(c, o)); });
    bitmap_cache_register_callbacks(context);
    offscreen_cache_register_callbacks(context);
    palette_cache_register_callbacks(context);
}

// ---- Geometry ----

uint8_t* gdi_get_bitmap_pointer(gdi_drawing_context* context, int32_t x, int32_t y) {
    gdi_object* selected = context ? context->selectedObject : nullptr;
    if (!selected || selected->objectType != GDIOBJECT_BITMAP)
        return nullptr;
    auto* bitmap = static_cast<gdi_bitmap*>(selected);
    if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height || !bitmap->data) {
        logMessage(kTag, nullptr, kLogDebug, "gdi_get_bitmap_pointer: requesting invalid pointer: (%d,%d) in %dx%d\n",
                   x, y, bitmap->width, bitmap->height);
        return nullptr;
    }
    // The bitmap's own pixel size: a context of another depth must not walk past the buffer.
    const int64_t bpp = bitmap->bytesPerPixel;
    return bitmap->data + (int64_t(y) * bitmap->width + x) * bpp;
}

uint8_t* gdi_get_brush_pointer(gdi_drawing_context* context, int32_t x, int32_t y) {
    gdi_brush* brush = context->brush;
    if (brush && (brush->style == GDI_BS_HATCHED || brush->style == GDI_BS_PATTERN) && brush->pattern &&
        brush->pattern->data && brush->pattern->width > 0 && brush->pattern->height > 0 && x >= 0 && y >= 0) {
        const gdi_bitmap* pattern = brush->pattern;
        return pattern->data + int64_t(y % pattern->height) * pattern->scanline +
               int64_t(x % pattern->width) * pattern->bytesPerPixel;
    }
    return reinterpret_cast<uint8_t*>(&context->textColor);
}

void gdi_xywh_to_rect(int32_t x, int32_t y, int32_t width, int32_t height, gdi_rect* rect) {
    rect->left = x;
    rect->top = y;
    rect->right = x + width - 1;
    rect->bottom = y + height - 1;
}

void gdi_region_to_rect(const gdi_region* region, gdi_rect* rect) {
    gdi_xywh_to_rect(region->x, region->y, region->w, region->h, rect);
}

void gdi_rect_to_xywh(const gdi_rect* rect, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    *x = rect->left;
    *y = rect->top;
    *width = rect->right - rect->left + 1;
    *height = rect->bottom - rect->top + 1;
}

bool gdi_rects_overlap(int32_t xDst, int32_t yDst, int32_t width, int32_t height, int32_t xSrc, int32_t ySrc) {
    const int64_t dstRight = int64_t(xDst) + width - 1;
    const int64_t dstBottom = int64_t(yDst) + height - 1;
    const int64_t srcRight = int64_t(xSrc) + width - 1;
    const int64_t srcBottom = int64_t(ySrc) + height - 1;
    return xSrc <= dstRight && xDst <= srcRight && ySrc <= dstBottom && yDst <= srcBottom;
}

gdi_region* gdi_region_new(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto* region = static_cast<gdi_region*>(std::calloc(1, sizeof(gdi_region)));
    if (!region)
        return nullptr;
    region->objectType = GDIOBJECT_REGION;
    region->x = left;
    region->y = top;
    region->w = right - left + 1;
    region->h = bottom - top + 1;
    region->null = 0;
    return region;
}

void gdi_region_set(gdi_region* region, int32_t x, int32_t y, int32_t width, int32_t height) {
    region->x = x;
    region->y = y;
    region->w = width;
    region->h = height;
    region->null = 0;
}

bool gdi_region_is_null(const gdi_region* region) { return region->null != 0; }

gdi_pen* gdi_pen_new(int32_t style, int32_t width, uint32_t color) {
    auto* pen = static_cast<gdi_pen*>(std::calloc(1, sizeof(gdi_pen)));
    if (!pen)
        return nullptr;
    pen->objectType = GDIOBJECT_PEN;
    pen->style = style;
    pen->width = width;
    pen->color = color;
    return pen;
}

int gdi_move_to(gdi_drawing_context* context, int32_t x, int32_t y, gdi_point* previous) {
    if (!context || !context->pen)
        return 0;
    if (previous) {
        previous->x = context->pen->posX;
        previous->y = context->pen->posY;
    }
    context->pen->posX = x;
    context->pen->posY = y;
    return 1;
}

namespace {

// Indexed by ((bitsPerPixel + 1) / 8) mod 5: 8 bits, 15 and 16 bits, and 32 bits have entries.
using LineFn = int (*)(gdi_drawing_context*, int32_t, int32_t);
using FillFn = int (*)(gdi_drawing_context*, int32_t, int32_t, int32_t, int32_t, const gdi_brush*);
const LineFn kLineTo[5] = {nullptr, gdi_line_to_8, gdi_line_to_16, nullptr, gdi_line_to_32};
const FillFn kFillRect[5] = {nullptr, gdi_fill_rect_8, gdi_fill_rect_16, nullptr, gdi_fill_rect_32};

int depthIndex(const gdi_drawing_context* context) {
    const int index = ((context->bitsPerPixel + 1) / 8) % 5;
    return index < 0 ? 0 : index;
}

}  // namespace

int gdi_line_to(gdi_drawing_context* context, int32_t x, int32_t y) {
    if (!context)
        return 0;
    const LineFn fn = kLineTo[depthIndex(context)];
    return fn ? fn(context, x, y) : 0;
}

int gdi_fill_rect(gdi_drawing_context* context, const gdi_rect* rect, gdi_brush* brush) {
    if (!context || !rect)
        return 0;
    const FillFn fn = kFillRect[depthIndex(context)];
    return fn ? fn(context, rect->left, rect->top, rect->right, rect->bottom, brush) : 0;
}

int gdi_invalidate_region(gdi_drawing_context* context, int32_t x, int32_t y, int32_t width, int32_t height) {
    gdi_invalid_tracker* tracker = context ? context->hwnd : nullptr;
    if (!tracker || !tracker->invalid)
        return 0;
    if (tracker->count >= tracker->capacity) {
        const int32_t capacity = tracker->capacity > 0 ? tracker->capacity * 2 : GDI_INVALID_TRACKER_CAPACITY;
        auto* grown = static_cast<gdi_region*>(std::realloc(tracker->cinvalid, size_t(capacity) * sizeof(gdi_region)));
        if (!grown)
            return 0;
        tracker->cinvalid = grown;
        tracker->capacity = capacity;
    }
    gdi_region* entry = &tracker->cinvalid[tracker->count];
    entry->objectType = GDIOBJECT_REGION;
    gdi_region_set(entry, x, y, width, height);
    tracker->count++;

    gdi_region* bounds = tracker->invalid;
    if (bounds->null) {
        gdi_region_set(bounds, x, y, width, height);
        return 0;
    }
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = int64_t(x) + width - 1;
    const int64_t bottom = int64_t(y) + height - 1;
    const int64_t bLeft = std::min<int64_t>(bounds->x, left);
    const int64_t bTop = std::min<int64_t>(bounds->y, top);
    const int64_t bRight = std::max<int64_t>(int64_t(bounds->x) + bounds->w - 1, right);
    const int64_t bBottom = std::max<int64_t>(int64_t(bounds->y) + bounds->h - 1, bottom);
    gdi_region_set(bounds, int32_t(bLeft), int32_t(bTop), int32_t(bRight - bLeft + 1), int32_t(bBottom - bTop + 1));
    return 0;
}

void gdi_invalid_reset(gdi_drawing_context* context) {
    gdi_invalid_tracker* tracker = context ? context->hwnd : nullptr;
    if (!tracker)
        return;
    tracker->count = 0;
    if (tracker->invalid)
        tracker->invalid->null = 1;
}

rdpGdi* gdi_from_context(rdpContext* context) { return context ? context->gdi : nullptr; }
