/*
 * Implements the ordered object list on one vector of raw pointers, where a slot owns a reference
 * that is taken when the object is stored and given up in the destructor. Copies made here hold
 * the same elements, not duplicates of them. Searching, joining and hashing read the slots
 * directly, while the enumerator and the iterator step through the array's virtual count and
 * objectAtIndex.
 */
#include "core/KArray.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KResultSelectorMethod.h"
#include "core/KString.h"

KArray::KArray() {}

KArray::KArray(const KSmartPtr<KObject>* objects, uint64_t count) {
    // Sized first and then filled, each slot with a retain of its own, so the caller keeps its
    // references.
    m_objects.resize(count);
    for (uint64_t i = 0; i < count; i++)
        m_objects.data[i] = objects[i]->retain();
}

KArray::~KArray() {
    for (uint64_t i = 0; i < m_objects.count; i++)
        slot(i)->release();
}

void KArray::appendRetained(KObject* object) {
    m_objects.resize(m_objects.count + 1);
    m_objects.data[m_objects.count - 1] = object->retain();
}

// Sized once: the result is the same as appending one by one, without a reallocation per
// element.
void KArray::appendObjectsOfArray(KArray* array) {
    uint64_t start = m_objects.count;
    // Read before the resize, so an array appended to itself copies just its old elements.
    uint64_t added = array->count();
    m_objects.resize(start + added);
    // detach hands over the reference objectAtIndex returned, so the slot needs no further retain.
    for (uint64_t i = 0; i < added; i++)
        m_objects.data[start + i] = array->objectAtIndex(i).detach();
}

KSmartPtr<KEnumerator> KArray::objectEnumerator() { return kNew<KArrayEnumerator>(this); }

KSmartPtr<KObject> KArray::objectAtIndex(uint64_t index) { return slot(index); }

KObject* KArray::objectPointerAtIndex(uint64_t index) { return slot(index); }

KSmartPtr<KObject> KArray::firstObject() { return slot(0); }

// On an empty array count - 1 wraps to the largest uint64_t, hence the rule that there must be an
// element.
KSmartPtr<KObject> KArray::lastObject() { return slot(m_objects.count - 1); }

uint64_t KArray::count() { return m_objects.count; }

uint64_t KArray::indexOfObject(KObject* object) { return indexOfObjectInRange(object, 0, m_objects.count); }

// Asks each element, not the object, for equality. The lowest match is returned as an index into
// the whole array, not into the range.
uint64_t KArray::indexOfObjectInRange(KObject* object, uint64_t location, uint64_t length) {
    for (uint64_t i = location; i < location + length; i++) {
        if (slot(i)->isEqual(object))
            return i;
    }
    return KNotFound;
}

bool KArray::containsObject(KObject* object) { return indexOfObject(object) != KNotFound; }

KSmartPtr<KString> KArray::componentsJoinedByString(KString* separator) {
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    for (uint64_t i = 0; i < m_objects.count; i++) {
        if (i > 0)
            result->appendString(separator);
        result->appendString(slot(i)->description());
    }
    return result;
}

// Without a match: KNotFound when strict, else the last `hi`, the index after which the
// object belongs.
static int64_t binarySearch(KArray* array, KObject* object, uint64_t location, uint64_t length,
                            KComparatorSelector* comparator, bool strict) {
    // Signed, because hi drops to -1 when the object sorts before element 0 or an empty range
    // starts there.
    int64_t lo = static_cast<int64_t>(location);
    int64_t hi = static_cast<int64_t>(location + length) - 1;
    while (lo <= hi) {
        int64_t mid = (lo + hi) / 2;
        // The element is the first argument, so a negative answer means it sorts before the object
        // and the search moves right.
        int64_t r = comparator->perform(array->objectPointerAtIndex(static_cast<uint64_t>(mid)), object);
        if (r < 0)
            lo = mid + 1;
        else if (r == 0)
            return mid;
        else
            hi = mid - 1;
    }
    // On a miss hi ends just below lo. In 10, 20, 30 a search for 25 tries 20, then 30, and leaves
    // hi at 1, so the insertion index is 2.
    return strict ? static_cast<int64_t>(KNotFound) : hi;
}

uint64_t KArray::indexOfObjectInSortedRange(KObject* object, uint64_t location, uint64_t length, uint32_t options,
                                            KComparatorSelector* comparator) {
    // Keeps the comparator alive through the callbacks.
    KSmartPtr<KComparatorSelector> held(comparator);
    if (options & KArraySearchFirstEqual) {
        int64_t b = binarySearch(this, object, location, length, comparator, true);
        if (b == static_cast<int64_t>(KNotFound))
            return KNotFound;
        int64_t result = b;
        // The search may land anywhere in a group of equals, so the scan runs down to the start of
        // the range and keeps the lowest match. In 1, 2, 2, 2, 3 a search for 2 lands on index 2
        // and the scan returns 1.
        for (int64_t i = b - 1; i >= static_cast<int64_t>(location); i--) {
            if (comparator->perform(slot(static_cast<uint64_t>(b)), slot(static_cast<uint64_t>(i))) == 0)
                result = i;
        }
        return static_cast<uint64_t>(result);
    }
    if (options & KArraySearchLastEqual) {
        int64_t b = binarySearch(this, object, location, length, comparator, true);
        if (b == static_cast<int64_t>(KNotFound))
            return KNotFound;
        int64_t result = b;
        // The same scan upwards; for the list 1, 2, 2, 2, 3 it returns 3.
        for (int64_t i = b + 1; i < static_cast<int64_t>(location + length); i++) {
            if (comparator->perform(slot(static_cast<uint64_t>(b)), slot(static_cast<uint64_t>(i))) == 0)
                result = i;
        }
        return static_cast<uint64_t>(result);
    }
    if (options & KArraySearchInsertionIndex)
        return static_cast<uint64_t>(binarySearch(this, object, location, length, comparator, false) + 1);
    return KNotFound;
}

bool KArray::isSortedUsingSelector(KComparatorSelector* comparator) {
    KSmartPtr<KComparatorSelector> held(comparator);
    // Written as i + 1 < count, since count - 1 would wrap on an empty array. Empty and
    // one-element arrays count as sorted.
    for (uint64_t i = 0; i + 1 < m_objects.count; i++) {
        if (comparator->perform(slot(i), slot(i + 1)) > 0)
            return false;
    }
    return true;
}

bool KArray::enumerateObjectsUsingSelector(KTestSelector* test) {
    KSmartPtr<KTestSelector> held(test);
    for (uint64_t i = 0; i < m_objects.count; i++) {
        if (!test->perform(slot(i)))
            return false;
    }
    // Also the answer for an empty array, where the test is not performed at all.
    return true;
}

bool KArray::isEqual(KObject* other) {
    KArray* array = kQueryClass<KArray>(other);
    if (!array)
        return false;
    uint64_t n = m_objects.count;
    if (array->count() != n)
        return false;
    for (uint64_t i = 0; i < n; i++) {
        if (!slot(i)->isEqual(array->objectAtIndex(i)))
            return false;
    }
    return true;
}

// Mixes the count, capped at 5, with the hashes of at most the first five elements. Equal arrays
// hash alike as long as equal elements do. Order does not enter, so a, b and b, a collide.
uint64_t KArray::hash() {
    uint64_t n = m_objects.count < 5 ? m_objects.count : 5;
    uint64_t h = n;
    for (uint64_t i = 0; i < n; i++)
        h ^= slot(i)->hash();
    return h;
}

KSmartPtr<KString> KArray::description() {
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    result->appendUTF8("[");
    for (uint64_t i = 0; i < m_objects.count; i++) {
        if (i > 0)
            result->appendUTF8(", ");
        result->appendString(slot(i)->description());
    }
    result->appendUTF8("]");
    return result;
}

// The result is a plain KArray even for a mutable receiver, since KMutableArray does not override
// copy.
KSmartPtr<KObject> KArray::copy() { return arrayWithArray(this); }

KSmartPtr<KObject> KArray::mutableCopy() { return KMutableArray::arrayWithArray(this); }

KSmartPtr<KArray> KArray::arrayWithObject(KObject* object) {
    KSmartPtr<KArray> array = kNew<KArray>();
    array->appendRetained(object);
    return array;
}

KSmartPtr<KArray> KArray::arrayWithArray(KArray* source) {
    KSmartPtr<KArray> array = kNew<KArray>();
    array->appendObjectsOfArray(source);
    return array;
}

// Only strings and dictionaries have readers of their own; every other typed read (numbers, file
// shares, transfer tasks ...) is objectOfClassAtIndex, so that the collections need not know the
// classes of the layers above them.
KSmartPtr<KString> KArray::stringAtIndex(uint64_t index) { return objectOfClassAtIndex<KString>(index); }

KSmartPtr<KDictionary> KArray::dictionaryAtIndex(uint64_t index) { return objectOfClassAtIndex<KDictionary>(index); }

KSmartPtr<KMutableDictionary> KArray::mutableDictionaryAtIndex(uint64_t index) {
    return objectOfClassAtIndex<KMutableDictionary>(index);
}

KSmartPtr<KNumber> KArray::firstNumber() { return KSmartPtr<KNumber>(kQueryClass<KNumber>(slot(0))); }

// ---------------------------------------------------------------------------------------------

KSmartPtr<KObject> KArrayEnumerator::nextObject() {
    if (m_index >= m_array->count())
        return nullptr;
    return m_array->objectAtIndex(m_index++);
}

// ---------------------------------------------------------------------------------------------

KSmartPtr<KObject> KArrayIterator::next() {
    if (m_index >= m_array->count())
        return nullptr;
    // The count is asked again at each step, so elements appended during a loop are reached too.
    return m_array->objectAtIndex(m_index++);
}

KSmartPtr<KString> KArrayIterator::nextString() { return nextOfClass<KString>(); }

KSmartPtr<KDictionary> KArrayIterator::nextDictionary() { return nextOfClass<KDictionary>(); }

KSmartPtr<KMutableDictionary> KArrayIterator::nextMutableDictionary() { return nextOfClass<KMutableDictionary>(); }

KSmartPtr<KNumber> KArrayIterator::nextNumber() { return nextOfClass<KNumber>(); }
