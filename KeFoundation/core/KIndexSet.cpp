#include "core/KIndexSet.h"

#include "core/KString.h"

#include <cstring>
#include <vector>

KIndexSet::KIndexSet() {
    m_ranges = static_cast<KIndexRange*>(memoryAllocate(8 * sizeof(KIndexRange)));
    m_capacity = 8;
    m_count = 1;
    m_ranges[0] = {0, 0};
}

KIndexSet::KIndexSet(uint64_t location, uint64_t length) : KIndexSet() { m_ranges[0] = {location, length}; }

KIndexSet::KIndexSet(KIndexSet* other) {
    m_ranges = static_cast<KIndexRange*>(memoryAllocate(8 * sizeof(KIndexRange)));
    m_capacity = 8;
    m_count = 0;
    if (other) {
        setCount(other->m_count);
        if (other->m_count)
            std::memcpy(m_ranges, other->m_ranges, other->m_count * sizeof(KIndexRange));
    }
}

KIndexSet::~KIndexSet() { memoryFreeIfNotNull(m_ranges); }

KSmartPtr<KIndexSet> KIndexSet::indexSet() { return kNew<KIndexSet>(); }
KSmartPtr<KIndexSet> KIndexSet::indexSetWithIndex(uint64_t index) { return kNew<KIndexSet>(index, uint64_t(1)); }
KSmartPtr<KIndexSet> KIndexSet::indexSetWithIndexesInRange(uint64_t location, uint64_t length) {
    return kNew<KIndexSet>(location, length);
}
KSmartPtr<KIndexSet> KIndexSet::initWithIndexSet(KIndexSet* other) { return kNew<KIndexSet>(other); }

// The growth rule of the framework's buffers, counted in records.
void KIndexSet::setCount(uint64_t count) {
    uint64_t wanted = count;
    bool reallocate;
    if (m_growth & 1) {
        uint64_t n = 8;
        while (n < count)
            n *= 2;
        wanted = n;
        reallocate = count > m_capacity || (n < m_capacity / 2 && !(m_growth & 2));
    } else {
        reallocate = wanted != m_capacity;
    }
    if (reallocate) {
        if (wanted == 0) {
            memoryFreeIfNotNull(m_ranges);
            m_ranges = nullptr;
        } else {
            m_ranges = static_cast<KIndexRange*>(memoryReallocate(m_ranges, wanted * sizeof(KIndexRange)));
        }
        m_capacity = wanted;
    }
    m_count = count;
}

void KIndexSet::insertRecord(uint64_t at, KIndexRange record) {
    setCount(m_count + 1);
    std::memmove(m_ranges + at + 1, m_ranges + at, (m_count - 1 - at) * sizeof(KIndexRange));
    m_ranges[at] = record;
}

void KIndexSet::removeRecord(uint64_t at) {
    std::memmove(m_ranges + at, m_ranges + at + 1, (m_count - 1 - at) * sizeof(KIndexRange));
    setCount(m_count - 1);
}

uint64_t KIndexSet::rangeAfter(uint64_t i) const {
    for (uint64_t k = 0; k < m_count; ++k)
        if (m_ranges[k].length && m_ranges[k].end() > i)
            return k;
    return KNotFound;
}

uint64_t KIndexSet::rangeAtOrBefore(uint64_t i) const {
    for (uint64_t k = m_count; k-- > 0;)
        if (m_ranges[k].length && m_ranges[k].location <= i)
            return k;
    return KNotFound;
}

bool KIndexSet::isEqualToIndexSet(KIndexSet* other) {
    if (!other || other->m_count != m_count)
        return false;
    for (uint64_t k = 0; k < m_count; ++k)
        if (m_ranges[k].location != other->m_ranges[k].location || m_ranges[k].length != other->m_ranges[k].length)
            return false;
    return true;
}

uint64_t KIndexSet::count() {
    uint64_t total = 0;
    for (uint64_t k = 0; k < m_count; ++k)
        total += m_ranges[k].length;
    return total;
}

uint64_t KIndexSet::firstIndex() {
    uint64_t k = rangeAfter(0);
    return k == KNotFound ? KNotFound : m_ranges[k].location;
}

uint64_t KIndexSet::lastIndex() {
    for (uint64_t k = m_count; k-- > 0;)
        if (m_ranges[k].length)
            return m_ranges[k].end() - 1;
    return KNotFound;
}

uint64_t KIndexSet::getIndexes(uint64_t* buffer, uint64_t max, KRange* range) {
    uint64_t lower = range ? range->location : 0;
    uint64_t upper = range ? range->location + range->length : UINT64_MAX;
    uint64_t written = 0;
    uint64_t last = 0;
    for (uint64_t k = 0; k < m_count && written < max; ++k) {
        const KIndexRange& r = m_ranges[k];
        uint64_t from = r.location > lower ? r.location : lower;
        uint64_t to = r.end() < upper ? r.end() : upper;
        for (uint64_t i = from; i < to && written < max; ++i) {
            buffer[written++] = i;
            last = i;
        }
    }
    if (range && written) {
        uint64_t advanced = last + 1 - range->location;
        range->location = last + 1;
        range->length -= advanced;
    }
    return written;
}

bool KIndexSet::containsIndexesInRange(uint64_t location, uint64_t length) {
    if (length == 0)
        return false;
    uint64_t k = rangeAtOrBefore(location);
    return k != KNotFound && m_ranges[k].end() >= location + length;
}

bool KIndexSet::containsIndexes(KIndexSet* other) {
    if (!other)
        return false;
    for (uint64_t k = 0; k < other->m_count; ++k)
        if (other->m_ranges[k].length &&
            !containsIndexesInRange(other->m_ranges[k].location, other->m_ranges[k].length))
            return false;
    return true;
}

bool KIndexSet::containsIndex(uint64_t index) { return containsIndexesInRange(index, 1); }

uint64_t KIndexSet::indexGreaterThanOrEqualToIndex(uint64_t i) {
    uint64_t k = rangeAfter(i);
    if (k == KNotFound)
        return KNotFound;
    return i < m_ranges[k].location ? m_ranges[k].location : i;
}

uint64_t KIndexSet::indexGreaterThanIndex(uint64_t i) {
    uint64_t k = rangeAfter(i);
    if (k == KNotFound)
        return KNotFound;
    if (i < m_ranges[k].location)
        return m_ranges[k].location;
    if (i + 1 < m_ranges[k].end())
        return i + 1;
    uint64_t next = rangeAfter(m_ranges[k].end());
    return next == KNotFound ? KNotFound : m_ranges[next].location;
}

uint64_t KIndexSet::indexLessThanOrEqualToIndex(uint64_t i) {
    uint64_t k = rangeAtOrBefore(i);
    if (k == KNotFound)
        return KNotFound;
    return i < m_ranges[k].end() ? i : m_ranges[k].end() - 1;
}

uint64_t KIndexSet::indexLessThanIndex(uint64_t i) {
    if (i == 0)
        return KNotFound;
    uint64_t k = rangeAtOrBefore(i);
    if (k == KNotFound)
        return KNotFound;
    const KIndexRange& r = m_ranges[k];
    if (i - 1 >= r.location && i - 1 < r.end())
        return i - 1;
    if (i == r.location) {
        uint64_t before = rangeAtOrBefore(r.location - 1);
        return before == KNotFound || before >= k ? KNotFound : m_ranges[before].end() - 1;
    }
    return r.end() - 1;
}

bool KIndexSet::intersectsIndexesInRange(uint64_t location, uint64_t length) {
    if (length == 0)
        return false;
    uint64_t k = rangeAfter(location);
    return k != KNotFound && m_ranges[k].location < location + length;
}

KSmartPtr<KString> KIndexSet::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    uint64_t total = count();
    text->appendUTF8Format("[number of indexes: %llu (in %llu ranges), indexes: ([", (unsigned long long)total,
                           (unsigned long long)m_count);
    std::vector<uint64_t> indexes(total);
    uint64_t n = total ? getIndexes(indexes.data(), total, nullptr) : 0;
    for (uint64_t i = 0; i < n; ++i)
        text->appendUTF8Format(i ? ", %llu" : "%llu", (unsigned long long)indexes[i]);
    text->appendUTF8("])");
    return text;
}

KSmartPtr<KMutableIndexSet> KMutableIndexSet::mutableIndexSet() { return kNew<KMutableIndexSet>(); }
KSmartPtr<KMutableIndexSet> KMutableIndexSet::indexSetWithIndex(uint64_t index) {
    return kNew<KMutableIndexSet>(index, uint64_t(1));
}
KSmartPtr<KMutableIndexSet> KMutableIndexSet::indexSetWithIndexesInRange(uint64_t location, uint64_t length) {
    return kNew<KMutableIndexSet>(location, length);
}
KSmartPtr<KMutableIndexSet> KMutableIndexSet::initWithIndexSet(KIndexSet* other) {
    return kNew<KMutableIndexSet>(other);
}

// A range that would run past the largest index ends there.
static uint64_t clipped(uint64_t a, uint64_t n) { return n > UINT64_MAX - a ? UINT64_MAX - a : n; }

void KMutableIndexSet::addIndexesInRange(uint64_t a, uint64_t n) {
    n = clipped(a, n);
    // An empty range adds nothing and stores no record.
    if (n == 0)
        return;
    // The placeholder of an empty set goes first, so that it never splits the records.
    for (uint64_t k = 0; k < m_count;)
        if (m_ranges[k].length == 0)
            removeRecord(k);
        else
            ++k;
    uint64_t r = rangeAtOrBefore(a);
    uint64_t k;
    if (r != KNotFound && m_ranges[r].end() >= a + n)
        return;
    if (r != KNotFound && m_ranges[r].end() >= a) {
        m_ranges[r].length = a + n - m_ranges[r].location;
        k = r;
    } else {
        k = r == KNotFound ? 0 : r + 1;
        insertRecord(k, {a, n});
    }
    while (k + 1 < m_count) {
        KIndexRange& next = m_ranges[k + 1];
        if (m_ranges[k].end() < next.location)
            break;
        if (next.end() > m_ranges[k].end())
            m_ranges[k].length = next.end() - m_ranges[k].location;
        removeRecord(k + 1);
    }
}

void KMutableIndexSet::addIndexes(KIndexSet* other) {
    if (!other || other == this) {
        return;
    }
    for (uint64_t k = 0; k < other->rangeCount(); ++k)
        addIndexesInRange(other->ranges()[k].location, other->ranges()[k].length);
}

void KMutableIndexSet::addIndex(uint64_t index) { addIndexesInRange(index, 1); }

void KMutableIndexSet::removeAllIndexes() { setCount(0); }

void KMutableIndexSet::removeIndexesInRange(uint64_t a, uint64_t n) {
    n = clipped(a, n);
    if (n == 0)
        return;
    uint64_t i = rangeAtOrBefore(a);
    if (i == KNotFound)
        i = 0;
    while (i < m_count && n > 0) {
        KIndexRange& r = m_ranges[i];
        uint64_t end = a + n;
        uint64_t oldEnd = r.end();
        if (end <= r.location)
            return;
        if (oldEnd == end) {
            if (r.location < a)
                r.length = a - r.location;
            else
                removeRecord(i);
            return;
        }
        if (end < oldEnd) {
            if (r.location < a) {
                r.length = a - r.location;
                insertRecord(i + 1, {end, oldEnd - end});
            } else {
                r = {end, oldEnd - end};
            }
            return;
        }
        if (a < oldEnd) {
            if (r.location < a) {
                r.length = a - r.location;
                ++i;
            } else {
                removeRecord(i);
            }
            n = end - oldEnd;
            a = oldEnd;
            continue;
        }
        ++i;
    }
}

void KMutableIndexSet::removeIndexes(KIndexSet* other) {
    if (!other)
        return;
    if (other == this) {
        removeAllIndexes();
        return;
    }
    for (uint64_t k = 0; k < other->rangeCount(); ++k)
        removeIndexesInRange(other->ranges()[k].location, other->ranges()[k].length);
}

void KMutableIndexSet::removeIndex(uint64_t index) { removeIndexesInRange(index, 1); }

void KMutableIndexSet::shiftIndexesStartingAtIndex(uint64_t i, int64_t d) {
    if (d >= 0) {
        uint64_t r = rangeAfter(i);
        if (r == KNotFound)
            return;
        if (m_ranges[r].location < i && i < m_ranges[r].end()) {
            uint64_t oldEnd = m_ranges[r].end();
            m_ranges[r].length = i - m_ranges[r].location;
            insertRecord(r + 1, {i, oldEnd - i});
        }
        for (uint64_t k = m_count; k-- > r;)
            if (m_ranges[k].location >= i)
                m_ranges[k].location += uint64_t(d);
        return;
    }
    // Down: the indexes in [i - amount, i) vanish and those from i on move down by amount.
    uint64_t amount = uint64_t(-d);
    uint64_t gapStart = amount > i ? 0 : i - amount;
    removeIndexesInRange(gapStart, i - gapStart);
    uint64_t moved = i - gapStart;
    for (uint64_t k = 0; k < m_count; ++k)
        if (m_ranges[k].length && m_ranges[k].location >= i)
            m_ranges[k].location -= moved;
    // A record that ended at the gap and the first moved record may now touch: join them.
    for (uint64_t k = 0; k + 1 < m_count;) {
        if (m_ranges[k].length && m_ranges[k].end() == m_ranges[k + 1].location) {
            m_ranges[k].length += m_ranges[k + 1].length;
            removeRecord(k + 1);
        } else {
            ++k;
        }
    }
}
