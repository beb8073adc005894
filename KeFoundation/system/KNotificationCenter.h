// The process-wide broadcast channel: a part posts a named notification and every observer of
// that name (and, when it asked, of that sender) is called through its selector.
//
// A post is synchronous on the posting thread, observers in registration order; the center's
// mutex is not held while an observer runs, so observers may add, remove and post themselves.
// The main-thread forms queue the whole delivery through performSelectorOnMainThread.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "system/KNotificationEntry.h"

#include <cstdint>

class KArray;
class KDictionary;
class KMutableArray;
class KNotification;
class KString;

K_CLASS_STATICS(KNotificationCenter);

class KNotificationCenter : public KInherits<KObject, KNotificationCenter_statics::typeNameVal> {
public:
    KNotificationCenter();
    ~KNotificationCenter() override;

    // The shared center, created empty on first use and kept until the process exits.
    static KSmartPtr<KNotificationCenter> defaultCenter();

    // The selector's target is the observer. Adding the same observer twice calls it twice.
    void addObserver(KNotificationSelector* selector, KString* name, const KObject* object);
    // Removes every entry of the observer; a name or an object, when given, narrows it down.
    void removeObserver(const KObject* observer, KString* name, const KObject* object);

    void postNotification(KNotification* notification);
    void postNotificationName(KString* name, KObject* object, KDictionary* userInfo);
    // Delivered later on the main thread, even when called there.
    void postNotificationOnMainThread(KNotification* notification);
    void postNotificationNameOnMainThread(KString* name, KObject* object, KDictionary* userInfo);

private:
    // The first entry registered after `sequence`, or null.
    KSmartPtr<KNotificationEntry> entryAfter(uint64_t sequence);

    // Guards the fields below; never held while an observer runs.
    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableArray> m_entries;  // KNotificationEntry, in registration order
    uint64_t m_nextSequence;
};
