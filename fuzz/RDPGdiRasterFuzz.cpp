// The software GDI's raster operations, lines, fills, polygons and ellipses over arbitrary
// arguments. The first byte picks the depth (8, 16, 24 or 32 bits) and the sizes of two small
// bitmaps; then each 16-byte record is one operation with its coordinates (16-bit, as orders carry
// them), code, clip, brush and mode. Contexts may claim more bytes per pixel than their bitmaps
// hold, and brushes may have patterns of another depth or size. Whatever the bytes, nothing is
// read or written outside a buffer (the sanitizers check).
#include "FuzzQuiet.h"
#include "RDPGdiDC.h"
#include "RDPGdiRop.h"
#include "RDPGdiShape.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int32_t s16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

gdi_bitmap* bitmapOf(int32_t w, int32_t h, int32_t bpp, uint8_t fill) {
    const int32_t bytes = (bpp + 7) / 8;
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(w) * h * bytes));
    if (!data)
        return nullptr;
    std::memset(data, fill, size_t(w) * h * bytes);
    gdi_bitmap* b = gdi_bitmap_new(w, h, bpp, data);
    if (!b)
        std::free(data);
    return b;
}

gdi_drawing_context* contextOf(gdi_bitmap* b, int32_t bpp) {
    gdi_drawing_context* dc = gdi_dc_new();
    if (!dc)
        return nullptr;
    dc->bitsPerPixel = bpp;
    dc->bytesPerPixel = (bpp + 7) / 8;
    gdi_select_object(dc, b);
    return dc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size < 4)
        return 0;
    static const int32_t kDepths[4] = {8, 16, 24, 32};
    const int32_t depth = kDepths[data[0] & 3];
    // The bitmaps' own depths may differ from what their contexts claim.
    const int32_t dstBitmapDepth = (data[0] & 0x04) ? kDepths[(data[0] >> 4) & 3] : depth;
    const int32_t srcBitmapDepth = (data[0] & 0x08) ? 8 : dstBitmapDepth;
    const int32_t w = 1 + data[1] % 40;
    const int32_t h = 1 + data[2] % 40;
    const int32_t sw = 1 + data[3] % 40;
    const int32_t sh = 1 + (data[3] >> 2) % 40;
    gdi_bitmap* dstBitmap = bitmapOf(w, h, dstBitmapDepth, 0x5A);
    gdi_bitmap* srcBitmap = bitmapOf(sw, sh, srcBitmapDepth, 0xA5);
    gdi_drawing_context* dst = dstBitmap ? contextOf(dstBitmap, depth) : nullptr;
    gdi_drawing_context* src = srcBitmap ? contextOf(srcBitmap, (data[0] & 0x08) ? 8 : depth) : nullptr;
    gdi_pen pen{};
    pen.objectType = GDIOBJECT_PEN;
    if (dst && src) {
        dst->pen = &pen;
        for (size_t at = 4; at + 16 <= size; at += 16) {
            const uint8_t* r = data + at;
            const int32_t x = s16(r + 1);
            const int32_t y = s16(r + 3);
            const int32_t cx = s16(r + 5);
            const int32_t cy = s16(r + 7);
            const int32_t sx = s16(r + 9);
            const int32_t sy = s16(r + 11);
            const uint8_t code = r[13];
            if (r[14] & 0x80)
                gdi_set_clip_region(dst, r[14] & 0x0F, (r[14] >> 4) & 0x07, 1 + (r[15] & 0x1F), 1 + (r[15] >> 5));
            else
                gdi_set_null_clip_region(dst);
            // The brush: none, solid, or a pattern of some size and depth.
            gdi_brush* brush = nullptr;
            switch (r[15] & 3) {
            case 1:
                brush = gdi_brush_new_solid(uint32_t(sx) << 16 | uint32_t(sy & 0xFFFF));
                break;
            case 2:
            case 3: {
                gdi_bitmap* pattern = bitmapOf(1 + (r[14] & 7), 1 + (r[14] >> 5), kDepths[(r[15] >> 2) & 3], code);
                if (pattern) {
                    brush = (r[15] & 1) ? gdi_brush_new_hatched(pattern) : gdi_brush_new_pattern(pattern);
                    if (!brush)
                        gdi_delete_object(pattern);
                }
                break;
            }
            default:
                break;
            }
            dst->brush = brush;
            dst->drawMode = 1 + (code & 0x0F);
            dst->alpha = code & 1;
            dst->textColor = uint32_t(cx) * 0x01010101u;
            switch (r[0] % 7) {
            case 0:
                BitBlt(dst, x, y, cx, cy, (r[0] & 0x10) ? dst : src, sx, sy, uint32_t(code) << 16);
                break;
            case 1:
                PatBlt(dst, x, y, cx, cy, uint32_t(code) << 16);
                break;
            case 2:
                pen.posX = x;
                pen.posY = y;
                pen.color = uint32_t(sx);
                gdi_shape_line_to(dst, cx, cy);
                break;
            case 3:
                gdi_shape_fill_rect(dst, x, y, cx, cy, brush);
                break;
            case 4: {
                const DELTA_POINT points[4] = {{x, y}, {cx, cy}, {sx, sy}, {x + cy, y - cx}};
                gdi_polygon_fill(dst, points, 3 + (code & 1), 1 + ((code >> 1) & 1));
                break;
            }
            case 5:
                gdi_ellipse_fill(dst, x, y, cx, cy);
                break;
            default: {
                int32_t vx = x, vy = y, vw = cx, vh = cy, vsx = sx, vsy = sy;
                gdi_clip_coords(dst, &vx, &vy, &vw, &vh, &vsx, &vsy);
                break;
            }
            }
            dst->brush = nullptr;
            if (brush)
                gdi_delete_object(brush);
        }
        dst->pen = nullptr;
    }
    if (dst)
        rdpGdi_free_drawing_context(dst);
    if (src)
        rdpGdi_free_drawing_context(src);
    if (dstBitmap)
        gdi_delete_object(dstBitmap);
    if (srcBitmap)
        gdi_delete_object(srcBitmap);
    return 0;
}
