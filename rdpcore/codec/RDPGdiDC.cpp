#include "RDPGdiDC.h"

#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
T* newRecord() {
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

gdi_region* newNullRegion() {
    auto* region = newRecord<gdi_region>();
    if (region) {
        region->objectType = GDIOBJECT_REGION;
        region->null = 1;
    }
    return region;
}

gdi_brush* newBrush(int32_t style, gdi_bitmap* pattern, uint32_t color) {
    auto* brush = newRecord<gdi_brush>();
    if (brush) {
        brush->objectType = GDIOBJECT_BRUSH;
        brush->style = style;
        brush->pattern = pattern;
        brush->color = color;
    }
    return brush;
}

void freeTracker(gdi_invalid_tracker* tracker) {
    if (tracker) {
        std::free(tracker->cinvalid);
        std::free(tracker->invalid);
        std::free(tracker);
    }
}

}  // namespace

gdi_drawing_context* gdi_dc_new() {
    auto* dc = newRecord<gdi_drawing_context>();
    if (!dc) {
        return nullptr;
    }
    dc->bytesPerPixel = 4;
    dc->bitsPerPixel = 32;
    dc->drawMode = GDI_R2_BLACK;
    dc->clip = newNullRegion();
    if (!dc->clip) {
        std::free(dc);
        return nullptr;
    }
    // The inclusive rectangle (0, 0)-(0, 0): the single pixel at the origin. It only clips while
    // no bitmap is selected, since its null flag is set.
    dc->clip->w = 1;
    dc->clip->h = 1;
    return dc;
}

gdi_drawing_context* gdi_dc_new_compatible(const gdi_drawing_context* context) {
    gdi_drawing_context* dc = gdi_dc_new();
    if (dc && context) {
        dc->bytesPerPixel = context->bytesPerPixel;
        dc->bitsPerPixel = context->bitsPerPixel;
        dc->drawMode = context->drawMode;
        dc->alpha = context->alpha;
        dc->invert = context->invert;
        dc->rgb555 = context->rgb555;
    }
    return dc;
}

gdi_drawing_context* gdi_dc_new_tracked(const gdi_color_flags* flags, int32_t bitsPerPixel) {
    gdi_drawing_context* dc = gdi_dc_new();
    if (!dc) {
        return nullptr;
    }
    if (flags) {
        dc->alpha = flags->alpha;
        dc->invert = flags->invert;
        dc->rgb555 = flags->rgb555;
    }
    dc->bitsPerPixel = bitsPerPixel;
    dc->bytesPerPixel = bitsPerPixel / 8;
    auto* tracker = newRecord<gdi_invalid_tracker>();
    if (tracker) {
        tracker->capacity = GDI_INVALID_TRACKER_CAPACITY;
        tracker->invalid = newNullRegion();
        tracker->cinvalid = static_cast<gdi_region*>(std::calloc(GDI_INVALID_TRACKER_CAPACITY, sizeof(gdi_region)));
    }
    if (!tracker || !tracker->invalid || !tracker->cinvalid) {
        freeTracker(tracker);
        rdpGdi_free_drawing_context(dc);
        return nullptr;
    }
    dc->hwnd = tracker;
    return dc;
}

gdi_bitmap* gdi_bitmap_new(int32_t width, int32_t height, int32_t bitsPerPixel, uint8_t* data) {
    if (width < 0 || height < 0 || bitsPerPixel < 0) {
        return nullptr;
    }
    auto* bitmap = newRecord<gdi_bitmap>();
    if (!bitmap) {
        return nullptr;
    }
    bitmap->objectType = GDIOBJECT_BITMAP;
    bitmap->bitsPerPixel = bitsPerPixel;
    bitmap->bytesPerPixel = (bitsPerPixel + 1) / 8;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->scanline = width * bitmap->bytesPerPixel;
    bitmap->data = data;
    return bitmap;
}

gdi_bitmap* gdi_bitmap_new_compatible(const gdi_drawing_context* context, int32_t width, int32_t height) {
    if (!context || width < 0 || height < 0 || context->bytesPerPixel < 0) {
        return nullptr;
    }
    const int64_t scanline = int64_t(width) * context->bytesPerPixel;
    const int64_t bytes = scanline * height;
    if (scanline > INT32_MAX || bytes > INT32_MAX) {
        return nullptr;
    }
    auto* bitmap = newRecord<gdi_bitmap>();
    if (!bitmap) {
        return nullptr;
    }
    bitmap->data = static_cast<uint8_t*>(std::malloc(size_t(bytes > 0 ? bytes : 1)));
    if (!bitmap->data) {
        std::free(bitmap);
        return nullptr;
    }
    bitmap->objectType = GDIOBJECT_BITMAP;
    bitmap->bytesPerPixel = context->bytesPerPixel;
    bitmap->bitsPerPixel = context->bitsPerPixel;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->scanline = int32_t(scanline);
    return bitmap;
}

gdi_brush* gdi_brush_new_solid(uint32_t color) { return newBrush(GDI_BS_SOLID, nullptr, color); }

gdi_brush* gdi_brush_new_pattern(gdi_bitmap* pattern) { return newBrush(GDI_BS_PATTERN, pattern, 0); }

gdi_brush* gdi_brush_new_hatched(gdi_bitmap* pattern) { return newBrush(GDI_BS_HATCHED, pattern, 0); }

gdi_object* gdi_select_object(gdi_drawing_context* context, gdi_object* object) {
    if (!context || !object) {
        return nullptr;
    }
    gdi_object* previous = nullptr;
    switch (object->objectType) {
    case GDIOBJECT_BITMAP:
    case GDIOBJECT_REGION:
        previous = context->selectedObject;
        context->selectedObject = object;
        break;
    case GDIOBJECT_PEN:
        previous = context->pen;
        context->pen = static_cast<gdi_pen*>(object);
        break;
    case GDIOBJECT_BRUSH:
        previous = context->brush;
        context->brush = static_cast<gdi_brush*>(object);
        break;
    default:
        break;
    }
    return previous;
}

int gdi_delete_object(gdi_object* object) {
    if (!object) {
        return 0;
    }
    int known = 1;
    switch (object->objectType) {
    case GDIOBJECT_BITMAP:
        std::free(static_cast<gdi_bitmap*>(object)->data);
        break;
    case GDIOBJECT_BRUSH: {
        auto* brush = static_cast<gdi_brush*>(object);
        if ((brush->style == GDI_BS_PATTERN || brush->style == GDI_BS_HATCHED) && brush->pattern) {
            gdi_delete_object(brush->pattern);
        }
        break;
    }
    case GDIOBJECT_PEN:
    case GDIOBJECT_REGION:
        break;
    default:
        known = 0;
        break;
    }
    std::free(object);
    return known;
}

int rdpGdi_free_drawing_context(gdi_drawing_context* context) {
    if (!context) {
        return 0;
    }
    freeTracker(context->hwnd);
    std::free(context->clip);
    std::free(context);
    return 1;
}

int32_t gdi_get_rop2(const gdi_drawing_context* context) { return context->drawMode; }

int32_t gdi_set_rop2(gdi_drawing_context* context, int32_t mode) {
    const int32_t previous = context->drawMode;
    if (mode >= GDI_R2_BLACK && mode <= GDI_R2_WHITE) {
        context->drawMode = mode;
    }
    return previous;
}

uint32_t gdi_get_bk_color(const gdi_drawing_context* context) { return context->bkColor; }

uint32_t gdi_set_bk_color(gdi_drawing_context* context, uint32_t color) {
    const uint32_t previous = context->bkColor;
    context->bkColor = color;
    return previous;
}

uint32_t gdi_set_text_color(gdi_drawing_context* context, uint32_t color) {
    const uint32_t previous = context->textColor;
    context->textColor = color;
    return previous;
}

int32_t gdi_get_bk_mode(const gdi_drawing_context* context) { return context->bkMode; }

int32_t gdi_set_bk_mode(gdi_drawing_context* context, int32_t mode) {
    context->bkMode = (mode == GDI_TRANSPARENT || mode == GDI_OPAQUE) ? mode : GDI_TRANSPARENT;
    return 0;
}

void gdi_set_clip_region(gdi_drawing_context* context, int32_t x, int32_t y, int32_t width, int32_t height) {
    gdi_region* clip = context->clip;
    clip->x = x;
    clip->y = y;
    clip->w = width;
    clip->h = height;
    clip->null = 0;
}

gdi_region* gdi_get_clip_region(gdi_drawing_context* context) { return context->clip; }

int gdi_set_null_clip_region(gdi_drawing_context* context) {
    gdi_set_clip_region(context, 0, 0, 0, 0);
    context->clip->null = 1;
    return 0;
}

uint32_t gdi_dc_get_pixel(const gdi_drawing_context* context, int32_t x, int32_t y) {
    if (!context || !context->selectedObject || context->selectedObject->objectType != GDIOBJECT_BITMAP) {
        return 0;
    }
    const auto* bitmap = static_cast<const gdi_bitmap*>(context->selectedObject);
    if (!bitmap->data || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height || bitmap->bytesPerPixel <= 0) {
        return 0;
    }
    const int64_t size = int64_t(bitmap->width) * bitmap->height * bitmap->bytesPerPixel;
    const int64_t at = (int64_t(y) * bitmap->width + x) * bitmap->bytesPerPixel;
    uint32_t word = 0;
    for (int64_t i = 0; i < 4 && at + i < size; i++) {
        word |= uint32_t(bitmap->data[at + i]) << (8 * i);
    }
    return word;
}

uint32_t gdi_dc_color8(const gdi_drawing_context*, uint32_t) { return 0; }

uint32_t gdi_dc_color16(const gdi_drawing_context* context, uint32_t color) {
    uint32_t hi = (color >> 16) & 0xFF;
    const uint32_t mid = (color >> 8) & 0xFF;
    uint32_t lo = color & 0xFF;
    if (context->invert) {
        const uint32_t t = hi;
        hi = lo;
        lo = t;
    }
    if (context->rgb555) {
        return ((hi >> 3) << 10 | (mid >> 3) << 5 | (lo >> 3)) & 0xFFFF;
    }
    return ((hi >> 3) << 11 | (mid >> 2) << 5 | (lo >> 3)) & 0xFFFF;
}

uint32_t gdi_dc_color32(const gdi_drawing_context* context, uint32_t color) {
    const uint32_t b2 = (color >> 16) & 0xFF;
    const uint32_t b1 = (color >> 8) & 0xFF;
    const uint32_t b0 = color & 0xFF;
    if (context->invert) {
        return 0xFF000000u | b0 << 16 | b1 << 8 | b2;
    }
    return 0xFF000000u | b2 << 16 | b1 << 8 | b0;
}

uint32_t gdi_dc_color(const gdi_drawing_context* context, uint32_t color) {
    if (context->bitsPerPixel == 15 || context->bitsPerPixel == 16) {
        return gdi_dc_color16(context, color);
    }
    if (context->bitsPerPixel == 24 || context->bitsPerPixel == 32) {
        return gdi_dc_color32(context, color);
    }
    return gdi_dc_color8(context, color);
}
