// Formats and parses dates by a pattern. The implementation (over Qt's date formatting) is
// registered with the class factory under this interface's name.
#pragma once

#include "core/KObject.h"

class KDate;
class KString;

K_CLASS_STATICS(KDateFormatter);

class KDateFormatter : public KInherits<KObject, KDateFormatter_statics::typeNameVal> {
public:
    virtual void setDateFormat(KString* pattern) = 0;
    // Null when the text does not match the pattern.
    virtual KSmartPtr<KDate> dateFromString(KString* text) = 0;
    virtual KSmartPtr<KString> stringFromDate(KDate* date) = 0;

    // A new formatter, or null when no implementation is registered.
    static KSmartPtr<KDateFormatter> dateFormatter();
    static KSmartPtr<KDateFormatter> dateFormatterWithFormat(KString* pattern);
};
