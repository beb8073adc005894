// One registration with the notification center: the observer's selector, the name it
// observes and, optionally, the one sender it listens to.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>

class KNotification;
class KString;

K_CLASS_STATICS(KNotificationEntry);

typedef KSelectorMethod<KNotification*> KNotificationSelector;

class KNotificationEntry : public KInherits<KObject, KNotificationEntry_statics::typeNameVal> {
public:
    // `object` is not retained: it only identifies the sender, and an observer of a sender
    // must not keep the sender alive. `sequence` orders the entries of one center.
    KNotificationEntry(KNotificationSelector* selector, KString* name, const KObject* object, uint64_t sequence);
    ~KNotificationEntry() override;

    KNotificationSelector* selector() const { return m_selector; }
    KString* name() const { return m_name; }
    const KObject* object() const { return m_object; }
    uint64_t sequence() const { return m_sequence; }

    // Same name, and either no sender filter or the very sender (pointer identity).
    bool matches(KNotification* notification) const;

private:
    const KSmartPtr<KString> m_name;
    const KSmartPtr<KNotificationSelector> m_selector;
    const KObject* const m_object;
    const uint64_t m_sequence;
};
