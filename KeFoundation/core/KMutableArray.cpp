/*
 * Changes, sorts and enumerates an array that owns one reference for each filled slot. Removals
 * all go through removeObjectsInRange, which closes the gap first and releases afterwards; sorting
 * and exchanging only move pointers and leave the reference counts alone. An enumerator starts out
 * live, reading the array itself and listed in m_enumerators, until takeSnapshot moves it to a
 * copy.
 */
#include "core/KArray.h"

#include "core/KResultSelectorMethod.h"

#include <algorithm>
#include <cstring>

KMutableArray::KMutableArray() { m_objects.flags = KPointerVector::kPowerOfTwoPolicy; }

// Leaves the growth policy as the vector sets it, for the factories that start from given
// contents.
KMutableArray::KMutableArray(ExactStorage) {}

KSmartPtr<KMutableArray> KMutableArray::array() { return kNew<KMutableArray>(); }

KSmartPtr<KMutableArray> KMutableArray::arrayWithObject(KObject* object) {
    KSmartPtr<KMutableArray> array(new KMutableArray(ExactStorage()));
    array->appendRetained(object);
    return array;
}

KSmartPtr<KMutableArray> KMutableArray::arrayWithArray(KArray* source) {
    KSmartPtr<KMutableArray> array(new KMutableArray(ExactStorage()));
    array->appendObjectsOfArray(source);
    return array;
}

KSmartPtr<KEnumerator> KMutableArray::objectEnumerator() {
    auto enumerator = kNew<KMutableArrayEnumerator>(this);
    // A bare pointer without a reference; a live enumerator takes itself out of the list in its
    // destructor.
    m_enumerators.push_back(enumerator.get());
    return enumerator;
}

void KMutableArray::addObject(KObject* object) { appendRetained(object); }

void KMutableArray::addObjectsFromArray(KArray* array) {
    if (!array)
        return;
    // The count is taken once, so adding an array to itself doubles it instead of running on.
    uint64_t n = array->count();
    for (uint64_t i = 0; i < n; i++)
        addObject(array->objectAtIndex(i));
}

void KMutableArray::insertObjectAtIndex(KObject* object, uint64_t index) {
    m_enumerators.clear();
    uint64_t oldCount = m_objects.count;
    m_objects.resize(oldCount + 1);
    // An index equal to the count appends and has nothing to move. Inserting at 1 in [a, b, c]
    // shifts two pointers up. The index is not checked, so it must not exceed the count.
    if (index < oldCount)
        std::memmove(&m_objects.data[index + 1], &m_objects.data[index], (oldCount - index) * sizeof(void*));
    m_objects.data[index] = object->retain();
}

void KMutableArray::removeObjectAtIndex(uint64_t index) { removeObjectsInRange(index, 1); }

// The range must lie within the array. Removing two at 1 from [a, b, c, d, e] saves b and c, moves
// d and e down to slots 1 and 2, sets the count to 3 and then releases b and c.
void KMutableArray::removeObjectsInRange(uint64_t location, uint64_t length) {
    if (length == 0)
        return;
    // Out of the slots before anything is released: a release may run a destructor that looks
    // at this array again.
    KObject* stackBuffer[16];
    // Up to 16 pointers fit on the stack, so removing a single object allocates nothing here.
    KObject** removed = length <= 16 ? stackBuffer : static_cast<KObject**>(memoryAllocate(length * sizeof(KObject*)));
    std::memcpy(removed, &m_objects.data[location], length * sizeof(void*));
    uint64_t oldCount = m_objects.count;
    std::memmove(&m_objects.data[location], &m_objects.data[location + length],
                 (oldCount - location - length) * sizeof(void*));
    m_objects.resize(oldCount - length);
    for (uint64_t i = 0; i < length; i++)
        removed[i]->release();
    if (removed != stackBuffer)
        memoryFree(removed);
}

// Removes every equal object, not just the first. The caller needs its own reference to the
// argument, since it is still compared after a removal that may have released it.
void KMutableArray::removeObject(KObject* object) {
    uint64_t i = 0;
    while (i < m_objects.count) {
        // The index stays put after a removal, because the next object has slid into this slot.
        if (slot(i)->isEqual(object))
            removeObjectAtIndex(i);
        else
            i++;
    }
}

void KMutableArray::removeAllObjects() {
    uint64_t n = m_objects.count;
    if (n == 0) {
        m_objects.resize(0);
        return;
    }
    removeObjectsInRange(0, n);
}

// Moves all remaining pointers down by one, so the cost grows with the count.
void KMutableArray::removeFirstObject() { removeObjectAtIndex(0); }

void KMutableArray::removeLastObject() { removeObjectAtIndex(m_objects.count - 1); }

void KMutableArray::replaceObjectAtIndexWithObject(uint64_t index, KObject* object) {
    // Retained before the old one is released, so replacing an object with itself cannot destroy
    // it. The slot is also updated first, so a destructor run by the release finds the new object
    // there.
    object->retain();
    KObject* old = slot(index);
    m_objects.data[index] = object;
    old->release();
}

void KMutableArray::exchangeObjectAtIndexWithObjectAtIndex(uint64_t first, uint64_t second) {
    void* held = m_objects.data[first];
    m_objects.data[first] = m_objects.data[second];
    m_objects.data[second] = held;
}

namespace {

// Sorts lo to hi, both included, and does not keep the order of equal objects. For [3, 1, 2] the
// pivot is 1: swapping 3 and 1 gives [1, 3, 2] with i = 1 and j = 0, the left part is done, and
// the next turn sorts slots 1 and 2.
template <class Compare>
void quickSort(void** slots, int64_t lo, int64_t hi, Compare& compare) {
    for (;;) {
        int64_t i = lo, j = hi;
        // Held by pointer, not by index, as the swaps may move it to another slot.
        KObject* pivot = static_cast<KObject*>(slots[(lo + hi) / 2]);
        for (;;) {
            // The bounds only matter for a comparator that contradicts itself (one that says
            // an element sorts before itself): it then gets a wrong order, not a read past the
            // slots.
            while (i < hi && compare(static_cast<KObject*>(slots[i]), pivot) < 0)
                i++;
            while (j > lo && compare(static_cast<KObject*>(slots[j]), pivot) > 0)
                j--;
            if (i > j)
                break;
            void* held = slots[i];
            slots[i] = slots[j];
            slots[j] = held;
            i++;
            j--;
            if (i > j)
                break;
        }
        // The left part is sorted by recursion, the right part by going round the outer loop
        // again.
        if (lo < j)
            quickSort(slots, lo, j, compare);
        if (i >= hi)
            return;
        lo = i;
    }
}

}  // namespace

void KMutableArray::sortUsingFunction(KArrayCompareFunction compare) {
    // With no objects hi would be -1 and the pivot would be read from slot 0, which does not
    // exist.
    if (m_objects.count == 0)
        return;
    auto call = [compare](KObject* a, KObject* b) { return compare(a, b); };
    // The sort works on the raw slots, so the comparison must not add or remove objects of this
    // array.
    quickSort(m_objects.data, 0, static_cast<int64_t>(m_objects.count) - 1, call);
}

void KMutableArray::sortUsingSelector(KComparatorSelector* comparator) {
    if (m_objects.count == 0)
        return;
    // Keeps the comparator alive until the sort is over, whatever the comparisons release.
    KSmartPtr<KComparatorSelector> held(comparator);
    auto call = [comparator](KObject* a, KObject* b) { return comparator->perform(a, b); };
    quickSort(m_objects.data, 0, static_cast<int64_t>(m_objects.count) - 1, call);
}

// Keeps the objects that pass the test, in their order. The count is read again on each turn
// because removals shrink it.
void KMutableArray::filterUsingSelector(KTestSelector* test) {
    KSmartPtr<KTestSelector> held(test);
    uint64_t i = 0;
    while (i < m_objects.count) {
        if (test->perform(slot(i)))
            i++;
        else
            removeObjectAtIndex(i);
    }
}

// ---------------------------------------------------------------------------------------------

KMutableArrayEnumerator::KMutableArrayEnumerator(KMutableArray* array)
    : m_index(0), m_array(array), m_liveArray(array), m_live(true) {}

KMutableArrayEnumerator::~KMutableArrayEnumerator() {
    if (m_live)
        leaveList();
}

void KMutableArrayEnumerator::leaveList() {
    if (!m_liveArray)
        return;
    std::vector<KMutableArrayEnumerator*>& list = m_liveArray->m_enumerators;
    // If the list has already been emptied, as insertObjectAtIndex does, nothing is found and
    // nothing is erased.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void KMutableArrayEnumerator::takeSnapshot() {
    if (!m_live)
        return;
    // Out of the list as well: a snapshot's enumerator outlives its hold on the array, and the
    // list must not keep a pointer to it after it is gone.
    leaveList();
    m_live = false;
    KSmartPtr<KObject> copy = m_array->copy();
    // Replaces the hold on the original array with one on the copy. m_index is kept, so the
    // enumeration goes on from the same position.
    m_array = KSmartPtr<KArray>(kQueryClass<KArray>(copy.get()));
    m_liveArray = nullptr;
}

KSmartPtr<KObject> KMutableArrayEnumerator::nextObject() {
    // At the end it answers null and leaves m_index where it is.
    if (m_index >= m_array->count())
        return nullptr;
    return m_array->objectAtIndex(m_index++);
}
