/*
 * Draws rectangles, lines, polygons, ellipses and surface bits into a drawing context. A handler
 * finds the renderer's context and calls the matching gdi_draw function, which converts colours,
 * puts a temporary pen or brush on the context and calls a shape function; that one picks a
 * template by pixel size. Lines, polygons and ellipses combine pixels through rop2 under the
 * context's draw mode, while rectangles overwrite. Surface bits take another path: they are
 * decoded into the renderer's image or tile bitmap and copied to the primary surface with BitBlt.
 * Temporary pens and brushes must leave the context before they end.
 */
#include "RDPGdiShape.h"

#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiPixels.h"
#include "RDPGdiRop.h"
#include "RDPNSCodec.h"
#include "RDPRemoteFX.h"
#include "rdpUpdate.h"

#include "core/KLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace RDPGdiPixels;

// White at 32 bits leaves the top byte 0, whereas the narrower pixels get all bits set.
template <typename T>
constexpr T whiteOf() {
    return sizeof(T) == 4 ? T(0x00FFFFFFu) : T(~T(0));
}

// The new pixel of a binary raster operation; false when the pixel stays as it is.
template <typename T>
bool rop2(int32_t mode, T d, T p, T* out) {
    // d is the old pixel and p the pen or brush pixel. Mode 13 stores p unchanged, and mode 7 is
    // an exclusive or, so drawing the same thing twice restores the old pixel: d = 0x0F and p =
    // 0xFF give 0xF0, then 0x0F again. When false is returned, *out is not set and must not be
    // stored.
    switch (mode) {
    case 1:
        *out = 0;
        return true;
    case 2:
        *out = T(~(d | p));
        return true;
    case 3:
        *out = T(d & ~p);
        return true;
    case 4:
        *out = T(~p);
        return true;
    case 5:
        *out = T(p & ~d);
        return true;
    case 6:
        *out = T(~d);
        return true;
    case 7:
        *out = T(d ^ p);
        return true;
    case 8:
        *out = T(~(d & p));
        return true;
    case 9:
        *out = T(d & p);
        return true;
    case 10:
        *out = T(~(d ^ p));
        return true;
    case 12:
        *out = T(d | ~p);
        return true;
    case 13:
        *out = p;
        return true;
    case 14:
        *out = T(p | ~d);
        return true;
    case 15:
        *out = T(d | p);
        return true;
    case 16:
        *out = whiteOf<T>();
        return true;
    default:  // 11 and the empty entries
        return false;
    }
}

// Mode 11 counts as valid although it changes no pixel; 0 and values above 16 make the shape
// functions return without drawing.
bool validMode(int32_t mode) { return mode >= 1 && mode <= 16; }

int32_t saturate(int64_t v) {
    if (v > INT32_MAX) {
        return INT32_MAX;
    }
    if (v < INT32_MIN) {
        return INT32_MIN;
    }
    return int32_t(v);
}

// The inclusive rectangle that drawing may touch, from the clip region and the bitmap. false
// when it is empty or there is no bitmap.
bool clipBox(const gdi_drawing_context* hdc, int64_t* l, int64_t* t, int64_t* r, int64_t* b) {
    // A null context has no selected bitmap either, so the function returns here before hdc->clip
    // is read.
    const gdi_bitmap* bmp = selectedBitmap(hdc);
    if (!bmp) {
        return false;
    }
    *l = 0;
    *t = 0;
    *r = int64_t(bmp->width) - 1;
    *b = int64_t(bmp->height) - 1;
    if (hdc->clip && !hdc->clip->null) {
        *l = std::max<int64_t>(*l, hdc->clip->x);
        *t = std::max<int64_t>(*t, hdc->clip->y);
        *r = std::min<int64_t>(*r, int64_t(hdc->clip->x) + hdc->clip->w - 1);
        *b = std::min<int64_t>(*b, int64_t(hdc->clip->y) + hdc->clip->h - 1);
    }
    return *l <= *r && *t <= *b;
}

// Draws from the pen's position to (xEnd, yEnd) with Bresenham's algorithm, leaving out the end
// pixel. Joined segments thus do not touch their common point twice, which would undo it in
// exclusive-or modes. The pen position is not advanced; a caller that draws several segments moves
// it. Without a pen the line starts at (0, 0). The arithmetic is 64-bit, so distances between
// extreme coordinates do not overflow.
template <typename T>
int lineTo(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd) {
    if (!hdc) {
        return 0;
    }
    const int64_t x1 = hdc->pen ? hdc->pen->posX : 0;
    const int64_t y1 = hdc->pen ? hdc->pen->posY : 0;
    const int64_t x2 = xEnd;
    const int64_t y2 = yEnd;
    const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int64_t sx = x1 < x2 ? 1 : -1;
    const int64_t sy = y1 < y2 ? 1 : -1;
    int64_t err = dx - dy;

    int64_t left = std::min(x1, x2);
    int64_t top = std::min(y1, y2);
    int64_t right = std::max(x1, x2);
    int64_t bottom = std::max(y1, y2);
    // With a clip region the area becomes the region's rectangle instead of the box around the end
    // points. It serves both as the recorded change and as the limit for the pixel test below.
    if (hdc->clip && !hdc->clip->null) {
        left = hdc->clip->x;
        top = hdc->clip->y;
        right = int64_t(hdc->clip->x) + hdc->clip->w - 1;
        bottom = int64_t(hdc->clip->y) + hdc->clip->h - 1;
    }
    const gdi_bitmap* bmp = selectedBitmap(hdc);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    // Without a bitmap the right and bottom edges become -1 while left and top are at least 0, so
    // nothing is recorded and no pixel passes the test in the loop.
    right = std::min<int64_t>(right, bmp ? int64_t(bmp->width) - 1 : -1);
    bottom = std::min<int64_t>(bottom, bmp ? int64_t(bmp->height) - 1 : -1);
    if (left <= right && top <= bottom) {
        gdi_rop_invalidate(hdc, int32_t(left), int32_t(top), int32_t(right - left + 1), int32_t(bottom - top + 1));
    }
    if (!validMode(hdc->drawMode)) {
        return 0;
    }
    // A line whose box misses the drawable area visits no pixel worth walking to.
    if (std::max(x1, x2) < left || std::min(x1, x2) > right || std::max(y1, y2) < top || std::min(y1, y2) > bottom) {
        return 1;
    }
    const T pen = sizeof(T) == 1 ? T(0) : T(gdi_dc_color(hdc, hdc->pen ? hdc->pen->color : 0));
    int64_t x = x1;
    int64_t y = y1;
    // The walk also passes through points outside the area without drawing them. Starting at the
    // area's edge instead would need a matching err, or the line would take other pixels than it
    // does unclipped.
    while (x != x2 || y != y2) {
        if (x >= left && x <= right && y >= top && y <= bottom) {
            uint8_t* p = gdi_rop_row(hdc, int32_t(x), int32_t(y), 1, int32_t(sizeof(T)));
            T out;
            if (p && rop2<T>(hdc->drawMode, load<T>(p), pen, &out)) {
                store<T>(p, out);
            }
        }
        // Both tests use the err from before this step, so x and y can move together. From (0, 0)
        // to (3, 1), err starts at 2: the first step moves x, the second moves x and y, the third
        // x, painting (0, 0), (1, 0) and (2, 1).
        const int64_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return 1;
}

template <typename T>
int fillRect(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
             const gdi_brush* brush) {
    int32_t x = left;
    int32_t y = top;
    // The edges are inclusive, so left = 10 and right = 14 give a width of 5. A right edge left of
    // the left one gives 0 or less, which gdi_clip_coords refuses. Saturation covers spans too
    // wide for 32 bits.
    int32_t w = saturate(int64_t(right) - left + 1);
    int32_t h = saturate(int64_t(bottom) - top + 1);
    if (!hdc || !gdi_clip_coords(hdc, &x, &y, &w, &h, nullptr, nullptr)) {
        return 0;
    }
    // The brush supplies one colour, whatever its style, and the draw mode is not applied. A
    // missing brush means colour 0.
    const T value = T(gdi_dc_color(hdc, brush ? brush->color : 0));
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = gdi_rop_row(hdc, x, y + i, w, int32_t(sizeof(T)));
        for (int32_t j = 0; row && j < w; ++j) {
            store<T>(row + int64_t(j) * sizeof(T), value);
        }
    }
    gdi_rop_invalidate(hdc, x, y, w, h);
    return 0;
}

// The brush pixels of a fill: a constant, or the brush's pattern read at absolute coordinates.
template <typename T>
struct BrushPixels {
    std::vector<T> pixels;
    int32_t width = 0;
    int32_t height = 0;
    T solid = 0;

    // Pattern coordinates are absolute, so shapes drawn one after another share one continuous
    // pattern. Negative positions wrap upwards: x = -3 with width 8 reads column 5. An empty pixel
    // list marks a solid brush.
    T at(int64_t x, int64_t y) const {
        if (pixels.empty()) {
            return solid;
        }
        int64_t px = x % width;
        int64_t py = y % height;
        px = px < 0 ? px + width : px;
        py = py < 0 ? py + height : py;
        return pixels[size_t(py * width + px)];
    }
};

template <typename T>
bool brushPixels(const gdi_drawing_context* hdc, BrushPixels<T>* out) {
    // The pattern is copied without conversion, so a brush whose pixel size differs from T fails
    // here and the fill draws nothing. A context without a brush paints with pixel value 0.
    const gdi_brush* brush = hdc->brush;
    if (brush && (brush->style == GDI_BS_HATCHED || brush->style == GDI_BS_PATTERN)) {
        return copyPatternPixels(brush->pattern, &out->pixels, &out->width, &out->height);
    }
    out->solid = brush ? T(gdi_dc_color(hdc, brush->color)) : T(0);
    return true;
}

// Combines the span [x0, x1) of row y with the brush; the span is already inside the clip box.
template <typename T>
void paintSpan(gdi_drawing_context* hdc, const BrushPixels<T>& brush, int64_t y, int64_t x0, int64_t x1) {
    if (x1 <= x0) {
        return;
    }
    uint8_t* row = gdi_rop_row(hdc, int32_t(x0), int32_t(y), int32_t(x1 - x0), int32_t(sizeof(T)));
    if (!row) {
        return;
    }
    for (int64_t x = x0; x < x1; ++x) {
        uint8_t* p = row + (x - x0) * int64_t(sizeof(T));
        T out;
        if (rop2<T>(hdc->drawMode, load<T>(p), brush.at(x, y), &out)) {
            store<T>(p, out);
        }
    }
}

// Division rounded up, for a positive divisor.
int64_t ceilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// One edge crossing of the current row; dir is 1 for an edge that runs down and -1 for one that
// runs up.
struct Crossing {
    int64_t x;  // first pixel column at or right of the crossing
    int dir;
};

// Scan-line fill: for a row, the crossings of the edges are collected, sorted from left to right,
// and the spans between neighbouring crossings are painted where the fill rule says inside. Spans
// of a row do not overlap, so a pixel is combined with the brush at most once, as exclusive-or
// modes need. A return of 1 also covers shapes that are wholly clipped away; 0 means bad arguments
// or an unusable brush.
template <typename T>
int polygonFill(gdi_drawing_context* hdc, const DELTA_POINT* pts, uint32_t count, uint32_t fillMode) {
    if (!hdc || !pts || count < 3 || (fillMode != GDI_FILL_ALTERNATE && fillMode != GDI_FILL_WINDING) ||
        !validMode(hdc->drawMode)) {
        return 0;
    }
    int64_t minX = pts[0].x;
    int64_t maxX = pts[0].x;
    int64_t minY = pts[0].y;
    int64_t maxY = pts[0].y;
    for (uint32_t k = 1; k < count; ++k) {
        minX = std::min<int64_t>(minX, pts[k].x);
        maxX = std::max<int64_t>(maxX, pts[k].x);
        minY = std::min<int64_t>(minY, pts[k].y);
        maxY = std::max<int64_t>(maxY, pts[k].y);
    }
    int64_t cl = 0;
    int64_t ct = 0;
    int64_t cr = 0;
    int64_t cb = 0;
    if (!clipBox(hdc, &cl, &ct, &cr, &cb)) {
        return 1;
    }
    // Rows minY .. maxY - 1 and columns minX .. maxX - 1 can hold inside pixels.
    const int64_t top = std::max(minY, ct);
    const int64_t bottom = std::min(maxY - 1, cb);
    const int64_t left = std::max(minX, cl);
    const int64_t right = std::min(maxX - 1, cr);
    if (top > bottom || left > right) {
        return 1;
    }
    BrushPixels<T> brush;
    if (!brushPixels<T>(hdc, &brush)) {
        return 0;
    }
    // The clipped bounding box is recorded, not the exact shape. Clipping keeps these values
    // within the bitmap, so the casts to 32 bits lose nothing.
    gdi_rop_invalidate(hdc, int32_t(left), int32_t(top), int32_t(right - left + 1), int32_t(bottom - top + 1));
    std::vector<Crossing> crossings;
    for (int64_t y = top; y <= bottom; ++y) {
        crossings.clear();
        for (uint32_t k = 0; k < count; ++k) {
            const DELTA_POINT& a = pts[k];
            // The modulo joins the last point to the first, so callers need not repeat the start
            // point. With a closed outline, a row has an even number of crossings.
            const DELTA_POINT& b = pts[(k + 1) % count];
            // A horizontal edge has no single crossing with a row, and its height of 0 would be
            // the divisor below.
            if (a.y == b.y) {
                continue;
            }
            const bool down = b.y > a.y;
            const DELTA_POINT& lo = down ? a : b;
            const DELTA_POINT& hi = down ? b : a;
            // An edge covers the rows from its upper end to just above its lower end.
            if (y < lo.y || y >= hi.y) {
                continue;
            }
            const int64_t ddy = int64_t(hi.y) - lo.y;
            // The crossing is kept as a fraction num / ddy, so no rounding error builds up along
            // an edge. For an edge from (0, 0) to (3, 2), row 1 gives 3 / 2, rounded up to column
            // 2, the first pixel at or right of the edge.
            const int64_t num = int64_t(lo.x) * ddy + (y - lo.y) * (int64_t(hi.x) - lo.x);
            crossings.push_back({ceilDiv(num, ddy), down ? 1 : -1});
        }
        // Crossings at the same column may end up in either order: the span between them is empty,
        // and the running sum after them is the same.
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].dir;
            // Take two nested squares drawn in the same direction: the crossings have dir 1, 1,
            // -1, -1. The winding sums are 1, 2 and 1, so the whole width is painted; the
            // alternate rule paints spans 0 and 2 and leaves the inner square open.
            const bool inside = fillMode == GDI_FILL_ALTERNATE ? (k % 2) == 0 : winding != 0;
            if (inside) {
                // Spans end before their right crossing, so polygons that share an edge neither
                // overlap nor leave a gap. right is inclusive, hence the + 1.
                paintSpan<T>(hdc, brush, y, std::max(crossings[k].x, left), std::min(crossings[k + 1].x, right + 1));
            }
        }
    }
    return 1;
}

// Fills the ellipse inscribed in an inclusive rectangle, one span per row. As in polygonFill, the
// clipped box is recorded and 1 is returned even if nothing is visible.
template <typename T>
int ellipseFill(gdi_drawing_context* hdc, int32_t l, int32_t t, int32_t r, int32_t b) {
    if (!hdc || r < l || b < t || !validMode(hdc->drawMode)) {
        return 0;
    }
    int64_t cl = 0;
    int64_t ct = 0;
    int64_t cr = 0;
    int64_t cb = 0;
    if (!clipBox(hdc, &cl, &ct, &cr, &cb)) {
        return 1;
    }
    const int64_t top = std::max<int64_t>(t, ct);
    const int64_t bottom = std::min<int64_t>(b, cb);
    const int64_t left = std::max<int64_t>(l, cl);
    const int64_t right = std::min<int64_t>(r, cr);
    if (top > bottom || left > right) {
        return 1;
    }
    BrushPixels<T> brush;
    if (!brushPixels<T>(hdc, &brush)) {
        return 0;
    }
    gdi_rop_invalidate(hdc, int32_t(left), int32_t(top), int32_t(right - left + 1), int32_t(bottom - top + 1));
    // The half axes count whole pixels: l = 0 and r = 3 give a = 2 and the centre cx = 2. Since r
    // >= l and b >= t, both are at least 0.5 and the division by bb is sound.
    const double a = (double(r) - l + 1) / 2;
    const double bb = (double(b) - t + 1) / 2;
    const double cx = double(l) + a;
    const double cy = double(t) + bb;
    for (int64_t y = top; y <= bottom; ++y) {
        const double v = (double(y) + 0.5 - cy) / bb;
        const double rest = 1 - v * v;
        // Keeps the square root away from a negative argument, which would give a span without
        // usable ends.
        if (rest < 0) {
            continue;
        }
        const double half = a * std::sqrt(rest);
        // A pixel belongs to the ellipse when its centre, at column + 0.5, does. For the box 0 to
        // 3 in both directions, row 0 gives half of about 1.32, so x0 = 1 and x1 = 3, which paints
        // columns 1 and 2; row 1 gives about 1.94 and paints columns 0 to 3.
        const auto x0 = int64_t(std::ceil(cx - half - 0.5));
        const auto x1 = int64_t(std::floor(cx + half - 0.5)) + 1;
        paintSpan<T>(hdc, brush, y, std::max(x0, left), std::min(x1, right + 1));
    }
    return 1;
}

int dispatchPolygon(gdi_drawing_context* hdc, const DELTA_POINT* pts, uint32_t count, uint32_t fillMode) {
    switch (pixelBytesOf(hdc ? hdc->bitsPerPixel : 0)) {
    case 1:
        return polygonFill<uint8_t>(hdc, pts, count, fillMode);
    case 2:
        return polygonFill<uint16_t>(hdc, pts, count, fillMode);
    case 4:
        return polygonFill<uint32_t>(hdc, pts, count, fillMode);
    default:
        return 0;
    }
}

// The vertices of a polygon order: the start point, then each delta added to the previous point.
bool polygonPoints(int32_t xStart, int32_t yStart, const DELTA_POINT* deltas, uint32_t count,
                   std::vector<DELTA_POINT>* out) {
    if (count > kRDPMaxDeltaPoints || (count > 0 && !deltas)) {
        return false;
    }
    out->clear();
    int64_t x = xStart;
    int64_t y = yStart;
    // The result has count + 1 points, because the start is a vertex too. Start (10, 10) with
    // deltas (5, 0) and (0, 5) gives (10, 10), (15, 10) and (15, 15).
    out->push_back({xStart, yStart});
    for (uint32_t k = 0; k < count; ++k) {
        x += deltas[k].x;
        y += deltas[k].y;
        // A sum that leaves the 32-bit range rejects the order instead of wrapping to the opposite
        // side. out then holds the points up to there and is not to be used.
        if (x != saturate(x) || y != saturate(y)) {
            return false;
        }
        out->push_back({int32_t(x), int32_t(y)});
    }
    return true;
}

// An 8 x 8 one-bit image (one byte per row from the top, most significant bit leftmost) as pixels
// of the context's depth: set bits back, clear bits fore.
gdi_bitmap* monoPattern(const gdi_drawing_context* hdc, const uint8_t rows[8], uint32_t back, uint32_t fore) {
    const int32_t bytes = pixelBytesOf(hdc->bitsPerPixel);
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(8 * 8 * bytes)));
    if (!data) {
        return nullptr;
    }
    const uint32_t backPixel = gdi_dc_color(hdc, back);
    const uint32_t forePixel = gdi_dc_color(hdc, fore);
    for (int32_t i = 0; i < 8; ++i) {
        for (int32_t j = 0; j < 8; ++j) {
            // For the row byte 0x80 the leftmost pixel gets the back colour and the other seven
            // the fore colour.
            const uint32_t v = (rows[i] & (0x80 >> j)) ? backPixel : forePixel;
            // Copies the low bytes of the 32-bit pixel value, as many as the depth needs, which
            // relies on little-endian byte order.
            std::memcpy(data + (i * 8 + j) * bytes, &v, size_t(bytes));
        }
    }
    gdi_bitmap* bmp = gdi_bitmap_new(8, 8, hdc->bitsPerPixel, data);
    // The buffer belongs to this function until a bitmap has been made from it, so it is freed
    // here only on failure.
    if (!bmp) {
        std::free(data);
    }
    return bmp;
}

// Indexed by the order's hatch value, which orderBrush checks against 6 first. monoPattern reads
// the bits, so clear ones take the fore colour.
const uint8_t kHatches[6][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
    {0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7, 0xF7}, {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},
};

// fillWithOrderBrush reports Unsupported as success without drawing, and Bad as a failed order.
enum class BrushBuild { Made, Unsupported, Bad };

// The brush of a CB order. Unsupported: a style or depth pair it cannot draw, passed over.
BrushBuild orderBrush(const gdi_drawing_context* hdc, const rdpBrush& rb, uint32_t back, uint32_t fore,
                      const rdp_color_conv* conv, gdi_brush** out) {
    *out = nullptr;
    // The cached flag is removed for the comparison of styles; it is looked at again below, where
    // a cached brush must bring its data.
    const uint32_t style = rb.style & ~uint32_t(kRDPBrushStyleCached);
    if (style == kRDPBrushStyleSolid) {
        *out = gdi_brush_new_solid(fore);
        return *out ? BrushBuild::Made : BrushBuild::Bad;
    }
    const uint8_t* rows = nullptr;
    int32_t gdiStyle = GDI_BS_PATTERN;
    if (style == kRDPBrushStyleHatched) {
        if (rb.hatch >= 6) {
            return BrushBuild::Bad;
        }
        rows = kHatches[rb.hatch];
        gdiStyle = GDI_BS_HATCHED;
    } else if (style == kRDPBrushStylePattern) {
        if (rb.bpp >= 2) {
            // A colour image in the brush's own depth, as the brush cache resolved it.
            const int depth = int(rb.bpp);
            if (!rb.data || (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)) {
                return BrushBuild::Bad;
            }
            uint8_t* image = image_convert(rb.data, nullptr, 8, 8, depth, hdc->bitsPerPixel, conv);
            // Only a new buffer goes on to the bitmap. A null result or the order's own data is
            // not something the bitmap could take over, so the brush is passed over.
            if (!image || image == rb.data) {
                return BrushBuild::Unsupported;
            }
            gdi_bitmap* colour = gdi_bitmap_new(8, 8, hdc->bitsPerPixel, image);
            if (!colour) {
                image_free(image);
                return BrushBuild::Bad;
            }
            *out = gdi_brush_new_pattern(colour);
            if (!*out) {
                // A brush that could not be made has not taken the bitmap, so it is deleted here.
                // The one-colour path below does the same.
                gdi_delete_object(colour);
                return BrushBuild::Bad;
            }
            return BrushBuild::Made;
        }
        rows = rb.data ? rb.data : rb.p8x8;
        // A cached brush without data has no pattern of its own to show, and the bytes in p8x8 are
        // not used in its place.
        if ((rb.style & kRDPBrushStyleCached) && !rb.data) {
            return BrushBuild::Bad;
        }
    } else {
        return BrushBuild::Unsupported;
    }
    gdi_bitmap* bmp = monoPattern(hdc, rows, back, fore);
    if (!bmp) {
        return BrushBuild::Bad;
    }
    *out = gdiStyle == GDI_BS_HATCHED ? gdi_brush_new_hatched(bmp) : gdi_brush_new_pattern(bmp);
    if (!*out) {
        gdi_delete_object(bmp);
        return BrushBuild::Bad;
    }
    return BrushBuild::Made;
}

// Runs draw with brush and mode selected, restoring the context's own afterwards.
template <typename F>
void withBrushAndMode(gdi_drawing_context* hdc, gdi_brush* brush, uint32_t rop2Mode, F draw) {
    gdi_brush* previousBrush = hdc->brush;
    const int32_t previousMode = hdc->drawMode;
    hdc->brush = brush;
    // A mode outside 1 to 16 leaves the context's present mode in force for this drawing, rather
    // than suppressing it.
    if (validMode(int32_t(rop2Mode))) {
        hdc->drawMode = int32_t(rop2Mode);
    }
    draw();
    hdc->brush = previousBrush;
    hdc->drawMode = previousMode;
}

// Draws with a solid brush of `color` and the order's mode; false when the brush cannot be made.
template <typename F>
bool fillSolid(gdi_drawing_context* hdc, uint32_t color, uint32_t rop2Mode, F draw) {
    gdi_brush* brush = gdi_brush_new_solid(color);
    if (!brush) {
        return false;
    }
    withBrushAndMode(hdc, brush, rop2Mode, draw);
    // By now withBrushAndMode has put the previous brush back, so the context does not point to
    // the deleted one. The result is true even when clipping left nothing to paint.
    gdi_delete_object(brush);
    return true;
}

// Draws with a CB order's brush and mode; an order whose brush it cannot draw is passed over.
template <typename Order, typename F>
bool fillWithOrderBrush(gdi_drawing_context* hdc, const Order& order, int srcBpp, const rdp_color_conv* conv, F draw) {
    gdi_brush* brush = nullptr;
    // Both colours are converted from the order's depth first; orderBrush then turns them into
    // pixels of the destination. A solid brush uses the fore colour alone.
    const BrushBuild built = orderBrush(hdc, order.brush, color_convert(order.backColor, srcBpp, conv),
                                        color_convert(order.foreColor, srcBpp, conv), conv, &brush);
    if (built != BrushBuild::Made) {
        return built == BrushBuild::Unsupported;
    }
    withBrushAndMode(hdc, brush, order.bRop2, draw);
    gdi_delete_object(brush);
    return true;
}

// The points of a polygon order, when they lie in range and its fill mode is one of the two.
template <typename Order>
bool polygonOf(const Order& order, std::vector<DELTA_POINT>* pts) {
    return polygonPoints(order.xStart, order.yStart, order.points, order.numPoints, pts) &&
           (order.fillMode == GDI_FILL_ALTERNATE || order.fillMode == GDI_FILL_WINDING);
}

// Turns a size into inclusive edges: x = 10 with w = 5 ends at 14. A width of 0 ends left of x,
// which the fill treats as empty, and the order still counts as drawn. The brush goes straight to
// the fill and is not selected into the context.
bool drawRectOrder(gdi_drawing_context* hdc, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    gdi_brush* brush = gdi_brush_new_solid(color);
    if (!brush) {
        return false;
    }
    gdi_shape_fill_rect(hdc, x, y, saturate(int64_t(x) + w - 1), saturate(int64_t(y) + h - 1), brush);
    gdi_delete_object(brush);
    return true;
}

int ellipseDispatch(gdi_drawing_context* hdc, int32_t l, int32_t t, int32_t r, int32_t b) {
    switch (pixelBytesOf(hdc ? hdc->bitsPerPixel : 0)) {
    case 1:
        return ellipseFill<uint8_t>(hdc, l, t, r, b);
    case 2:
        return ellipseFill<uint16_t>(hdc, l, t, r, b);
    case 4:
        return ellipseFill<uint32_t>(hdc, l, t, r, b);
    default:
        return 0;
    }
}

}  // namespace

int gdi_line_to_8(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd) { return lineTo<uint8_t>(hdc, xEnd, yEnd); }
int gdi_line_to_16(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd) { return lineTo<uint16_t>(hdc, xEnd, yEnd); }
int gdi_line_to_32(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd) { return lineTo<uint32_t>(hdc, xEnd, yEnd); }

int gdi_shape_line_to(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd) {
    switch (pixelBytesOf(hdc ? hdc->bitsPerPixel : 0)) {
    case 1:
        return gdi_line_to_8(hdc, xEnd, yEnd);
    case 2:
        return gdi_line_to_16(hdc, xEnd, yEnd);
    case 4:
        return gdi_line_to_32(hdc, xEnd, yEnd);
    default:
        return 0;
    }
}

int gdi_fill_rect_8(gdi_drawing_context*, int32_t, int32_t, int32_t, int32_t, const gdi_brush*) { return 0; }
int gdi_fill_rect_16(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const gdi_brush* brush) {
    return fillRect<uint16_t>(hdc, left, top, right, bottom, brush);
}
int gdi_fill_rect_32(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const gdi_brush* brush) {
    return fillRect<uint32_t>(hdc, left, top, right, bottom, brush);
}

int gdi_shape_fill_rect(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const gdi_brush* brush) {
    switch (pixelBytesOf(hdc ? hdc->bitsPerPixel : 0)) {
    case 1:
        return gdi_fill_rect_8(hdc, left, top, right, bottom, brush);
    case 2:
        return gdi_fill_rect_16(hdc, left, top, right, bottom, brush);
    case 4:
        return gdi_fill_rect_32(hdc, left, top, right, bottom, brush);
    default:
        return 0;
    }
}

int gdi_polygon_fill(gdi_drawing_context* hdc, const DELTA_POINT* points, uint32_t count, uint32_t fillMode) {
    return dispatchPolygon(hdc, points, count, fillMode);
}

int gdi_ellipse_fill(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return ellipseDispatch(hdc, left, top, right, bottom);
}

bool gdi_draw_opaque_rect(gdi_drawing_context* hdc, const OPAQUE_RECT_ORDER* order, int srcBpp,
                          const rdp_color_conv* conv) {
    if (!hdc || !order) {
        return false;
    }
    return drawRectOrder(hdc, order->nLeftRect, order->nTopRect, order->nWidth, order->nHeight,
                         color_convert(order->color, srcBpp, conv));
}

bool gdi_draw_multi_opaque_rect(gdi_drawing_context* hdc, const MULTI_OPAQUE_RECT_ORDER* order, int srcBpp,
                                const rdp_color_conv* conv) {
    if (!hdc || !order || order->numRectangles > kRDPMaxDeltaRects) {
        return false;
    }
    // The rectangles are numbered from 1, and entry 0 is not read. If a brush cannot be made, the
    // loop stops with the earlier rectangles already drawn.
    for (uint32_t k = 1; k <= order->numRectangles; ++k) {
        const DELTA_RECT& r = order->rectangles[k];
        if (!drawRectOrder(hdc, r.left, r.top, r.width, r.height, color_convert(order->color, srcBpp, conv))) {
            return false;
        }
    }
    return true;
}

bool gdi_draw_line_to(gdi_drawing_context* hdc, const LINE_TO_ORDER* order, int srcBpp, const rdp_color_conv* conv) {
    if (!hdc || !order) {
        return false;
    }
    // The pen lives on this function's stack, so the context must get its previous pen back before
    // the return. Its position is where lineTo starts.
    gdi_pen pen{};
    pen.objectType = GDIOBJECT_PEN;
    pen.style = int32_t(order->penStyle);
    pen.width = int32_t(order->penWidth);
    pen.color = color_convert(order->penColor, srcBpp, conv);
    pen.posX = order->nXStart;
    pen.posY = order->nYStart;
    gdi_pen* previous = hdc->pen;
    hdc->pen = &pen;
    // The pen is restored afterwards but the mode is not, unlike in withBrushAndMode: the context
    // keeps it until it is set again.
    gdi_set_rop2(hdc, int32_t(order->bRop2));
    gdi_shape_line_to(hdc, order->nXEnd, order->nYEnd);
    hdc->pen = previous;
    return true;
}

bool gdi_draw_polyline(gdi_drawing_context* hdc, const POLYLINE_ORDER* order, int srcBpp, const rdp_color_conv* conv) {
    if (!hdc || !order) {
        return false;
    }
    std::vector<DELTA_POINT> pts;
    if (!polygonPoints(order->xStart, order->yStart, order->points, order->numDeltaEntries, &pts)) {
        return false;
    }
    gdi_pen pen{};
    pen.objectType = GDIOBJECT_PEN;
    pen.width = 1;
    pen.color = color_convert(order->penColor, srcBpp, conv);
    pen.posX = pts[0].x;
    pen.posY = pts[0].y;
    gdi_pen* previous = hdc->pen;
    hdc->pen = &pen;
    gdi_set_rop2(hdc, int32_t(order->bRop2));
    // lineTo starts at the pen's position and does not move it, so the pen is advanced by hand
    // after each segment; hdc->pen points to this local, so the change is seen at once. Each
    // segment omits its end, which the next one paints as its start, and the last point of the
    // polyline stays unpainted. An order without deltas draws nothing.
    for (size_t k = 1; k < pts.size(); ++k) {
        gdi_shape_line_to(hdc, pts[k].x, pts[k].y);
        pen.posX = pts[k].x;
        pen.posY = pts[k].y;
    }
    hdc->pen = previous;
    return true;
}

bool gdi_draw_polygon_sc(gdi_drawing_context* hdc, const POLYGON_SC_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv) {
    std::vector<DELTA_POINT> pts;
    if (!hdc || !order || !polygonOf(*order, &pts)) {
        return false;
    }
    // The start point is included in pts, so two deltas make a triangle. With fewer,
    // gdi_polygon_fill draws nothing, and the order still gives true.
    return fillSolid(hdc, color_convert(order->brushColor, srcBpp, conv), order->bRop2,
                     [&] { gdi_polygon_fill(hdc, pts.data(), uint32_t(pts.size()), order->fillMode); });
}

bool gdi_draw_polygon_cb(gdi_drawing_context* hdc, const POLYGON_CB_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv) {
    std::vector<DELTA_POINT> pts;
    if (!hdc || !order || !polygonOf(*order, &pts)) {
        return false;
    }
    return fillWithOrderBrush(hdc, *order, srcBpp, conv,
                              [&] { gdi_polygon_fill(hdc, pts.data(), uint32_t(pts.size()), order->fillMode); });
}

bool gdi_draw_ellipse_sc(gdi_drawing_context* hdc, const ELLIPSE_SC_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv) {
    if (!hdc || !order) {
        return false;
    }
    return fillSolid(hdc, color_convert(order->color, srcBpp, conv), order->bRop2, [&] {
        gdi_ellipse_fill(hdc, order->leftRect, order->topRect, order->rightRect, order->bottomRect);
    });
}

bool gdi_draw_ellipse_cb(gdi_drawing_context* hdc, const ELLIPSE_CB_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv) {
    if (!hdc || !order) {
        return false;
    }
    return fillWithOrderBrush(hdc, *order, srcBpp, conv, [&] {
        gdi_ellipse_fill(hdc, order->leftRect, order->topRect, order->rightRect, order->bottomRect);
    });
}

void gdi_apply_bounds(gdi_drawing_context* hdc, const rdpBounds* bounds) {
    if (!hdc) {
        return;
    }
    if (!bounds) {
        gdi_set_null_clip_region(hdc);
        return;
    }
    // Bounds are inclusive while a clip region takes a size: left = 10 and right = 19 become a
    // width of 10.
    gdi_set_clip_region(hdc, bounds->left, bounds->top, saturate(int64_t(bounds->right) - bounds->left + 1),
                        saturate(int64_t(bounds->bottom) - bounds->top + 1));
}

bool gdi_apply_palette(rdp_color_conv* conv, const PALETTE_UPDATE* palette) {
    if (!conv || !conv->palette || !palette) {
        return false;
    }
    // The record is copied as one block, so a change to either structure that alters its size has
    // to stop the build here. The table is overwritten in place, and conv->palette keeps its
    // address.
    static_assert(sizeof(PALETTE_UPDATE) == sizeof(rdp_palette), "palette records match");
    std::memcpy(conv->palette, palette, sizeof(rdp_palette));
    return true;
}

// ---- Handlers ----

namespace {

const char* const kLogGdi = "rdp.gdi";

// Gives the context of the surface drawn to at present, which need not be the primary one. *gdiOut
// is written even when the result is null.
gdi_drawing_context* drawingContext(rdpContext* context, rdpGdi** gdiOut) {
    rdpGdi* gdi = gdi_from_context(context);
    *gdiOut = gdi;
    if (!gdi || !gdi->drawing || !gdi->drawing->hdc) {
        return nullptr;
    }
    return gdi->drawing->hdc;
}

// Common to the order handlers: it finds the drawing context, drops the order if that or the order
// is missing, and passes on the renderer's source depth and colour conversion.
template <typename Order, typename Draw>
bool onOrder(rdpContext* context, const Order* order, Draw draw) {
    rdpGdi* gdi = nullptr;
    gdi_drawing_context* hdc = drawingContext(context, &gdi);
    if (!hdc || !order) {
        return false;
    }
    return draw(hdc, order, gdi->srcBpp, gdi->clrconv);
}

// Reshapes the renderer's image surface to width x height pixels of the frame buffer's depth.
// Surface bits are converted to that depth before they are drawn, not kept at the command's own
// depth: SRCCOPY moves rows byte for byte at the destination's pixel size, so an image whose
// pixels are another size (16-bit surface bits, or any picture on a 16-bit frame buffer) would be
// drawn garbled.
bool reshapeImage(rdpGdi* gdi, uint32_t width, uint32_t height) {
    gdiBitmap* image = gdi->image;
    if (!image || !image->hdc || !image->bitmap) {
        return false;
    }
    gdi_bitmap* b = image->bitmap;
    const int32_t bytes = gdi->bytesPerPixel;
    const uint64_t size = uint64_t(width) * height * uint64_t(bytes);
    // An image that already has the right shape keeps its buffer and its old pixels; callers
    // overwrite the whole picture afterwards.
    if (b->width != int32_t(width) || b->height != int32_t(height) || b->bytesPerPixel != bytes) {
        // The new buffer is obtained before the old one is released, so a failed allocation leaves
        // the image as it was. A size of 0 still asks for one byte, because malloc(0) may return
        // null, which would look like a failure.
        auto* data = static_cast<uint8_t*>(std::malloc(size ? size_t(size) : 1));
        if (!data) {
            return false;
        }
        std::free(b->data);
        b->data = data;
        b->width = int32_t(width);
        b->height = int32_t(height);
        b->bytesPerPixel = bytes;
        b->bitsPerPixel = gdi->dstBpp;
        b->scanline = int32_t(width) * bytes;
        image->width = width;
        image->height = height;
    }
    return true;
}

// Copies the image at its own size to the command's position. BitBlt clips it to the primary
// surface, and its result is not passed on.
bool paintImage(rdpGdi* gdi, const SURFACE_BITS_COMMAND* cmd) {
    BitBlt(gdi->primary->hdc, int32_t(cmd->destLeft), int32_t(cmd->destTop), int32_t(cmd->width), int32_t(cmd->height),
           gdi->image->hdc, 0, 0, GDI_SRCCOPY);
    return true;
}

bool surfaceRemoteFX(rdpGdi* gdi, const SURFACE_BITS_COMMAND* cmd) {
    gdiBitmap* tile = gdi->tile;
    // The tile bitmap receives converted pixels directly, so it must have exactly the tile's size
    // and the frame buffer's pixel size.
    if (!gdi->rfx || !tile || !tile->hdc || !tile->bitmap || tile->bitmap->width != RFX_TILE_SIZE ||
        tile->bitmap->height != RFX_TILE_SIZE || tile->bitmap->bytesPerPixel != gdi->bytesPerPixel) {
        return false;
    }
    RFX_MESSAGE* message = rfx_process_message(gdi->rfx, cmd->bitmapData, cmd->bitmapDataLength);
    if (!message) {
        logMessage(kLogGdi, gdi, kLogDebug, "RemoteFX surface bits could not be decoded\n");
        return false;
    }
    gdi_drawing_context* primary = gdi->primary->hdc;
    bool ok = true;
    // Each tile is converted into the one shared tile bitmap and drawn before the next overwrites
    // it. Failures leave the loop with break instead of returning, so that the clip region is
    // reset and the message released below.
    for (uint32_t t = 0; t < message->numTiles && ok; ++t) {
        const RFX_TILE* rt = message->tiles ? message->tiles[t] : nullptr;
        if (!rt || !rt->data) {
            ok = false;
            break;
        }
        const uint8_t* converted =
            image_convert(rt->data, tile->bitmap->data, RFX_TILE_SIZE, RFX_TILE_SIZE, 32, gdi->dstBpp, gdi->clrconv);
        if (converted != tile->bitmap->data) {
            ok = false;
            break;
        }
        // The message's rectangles say which parts of the tiles are to be shown, so the tile is
        // copied once per rectangle with that rectangle as clip. Both are relative to the
        // command's position: a rectangle at x = 10 with destLeft = 100 clips from 110. Without
        // rectangles nothing is drawn.
        for (uint32_t r = 0; r < message->numRects; ++r) {
            const RFX_RECT& rect = message->rects[r];
            gdi_set_clip_region(primary, int32_t(rect.x) + int32_t(cmd->destLeft),
                                int32_t(rect.y) + int32_t(cmd->destTop), rect.width, rect.height);
            BitBlt(primary, int32_t(rt->x) + int32_t(cmd->destLeft), int32_t(rt->y) + int32_t(cmd->destTop),
                   RFX_TILE_SIZE, RFX_TILE_SIZE, tile->hdc, 0, 0, GDI_SRCCOPY);
        }
    }
    // Removes the last rectangle's clip, which would otherwise cut off whatever is drawn next on
    // the primary surface. A clip set there before this command is gone as well.
    gdi_set_null_clip_region(primary);
    rfx_release_message(gdi->rfx, message);
    return ok;
}

bool surfaceNSCodec(rdpGdi* gdi, const SURFACE_BITS_COMMAND* cmd) {
    // The decoder takes the depth as 16 bits, so a larger value would be cut to a different one.
    if (!gdi->nsc || cmd->bpp > 0xFFFF) {
        return false;
    }
    const int rc = nsc_decode_message(gdi->nsc, uint16_t(cmd->bpp), uint16_t(cmd->width), uint16_t(cmd->height),
                                      cmd->bitmapData, cmd->bitmapDataLength);
    const uint64_t pixels = uint64_t(cmd->width) * cmd->height;
    // The conversion below reads 4 bytes for each pixel of the command's size, so the decoded
    // buffer must hold at least that: 64 x 64 pixels need 16384 bytes.
    if (rc != 1 || !gdi->nsc->BitmapData || gdi->nsc->BitmapDataLength < pixels * 4) {
        logMessage(kLogGdi, gdi, kLogDebug, "NSCodec surface bits could not be decoded\n");
        return false;
    }
    if (!reshapeImage(gdi, cmd->width, cmd->height)) {
        return false;
    }
    // The planes carry the picture's top row first and the decoder keeps that order, so its rows
    // go to the frame buffer's depth as they are (unlike uncompressed surface bits, last row first).
    if (image_convert(gdi->nsc->BitmapData, gdi->image->bitmap->data, int(cmd->width), int(cmd->height), 32,
                      gdi->dstBpp, gdi->clrconv) != gdi->image->bitmap->data) {
        return false;
    }
    return paintImage(gdi, cmd);
}

bool surfaceRaw(rdpGdi* gdi, const SURFACE_BITS_COMMAND* cmd) {
    const uint32_t bpp = cmd->bpp;
    if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }
    // Rows are taken as packed, with the depth rounded up to whole bytes: 15 bits count as 2 bytes
    // and 24 as 3. A 10 x 4 picture at 24 bits needs 120 bytes. Longer data is accepted and the
    // rest ignored.
    const uint64_t need = uint64_t(cmd->width) * cmd->height * ((bpp + 7) / 8);
    if (!cmd->bitmapData || cmd->bitmapDataLength < need) {
        logMessage(kLogGdi, gdi, kLogDebug, "Surface bits of %u bytes, %llu needed\n", cmd->bitmapDataLength,
                   static_cast<unsigned long long>(need));
        return false;
    }
    if (!reshapeImage(gdi, cmd->width, cmd->height)) {
        return false;
    }
    uint8_t* target = gdi->image->bitmap->data;
    const int w = int(cmd->width);
    const int h = int(cmd->height);
    // When both sides have 32 bits and no alpha conversion is wanted, the pixels need no change
    // and are flipped straight into the image. Otherwise they are converted first and the result
    // is flipped in place.
    if (bpp == 32 && gdi->dstBpp == 32 && !gdi->clrconv->alpha) {
        image_flip_bpp(cmd->bitmapData, target, w, h, 32);
    } else {
        if (image_convert(cmd->bitmapData, target, w, h, int(bpp), gdi->dstBpp, gdi->clrconv) != target) {
            return false;
        }
        // The data starts with the bottom row, while BitBlt takes row 0 of the image as the top,
        // so without this the picture would appear upside down.
        image_flip(target, target, w * gdi->bytesPerPixel, h);
    }
    return paintImage(gdi, cmd);
}

}  // namespace

bool gdi_on_opaque_rect(rdpContext* context, const OPAQUE_RECT_ORDER* order) {
    return onOrder(context, order, gdi_draw_opaque_rect);
}
bool gdi_on_multi_opaque_rect(rdpContext* context, const MULTI_OPAQUE_RECT_ORDER* order) {
    return onOrder(context, order, gdi_draw_multi_opaque_rect);
}
bool gdi_on_line_to(rdpContext* context, const LINE_TO_ORDER* order) {
    return onOrder(context, order, gdi_draw_line_to);
}
bool gdi_on_polyline(rdpContext* context, const POLYLINE_ORDER* order) {
    return onOrder(context, order, gdi_draw_polyline);
}
bool gdi_on_polygon_sc(rdpContext* context, const POLYGON_SC_ORDER* order) {
    logMessage(kLogGdi, nullptr, kLogDebug, "PolygonSC");
    return onOrder(context, order, gdi_draw_polygon_sc);
}
bool gdi_on_polygon_cb(rdpContext* context, const POLYGON_CB_ORDER* order) {
    logMessage(kLogGdi, nullptr, kLogDebug, "PolygonCB");
    return onOrder(context, order, gdi_draw_polygon_cb);
}
bool gdi_on_ellipse_sc(rdpContext* context, const ELLIPSE_SC_ORDER* order) {
    logMessage(kLogGdi, nullptr, kLogDebug, "EllipseSC");
    return onOrder(context, order, gdi_draw_ellipse_sc);
}
bool gdi_on_ellipse_cb(rdpContext* context, const ELLIPSE_CB_ORDER* order) {
    logMessage(kLogGdi, nullptr, kLogDebug, "EllipseCB");
    return onOrder(context, order, gdi_draw_ellipse_cb);
}

// The bounds go to the surface that is drawn to at this moment; null bounds remove its clip.
bool gdi_on_set_bounds(rdpContext* context, const rdpBounds* bounds) {
    rdpGdi* gdi = nullptr;
    gdi_drawing_context* hdc = drawingContext(context, &gdi);
    if (!hdc) {
        return false;
    }
    gdi_apply_bounds(hdc, bounds);
    return true;
}

// The new colours affect conversions made from now on; pixels already drawn are not touched.
bool gdi_on_palette(rdpGdi* gdi, const PALETTE_UPDATE* palette) {
    return gdi && gdi_apply_palette(gdi->clrconv, palette);
}

// Draws to the primary surface, whatever surface orders are drawing to at present. The checks here
// cover what the codec functions use without testing again: the primary context and the colour
// conversion.
bool gdi_on_surface_bits(rdpContext* context, const SURFACE_BITS_COMMAND* command) {
    rdpGdi* gdi = gdi_from_context(context);
    if (!gdi || !command || !gdi->primary || !gdi->primary->hdc || !gdi->clrconv) {
        return false;
    }
    // The limit on both sides comes before the codec functions, which cast width and height to
    // narrower types and size buffers from them.
    if (command->width > GDI_BITMAP_MAX_SIDE || command->height > GDI_BITMAP_MAX_SIDE) {
        return false;
    }
    switch (command->codecID) {
    case GDI_BITMAP_CODEC_REMOTEFX:
        return surfaceRemoteFX(gdi, command);
    case GDI_BITMAP_CODEC_NSCODEC:
        return surfaceNSCodec(gdi, command);
    case GDI_BITMAP_CODEC_NONE:
        return surfaceRaw(gdi, command);
    default:
        // A command with an unknown codec is logged and counted as handled, so it is skipped
        // without being reported as a failure.
        logMessage(kLogGdi, gdi, kLogDebug, "Unsupported codecID %d", int(command->codecID));
        return true;
    }
}
