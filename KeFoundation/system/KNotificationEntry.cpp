/*
 * Keeps one registration's values fixed from construction on and tests notifications against them.
 */
#include "system/KNotificationEntry.h"

#include "core/KString.h"
#include "system/KNotification.h"

KNotificationEntry::KNotificationEntry(KNotificationSelector* selector, KString* name, const KObject* object,
                                       uint64_t sequence)
    : m_name(name), m_selector(selector), m_object(object), m_sequence(sequence) {}

KNotificationEntry::~KNotificationEntry() = default;

bool KNotificationEntry::matches(KNotification* notification) const {
    if (!KObject::objectsEqual(m_name, notification->name()))
        return false;
    // Without a sender filter the name alone decides. With one, only addresses are compared and
    // m_object is not dereferenced.
    return !m_object || m_object == notification->object();
}
