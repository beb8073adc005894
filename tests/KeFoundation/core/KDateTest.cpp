/*
 * Checks KDate's conversions between second counts, calendar fields and the RFC 1123 and ISO 8601
 * text forms. Dates are compared on two scales, seconds since 1970 and seconds since the reference
 * date of 1 January 2001 UTC, which lie 978307200 seconds apart. The tests share a fixture that
 * fixes the local time zone through the TZ variable and puts the former value back, so local
 * results do not depend on the machine. Parsers are tested with accepted and rejected texts,
 * including what a failure does to the output variable.
 */
#include "core/KDate.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Turns null into visible text, so a missing description fails its comparison without a crash.
std::string text(KString* s) { return s ? s->UTF8String() : std::string("(null)"); }

// The order matches the outputs of getComponents, and the brace lists in the tables rely on it.
// Months run from 1, years are written in full, and weekday 0 is Sunday.
struct Fields {
    int32_t day, month, year, hour, minute, second, weekday;
};

// With utc false the result depends on the zone set by the fixture. The fields start at zero and a
// failed call is only recorded, so the caller still gets defined values to compare.
Fields fieldsOf(KDate* date, bool utc) {
    Fields f{};
    EXPECT_EQ(KResultOK,
              date->getComponents(utc, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second, &f.weekday));
    return f;
}

// Comparing member by member lets a failure name the field that is wrong.
void expectFields(const Fields& expected, const Fields& actual) {
    EXPECT_EQ(expected.day, actual.day);
    EXPECT_EQ(expected.month, actual.month);
    EXPECT_EQ(expected.year, actual.year);
    EXPECT_EQ(expected.hour, actual.hour);
    EXPECT_EQ(expected.minute, actual.minute);
    EXPECT_EQ(expected.second, actual.second);
    EXPECT_EQ(expected.weekday, actual.weekday);
}

// 1994-11-06 08:49:37 UTC.
constexpr double kExample1970 = 784111777.0;

// Local time is pinned to central European time (one hour east of UTC, two in summer) by a
// rule string, so that no zone database is needed; the process's own zone is restored after.
class KDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different things to the C library, so the flag records
        // which it was; the saved string alone could not tell.
        m_hadTZ = tz != nullptr;
        if (tz)
            m_savedTZ = tz;
        // In POSIX rules the sign is reversed: "CET-1" lies one hour east of UTC. Summer time runs
        // from the last Sunday in March to the last Sunday in October, ending at 3 o'clock.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library take in the new rule; changing the variable alone need not affect
        // conversions already set up.
        tzset();
    }
    void TearDown() override {
        if (m_hadTZ)
            setenv("TZ", m_savedTZ.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTZ = false;
    std::string m_savedTZ;
};

TEST_F(KDateTest, EpochsAndIntervals) {
    KSmartPtr<KDate> reference = KDate::dateWithTimeIntervalSinceReferenceDate(0);
    KSmartPtr<KDate> same = KDate::dateWithTimeIntervalSince1970(978307200);
    EXPECT_TRUE(reference->isEqual(same));
    EXPECT_TRUE(reference->isEqualToDate(same));
    EXPECT_EQ(reference->hash(), same->hash());
    // The 1904 scale starts 2082844800 seconds before 1970, and 978307200 + 2082844800 =
    // 3061152000.
    EXPECT_EQ(3061152000.0, same->timeIntervalSince1904());
    EXPECT_EQ(0.0, same->referenceTimeInterval());
    EXPECT_EQ(978307200.0, KDate::dateWithTimeIntervalSince1904(3061152000.0)->timeIntervalSince1970());
    EXPECT_EQ(978307200.0, KDate::referenceDateOffset());

    // The result is the receiver minus the argument, so the later date gives the positive value.
    // 90.5 is exact in binary, which permits comparison without a tolerance.
    KSmartPtr<KDate> later = reference->dateByAddingTimeInterval(90.5);
    EXPECT_EQ(90.5, later->timeIntervalSinceDate(reference));
    EXPECT_EQ(-90.5, reference->timeIntervalSinceDate(later));
    EXPECT_FALSE(later->isEqual(reference));
    EXPECT_FALSE(reference->isEqual(nullptr));
    EXPECT_FALSE(reference->isEqual(KSTR("KDate")));
    // Dates do not offer copies: both calls return null, so callers have to share the object.
    EXPECT_FALSE(reference->copy());
    EXPECT_FALSE(reference->mutableCopy());
    // A date created without a factory stands one second before 1970, not at either epoch.
    EXPECT_EQ(-1.0, kNew<KDate>()->timeIntervalSince1970());
    EXPECT_STREQ("KDate", reference->className());
}

TEST_F(KDateTest, CompareAndTheCurrentTime) {
    KSmartPtr<KDate> a = KDate::dateWithTimeIntervalSince1970(100);
    EXPECT_EQ(0, KDate::compare(a, KDate::dateWithTimeIntervalSince1970(100)));
    EXPECT_EQ(-1, KDate::compare(a, KDate::dateWithTimeIntervalSince1970(101)));
    EXPECT_EQ(1, KDate::compare(KDate::dateWithTimeIntervalSince1970(101), a));
    EXPECT_EQ(1, KDate::compare(KDate::distantFuture(), KDate::date()));

    // The readings come from one clock in different units.
    double seconds = KDate::currentTimeIntervalSince1970();
    // Read separately from the value above, so the two can differ slightly. The tolerance of 5
    // seconds, or 5e6 in microseconds, leaves room for a slow machine.
    int64_t micro = KDate::currentMicrosecondsSince1970();
    EXPECT_NEAR(seconds, micro / 1e6, 5.0);
    EXPECT_NEAR(KDate::timeIntervalSinceReferenceDate(), seconds - 978307200.0, 5.0);
    EXPECT_NEAR(double(KDate::microsecondsSinceReferenceDate()), double(micro - 978307200000000LL), 5e6);
    EXPECT_NEAR(0.0, KDate::date()->timeIntervalSinceNow(), 5.0);
    EXPECT_NEAR(60.0, KDate::dateWithTimeIntervalSinceNow(60)->timeIntervalSinceNow(), 5.0);

    // Conversion rounds to the nearest microsecond instead of cutting off: 1234567.8 becomes
    // 1234568, and -2000000.7 becomes -2000001.
    EXPECT_EQ(1500000, KDate::microsecondsFromTimeInterval(1.5));
    EXPECT_EQ(1234568, KDate::microsecondsFromTimeInterval(1.2345678));
    EXPECT_EQ(-2000001, KDate::microsecondsFromTimeInterval(-2.0000007));
}

TEST_F(KDateTest, CalendarFieldsInUTCAndLocalTime) {
    struct Case {
        const char* name;
        double since1970;
        bool utc;
        Fields expected;
    };
    // The fraction is dropped toward zero, so -0.5 becomes 0 and stays on Thursday 1 January 1970;
    // rounding down would give the day before. A full -1 does reach 23:59:59 on 31 December. The
    // July row adds two hours to 12:00 UTC, the winter rows one.
    const Case cases[] = {
        {"reference date", 978307200, true, {1, 1, 2001, 0, 0, 0, 1}},
        {"reference date in winter local time", 978307200, false, {1, 1, 2001, 1, 0, 0, 1}},
        {"example", kExample1970, true, {6, 11, 1994, 8, 49, 37, 0}},
        {"example local", kExample1970, false, {6, 11, 1994, 9, 49, 37, 0}},
        {"summer local time is two hours east",
         1593604800 /* 2020-07-01 12:00 UTC */,
         false,
         {1, 7, 2020, 14, 0, 0, 3}},
        {"half a second before the epoch truncates toward zero", -0.5, true, {1, 1, 1970, 0, 0, 0, 4}},
        {"a second before the epoch", -1.0, true, {31, 12, 1969, 23, 59, 59, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFields(c.expected, fieldsOf(KDate::dateWithTimeIntervalSince1970(c.since1970), c.utc));
    }

    // Outputs may be left out.
    int32_t year = 0;
    // This static call counts from the reference date, so interval 0 is in 2001, not 1970.
    EXPECT_EQ(KResultOK,
              KDate::componentsForTimeInterval(true, 0, nullptr, nullptr, &year, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(2001, year);
    // Beyond what the calendar holds: a failure, not garbage.
    Fields f{9, 9, 9, 9, 9, 9, 9};
    // The fields were filled with 9 beforehand, so the zeros expected below show that a failed
    // call clears its outputs and does not leave them as they were.
    EXPECT_EQ(KResultFail, KDate::componentsForTimeInterval(true, 1e300, &f.day, &f.month, &f.year, &f.hour, &f.minute,
                                                            &f.second, &f.weekday));
    expectFields(Fields{0, 0, 0, 0, 0, 0, 0}, f);
}

TEST_F(KDateTest, TimesFromCalendarFields) {
    struct Case {
        const char* name;
        int32_t day, month, year, hour, minute, second;
        bool utc;
        double expected1970;
    };
    // Fields beyond their usual range carry over instead of failing: hour 25 on 31 December 2000
    // is 01:00 on 1 January 2001, hence the extra 3600. For local rows the zone offset is
    // subtracted, so 14:00 in July becomes 12:00 UTC.
    const Case cases[] = {
        {"reference date", 1, 1, 2001, 0, 0, 0, true, 978307200},
        {"example", 6, 11, 1994, 8, 49, 37, true, kExample1970},
        {"month 13 is January of the next year", 1, 13, 2000, 0, 0, 0, true, 978307200},
        {"hour 25 is the next day", 31, 12, 2000, 25, 0, 0, true, 978307200 + 3600},
        {"local winter time", 1, 1, 2001, 1, 0, 0, false, 978307200},
        // Daylight saving is the zone's decision for that day, not standard time.
        {"local summer time", 1, 7, 2020, 14, 0, 0, false, 1593604800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double reference =
            KDate::referenceTimeFromComponents(c.day, c.month, c.year, c.hour, c.minute, c.second, c.utc);
        // The result counts from 2001 while the table counts from 1970, so the distance between
        // the epochs is taken off.
        EXPECT_EQ(c.expected1970 - 978307200, reference);
        EXPECT_EQ(c.expected1970, KDate::dateWithComponents(c.day, c.month, c.year, c.hour, c.minute, c.second, c.utc)
                                      ->timeIntervalSince1970());
        // The dedicated UTC function has to agree with the general one, but is comparable only for
        // rows given in UTC.
        if (c.utc) {
            EXPECT_EQ(reference,
                      KDate::referenceTimeFromUTCComponents(c.day, c.month, c.year, c.hour, c.minute, c.second));
        }
    }
}

// Converting as UTC must not touch the process's zone, which other threads read concurrently.
TEST_F(KDateTest, UTCConversionLeavesTheZoneAlone) {
    // Keeps the pointer, not a copy of the text. The later comparison is between addresses, so it
    // can reveal a TZ that was replaced and then set back to the same text.
    const char* before = std::getenv("TZ");
    KDate::referenceTimeFromUTCComponents(6, 11, 1994, 8, 49, 37);
    KDate::dateWithRFC1123String(KSTR("Sun, 06 Nov 1994 08:49:37 GMT"));
    const char* after = std::getenv("TZ");
    ASSERT_TRUE(after);
    EXPECT_EQ(before, after);
    EXPECT_STREQ("CET-1CEST,M3.5.0,M10.5.0/3", after);
    // The variable could be intact while the library's active zone had changed. Hour 9 instead of
    // 8 shows that local conversion still uses the fixture's rule.
    EXPECT_EQ(9, fieldsOf(KDate::dateWithTimeIntervalSince1970(kExample1970), false).hour);

    // Repeats the check with no TZ at all: the conversion must not leave one behind. The fixture
    // restores the saved value afterwards in any case.
    unsetenv("TZ");
    tzset();
    KDate::referenceTimeFromUTCComponents(1, 1, 2001, 0, 0, 0);
    EXPECT_EQ(nullptr, std::getenv("TZ"));
}

TEST_F(KDateTest, DescriptionShowsLocalTime) {
    // 08:49:37 UTC appears as 09:49:37 because the description uses local time. The day has no
    // leading zero, while the clock fields do.
    EXPECT_EQ("KDate: Sun 6 Nov 1994 09:49:37",
              text(KDate::dateWithTimeIntervalSince1970(kExample1970)->description()));
    EXPECT_EQ("KDate: Mon 1 Jan 2001 01:00:00", text(KDate::dateWithTimeIntervalSinceReferenceDate(0)->description()));
}

TEST_F(KDateTest, RFC1123Text) {
    EXPECT_EQ("Sun, 6 Nov 1994 08:49:37 GMT",
              text(KDate::dateWithTimeIntervalSince1970(kExample1970)->rfc1123String()));
    EXPECT_EQ("Mon, 1 Jan 2001 00:00:00 GMT", text(KDate::dateWithTimeIntervalSinceReferenceDate(0)->rfc1123String()));

    struct Case {
        const char* name;
        const char* text;
        bool accepted;
        double expected1970;
    };
    // Parsing is strict about structure but ignores the weekday. Month names must match in case,
    // GMT is the only zone accepted among these rows, and fields out of range are refused, not
    // carried over as they are when building from components.
    const Case cases[] = {
        {"standard", "Sun, 06 Nov 1994 08:49:37 GMT", true, kExample1970},
        {"weekday is not examined", "Xyz, 06 Nov 1994 08:49:37 GMT", true, kExample1970},
        {"day without zero", "Sun, 6 Nov 1994 08:49:37 GMT", true, kExample1970},
        {"surrounding white space", "Sun,   06 Nov 1994 08:49:37 GMT\r\n", true, kExample1970},
        {"last day and second", "Fri, 31 Dec 1999 23:59:59 GMT", true, 946684799},
        {"month case", "Sun, 06 nov 1994 08:49:37 GMT", false, 0},
        {"zone UTC", "Sun, 06 Nov 1994 08:49:37 UTC", false, 0},
        {"no comma", "Sun 06 Nov 1994 08:49:37 GMT", false, 0},
        {"two commas", "Sun, 06 Nov, 1994 08:49:37 GMT", false, 0},
        {"double space", "Sun, 06  Nov 1994 08:49:37 GMT", false, 0},
        {"day 0", "Sun, 00 Nov 1994 08:49:37 GMT", false, 0},
        {"day 32", "Sun, 32 Nov 1994 08:49:37 GMT", false, 0},
        {"year 2200", "Sun, 06 Nov 2200 08:49:37 GMT", false, 0},
        {"hour 24", "Sun, 06 Nov 1994 24:49:37 GMT", false, 0},
        {"minute 60", "Sun, 06 Nov 1994 08:60:37 GMT", false, 0},
        {"negative second", "Sun, 06 Nov 1994 08:49:-1 GMT", false, 0},
        {"two clock fields", "Sun, 06 Nov 1994 08:49 GMT", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KDate> date = KDate::dateWithRFC1123String(KString::stringWithUTF8String(c.text));
        // An unlikely starting value shows whether the parser wrote to its output: a rejected text
        // must leave it as it was.
        double interval = -12345;
        KResult result = KDate::parseRFC1123String(KString::stringWithUTF8String(c.text), &interval);
        EXPECT_EQ(c.accepted, bool(date));
        EXPECT_EQ(c.accepted ? KResultOK : KResultFail, result);
        if (c.accepted) {
            EXPECT_EQ(c.expected1970, date->timeIntervalSince1970());
            // The parser reports seconds from the reference date, while the date object above is
            // asked for seconds from 1970.
            EXPECT_EQ(c.expected1970 - 978307200, interval);
        } else {
            EXPECT_EQ(-12345, interval);
        }
    }
    EXPECT_FALSE(KDate::dateWithRFC1123String(nullptr));
}

TEST_F(KDateTest, ISO8601Text) {
    struct Case {
        const char* name;
        const char* text;
        bool accepted;
        double expected1970;
    };
    const double base = 1580702706;  // 2020-02-03 04:05:06 UTC
    // An offset of +01:30 means the clock is 5400 seconds ahead of UTC, so that amount is
    // subtracted and the fraction of 0.25 added. Hour 28 is accepted and becomes 04:05:06 on the
    // next day, but hour 33 is refused. A zone is required, and the negative offset is rejected.
    const Case cases[] = {
        {"T and Z", "2020-02-03T04:05:06Z", true, base},
        {"space and Z", "2020-02-03 04:05:06Z", true, base},
        {"fraction and positive offset", "2020-02-03T04:05:06.250+01:30", true, base - 5400 + 0.25},
        {"fraction with Z", "2020-02-03T04:05:06.5Z", true, base + 0.5},
        {"hours past midnight roll over", "2020-02-03T28:05:06Z", true, base + 86400},
        {"no zone", "2020-02-03T04:05:06", false, 0},
        {"negative offset", "2020-02-03T04:05:06-05:00", false, 0},
        {"month 13", "2020-13-03T04:05:06Z", false, 0},
        {"day 0", "2020-02-00T04:05:06Z", false, 0},
        {"hour 33", "2020-02-03T33:05:06Z", false, 0},
        {"second 60", "2020-02-03T04:05:60Z", false, 0},
        {"offset minutes 60", "2020-02-03T04:05:06+01:60", false, 0},
        {"offset without minutes", "2020-02-03T04:05:06+01", false, 0},
        {"two date fields", "2020-02T04:05:06Z", false, 0},
        {"no time", "2020-02-03", false, 0},
        {"two separators", "2020-02-03T04:05T06Z", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KDate> date = KDate::dateWithISO8601String(KString::stringWithUTF8String(c.text));
        EXPECT_EQ(c.accepted, bool(date));
        if (date) {
            // Allows for the last bits of rounding, since the expected values include fractions of
            // a second.
            EXPECT_DOUBLE_EQ(c.expected1970, date->timeIntervalSince1970());
        }
    }
    EXPECT_FALSE(KDate::dateWithISO8601String(nullptr));
    // Null text counts as a parse failure, and the output keeps its 7, just as with the other
    // parser.
    double untouched = 7;
    EXPECT_EQ(KResultFail, KDate::parseISO8601String(nullptr, &untouched));
    EXPECT_EQ(7, untouched);
}

}  // namespace
