// The renderer's block-transfer orders (DstBlt, PatBlt, ScrBlt, MemBlt, Mem3Blt): each turns the
// order's one-byte raster operation into its ternary code and draws into the current drawing
// surface through the raster operations.
#pragma once

#include <cstdint>

struct rdpContext;
struct DSTBLT_ORDER;
struct PATBLT_ORDER;
struct SCRBLT_ORDER;
struct MEMBLT_ORDER;
struct MEM3BLT_ORDER;

constexpr int GDI_HATCH_COUNT = 6;

// The ternary raster operation code of a ROP index; only the low 8 bits of index count.
uint32_t gdi_rop3_code(uint32_t index);

// The six 8 x 8 hatch patterns, one byte per row from the top, most significant bit leftmost;
// a clear bit is a hatch-line pixel.
extern const uint8_t gdi_hatch_patterns[GDI_HATCH_COUNT][8];

// The handlers bound to the core's order lists (DstBlt, ScrBlt) and behind the caches (PatBlt,
// MemBlt, Mem3Blt). Each gives false when the order was dropped (no renderer, no surface, a
// brush or source it cannot use); a drawn order gives true.
bool gdi_on_dst_blt(rdpContext* context, const DSTBLT_ORDER* order);
bool gdi_on_pat_blt(rdpContext* context, const PATBLT_ORDER* order);
bool gdi_on_scr_blt(rdpContext* context, const SCRBLT_ORDER* order);
bool gdi_on_mem_blt(rdpContext* context, const MEMBLT_ORDER* order);
bool gdi_on_mem3_blt(rdpContext* context, const MEM3BLT_ORDER* order);
