/*
 * Builds a notification whose members are const smart pointers set once at construction, so the
 * pointers its getters lend cannot change underneath a running observer.
 */
#include "system/KNotification.h"

#include "core/KDictionary.h"
#include "core/KString.h"

KNotification::KNotification(KString* name, KObject* object, KDictionary* userInfo)
    : m_name(name), m_object(object), m_userInfo(userInfo) {}

KNotification::~KNotification() = default;

KSmartPtr<KNotification> KNotification::notificationWithName(KString* name, KObject* object, KDictionary* userInfo) {
    return kNew<KNotification>(name, object, userInfo);
}
