// Pixel access shared by the software GDI's raster operations and shape drawing: the selected
// bitmap of a drawing context, the bytes of a pixel at a depth, unaligned loads and stores, and
// the copy of a brush's pattern.
#pragma once

#include "RDPGdiDC.h"

#include <cstdint>
#include <cstring>
#include <vector>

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

// Copies a brush's pattern bitmap, row after row, into pixels with its width and height; false,
// with nothing changed, when it is missing or its buffer cannot hold pixels of T for its width.
template <typename T>
bool copyPatternPixels(const gdi_bitmap* b, std::vector<T>* pixels, int32_t* width, int32_t* height) {
    if (!b || !b->data || b->width <= 0 || b->height <= 0 || b->bytesPerPixel != int32_t(sizeof(T)) ||
        int64_t(b->scanline) < int64_t(b->width) * b->bytesPerPixel) {
        return false;
    }
    *width = b->width;
    *height = b->height;
    pixels->resize(size_t(int64_t(b->width) * b->height));
    for (int32_t i = 0; i < b->height; ++i) {
        const uint8_t* row = b->data + int64_t(i) * b->scanline;
        for (int32_t j = 0; j < b->width; ++j) {
            (*pixels)[size_t(int64_t(i) * b->width + j)] = load<T>(row + int64_t(j) * b->bytesPerPixel);
        }
    }
    return true;
}

}  // namespace RDPGdiPixels
