#include "core/KException.h"

#include "core/KDictionary.h"
#include "core/KString.h"

KException::KException(KString* name, KString* reason, KDictionary* userInfo)
    : m_name(name), m_reason(reason), m_userInfo(userInfo) {}

KSmartPtr<KException> KException::exceptionWithName(KString* name, KString* reason, KDictionary* userInfo) {
    return kNew<KException>(name, reason, userInfo);
}

// Kept as exceptions have always described themselves: the parts run together with no
// separator, and no closing bracket follows.
KSmartPtr<KString> KException::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8("<KException ");
    if (m_name)
        text->appendString(m_name);
    if (m_reason)
        text->appendString(m_reason);
    if (m_userInfo)
        text->appendString(m_userInfo->description());
    return text;
}
