// The date formatter over Qt's date parsing and formatting. Dates cross as local-time
// components to the second; milliseconds and parsed time zones are not carried.
#pragma once

#include "system/KDateFormatter.h"

K_CLASS_STATICS(KDateFormatterQt);

class KDateFormatterQt : public KInherits<KDateFormatter, KDateFormatterQt_statics::typeNameVal> {
public:
    // Null clears the format: the system locale's short form is used then.
    void setDateFormat(KString* pattern) override;
    KSmartPtr<KDate> dateFromString(KString* text) override;
    KSmartPtr<KString> stringFromDate(KDate* date) override;

private:
    KSmartPtr<KString> m_format;
};
