// A point in time, seconds since 1970-01-01 00:00:00 UTC, and the process-wide clock readings
// and calendar conversions the rest of the framework uses. Run-loop timers and the class
// factory count from the reference date 2001-01-01 UTC; some stored formats from 1904-01-01.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(KDate);

class KDate : public KInherits<KObject, KDate_statics::typeNameVal> {
public:
    KDate() : m_time(-1.0) {}
    explicit KDate(double timeIntervalSince1970) : m_time(timeIntervalSince1970) {}

    virtual KSmartPtr<KDate> dateByAddingTimeInterval(double seconds);
    // The argument must not be null.
    virtual bool isEqualToDate(KDate* other);
    virtual double timeIntervalSince1970();
    virtual double referenceTimeInterval();
    virtual double timeIntervalSince1904();
    virtual double timeIntervalSinceNow();
    virtual double timeIntervalSinceDate(KDate* other);
    // Outputs may be null. -1 (outputs 0) when the time is outside what the calendar holds.
    virtual KResult getComponents(bool utc, int32_t* day, int32_t* month, int32_t* year, int32_t* hour, int32_t* minute,
                                  int32_t* second, int32_t* weekday);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    // "KDate: Sun 6 Nov 1994 08:49:37" in local time.
    KSmartPtr<KString> description() override;

    // Clock readings.
    static double currentTimeIntervalSince1970();
    static double timeIntervalSinceReferenceDate();
    static int64_t currentMicrosecondsSince1970();
    static int64_t microsecondsSinceReferenceDate();
    static int64_t microsecondsFromTimeInterval(double seconds);
    static double referenceDateOffset() { return kReferenceDateOffset; }
    static int32_t compare(KDate* a, KDate* b);

    // Factories: new dates.
    static KSmartPtr<KDate> date();
    static KSmartPtr<KDate> dateWithTimeIntervalSince1970(double seconds);
    static KSmartPtr<KDate> dateWithTimeIntervalSinceReferenceDate(double seconds);
    static KSmartPtr<KDate> dateWithTimeIntervalSince1904(double seconds);
    static KSmartPtr<KDate> dateWithTimeIntervalSinceNow(double seconds);
    static KSmartPtr<KDate> distantFuture();
    static KSmartPtr<KDate> dateWithComponents(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                                               int32_t second, bool utc);
    // Null when the text does not parse.
    static KSmartPtr<KDate> dateWithRFC1123String(KString* text);
    static KSmartPtr<KDate> dateWithISO8601String(KString* text);

    // "Sun, 6 Nov 1994 08:49:37 GMT".
    KSmartPtr<KString> rfc1123String();

    // Calendar conversions. Intervals count from the reference date. Out-of-range fields are
    // normalised (month 13 is January of the next year); local fields follow the zone's
    // daylight-saving rules for that day.
    static KResult componentsForTimeInterval(bool utc, double referenceInterval, int32_t* day, int32_t* month,
                                             int32_t* year, int32_t* hour, int32_t* minute, int32_t* second,
                                             int32_t* weekday);
    static double referenceTimeFromComponents(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                                              int32_t second, bool utc);
    static double referenceTimeFromUTCComponents(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                                                 int32_t second);

    // 0 and the reference-date interval, or -1 with the output untouched.
    static KResult parseRFC1123String(KString* text, double* referenceInterval);
    // Only "Z" and positive "+hh:mm" zones are understood.
    static KResult parseISO8601String(KString* text, double* referenceInterval);

    static constexpr double kReferenceDateOffset = 978307200.0;
    static constexpr double k1904EpochOffset = 2082844800.0;

private:
    double m_time;
};
