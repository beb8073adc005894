// One broadcast of the notification center: a name, the object that sent it and optional data.
#pragma once

#include "core/KObject.h"

class KDictionary;
class KString;

K_CLASS_STATICS(KNotification);

class KNotification : public KInherits<KObject, KNotification_statics::typeNameVal> {
public:
    // The name is required; the sender and the user info may be null.
    KNotification(KString* name, KObject* object, KDictionary* userInfo);
    ~KNotification() override;

    static KSmartPtr<KNotification> notificationWithName(KString* name, KObject* object, KDictionary* userInfo);

    // Borrowed: the notification holds them for its whole life.
    KString* name() const { return m_name; }
    KObject* object() const { return m_object; }
    KDictionary* userInfo() const { return m_userInfo; }

private:
    const KSmartPtr<KString> m_name;
    const KSmartPtr<KObject> m_object;
    const KSmartPtr<KDictionary> m_userInfo;
};
