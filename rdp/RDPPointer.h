// Pointer shapes of an RDP session: the shapes the server defines with its pointer updates
// (colour, new and large pointers), the session's pointer cache they go into, and the 32-bit
// image the viewer shows for one.
//
// A shape is kept as the server sent it: both masks with their rows padded to 2 bytes as the
// pointer PDUs carry them. A shape whose masks are shorter than its size needs, whose size lies
// outside what its update allows or whose XOR depth is unknown is refused: nothing is cached and
// nothing changes on screen.
#pragma once

#include "core/KObject.h"
#include "imaging/KBitmap.h"

#include <cstdint>
#include <vector>

struct POINTER_COLOR_UPDATE;
struct POINTER_NEW_UPDATE;
struct POINTER_LARGE_UPDATE;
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

// The largest colour and new pointer (TS_COLORPOINTERATTRIBUTE) and the largest large pointer
// (TS_LARGEPOINTERATTRIBUTE).
constexpr uint32_t kMaxColorPointerSize = 96;
constexpr uint32_t kMaxLargePointerSize = 384;

// The shape of a colour pointer update (24-bit XOR mask), a new pointer update (its xorBpp) and
// a large pointer update. False, with the shape left empty, when the update is refused.
bool shapeFromColorUpdate(const POINTER_COLOR_UPDATE& update, uint32_t xorBpp, RDPPointerShape* shape);
bool shapeFromNewUpdate(const POINTER_NEW_UPDATE& update, RDPPointerShape* shape);
bool shapeFromLargeUpdate(const POINTER_LARGE_UPDATE& update, RDPPointerShape* shape);

// The shape as a bitmap of the format (KBitmapFormatBGRA32 or KBitmapFormatRGBA32; alpha from the
// masks: transparent where the AND bit is set over black). Null for a shape the conversion
// refuses. The palette of 8-bit shapes comes from the context.
KSmartPtr<KBitmap> imageOfShape(const RDPPointerShape& shape, const rdp_color_conv* context, int32_t format);

}  // namespace RDPPointer

// The session's cached pointer shapes, by cache index (TS_POINTER_CAPABILITYSET pointerCacheSize
// entries). Used on the connection thread only.
class RDPPointerCache {
public:
    explicit RDPPointerCache(uint32_t size = 0);
    uint32_t size() const { return uint32_t(m_entries.size()); }
    // False for an index outside the cache (nothing stored).
    bool put(uint32_t index, const RDPPointerShape& shape);
    // Null for an index outside the cache or one never filled.
    const RDPPointerShape* get(uint32_t index) const;

private:
    std::vector<RDPPointerShape> m_entries;
};
