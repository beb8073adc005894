// Sets of unsigned 64-bit indexes (row numbers, item positions) kept as a sorted list of
// ranges. Lookups that find nothing answer KNotFound.
#pragma once

#include "core/KObject.h"
#include "core/KRange.h"

#include <cstdint>

K_CLASS_STATICS(KIndexSet);
K_CLASS_STATICS(KMutableIndexSet);

struct KIndexRange {
    uint64_t location;
    uint64_t length;
    uint64_t end() const { return location + length; }
};

// Ranges are sorted, never overlap, and two of them are always separated by a missing index.
// A set made empty by a constructor holds one record {0, 0}, which the first addition absorbs;
// every query skips records of length 0.
class KIndexSet : public KInherits<KObject, KIndexSet_statics::typeNameVal> {
public:
    KIndexSet();
    KIndexSet(uint64_t location, uint64_t length);
    explicit KIndexSet(KIndexSet* other);
    ~KIndexSet() override;

    static KSmartPtr<KIndexSet> indexSet();
    static KSmartPtr<KIndexSet> indexSetWithIndex(uint64_t index);
    static KSmartPtr<KIndexSet> indexSetWithIndexesInRange(uint64_t location, uint64_t length);
    static KSmartPtr<KIndexSet> initWithIndexSet(KIndexSet* other);

    virtual bool isEqualToIndexSet(KIndexSet* other);
    virtual uint64_t count();
    virtual uint64_t firstIndex();
    virtual uint64_t lastIndex();
    // Up to `max` indexes in ascending order; with a range, only indexes inside it, and the
    // range comes back starting past the last index written. Answers the number written.
    virtual uint64_t getIndexes(uint64_t* buffer, uint64_t max, KRange* range);
    virtual bool containsIndexesInRange(uint64_t location, uint64_t length);
    virtual bool containsIndexes(KIndexSet* other);
    virtual bool containsIndex(uint64_t index);
    virtual uint64_t indexGreaterThanIndex(uint64_t index);
    virtual uint64_t indexGreaterThanOrEqualToIndex(uint64_t index);
    virtual uint64_t indexLessThanIndex(uint64_t index);
    virtual uint64_t indexLessThanOrEqualToIndex(uint64_t index);
    virtual bool intersectsIndexesInRange(uint64_t location, uint64_t length);

    // "[number of indexes: N (in R ranges), indexes: ([i, j, ...])".
    KSmartPtr<KString> description() override;

    uint64_t rangeCount() const { return m_count; }
    const KIndexRange* ranges() const { return m_ranges; }

protected:
    // Index of the first record whose end is beyond i, or KNotFound (records of length 0 skipped).
    uint64_t rangeAfter(uint64_t i) const;
    // Index of the last record that starts at or before i, or KNotFound.
    uint64_t rangeAtOrBefore(uint64_t i) const;
    void setCount(uint64_t count);
    void insertRecord(uint64_t at, KIndexRange record);
    void removeRecord(uint64_t at);

    KIndexRange* m_ranges = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_count = 0;
    uint8_t m_growth = 1;  // bit 0: power-of-two growth; bit 1: never shrink
};

class KMutableIndexSet : public KInherits<KIndexSet, KMutableIndexSet_statics::typeNameVal> {
public:
    using KInherits::KInherits;

    static KSmartPtr<KMutableIndexSet> mutableIndexSet();
    static KSmartPtr<KMutableIndexSet> indexSetWithIndex(uint64_t index);
    static KSmartPtr<KMutableIndexSet> indexSetWithIndexesInRange(uint64_t location, uint64_t length);
    static KSmartPtr<KMutableIndexSet> initWithIndexSet(KIndexSet* other);

    virtual void addIndexesInRange(uint64_t location, uint64_t length);
    virtual void addIndexes(KIndexSet* other);
    virtual void addIndex(uint64_t index);
    virtual void removeAllIndexes();
    virtual void removeIndexesInRange(uint64_t location, uint64_t length);
    virtual void removeIndexes(KIndexSet* other);
    virtual void removeIndex(uint64_t index);
    // A positive amount opens a gap of `amount` missing indexes at `index`; a negative one
    // drops the indexes in [index + amount, index) and moves the later ones down.
    virtual void shiftIndexesStartingAtIndex(uint64_t index, int64_t amount);
};
