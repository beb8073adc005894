// The format entry points of KString and KMutableString; the engine is KFormatEngine.
#include "core/KFormatEngine.h"
#include "core/KMutableStringPosix.h"
#include "core/KString.h"

#include <cstring>

KSmartPtr<KString> KString::stringWithFormat(KString* format, ...) {
    va_list args;
    va_start(args, format);
    KSmartPtr<KString> result = stringWithFormatArguments(format, args);
    va_end(args);
    return result;
}

KSmartPtr<KString> KString::stringWithFormatArguments(KString* format, va_list args) {
    KSmartPtr<KMutableStringPosix> string = kNew<KMutableStringPosix>(true);
    string->appendFormatArguments(format, args);
    string->clearGrowable();
    return string;
}

KSmartPtr<KString> KString::stringWithUTF8Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    KSmartPtr<KString> result = stringWithUTF8FormatArguments(format, args);
    va_end(args);
    return result;
}

KSmartPtr<KString> KString::stringWithUTF8FormatArguments(const char* format, va_list args) {
    KSmartPtr<KMutableStringPosix> string = kNew<KMutableStringPosix>(true);
    // Most results are at least as long as the format: room for that at once spares a long
    // format's string growing step by step (a short one keeps the empty string's room). A result
    // shorter than its format gives the unused room back, so the string ends up with the capacity
    // that growing from empty gives.
    if (format)
        string->reserveUnits(std::strlen(format));
    string->appendUTF8FormatArguments(format, args);
    string->releaseUnusedReserve();
    string->clearGrowable();
    return string;
}

KSmartPtr<KString> KString::stringByAppendingFormat(KString* format, ...) {
    va_list args;
    va_start(args, format);
    KSmartPtr<KString> result = stringByAppendingFormatArguments(format, args);
    va_end(args);
    return result;
}

KSmartPtr<KString> KString::stringByAppendingFormatArguments(KString* format, va_list args) {
    KSmartPtr<KMutableString> string = KMutableString::mutableStringWithString(this);
    string->appendFormatArguments(format, args);
    return string;
}

KSmartPtr<KMutableString> KMutableString::mutableStringWithFormat(KString* format, ...) {
    va_list args;
    va_start(args, format);
    KSmartPtr<KMutableString> result = mutableStringWithFormatArguments(format, args);
    va_end(args);
    return result;
}

KSmartPtr<KMutableString> KMutableString::mutableStringWithFormatArguments(KString* format, va_list args) {
    KSmartPtr<KMutableString> string = mutableString();
    string->appendFormatArguments(format, args);
    return string;
}

int32_t KMutableString::appendFormat(KString* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = appendFormatArguments(format, args);
    va_end(args);
    return count;
}

int32_t KMutableString::appendUTF8Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = appendUTF8FormatArguments(format, args);
    va_end(args);
    return count;
}

int32_t KMutableString::appendFormatArguments(KString* format, va_list args) {
    if (!format)
        return 0;
    // The engine reads the format while it appends; a string formatted into itself would have
    // its units moved under the engine's feet.
    KSmartPtr<KString> ownFormat;
    if (format == this) {
        ownFormat = KString::stringWithUTF16String(format->characters());
        format = ownFormat;
    }
    return KFormatEngine::formatIntoString(this, format->characters(), format->length(), args);
}

int32_t KMutableString::appendUTF8FormatArguments(const char* format, va_list args) {
    if (!format)
        return 0;
    return KFormatEngine::formatIntoString(this, format, std::strlen(format), args);
}
