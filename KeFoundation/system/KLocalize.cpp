#include "system/KLocalize.h"

#include "core/KString.h"
#include "core/KStringEncoding.h"

#include <QCoreApplication>

namespace {

const char kContext[] = "klocalize";

}  // namespace

QString klocalizeQString(const char* sourceText, const char* comment) {
    (void)comment;
    if (!sourceText)
        return QString();
    return QCoreApplication::translate(kContext, sourceText, nullptr, -1);
}

KSmartPtr<KString> klocalize(const char* sourceText, const char* comment) {
    if (!sourceText)
        return nullptr;
    return kStringFromQString(klocalizeQString(sourceText, comment));
}

KSmartPtr<KString> klocalizeString(KString* sourceText, const char* comment) {
    if (!sourceText)
        return nullptr;
    return klocalize(sourceText->UTF8String(), comment);
}

KSmartPtr<KString> klocalizeWithComment(const char* sourceText, const char* comment) {
    return klocalize(sourceText, comment);
}

QString qStringFromKString(KString* string) {
    // Unit by unit rather than through UTF-8, so that a lone surrogate survives the trip.
    const uint64_t length = string->length();
    QString result(static_cast<int>(length), QChar());
    for (uint64_t i = 0; i < length; i++)
        result[static_cast<int>(i)] = QChar(string->characterAtIndex(i));
    return result;
}

KSmartPtr<KString> kStringFromQString(const QString& string) {
    return KString::stringWithBytes(string.utf16(), static_cast<uint64_t>(string.size()) * 2, KStringEncodingUTF16LE);
}
