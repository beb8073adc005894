#include "RDPGdiRop.h"

int BitBlt(gdi_drawing_context*, int32_t, int32_t, int32_t, int32_t, gdi_drawing_context*, int32_t, int32_t,
           uint32_t) {
    return 1;
}

int PatBlt(gdi_drawing_context*, int32_t, int32_t, int32_t, int32_t, uint32_t) { return 1; }

int gdi_clip_coords(const gdi_drawing_context*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) {
    return 0;
}

int gdi_rop_invalidate(gdi_drawing_context*, int32_t, int32_t, int32_t, int32_t) { return 0; }

uint8_t* gdi_rop_row(const gdi_drawing_context*, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
