#include "core/MRunLoopSourcePoll.h"

namespace {

KObject* itemAt(const KPointerVector& items, uint64_t index) { return static_cast<KObject*>(items.data[index]); }

}  // namespace

KRunLoopWakeList::~KRunLoopWakeList() {
    for (uint64_t i = 0; i < m_items.count; ++i)
        itemAt(m_items, i)->release();
}

void KRunLoopWakeList::setFlags(uint8_t flags) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_items.flags = flags;
}

void KRunLoopWakeList::add(KObject* selector) {
    if (!selector)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    const uint64_t index = m_items.count;
    m_items.resize(index + 1);
    m_items.data[index] = selector->retain();
}

uint64_t KRunLoopWakeList::removeMatching(bool (*matches)(KObject*, void*), void* context) {
    KPointerVector removed;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        uint64_t kept = 0;
        for (uint64_t i = 0; i < m_items.count; ++i) {
            KObject* item = itemAt(m_items, i);
            if (matches(item, context)) {
                removed.resize(removed.count + 1);
                removed.data[removed.count - 1] = item;
            } else {
                m_items.data[kept++] = item;
            }
        }
        if (removed.count)
            m_items.resize(kept);
    }
    // Released outside the lock: a selector may hold the last reference to something whose
    // destructor comes back to this list.
    for (uint64_t i = 0; i < removed.count; ++i)
        itemAt(removed, i)->release();
    return removed.count;
}

uint64_t KRunLoopWakeList::count() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_items.count;
}

KSmartPtr<KObject> KRunLoopWakeList::itemAtIndex(uint64_t index) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return index < m_items.count ? KSmartPtr<KObject>(itemAt(m_items, index)) : nullptr;
}

void KRunLoopWakeList::forEach(void (*visit)(KObject*, void*), void* context) {
    KPointerVector snapshot;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        snapshot.resize(m_items.count);
        for (uint64_t i = 0; i < m_items.count; ++i)
            snapshot.data[i] = itemAt(m_items, i)->retain();
    }
    for (uint64_t i = 0; i < snapshot.count; ++i)
        visit(itemAt(snapshot, i), context);
    for (uint64_t i = 0; i < snapshot.count; ++i)
        itemAt(snapshot, i)->release();
}
