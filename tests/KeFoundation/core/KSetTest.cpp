/*
 * Checks that a set keeps one member per group of equal objects, the last one added, and that
 * lookup, growth, hashing, copying and iteration agree with that. Members are mostly small test
 * items whose hash can be made to collide and whose constructor and destructor keep a live count.
 * The fixture zeroes that count before a test and expects zero afterwards, so a leaked or doubly
 * released member fails the test that caused it. Strings take the place of items where real string
 * hashes are wanted.
 */
#include "core/KSet.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(KSetTestItem);

// A member that counts the live instances. Its hash is value modulo `spread`, so a small
// spread piles members into the same chains; `tag` tells equal members apart.
class KSetTestItem : public KInherits<KObject, KSetTestItem_statics::typeNameVal> {
public:
    KSetTestItem(int v, uint64_t s, int t) : value(v), spread(s), tag(t) { ++live; }
    ~KSetTestItem() override { --live; }

    // Only value decides; tag and spread are ignored, so two items can be equal and still be told
    // apart by tag. An object of another class is never equal.
    bool isEqual(KObject* other) override {
        KSetTestItem* item = kQueryClass<KSetTestItem>(other);
        return item && item->value == value;
    }
    // With spread 5, values 2 and 7 both hash to 2; with spread 1 everything hashes to 0. Spread
    // must not be zero, and items that should match need the same spread, or equal items would
    // hash differently.
    uint64_t hash() override { return static_cast<uint64_t>(value) % spread; }
    KSmartPtr<KString> description() override {
        return KString::stringWithUTF8String(("#" + std::to_string(value)).c_str());
    }

    int value;
    uint64_t spread;
    int tag;
    static int live;
};
int KSetTestItem::live = 0;

// The default spread is larger than the values used with it, so the hash is the value itself.
// Called inline, the result is a temporary, which leaves the set as the only owner once the
// statement ends.
KSmartPtr<KSetTestItem> item(int v, uint64_t spread = 1u << 30, int tag = 0) {
    return kNew<KSetTestItem>(v, spread, tag);
}

// The object must be a KSetTestItem, since the query's result is used without a check.
int valueOf(KObject* object) { return kQueryClass<KSetTestItem>(object)->value; }

std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

// Returns the set's own iteration order, which callers sort or treat as a group unless the order
// is what they test. A null from next ends the walk.
std::vector<int> membersInOrder(KSet* set) {
    std::vector<int> members;
    KSetIterator it(set);
    while (KSmartPtr<KObject> member = it.next())
        members.push_back(valueOf(member));
    return members;
}

class KSetTest : public ::testing::Test {
protected:
    void SetUp() override { KSetTestItem::live = 0; }
    // Runs after the test body's locals are gone, so any item still counted here has a reference
    // too many.
    void TearDown() override { EXPECT_EQ(KSetTestItem::live, 0) << "members leaked or released twice"; }
};

TEST_F(KSetTest, EmptySet) {
    KSmartPtr<KSet> immutable = kNew<KSet>();
    KSmartPtr<KMutableSet> changeable = KMutableSet::mutableSet();
    for (KSet* set : {immutable.get(), static_cast<KSet*>(changeable.get())}) {
        SCOPED_TRACE(set->className());
        EXPECT_EQ(set->count(), 0u);
        EXPECT_EQ(set->member(item(1)), nullptr);
        EXPECT_FALSE(set->containsObject(item(1)));
        KSmartPtr<KMutableArray> all = set->allObjects();
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->count(), 0u);
        // The hash combines the member hashes by exclusive or, and with no members that leaves 0.
        EXPECT_EQ(set->hash(), 0u);
        EXPECT_EQ(text(set->description()), "{s: }");
        EXPECT_EQ(set->objectEnumerator()->nextObject(), nullptr);
        EXPECT_EQ(set->hashTable().bucketCount(), 8u);
    }
    EXPECT_STREQ(immutable->className(), "KSet");
    EXPECT_STREQ(changeable->className(), "KMutableSet");
    EXPECT_EQ(kQueryClass<KSet>(changeable), changeable.get());
    // A mutable set also answers as KSet, but an immutable one must not pass as mutable.
    EXPECT_EQ(kQueryClass<KMutableSet>(immutable), nullptr);
    KSmartPtr<KEnumerator> enumerator = immutable->objectEnumerator();
    EXPECT_STREQ(enumerator->className(), "KSetEnumerator");
    EXPECT_NE(kQueryClass<KEnumerator>(enumerator), nullptr);
}

TEST_F(KSetTest, AddingAnEqualObjectKeepsOneMemberTheLastOne) {
    KSmartPtr<KMutableSet> set = KMutableSet::mutableSet();
    KSmartPtr<KString> first = KString::stringWithUTF8String("same");
    KSmartPtr<KString> second = KString::stringWithUTF8String("same");
    set->addObject(first);
    set->addObject(second);
    EXPECT_EQ(set->count(), 1u);
    EXPECT_EQ(set->member(first), second.get());
    EXPECT_EQ(first->retainCount(), 1) << "the replaced member is released";
    EXPECT_EQ(second->retainCount(), 2);
    // Adding the very object that is already the member must leave its count at 2: the set neither
    // gains a second reference nor loses its own.
    set->addObject(second);
    EXPECT_EQ(second->retainCount(), 2);
    EXPECT_TRUE(set->containsObject(KSTR("same")));
}

TEST_F(KSetTest, Description) {
    EXPECT_EQ(text(KSet::setWithObject(item(4))->description()), "{s: #4 }");
    KSmartPtr<KMutableSet> set = KMutableSet::mutableSet();
    for (int v : {9, 1, 2})
        set->addObject(item(v));
    // Each member is followed by a space, hence the one before the closing brace. The values are
    // not ascending, so the text also shows that the set does not sort.
    EXPECT_EQ(text(set->description()), "{s: #9 #1 #2 }");
}

TEST_F(KSetTest, RemovalAndNullSources) {
    // The trailing nullptr ends the argument list.
    KSmartPtr<KMutableSet> set = KMutableSet::setWithObjects(item(1), item(2), item(3), nullptr);
    EXPECT_EQ(set->count(), 3u);
    set->removeObject(item(7));
    set->addObjectsFromArray(nullptr);
    set->addObjectsFromSet(nullptr);
    EXPECT_EQ(set->count(), 3u);
    set->removeObject(item(2));
    EXPECT_EQ(set->count(), 2u);
    EXPECT_FALSE(set->containsObject(item(2)));
    EXPECT_TRUE(set->containsObject(item(3)));
    set->removeObject(item(2));
    EXPECT_EQ(set->count(), 2u);

    KSmartPtr<KMutableArray> array = KMutableArray::array();
    // The set holds 1 and 3 here. Of 3, 4, 4, 5 only 4 and 5 are new, which gives a count of 4;
    // the replaced duplicates are released.
    for (int v : {3, 4, 4, 5})
        array->addObject(item(v));
    set->addObjectsFromArray(array);
    EXPECT_EQ(set->count(), 4u);
    set->addObjectsFromSet(KSet::setWithObject(item(6)));
    // Adding a set to itself iterates over the table being changed; each member only replaces
    // itself, so the count stays at the 5 reached with item 6.
    set->addObjectsFromSet(set);
    EXPECT_EQ(set->count(), 5u);
    std::vector<int> members = membersInOrder(set);
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<int>{1, 3, 4, 5, 6}));
}

TEST_F(KSetTest, GrowthAndRemoveAll) {
    struct Row {
        int members;
        // From the second row on, each count is one more than three quarters of the previous size:
        // 7 is past 6 of 8, 13 past 12 of 16, and 25 past 24 of 32.
        uint64_t buckets;
    } rows[] = {{6, 8}, {7, 16}, {13, 32}, {25, 64}};
    for (const Row& row : rows) {
        KSmartPtr<KMutableSet> set = KMutableSet::mutableSet();
        for (int i = 0; i < row.members; i++)
            set->addObject(item(i));
        EXPECT_EQ(set->hashTable().bucketCount(), row.buckets) << row.members;
        for (int i = 0; i < row.members; i++)
            set->removeObject(item(i));
        EXPECT_EQ(set->hashTable().bucketCount(), row.buckets) << "no shrinking on removal";
        for (int i = 0; i < row.members; i++)
            set->addObject(item(i));
        // Unlike removing members one by one, this gives the larger table up and returns to 8
        // buckets.
        set->removeAllObjects();
        EXPECT_EQ(set->count(), 0u);
        EXPECT_EQ(set->hashTable().bucketCount(), 8u);
        EXPECT_EQ(set->hash(), 0u);
    }
}

TEST_F(KSetTest, HashIsTheXorOfMemberHashes) {
    KSmartPtr<KMutableSet> set = KMutableSet::mutableSet();
    uint64_t expected = 0;
    // Works out to 3 ^ 70 ^ 12 ^ 5 = 76. Exclusive or does not depend on order, which is what lets
    // sets filled in different orders hash alike.
    for (int v : {3, 70, 12, 5})
        set->addObject(item(v)), expected ^= static_cast<uint64_t>(v);
    EXPECT_EQ(set->hash(), expected);
}

// Twelve and more members: the same members reached through different orders and histories
// are equal and hash alike, although their iteration orders differ.
TEST_F(KSetTest, EqualSetsHashAlikeWhateverTheirHistory) {
    for (int members : {0, 1, 10, 11, 12, 40, 500}) {
        SCOPED_TRACE(members);
        std::vector<int> values(members);
        // Spreads the values out; the largest, 499 * 104729 = 52259771, still fits an int.
        for (int i = 0; i < members; i++)
            values[i] = i * 104729;
        KSmartPtr<KMutableSet> reference = KMutableSet::mutableSet();
        for (int v : values)
            reference->addObject(KString::stringWithUTF8String(std::to_string(v).c_str()));

        // Seeded with the member count, so a failing shuffle comes back on the next run.
        std::mt19937 random(members);
        for (int variant = 0; variant < 4; variant++) {
            std::shuffle(values.begin(), values.end(), random);
            KSmartPtr<KMutableSet> other = KMutableSet::mutableSet();
            // Growing to 300 members and emptying again leaves a much larger table, because
            // removal does not shrink it. The same members then sit in a different layout from the
            // reference.
            if (variant == 1) {
                for (int i = 0; i < 300; i++)
                    other->addObject(item(i));
                for (int i = 0; i < 300; i++)
                    other->removeObject(item(i));
            }
            for (int v : values)
                other->addObject(KString::stringWithUTF8String(std::to_string(v).c_str()));
            KSmartPtr<KObject> compared = other;
            if (variant == 2)
                compared = other->copy();
            if (variant == 3)
                compared = other->mutableCopy();
            EXPECT_TRUE(reference->isEqual(compared));
            EXPECT_TRUE(compared->isEqual(reference));
            EXPECT_EQ(reference->hash(), compared->hash());
        }
    }
}

TEST_F(KSetTest, Inequality) {
    KSmartPtr<KMutableSet> base = KMutableSet::setWithObjects(item(1), item(2), nullptr);
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    array->addObject(item(1));
    array->addObject(item(2));
    // In turn: same size with one other member, a subset, a superset, an array with the same
    // members, another kind of collection, and null. The subset and the superset catch a
    // comparison that checks only one direction.
    KSmartPtr<KObject> others[] = {
        KMutableSet::setWithObjects(item(1), item(3), nullptr),
        KMutableSet::setWithObject(item(1)),
        KMutableSet::setWithObjects(item(1), item(2), item(3), nullptr),
        array,
        KMutableDictionary::dictionary(),
        nullptr,
    };
    for (KObject* other : others)
        EXPECT_FALSE(base->isEqual(other));
    EXPECT_TRUE(base->isEqual(KSmartPtr<KObject>(base->copy())));
}

TEST_F(KSetTest, ManyMembersWithCollisions) {
    for (uint64_t spread : {uint64_t(1), uint64_t(5), uint64_t(1) << 30}) {
        SCOPED_TRACE(spread);
        // With spread 1 all members share one chain and each lookup walks it, so the work grows
        // with the square of n; the smaller n keeps that case quick.
        const int n = spread == 1 ? 300 : 3000;
        KSmartPtr<KMutableSet> set = KMutableSet::mutableSet();
        for (int i = 0; i < n; i++)
            set->addObject(item(i, spread, 1));
        for (int i = 0; i < n; i += 3)
            set->addObject(item(i, spread, 2));
        EXPECT_EQ(set->count(), static_cast<uint64_t>(n));
        for (int i = 0; i < n; i++) {
            KSmartPtr<KObject> found = set->member(item(i, spread));
            ASSERT_NE(found, nullptr) << i;
            // The lookup key carries tag 0, so finding 1 or 2 proves that member returns the
            // stored object, and that every third one was replaced by its later equal.
            ASSERT_EQ(kQueryClass<KSetTestItem>(found)->tag, i % 3 == 0 ? 2 : 1) << i;
        }
        // Removes the even values, which takes members out of the middle of long chains; the odd
        // ones behind them must still be found.
        for (int i = 0; i < n; i += 2)
            set->removeObject(item(i, spread));
        EXPECT_EQ(set->count(), static_cast<uint64_t>(n / 2));
        for (int i = 0; i < n; i++)
            ASSERT_EQ(set->containsObject(item(i, spread)), i % 2 == 1) << i;
        std::vector<int> members = membersInOrder(set);
        // Counts distinct values, so a member skipped during iteration makes the size fall short
        // of n / 2.
        EXPECT_EQ(std::set<int>(members.begin(), members.end()).size(), static_cast<size_t>(n / 2));
    }
}

TEST_F(KSetTest, CopiesAndConstructors) {
    KSmartPtr<KObject> list[] = {item(1), item(2), item(1)};
    KSmartPtr<KSet> fromList = kNew<KSet>(list, 3);
    EXPECT_EQ(fromList->count(), 2u);
    // Items 0 and 2 of the list are equal, and the later one must be the member.
    EXPECT_EQ(fromList->member(item(1)), list[2].get()) << "the object added last stays";

    KSmartPtr<KObject> copied = fromList->copy();
    KSmartPtr<KObject> mutableCopied = fromList->mutableCopy();
    EXPECT_STREQ(copied->className(), "KSet");
    EXPECT_EQ(kQueryClass<KMutableSet>(copied), nullptr);
    KMutableSet* changeable = kQueryClass<KMutableSet>(mutableCopied);
    ASSERT_NE(changeable, nullptr);
    EXPECT_NE(copied.get(), fromList.get());
    EXPECT_TRUE(copied->isEqual(fromList));
    EXPECT_TRUE(mutableCopied->isEqual(fromList));
    changeable->removeAllObjects();
    EXPECT_EQ(fromList->count(), 2u);

    KSmartPtr<KMutableArray> all = fromList->allObjects();
    EXPECT_EQ(all->count(), 2u);
    EXPECT_STREQ(all->className(), "KMutableArray");

    std::vector<int> seen;
    KSmartPtr<KEnumerator> enumerator = KMutableSet::setWithObjects(item(3), item(4), nullptr)->objectEnumerator();
    while (KSmartPtr<KObject> member = enumerator->nextObject())
        seen.push_back(valueOf(member));
    EXPECT_EQ(seen, (std::vector<int>{3, 4})) << "the enumerator keeps its set alive";
    EXPECT_EQ(enumerator->nextObject(), nullptr);

    KSetIterator overNothing(nullptr);
    EXPECT_EQ(overNothing.next(), nullptr);
}

TEST_F(KSetTest, MembersAreReleasedExactlyOnce) {
    KSmartPtr<KSetTestItem> kept = item(1);
    {
        KSmartPtr<KMutableSet> set = KMutableSet::setWithObject(kept);
        EXPECT_EQ(kept->retainCount(), 2);
        KSmartPtr<KObject> copied = set->copy();
        EXPECT_EQ(kept->retainCount(), 3);
        // Removal goes by equality: a fresh item with value 1 takes out kept, and the set's
        // reference to it is released while the copy's remains.
        set->removeObject(item(1));
        EXPECT_EQ(kept->retainCount(), 2);
        set->addObject(kept);
        set->removeAllObjects();
        EXPECT_EQ(kept->retainCount(), 2);
        // One of these equals kept but is a separate object. The set's destruction must release
        // all 100, leaving only kept alive.
        for (int i = 0; i < 100; i++)
            set->addObject(item(i));
    }
    EXPECT_EQ(kept->retainCount(), 1);
    EXPECT_EQ(KSetTestItem::live, 1);
}

}  // namespace
