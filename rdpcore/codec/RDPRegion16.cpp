#include "RDPRegion16.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The one block every empty region shares; its size of 0 keeps it from being freed.
REGION16_DATA emptyBlock = {0, 0};

[[noreturn]] void regionCheckFailed(const char* function, const char* condition) {
    std::fprintf(stderr, "%s: assertion failed: %s\n", function, condition);
    std::abort();
}

// Each operation names itself by its C signature, the truth-valued ones with BOOL, so that the
// message reads the same whatever the compiler makes of the C++ declaration.
#define REGION16_CHECK(cond)                                                                                           \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            regionCheckFailed(kOperation, #cond);                                                                      \
        }                                                                                                              \
    } while (0)

RECTANGLE_16* blockRects(REGION16_DATA* block) { return reinterpret_cast<RECTANGLE_16*>(block + 1); }

uint64_t blockBytes(uint64_t count) { return sizeof(REGION16_DATA) + count * sizeof(RECTANGLE_16); }

REGION16_DATA* allocBlock(uint64_t capacity) {
    auto* block = static_cast<REGION16_DATA*>(std::malloc(blockBytes(capacity)));
    if (block) {
        block->size = blockBytes(capacity);
        block->nbRects = 0;
    }
    return block;
}

void freeBlock(REGION16_DATA* block) {
    if (block && block->size != 0) {
        std::free(block);
    }
}

// Shrinks an allocated block to its count; null (the block freed) when that fails.
REGION16_DATA* shrinkBlock(REGION16_DATA* block) {
    const uint64_t bytes = blockBytes(block->nbRects);
    auto* shrunk = static_cast<REGION16_DATA*>(std::realloc(block, bytes));
    if (!shrunk) {
        std::free(block);
        return nullptr;
    }
    shrunk->size = bytes;
    return shrunk;
}

void addRect(REGION16_DATA* block, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    RECTANGLE_16& r = blockRects(block)[block->nbRects++];
    r = {left, top, right, bottom};
}

// One past the last rectangle of the band that starts at band.
const RECTANGLE_16* bandEnd(const RECTANGLE_16* band, const RECTANGLE_16* end) {
    const RECTANGLE_16* r = band;
    while (r < end && r->top == band->top) {
        r++;
    }
    return r;
}

void copyBand(REGION16_DATA* block, const RECTANGLE_16* band, const RECTANGLE_16* end, uint16_t top, uint16_t bottom) {
    for (const RECTANGLE_16* r = band; r < end; r++) {
        addRect(block, r->left, top, r->right, bottom);
    }
}

// The band's rectangles between top and bottom, with u merged in: rectangles that touch u on
// its left join it; one that starts exactly where u ends stays apart.
void copyBandMerged(REGION16_DATA* block, const RECTANGLE_16* band, const RECTANGLE_16* end, const RECTANGLE_16* u,
                    uint16_t top, uint16_t bottom) {
    const RECTANGLE_16* r = band;
    while (r < end && r->right < u->left) {
        addRect(block, r->left, top, r->right, bottom);
        r++;
    }
    const uint16_t left = (r < end && r->left < u->left) ? r->left : u->left;
    while (r < end && r->right < u->right) {
        r++;
    }
    uint16_t right = u->right;
    if (r < end && r->left < u->right) {
        right = r->right;
        r++;
    }
    addRect(block, left, top, right, bottom);
    copyBand(block, r, end, top, bottom);
}

bool rectInsideBand(const RECTANGLE_16* band, const RECTANGLE_16* end, const RECTANGLE_16* rect) {
    if (band->top > rect->top || rect->bottom > band->bottom) {
        return false;
    }
    for (const RECTANGLE_16* r = band; r < end && r->left <= rect->left; r++) {
        if (r->right >= rect->right) {
            return true;
        }
    }
    return false;
}

bool sameColumns(const RECTANGLE_16* a, const RECTANGLE_16* aEnd, const RECTANGLE_16* b, const RECTANGLE_16* bEnd) {
    if (aEnd - a != bEnd - b) {
        return false;
    }
    for (; a < aEnd; a++, b++) {
        if (a->left != b->left || a->right != b->right) {
            return false;
        }
    }
    return true;
}

// Merges touching bands with the same columns; false (the region emptied) when the block could
// not be shrunk afterwards.
bool mergeBands(REGION16* region) {
    REGION16_DATA* block = region->data;
    if (block->size == 0 || block->nbRects < 2) {
        return true;
    }
    RECTANGLE_16* rects = blockRects(block);
    uint64_t count = block->nbRects;
    uint64_t bandStart = 0;
    bool removed = false;
    while (bandStart < count) {
        uint64_t bandStop = bandStart;
        while (bandStop < count && rects[bandStop].top == rects[bandStart].top) {
            bandStop++;
        }
        if (bandStop >= count) {
            break;
        }
        uint64_t nextStop = bandStop;
        while (nextStop < count && rects[nextStop].top == rects[bandStop].top) {
            nextStop++;
        }
        if (rects[bandStart].bottom == rects[bandStop].top &&
            sameColumns(rects + bandStart, rects + bandStop, rects + bandStop, rects + nextStop)) {
            const uint16_t bottom = rects[bandStop].bottom;
            for (uint64_t i = bandStart; i < bandStop; i++) {
                rects[i].bottom = bottom;
            }
            std::memmove(rects + bandStop, rects + nextStop, (count - nextStop) * sizeof(RECTANGLE_16));
            count -= nextStop - bandStop;
            removed = true;
            continue;  // compare the grown band with its new successor
        }
        bandStart = bandStop;
    }
    block->nbRects = count;
    if (removed) {
        REGION16_DATA* shrunk = shrinkBlock(block);
        if (!shrunk) {
            region->data = &emptyBlock;
            region->extents = {0, 0, 0, 0};
            return false;
        }
        region->data = shrunk;
    }
    return true;
}

}  // namespace

bool rectangle16_is_empty(const RECTANGLE_16* rect) { return rect->left >= rect->right || rect->top >= rect->bottom; }

bool rectangles16_intersection(const RECTANGLE_16* a, const RECTANGLE_16* b, RECTANGLE_16* dst) {
    const RECTANGLE_16 r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                            std::min(a->bottom, b->bottom)};
    if (dst) {
        *dst = r;
    }
    return r.left < r.right && r.top < r.bottom;
}

void region16_init(REGION16* region) {
    static const char* const kOperation = "void region16_init(REGION16*)";
    REGION16_CHECK(region);
    region->extents = {0, 0, 0, 0};
    region->data = &emptyBlock;
}

uint64_t region16_n_rects(const REGION16* region) {
    static const char* const kOperation = "uint64_t region16_n_rects(const REGION16*)";
    REGION16_CHECK(region);
    REGION16_CHECK(region->data);
    return region->data->nbRects;
}

const RECTANGLE_16* region16_rects(const REGION16* region, uint64_t* nbRects) {
    static const char* const kOperation = "const RECTANGLE_16* region16_rects(const REGION16*, uint64_t*)";
    REGION16_CHECK(region);
    if (!region->data || region->data->nbRects == 0) {
        if (nbRects) {
            *nbRects = 0;
        }
        return nullptr;
    }
    if (nbRects) {
        *nbRects = region->data->nbRects;
    }
    return blockRects(region->data);
}

const RECTANGLE_16* region16_extents(const REGION16* region) {
    static const char* const kOperation = "const RECTANGLE_16* region16_extents(const REGION16*)";
    REGION16_CHECK(region);
    return &region->extents;
}

bool region16_is_empty(const REGION16* region) {
    static const char* const kOperation = "BOOL region16_is_empty(const REGION16*)";
    REGION16_CHECK(region);
    REGION16_CHECK(region->data);
    return region->data->nbRects == 0;
}

void region16_clear(REGION16* region) {
    static const char* const kOperation = "void region16_clear(REGION16*)";
    REGION16_CHECK(region);
    REGION16_CHECK(region->data);
    freeBlock(region->data);
    region->extents = {0, 0, 0, 0};
    region->data = &emptyBlock;
}

bool region16_copy(REGION16* dst, const REGION16* src) {
    static const char* const kOperation = "BOOL region16_copy(REGION16*, const REGION16*)";
    REGION16_CHECK(dst);
    REGION16_CHECK(dst->data);
    REGION16_CHECK(src);
    REGION16_CHECK(src->data);
    if (dst == src) {
        return true;
    }
    dst->extents = src->extents;
    freeBlock(dst->data);
    if (src->data->size == 0) {
        dst->data = &emptyBlock;
        return true;
    }
    auto* block = static_cast<REGION16_DATA*>(std::malloc(src->data->size));
    dst->data = block;
    if (!block) {
        return false;
    }
    std::memcpy(block, src->data, src->data->size);
    return true;
}

bool region16_union_rect(REGION16* dst, const REGION16* src, const RECTANGLE_16* rect) {
    static const char* const kOperation = "BOOL region16_union_rect(REGION16*, const REGION16*, const RECTANGLE_16*)";
    REGION16_CHECK(src);
    REGION16_CHECK(src->data);
    REGION16_CHECK(dst);
    REGION16_CHECK(rect);
    // A rectangle that covers nothing leaves the source as it is.
    if (rectangle16_is_empty(rect)) {
        return dst == src || region16_copy(dst, src);
    }
    const uint64_t srcCount = src->data->nbRects;
    if (srcCount == 0) {
        REGION16_DATA* block = allocBlock(1);
        if (dst->data) {
            freeBlock(dst->data);
        }
        dst->data = block;
        if (!block) {
            return false;
        }
        dst->extents = *rect;
        addRect(block, rect->left, rect->top, rect->right, rect->bottom);
        return true;
    }
    // Each band yields at most three copies of its rectangles, one merged rectangle and one gap.
    REGION16_DATA* block = allocBlock(5 * srcCount + 4);
    if (!block) {
        return false;
    }
    const RECTANGLE_16 ext = src->extents;
    if (rect->top < ext.top) {
        addRect(block, rect->left, rect->top, rect->right, std::min(ext.top, rect->bottom));
    }
    const RECTANGLE_16* end = blockRects(src->data) + srcCount;
    const RECTANGLE_16* band = blockRects(src->data);
    while (band < end) {
        const RECTANGLE_16* stop = bandEnd(band, end);
        const uint16_t bandTop = band->top;
        const uint16_t bandBottom = band->bottom;
        uint16_t gapTop;
        if (bandBottom <= rect->top || rect->bottom <= bandTop || rectInsideBand(band, stop, rect)) {
            copyBand(block, band, stop, bandTop, bandBottom);
            gapTop = rect->top;
        } else {
            uint16_t mergeTop = bandTop;
            if (rect->top > bandTop) {
                copyBand(block, band, stop, bandTop, rect->top);
                mergeTop = rect->top;
            }
            const uint16_t mergeBottom = rect->bottom < bandBottom ? rect->bottom : bandBottom;
            copyBandMerged(block, band, stop, rect, mergeTop, mergeBottom);
            if (rect->bottom < bandBottom) {
                copyBand(block, band, stop, rect->bottom, bandBottom);
            }
            gapTop = bandBottom;
        }
        if (stop < end && stop->top != bandBottom && rect->bottom > bandBottom && rect->top < stop->top) {
            addRect(block, rect->left, gapTop, rect->right, std::min(stop->top, rect->bottom));
        }
        band = stop;
    }
    if (ext.bottom < rect->bottom) {
        addRect(block, rect->left, std::max(ext.bottom, rect->top), rect->right, rect->bottom);
    }
    if (dst == src) {
        freeBlock(dst->data);
    } else if (dst->data) {
        freeBlock(dst->data);
    }
    dst->extents = {std::min(ext.left, rect->left), std::min(ext.top, rect->top), std::max(ext.right, rect->right),
                    std::max(ext.bottom, rect->bottom)};
    dst->data = shrinkBlock(block);
    if (!dst->data) {
        return false;
    }
    return mergeBands(dst);
}

bool region16_intersects_rect(const REGION16* src, const RECTANGLE_16* rect) {
    static const char* const kOperation = "BOOL region16_intersects_rect(const REGION16*, const RECTANGLE_16*)";
    REGION16_CHECK(src);
    REGION16_CHECK(src->data);
    REGION16_CHECK(rect);
    const uint64_t count = src->data->nbRects;
    if (count == 0) {
        return false;
    }
    if (count == 1) {
        return rectangles16_intersection(&src->extents, rect, nullptr);
    }
    if (!rectangles16_intersection(&src->extents, rect, nullptr)) {
        return false;
    }
    const RECTANGLE_16* r = blockRects(src->data);
    const RECTANGLE_16* end = r + count;
    for (; r < end && r->top < rect->bottom; r++) {
        if (rectangles16_intersection(r, rect, nullptr)) {
            return true;
        }
    }
    return false;
}

bool region16_intersect_rect(REGION16* dst, const REGION16* src, const RECTANGLE_16* rect) {
    static const char* const kOperation =
        "BOOL region16_intersect_rect(REGION16*, const REGION16*, const RECTANGLE_16*)";
    REGION16_CHECK(src);
    REGION16_CHECK(src->data);
    REGION16_CHECK(dst);
    REGION16_CHECK(rect);
    const uint64_t count = src->data->nbRects;
    if (count == 0) {
        region16_clear(dst);
        return true;
    }
    if (count == 1) {
        RECTANGLE_16 common;
        const bool hit = rectangles16_intersection(&src->extents, rect, &common);
        region16_clear(dst);
        return !hit || region16_union_rect(dst, dst, &common);
    }
    REGION16_DATA* block = allocBlock(count);
    if (!block) {
        return false;
    }
    RECTANGLE_16 ext = {0, 0, 0, 0};
    const RECTANGLE_16* r = blockRects(src->data);
    const RECTANGLE_16* end = r + count;
    for (; r < end && r->top < rect->bottom; r++) {
        RECTANGLE_16 common;
        if (!rectangles16_intersection(r, rect, &common)) {
            continue;
        }
        addRect(block, common.left, common.top, common.right, common.bottom);
        if (rectangle16_is_empty(&ext)) {
            ext = common;
        } else {
            ext = {std::min(ext.left, common.left), std::min(ext.top, common.top), std::max(ext.right, common.right),
                   std::max(ext.bottom, common.bottom)};
        }
    }
    freeBlock(dst->data);
    dst->extents = ext;
    dst->data = shrinkBlock(block);
    if (!dst->data) {
        return false;
    }
    return mergeBands(dst);
}

void region16_uninit(REGION16* region) {
    static const char* const kOperation = "void region16_uninit(REGION16*)";
    REGION16_CHECK(region);
    if (region->data) {
        freeBlock(region->data);
        region->data = nullptr;
    }
}
