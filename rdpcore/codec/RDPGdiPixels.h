// Pixel access shared by the software GDI's raster operations and shape drawing: the selected
// bitmap of a drawing context, the bytes of a pixel at a depth, and unaligned loads and stores.
#pragma once

#include "RDPGdiDC.h"

#include <cstdint>
#include <cstring>

namespace RDPGdiPixels {

// The bitmap selected into a drawing context; null for none or another kind of object.
inline const gdi_bitmap* selectedBitmap(const gdi_drawing_context* hdc) {
    if (!hdc || !hdc->selectedObject || hdc->selectedObject->objectType != GDIOBJECT_BITMAP) {
        return nullptr;
    }
    return static_cast<const gdi_bitmap*>(hdc->selectedObject);
}

// 1, 2 or 4 bytes for the depths drawn here, 0 for the others.
inline int32_t pixelBytesOf(int32_t bitsPerPixel) {
    switch (((bitsPerPixel + 1) / 8) % 5) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 4;
    default:
        return 0;
    }
}

template <typename T>
T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <typename T>
void store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof(T));
}

}  // namespace RDPGdiPixels
