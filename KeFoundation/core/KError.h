// KError: a failure that has to carry more than its KResult code, such as a sentence for the
// user interface. Errors are values handed back to callers, never thrown.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KDictionary;
class KString;

// The user-info key whose KString value is meant for people. Use it as KSTR(kKErrorHumanReadableTag)
// so that every user shares the one constant string.
extern const char kKErrorHumanReadableTag[];

K_CLASS_STATICS(KError);

class KError : public KInherits<KObject, KError_statics::typeNameVal> {
public:
    // The user info is retained and may be null.
    KError(KResult code, KDictionary* userInfo);

    static KSmartPtr<KError> errorWithCode(KResult code, KDictionary* userInfo);
    // Code KResultFail; the text is kept in the user info under kKErrorHumanReadableTag.
    static KSmartPtr<KError> errorWithText(KString* text);

    KResult code() const { return m_code; }
    KSmartPtr<KDictionary> userInfo() const { return m_userInfo; }

    // The attached human-readable text, or the description when there is none; never null.
    virtual KSmartPtr<KString> humanReadableDescription();

    KSmartPtr<KString> description() override;

private:
    KResult m_code;
    KSmartPtr<KDictionary> m_userInfo;
};
