// Lines, solid fills, polygons and ellipses of the software GDI, and the drawing of the orders
// that use them (OpaqueRect, MultiOpaqueRect, LineTo, Polyline, PolygonSC/CB, EllipseSC/CB) and
// of the bounds and palette updates, on a drawing context (RDPGdiDC.h).
//
// Lines and shapes combine each pixel with the pen or brush pixel P by the context's binary
// raster operation (its drawMode, 1..16):
//   1 0, 2 ~(D|P), 3 D&~P, 4 ~P, 5 P&~D, 6 ~D, 7 D^P, 8 ~(D&P), 9 D&P, 10 ~(D^P), 11 D,
//   12 D|~P, 13 P, 14 P|~D, 15 D|P, 16 white (0xFF, 0xFFFF, 0x00FFFFFF by depth).
// Variants exist for 8, 16 (and 15) and 32 bits per pixel; other depths draw nothing. Every
// pixel written lies inside the clip rectangle and the selected bitmap's buffer.
#pragma once

#include "RDPColor.h"
#include "RDPGdiDC.h"
#include "rdpOrders.h"

#include <cstdint>

// ---- Lines ----
// From the pen position of the context (its pen's posX, posY; (0, 0) without pen) to (xEnd,
// yEnd) by the Bresenham walk: the end point is not drawn, the pen position is not changed. The
// bounding rectangle (the line's box, or the clip region when one is set, cut to the bitmap) is
// recorded as changed. 1 after drawing, 0 for a mode outside 1..16.
int gdi_line_to_8(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd);
int gdi_line_to_16(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd);
int gdi_line_to_32(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd);
// The variant of the context's depth; 0 for a depth without one.
int gdi_shape_line_to(gdi_drawing_context* hdc, int32_t xEnd, int32_t yEnd);

// ---- Solid fills ----
// Fills the inclusive rectangle, clipped, with gdi_dc_color(hdc, brush colour) whatever the
// brush's style, and records the clipped rectangle as changed. 0. The 8-bit variant draws nothing.
int gdi_fill_rect_8(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    const gdi_brush* brush);
int gdi_fill_rect_16(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const gdi_brush* brush);
int gdi_fill_rect_32(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const gdi_brush* brush);
int gdi_shape_fill_rect(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const gdi_brush* brush);

// ---- Polygons and ellipses ----
constexpr uint32_t GDI_FILL_ALTERNATE = 1;
constexpr uint32_t GDI_FILL_WINDING = 2;

// Fills the polygon of count absolute vertices (closed from the last back to the first) with the
// context's brush, combined by the context's drawMode. A pixel (x, y) is inside when its point
// lies on or right of a crossing and left of the next: left and top edges are drawn, right and
// bottom edges not. fillMode GDI_FILL_ALTERNATE fills between odd and even crossings,
// GDI_FILL_WINDING where the winding number is not zero. A pattern or hatched brush is read at
// (x mod width, y mod height) of the destination. 1 after drawing; 0 for fewer than 3 vertices,
// an unknown fill mode or a mode outside 1..16.
int gdi_polygon_fill(gdi_drawing_context* hdc, const DELTA_POINT* points, uint32_t count, uint32_t fillMode);
// Fills the ellipse inscribed in the inclusive rectangle (pixels whose centre lies inside it) as
// gdi_polygon_fill does. 1 after drawing, 0 for an empty rectangle or a mode outside 1..16.
int gdi_ellipse_fill(gdi_drawing_context* hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);

// ---- Orders ----
// Each draws one order into hdc, converting its colours from the session's colour depth srcBpp
// with conv. true when the order was drawn (or clipped away); false for an order whose counts
// or lengths are out of range, which draws nothing.
bool gdi_draw_opaque_rect(gdi_drawing_context* hdc, const OPAQUE_RECT_ORDER* order, int srcBpp,
                          const rdp_color_conv* conv);
bool gdi_draw_multi_opaque_rect(gdi_drawing_context* hdc, const MULTI_OPAQUE_RECT_ORDER* order, int srcBpp,
                                const rdp_color_conv* conv);
// Lines are one pixel wide and solid whatever the pen style and width; a bRop2 outside 1..16
// keeps the context's mode. The context's pen is restored afterwards.
bool gdi_draw_line_to(gdi_drawing_context* hdc, const LINE_TO_ORDER* order, int srcBpp, const rdp_color_conv* conv);
bool gdi_draw_polyline(gdi_drawing_context* hdc, const POLYLINE_ORDER* order, int srcBpp, const rdp_color_conv* conv);
// Polygons and ellipses take their brush from the order (solid colour; for the CB orders an
// 8 x 8 one-bit hatch or pattern of foreColor on backColor, or a solid foreColor). A cached
// brush (style bit 0x80) is drawn with the bits the caller resolved into brush.data, or refused
// when it has none. The context's brush and mode are restored afterwards.
bool gdi_draw_polygon_sc(gdi_drawing_context* hdc, const POLYGON_SC_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv);
bool gdi_draw_polygon_cb(gdi_drawing_context* hdc, const POLYGON_CB_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv);
bool gdi_draw_ellipse_sc(gdi_drawing_context* hdc, const ELLIPSE_SC_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv);
bool gdi_draw_ellipse_cb(gdi_drawing_context* hdc, const ELLIPSE_CB_ORDER* order, int srcBpp,
                         const rdp_color_conv* conv);

// Bounds: null removes the clip; otherwise the inclusive bounds become the clip region.
void gdi_apply_bounds(gdi_drawing_context* hdc, const rdpBounds* bounds);
// Copies the 772-byte palette record into the conversion context's palette; false without one.
bool gdi_apply_palette(rdp_color_conv* conv, const PALETTE_UPDATE* palette);
