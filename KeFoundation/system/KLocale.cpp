#include "system/KLocale.h"

#include "core/KClassFactory.h"
#include "core/KString.h"

#include <cstdlib>
#include <cstring>

KSmartPtr<KLocale> KLocale::currentLocale() {
    return kQueryClass<KLocale>(KClassFactory::shared()->createInstance(true, KLocale_statics::typeNameVal, 0));
}

KSmartPtr<KString> KLocale::currentLanguageCode() {
    KSmartPtr<KLocale> locale = currentLocale();
    return locale ? locale->languageCode() : nullptr;
}

KSmartPtr<KString> KLocaleLinux::languageCode() {
    const char* lang = std::getenv("LANG");
    if (!lang || !*lang)
        return KSTR("en");
    // language[_territory][.codeset][@modifier]: the '-' of a codeset such as "UTF-8" is no
    // territory separator, so "C.UTF-8" has no language either.
    size_t name = std::strcspn(lang, ".@");
    size_t separator = std::strcspn(lang, "-_");
    if (separator >= name)
        return KSTR("en");
    KSmartPtr<KString> code = KString::stringWithBytes(lang, separator, KStringEncodingUTF8);
    return code ? code->lowercaseString() : KSTR("");
}
