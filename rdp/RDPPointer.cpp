#include "RDPPointer.h"

#include "RDPCachePointer.h"
#include "RDPColor.h"
#include "rdpOrders.h"

#include <cstring>

namespace {

bool knownXorBpp(uint32_t bpp) { return bpp == 1 || bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

}  // namespace

namespace RDPPointer {

// Checks the size, the depth and both mask lengths against what the shape needs, then copies
// the masks. Longer masks are cut to the length the shape needs.
bool shapeOfPointer(const rdpPointer& pointer, RDPPointerShape* shape) {
    if (!shape)
        return false;
    *shape = RDPPointerShape{};
    const uint32_t width = pointer.width;
    const uint32_t height = pointer.height;
    const uint32_t xorBpp = pointer.xorBpp;
    if (width < 1 || height < 1 || width > kMaxPointerSize || height > kMaxPointerSize || !knownXorBpp(xorBpp))
        return false;
    const int w = int(width);
    const int h = int(height);
    const uint32_t xorNeeded = pointer_xor_mask_length(w, h, xorBpp == 15 ? 16 : int(xorBpp));
    const uint32_t andNeeded = pointer_and_mask_length(w, h);
    if (!pointer.xorMaskData || pointer.lengthXorMask < xorNeeded)
        return false;
    // A shape may come without an AND mask (a 32-bit shape carries its alpha, and the server's
    // 32-bit arrows come so): it is shown, where a shape must otherwise have both masks. One that
    // has an AND mask must have all of it.
    if (pointer.lengthAndMask != 0 && (!pointer.andMaskData || pointer.lengthAndMask < andNeeded))
        return false;
    shape->width = width;
    shape->height = height;
    shape->hotSpotX = pointer.xPos < width ? pointer.xPos : width - 1;
    shape->hotSpotY = pointer.yPos < height ? pointer.yPos : height - 1;
    shape->xorBpp = xorBpp;
    shape->xorMask.assign(pointer.xorMaskData, pointer.xorMaskData + xorNeeded);
    if (pointer.lengthAndMask != 0)
        shape->andMask.assign(pointer.andMaskData, pointer.andMaskData + andNeeded);
    return true;
}

rdpPointer* pointerOfLargeUpdate(const POINTER_LARGE_UPDATE& update) {
    auto* pointer = new rdpPointer;
    pointer->xorBpp = update.xorBpp;
    pointer->xPos = update.hotSpotX;
    pointer->yPos = update.hotSpotY;
    pointer->width = update.width;
    pointer->height = update.height;
    pointer_set_xor_mask(pointer, update.xorMaskData, update.lengthXorMask);
    pointer_set_and_mask(pointer, update.andMaskData, update.lengthAndMask);
    return pointer;
}

KSmartPtr<KBitmap> imageOfShape(const RDPPointerShape& shape, const rdp_color_conv* context, int32_t format) {
    if (shape.width < 1 || shape.height < 1 || shape.width > kMaxPointerSize || shape.height > kMaxPointerSize)
        return nullptr;
    if (format != KBitmapFormatBGRA32 && format != KBitmapFormatRGBA32)
        format = KBitmapFormatBGRA32;
    // The image always carries alpha: transparent where the masks say so, opaque elsewhere.
    rdp_color_conv conversion = {1, 0, 0, context ? context->palette : nullptr};
    const size_t count = size_t(shape.width) * shape.height;
    std::vector<uint32_t> pixels(count);
    const int converted = image_copy_from_pointer_data(
        pixels.data(), shape.xorMask.data(), uint32_t(shape.xorMask.size()),
        shape.andMask.empty() ? nullptr : shape.andMask.data(), uint32_t(shape.andMask.size()), int(shape.width),
        int(shape.height), int(shape.xorBpp), &conversion);
    if (converted != 1)
        return nullptr;
    KSmartPtr<KBitmap> image = KBitmap::bitmapWithFormat(format);
    if (!image || image->resize(shape.width, shape.height) < 0)
        return nullptr;
    image->lock();
    for (uint32_t y = 0; y < shape.height; y++) {
        uint8_t* row = image->rowPointer(y);
        const uint32_t* source = pixels.data() + size_t(y) * shape.width;
        for (uint32_t x = 0; x < shape.width; x++) {
            const uint32_t p = source[x];
            const uint8_t red = uint8_t(p >> 16);
            const uint8_t blue = uint8_t(p);
            row[x * 4 + 0] = format == KBitmapFormatBGRA32 ? blue : red;
            row[x * 4 + 1] = uint8_t(p >> 8);
            row[x * 4 + 2] = format == KBitmapFormatBGRA32 ? red : blue;
            row[x * 4 + 3] = uint8_t(p >> 24);
        }
    }
    image->unlock();
    return image;
}

}  // namespace RDPPointer
