// Translation of user-visible texts, and the string conversions between the framework and Qt.
//
// Every text of the program is looked up under the one context "klocalize" by its source text
// alone, in the translations compiled in as Qt resources. The second argument of each call is
// a note for translators (such as "[qt] Init Dialog - label") and never reaches Qt, so the same
// source text translates the same everywhere.
#pragma once

#include "core/KObject.h"

#include <QString>

class KString;

// The translation of a UTF-8 source text; null for a null source. A text without translation
// comes back as it stands.
KSmartPtr<KString> klocalize(const char* sourceText, const char* comment);
KSmartPtr<KString> klocalizeString(KString* sourceText, const char* comment);
// A null QString for a null source.
QString klocalizeQString(const char* sourceText, const char* comment);
KSmartPtr<KString> klocalizeWithComment(const char* sourceText, const char* comment);

// The string's UTF-16 code units; the string is not null.
QString qStringFromKString(KString* string);
KSmartPtr<KString> kStringFromQString(const QString& string);
