#include "core/KDate.h"

#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <sys/time.h>

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr int64_t kReferenceDateOffsetMicroseconds = 978307200000000LL;
constexpr int32_t kLargestYear = 2199;

// Fields arrive from callers and parsers as 32-bit values; the offsets are applied in 64 bits
// and wrapped back, so extreme fields give a wrong date instead of undefined behaviour.
struct tm brokenDownTime(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second) {
    struct tm fields;
    std::memset(&fields, 0, sizeof fields);
    fields.tm_mday = day;
    fields.tm_mon = static_cast<int>(static_cast<int64_t>(month) - 1);
    fields.tm_year = static_cast<int>(static_cast<int64_t>(year) - 1900);
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return fields;
}

KSmartPtr<KString> stringAt(KArray* array, uint64_t index) {
    KSmartPtr<KObject> object = array->objectAtIndex(index);
    return KSmartPtr<KString>(kQueryClass<KString>(object));
}

// Splits and insists on the number of pieces; null otherwise.
KSmartPtr<KMutableArray> split(KString* text, KString* separator, uint64_t minimum, uint64_t maximum) {
    if (!text)
        return nullptr;
    KSmartPtr<KMutableArray> pieces = text->componentsSeparatedByString(separator);
    if (!pieces || pieces->count() < minimum || pieces->count() > maximum)
        return nullptr;
    return pieces;
}

bool intInRange(KString* text, int32_t lowest, int32_t highest, int32_t* value) {
    int32_t v = text ? text->intValue() : 0;
    if (v < lowest || v > highest)
        return false;
    *value = v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Instance operations

KSmartPtr<KDate> KDate::dateByAddingTimeInterval(double seconds) { return kNew<KDate>(m_time + seconds); }

bool KDate::isEqualToDate(KDate* other) { return m_time == other->m_time; }

double KDate::timeIntervalSince1970() { return m_time; }

double KDate::referenceTimeInterval() { return m_time - kReferenceDateOffset; }

double KDate::timeIntervalSince1904() { return m_time + k1904EpochOffset; }

double KDate::timeIntervalSinceNow() { return m_time - currentTimeIntervalSince1970(); }

double KDate::timeIntervalSinceDate(KDate* other) { return m_time - other->m_time; }

KResult KDate::getComponents(bool utc, int32_t* day, int32_t* month, int32_t* year, int32_t* hour, int32_t* minute,
                             int32_t* second, int32_t* weekday) {
    return componentsForTimeInterval(utc, referenceTimeInterval(), day, month, year, hour, minute, second, weekday);
}

bool KDate::isEqual(KObject* other) {
    KDate* date = kQueryClass<KDate>(other);
    return date && date->m_time == m_time;
}

uint64_t KDate::hash() {
    uint64_t bits;
    std::memcpy(&bits, &m_time, sizeof bits);
    return bits;
}

KSmartPtr<KString> KDate::description() {
    int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, weekday = 0;
    if (getComponents(false, &day, &month, &year, &hour, &minute, &second, &weekday) != KResultOK)
        return KString::stringWithUTF8Format("KDate: %f", m_time);
    return KString::stringWithUTF8Format("KDate: %s %d %s %04d %02d:%02d:%02d", kWeekdayNames[weekday], day,
                                         kMonthNames[month - 1], year, hour, minute, second);
}

KSmartPtr<KString> KDate::rfc1123String() {
    int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, weekday = 0;
    if (getComponents(true, &day, &month, &year, &hour, &minute, &second, &weekday) != KResultOK)
        return nullptr;
    return KString::stringWithUTF8Format("%s, %d %s %d %02d:%02d:%02d GMT", kWeekdayNames[weekday], day,
                                         kMonthNames[month - 1], year, hour, minute, second);
}

// ---------------------------------------------------------------------------------------------
// Clock readings

double KDate::currentTimeIntervalSince1970() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

double KDate::timeIntervalSinceReferenceDate() { return currentTimeIntervalSince1970() - kReferenceDateOffset; }

int64_t KDate::currentMicrosecondsSince1970() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

int64_t KDate::microsecondsSinceReferenceDate() {
    return currentMicrosecondsSince1970() - kReferenceDateOffsetMicroseconds;
}

int64_t KDate::microsecondsFromTimeInterval(double seconds) {
    double micro = std::nearbyint(seconds * 1000000.0);
    return kTruncateToInt64(micro);
}

int32_t KDate::compare(KDate* a, KDate* b) {
    if (a->m_time < b->m_time)
        return -1;
    if (b->m_time < a->m_time)
        return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Factories

KSmartPtr<KDate> KDate::date() { return kNew<KDate>(currentTimeIntervalSince1970()); }

KSmartPtr<KDate> KDate::dateWithTimeIntervalSince1970(double seconds) { return kNew<KDate>(seconds); }

KSmartPtr<KDate> KDate::dateWithTimeIntervalSinceReferenceDate(double seconds) {
    return kNew<KDate>(seconds + kReferenceDateOffset);
}

KSmartPtr<KDate> KDate::dateWithTimeIntervalSince1904(double seconds) {
    return kNew<KDate>(seconds - k1904EpochOffset);
}

KSmartPtr<KDate> KDate::dateWithTimeIntervalSinceNow(double seconds) {
    return kNew<KDate>(currentTimeIntervalSince1970() + seconds);
}

KSmartPtr<KDate> KDate::distantFuture() { return dateWithTimeIntervalSinceNow(1e21); }

KSmartPtr<KDate> KDate::dateWithComponents(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                                           int32_t second, bool utc) {
    return dateWithTimeIntervalSinceReferenceDate(
        referenceTimeFromComponents(day, month, year, hour, minute, second, utc));
}

KSmartPtr<KDate> KDate::dateWithRFC1123String(KString* text) {
    double interval = 0;
    if (parseRFC1123String(text, &interval) != KResultOK)
        return nullptr;
    return dateWithTimeIntervalSinceReferenceDate(interval);
}

KSmartPtr<KDate> KDate::dateWithISO8601String(KString* text) {
    double interval = 0;
    if (parseISO8601String(text, &interval) != KResultOK)
        return nullptr;
    return dateWithTimeIntervalSinceReferenceDate(interval);
}

// ---------------------------------------------------------------------------------------------
// Calendar conversions

KResult KDate::componentsForTimeInterval(bool utc, double referenceInterval, int32_t* day, int32_t* month,
                                         int32_t* year, int32_t* hour, int32_t* minute, int32_t* second,
                                         int32_t* weekday) {
    time_t seconds = static_cast<time_t>(kTruncateToInt64(referenceInterval + kReferenceDateOffset));
    struct tm fields;
    std::memset(&fields, 0, sizeof fields);
    bool converted = utc ? gmtime_r(&seconds, &fields) != nullptr : localtime_r(&seconds, &fields) != nullptr;
    if (!converted)
        std::memset(&fields, 0, sizeof fields);
    if (day)
        *day = fields.tm_mday;
    if (month)
        *month = converted ? fields.tm_mon + 1 : 0;
    if (year)
        *year = converted ? fields.tm_year + 1900 : 0;
    if (hour)
        *hour = fields.tm_hour;
    if (minute)
        *minute = fields.tm_min;
    if (second)
        *second = fields.tm_sec;
    if (weekday)
        *weekday = fields.tm_wday;
    return converted ? KResultOK : KResultFail;
}

double KDate::referenceTimeFromComponents(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                                          int32_t second, bool utc) {
    struct tm fields = brokenDownTime(day, month, year, hour, minute, second);
    time_t seconds;
    if (utc) {
        seconds = timegm(&fields);
    } else {
        // Let the zone decide whether daylight saving applies on that day; fixing it to
        // standard time would put summer dates an hour off.
        fields.tm_isdst = -1;
        seconds = mktime(&fields);
    }
    return static_cast<double>(seconds) - kReferenceDateOffset;
}

double KDate::referenceTimeFromUTCComponents(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                                             int32_t second) {
    // timegm converts as UTC directly; switching the process's "TZ" for it would race with
    // local-time conversions on other threads.
    return referenceTimeFromComponents(day, month, year, hour, minute, second, true);
}

KResult KDate::parseRFC1123String(KString* text, double* referenceInterval) {
    KSmartPtr<KMutableArray> halves = split(text, KSTR(","), 2, 2);
    if (!halves)
        return KResultFail;
    KSmartPtr<KString> rest = stringAt(halves, 1);
    rest = rest ? rest->stringByTrimmingWhitespace() : nullptr;
    KSmartPtr<KMutableArray> fields = split(rest, KSTR(" "), 5, 5);
    if (!fields)
        return KResultFail;

    int32_t day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!intInRange(stringAt(fields, 0), 1, 31, &day))
        return KResultFail;
    KSmartPtr<KString> monthText = stringAt(fields, 1);
    int32_t month = 0;
    for (int32_t i = 0; monthText && i < 12 && !month; i++) {
        if (monthText->compareCString(kMonthNames[i], KStringEncodingUTF8) == 0)
            month = i + 1;
    }
    if (!month)
        return KResultFail;
    if (!intInRange(stringAt(fields, 2), 0, kLargestYear, &year))
        return KResultFail;
    KSmartPtr<KMutableArray> clock = split(stringAt(fields, 3), KSTR(":"), 3, 3);
    if (!clock || !intInRange(stringAt(clock, 0), 0, 23, &hour) || !intInRange(stringAt(clock, 1), 0, 59, &minute) ||
        !intInRange(stringAt(clock, 2), 0, 59, &second))
        return KResultFail;
    KSmartPtr<KString> zone = stringAt(fields, 4);
    if (!zone || zone->compareCString("GMT", KStringEncodingUTF8) != 0)
        return KResultFail;

    *referenceInterval = referenceTimeFromUTCComponents(day, month, year, hour, minute, second);
    return KResultOK;
}

KResult KDate::parseISO8601String(KString* text, double* referenceInterval) {
    if (!text)
        return KResultFail;
    KSmartPtr<KString> separator = text->rangeOfString(KSTR("T")).isNotFound() ? KSTR(" ") : KSTR("T");
    KSmartPtr<KMutableArray> halves = split(text, separator, 2, 2);
    if (!halves)
        return KResultFail;

    int32_t year = 0, month = 0, day = 0;
    KSmartPtr<KMutableArray> dateFields = split(stringAt(halves, 0), KSTR("-"), 3, 3);
    if (!dateFields || !intInRange(stringAt(dateFields, 0), 0, kLargestYear, &year) ||
        !intInRange(stringAt(dateFields, 1), 1, 12, &month) || !intInRange(stringAt(dateFields, 2), 1, 31, &day))
        return KResultFail;

    KSmartPtr<KMutableArray> timeAndZone = split(stringAt(halves, 1), KSTR("+"), 1, 2);
    if (!timeAndZone)
        return KResultFail;
    int32_t offsetHours = 0, offsetMinutes = 0;
    bool zulu = timeAndZone->count() == 1;
    if (!zulu) {
        KSmartPtr<KMutableArray> offset = split(stringAt(timeAndZone, 1), KSTR(":"), 2, 2);
        if (!offset || !intInRange(stringAt(offset, 0), 0, 23, &offsetHours) ||
            !intInRange(stringAt(offset, 1), 0, 59, &offsetMinutes))
            return KResultFail;
    }

    int32_t hour = 0, minute = 0;
    KSmartPtr<KMutableArray> clock = split(stringAt(timeAndZone, 0), KSTR(":"), 3, 3);
    // Hours up to 32 are accepted on purpose: writers that roll past midnight exist, and the
    // calendar conversion carries them into the next day.
    if (!clock || !intInRange(stringAt(clock, 0), 0, 32, &hour) || !intInRange(stringAt(clock, 1), 0, 59, &minute))
        return KResultFail;
    KSmartPtr<KString> secondsText = stringAt(clock, 2);
    if (!secondsText)
        return KResultFail;
    if (zulu) {
        KSmartPtr<KString> z = KSTR("Z");
        if (!secondsText->hasSuffix(z))
            return KResultFail;
        secondsText = secondsText->substringToIndex(secondsText->length() - 1);
    }
    double seconds = secondsText->doubleValue();
    if (!(seconds >= 0.0 && seconds < 60.0))
        return KResultFail;
    int32_t wholeSeconds = static_cast<int32_t>(seconds);

    *referenceInterval = referenceTimeFromComponents(day, month, year, hour, minute, wholeSeconds, true) +
                         (seconds - wholeSeconds) - (offsetHours * 3600.0 + offsetMinutes * 60.0);
    return KResultOK;
}
