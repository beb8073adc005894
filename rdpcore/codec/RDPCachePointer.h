// The pointer shapes of an RDP session as the server defines them (colour and new pointer
// updates), the cache they are kept in by index, and the pointer-update functions that fill it
// and show a shape through the session's pointer operations (MRDPPointerCallbacks in the
// graphics table). Converting a shape into an image is the session's part.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <vector>

struct rdpContext;
struct rdpGraphics;
struct rdpSettings;
struct rdpUpdate;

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
// The session's pointer operations, when the graphics table has them.
void pointer_new_call(rdpGraphics* graphics, rdpPointer* pointer);
void pointer_set_null_call(rdpGraphics* graphics);
void pointer_set_default_call(rdpGraphics* graphics);

K_CLASS_STATICS(rdpPointerCache);

class rdpPointerCache : public KInherits<KObject, rdpPointerCache_statics::typeNameVal> {
public:
    // pointerCacheSize entries of the settings.
    rdpPointerCache(rdpSettings* settings, rdpContext* context);
    ~rdpPointerCache() override;
    rdpPointerCache(const rdpPointerCache&) = delete;
    rdpPointerCache& operator=(const rdpPointerCache&) = delete;

    uint32_t size() const { return uint32_t(m_entries.size()); }
    // The pointer at the index, null for a slot never filled; null with a log line outside the
    // cache.
    rdpPointer* get(uint32_t index);
    // Deletes the previous pointer (masks and object) and stores this one. False with a log line
    // outside the cache; the pointer is then deleted.
    bool put(uint32_t index, rdpPointer* pointer);

private:
    std::vector<rdpPointer*> m_entries;
};

// Stores the pointer (taken over) at the index of the context's pointer cache and shows it through
// the graphics table's pointer operations. A pointer for an index outside the cache is shown and
// then deleted, with the cache's log line; without a pointer cache it is only deleted.
void pointer_cache_store_and_show(rdpContext* context, uint32_t cacheIndex, rdpPointer* pointer);

// Fills the update table's pointer functions (position, system, colour, new, cached). They find
// the pointer cache in the context's cache set and the session's pointer operations in its
// graphics table. Nothing is installed for large pointers.
void pointer_cache_register_callbacks(rdpUpdate* update);
