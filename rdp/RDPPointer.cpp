#include "RDPPointer.h"

#include "RDPColor.h"
#include "rdpOrders.h"

#include <cstring>

namespace {

bool knownXorBpp(uint32_t bpp) { return bpp == 1 || bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

// Checks the size, the depth and both mask lengths against what the shape needs, then copies
// the masks. Longer masks are cut to the length the shape needs.
bool makeShape(uint32_t width, uint32_t height, uint32_t hotSpotX, uint32_t hotSpotY, uint32_t xorBpp,
               const uint8_t* xorMask, uint32_t xorLength, const uint8_t* andMask, uint32_t andLength, uint32_t maxSize,
               RDPPointerShape* shape) {
    if (!shape)
        return false;
    *shape = RDPPointerShape{};
    if (width < 1 || height < 1 || width > maxSize || height > maxSize || !knownXorBpp(xorBpp))
        return false;
    const int w = int(width);
    const int h = int(height);
    const uint32_t xorNeeded = pointer_xor_mask_length(w, h, xorBpp == 15 ? 16 : int(xorBpp));
    const uint32_t andNeeded = pointer_and_mask_length(w, h);
    if (!xorMask || xorLength < xorNeeded)
        return false;
    // A shape may come without an AND mask (a 32-bit shape carries its alpha); one that has one
    // must have all of it.
    if (andLength != 0 && (!andMask || andLength < andNeeded))
        return false;
    shape->width = width;
    shape->height = height;
    shape->hotSpotX = hotSpotX < width ? hotSpotX : width - 1;
    shape->hotSpotY = hotSpotY < height ? hotSpotY : height - 1;
    shape->xorBpp = xorBpp;
    shape->xorMask.assign(xorMask, xorMask + xorNeeded);
    if (andLength != 0)
        shape->andMask.assign(andMask, andMask + andNeeded);
    return true;
}

}  // namespace

namespace RDPPointer {

bool shapeFromColorUpdate(const POINTER_COLOR_UPDATE& update, uint32_t xorBpp, RDPPointerShape* shape) {
    return makeShape(update.width, update.height, update.xPos, update.yPos, xorBpp, update.xorMaskData,
                     update.lengthXorMask, update.andMaskData, update.lengthAndMask, kMaxColorPointerSize, shape);
}

bool shapeFromNewUpdate(const POINTER_NEW_UPDATE& update, RDPPointerShape* shape) {
    return shapeFromColorUpdate(update.colorPtrAttr, update.xorBpp, shape);
}

bool shapeFromLargeUpdate(const POINTER_LARGE_UPDATE& update, RDPPointerShape* shape) {
    return makeShape(update.width, update.height, update.hotSpotX, update.hotSpotY, update.xorBpp, update.xorMaskData,
                     update.lengthXorMask, update.andMaskData, update.lengthAndMask, kMaxLargePointerSize, shape);
}

KSmartPtr<KBitmap> imageOfShape(const RDPPointerShape& shape, const rdp_color_conv* context, int32_t format) {
    if (shape.width < 1 || shape.height < 1 || shape.width > kMaxLargePointerSize ||
        shape.height > kMaxLargePointerSize)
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

RDPPointerCache::RDPPointerCache(uint32_t size) : m_entries(size) {}

bool RDPPointerCache::put(uint32_t index, const RDPPointerShape& shape) {
    if (index >= m_entries.size())
        return false;
    m_entries[index] = shape;
    return true;
}

const RDPPointerShape* RDPPointerCache::get(uint32_t index) const {
    if (index >= m_entries.size() || m_entries[index].width == 0)
        return nullptr;
    return &m_entries[index];
}
