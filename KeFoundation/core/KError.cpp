#include "core/KError.h"

#include "core/KDictionary.h"
#include "core/KString.h"

const char kKErrorHumanReadableTag[] = "kKErrorHumanReadableTag";

KError::KError(KResult code, KDictionary* userInfo) : m_code(code), m_userInfo(userInfo) {}

KSmartPtr<KError> KError::errorWithCode(KResult code, KDictionary* userInfo) { return kNew<KError>(code, userInfo); }

KSmartPtr<KError> KError::errorWithText(KString* text) {
    KSmartPtr<KMutableDictionary> userInfo = KMutableDictionary::dictionary();
    if (text)
        userInfo->setObjectForKey(text, KSTR(kKErrorHumanReadableTag));
    return kNew<KError>(KResultFail, userInfo);
}

KSmartPtr<KString> KError::humanReadableDescription() {
    if (m_userInfo) {
        if (KSmartPtr<KString> text = m_userInfo->stringForKey(KSTR(kKErrorHumanReadableTag)))
            return text;
    }
    return description();
}

KSmartPtr<KString> KError::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8Format("<KError: %d", m_code);
    if (m_userInfo)
        text->appendString(m_userInfo->description());
    text->appendCharacter('>');
    return text;
}
