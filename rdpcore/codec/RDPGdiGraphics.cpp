#include "RDPGdiGraphics.h"

#include "RDPColor.h"
#include "RDPGdi.h"
#include "RDPGdiRop.h"
#include "RDPInterleaved.h"
#include "RDPNSCodec.h"
#include "RDPRemoteFX.h"

#include "rdpInstance.h"
#include "rdpOrders.h"

#include "core/KLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kTag = "graphics";

// A decoded bitmap never takes more than this (a 8192 x 8192 32-bit image).
constexpr uint64_t kMaxBitmapBytes = uint64_t(8192) * 8192 * 4;

bool validDepth(uint32_t bpp) { return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

uint64_t imageBytes(uint64_t width, uint64_t height, uint32_t bpp) { return width * height * ((bpp + 7) / 8); }

void freeSurface(gdiBitmap* bitmap) {
    if (bitmap->hdc) {
        if (bitmap->previous)
            gdi_select_object(bitmap->hdc, bitmap->previous);
        rdpGdi_free_drawing_context(bitmap->hdc);
    }
    if (bitmap->bitmap)
        gdi_delete_object(bitmap->bitmap);
    bitmap->hdc = nullptr;
    bitmap->bitmap = nullptr;
    bitmap->previous = nullptr;
}

// Makes hdc and bitmap from a GDI bitmap (taken over); false, with nothing kept, without one.
bool attachSurface(gdiBitmap* target, rdpGdi* gdi, gdi_bitmap* bitmap) {
    if (!bitmap)
        return false;
    gdi_drawing_context* dc = gdi_dc_new_compatible(gdi->hdc);
    if (!dc) {
        gdi_delete_object(bitmap);
        return false;
    }
    gdi_select_object(dc, bitmap);
    target->hdc = dc;
    target->bitmap = bitmap;
    target->previous = nullptr;
    return true;
}

// A RemoteFX bitmap fits in the message's first tile: its blue, green and red bytes become
// packed 3-byte pixels, rows top-down.
bool decodeRemoteFX(rdpGdi* gdi, const uint8_t* src, uint32_t srcLength, uint32_t w, uint32_t h, uint8_t* out) {
    if (!gdi->rfx || !src || w > uint32_t(RFX_TILE_SIZE) || h > uint32_t(RFX_TILE_SIZE))
        return false;
    rfx_context_set_pixel_format(gdi->rfx, 0);
    RFX_MESSAGE* message = rfx_process_message(gdi->rfx, src, srcLength);
    if (!message)
        return false;
    const RFX_TILE* tile = rfx_message_get_tile(message, 0);
    const bool ok = tile && tile->data;
    if (ok) {
        for (uint32_t y = 0; y < h; y++) {
            const uint8_t* row = tile->data + size_t(y) * RFX_TILE_STRIDE;
            uint8_t* dst = out + size_t(y) * w * 3;
            for (uint32_t x = 0; x < w; x++)
                std::memcpy(dst + x * 3, row + x * 4, 3);
        }
    }
    rfx_release_message(gdi->rfx, message);
    return ok;
}

// Paints a bitmap update's decoded image (rows top-down, `bpp` bits) at its rectangle of the
// frame buffer, converted row by row straight into it: the copy a surface of its own would take
// is left out. Clipped and recorded as BitBlt does.
bool paintImage(rdpGdi* gdi, const gdiBitmap& image) {
    gdi_drawing_context* dst = gdi->primary->hdc;
    const int32_t width = int32_t(image.width);
    // A rectangle larger than the decoded image takes only what the image has.
    int32_t w = std::min<int32_t>(int32_t(image.right) - image.left + 1, width);
    int32_t h = std::min<int32_t>(int32_t(image.bottom) - image.top + 1, int32_t(image.height));
    int32_t x = image.left, y = image.top, sx = 0, sy = 0;
    if (w <= 0 || h <= 0 || !gdi_clip_coords(dst, &x, &y, &w, &h, &sx, &sy))
        return true;
    gdi_rop_invalidate(dst, x, y, w, h);
    const size_t srcPixel = (image.bpp + 7) / 8;
    for (int32_t i = 0; i < h; i++) {
        uint8_t* row = gdi_rop_row(dst, x, y + i, w, gdi->bytesPerPixel);
        if (!row)
            return false;
        const uint8_t* src = image.data + (size_t(sy + i) * size_t(width) + size_t(sx)) * srcPixel;
        const uint8_t* converted = image_convert(src, row, w, 1, int32_t(image.bpp), gdi->dstBpp, gdi->clrconv);
        if (converted == src) {
            // No conversion between these depths; equal pixel sizes are taken as they are.
            if (srcPixel != size_t(gdi->bytesPerPixel))
                return false;
            std::memcpy(row, src, size_t(w) * srcPixel);
        } else if (converted != row) {
            return false;
        }
    }
    return true;
}

// Decodes a bitmap update's run-length planar bitmap straight into its rectangle of the frame
// buffer, clipped as paintImage clips it, skipping the copy through the bitmap's own buffer: the
// frame buffer then holds the pixels paintImage would have put there. False, with nothing drawn,
// where that copy would convert other than to opaque 32-bit pixels, where the clip leaves nothing,
// or where the data does not decode.
bool paintPlanarDirectly(rdpGdi* gdi, const gdiBitmap& bitmap, const uint8_t* src, uint32_t srcLength, uint32_t width,
                         uint32_t height) {
    if (!gdi->primary || !gdi->primary->hdc || gdi->dstBpp != 32 || gdi->bytesPerPixel != 4 || !gdi->clrconv ||
        !gdi->clrconv->alpha || bitmap.right < bitmap.left || bitmap.bottom < bitmap.top)
        return false;
    gdi_drawing_context* dst = gdi->primary->hdc;
    int32_t w = std::min<int32_t>(int32_t(bitmap.right) - bitmap.left + 1, int32_t(width));
    int32_t h = std::min<int32_t>(int32_t(bitmap.bottom) - bitmap.top + 1, int32_t(height));
    int32_t x = bitmap.left, y = bitmap.top, sx = 0, sy = 0;
    if (w <= 0 || h <= 0 || !gdi_clip_coords(dst, &x, &y, &w, &h, &sx, &sy))
        return false;
    uint8_t* first = gdi_rop_row(dst, x, y, w, 4);
    uint8_t* last = gdi_rop_row(dst, x, y + h - 1, w, 4);
    if (!first || !last)
        return false;
    const int64_t stride = h > 1 ? (last - first) / (h - 1) : 0;
    if (!planar_bitmap_decompress_part(src, srcLength, int(width), int(height), gdi->clrconv->invert != 0, sx, sy, w, h,
                                       first, stride))
        return false;
    gdi_rop_invalidate(dst, x, y, w, h);
    return true;
}

}  // namespace

gdi_bitmap* gdi_create_bitmap(rdpGdi* gdi, int32_t width, int32_t height, int32_t srcBpp, const uint8_t* data) {
    if (!gdi || !data || width < 0 || height < 0)
        return nullptr;
    uint8_t* pixels = image_convert(data, nullptr, width, height, srcBpp, gdi->dstBpp, gdi->clrconv);
    if (pixels == data) {
        // No conversion between these depths; equal pixel sizes are taken as they are.
        if ((srcBpp + 7) / 8 != gdi->bytesPerPixel)
            return nullptr;
        const size_t bytes = size_t(imageBytes(uint64_t(width), uint64_t(height), uint32_t(srcBpp)));
        pixels = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
        if (!pixels)
            return nullptr;
        std::memcpy(pixels, data, bytes);
    }
    if (!pixels)
        return nullptr;
    gdi_bitmap* bitmap = gdi_bitmap_new(width, height, gdi->dstBpp, pixels);
    if (!bitmap)
        image_free(pixels);
    return bitmap;
}

gdiBitmap::gdiBitmap(rdpGdi* gdi, int32_t w, int32_t h, int32_t dataBpp, const uint8_t* pixels) {
    if (!gdi || w < 0 || h < 0)
        return;
    width = uint32_t(w);
    height = uint32_t(h);
    bpp = uint32_t(gdi->dstBpp);
    right = uint16_t(w > 0 ? w - 1 : 0);
    bottom = uint16_t(h > 0 ? h - 1 : 0);
    gdi_bitmap* surface =
        pixels ? gdi_create_bitmap(gdi, w, h, dataBpp, pixels) : gdi_bitmap_new_compatible(gdi->hdc, w, h);
    attachSurface(this, gdi, surface);
}

gdiBitmap::~gdiBitmap() { freeSurface(this); }

bool gdiBitmap::New(rdpContext* context) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi || width > GDI_BITMAP_MAX_SIDE || height > GDI_BITMAP_MAX_SIDE)
        return false;
    freeSurface(this);
    gdi_bitmap* surface = nullptr;
    if (data) {
        // The decoded data must cover the whole image in its own depth. It is converted from
        // the depth Decompress recorded, not from the session's: the NSCodec and RemoteFX
        // decoders give 32- and 24-bit pixels whatever depth the session has.
        if (!validDepth(bpp) || imageBytes(width, height, bpp) > length)
            return false;
        // A bitmap update's scratch bitmap is painted once, from its decoded data: it needs no
        // surface, and its buffer serves the next update.
        if (ephemeral)
            return true;
        surface = gdi_create_bitmap(gdi, int32_t(width), int32_t(height), int32_t(bpp), data);
    } else {
        surface = gdi_bitmap_new_compatible(gdi->hdc, int32_t(width), int32_t(height));
    }
    return attachSurface(this, gdi, surface);
}

void gdiBitmap::Free(rdpContext*) { freeSurface(this); }

bool gdiBitmap::Paint(rdpContext* context) {
    if (paintedDirectly) {
        paintedDirectly = false;
        return true;
    }
    rdpGdi* gdi = gdi_from_context(context);
    if (gdi && gdi->primary && ephemeral && data && !hdc && right >= left && bottom >= top)
        return paintImage(gdi, *this);
    if (!gdi || !gdi->primary || !hdc || !bitmap || right < left || bottom < top)
        return false;
    // A rectangle larger than the decoded image takes only what the image has.
    const int32_t w = std::min<int32_t>(int32_t(right) - left + 1, bitmap->width);
    const int32_t h = std::min<int32_t>(int32_t(bottom) - top + 1, bitmap->height);
    return BitBlt(gdi->primary->hdc, left, top, w, h, hdc, 0, 0, GDI_SRCCOPY) == 0;
}

bool gdiBitmap::Decompress(rdpContext* context, const uint8_t* src, uint32_t w, uint32_t h, uint32_t depth,
                           uint32_t srcLength, bool isCompressed, uint32_t codecId) {
    // Without an image of the requested size the bitmap has no size either, so that its callers
    // can tell this from data that merely did not decode.
    auto noImage = [this] {
        width = 0;
        height = 0;
        return false;
    };
    paintedDirectly = false;
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi || w == 0 || h == 0 || w > GDI_BITMAP_MAX_SIDE || h > GDI_BITMAP_MAX_SIDE)
        return noImage();
    // NSCodec always decodes to 32-bit pixels, RemoteFX to packed 24-bit ones.
    uint32_t outBpp = depth;
    if (codecId == GDI_BITMAP_CODEC_NSCODEC)
        outBpp = 32;
    else if (codecId == GDI_BITMAP_CODEC_REMOTEFX)
        outBpp = 24;
    if (!validDepth(outBpp))
        return noImage();
    const uint64_t size = imageBytes(w, h, outBpp);
    if (size > kMaxBitmapBytes)
        return noImage();
    // A bitmap update's scratch bitmap keeps a larger buffer from an earlier update: the
    // decoders write only the image's bytes, and it is painted from those.
    if (!data || (ephemeral ? length < size : length != size)) {
        auto* grown = static_cast<uint8_t*>(std::realloc(data, size_t(size)));
        if (!grown)
            return noImage();
        data = grown;
        length = uint32_t(size);
    }
    bool decoded = true;
    switch (codecId) {
    case GDI_BITMAP_CODEC_UNDECODED:
        // Nothing to decode: shown black rather than whatever the buffer held before.
        std::memset(data, 0, size_t(size));
        break;
    case GDI_BITMAP_CODEC_REMOTEFX:
        decoded = decodeRemoteFX(gdi, src, srcLength, w, h, data);
        if (!decoded)
            logMessage(kTag, nullptr, kLogDebug, "gdi_Bitmap_Decompress: rfx Decompression Failed\n");
        break;
    case GDI_BITMAP_CODEC_NSCODEC:
        if (!gdi->nsc || !src ||
            nsc_decode_message(gdi->nsc, uint16_t(depth), uint16_t(w), uint16_t(h), src, srcLength) != 1 ||
            !gdi->nsc->BitmapData || gdi->nsc->BitmapDataLength < size) {
            decoded = false;
            break;
        }
        image_flip_bpp(gdi->nsc->BitmapData, data, int(w), int(h), 32);
        break;
    default:
        if (!src) {
            decoded = false;
        } else if (ephemeral && isCompressed && depth == 32 && paintPlanarDirectly(gdi, *this, src, srcLength, w, h)) {
            // Painted already; the buffer keeps whatever it held.
            paintedDirectly = true;
        } else if (isCompressed) {
            if (!bitmap_decompress(src, data, int(w), int(h), srcLength, int(depth), int(depth),
                                   gdi->clrconv && gdi->clrconv->invert)) {
                logMessage(kTag, nullptr, kLogDebug, "gdi_Bitmap_Decompress: Bitmap Decompression Failed\n");
                decoded = false;
            }
        } else if (srcLength < size) {
            decoded = false;
        } else {
            // Bitmap data arrives bottom-up. Its 32-bit pixels are blue, green, red, unused, as
            // the planar codec's are before it orders them for a frame buffer with red first:
            // they are ordered the same way here, which a plain copy at 32 bits does not do.
            image_flip_bpp(src, data, int(w), int(h), int(depth));
            if (depth == 32 && gdi->clrconv && gdi->clrconv->invert)
                for (uint64_t i = 0; i < uint64_t(w) * h; i++)
                    std::swap(data[4 * i], data[4 * i + 2]);
        }
        break;
    }
    // What a failed decoder left (or a fresh buffer held) is not shown: the bitmap is drawn black.
    if (!decoded)
        std::memset(data, 0, size_t(size));
    width = w;
    height = h;
    bpp = outBpp;
    compressed = false;
    return decoded;
}

bool gdiBitmap::SetSurface(rdpContext* context, bool primary) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi)
        return false;
    gdi->drawing = primary ? gdi->primary : this;
    return true;
}

void bitmap_set_surface(rdpContext* context, rdpBitmap* bitmap, bool primary) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi)
        return;
    if (primary || !bitmap)
        gdi->drawing = gdi->primary;
    else
        bitmap->SetSurface(context, false);
}

gdiGlyph::~gdiGlyph() {
    if (hdc) {
        if (previous)
            gdi_select_object(hdc, previous);
        rdpGdi_free_drawing_context(hdc);
    }
    if (bitmap)
        gdi_delete_object(bitmap);
}

bool gdiGlyph::New(rdpContext*) {
    if (hdc || cx > GDI_BITMAP_MAX_SIDE || cy > GDI_BITMAP_MAX_SIDE)
        return false;
    // The glyph bits must cover every row.
    const uint64_t needed = uint64_t((cx + 7) / 8) * cy;
    if (needed > cb || (needed > 0 && !aj))
        return false;
    uint8_t* mask = glyph_convert(int(cx), int(cy), aj);
    if (!mask)
        return false;
    gdi_bitmap* glyphBitmap = gdi_bitmap_new(int32_t(cx), int32_t(cy), 1, mask);
    gdi_drawing_context* dc = gdi_dc_new();
    if (!glyphBitmap || !dc) {
        if (glyphBitmap)
            gdi_delete_object(glyphBitmap);
        else
            image_free(mask);
        if (dc)
            rdpGdi_free_drawing_context(dc);
        return false;
    }
    glyphBitmap->bytesPerPixel = 1;
    glyphBitmap->bitsPerPixel = 1;
    glyphBitmap->scanline = int32_t(cx);
    dc->bytesPerPixel = 1;
    dc->bitsPerPixel = 1;
    gdi_select_object(dc, glyphBitmap);
    hdc = dc;
    bitmap = glyphBitmap;
    previous = nullptr;
    return true;
}

bool gdiGlyph::Draw(rdpContext* context, int32_t xDst, int32_t yDst) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi || !gdi->drawing || !gdi->drawing->hdc || !hdc || !bitmap)
        return false;
    return BitBlt(gdi->drawing->hdc, xDst, yDst, bitmap->width, bitmap->height, hdc, 0, 0, GDI_DSPDxax) == 0;
}

rdpBitmap* gdi_bitmap_alloc(rdpContext*) { return new gdiBitmap(); }

rdpGlyph* gdi_glyph_alloc(rdpContext*) { return new gdiGlyph(); }

void gdi_register_graphics(rdpGraphics* graphics) {
    if (!graphics)
        return;
    graphics->bitmapNew = gdi_bitmap_alloc;
    graphics->glyphNew = gdi_glyph_alloc;
    graphics->glyphBeginDraw = gdi_glyph_begin_draw;
    graphics->glyphEndDraw = gdi_glyph_end_draw;
}

void gdi_glyph_begin_draw(rdpContext* context, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t textColor,
                          uint32_t fillColor) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi || !gdi->drawing || !gdi->drawing->hdc)
        return;
    const uint32_t text = color_convert(textColor, gdi->srcBpp, gdi->clrconv);
    const uint32_t fill = color_convert(fillColor, gdi->srcBpp, gdi->clrconv);
    gdi_brush* brush = gdi_brush_new_solid(fill);
    if (brush) {
        gdi_rect rect;
        gdi_xywh_to_rect(x, y, w, h, &rect);
        gdi_fill_rect(gdi->drawing->hdc, &rect, brush);
        gdi_delete_object(brush);
    }
    gdi->textColor = gdi_set_text_color(gdi->drawing->hdc, text);
}

void gdi_glyph_end_draw(rdpContext* context, int32_t, int32_t, int32_t, int32_t, uint32_t textColor) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi || !gdi->drawing || !gdi->drawing->hdc)
        return;
    gdi->textColor = gdi_set_text_color(gdi->drawing->hdc, color_convert(textColor, gdi->srcBpp, gdi->clrconv));
}
