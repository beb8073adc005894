// Ordered collections of objects: KArray and its growable form KMutableArray, their
// enumerators and the stack iterator for loops. Every slot owns one reference to a non-null
// object; a "nothing" inside a list is the shared KNull.
#pragma once

#include <vector>

#include "core/KEnumerator.h"
#include "core/KObject.h"
#include "core/KPointerVector.h"
#include "core/KRange.h"

#include <cstdint>

class KString;
class KDictionary;
class KMutableArray;
class KMutableDictionary;
class KNumber;
template <class R, class... Args>
class KResultSelectorMethod;
// Method selectors with a result (KResultSelectorMethod.h): a comparator answers negative,
// zero or positive for two elements, a test whether one element passes.
typedef KResultSelectorMethod<int64_t, KObject*, KObject*> KComparatorSelector;
typedef KResultSelectorMethod<bool, KObject*> KTestSelector;

K_CLASS_STATICS(KArray);
K_CLASS_STATICS(KMutableArray);
K_CLASS_STATICS(KArrayEnumerator);
K_CLASS_STATICS(KMutableArrayEnumerator);

// Negative when first sorts before second, zero when equal in the order, positive after.
typedef int64_t (*KArrayCompareFunction)(KObject* first, KObject* second);

// Options of indexOfObjectInSortedRange; the first bit set decides. Without any of them the
// answer is KNotFound.
enum : uint32_t {
    KArraySearchFirstEqual = 0x100,
    KArraySearchLastEqual = 0x200,
    KArraySearchInsertionIndex = 0x400,
};

// Indexes and ranges given to the accessors lie within the array, and first/last are asked of
// non-empty arrays only: the operations do not test this.
class KArray : public KInherits<KObject, KArray_statics::typeNameVal> {
public:
    KArray();
    // The objects of a counted list in list order.
    KArray(const KSmartPtr<KObject>* objects, uint64_t count);
    ~KArray() override;

    virtual KSmartPtr<KEnumerator> objectEnumerator();
    virtual KSmartPtr<KObject> objectAtIndex(uint64_t index);
    // Borrowed: no reference is taken.
    virtual KObject* objectPointerAtIndex(uint64_t index);
    virtual KSmartPtr<KObject> firstObject();
    virtual KSmartPtr<KObject> lastObject();
    virtual uint64_t count();
    // KNotFound when no element isEqual the object.
    virtual uint64_t indexOfObject(KObject* object);
    virtual uint64_t indexOfObjectInRange(KObject* object, uint64_t location, uint64_t length);
    virtual bool containsObject(KObject* object);
    virtual KSmartPtr<KString> componentsJoinedByString(KString* separator);
    // A binary search over a range sorted by the comparator, which is performed with (element,
    // object). First or last equal: the lowest or highest index of an element equal to the
    // object, else KNotFound. Insertion index: one past an equal element, else where the
    // object would go to keep the range sorted.
    virtual uint64_t indexOfObjectInSortedRange(KObject* object, uint64_t location, uint64_t length, uint32_t options,
                                                KComparatorSelector* comparator);
    virtual bool isSortedUsingSelector(KComparatorSelector* comparator);
    // Stops at the first element for which the test answers false and returns false.
    virtual bool enumerateObjectsUsingSelector(KTestSelector* test);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

    static KSmartPtr<KArray> arrayWithObject(KObject* object);
    // The source is not null.
    static KSmartPtr<KArray> arrayWithArray(KArray* array);

    // The element seen as T, retained, or null when it is of another class.
    template <class T>
    KSmartPtr<T> objectOfClassAtIndex(uint64_t index) {
        return KSmartPtr<T>(kQueryClass<T>(objectPointerAtIndex(index)));
    }
    KSmartPtr<KString> stringAtIndex(uint64_t index);
    KSmartPtr<KDictionary> dictionaryAtIndex(uint64_t index);
    // Neither checks the bounds: the array is not empty and the index lies below the count.
    KSmartPtr<KMutableDictionary> mutableDictionaryAtIndex(uint64_t index);
    KSmartPtr<KNumber> firstNumber();

    // The slots themselves, for code that fills an array by hand: resize to count + 1, store
    // the object in the last slot and retain it.
    KPointerVector& pointerVector() { return m_objects; }

protected:
    KObject* slot(uint64_t index) const { return static_cast<KObject*>(m_objects.data[index]); }
    void appendRetained(KObject* object);
    void appendObjectsOfArray(KArray* array);

    KPointerVector m_objects;
};

class KMutableArrayEnumerator;

class KMutableArray : public KInherits<KArray, KMutableArray_statics::typeNameVal> {
public:
    // Empty, with power-of-two storage.
    KMutableArray();

    KSmartPtr<KEnumerator> objectEnumerator() override;

    virtual void addObject(KObject* object);
    // Nothing for null.
    virtual void addObjectsFromArray(KArray* array);
    // index == count appends.
    virtual void insertObjectAtIndex(KObject* object, uint64_t index);
    virtual void removeObjectAtIndex(uint64_t index);
    // Removes every element that isEqual the object.
    virtual void removeObject(KObject* object);
    virtual void removeAllObjects();
    virtual void removeFirstObject();
    virtual void removeLastObject();
    virtual void removeObjectsInRange(uint64_t location, uint64_t length);
    virtual void replaceObjectAtIndexWithObject(uint64_t index, KObject* object);
    virtual void exchangeObjectAtIndexWithObjectAtIndex(uint64_t first, uint64_t second);
    // Not stable; swaps pointers and leaves reference counts alone.
    virtual void sortUsingFunction(KArrayCompareFunction compare);
    virtual void sortUsingSelector(KComparatorSelector* comparator);
    // Keeps, in their order, the elements for which the test answers true.
    virtual void filterUsingSelector(KTestSelector* test);

    static KSmartPtr<KMutableArray> array();
    // Exact-size storage for the whole life of the array.
    static KSmartPtr<KMutableArray> arrayWithObject(KObject* object);
    // Exact-size storage for the whole life of the array; the source is not null.
    static KSmartPtr<KMutableArray> arrayWithArray(KArray* array);

    // The enumerators made by objectEnumerator that still follow this array (not owned).
    const std::vector<KMutableArrayEnumerator*>& enumerators() const { return m_enumerators; }

protected:
    struct ExactStorage {};
    explicit KMutableArray(ExactStorage);

private:
    friend class KMutableArrayEnumerator;
    // An enumerator enters when objectEnumerator makes it and leaves when it is destroyed still
    // live; every insertion empties the list without touching the enumerators.
    std::vector<KMutableArrayEnumerator*> m_enumerators;
};

class KArrayEnumerator : public KInherits<KEnumerator, KArrayEnumerator_statics::typeNameVal> {
public:
    explicit KArrayEnumerator(KArray* array) : m_index(0), m_array(array) {}
    KSmartPtr<KObject> nextObject() override;

private:
    uint64_t m_index;
    KSmartPtr<KArray> m_array;
};

// While live it reads the array's count and contents at every step, so changes before its index
// shift what it returns next. takeSnapshot puts an immutable copy of the array in its place and
// clears the flag: from then on the array's changes no longer reach it. Nothing takes a snapshot
// on its own.
class KMutableArrayEnumerator : public KInherits<KEnumerator, KMutableArrayEnumerator_statics::typeNameVal> {
public:
    explicit KMutableArrayEnumerator(KMutableArray* array);
    ~KMutableArrayEnumerator() override;
    KSmartPtr<KObject> nextObject() override;

    bool isLive() const { return m_live; }
    void takeSnapshot();

private:
    void leaveList();

    uint64_t m_index;
    KSmartPtr<KArray> m_array;
    // The array it was made on, while it still follows it (the list entry's owner).
    KMutableArray* m_liveArray;
    bool m_live;
};

// A stack value for loops:
//     KArrayIterator it(list);
//     while (KSmartPtr<KString> name = it.nextString()) ...
// A typed step moves past the element it looked at, so such a loop ends at the end of the
// array or at the first element of another class.
class KArrayIterator {
public:
    KArrayIterator() : m_index(0) {}
    explicit KArrayIterator(KArray* array) : m_index(0), m_array(array) {}

    void initWithArray(KArray* array) {
        m_index = 0;
        m_array = array;
        m_current = nullptr;
    }

    // The array must not be null when the iterator is stepped.
    KSmartPtr<KObject> next();

    template <class T>
    KSmartPtr<T> nextOfClass() {
        m_current = next();
        return KSmartPtr<T>(kQueryClass<T>(m_current));
    }
    KSmartPtr<KString> nextString();
    KSmartPtr<KDictionary> nextDictionary();
    KSmartPtr<KMutableDictionary> nextMutableDictionary();
    KSmartPtr<KNumber> nextNumber();

private:
    uint64_t m_index;
    KSmartPtr<KArray> m_array;
    KSmartPtr<KObject> m_current;
};
