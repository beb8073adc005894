// The software renderer of one RDP session. It owns the frame buffer (the primary surface),
// keeps the surface that drawing orders target (the frame buffer or an offscreen bitmap),
// converts order colours from the session's depth to the frame buffer's format, and records
// which rectangles of the frame buffer each update changed. It binds its drawing handlers and
// those of the caches to the core's update tables when it is initialised.
//
// Everything here runs on the session's connection thread; nothing takes a lock.
#pragma once

#include "RDPColor.h"
#include "RDPGdiDC.h"

#include "core/KObject.h"

#include <cstdint>

struct rdpContext;
struct rdpGraphics;
struct rdpCodecs;
struct RFX_CONTEXT;
struct NSC_CONTEXT;
struct gdiBitmap;

// Flag word of rdpGdi::create.
constexpr uint32_t GDI_FLAG_ALPHA = 0x01;   // 32-bit pixels carry an opaque alpha byte
constexpr uint32_t GDI_FLAG_INVERT = 0x02;  // red and blue exchange places
constexpr uint32_t GDI_FLAG_RGB555 = 0x04;  // 16-bit pixels are 5-5-5
constexpr uint32_t GDI_FLAG_16BPP = 0x08;
constexpr uint32_t GDI_FLAG_24BPP = 0x10;  // only above a 16-bit session depth
constexpr uint32_t GDI_FLAG_32BPP = 0x20;  // only above a 16-bit session depth

constexpr int32_t GDI_SCRATCH_SIZE = 64;  // the tile and image scratch surfaces

K_CLASS_STATICS(rdpGdi);

struct rdpGdi : public KInherits<KObject, rdpGdi_statics::typeNameVal> {
    // A renderer for the context (whose settings give size and depth, and whose cache set must
    // exist), stored in nothing: the caller puts it in the context's renderer slot. The caller
    // holds the one reference. Null when the frame buffer cannot be made.
    static rdpGdi* create(rdpContext* context, uint32_t flags);

    rdpGdi() = default;
    ~rdpGdi() override;
    rdpGdi(const rdpGdi&) = delete;
    rdpGdi& operator=(const rdpGdi&) = delete;

    // Reads the settings, picks the frame buffer's depth and format, makes the surfaces and binds
    // the handlers. False when a surface or context could not be allocated.
    virtual bool init(rdpContext* context, uint32_t flags);
    // Replaces the frame buffer by one of the new size (contents undefined); an offscreen drawing
    // surface stays selected. Same size, or no frame buffer yet: nothing happens. False when the
    // new frame buffer cannot be made (the renderer then has none).
    virtual bool resize(int32_t width, int32_t height);
    // Every frame marker of the server; for subclasses.
    virtual void frameMarker() {}

    // Builds the primary surface at width x height and gives its context the invalid tracker.
    bool initPrimary();
    // Appends the renderer's handlers and the caches' to the core's update lists.
    void registerUpdateCallbacks();

    rdpContext* context = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dstBpp = 32;
    int32_t srcBpp = 0;
    int32_t bytesPerPixel = 4;
    gdi_drawing_context* hdc = nullptr;
    rdp_color_conv* clrconv = nullptr;
    gdiBitmap* primary = nullptr;
    gdiBitmap* drawing = nullptr;  // not owned
    uint8_t* primaryBuffer = nullptr;
    uint32_t textColor = 0;
    RFX_CONTEXT* rfx = nullptr;
    NSC_CONTEXT* nsc = nullptr;
    gdiBitmap* tile = nullptr;
    gdiBitmap* image = nullptr;
    uint32_t format = FORMAT_XRGB32;
    uint8_t inGfxFrame = 0;
    uint8_t graphicsReset = 0;
    rdpCodecs* codecs = nullptr;

private:
    // The graphics table, when the context came without one.
    rdpGraphics* m_ownGraphics = nullptr;
};

// Appends the renderer's own handlers (palette, bounds, surface bits and the primary drawing
// orders that need no cache) to the core's update lists of the context.
void gdi_register_update_callbacks(rdpContext* context);

// ---- Geometry ----

// Inclusive rectangle.
struct gdi_rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct gdi_point {
    int32_t x;
    int32_t y;
};

// Address of pixel (x, y) of the context's selected bitmap; null (with a debug line) outside it.
uint8_t* gdi_get_bitmap_pointer(gdi_drawing_context* context, int32_t x, int32_t y);
// A hatched or pattern brush at x, y >= 0: its pattern pixel (x mod width, y mod height);
// otherwise the address of the context's textColor field.
uint8_t* gdi_get_brush_pointer(gdi_drawing_context* context, int32_t x, int32_t y);

void gdi_xywh_to_rect(int32_t x, int32_t y, int32_t width, int32_t height, gdi_rect* rect);
void gdi_region_to_rect(const gdi_region* region, gdi_rect* rect);
void gdi_rect_to_xywh(const gdi_rect* rect, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// Two width x height rectangles at (xDst, yDst) and (xSrc, ySrc) share a pixel.
bool gdi_rects_overlap(int32_t xDst, int32_t yDst, int32_t width, int32_t height, int32_t xSrc, int32_t ySrc);

gdi_region* gdi_region_new(int32_t left, int32_t top, int32_t right, int32_t bottom);
void gdi_region_set(gdi_region* region, int32_t x, int32_t y, int32_t width, int32_t height);
bool gdi_region_is_null(const gdi_region* region);

gdi_pen* gdi_pen_new(int32_t style, int32_t width, uint32_t color);
// Moves the context's pen; the old position goes to previous when given. 1, or 0 without a pen.
int gdi_move_to(gdi_drawing_context* context, int32_t x, int32_t y, gdi_point* previous);

// Line and fill of the context's depth (8, 15/16 and 32 bits); 0 without drawing for others.
int gdi_line_to(gdi_drawing_context* context, int32_t x, int32_t y);
int gdi_fill_rect(gdi_drawing_context* context, const gdi_rect* rect, gdi_brush* brush);

// Records a changed rectangle in the context's invalid tracker (only the frame buffer's context
// has one). 0.
int gdi_invalidate_region(gdi_drawing_context* context, int32_t x, int32_t y, int32_t width, int32_t height);
// Forgets the rectangles of the last paint (begin of a paint): null bounds, count 0.
void gdi_invalid_reset(gdi_drawing_context* context);

// The renderer of a context, or null.
rdpGdi* gdi_from_context(rdpContext* context);
