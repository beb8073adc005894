/*
 * Builds mutable strings and defines the edits that can be expressed through other string methods.
 * The factories create a growable KMutableStringPosix and return null for a null source or bytes
 * that do not decode, while whole-string edits become range calls over 0 to length().
 */
#include "core/KString.h"

#include "core/KData.h"
#include "core/KMutableStringPosix.h"

#include <cstring>

KSmartPtr<KMutableString> KMutableString::mutableString() { return kNew<KMutableStringPosix>(true); }

KSmartPtr<KMutableString> KMutableString::mutableStringWithString(KString* string) {
    KSmartPtr<KMutableString> result = mutableString();
    result->appendString(string);
    return result;
}

KSmartPtr<KMutableString> KMutableString::mutableStringWithCString(const char* bytes, KStringEncoding encoding) {
    if (!bytes)
        return nullptr;
    return mutableStringWithBytes(bytes, std::strlen(bytes), encoding);
}

KSmartPtr<KMutableString> KMutableString::mutableStringWithBytes(const void* bytes, uint64_t count,
                                                                 KStringEncoding encoding) {
    if (!bytes && count)
        return nullptr;
    KSmartPtr<KMutableStringPosix> string = kNew<KMutableStringPosix>(true);
    if (!string->fillWithBytes(bytes, count, encoding))
        return nullptr;
    return string;
}

KSmartPtr<KMutableString> KMutableString::mutableStringWithData(KData* data, KStringEncoding encoding) {
    if (!data)
        return nullptr;
    return mutableStringWithBytes(data->bytes(), data->length(), encoding);
}

void KMutableString::appendUTF8(const char* utf8) { appendCString(utf8, KStringEncodingUTF8); }

uint64_t KMutableString::replaceOccurrencesOfString(KString* target, KString* replacement, uint64_t options) {
    return replaceOccurrencesOfStringInRange(target, replacement, options, 0, length());
}

void KMutableString::setString(KString* string) { replaceCharactersInRange(0, length(), string); }

void KMutableString::removeAllCharacters() { deleteCharactersInRange(0, length()); }

void KMutableString::appendPathComponent(KString* component) {
    uint64_t n = length();
    // An empty string gets the separator too, so adding "a" to it gives "/a". A slash that already
    // ends the path is not doubled.
    if (n == 0 || characterAtIndex(n - 1) != '/')
        appendCharacter('/');
    appendString(component);
}

void KMutableString::deleteLastPathComponent() {
    uint64_t n = length();
    // A path that is a lone separator stays as it is.
    if (n == 1) {
        uint16_t u = characterAtIndex(0);
        if (u == '/' || u == '\\')
            return;
    }
    KRange slash = rangeOfStringWithOptions(KSTR("/"), KStringBackwardsSearch);
    if (slash.isNotFound())
        return;
    // The cut starts at the slash itself: "a/b" becomes "a", "a/b/" loses only its last slash, and
    // "a" has none and was left alone above.
    deleteCharactersInRange(slash.location, n - slash.location);
}
