/*
 * Exercises sets of indexes stored as sorted records of location and length. Small tables give the
 * starting records, one edit and the exact records expected afterwards, so both the members and
 * their layout are checked. The last test makes thousands of random edits to a set and to a
 * std::set side by side and compares them after each step. Layout matters because neighbouring
 * records are expected to be merged, not merely to hold the right indexes.
 */
#include "core/KIndexSet.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

// Copies the records into pairs, which compare with the literal tables in one expectation.
Ranges ranges(KIndexSet* set) {
    Ranges out;
    for (uint64_t k = 0; k < set->rangeCount(); ++k)
        out.emplace_back(set->ranges()[k].location, set->ranges()[k].length);
    return out;
}

// Adds the ranges one by one in the order given, so building a set already runs the merging code.
KSmartPtr<KMutableIndexSet> setOf(const Ranges& rs) {
    KSmartPtr<KMutableIndexSet> set = KMutableIndexSet::mutableIndexSet();
    for (auto& r : rs)
        set->addIndexesInRange(r.first, r.second);
    return set;
}

TEST(KIndexSet, EmptySetAndDescriptions) {
    KSmartPtr<KIndexSet> empty = KIndexSet::indexSet();
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(empty->firstIndex(), KNotFound);
    EXPECT_EQ(empty->lastIndex(), KNotFound);
    // A new empty set holds one record of length 0, so the text says "in 1 ranges"; a set emptied
    // by removal has no record and says 0.
    EXPECT_EQ(text(empty->description()), "[number of indexes: 0 (in 1 ranges), indexes: ([])");
    KSmartPtr<KMutableIndexSet> set = KMutableIndexSet::mutableIndexSet();
    set->addIndex(5);
    set->addIndex(3);
    // Index 4 fills the gap between the records for 3 and 5, leaving one record of three.
    set->addIndex(4);
    EXPECT_EQ(ranges(set), (Ranges{{3, 3}}));
    EXPECT_EQ(text(set->description()), "[number of indexes: 3 (in 1 ranges), indexes: ([3, 4, 5])");
    EXPECT_EQ(KIndexSet::indexSetWithIndex(7)->firstIndex(), 7u);
    EXPECT_EQ(KIndexSet::indexSetWithIndexesInRange(2, 3)->lastIndex(), 4u);
}

TEST(KIndexSet, AddingMergesTouchingAndOverlappingRanges) {
    struct Row {
        const char* name;
        Ranges added;
        Ranges expected;
    };
    // In "bridging three" the added 1 to 10 meets 0 to 1, 5, and 10 to 11, giving 0 to 11. "At the
    // top" is cut to two indexes, so UINT64_MAX itself is left out. An empty range leaves the
    // initial zero-length record alone.
    const Row rows[] = {
        {"touching", {{10, 5}, {15, 5}}, {{10, 10}}},
        {"touching then one more", {{10, 5}, {15, 5}, {20, 1}}, {{10, 11}}},
        {"apart", {{10, 2}, {0, 2}, {5, 1}}, {{0, 2}, {5, 1}, {10, 2}}},
        {"bridging three", {{0, 2}, {5, 1}, {10, 2}, {1, 10}}, {{0, 12}}},
        {"inside", {{0, 10}, {3, 2}}, {{0, 10}}},
        {"empty range", {{4, 0}}, {{0, 0}}},
        {"at the top", {{UINT64_MAX - 2, 10}}, {{UINT64_MAX - 2, 2}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ranges(setOf(row.added)), row.expected) << row.name;
}

TEST(KIndexSet, RemovingSplitsAndDrops) {
    struct Row {
        const char* name;
        Ranges start;
        uint64_t location, length;
        Ranges expected;
    };
    // Removal may reach outside the set: taking 3 to 6 from 5 to 9 leaves 7 to 9. In "across
    // ranges" 2 to 10 goes, which trims the outer records and drops the middle one.
    const Row rows[] = {
        {"middle", {{0, 10}}, 3, 2, {{0, 3}, {5, 5}}},
        {"front", {{5, 5}}, 3, 4, {{7, 3}}},
        {"all", {{5, 5}}, 3, 7, {}},
        {"tail", {{0, 10}}, 8, 2, {{0, 8}}},
        {"across ranges", {{0, 3}, {5, 3}, {10, 3}}, 2, 9, {{0, 2}, {11, 2}}},
        {"nothing there", {{0, 3}}, 5, 3, {{0, 3}}},
        {"length 0", {{0, 3}}, 1, 0, {{0, 3}}},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMutableIndexSet> set = setOf(row.start);
        set->removeIndexesInRange(row.location, row.length);
        EXPECT_EQ(ranges(set), row.expected) << row.name;
    }
    KSmartPtr<KMutableIndexSet> all = setOf({{5, 5}});
    all->removeIndexesInRange(3, 7);
    EXPECT_EQ(all->count(), 0u);
    EXPECT_EQ(text(all->description()), "[number of indexes: 0 (in 0 ranges), indexes: ([])");
    // Adding has to work from zero records too, not just from the single empty record of a new
    // set.
    all->addIndex(1);
    EXPECT_EQ(ranges(all), (Ranges{{1, 1}}));
    all->removeAllIndexes();
    EXPECT_EQ(all->rangeCount(), 0u);
}

TEST(KIndexSet, Shifting) {
    struct Row {
        const char* name;
        Ranges start;
        uint64_t at;
        int64_t by;
        Ranges expected;
    };
    // Shifting down overwrites what lies below: in "down dropping indexes" 6 to 9 land on 4 to 7,
    // so the old 4 and 5 are lost and 0 to 7 remain. In "down past zero" the moved 3 to 5 would
    // start at -2; they start at 0 instead and keep their length of three.
    const Row rows[] = {
        {"up inside", {{0, 10}}, 5, 3, {{0, 5}, {8, 5}}},
        {"up past the end", {{0, 10}}, 10, 3, {{0, 10}}},
        {"up before", {{4, 2}, {8, 1}}, 0, 2, {{6, 2}, {10, 1}}},
        {"down closing a gap", {{0, 5}, {8, 5}}, 8, -3, {{0, 10}}},
        {"down dropping indexes", {{0, 10}}, 6, -2, {{0, 8}}},
        {"down past zero", {{2, 4}}, 3, -5, {{0, 3}}},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMutableIndexSet> set = setOf(row.start);
        set->shiftIndexesStartingAtIndex(row.at, row.by);
        EXPECT_EQ(ranges(set), row.expected) << row.name;
    }
}

TEST(KIndexSet, Queries) {
    // The set holds 0, 1 and 5 to 9. The queries below mostly probe the gap from 2 to 4 and the
    // two ends.
    KSmartPtr<KMutableIndexSet> set = setOf({{0, 2}, {5, 5}});
    EXPECT_FALSE(set->containsIndexesInRange(1, 6));
    EXPECT_TRUE(set->containsIndexesInRange(5, 5));
    EXPECT_TRUE(set->containsIndex(7));
    EXPECT_FALSE(set->containsIndex(3));
    EXPECT_FALSE(set->intersectsIndexesInRange(2, 3));
    EXPECT_TRUE(set->intersectsIndexesInRange(2, 4));
    EXPECT_EQ(set->indexLessThanIndex(5), 1u);
    EXPECT_EQ(set->indexLessThanIndex(0), KNotFound);
    EXPECT_EQ(set->indexLessThanIndex(1), 0u);
    EXPECT_EQ(set->indexLessThanIndex(20), 9u);
    EXPECT_EQ(set->indexLessThanOrEqualToIndex(3), 1u);
    EXPECT_EQ(set->indexLessThanOrEqualToIndex(6), 6u);
    EXPECT_EQ(set->indexGreaterThanIndex(1), 5u);
    EXPECT_EQ(set->indexGreaterThanIndex(9), KNotFound);
    EXPECT_EQ(set->indexGreaterThanIndex(5), 6u);
    EXPECT_EQ(set->indexGreaterThanOrEqualToIndex(3), 5u);
    EXPECT_EQ(set->indexGreaterThanOrEqualToIndex(10), KNotFound);
    EXPECT_TRUE(set->containsIndexes(setOf({{0, 1}, {6, 3}})));
    EXPECT_FALSE(set->containsIndexes(setOf({{0, 1}, {9, 2}})));

    uint64_t buffer[16];
    EXPECT_EQ(set->getIndexes(buffer, 3, nullptr), 3u);
    EXPECT_EQ(buffer[2], 5u);
    EXPECT_EQ(set->getIndexes(buffer, 0, nullptr), 0u);
    // The window is read and then updated. With room for two, the call returns 1 and 5 and leaves
    // the window at 6 with length 1, where a next call would go on.
    KRange window = {1, 6};  // indexes 1 to 6
    EXPECT_EQ(set->getIndexes(buffer, 2, &window), 2u);
    EXPECT_EQ(buffer[0], 1u);
    EXPECT_EQ(buffer[1], 5u);
    EXPECT_EQ(window.location, 6u);
    EXPECT_EQ(window.length, 1u);

    KSmartPtr<KMutableIndexSet> same = setOf({{5, 5}, {0, 2}});
    EXPECT_TRUE(set->isEqualToIndexSet(same));
    // isEqual does not compare the members of two sets; isEqualToIndexSet does.
    EXPECT_FALSE(set->isEqual(same));
    KSmartPtr<KIndexSet> copy = KIndexSet::initWithIndexSet(set);
    EXPECT_TRUE(copy->isEqualToIndexSet(set));
    EXPECT_FALSE(copy->copy());
}

// Random additions, removals and upward shifts against std::set.
TEST(KIndexSet, AgreesWithAModelUnderRandomEdits) {
    // A fixed seed makes a failing step repeat on the next run.
    std::mt19937 random(7);
    KSmartPtr<KMutableIndexSet> set = KMutableIndexSet::mutableIndexSet();
    std::set<uint64_t> model;
    for (int step = 0; step < 3000; ++step) {
        // Starts below 200 and lengths from 0 to 11 keep the edits colliding, and include empty
        // ranges.
        uint64_t a = random() % 200, n = random() % 12;
        switch (random() % 3) {
        case 0:
            set->addIndexesInRange(a, n);
            for (uint64_t i = a; i < a + n; ++i)
                model.insert(i);
            break;
        case 1:
            set->removeIndexesInRange(a, n);
            for (uint64_t i = a; i < a + n; ++i)
                model.erase(i);
            break;
        default: {
            // Moved indexes go into a new set, since changing the model in place could run into
            // members not moved yet.
            std::set<uint64_t> moved;
            for (uint64_t i : model)
                moved.insert(i >= a ? i + n : i);
            model.swap(moved);
            set->shiftIndexesStartingAtIndex(a, int64_t(n));
            // Join records a zero shift left touching, so the layout check below holds.
            if (n == 0) {
                KSmartPtr<KMutableIndexSet> rebuilt = KMutableIndexSet::mutableIndexSet();
                rebuilt->addIndexes(set);
                set = rebuilt;
            }
        }
        }
        // This must stop the test on a mismatch, because the buffer below is sized from the model.
        ASSERT_EQ(set->count(), model.size()) << step;
        std::vector<uint64_t> got(model.size());
        set->getIndexes(got.data(), got.size(), nullptr);
        ASSERT_EQ(got, std::vector<uint64_t>(model.begin(), model.end())) << step;
        // Strictly less means at least one missing index between records: {0,3} followed by {3,2}
        // would fail.
        for (uint64_t k = 1; k < set->rangeCount(); ++k)
            ASSERT_LT(set->ranges()[k - 1].location + set->ranges()[k - 1].length, set->ranges()[k].location) << step;
    }
}

}  // namespace
