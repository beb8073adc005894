/*
 * Exercises the immutable and mutable arrays, their iterators and enumerators, and the pointer
 * vector beneath them. Most tests build arrays from plain integers with arrayOf(), change them,
 * and read them back with valuesOf() to compare with a vector. The integers are wrapped in
 * elements that count their live instances; the fixture resets that count before a test and
 * expects zero after it, so reference counting is checked along with the contents. Tests for
 * searching, sorting and filtering by selector use a derived fixture whose judge object supplies
 * the callbacks and counts the calls.
 */
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KResultSelectorMethod.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Has to come before the class, whose base clause already uses
// KArrayTestItem_statics::typeNameVal.
K_CLASS_STATICS(KArrayTestItem);

// An element that counts the live instances, so that a fixture can tell a leak or a release
// too many (the count drops below zero or ASan reports the freed object).
class KArrayTestItem : public KInherits<KObject, KArrayTestItem_statics::typeNameVal> {
public:
    explicit KArrayTestItem(int v) : value(v) { ++live; }
    ~KArrayTestItem() override { --live; }

    // Equality goes by value, so a test can look for or remove an element using a fresh item(3).
    // An object of another class, or null, makes the query give null and compares unequal.
    bool isEqual(KObject* other) override {
        KArrayTestItem* item = kQueryClass<KArrayTestItem>(other);
        return item && item->value == value;
    }
    // Equal values give equal hashes, as isEqual requires. EqualityAndHash computes its expected
    // numbers from this formula, so the two must change together.
    uint64_t hash() override { return 1000u + static_cast<uint64_t>(value); }
    KSmartPtr<KString> description() override { return KString::stringWithUTF8String(std::to_string(value).c_str()); }

    int value;
    // Shared by all tests in the process, which is why the fixture sets it back to zero before
    // each one.
    static int live;
};
int KArrayTestItem::live = 0;

// The returned pointer holds a reference. Passed directly as an argument, the element dies at the
// end of the statement unless the array has retained it.
KSmartPtr<KArrayTestItem> item(int v) { return kNew<KArrayTestItem>(v); }

// Only for test items: for another class, or for null, kQueryClass gives null and the access to
// `value` would crash.
int valueOf(KObject* object) { return kQueryClass<KArrayTestItem>(object)->value; }

std::vector<int> valuesOf(KArray* array) {
    std::vector<int> values;
    for (uint64_t i = 0; i < array->count(); i++)
        values.push_back(valueOf(array->objectPointerAtIndex(i)));
    return values;
}

// Goes through KMutableArray::array(), so the result has power-of-two storage: three values occupy
// eight slots. Tests that need exact-size storage copy it.
KSmartPtr<KMutableArray> arrayOf(std::initializer_list<int> values) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (int v : values)
        array->addObject(item(v));
    return array;
}

std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

// Widens the first value before subtracting, so the difference of two ints cannot overflow. The
// sign gives the order and zero means equal.
int64_t compareItems(KObject* first, KObject* second) { return static_cast<int64_t>(valueOf(first)) - valueOf(second); }

class KArrayTest : public ::testing::Test {
protected:
    void SetUp() override { KArrayTestItem::live = 0; }
    // Runs after the test body's local variables are gone, so whatever they held has been released
    // by now and a count other than zero is an error in the reference counting.
    void TearDown() override { EXPECT_EQ(KArrayTestItem::live, 0) << "elements leaked or released twice"; }
};

// Runs the same queries on both kinds of empty array. They answer with an empty value, KNotFound
// or null.
TEST_F(KArrayTest, EmptyArrayAnswersEveryQueryWithoutElements) {
    KSmartPtr<KArray> immutable = kNew<KArray>();
    KSmartPtr<KMutableArray> mutableArray = KMutableArray::array();
    // The cast gives both entries of the list the same type, without which the compiler could not
    // deduce one for the loop.
    for (KArray* array : {immutable.get(), static_cast<KArray*>(mutableArray.get())}) {
        SCOPED_TRACE(array->className());
        EXPECT_EQ(array->count(), 0u);
        EXPECT_EQ(text(array->description()), "[]");
        EXPECT_EQ(array->hash(), 0u);
        EXPECT_EQ(text(array->componentsJoinedByString(KSTR(", "))), "");
        KSmartPtr<KArrayTestItem> probe = item(1);
        EXPECT_EQ(array->indexOfObject(probe), KNotFound);
        EXPECT_FALSE(array->containsObject(probe));
        KArrayIterator it(array);
        EXPECT_EQ(it.next(), nullptr);
        EXPECT_EQ(array->objectEnumerator()->nextObject(), nullptr);
    }
    // A new immutable array owns no storage until it has elements.
    EXPECT_EQ(immutable->pointerVector().capacity, 0u);
    EXPECT_EQ(immutable->pointerVector().data, nullptr);
}

// A mutable array can be queried as a KArray, but an immutable one not as a KMutableArray, so code
// holding a KArray can find out whether it may change it. Each kind also has an enumerator class
// of its own.
TEST_F(KArrayTest, ClassNamesAndQueries) {
    KSmartPtr<KArray> immutable = kNew<KArray>();
    KSmartPtr<KMutableArray> mutableArray = KMutableArray::array();
    EXPECT_STREQ(immutable->className(), "KArray");
    EXPECT_STREQ(mutableArray->className(), "KMutableArray");
    EXPECT_EQ(kQueryClass<KArray>(mutableArray), mutableArray.get());
    EXPECT_EQ(kQueryClass<KMutableArray>(immutable), nullptr);
    EXPECT_EQ(kQueryClass<KObject>(immutable), immutable.get());
    EXPECT_STREQ(immutable->objectEnumerator()->className(), "KArrayEnumerator");
    KSmartPtr<KEnumerator> enumerator = mutableArray->objectEnumerator();
    EXPECT_STREQ(enumerator->className(), "KMutableArrayEnumerator");
    EXPECT_NE(kQueryClass<KEnumerator>(enumerator), nullptr);
}

// The growth rule itself, on the bare vector: (policy, count before, capacity before, new
// count) -> capacity after.
TEST_F(KArrayTest, PointerVectorFollowsTheGrowthRule) {
    const uint8_t pow2 = KPointerVector::kPowerOfTwoPolicy;
    const uint8_t keep = KPointerVector::kPowerOfTwoPolicy | KPointerVector::kNeverShrink;
    // `grownTo` is the count the vector is brought to first, with 0 meaning a fresh vector. The
    // starting capacity follows from it: 20 elements under the power-of-two policy give 32 slots.
    struct Row {
        const char* name;
        uint8_t flags;
        uint64_t grownTo;
        uint64_t newCount;
        uint64_t capacity;
    } rows[] = {
        {"first slot takes eight", pow2, 0, 1, 8},
        {"eight fit in eight", pow2, 0, 8, 8},
        {"nine take sixteen", pow2, 0, 9, 16},
        {"seventeen take thirty-two", pow2, 0, 17, 32},
        {"sixteen never shrink", pow2, 16, 1, 16},
        {"thirty-two keep down to nine", pow2, 20, 9, 32},
        {"thirty-two drop to eight at eight", pow2, 20, 8, 8},
        {"sixty-four drop to sixteen", pow2, 64, 12, 16},
        {"never-shrink keeps sixty-four", keep, 64, 0, 64},
        {"exact grows to the count", 0, 0, 3, 3},
        {"exact shrinks to the count", 0, 10, 4, 4},
        {"exact frees at zero", 0, 10, 0, 0},
    };
    // With power-of-two storage, growth takes the next power of two, at least eight. Shrinking
    // waits until the count is down to a quarter: from 32 slots, nine elements keep 32 and eight
    // drop to 8. Sixteen slots stay even for one element. The exact policy has the capacity follow
    // the count in both directions.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KPointerVector vector(row.flags);
        if (row.grownTo)
            vector.resize(row.grownTo);
        vector.resize(row.newCount);
        EXPECT_EQ(vector.count, row.newCount);
        EXPECT_EQ(vector.capacity, row.capacity);
        // The data pointer is null exactly when no slots are allocated.
        EXPECT_EQ(vector.data == nullptr, row.capacity == 0);
    }
}

// Checks which growth policy each way of making an array selects. arrayWithObject gives exact
// storage, in the mutable class too, while array() gives power-of-two storage.
TEST_F(KArrayTest, StorageOfEachKindOfArray) {
    EXPECT_EQ(KArray::arrayWithObject(item(1))->pointerVector().capacity, 1u);

    KSmartPtr<KMutableArray> exact = KMutableArray::arrayWithObject(item(1));
    EXPECT_EQ(exact->pointerVector().capacity, 1u);
    exact->addObject(item(2));
    EXPECT_EQ(exact->pointerVector().capacity, 2u);
    // Exact storage is freed altogether when the array becomes empty, unlike the power-of-two
    // arrays further down.
    exact->removeAllObjects();
    EXPECT_EQ(exact->pointerVector().capacity, 0u);
    EXPECT_EQ(exact->pointerVector().data, nullptr);

    KSmartPtr<KMutableArray> grown = KMutableArray::array();
    grown->addObject(item(0));
    EXPECT_EQ(grown->pointerVector().capacity, 8u);
    // The ninth element is the first that does not fit into eight slots. In the next loop the
    // seventeenth moves the array on to 32, where it stays up to twenty.
    for (int i = 1; i < 9; i++)
        grown->addObject(item(i));
    EXPECT_EQ(grown->pointerVector().capacity, 16u);
    for (int i = 9; i < 20; i++)
        grown->addObject(item(i));
    EXPECT_EQ(grown->pointerVector().capacity, 32u);
    // Stops at nine, one above a quarter of 32, so the capacity still holds. The next removal
    // reaches eight and shrinks the storage, and the values checked after it show that the
    // elements survived the move.
    while (grown->count() > 9)
        grown->removeLastObject();
    EXPECT_EQ(grown->pointerVector().capacity, 32u);
    grown->removeLastObject();
    EXPECT_EQ(grown->pointerVector().capacity, 8u);
    EXPECT_EQ(valuesOf(grown), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    KSmartPtr<KMutableArray> sixteen = KMutableArray::array();
    for (int i = 0; i < 16; i++)
        sixteen->addObject(item(i));
    sixteen->removeAllObjects();
    EXPECT_EQ(sixteen->pointerVector().capacity, 16u);
    EXPECT_EQ(sixteen->count(), 0u);

    // Emptying 32 slots leaves the minimum of eight, whereas the sixteen above were kept as they
    // were.
    KSmartPtr<KMutableArray> thirtyTwo = KMutableArray::array();
    for (int i = 0; i < 20; i++)
        thirtyTwo->addObject(item(i));
    thirtyTwo->removeAllObjects();
    EXPECT_EQ(thirtyTwo->pointerVector().capacity, 8u);

    // mutableCopy keeps exact-size storage.
    KSmartPtr<KObject> copied = arrayOf({1, 2, 3})->mutableCopy();
    // The source made by arrayOf() has eight slots for its three elements; the copy has three.
    EXPECT_EQ(kQueryClass<KMutableArray>(copied)->pointerVector().capacity, 3u);
}

TEST_F(KArrayTest, InsertAndRemoveKeepTheOrderOfTheRest) {
    // Each row changes a fresh array of 0 to 4. Ranges are given as start and length, so
    // removeObjectsInRange(1, 3) takes the elements at 1, 2 and 3 and leaves {0, 4}. Inserting at
    // an index equal to the count is allowed and appends.
    struct Row {
        const char* name;
        void (*change)(KMutableArray*);
        std::vector<int> expected;
    } rows[] = {
        {"insert at the front", [](KMutableArray* a) { a->insertObjectAtIndex(item(9), 0); }, {9, 0, 1, 2, 3, 4}},
        {"insert in the middle", [](KMutableArray* a) { a->insertObjectAtIndex(item(9), 2); }, {0, 1, 9, 2, 3, 4}},
        {"insert at count appends", [](KMutableArray* a) { a->insertObjectAtIndex(item(9), 5); }, {0, 1, 2, 3, 4, 9}},
        {"remove at index", [](KMutableArray* a) { a->removeObjectAtIndex(1); }, {0, 2, 3, 4}},
        {"remove first", [](KMutableArray* a) { a->removeFirstObject(); }, {1, 2, 3, 4}},
        {"remove last", [](KMutableArray* a) { a->removeLastObject(); }, {0, 1, 2, 3}},
        {"remove a range", [](KMutableArray* a) { a->removeObjectsInRange(1, 3); }, {0, 4}},
        {"remove an empty range", [](KMutableArray* a) { a->removeObjectsInRange(2, 0); }, {0, 1, 2, 3, 4}},
        {"remove the whole range", [](KMutableArray* a) { a->removeObjectsInRange(0, 5); }, {}},
        {"replace", [](KMutableArray* a) { a->replaceObjectAtIndexWithObject(3, item(7)); }, {0, 1, 2, 7, 4}},
        {"exchange", [](KMutableArray* a) { a->exchangeObjectAtIndexWithObjectAtIndex(0, 4); }, {4, 1, 2, 3, 0}},
        {"remove an absent object", [](KMutableArray* a) { a->removeObject(item(8)); }, {0, 1, 2, 3, 4}},
        {"remove all", [](KMutableArray* a) { a->removeAllObjects(); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each change runs on power-of-two storage and on an exact copy. The exact one has no
        // spare slot, so an insertion there has to enlarge the storage as well as shift the
        // elements.
        for (bool exact : {false, true}) {
            KSmartPtr<KMutableArray> array = arrayOf({0, 1, 2, 3, 4});
            if (exact)
                array = KMutableArray::arrayWithArray(array);
            row.change(array);
            EXPECT_EQ(valuesOf(array), row.expected);
        }
    }
}

// Matching is by isEqual, not by identity, as the argument is a new object. The two neighbouring
// 3s matter: a scan that stepped ahead after each removal would leave the second one behind.
TEST_F(KArrayTest, RemoveObjectRemovesEveryEqualElement) {
    KSmartPtr<KMutableArray> array = arrayOf({3, 1, 3, 3, 2, 3});
    array->removeObject(item(3));
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 2}));
}

// Follows one element's reference count through the operations: each slot holding it counts one,
// and `kept` itself one more.
TEST_F(KArrayTest, ElementsAreRetainedOnceAndReleasedWhenTheyLeave) {
    KSmartPtr<KArrayTestItem> kept = item(1);
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    array->addObject(kept);
    array->insertObjectAtIndex(kept, 0);
    EXPECT_EQ(kept->retainCount(), 3);
    // Exchanging and sorting only move pointers between slots, so the count stays at three.
    array->exchangeObjectAtIndexWithObjectAtIndex(0, 1);
    array->sortUsingFunction(compareItems);
    EXPECT_EQ(kept->retainCount(), 3);

    // The copy retains its elements too: three references plus the copy's two slots make five.
    // Dropping the copy and then replacing one slot brings the count to two.
    KSmartPtr<KArray> copied = kQueryClass<KArray>(array->copy());
    EXPECT_EQ(kept->retainCount(), 5);
    copied = nullptr;
    array->replaceObjectAtIndexWithObject(0, item(2));
    EXPECT_EQ(kept->retainCount(), 2);
    // The old and the new element are the same object here, so the retain and the release have to
    // balance.
    array->replaceObjectAtIndexWithObject(1, kept);  // with itself
    EXPECT_EQ(kept->retainCount(), 2);
    array->removeObjectAtIndex(1);
    EXPECT_EQ(kept->retainCount(), 1);
    // `kept` and the item(2) in slot 0 are alive; once the array goes, only `kept` remains.
    EXPECT_EQ(KArrayTestItem::live, 2);
    array = nullptr;
    EXPECT_EQ(KArrayTestItem::live, 1);
}

// An element whose destruction removes further elements from the array that held it.
K_CLASS_STATICS(KArrayTestReentrant);
class KArrayTestReentrant : public KInherits<KObject, KArrayTestReentrant_statics::typeNameVal> {
public:
    explicit KArrayTestReentrant(KMutableArray* a) : array(a) {}
    // Runs in the middle of the array's own removal, when the last reference to this element is
    // dropped.
    ~KArrayTestReentrant() override {
        if (array->count() > 0)
            array->removeLastObject();
    }
    // Holds no reference: the array already owns this element, and owning it back would be a cycle
    // that keeps both alive. The array must therefore outlive the element.
    KMutableArray* array;
};

// Removing index 1 takes the reentrant element out, leaving {1, 2, 3}; its destructor then removes
// the last element, leaving {1, 2}. This works only if the array has closed the gap and updated
// its count before it releases the element.
TEST_F(KArrayTest, ReleasingAnElementMayChangeTheArrayAgain) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    array->addObject(item(1));
    // The array gets the only lasting reference, so removing the element destroys it at once.
    array->addObject(kNew<KArrayTestReentrant>(array.get()));
    array->addObject(item(2));
    array->addObject(item(3));
    array->removeObjectAtIndex(1);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 2}));
}

// A null source adds nothing.
TEST_F(KArrayTest, AddObjectsFromArray) {
    KSmartPtr<KMutableArray> array = arrayOf({1, 2});
    array->addObjectsFromArray(nullptr);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 2}));
    array->addObjectsFromArray(arrayOf({3}));
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 2, 3}));
    // Adding an array to itself doubles it once. The number of elements to add must be fixed
    // beforehand, since a loop that checked the growing count would never finish.
    array->addObjectsFromArray(array);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(KArrayTest, SearchesAnswerTheFirstEqualIndexOrNotFound) {
    KSmartPtr<KMutableArray> array = arrayOf({5, 6, 7, 6});
    // Pins the value: it is the largest signed 64-bit number, so it stays positive when a caller
    // keeps an index in an int64_t.
    EXPECT_EQ(KNotFound, 0x7fffffffffffffffULL);
    EXPECT_EQ(array->indexOfObject(item(6)), 1u);
    EXPECT_EQ(array->indexOfObject(item(9)), KNotFound);
    // The range is a start and a length, here indices 2 and 3. The result counts from the start of
    // the array, not of the range, hence 3 and not 1.
    EXPECT_EQ(array->indexOfObjectInRange(item(6), 2, 2), 3u);
    EXPECT_EQ(array->indexOfObjectInRange(item(5), 1, 3), KNotFound);
    EXPECT_EQ(array->indexOfObjectInRange(item(5), 0, 0), KNotFound);
    EXPECT_TRUE(array->containsObject(item(7)));
    // The string "7" reads like the element 7 but belongs to another class, so it does not match.
    EXPECT_FALSE(array->containsObject(KSTR("7")));
}

// The hash starts from the number of elements it takes in, at most five, and XORs their hashes.
// For 1 to 5 this is 5 ^ 1001 ^ 1002 ^ 1003 ^ 1004 ^ 1005 = 1004. Later elements do not count, so
// changing 6 and 7 to 60 and 70 keeps the hash although the arrays differ.
TEST_F(KArrayTest, EqualityAndHash) {
    KSmartPtr<KMutableArray> seven = arrayOf({1, 2, 3, 4, 5, 6, 7});
    uint64_t expected = 5;
    for (int v = 1; v <= 5; v++)
        expected ^= 1000u + v;
    EXPECT_EQ(seven->hash(), expected);
    EXPECT_EQ(arrayOf({1, 2, 3, 4, 5, 60, 70})->hash(), expected);
    EXPECT_EQ(arrayOf({4})->hash(), 1u ^ 1004u);

    struct Row {
        const char* name;
        // Typed as KObject because the rows also offer a dictionary and null.
        KSmartPtr<KObject> other;
        bool equal;
    } rows[] = {
        {"immutable copy", KArray::arrayWithArray(seven), true},
        {"exact mutable copy", KMutableArray::arrayWithArray(seven), true},
        {"other element objects with equal values", arrayOf({1, 2, 3, 4, 5, 6, 7}), true},
        {"one element differs", arrayOf({1, 2, 3, 4, 5, 6, 8}), false},
        {"shorter", arrayOf({1, 2, 3, 4, 5, 6}), false},
        {"order differs", arrayOf({2, 1, 3, 4, 5, 6, 7}), false},
        {"a dictionary", KMutableDictionary::dictionary(), false},
        {"null", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(seven->isEqual(row.other), row.equal);
        // For equal pairs, equality must hold in the other direction too, and the hashes must
        // agree. The null row never gets here, so `other` can be used without a check.
        if (row.equal) {
            EXPECT_TRUE(row.other->isEqual(seven));
            EXPECT_EQ(row.other->hash(), seven->hash());
        }
    }
}

// The description puts brackets around the elements' own descriptions and ", " between them;
// joining uses the given separator and no brackets.
TEST_F(KArrayTest, DescriptionAndJoin) {
    struct Row {
        std::initializer_list<int> values;
        const char* description;
        const char* joined;
    } rows[] = {
        {{}, "[]", ""},
        {{4}, "[4]", "4"},
        {{1, 22, 3}, "[1, 22, 3]", "1-22-3"},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMutableArray> array = arrayOf(row.values);
        EXPECT_EQ(text(array->description()), row.description);
        EXPECT_EQ(text(array->componentsJoinedByString(KSTR("-"))), row.joined);
    }
    // An array inside an array is described by its own description, and strings appear without
    // quotes.
    KSmartPtr<KMutableArray> nested = arrayOf({1});
    nested->addObject(arrayOf({2, 3}));
    nested->addObject(KSTR("x"));
    EXPECT_EQ(text(nested->description()), "[1, [2, 3], x]");
}

// The method decides the class of the result, not the source: copy() gives a KArray and
// mutableCopy() a KMutableArray from either kind.
TEST_F(KArrayTest, CopyAndMutableCopyAreNewArraysOfTheSameElements) {
    KSmartPtr<KMutableArray> original = arrayOf({1, 2, 3});
    KSmartPtr<KArray> immutable = KArray::arrayWithArray(original);
    for (KArray* source : {static_cast<KArray*>(original.get()), immutable.get()}) {
        SCOPED_TRACE(source->className());
        KSmartPtr<KObject> copied = source->copy();
        KSmartPtr<KObject> mutableCopied = source->mutableCopy();
        ASSERT_NE(copied, nullptr);
        EXPECT_NE(copied.get(), source);
        EXPECT_STREQ(copied->className(), "KArray");
        EXPECT_EQ(kQueryClass<KMutableArray>(copied), nullptr);
        KMutableArray* changeable = kQueryClass<KMutableArray>(mutableCopied);
        ASSERT_NE(changeable, nullptr);
        EXPECT_NE(mutableCopied.get(), source);
        // Compares pointers, not values: the copies share the elements with the source and do not
        // duplicate them.
        for (uint64_t i = 0; i < source->count(); i++) {
            EXPECT_EQ(kQueryClass<KArray>(copied)->objectPointerAtIndex(i), source->objectPointerAtIndex(i));
            EXPECT_EQ(changeable->objectPointerAtIndex(i), source->objectPointerAtIndex(i));
        }
        // Sharing ends at the elements. Emptying the mutable copy leaves the source's own slots
        // alone.
        changeable->removeAllObjects();
        EXPECT_EQ(source->count(), 3u);
    }
}

// The constructor reads the given number of pointers from a plain C array and allocates exactly
// that many slots.
TEST_F(KArrayTest, ConstructorsFromObjectsAndLists) {
    KSmartPtr<KObject> list[] = {item(1), item(2), item(3)};
    KSmartPtr<KArray> fromList = kNew<KArray>(list, 3);
    EXPECT_EQ(valuesOf(fromList), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fromList->pointerVector().capacity, 3u);
    EXPECT_EQ(valueOf(fromList->firstObject()), 1);
    EXPECT_EQ(valueOf(fromList->lastObject()), 3);
    EXPECT_EQ(valueOf(fromList->objectAtIndex(1)), 2);

    KSmartPtr<KArray> one = KArray::arrayWithObject(item(4));
    EXPECT_EQ(valuesOf(one), std::vector<int>{4});

    // Building by hand through the vector is the same as appending.
    KSmartPtr<KArray> byHand = kNew<KArray>();
    // A reference to the array's real storage, not a copy. Whoever writes here takes over the
    // array's duties and must give each slot a reference of its own.
    KPointerVector& slots = byHand->pointerVector();
    // Resizing comes before the write because it can move the storage; `data` is read only
    // afterwards.
    slots.resize(slots.count + 1);
    // detach() hands the reference over to the slot without releasing it. With a plain get() the
    // temporary would free the element at the end of the statement, and the slot would point to a
    // dead object.
    slots.data[slots.count - 1] = item(4).detach();
    EXPECT_TRUE(byHand->isEqual(one));
}

// Typed access answers null when the element is of another class. Positions do not shift: index 1
// stays the item even when strings are asked for.
TEST_F(KArrayTest, TypedAccessSkipsElementsOfAnotherClass) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    array->addObject(KSTR("first"));
    array->addObject(item(1));
    array->addObject(KSTR("second"));
    array->addObject(KMutableDictionary::dictionary());

    EXPECT_EQ(text(array->stringAtIndex(0)), "first");
    EXPECT_EQ(array->stringAtIndex(1), nullptr);
    EXPECT_EQ(array->dictionaryAtIndex(0), nullptr);
    EXPECT_NE(array->dictionaryAtIndex(3), nullptr);
    EXPECT_EQ(array->objectOfClassAtIndex<KArrayTestItem>(1)->value, 1);

    // nextString() moves on by one element even when it answers null. The calls give "first", null
    // for the item, "second", null for the dictionary, and null again at the end.
    KArrayIterator it(array);
    EXPECT_EQ(text(it.nextString()), "first");
    EXPECT_EQ(it.nextString(), nullptr);
    EXPECT_EQ(text(it.nextString()), "second");
    EXPECT_EQ(it.nextString(), nullptr);
    EXPECT_EQ(it.nextString(), nullptr);

    KArrayIterator loop;
    loop.initWithArray(array);
    int strings = 0;
    // This loop form stops at the first element of another class, not at the end of the array, so
    // it counts one string although a second follows. It suits arrays of a single class only.
    while (KSmartPtr<KString> s = loop.nextString())
        strings++;
    EXPECT_EQ(strings, 1);
    EXPECT_EQ(text(loop.nextString()), "second") << "the step after the stop goes on behind it";
    EXPECT_NE(loop.nextDictionary(), nullptr);
}

// A null from a typed accessor means another class or the end of the array, and the caller cannot
// tell which.
TEST_F(KArrayTest, NumberAndMutableDictionaryAccessorsTellTheClassApart) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
    KSmartPtr<KDictionary> frozen = KDictionary::dictionaryWithObjectForKey(KSTR("v"), KSTR("k"));
    array->addObject(KNumber::numberWithInt(7));
    array->addObject(entry);
    array->addObject(frozen);
    array->addObject(KSTR("text"));

    ASSERT_NE(array->firstNumber(), nullptr);
    EXPECT_EQ(array->firstNumber()->intValue(), 7);
    // The very object that was added comes back, not a copy, so changes made through it reach the
    // array's element.
    EXPECT_EQ(array->mutableDictionaryAtIndex(1), entry);
    EXPECT_EQ(array->mutableDictionaryAtIndex(2), nullptr) << "an immutable dictionary is not offered for change";
    EXPECT_EQ(array->mutableDictionaryAtIndex(0), nullptr);

    KSmartPtr<KMutableArray> texts = KMutableArray::array();
    texts->addObject(KSTR("first"));
    EXPECT_EQ(texts->firstNumber(), nullptr);

    // Steps through all four elements: the number, the mutable dictionary, the immutable one that
    // is refused as mutable, and the string that is not a number. The last call is already past
    // the end.
    KArrayIterator it(array);
    KSmartPtr<KNumber> number = it.nextNumber();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->intValue(), 7);
    EXPECT_EQ(it.nextMutableDictionary(), entry);
    EXPECT_EQ(it.nextMutableDictionary(), nullptr);
    EXPECT_EQ(it.nextNumber(), nullptr);
    EXPECT_EQ(it.nextNumber(), nullptr) << "at the end";
}

// Both ways of walking give the elements in order and then null; an enumerator that has finished
// keeps answering null.
TEST_F(KArrayTest, IteratorAndEnumeratorsVisitEveryElementThenStop) {
    KSmartPtr<KMutableArray> array = arrayOf({1, 2, 3});
    KSmartPtr<KArray> immutable = KArray::arrayWithArray(array);
    for (KArray* source : {static_cast<KArray*>(array.get()), immutable.get()}) {
        std::vector<int> seen;
        KSmartPtr<KEnumerator> enumerator = source->objectEnumerator();
        while (KSmartPtr<KObject> object = enumerator->nextObject())
            seen.push_back(valueOf(object));
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(enumerator->nextObject(), nullptr);

        seen.clear();
        KArrayIterator it(source);
        while (KSmartPtr<KObject> object = it.next())
            seen.push_back(valueOf(object));
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    }

    // The enumerator keeps its array alive.
    KSmartPtr<KEnumerator> orphan = arrayOf({8})->objectEnumerator();
    // The temporary array from arrayOf() is gone after the previous statement, so only the
    // enumerator's reference can have kept it and its element.
    EXPECT_EQ(valueOf(orphan->nextObject()), 8);
}

// The enumerator remembers an index, not an element. After reading 1 it stands at index 1;
// removing the first element turns the array into {2, 3, 4}, so the next answer is 3 and 2 is
// skipped. An element appended before the end is reached is still visited.
TEST_F(KArrayTest, MutableEnumeratorReadsTheCurrentContents) {
    KSmartPtr<KMutableArray> array = arrayOf({1, 2, 3, 4});
    KSmartPtr<KEnumerator> enumerator = array->objectEnumerator();
    EXPECT_EQ(valueOf(enumerator->nextObject()), 1);
    array->removeFirstObject();
    EXPECT_EQ(valueOf(enumerator->nextObject()), 3);
    array->addObject(item(5));
    EXPECT_EQ(valueOf(enumerator->nextObject()), 4);
    EXPECT_EQ(valueOf(enumerator->nextObject()), 5);
    EXPECT_EQ(enumerator->nextObject(), nullptr);
}

// The array's list of the enumerators that follow it: each enters when made and leaves when it
// goes, an insertion empties the list, and a snapshot no longer follows the array's changes.
TEST_F(KArrayTest, MutableEnumeratorsAreListedUntilTheyGoAndASnapshotStopsFollowing) {
    KSmartPtr<KMutableArray> array = arrayOf({1, 2, 3});
    EXPECT_TRUE(array->enumerators().empty());
    KSmartPtr<KEnumerator> first = array->objectEnumerator();
    // A borrowed pointer, valid as long as `first` holds the enumerator. It is needed for isLive()
    // and for comparing with the list's entry.
    auto* live = kQueryClass<KMutableArrayEnumerator>(first.get());
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isLive());
    {
        // Lives only inside this block, so its departure from the list can be seen right after it.
        KSmartPtr<KEnumerator> second = array->objectEnumerator();
        EXPECT_EQ(array->enumerators().size(), 2u);
    }
    ASSERT_EQ(array->enumerators().size(), 1u);
    EXPECT_EQ(array->enumerators().front(), live);
    // The insertion takes the enumerator off the list but does not stop it: it is still live and,
    // not having moved yet, reads the new element at index 0.
    array->insertObjectAtIndex(item(0), 0);
    EXPECT_TRUE(array->enumerators().empty());
    EXPECT_TRUE(live->isLive());
    EXPECT_EQ(valueOf(first->nextObject()), 0);

    KSmartPtr<KEnumerator> frozen = array->objectEnumerator();
    auto* snapshot = kQueryClass<KMutableArrayEnumerator>(frozen.get());
    EXPECT_EQ(valueOf(frozen->nextObject()), 0);
    // The snapshot keeps its position, so it continues after the 0 it has already given.
    snapshot->takeSnapshot();
    EXPECT_FALSE(snapshot->isLive());
    EXPECT_TRUE(array->enumerators().empty());
    // The array becomes {1, 2, 3, 4}. The snapshot goes on through the former contents and ends
    // with 3, while `first`, standing at index 1, reads 2 from the changed array.
    array->removeFirstObject();
    array->addObject(item(4));
    std::vector<int> rest;
    while (KSmartPtr<KObject> object = frozen->nextObject())
        rest.push_back(valueOf(object));
    EXPECT_EQ(rest, (std::vector<int>{1, 2, 3}));
    // The live one reads on in the changed array.
    EXPECT_EQ(valueOf(first->nextObject()), 2);
}

// Covers the empty and the single-element array, sorted, reversed and equal input, and a long
// mixed one. Equal elements look alike by value, so the test says nothing about whether their
// order is kept.
TEST_F(KArrayTest, SortUsingFunctionOrdersLikeStdSort) {
    std::vector<std::vector<int>> inputs = {
        {}, {1}, {2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 3, 3}, {4, 1, 4, 1, 4, 1, 0},
    };
    std::vector<int> big;
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; i++) {
        // A small generator with a fixed start, so each run sorts the same data. Unsigned
        // arithmetic wraps without undefined behaviour, and 2000 draws from 500 possible values
        // are bound to contain duplicates.
        seed = seed * 1103515245u + 12345u;
        big.push_back(static_cast<int>((seed >> 16) % 500));
    }
    inputs.push_back(big);
    for (const std::vector<int>& input : inputs) {
        KSmartPtr<KMutableArray> array = KMutableArray::array();
        for (int v : input)
            array->addObject(item(v));
        array->sortUsingFunction(compareItems);
        std::vector<int> expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(valuesOf(array), expected);
    }
}

// These comparators contradict themselves: "always before", "always after", and one that puts an
// object after itself but before any other. std::sort has undefined behaviour with such input;
// this sort must still end and keep each element exactly once.
TEST_F(KArrayTest, SortWithAContradictoryComparatorStaysInsideTheArray) {
    using Compare = int64_t (*)(KObject*, KObject*);
    Compare contradictions[] = {
        [](KObject*, KObject*) -> int64_t { return -1; },
        [](KObject*, KObject*) -> int64_t { return 1; },
        [](KObject* a, KObject* b) -> int64_t { return a == b ? 1 : -1; },
    };
    for (Compare compare : contradictions) {
        KSmartPtr<KMutableArray> array = arrayOf({5, 1, 4, 2, 3, 9, 0, 7});
        array->sortUsingFunction(compare);
        // The resulting order means nothing here, so the values are sorted before the comparison
        // and only loss or duplication shows.
        std::vector<int> values = valuesOf(array);
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 9})) << "elements lost or duplicated";
    }
}

K_CLASS_STATICS(KArrayTestJudge);

// The target of the comparator and test selectors.
class KArrayTestJudge : public KInherits<KObject, KArrayTestJudge_statics::typeNameVal> {
public:
    // Counts its calls so that the tests can tell how often a selector ran, and whether it ran at
    // all.
    int64_t compare(KObject* first, KObject* second) {
        calls++;
        return compareItems(first, second);
    }
    bool isEven(KObject* object) {
        calls++;
        return valueOf(object) % 2 == 0;
    }
    int calls = 0;
};

class KArraySelectorTest : public KArrayTest {
protected:
    // Declared first because members are initialized in order, and both selectors below are made
    // from it.
    KSmartPtr<KArrayTestJudge> judge = kNew<KArrayTestJudge>();
    KSmartPtr<KComparatorSelector> comparator = kResultSelector(judge, &KArrayTestJudge::compare);
    KSmartPtr<KTestSelector> evenTest = kResultSelector(judge, &KArrayTestJudge::isEven);
};

// The options choose the answer. For 3 in {1, 3, 5} the insertion index is 2, behind the equal
// element, while both equal searches give 1. Without options the answer is KNotFound even though 3
// is present. An insertion index always exists and reaches the count when the object belongs at
// the end.
TEST_F(KArraySelectorTest, SortedSearch) {
    struct Row {
        std::initializer_list<int> values;
        int object;
        uint32_t options;
        uint64_t expected;
    } rows[] = {
        {{1, 3, 5}, 4, KArraySearchInsertionIndex, 2},
        {{1, 3, 5}, 0, KArraySearchInsertionIndex, 0},
        {{1, 3, 5}, 3, KArraySearchInsertionIndex, 2},
        {{1, 3, 5}, 9, KArraySearchInsertionIndex, 3},
        {{}, 9, KArraySearchInsertionIndex, 0},
        {{1, 3, 5}, 3, KArraySearchFirstEqual, 1},
        {{1, 3, 5}, 3, KArraySearchLastEqual, 1},
        {{1, 3, 5}, 4, KArraySearchFirstEqual, KNotFound},
        {{1, 3, 5}, 4, KArraySearchLastEqual, KNotFound},
        {{1, 3, 5}, 3, 0, KNotFound},
        {{3, 3, 3}, 3, KArraySearchFirstEqual, 0},
        {{3, 3, 3}, 3, KArraySearchLastEqual, 2},
        {{1, 2, 2, 2, 2, 2, 7, 8}, 2, KArraySearchFirstEqual, 1},
        {{1, 2, 2, 2, 2, 2, 7, 8}, 2, KArraySearchLastEqual, 5},
        {{1, 3, 5}, 3, KArraySearchFirstEqual | KArraySearchLastEqual, 1},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMutableArray> array = arrayOf(row.values);
        EXPECT_EQ(array->indexOfObjectInSortedRange(item(row.object), 0, array->count(), row.options, comparator),
                  row.expected)
            << "object " << row.object << " options " << row.options;
    }

    // Inside a range: the search never looks outside it.
    KSmartPtr<KMutableArray> array = arrayOf({9, 9, 1, 3, 5, 0, 0});
    // The range covers {1, 3, 5} at indices 2 to 4. The object 4 belongs before the 5, which is
    // index 4 of the whole array.
    EXPECT_EQ(array->indexOfObjectInSortedRange(item(4), 2, 3, KArraySearchInsertionIndex, comparator), 4u);
    EXPECT_EQ(array->indexOfObjectInSortedRange(item(1), 2, 3, KArraySearchFirstEqual, comparator), 2u);
    // 9 does occur at indices 0 and 1, but outside the range, so it must not be found.
    EXPECT_EQ(array->indexOfObjectInSortedRange(item(9), 2, 3, KArraySearchFirstEqual, comparator), KNotFound);
    // An empty range gives its own start as the insertion index.
    EXPECT_EQ(array->indexOfObjectInSortedRange(item(7), 3, 0, KArraySearchInsertionIndex, comparator), 3u);
}

// Equal neighbours count as sorted, and an empty array is both sorted and passes the element test.
TEST_F(KArraySelectorTest, IsSortedAndEnumerate) {
    struct Row {
        std::initializer_list<int> values;
        bool sorted;
        bool allEven;
    } rows[] = {
        {{}, true, true}, {{5}, true, false}, {{2, 2, 4}, true, true}, {{1, 3, 2}, false, false}, {{4, 2}, false, true},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMutableArray> array = arrayOf(row.values);
        EXPECT_EQ(array->isSortedUsingSelector(comparator), row.sorted);
        EXPECT_EQ(array->enumerateObjectsUsingSelector(evenTest), row.allEven);
    }
    // Cleared because the rows above have already used the judge. In {2, 3, 4, 6} the 2 passes and
    // the 3 fails, which makes two calls.
    judge->calls = 0;
    EXPECT_FALSE(arrayOf({2, 3, 4, 6})->enumerateObjectsUsingSelector(evenTest));
    EXPECT_EQ(judge->calls, 2) << "no element after the first failure is visited";
}

TEST_F(KArraySelectorTest, SortAndFilter) {
    KSmartPtr<KMutableArray> array = arrayOf({5, 8, 1, 4, 4, 9, 2, 7, 6, 3});
    // Plain pointers that hold no references, so the count of 1 checked after sorting is the
    // array's own.
    std::vector<KArrayTestItem*> before;
    for (uint64_t i = 0; i < array->count(); i++)
        before.push_back(kQueryClass<KArrayTestItem>(array->objectPointerAtIndex(i)));
    array->sortUsingSelector(comparator);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 2, 3, 4, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(array->isSortedUsingSelector(comparator));
    for (KArrayTestItem* element : before)
        EXPECT_EQ(element->retainCount(), 1) << "sorting leaves reference counts alone";

    // Has to follow the check above: filtering drops the odd elements and frees them, after which
    // some pointers in `before` no longer point to live objects.
    array->filterUsingSelector(evenTest);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{2, 4, 4, 6, 8}));

    // With no elements, neither sorting nor filtering calls the selector.
    KSmartPtr<KMutableArray> empty = KMutableArray::array();
    judge->calls = 0;
    empty->sortUsingSelector(comparator);
    empty->filterUsingSelector(evenTest);
    EXPECT_EQ(judge->calls, 0);
    // The one reference left is the fixture's own member.
    EXPECT_EQ(comparator->retainCount(), 1) << "the selector is held only while it is used";
    EXPECT_STREQ(comparator->className(), "KSelectorBase");
}

}  // namespace
