#include "RDPGdiOrders.h"

#include "RDPColor.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiRop.h"

#include "rdpInstance.h"
#include "rdpOrders.h"

#include "core/KLog.h"

const uint8_t gdi_hatch_patterns[GDI_HATCH_COUNT][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},  // horizontal
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},  // vertical
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // forward diagonal
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // backward diagonal
    {0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7, 0xF7},  // cross
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // diagonal cross
};

namespace {

// Indexed by the order's ROP byte; the high word of each code repeats its index.
const uint32_t kRop3Codes[256] = {
    0x00000042, 0x00010289, 0x00020C89, 0x000300AA, 0x00040C88, 0x000500A9, 0x00060865, 0x000702C5, 0x00080F08,
    0x00090245, 0x000A0329, 0x000B0B2A, 0x000C0324, 0x000D0B25, 0x000E08A5, 0x000F0001, 0x00100C85, 0x001100A6,
    0x00120868, 0x001302C8, 0x00140869, 0x001502C9, 0x00165CCA, 0x00171D54, 0x00180D59, 0x00191CC8, 0x001A06C5,
    0x001B0768, 0x001C06CA, 0x001D0766, 0x001E01A5, 0x001F0385, 0x00200F09, 0x00210248, 0x00220326, 0x00230B24,
    0x00240D55, 0x00251CC5, 0x002606C8, 0x00271868, 0x00280369, 0x002916CA, 0x002A0CC9, 0x002B1D58, 0x002C0784,
    0x002D060A, 0x002E064A, 0x002F0E2A, 0x0030032A, 0x00310B28, 0x00320688, 0x00330008, 0x003406C4, 0x00351864,
    0x003601A8, 0x00370388, 0x0038078A, 0x00390604, 0x003A0644, 0x003B0E24, 0x003C004A, 0x003D18A4, 0x003E1B24,
    0x003F00EA, 0x00400F0A, 0x00410249, 0x00420D5D, 0x00431CC4, 0x00440328, 0x00450B29, 0x004606C6, 0x0047076A,
    0x00480368, 0x004916C5, 0x004A0789, 0x004B0605, 0x004C0CC8, 0x004D1954, 0x004E0645, 0x004F0E25, 0x00500325,
    0x00510B26, 0x005206C9, 0x00530764, 0x005408A9, 0x00550009, 0x005601A9, 0x00570389, 0x00580785, 0x00590609,
    0x005A0049, 0x005B18A9, 0x005C0649, 0x005D0E29, 0x005E1B29, 0x005F00E9, 0x00600365, 0x006116C6, 0x00620786,
    0x00630608, 0x00640788, 0x00650606, 0x00660046, 0x006718A8, 0x006858A6, 0x00690145, 0x006A01E9, 0x006B178A,
    0x006C01E8, 0x006D1785, 0x006E1E28, 0x006F0C65, 0x00700CC5, 0x00711D5C, 0x00720648, 0x00730E28, 0x00740646,
    0x00750E26, 0x00761B28, 0x007700E6, 0x007801E5, 0x00791786, 0x007A1E29, 0x007B0C68, 0x007C1E24, 0x007D0C69,
    0x007E0955, 0x007F03C9, 0x008003E9, 0x00810975, 0x00820C49, 0x00831E04, 0x00840C48, 0x00851E05, 0x008617A6,
    0x008701C5, 0x008800C6, 0x00891B08, 0x008A0E06, 0x008B0666, 0x008C0E08, 0x008D0668, 0x008E1D7C, 0x008F0CE5,
    0x00900C45, 0x00911E08, 0x009217A9, 0x009301C4, 0x009417AA, 0x009501C9, 0x00960169, 0x0097588A, 0x00981888,
    0x00990066, 0x009A0709, 0x009B07A8, 0x009C0704, 0x009D07A6, 0x009E16E6, 0x009F0345, 0x00A000C9, 0x00A11B05,
    0x00A20E09, 0x00A30669, 0x00A41885, 0x00A50065, 0x00A60706, 0x00A707A5, 0x00A803A9, 0x00A90189, 0x00AA0029,
    0x00AB0889, 0x00AC0744, 0x00AD06E9, 0x00AE0B06, 0x00AF0229, 0x00B00E05, 0x00B10665, 0x00B21974, 0x00B30CE8,
    0x00B4070A, 0x00B507A9, 0x00B616E9, 0x00B70348, 0x00B8074A, 0x00B906E6, 0x00BA0B09, 0x00BB0226, 0x00BC1CE4,
    0x00BD0D7D, 0x00BE0269, 0x00BF08C9, 0x00C000CA, 0x00C11B04, 0x00C21884, 0x00C3006A, 0x00C40E04, 0x00C50664,
    0x00C60708, 0x00C707AA, 0x00C803A8, 0x00C90184, 0x00CA0749, 0x00CB06E4, 0x00CC0020, 0x00CD0888, 0x00CE0B08,
    0x00CF0224, 0x00D00E0A, 0x00D1066A, 0x00D20705, 0x00D307A4, 0x00D41D78, 0x00D50CE9, 0x00D616EA, 0x00D70349,
    0x00D80745, 0x00D906E8, 0x00DA1CE9, 0x00DB0D75, 0x00DC0B04, 0x00DD0228, 0x00DE0268, 0x00DF08C8, 0x00E003A5,
    0x00E10185, 0x00E20746, 0x00E306EA, 0x00E40748, 0x00E506E5, 0x00E61CE8, 0x00E70D79, 0x00E81D74, 0x00E95CE6,
    0x00EA02E9, 0x00EB0849, 0x00EC02E8, 0x00ED0848, 0x00EE0086, 0x00EF0A08, 0x00F00021, 0x00F10885, 0x00F20B05,
    0x00F3022A, 0x00F40B0A, 0x00F50225, 0x00F60265, 0x00F708C5, 0x00F802E5, 0x00F90845, 0x00FA0089, 0x00FB0A09,
    0x00FC008A, 0x00FD0A0A, 0x00FE02A9, 0x00FF0062,
};

}  // namespace

uint32_t gdi_rop3_code(uint32_t index) { return kRop3Codes[index & 0xFF]; }

namespace {

constexpr const char* kTag = "rdp.gdi";

gdi_drawing_context* drawingContext(rdpGdi* gdi) { return gdi && gdi->drawing ? gdi->drawing->hdc : nullptr; }

gdi_drawing_context* sourceContext(rdpBitmap* bitmap) {
    // The bitmap cache fills in the renderer's own bitmaps.
    auto* source = dynamic_cast<gdiBitmap*>(bitmap);
    return source ? source->hdc : nullptr;
}

// An 8 x 8 brush image at the frame buffer's depth wrapped in a GDI bitmap; null when the
// image cannot be made (the conversion handing back its input means it could not convert).
gdi_bitmap* patternBitmap(gdi_drawing_context* hdc, uint8_t* image, const uint8_t* input) {
    if (!image || image == input)
        return nullptr;
    gdi_bitmap* bitmap = gdi_bitmap_new(8, 8, hdc->bitsPerPixel, image);
    if (!bitmap)
        image_free(image);
    return bitmap;
}

// A one-bit 8 x 8 pattern: set bits in back, clear bits in fore.
gdi_bitmap* monoPattern(rdpGdi* gdi, gdi_drawing_context* hdc, const uint8_t* rows, uint32_t back, uint32_t fore) {
    uint8_t* image = mono_image_convert(rows, 8, 8, 1, gdi->dstBpp, back, fore, gdi->clrconv);
    return patternBitmap(hdc, image, rows);
}

// The pattern brush of an order: a one-bit pattern below 2 bits per pixel (the order's own bytes
// when it carried no data), else the colour image the brush cache resolved, which is in the
// brush's own depth. Null when there is nothing to draw with.
gdi_brush* patternBrush(rdpGdi* gdi, gdi_drawing_context* hdc, const rdpBrush& brush, uint32_t back, uint32_t fore) {
    gdi_bitmap* bitmap = nullptr;
    if (brush.bpp < 2) {
        bitmap = monoPattern(gdi, hdc, brush.data ? brush.data : brush.p8x8, back, fore);
    } else {
        const int depth = int(brush.bpp);
        if (!brush.data || (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32))
            return nullptr;
        uint8_t* image = image_convert(brush.data, nullptr, 8, 8, depth, gdi->dstBpp, gdi->clrconv);
        bitmap = patternBitmap(hdc, image, brush.data);
    }
    if (!bitmap)
        return nullptr;
    gdi_brush* result = gdi_brush_new_pattern(bitmap);
    if (!result)
        gdi_delete_object(bitmap);
    return result;
}

// The styles of the protocol's brushes that the renderer does not draw with: the null brush, and
// a hatched one in a Mem3Blt.
constexpr uint32_t kBrushStyleNull = 1;

// The brush of a PatBlt or a Mem3Blt in its colours: solid, hatched (PatBlt only) or a pattern.
// Null for what it cannot draw with: a style it does not know, a hatch outside the table, a
// pattern the brush cache could not resolve to an image. A style of the protocol that it does not
// draw with sets *undrawn: the order is logged and left out, not refused.
template <class Order>
gdi_brush* blitBrush(rdpGdi* gdi, gdi_drawing_context* hdc, const Order& order, bool takesHatch, bool* undrawn) {
    const rdpBrush& brush = order.brush;
    const uint32_t fore = color_convert(order.foreColor, gdi->srcBpp, gdi->clrconv);
    const uint32_t back = color_convert(order.backColor, gdi->srcBpp, gdi->clrconv);
    switch (brush.style) {
    case GDI_BS_SOLID:
        return gdi_brush_new_solid(fore);
    case GDI_BS_HATCHED: {
        if (!takesHatch)
            break;
        if (brush.hatch >= uint32_t(GDI_HATCH_COUNT))
            return nullptr;
        gdi_bitmap* bitmap = monoPattern(gdi, hdc, gdi_hatch_patterns[brush.hatch], back, fore);
        gdi_brush* result = bitmap ? gdi_brush_new_hatched(bitmap) : nullptr;
        if (bitmap && !result)
            gdi_delete_object(bitmap);
        return result;
    }
    case GDI_BS_PATTERN:
        return patternBrush(gdi, hdc, brush, back, fore);
    default:
        break;
    }
    if (takesHatch)
        logMessage(kTag, nullptr, kLogDebug, "unimplemented brush style:%d\n", int(brush.style));
    else
        logMessage(kTag, nullptr, kLogDebug, "Mem3Blt unimplemented brush style:%d", int(brush.style));
    *undrawn = brush.style == kBrushStyleNull || brush.style == uint32_t(GDI_BS_HATCHED);
    return nullptr;
}

// Selects the order's brush (blitBrush) into the context for one drawing, then puts the context's
// own brush back and frees the order's. Without a brush nothing is drawn, and the answer is
// whether the order was left out rather than refused.
template <typename Order, typename Draw>
bool drawWithBrush(rdpGdi* gdi, gdi_drawing_context* hdc, const Order& order, bool takesHatch, Draw draw) {
    bool undrawn = false;
    gdi_brush* brush = blitBrush(gdi, hdc, order, takesHatch, &undrawn);
    if (!brush)
        return undrawn;
    gdi_brush* previous = hdc->brush;
    gdi_select_object(hdc, brush);
    draw();
    hdc->brush = previous;
    gdi_delete_object(brush);
    return true;
}

}  // namespace

bool gdi_on_dst_blt(rdpContext* context, const DSTBLT_ORDER* order) {
    gdi_drawing_context* hdc = drawingContext(gdi_from_context(context));
    if (!hdc || !order)
        return false;
    BitBlt(hdc, order->nLeftRect, order->nTopRect, order->nWidth, order->nHeight, nullptr, 0, 0,
           gdi_rop3_code(order->bRop));
    return true;
}

bool gdi_on_scr_blt(rdpContext* context, const SCRBLT_ORDER* order) {
    rdpGdi* gdi = gdi_from_context(context);
    gdi_drawing_context* hdc = drawingContext(gdi);
    if (!hdc || !order || !gdi->primary || !gdi->primary->hdc)
        return false;
    // The source is the frame buffer even while an offscreen surface is the target.
    BitBlt(hdc, order->nLeftRect, order->nTopRect, order->nWidth, order->nHeight, gdi->primary->hdc, order->nXSrc,
           order->nYSrc, gdi_rop3_code(order->bRop));
    return true;
}

bool gdi_on_mem_blt(rdpContext* context, const MEMBLT_ORDER* order) {
    gdi_drawing_context* hdc = drawingContext(gdi_from_context(context));
    gdi_drawing_context* source = order ? sourceContext(order->bitmap) : nullptr;
    if (!hdc || !source)
        return false;
    BitBlt(hdc, order->nLeftRect, order->nTopRect, order->nWidth, order->nHeight, source, order->nXSrc, order->nYSrc,
           gdi_rop3_code(order->bRop));
    return true;
}

bool gdi_on_pat_blt(rdpContext* context, const PATBLT_ORDER* order) {
    rdpGdi* gdi = gdi_from_context(context);
    gdi_drawing_context* hdc = drawingContext(gdi);
    if (!hdc || !order)
        return false;
    return drawWithBrush(gdi, hdc, *order, true, [&] {
        PatBlt(hdc, order->nLeftRect, order->nTopRect, order->nWidth, order->nHeight, gdi_rop3_code(order->bRop));
    });
}

bool gdi_on_mem3_blt(rdpContext* context, const MEM3BLT_ORDER* order) {
    rdpGdi* gdi = gdi_from_context(context);
    gdi_drawing_context* hdc = drawingContext(gdi);
    gdi_drawing_context* source = order ? sourceContext(order->bitmap) : nullptr;
    if (!hdc || !source)
        return false;
    return drawWithBrush(gdi, hdc, *order, false, [&] {
        BitBlt(hdc, order->nLeftRect, order->nTopRect, order->nWidth, order->nHeight, source, order->nXSrc,
               order->nYSrc, gdi_rop3_code(order->bRop));
    });
}
