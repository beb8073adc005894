// Exposed by a bitmap whose pixel memory may be read but not written in place: software drawing
// goes into a copy of the whole buffer, which then replaces the content.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(MBitmapReadOnly);

class MBitmapReadOnly : public MObject {
    K_INTERFACE(MBitmapReadOnly, MObject)
public:
    // A whole image of that size and row distance, in the bitmap's format.
    virtual void replacePixels(const uint8_t* buffer, int64_t width, int64_t height, int64_t bytesPerRow) = 0;
};
