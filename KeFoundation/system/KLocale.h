// The user's language, from the environment.
#pragma once

#include "core/KObject.h"

class KString;

K_CLASS_STATICS(KLocale);
K_CLASS_STATICS(KLocaleLinux);

class KLocale : public KInherits<KObject, KLocale_statics::typeNameVal> {
public:
    // A new object from the class factory on every call; null when none is registered.
    static KSmartPtr<KLocale> currentLocale();
    static KSmartPtr<KString> currentLanguageCode();

    virtual KSmartPtr<KString> languageCode() = 0;
    virtual KSmartPtr<KString> getExtendedLanguageName() { return nullptr; }
};

// The part of LANG before its first '-' or '_', lower-cased; "en" when LANG is unset, empty or
// has no such separator ("C", "C.UTF-8", "POSIX").
class KLocaleLinux : public KInherits<KLocale, KLocaleLinux_statics::typeNameVal> {
public:
    KSmartPtr<KString> languageCode() override;
};
