// What changed in a picture as a few rectangles: two small changes far apart stay two, so that
// whoever draws or presents them pays for their pixels and not for the area between them.
// Rectangles that overlap or lie close enough that one covering both costs little more are
// united; past `kGLDamageMaxRects` the two whose union adds the least area are united.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "scene/KMatrix.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

constexpr size_t kGLDamageMaxRects = 8;

// Pixels moved within a picture: what lay at `source` now lies at `destination`, of the same size.
struct KGLDamageMove {
    KIntRect source;
    KIntRect destination;
};

// How a sprite was last drawn into the window: the matrix and viewport it drew with and the size
// of what it drew, in its own pixels.
struct KGLDamageDrawing {
    bool valid = false;
    KMatrix mvp;
    int32_t viewport[4] = {0, 0, 0, 0};
    KIntSize area{0, 0};

    // Records a drawing (`drawn`: into the window, where its pixels can be told); true when it
    // lands elsewhere than the last one, or either cannot be told, so that all of it changed.
    bool record(bool drawn, const KMatrix& matrix, const int32_t port[4], KIntSize size) {
        const bool moved = !valid || !drawn || std::memcmp(mvp.m, matrix.m, sizeof matrix.m) != 0 ||
                           std::memcmp(viewport, port, sizeof viewport) != 0 || area.width != size.width ||
                           area.height != size.height;
        valid = drawn;
        mvp = matrix;
        std::memcpy(viewport, port, sizeof viewport);
        area = size;
        return moved;
    }
};

inline bool kglDamageIsEmpty(const KIntRect& rect) { return rect.width <= 0 || rect.height <= 0; }

inline int64_t kglDamageArea(const KIntRect& rect) { return kglDamageIsEmpty(rect) ? 0 : rect.width * rect.height; }

inline bool kglDamageContains(const KIntRect& outer, const KIntRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The smallest rectangle around all of them; empty for none.
inline KIntRect kglDamageBounds(const std::vector<KIntRect>& region) {
    KIntRect bounds{0, 0, 0, 0};
    for (const KIntRect& rect : region)
        if (!kglDamageIsEmpty(rect))
            bounds = kglDamageIsEmpty(bounds) ? rect : KIntRect::unionRect(bounds, rect);
    return bounds;
}

inline int64_t kglDamageTotalArea(const std::vector<KIntRect>& region) {
    int64_t total = 0;
    for (const KIntRect& rect : region)
        total += kglDamageArea(rect);
    return total;
}

// The rectangles of `region` less `cut`, exactly: each rectangle `cut` reaches gives way to the
// at most four pieces of it around `cut`.
inline void kglDamageSubtract(std::vector<KIntRect>& region, const KIntRect& cut) {
    if (kglDamageIsEmpty(cut))
        return;
    std::vector<KIntRect> left;
    for (const KIntRect& rect : region) {
        const KIntRect inside = KIntRect::intersection(rect, cut);
        if (kglDamageIsEmpty(inside)) {
            left.push_back(rect);
            continue;
        }
        const int64_t right = rect.x + rect.width, bottom = rect.y + rect.height;
        const int64_t insideRight = inside.x + inside.width, insideBottom = inside.y + inside.height;
        const KIntRect pieces[4] = {{rect.x, rect.y, rect.width, inside.y - rect.y},
                                    {rect.x, insideBottom, rect.width, bottom - insideBottom},
                                    {rect.x, inside.y, inside.x - rect.x, inside.height},
                                    {insideRight, inside.y, right - insideRight, inside.height}};
        for (const KIntRect& piece : pieces)
            if (!kglDamageIsEmpty(piece))
                left.push_back(piece);
    }
    region.swap(left);
}

// Adds the rectangle, uniting it with those it overlaps or nearly touches.
inline void kglDamageAdd(std::vector<KIntRect>& region, KIntRect rect) {
    if (kglDamageIsEmpty(rect))
        return;
    // A union that adds at most this many pixels to the two is cheaper than a second rectangle
    // (each costs a read back and a request of its own).
    constexpr int64_t kSlack = 64 * 64;
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < region.size(); ++i) {
            const KIntRect both = KIntRect::unionRect(region[i], rect);
            if (kglDamageContains(region[i], rect))
                return;
            if (kglDamageArea(both) <= kglDamageArea(region[i]) + kglDamageArea(rect) + kSlack) {
                rect = both;
                region.erase(region.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    region.push_back(rect);
    while (region.size() > kGLDamageMaxRects) {
        size_t bestA = 0, bestB = 1;
        int64_t bestCost = -1;
        for (size_t a = 0; a < region.size(); ++a)
            for (size_t b = a + 1; b < region.size(); ++b) {
                const int64_t cost = kglDamageArea(KIntRect::unionRect(region[a], region[b])) -
                                     kglDamageArea(region[a]) - kglDamageArea(region[b]);
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        const KIntRect both = KIntRect::unionRect(region[bestA], region[bestB]);
        region.erase(region.begin() + std::ptrdiff_t(bestB));
        region.erase(region.begin() + std::ptrdiff_t(bestA));
        kglDamageAdd(region, both);
    }
}

inline void kglDamageAddAll(std::vector<KIntRect>& region, const std::vector<KIntRect>& more) {
    for (const KIntRect& rect : more)
        kglDamageAdd(region, rect);
}
