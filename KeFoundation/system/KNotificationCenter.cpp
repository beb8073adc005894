#include "system/KNotificationCenter.h"

#include "core/KArray.h"
#include "core/KMainThread.h"
#include "core/KString.h"
#include "system/KNotification.h"

// Sequence numbers start at 1 so that a post can begin with "everything after 0".
KNotificationCenter::KNotificationCenter() : m_entries(KMutableArray::array()), m_nextSequence(1) {}

KNotificationCenter::~KNotificationCenter() = default;

KSmartPtr<KNotificationCenter> KNotificationCenter::defaultCenter() {
    // A function-local static: two threads asking first at once still make one center, and the
    // process's exit releases it.
    static const KSmartPtr<KNotificationCenter> center = kNew<KNotificationCenter>();
    return center;
}

void KNotificationCenter::addObserver(KNotificationSelector* selector, KString* name, const KObject* object) {
    if (!selector || !name)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_entries->addObject(kNew<KNotificationEntry>(selector, name, object, m_nextSequence++));
}

void KNotificationCenter::removeObserver(const KObject* observer, KString* name, const KObject* object) {
    // Entries are dropped after the lock: the last reference to a selector may be the last
    // reference to something whose destructor posts or removes observers of its own.
    KSmartPtr<KMutableArray> removed = KMutableArray::array();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        uint64_t i = 0;
        while (i < m_entries->count()) {
            KNotificationEntry* entry = kQueryClass<KNotificationEntry>(m_entries->objectPointerAtIndex(i));
            const bool matches = entry->selector()->targetIsEqual(observer) &&
                                 (!name || KObject::objectsEqual(entry->name(), name)) &&
                                 (!object || entry->object() == object);
            if (matches) {
                removed->addObject(entry);
                m_entries->removeObjectAtIndex(i);
            } else {
                ++i;
            }
        }
    }
}

KSmartPtr<KNotificationEntry> KNotificationCenter::entryAfter(uint64_t sequence) {
    // Entries are appended with rising sequence numbers, so the array is sorted by them.
    uint64_t low = 0;
    uint64_t high = m_entries->count();
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        KNotificationEntry* entry = kQueryClass<KNotificationEntry>(m_entries->objectPointerAtIndex(middle));
        if (entry->sequence() <= sequence)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == m_entries->count())
        return nullptr;
    return KSmartPtr<KNotificationEntry>(kQueryClass<KNotificationEntry>(m_entries->objectPointerAtIndex(low)));
}

void KNotificationCenter::postNotification(KNotification* notification) {
    if (!notification)
        return;
    KSmartPtr<KNotification> held(notification);
    // The walk goes by sequence number rather than by index: an observer that removes its own
    // entry (or others) while it runs shifts the indexes, and the next observer must still be
    // called. Entries added during the post come after every one seen so far and are called too.
    uint64_t last = 0;
    m_mutex.lock();
    for (;;) {
        KSmartPtr<KNotificationEntry> entry = entryAfter(last);
        if (!entry)
            break;
        last = entry->sequence();
        if (!entry->matches(notification))
            continue;
        KSmartPtr<KNotificationSelector> selector(entry->selector());
        selector->retainTarget();
        m_mutex.unlock();
        selector->perform(notification);
        selector->releaseTarget();
        selector = nullptr;
        entry = nullptr;
        m_mutex.lock();
    }
    m_mutex.unlock();
}

void KNotificationCenter::postNotificationName(KString* name, KObject* object, KDictionary* userInfo) {
    postNotification(KNotification::notificationWithName(name, object, userInfo));
}

void KNotificationCenter::postNotificationOnMainThread(KNotification* notification) {
    if (!notification)
        return;
    performSelectorOnMainThread(kBind(this, &KNotificationCenter::postNotification, notification), false);
}

void KNotificationCenter::postNotificationNameOnMainThread(KString* name, KObject* object, KDictionary* userInfo) {
    postNotificationOnMainThread(KNotification::notificationWithName(name, object, userInfo));
}
