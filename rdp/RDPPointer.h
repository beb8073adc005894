// Pointer shapes of an RDP session: the shape of a pointer the core hands the session (from a
// colour, new or large pointer update, kept in the session's pointer cache) and the 32-bit image
// the viewer shows for one.
//
// A shape is kept as the server sent it: both masks with their rows padded to 2 bytes as the
// pointer PDUs carry them. A shape whose masks are shorter than its size needs, whose size lies
// outside what the session advertises or whose XOR depth is unknown is refused: nothing changes
// on screen.
#pragma once

#include "core/KObject.h"
#include "imaging/KBitmap.h"

#include <cstdint>
#include <vector>

struct POINTER_LARGE_UPDATE;
struct rdpPointer;
struct rdp_color_conv;

struct RDPPointerShape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hotSpotX = 0;
    uint32_t hotSpotY = 0;
    uint32_t xorBpp = 0;
    std::vector<uint8_t> xorMask;
    std::vector<uint8_t> andMask;
};

namespace RDPPointer {

// The largest pointer the session takes (TS_LARGEPOINTERATTRIBUTE, advertised in its large
// pointer capability). The core's pointer does not say which update it came from, so colour and
// new pointers are held to the same bound.
constexpr uint32_t kMaxPointerSize = 384;

// The shape of a core pointer; false, with the shape left empty, when it is refused.
bool shapeOfPointer(const rdpPointer& pointer, RDPPointerShape* shape);
// A core pointer (new, owned by the caller) with the size, hot spot, depth and copies of the masks
// of a large pointer update.
rdpPointer* pointerOfLargeUpdate(const POINTER_LARGE_UPDATE& update);

// The shape as a bitmap of the format (KBitmapFormatBGRA32 or KBitmapFormatRGBA32; alpha from the
// masks: transparent where the AND bit is set over black). Null for a shape the conversion
// refuses. The palette of 8-bit shapes comes from the context.
KSmartPtr<KBitmap> imageOfShape(const RDPPointerShape& shape, const rdp_color_conv* context, int32_t format);

}  // namespace RDPPointer
