/*
 * Tests a region type that stores an area as a list of rectangles sorted in horizontal bands.
 * Fixed cases pin the exact list that a series of unions produces, and random ones compare the
 * region with a bitmap that is updated alongside it. After each random step expectMatches checks
 * both the covered pixels and the form of the list, since two lists can cover the same area.
 * Regions follow an init, use, uninit order, and the death tests require that using one after its
 * release stops the program.
 */
#include "RDPRegion16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// Beside the type, where the standard algorithms find it.
static bool operator==(const RECTANGLE_16& a, const RECTANGLE_16& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

using Rects = std::vector<RECTANGLE_16>;

// Copies the list, so the result stays valid when the region is changed or released. An empty
// region may give a null pointer with a count of 0, which yields an empty vector.
Rects rectsOf(const REGION16& region) {
    uint64_t n = 0;
    const RECTANGLE_16* r = region16_rects(&region, &n);
    return Rects(r, r + n);
}

// The reference: a bitmap of covered pixels on a small canvas.
constexpr int kSide = 48;

// One flag a pixel, row by row. Rectangles include left and top but not right and bottom, so {0,
// 0, 10, 10} covers 100 pixels and an empty or reversed one covers none.
struct Pixels {
    std::vector<bool> on = std::vector<bool>(kSide * kSide, false);
    void fill(const RECTANGLE_16& r, bool value) {
        for (int y = r.top; y < r.bottom && y < kSide; y++) {
            for (int x = r.left; x < r.right && x < kSide; x++) {
                on[size_t(y * kSide + x)] = value;
            }
        }
    }
    // Clears everything outside the rectangle, the bitmap's form of an intersection. With an empty
    // rectangle every pixel counts as outside and the whole bitmap is cleared.
    void clip(const RECTANGLE_16& r) {
        for (int y = 0; y < kSide; y++) {
            for (int x = 0; x < kSide; x++) {
                if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
                    on[size_t(y * kSide + x)] = false;
                }
            }
        }
    }
};

// Coverage equal to the reference, and every invariant of the rectangle list: sorted, banded,
// no overlap, no touching bands with equal columns, extents the bounding box.
void expectMatches(const REGION16& region, const Pixels& ref) {
    const Rects rects = rectsOf(region);
    Pixels got;
    RECTANGLE_16 box = {0, 0, 0, 0};
    for (size_t i = 0; i < rects.size(); i++) {
        const RECTANGLE_16& r = rects[i];
        ASSERT_LT(r.left, r.right);
        ASSERT_LT(r.top, r.bottom);
        for (int y = r.top; y < r.bottom; y++) {
            for (int x = r.left; x < r.right; x++) {
                // Tested before the flag is set: a pixel already on means that two rectangles
                // share it, which the final coverage comparison could not reveal.
                ASSERT_FALSE(got.on[size_t(y * kSide + x)]) << "overlap at " << x << "," << y;
                got.on[size_t(y * kSide + x)] = true;
            }
        }
        if (i == 0) {
            box = r;
        } else {
            const RECTANGLE_16& p = rects[i - 1];
            // The same top means the same band: the bottoms must agree and the rectangles run left
            // to right. Touching neighbours are allowed (right equal to the next left), as one of
            // the fixed union cases shows.
            if (p.top == r.top) {
                EXPECT_EQ(p.bottom, r.bottom);
                EXPECT_LE(p.right, r.left);
            } else {
                // A new band starts at or below the previous one's bottom, which also proves the
                // order from top to bottom.
                EXPECT_LE(p.bottom, r.top);
            }
            box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
        }
    }
    // No two touching bands with equal columns.
    size_t a = 0;
    while (a < rects.size()) {
        // Rectangles a to b - 1 form one band and b to c - 1 the next. For the last band b reaches
        // the end, and the bound in the condition below prevents a read past the list.
        size_t b = a;
        while (b < rects.size() && rects[b].top == rects[a].top) {
            b++;
        }
        size_t c = b;
        while (c < rects.size() && rects[c].top == rects[b].top) {
            c++;
        }
        // Only bands that touch and have equally many rectangles can be merged. {0, 0, 10, 10}
        // followed by {0, 10, 10, 20} would fail here, as it should be the single {0, 0, 10, 20}.
        if (b < rects.size() && rects[a].bottom == rects[b].top && c - b == b - a) {
            bool same = true;
            for (size_t i = 0; i < b - a; i++) {
                same = same && rects[a + i].left == rects[b + i].left && rects[a + i].right == rects[b + i].right;
            }
            EXPECT_FALSE(same) << "unmerged bands at " << rects[b].top;
        }
        a = b;
    }
    EXPECT_TRUE(got.on == ref.on);
    // The extents of an empty region are left to the intersection test, which expects all zeros.
    if (!rects.empty()) {
        EXPECT_TRUE(*region16_extents(&region) == box);
    }
}

struct UnionCase {
    const char* name;
    Rects inputs;
    Rects expected;
};

// The list depends on the order of the unions: a rectangle added at the right edge of its
// neighbour is joined to it, while one added at the left stays separate, though the pixels are the
// same. In the overlap case, rows 0 to 5 hold columns 0 to 10, rows 5 to 10 hold 0 to 15 and rows
// 10 to 15 hold 5 to 15.
TEST(RDPRegion16Test, UnionsGiveTheDocumentedRectangles) {
    const UnionCase cases[] = {
        {"left then touching right", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"right then touching left", {{10, 0, 20, 10}, {0, 0, 10, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"stacked bands merge", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {"overlap gives three bands",
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"inside changes nothing", {{0, 0, 20, 20}, {5, 5, 10, 10}}, {{0, 0, 20, 20}}},
        {"gap between bands filled",
         {{0, 0, 10, 5}, {0, 10, 10, 15}, {2, 0, 4, 15}},
         {{0, 0, 10, 5}, {2, 5, 4, 10}, {0, 10, 10, 15}}},
        {"empty rectangle ignored", {{0, 0, 10, 10}, {3, 3, 3, 9}}, {{0, 0, 10, 10}}},
        {"reversed rectangle ignored", {{0, 0, 10, 10}, {9, 9, 3, 3}}, {{0, 0, 10, 10}}},
        {"far edges of the coordinate range",
         {{65530, 0, 65535, 10}, {0, 0, 10, 10}, {0, 65530, 65535, 65535}},
         {{0, 0, 10, 10}, {65530, 0, 65535, 10}, {0, 65530, 65535, 65535}}},
    };
    for (const UnionCase& c : cases) {
        SCOPED_TRACE(c.name);
        REGION16 region;
        region16_init(&region);
        for (const RECTANGLE_16& r : c.inputs) {
            // Source and destination are the same region, so the operation must finish reading the
            // old list before replacing it.
            ASSERT_TRUE(region16_union_rect(&region, &region, &r));
        }
        EXPECT_TRUE(rectsOf(region) == c.expected);
        region16_uninit(&region);
    }
}

TEST(RDPRegion16Test, IntersectionsAndTests) {
    REGION16 region;
    region16_init(&region);
    const RECTANGLE_16 a = {0, 0, 10, 10};
    const RECTANGLE_16 b = {20, 20, 30, 30};
    ASSERT_TRUE(region16_union_rect(&region, &region, &a));
    ASSERT_TRUE(region16_union_rect(&region, &region, &b));
    // This lies inside the region's bounding box (0 to 30) but in the gap between the two squares,
    // so a test against the extents alone would wrongly report a hit.
    const RECTANGLE_16 miss = {12, 12, 18, 18};
    const RECTANGLE_16 hit = {5, 5, 25, 25};
    EXPECT_FALSE(region16_intersects_rect(&region, &miss));
    EXPECT_TRUE(region16_intersects_rect(&region, &hit));

    REGION16 out;
    region16_init(&out);
    ASSERT_TRUE(region16_intersect_rect(&out, &region, &hit));
    EXPECT_TRUE(rectsOf(out) == (Rects{{5, 5, 10, 10}, {20, 20, 25, 25}}));
    EXPECT_TRUE(*region16_extents(&out) == (RECTANGLE_16{5, 5, 25, 25}));

    // The output still holds two rectangles from the call before. They must be replaced, not added
    // to, and the extents must return to zero.
    ASSERT_TRUE(region16_intersect_rect(&out, &region, &miss));
    EXPECT_TRUE(region16_is_empty(&out));
    EXPECT_TRUE(*region16_extents(&out) == (RECTANGLE_16{0, 0, 0, 0}));

    REGION16 copy;
    region16_init(&copy);
    ASSERT_TRUE(region16_copy(&copy, &region));
    EXPECT_TRUE(rectsOf(copy) == rectsOf(region));
    // Clearing empties the region but leaves it usable, unlike uninit: the queries below still
    // work on it. The 7 in n shows that the count is written even when there is no list.
    region16_clear(&copy);
    uint64_t n = 7;
    EXPECT_EQ(region16_rects(&copy, &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(region16_is_empty(&copy));
    region16_uninit(&copy);
    region16_uninit(&out);
    region16_uninit(&region);
}

TEST(RDPRegion16Test, RandomRegionsMatchAPixelReference) {
    std::mt19937 rng(1234);
    // Coordinates are capped at kSide to suit the bitmap. A length of 0 is possible, so empty
    // rectangles turn up both in the unions and as probes.
    auto randomRect = [&rng]() {
        std::uniform_int_distribution<int> pos(0, kSide - 1);
        const int x0 = pos(rng);
        const int y0 = pos(rng);
        std::uniform_int_distribution<int> len(0, 20);
        return RECTANGLE_16{uint16_t(x0), uint16_t(y0), uint16_t(std::min(kSide, x0 + len(rng))),
                            uint16_t(std::min(kSide, y0 + len(rng)))};
    };
    for (int trial = 0; trial < 300; trial++) {
        SCOPED_TRACE(trial);
        REGION16 region;
        region16_init(&region);
        Pixels ref;
        // From 1 to 25 unions, which repeats every 25 trials with other rectangles.
        const int unions = 1 + trial % 25;
        for (int i = 0; i < unions; i++) {
            const RECTANGLE_16 r = randomRect();
            // Alternate between writing into the source and into a second region.
            if (i % 2 == 0) {
                ASSERT_TRUE(region16_union_rect(&region, &region, &r));
            } else {
                REGION16 other;
                region16_init(&other);
                ASSERT_TRUE(region16_union_rect(&other, &region, &r));
                // The old region is released only after the union has read it. The plain
                // assignment then hands other's list over to region, so other must not be released
                // too, or the same list would be freed twice.
                region16_uninit(&region);
                region = other;
            }
            ref.fill(r, true);
            ASSERT_NO_FATAL_FAILURE(expectMatches(region, ref));
        }
        const RECTANGLE_16 probe = randomRect();
        bool anyCovered = false;
        for (int y = probe.top; y < probe.bottom; y++) {
            for (int x = probe.left; x < probe.right; x++) {
                anyCovered = anyCovered || ref.on[size_t(y * kSide + x)];
            }
        }
        // Asked before the intersection, which overwrites the region with the clipped result. An
        // empty probe visits no pixel, so the expected answer is false.
        EXPECT_EQ(region16_intersects_rect(&region, &probe), anyCovered);
        ASSERT_TRUE(region16_intersect_rect(&region, &region, &probe));
        ref.clip(probe);
        ASSERT_NO_FATAL_FAILURE(expectMatches(region, ref));
        region16_uninit(&region);
    }
}

TEST(RDPRegion16Test, UsingAReleasedRegionStopsTheProgram) {
    REGION16 region;
    region16_init(&region);
    region16_uninit(&region);
    const RECTANGLE_16 r = {0, 0, 1, 1};
    // EXPECT_DEATH runs the call in a child process and searches its error output for the pattern,
    // so the test program itself carries on.
    EXPECT_DEATH(region16_union_rect(&region, &region, &r), "src->data");
}

// The stop message names the operation by its C signature and the condition that failed.
TEST(RDPRegion16Test, AStoppedOperationNamesItsSignatureAndCondition) {
    REGION16 released;
    region16_init(&released);
    region16_uninit(&released);
    REGION16 live;
    region16_init(&live);
    const RECTANGLE_16 r = {0, 0, 1, 1};
    struct Case {
        const char* name;
        // One signature for all the operations: the released region, a live one and a rectangle,
        // of which each lambda uses what it needs. The lambdas capture nothing and therefore
        // convert to a plain function pointer.
        void (*call)(REGION16*, REGION16*, const RECTANGLE_16*);
        const char* message;
    };
    // The messages are regular expressions, hence the escaped brackets and asterisks. In intersect
    // and copy the destination is the live region, so the failure can only come from the released
    // source.
    const Case cases[] = {
        {"init", [](REGION16*, REGION16*, const RECTANGLE_16*) { region16_init(nullptr); },
         "void region16_init\\(REGION16\\*\\): assertion failed: region"},
        {"union", [](REGION16* gone, REGION16*, const RECTANGLE_16* rect) { region16_union_rect(gone, gone, rect); },
         "BOOL region16_union_rect\\(REGION16\\*, const REGION16\\*, const RECTANGLE_16\\*\\): assertion failed: "
         "src->data"},
        {"intersect",
         [](REGION16* gone, REGION16* kept, const RECTANGLE_16* rect) { region16_intersect_rect(kept, gone, rect); },
         "BOOL region16_intersect_rect\\(REGION16\\*, const REGION16\\*, const RECTANGLE_16\\*\\): assertion "
         "failed: src->data"},
        {"intersects",
         [](REGION16* gone, REGION16*, const RECTANGLE_16* rect) { region16_intersects_rect(gone, rect); },
         "BOOL region16_intersects_rect\\(const REGION16\\*, const RECTANGLE_16\\*\\): assertion failed: src->data"},
        {"copy", [](REGION16* gone, REGION16* kept, const RECTANGLE_16*) { region16_copy(kept, gone); },
         "BOOL region16_copy\\(REGION16\\*, const REGION16\\*\\): assertion failed: src->data"},
        {"is_empty", [](REGION16* gone, REGION16*, const RECTANGLE_16*) { region16_is_empty(gone); },
         "BOOL region16_is_empty\\(const REGION16\\*\\): assertion failed: region->data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call dies in its own child process, so the two regions stay as they are here and
        // can serve every case.
        EXPECT_DEATH(c.call(&released, &live, &r), c.message);
    }
    // Only the live region is released; the other was already released at the start.
    region16_uninit(&live);
}

}  // namespace
