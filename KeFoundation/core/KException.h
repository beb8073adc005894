// KException: a descriptive record of an exceptional condition (name, reason, details). It is
// created and described like any other object and never thrown.
#pragma once

#include "core/KObject.h"

class KDictionary;
class KString;

K_CLASS_STATICS(KException);

class KException : public KInherits<KObject, KException_statics::typeNameVal> {
public:
    KException() = default;
    // Each may be null; all three are retained.
    KException(KString* name, KString* reason, KDictionary* userInfo);

    static KSmartPtr<KException> exceptionWithName(KString* name, KString* reason, KDictionary* userInfo);

    KSmartPtr<KString> name() const { return m_name; }
    KSmartPtr<KString> reason() const { return m_reason; }
    KSmartPtr<KDictionary> userInfo() const { return m_userInfo; }

    KSmartPtr<KString> description() override;

private:
    KSmartPtr<KString> m_name;
    KSmartPtr<KString> m_reason;
    KSmartPtr<KDictionary> m_userInfo;
};
