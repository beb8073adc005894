// The pointer shape the graphics table's pointer operations (MRDPPointerCallbacks) are given, as
// the server defines it in its colour and new pointer updates. Converting a shape into an image
// is the session's part.
#pragma once

#include <cstdint>

// A pointer shape: both masks (malloc'ed, owned) as the update carried them, the hot spot, the
// size and the XOR mask's depth.
struct rdpPointer {
    rdpPointer() = default;
    rdpPointer(const rdpPointer&) = delete;
    rdpPointer& operator=(const rdpPointer&) = delete;
    ~rdpPointer();

    uint32_t lengthXorMask = 0;
    uint8_t* xorMaskData = nullptr;
    uint32_t lengthAndMask = 0;
    uint8_t* andMaskData = nullptr;
    uint32_t xPos = 0;
    uint32_t yPos = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t xorBpp = 0;
};

void pointer_free_masks(rdpPointer* pointer);
// Frees the masks and clears every field.
void pointer_reset(rdpPointer* pointer);
// Copy the mask when both data and length are given; otherwise the mask is left empty.
void pointer_set_xor_mask(rdpPointer* pointer, const uint8_t* data, uint32_t length);
void pointer_set_and_mask(rdpPointer* pointer, const uint8_t* data, uint32_t length);
