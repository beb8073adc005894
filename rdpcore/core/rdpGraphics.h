// The pointer side of the session's graphics: the client operations the core calls when the
// server defines, frees or selects a pointer shape (slow-path and fast-path pointer updates).
// The session controller implements them; the core holds the interface, borrowed.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

struct rdpPointer;

K_CLASS_STATICS(MRDPPointerCallbacks);

class MRDPPointerCallbacks : public MObject {
    K_INTERFACE(MRDPPointerCallbacks, MObject)
public:
    // A pointer shape the server defined (new or cached) and the one it let go of.
    virtual void pointerNew(rdpPointer* pointer) = 0;
    virtual void pointerFree(rdpPointer* pointer) = 0;
    // The shape to show now; the hidden pointer; the system's default arrow.
    virtual void pointerSet(rdpPointer* pointer) = 0;
    virtual void pointerSetNull() = 0;
    virtual void pointerSetDefault() = 0;
};

struct rdpContext;

// The core's bitmap object: a cached bitmap, an offscreen surface or one rectangle of a bitmap
// update. The renderer derives its drawable bitmap from it and fills in the operations. `data`
// (malloc'ed, owned) holds the decoded image, rows top-down, `length` bytes.
struct rdpBitmap {
    rdpBitmap() = default;
    rdpBitmap(const rdpBitmap&) = delete;
    rdpBitmap& operator=(const rdpBitmap&) = delete;
    virtual ~rdpBitmap() { std::free(data); }

    // Builds the drawable surface from the decoded data (or an empty one without data).
    virtual bool New(rdpContext*) { return true; }
    // Drops the drawable surface; the decoded data stays.
    virtual void Free(rdpContext*) {}
    // Copies the surface to its rectangle of the frame buffer.
    virtual bool Paint(rdpContext*) { return true; }
    // Decodes `length` bytes of wire data into `data`; false when the data does not decode.
    virtual bool Decompress(rdpContext*, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t) {
        return false;
    }
    // Makes this bitmap (or, with `primary`, the frame buffer) the target of drawing orders.
    virtual bool SetSurface(rdpContext*, bool) { return true; }

    uint32_t length = 0;
    uint8_t* data = nullptr;
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bpp = 0;
    bool compressed = false;
    bool ephemeral = false;
};

inline void bitmap_destroy(rdpBitmap* bitmap) {
    std::free(bitmap->data);
    bitmap->data = nullptr;
    bitmap->length = 0;
}
inline void bitmap_reset(rdpBitmap* bitmap) {
    bitmap_destroy(bitmap);
    bitmap->left = bitmap->top = bitmap->right = bitmap->bottom = 0;
    bitmap->width = bitmap->height = bitmap->bpp = 0;
    bitmap->compressed = bitmap->ephemeral = false;
}
inline void bitmap_set_rectangle(rdpBitmap* bitmap, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    bitmap->left = left;
    bitmap->top = top;
    bitmap->right = right;
    bitmap->bottom = bottom;
}
inline void bitmap_set_dimensions(rdpBitmap* bitmap, uint32_t width, uint32_t height) {
    bitmap->width = width;
    bitmap->height = height;
}

// The core's glyph object: `aj` (malloc'ed, owned) holds `cb` bytes of glyph bits, rows of
// ceil(cx / 8) bytes, most significant bit leftmost; (x, y) is the glyph's offset from the text
// position.
struct rdpGlyph {
    rdpGlyph() = default;
    rdpGlyph(const rdpGlyph&) = delete;
    rdpGlyph& operator=(const rdpGlyph&) = delete;
    virtual ~rdpGlyph() { std::free(aj); }

    virtual bool New(rdpContext*) { return true; }
    virtual bool Draw(rdpContext*, int32_t, int32_t) { return true; }

    uint8_t* aj = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t cx = 0;
    uint32_t cy = 0;
    uint32_t cb = 0;
};

inline void glyph_destroy(rdpGlyph* glyph) {
    std::free(glyph->aj);
    glyph->aj = nullptr;
    glyph->cb = 0;
}
inline void glyph_reset(rdpGlyph* glyph) {
    glyph_destroy(glyph);
    glyph->x = glyph->y = 0;
    glyph->cx = glyph->cy = 0;
}

// The graphics callback table: the factories and text hooks the renderer installs, and the
// session's pointer operations.
struct rdpGraphics {
    rdpContext* context = nullptr;
    std::function<rdpBitmap*(rdpContext*)> bitmapNew;
    MRDPPointerCallbacks* pointerCallbacks = nullptr;  // borrowed
    std::function<rdpGlyph*(rdpContext*)> glyphNew;
    // (context, x, y, width, height, text colour, fill colour), colours in the session's depth.
    std::function<void(rdpContext*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t)> glyphBeginDraw;
    // (context, x, y, width, height, text colour).
    std::function<void(rdpContext*, int32_t, int32_t, int32_t, int32_t, uint32_t)> glyphEndDraw;
};

inline void graphics_glyph_begin_draw(rdpGraphics* graphics, int32_t x, int32_t y, int32_t width, int32_t height,
                                      uint32_t textColor, uint32_t fillColor) {
    if (graphics && graphics->glyphBeginDraw)
        graphics->glyphBeginDraw(graphics->context, x, y, width, height, textColor, fillColor);
}
inline void graphics_glyph_end_draw(rdpGraphics* graphics, int32_t x, int32_t y, int32_t width, int32_t height,
                                    uint32_t textColor) {
    if (graphics && graphics->glyphEndDraw)
        graphics->glyphEndDraw(graphics->context, x, y, width, height, textColor);
}
