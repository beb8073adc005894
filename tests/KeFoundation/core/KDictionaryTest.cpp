/*
 * Exercises the immutable and mutable dictionaries together with the chained hash table beneath
 * them. Most tests fill a table with counting items, then check lookups, bucket counts, iteration
 * order or reference counts, and the fixture afterwards demands that no item is left alive. Items
 * choose their own hash, which lets a test place keys in known buckets or force collisions.
 * Setters take the value first and the key second, an order easily misread where both are items.
 * Several expected values follow from two table rules: it starts with 8 buckets, and it doubles
 * when the entries exceed 75 percent of the buckets.
 */
#include "core/KDictionary.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Supplies the KDictionaryTestItem_statics that the base class below names, so it has to come
// first.
K_CLASS_STATICS(KDictionaryTestItem);

// A key or value that counts the live instances. Its hash is value modulo `spread`, so a
// small spread piles many keys into the same chains.
class KDictionaryTestItem : public KInherits<KObject, KDictionaryTestItem_statics::typeNameVal> {
public:
    KDictionaryTestItem(int v, uint64_t s) : value(v), spread(s) { ++live; }
    ~KDictionaryTestItem() override { --live; }

    // Equality looks at the value and ignores spread, while the hash depends on both. A lookup
    // must therefore use the spread the key was stored with: item(5, 3) and item(5, 64) are equal
    // but hash to 2 and 5.
    bool isEqual(KObject* other) override {
        KDictionaryTestItem* item = kQueryClass<KDictionaryTestItem>(other);
        return item && item->value == value;
    }
    // The cast makes negative values wrap before the modulo, so they hash consistently too. With
    // spread 1 every item hashes to 0.
    uint64_t hash() override { return static_cast<uint64_t>(value) % spread; }
    KSmartPtr<KString> description() override {
        return KString::stringWithUTF8String(("#" + std::to_string(value)).c_str());
    }

    int value;
    uint64_t spread;
    // Raised by the constructor and lowered by the destructor, so it shows leaks as a positive
    // number and double releases as a missing count.
    static int live;
};
int KDictionaryTestItem::live = 0;

// With the default spread a small non-negative value is its own hash, so item(17) lands in bucket
// 17 % 8 = 1 of a new table.
KSmartPtr<KDictionaryTestItem> item(int v, uint64_t spread = 1u << 30) { return kNew<KDictionaryTestItem>(v, spread); }

// Only for objects known to be test items: the query result is dereferenced without a check, so a
// missing entry must not be passed in.
int valueOf(KObject* object) { return kQueryClass<KDictionaryTestItem>(object)->value; }

// Turns a null string into visible text, so a comparison fails with a readable message instead of
// reading through null.
std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

KSmartPtr<KString> str(const std::string& s) { return KString::stringWithUTF8String(s.c_str()); }

// Keys in iteration order, read with the key enumerator.
std::vector<int> keysInOrder(KDictionary* dictionary) {
    std::vector<int> keys;
    KSmartPtr<KEnumerator> enumerator = dictionary->keyEnumerator();
    // A null key marks the end of the enumeration and ends the loop.
    while (KSmartPtr<KObject> key = enumerator->nextObject())
        keys.push_back(valueOf(key));
    return keys;
}

class KDictionaryTest : public ::testing::Test {
protected:
    // The reset keeps a leak in one test from failing the ones after it. TearDown runs once the
    // test body's own smart pointers are gone, so what still lives then was leaked.
    void SetUp() override { KDictionaryTestItem::live = 0; }
    void TearDown() override { EXPECT_EQ(KDictionaryTestItem::live, 0) << "keys or values leaked or released twice"; }
};

TEST_F(KDictionaryTest, EmptyDictionary) {
    KSmartPtr<KDictionary> immutable = kNew<KDictionary>();
    KSmartPtr<KMutableDictionary> changeable = KMutableDictionary::dictionary();
    // Both classes go through the same checks by way of the base class pointer; the cast gives the
    // list a single element type.
    for (KDictionary* dictionary : {immutable.get(), static_cast<KDictionary*>(changeable.get())}) {
        SCOPED_TRACE(dictionary->className());
        EXPECT_EQ(dictionary->count(), 0u);
        EXPECT_EQ(dictionary->objectForKey(KSTR("a")), nullptr);
        EXPECT_FALSE(dictionary->boolForKey(KSTR("a")));
        EXPECT_EQ(dictionary->intForKey(KSTR("a")), 0);
        EXPECT_EQ(dictionary->longLongForKey(KSTR("a")), 0);
        // An empty dictionary hands out an empty array, not null, so callers can ask for its count
        // directly.
        KSmartPtr<KMutableArray> keys = dictionary->allKeys();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->count(), 0u);
        EXPECT_EQ(dictionary->allValues()->count(), 0u);
        EXPECT_EQ(dictionary->hash(), 0u);
        EXPECT_EQ(text(dictionary->description()), "{\n}\n");
        EXPECT_EQ(dictionary->hashTable().bucketCount(), 8u);
        EXPECT_EQ(dictionary->hashTable().loadPercent, 75u);
        EXPECT_EQ(dictionary->keyEnumerator()->nextObject(), nullptr);
    }
    EXPECT_STREQ(immutable->className(), "KDictionary");
    EXPECT_STREQ(changeable->className(), "KMutableDictionary");
    // The class query accepts a subclass: a mutable dictionary passes as a KDictionary, but an
    // immutable one does not pass as mutable.
    EXPECT_EQ(kQueryClass<KDictionary>(changeable), changeable.get());
    EXPECT_EQ(kQueryClass<KMutableDictionary>(immutable), nullptr);
    EXPECT_STREQ(immutable->objectEnumerator()->className(), "KDictionaryEnumerator");
}

TEST_F(KDictionaryTest, BucketsDoubleWhenEntriesPassThreeQuarters) {
    struct Row {
        int entries;
        uint64_t buckets;
    } rows[] = {{1, 8}, {6, 8}, {7, 16}, {12, 16}, {13, 32}, {24, 32}, {25, 64}, {49, 128}};
    // Rows sit on both sides of a growth: 8 buckets hold 6 entries and the 7th makes 16, which
    // hold 12; the 13th makes 32, which hold 24; the 25th makes 64, which hold 48, so the 49th
    // makes 128.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
        for (int i = 0; i < row.entries; i++)
            dictionary->setObjectForKey(item(i), item(i));
        EXPECT_EQ(dictionary->hashTable().bucketCount(), row.buckets);
        EXPECT_EQ(dictionary->count(), static_cast<uint64_t>(row.entries));
    }
}

TEST_F(KDictionaryTest, BucketsNeverShrinkOnRemovalButDoOnRemoveAll) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    // Twenty entries pass the limits of 6 and 12 but not 24, so the table ends at 32 buckets.
    for (int i = 0; i < 20; i++)
        dictionary->setObjectForKey(item(i), item(i));
    EXPECT_EQ(dictionary->hashTable().bucketCount(), 32u);
    // Removal goes through new but equal key objects, so it works by hash and equality and not by
    // identity.
    for (int i = 0; i < 20; i++)
        dictionary->removeObjectForKey(item(i));
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->hashTable().bucketCount(), 32u);
    EXPECT_EQ(dictionary->hash(), 0u);

    // Refills the table that stayed at 32 buckets, so the removeAllObjects below starts from a
    // grown one.
    for (int i = 0; i < 20; i++)
        dictionary->setObjectForKey(item(i), item(i));
    dictionary->removeAllObjects();
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->hashTable().bucketCount(), 8u);
    EXPECT_EQ(dictionary->hashTable().buckets.capacity, 8u);
    EXPECT_EQ(dictionary->objectForKey(item(3)), nullptr);
    // The emptied table must still be usable: this stores the value 1 under the key 3.
    dictionary->setObjectForKey(item(1), item(3));
    EXPECT_EQ(valueOf(dictionary->objectForKey(item(3))), 1);
}

TEST_F(KDictionaryTest, SettingAnEqualKeyReplacesTheValueAndKeepsTheFirstKey) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    // Two separate string objects with equal text, so the test can tell which of them the table
    // keeps.
    KSmartPtr<KString> firstKey = str("name");
    KSmartPtr<KString> secondKey = str("name");
    KSmartPtr<KDictionaryTestItem> oldValue = item(1);
    dictionary->setObjectForKey(oldValue, firstKey);
    // One reference belongs to the test and one to the table; after the replacement below only the
    // test's remains.
    EXPECT_EQ(oldValue->retainCount(), 2);
    dictionary->setObjectForKey(item(2), secondKey);
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(oldValue->retainCount(), 1) << "the replaced value is released";
    EXPECT_EQ(valueOf(dictionary->objectForKey(firstKey)), 2);
    EXPECT_EQ(dictionary->allKeys()->objectPointerAtIndex(0), firstKey.get());
    EXPECT_EQ(secondKey->retainCount(), 1) << "the second key object is not kept";

    // Replacing with the value that is already there keeps it alive.
    KDictionaryTestItem* current = kQueryClass<KDictionaryTestItem>(dictionary->objectForKey(firstKey));
    // By now the table holds the only reference to this value. A setter that released the old
    // value before retaining the new one would destroy the object it is about to store.
    dictionary->setObjectForKey(current, firstKey);
    EXPECT_EQ(valueOf(dictionary->objectForKey(firstKey)), 2);
}

TEST_F(KDictionaryTest, SetValueForKeyWithNullRemoves) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionaryWithObjectForKey(item(1), KSTR("a"));
    // Null for a key that is not there is neither stored nor counted; for the present key "a"
    // below it removes the entry.
    dictionary->setValueForKey(nullptr, KSTR("b"));
    EXPECT_EQ(dictionary->count(), 1u);
    dictionary->setValueForKey(item(2), KSTR("b"));
    EXPECT_EQ(valueOf(dictionary->objectForKey(KSTR("b"))), 2);
    dictionary->setValueForKey(nullptr, KSTR("a"));
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(dictionary->objectForKey(KSTR("a")), nullptr);
    dictionary->removeObjectForKey(KSTR("absent"));
    EXPECT_EQ(dictionary->count(), 1u);
}

// A typed lookup answers with null, 0 or false both when the key is missing and when the value has
// another class, so callers cannot tell the two cases apart from the result.
TEST_F(KDictionaryTest, TypedLookups) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    dictionary->setObjectForKey(KSTR("text"), KSTR("string"));
    dictionary->setObjectForKey(KNumber::numberWithInt(42), KSTR("int"));
    // Too large for 32 bits, so a lookup that narrowed the number on its way would return
    // something else.
    dictionary->setLongLongForKey(5000000000LL, KSTR("big"));
    dictionary->setBoolForKey(true, KSTR("yes"));
    dictionary->setBoolForKey(false, KSTR("no"));
    dictionary->setObjectForKey(KMutableArray::array(), KSTR("array"));
    dictionary->setObjectForKey(KMutableDictionary::dictionary(), KSTR("dictionary"));

    EXPECT_EQ(text(dictionary->stringForKey(KSTR("string"))), "text");
    EXPECT_EQ(dictionary->numberForKey(KSTR("string")), nullptr);
    EXPECT_EQ(dictionary->intForKey(KSTR("string")), 0);
    EXPECT_FALSE(dictionary->boolForKey(KSTR("string")));
    EXPECT_EQ(dictionary->intForKey(KSTR("int")), 42);
    EXPECT_EQ(dictionary->stringForKey(KSTR("int")), nullptr);
    EXPECT_EQ(dictionary->longLongForKey(KSTR("big")), 5000000000LL);
    EXPECT_EQ(dictionary->longForKey(KSTR("big")), 5000000000LL);
    EXPECT_TRUE(dictionary->boolForKey(KSTR("yes")));
    // Booleans are stored as the KNumber true and false values, so they can also be read as plain
    // objects.
    EXPECT_EQ(dictionary->objectForKey(KSTR("yes")), KNumber::trueNumber());
    EXPECT_FALSE(dictionary->boolForKey(KSTR("no")));
    EXPECT_EQ(dictionary->objectForKey(KSTR("no")), KNumber::falseNumber());
    EXPECT_NE(dictionary->arrayForKey(KSTR("array")), nullptr);
    EXPECT_EQ(dictionary->arrayForKey(KSTR("dictionary")), nullptr);
    EXPECT_NE(dictionary->dictionaryForKey(KSTR("dictionary")), nullptr);
    EXPECT_EQ(dictionary->dictionaryForKey(KSTR("missing")), nullptr);
    EXPECT_EQ(dictionary->intForKey(KSTR("missing")), 0);

    KSmartPtr<KDate> when = KDate::dateWithTimeIntervalSinceReferenceDate(12.5);
    dictionary->setObjectForKey(when, KSTR("date"));
    EXPECT_EQ(dictionary->dateForKey(KSTR("date")), when);
    EXPECT_EQ(dictionary->dateForKey(KSTR("int")), nullptr) << "a number is no date";
    EXPECT_EQ(dictionary->dateForKey(KSTR("missing")), nullptr);
}

// The same entries reached through different insertion orders and different histories
// (a table that grew large and was emptied again, or entries set twice) are equal and hash
// alike.
TEST_F(KDictionaryTest, EqualDictionariesHashAlikeWhateverTheirHistory) {
    // The sizes include the empty dictionary and both sides of the first growth, 6 and 7 entries.
    for (int entries : {0, 1, 5, 6, 7, 13, 40, 300}) {
        SCOPED_TRACE(entries);
        std::vector<int> order(entries);
        for (int i = 0; i < entries; i++)
            order[i] = i * 7919;
        // Seeded with the entry count, so the orders are the same on every run and a failure can
        // be repeated.
        std::mt19937 random(entries);

        KSmartPtr<KMutableDictionary> reference = KMutableDictionary::dictionary();
        for (int k : order)
            reference->setObjectForKey(str("v" + std::to_string(k)), str("k" + std::to_string(k)));

        for (int variant = 0; variant < 4; variant++) {
            // Each variant inserts in a new order. Variant 0 differs in nothing else.
            std::shuffle(order.begin(), order.end(), random);
            KSmartPtr<KMutableDictionary> other = KMutableDictionary::dictionary();
            if (variant == 1) {
                // Variant 1 first grows the table to 512 buckets, since 256 hold at most 192
                // entries, and empties it again. The real entries then sit in far more buckets
                // than in the reference, and neither equality nor hash may show it.
                for (int i = 0; i < 200; i++)
                    other->setObjectForKey(item(i), item(i));
                for (int i = 0; i < 200; i++)
                    other->removeObjectForKey(item(i));
            }
            for (int k : order) {
                // Variant 2 stores every key twice. A trace of the replaced value in the hash
                // would make the dictionaries differ.
                if (variant == 2)
                    other->setObjectForKey(KSTR("stale"), str("k" + std::to_string(k)));
                other->setObjectForKey(str("v" + std::to_string(k)), str("k" + std::to_string(k)));
            }
            KSmartPtr<KObject> compared = other;
            // Variant 3 compares with an immutable copy, so a mutable and an immutable dictionary
            // with the same entries must be equal as well.
            if (variant == 3)
                compared = other->copy();
            // Checked from both sides, as equality has to be symmetric whichever dictionary does
            // the walking.
            EXPECT_TRUE(reference->isEqual(compared));
            EXPECT_TRUE(compared->isEqual(reference));
            EXPECT_EQ(reference->hash(), compared->hash());
        }
    }
}

TEST_F(KDictionaryTest, Inequality) {
    KSmartPtr<KMutableDictionary> base = KMutableDictionary::dictionary();
    base->setObjectForKey(item(1), KSTR("a"));
    base->setObjectForKey(item(2), KSTR("b"));

    // Starts as a copy, so it differs from the base in the value of "b" alone; changing it leaves
    // the base untouched.
    KSmartPtr<KMutableDictionary> otherValue = kQueryClass<KMutableDictionary>(base->mutableCopy());
    otherValue->setObjectForKey(item(3), KSTR("b"));
    // The same count and the same values as the base, with one key changed, so comparing counts
    // and values would not be enough.
    KSmartPtr<KMutableDictionary> otherKey = KMutableDictionary::dictionary();
    otherKey->setObjectForKey(item(1), KSTR("a"));
    otherKey->setObjectForKey(item(2), KSTR("c"));
    KSmartPtr<KMutableDictionary> fewer = KMutableDictionary::dictionaryWithObjectForKey(item(1), KSTR("a"));
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    // Holds the same values as the base but is no dictionary, so the class itself must decide.
    array->addObject(item(1));
    array->addObject(item(2));

    for (KObject* other :
         {static_cast<KObject*>(otherValue.get()), static_cast<KObject*>(otherKey.get()),
          static_cast<KObject*>(fewer.get()), static_cast<KObject*>(array.get()), static_cast<KObject*>(nullptr)}) {
        EXPECT_FALSE(base->isEqual(other));
    }
    // Rebuilding from allValues and allKeys gives an equal dictionary only because both arrays
    // list the entries in the same order. This constructor takes the values first.
    EXPECT_TRUE(base->isEqual(
        kNew<KDictionary>(KSmartPtr<KMutableArray>(base->allValues()), KSmartPtr<KMutableArray>(base->allKeys()))));
}

TEST_F(KDictionaryTest, ManyKeysWithCollisions) {
    for (uint64_t spread : {uint64_t(1), uint64_t(3), uint64_t(64), uint64_t(1) << 30}) {
        SCOPED_TRACE(spread);
        // With spread 1 all keys share one chain and each lookup walks it, so the work grows with
        // the square of n; the smaller count keeps that row short.
        const int n = spread == 1 ? 300 : 3000;
        KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
        // Values are the negated keys, so a lookup that returned the wrong entry, or the key
        // itself, shows up for every i but 0.
        for (int i = 0; i < n; i++)
            dictionary->setObjectForKey(item(-i), item(i, spread));
        EXPECT_EQ(dictionary->count(), static_cast<uint64_t>(n));
        for (int i = 0; i < n; i++)
            ASSERT_EQ(valueOf(dictionary->objectForKey(item(i, spread))), -i) << i;
        // Key n was never stored, yet with a small spread it falls into a filled chain, which must
        // be searched to its end.
        EXPECT_EQ(dictionary->objectForKey(item(n, spread)), nullptr);

        // Takes out every second key, which unlinks nodes at different places in the shared
        // chains. n is even, so exactly n / 2 odd keys remain and must still be reachable.
        for (int i = 0; i < n; i += 2)
            dictionary->removeObjectForKey(item(i, spread));
        EXPECT_EQ(dictionary->count(), static_cast<uint64_t>(n / 2));
        for (int i = 0; i < n; i++) {
            KSmartPtr<KObject> value = dictionary->objectForKey(item(i, spread));
            if (i % 2 == 0)
                ASSERT_EQ(value, nullptr) << i;
            else
                ASSERT_EQ(valueOf(value), -i) << i;
        }
        // The set drops duplicates, so its size proves that the walk meets n / 2 different keys.
        std::vector<int> keys = keysInOrder(dictionary);
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), static_cast<size_t>(n / 2));
    }

    KSmartPtr<KMutableDictionary> strings = KMutableDictionary::dictionary();
    for (int i = 0; i < 20000; i++)
        strings->setObjectForKey(KNumber::numberWithInt(i), str("key" + std::to_string(i)));
    for (int i = 0; i < 20000; i++)
        ASSERT_EQ(strings->intForKey(str("key" + std::to_string(i))), i);
    // 16384 buckets hold 12288 entries, too few for 20000; 32768 hold 24576.
    EXPECT_EQ(strings->hashTable().bucketCount(), 32768u);
}

TEST_F(KDictionaryTest, IterationWalksBucketsAndChainsInOrder) {
    // With eight buckets, keys 1, 9 and 17 share bucket 1 in arrival order; 2 sits in bucket 2.
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    // 17 % 8, 1 % 8 and 9 % 8 are all 1, and four entries cause no growth. New nodes join the end
    // of their chain, hence 17, 1, 9 and then 2 from the next bucket.
    for (int k : {17, 2, 1, 9})
        dictionary->setObjectForKey(item(-k), item(k));
    EXPECT_EQ(keysInOrder(dictionary), (std::vector<int>{17, 1, 9, 2}));

    KSmartPtr<KMutableArray> keys = dictionary->allKeys();
    KSmartPtr<KMutableArray> values = dictionary->allValues();
    ASSERT_EQ(keys->count(), 4u);
    // Keys and values come out in parallel: index i in one array belongs to index i in the other.
    for (uint64_t i = 0; i < 4; i++)
        EXPECT_EQ(valueOf(values->objectPointerAtIndex(i)), -valueOf(keys->objectPointerAtIndex(i)));
    // Entries are joined by a comma, a space and a line feed, and the closing brace follows the
    // last entry directly; only the empty dictionary has a line feed before it.
    EXPECT_EQ(text(dictionary->description()), "{\n  #17: #-17, \n  #1: #-1, \n  #9: #-9, \n  #2: #-2}\n");

    // A growth puts every moved node at the front of its new chain.
    KSmartPtr<KMutableDictionary> grown = KMutableDictionary::dictionary();
    // Multiples of 16 fall into bucket 0 with 8 buckets as well as with 16. The seventh entry
    // triggers the growth after it has joined the end of the chain, so moving the nodes one by one
    // to the front reverses all seven and puts 96 first. Had the table grown before the insertion,
    // 96 would come last.
    for (int k : {0, 16, 32, 48, 64, 80, 96})
        grown->setObjectForKey(item(k), item(k));
    EXPECT_EQ(grown->hashTable().bucketCount(), 16u);
    EXPECT_EQ(keysInOrder(grown), (std::vector<int>{96, 80, 64, 48, 32, 16, 0}));

    KSmartPtr<KDictionary> one = KDictionary::dictionaryWithObjectForKey(KSTR("v"), KSTR("k"));
    EXPECT_EQ(text(one->description()), "{\n  k: v}\n");
}

TEST_F(KDictionaryTest, EnumeratorsAndIterators) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    // Keys 1, 2 and 3 take buckets 1, 2 and 3, so iteration is in ascending order.
    for (int k : {1, 2, 3})
        dictionary->setObjectForKey(item(10 * k), item(k));

    KSmartPtr<KEnumerator> keys = dictionary->keyEnumerator();
    KSmartPtr<KEnumerator> values = dictionary->objectEnumerator();
    for (int k : {1, 2, 3}) {
        EXPECT_EQ(valueOf(keys->nextObject()), k);
        EXPECT_EQ(valueOf(values->nextObject()), 10 * k);
    }
    // Asking again after the end must keep returning null and not start over or read past the
    // buckets.
    for (int extra = 0; extra < 3; extra++) {
        EXPECT_EQ(keys->nextObject(), nullptr);
        EXPECT_EQ(values->nextObject(), nullptr);
    }

    KDictionaryIterator it(dictionary, true);
    KSmartPtr<KObject> value;
    std::vector<std::pair<int, int>> pairs;
    // The value comes back through the argument and the key as the result, so both belong to the
    // same entry.
    while (KSmartPtr<KObject> key = it.nextKeyWithValue(value))
        pairs.emplace_back(valueOf(key), valueOf(value));
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(valueOf(value), 30) << "the end leaves the caller's value alone";

    // A typed lookup that found nothing hands the iterator a null dictionary.
    KDictionaryIterator overNothing(dictionary->dictionaryForKey(item(1)), true);
    EXPECT_EQ(overNothing.next(), nullptr);
    EXPECT_EQ(overNothing.nextKeyWithValue(value), nullptr);

    // The dictionary is a temporary that nobody else holds, so without a reference of its own the
    // enumerator would walk a destroyed table.
    KSmartPtr<KEnumerator> orphan = KDictionary::dictionaryWithObjectForKey(item(5), item(6))->objectEnumerator();
    EXPECT_EQ(valueOf(orphan->nextObject()), 5) << "the enumerator keeps its dictionary alive";
}

TEST_F(KDictionaryTest, CopiesAreNewCompactTables) {
    KSmartPtr<KMutableDictionary> source = KMutableDictionary::dictionary();
    for (int i = 0; i < 50; i++)
        source->setObjectForKey(item(-i), item(i));
    // Leaves three entries in a table of 128 buckets, since 64 hold no more than 48 of the
    // original 50.
    for (int i = 3; i < 50; i++)
        source->removeObjectForKey(item(i));
    EXPECT_EQ(source->hashTable().bucketCount(), 128u);

    KSmartPtr<KObject> copied = source->copy();
    KSmartPtr<KObject> mutableCopied = source->mutableCopy();
    EXPECT_STREQ(copied->className(), "KDictionary");
    EXPECT_EQ(kQueryClass<KMutableDictionary>(copied), nullptr);
    KMutableDictionary* changeable = kQueryClass<KMutableDictionary>(mutableCopied);
    ASSERT_NE(changeable, nullptr);
    EXPECT_NE(copied.get(), source.get());
    EXPECT_NE(mutableCopied.get(), source.get());
    // The copies are sized for their three entries and do not take over the source's 128 buckets.
    EXPECT_EQ(kQueryClass<KDictionary>(copied)->hashTable().bucketCount(), 8u);
    EXPECT_EQ(changeable->hashTable().bucketCount(), 8u);
    EXPECT_TRUE(copied->isEqual(source));
    EXPECT_TRUE(mutableCopied->isEqual(source));

    // The copies share the key and value objects, not the table.
    KSmartPtr<KObject> key = item(1);
    EXPECT_EQ(kQueryClass<KDictionary>(copied)->objectForKey(key), source->objectForKey(key));
    // Emptying the mutable copy must not reach the source, which keeps its three entries.
    changeable->removeAllObjects();
    EXPECT_EQ(source->count(), 3u);

    // Copying an immutable dictionary also gives a new object, not another reference to the same
    // one.
    KSmartPtr<KObject> copyOfImmutable = copied->copy();
    EXPECT_NE(copyOfImmutable.get(), copied.get());
    EXPECT_TRUE(copyOfImmutable->isEqual(copied));
}

TEST_F(KDictionaryTest, ConstructorsAndAddEntries) {
    KSmartPtr<KMutableArray> keys = KMutableArray::array();
    KSmartPtr<KMutableArray> objects = KMutableArray::array();
    // The stored values are the running counts 0, 1 and 2, so key 1 first gets 0 and then, through
    // the repeated key, 2.
    for (int k : {1, 2, 1}) {
        keys->addObject(item(k));
        objects->addObject(item(objects->count()));
    }
    objects->addObject(item(99));  // more objects than keys: the extra one is not used
    KSmartPtr<KDictionary> fromArrays = KDictionary::dictionaryWithObjectsForKeys(objects, keys);
    EXPECT_EQ(fromArrays->count(), 2u);
    EXPECT_EQ(valueOf(fromArrays->objectForKey(item(1))), 2) << "a later equal key replaces the value";

    KSmartPtr<KObject> listKeys[] = {item(1), item(2)};
    KSmartPtr<KObject> listValues[] = {item(10), item(20)};
    // The list constructor takes the keys first, unlike the array forms, which take the objects
    // first. The last argument is the number of pairs.
    KSmartPtr<KDictionary> fromLists = kNew<KDictionary>(listKeys, listValues, 2);
    EXPECT_EQ(valueOf(fromLists->objectForKey(item(2))), 20);

    KSmartPtr<KMutableDictionary> target = KMutableDictionary::dictionaryWithObjectForKey(item(7), item(1));
    target->setObjectForKey(item(8), item(5));
    // Key 1 is present and changes from 7 to 10, key 5 keeps 8, and key 2 is added, which makes
    // three entries.
    target->addEntriesFromDictionary(fromLists);
    EXPECT_EQ(target->count(), 3u);
    EXPECT_EQ(valueOf(target->objectForKey(item(1))), 10);
    EXPECT_EQ(valueOf(target->objectForKey(item(5))), 8);
    // The table is read and written at once here. Every key is already present, so values are
    // replaced by themselves and no growth moves nodes during the walk.
    target->addEntriesFromDictionary(target);
    EXPECT_EQ(target->count(), 3u);

    // Filling the table directly is the same as setting through the dictionary.
    KSmartPtr<KDictionary> direct = kNew<KDictionary>();
    // The table of an immutable dictionary can be filled through hashTable(), which gives access
    // to the dictionary's own table and not to a copy.
    direct->hashTable().setObjectForKey(item(10), item(1));
    direct->hashTable().setObjectForKey(item(20), item(2));
    EXPECT_TRUE(direct->isEqual(fromLists));
}

TEST_F(KDictionaryTest, KeysAndValuesAreReleasedExactlyOnce) {
    KSmartPtr<KDictionaryTestItem> key = item(1);
    KSmartPtr<KDictionaryTestItem> value = item(2);
    {
        KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
        dictionary->setObjectForKey(value, key);
        EXPECT_EQ(key->retainCount(), 2);
        EXPECT_EQ(value->retainCount(), 2);
        // The copy retains the key for itself, so removing the entry from the original brings the
        // count from 3 down to 2 and not to 1.
        KSmartPtr<KObject> copied = dictionary->copy();
        EXPECT_EQ(key->retainCount(), 3);
        dictionary->removeObjectForKey(key);
        EXPECT_EQ(key->retainCount(), 2);
        EXPECT_EQ(value->retainCount(), 2);
        dictionary->setObjectForKey(value, key);
        // Each object is now a key in one entry and a value in the other, so the table holds two
        // references to it. removeAllObjects has to release both, which leaves the test's
        // reference and the copy's.
        dictionary->setObjectForKey(key, value);  // the same objects both ways
        dictionary->removeAllObjects();
        EXPECT_EQ(key->retainCount(), 2);
        // These entries are left in place, so the dictionary's destructor has to release them when
        // the scope ends.
        for (int i = 0; i < 100; i++)
            dictionary->setObjectForKey(item(i), item(i));
    }
    EXPECT_EQ(key->retainCount(), 1);
    EXPECT_EQ(value->retainCount(), 1);
    // The two survivors are key and value, still held by the test; TearDown sees them gone.
    EXPECT_EQ(KDictionaryTestItem::live, 2);
}

}  // namespace
