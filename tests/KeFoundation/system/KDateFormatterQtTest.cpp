// Dates through Qt's formats, as local-time components.
#include "system/KDateFormatterQt.h"

#include "core/KDate.h"
#include "core/KString.h"

#include <gtest/gtest.h>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

}  // namespace

TEST(KDateFormatterQtTest, ParsesWithAFormatIntoLocalComponents) {
    struct Case {
        const char* name;
        const char* format;
        const char* text;
        int32_t day, month, year, hour, minute, second;
    };
    const Case cases[] = {
        {"a February day is a day of the month", "yyyy-MM-dd HH:mm:ss", "2024-02-17 08:09:10", 17, 2, 2024, 8, 9, 10},
        {"milliseconds dropped", "yyyy-MM-dd HH:mm:ss.zzz", "2023-12-31 23:59:58.999", 31, 12, 2023, 23, 59, 58},
    };
    KSmartPtr<KDateFormatterQt> formatter = kNew<KDateFormatterQt>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        formatter->setDateFormat(str(c.format).get());
        KSmartPtr<KDate> date = formatter->dateFromString(str(c.text).get());
        ASSERT_TRUE(date);
        int32_t day, month, year, hour, minute, second, weekday;
        ASSERT_EQ(date->getComponents(false, &day, &month, &year, &hour, &minute, &second, &weekday), 0);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
        EXPECT_EQ(second, c.second);
    }
}

TEST(KDateFormatterQtTest, FormatsLocalComponentsAndMapsNullAndGarbageToNull) {
    KSmartPtr<KDateFormatterQt> formatter = kNew<KDateFormatterQt>();
    formatter->setDateFormat(str("dd.MM.yyyy HH:mm:ss").get());
    KSmartPtr<KDate> date = KDate::dateWithComponents(3, 2, 2025, 14, 5, 6, false);
    ASSERT_TRUE(date);
    EXPECT_STREQ(formatter->stringFromDate(date.get())->UTF8String(), "03.02.2025 14:05:06");
    EXPECT_FALSE(formatter->stringFromDate(nullptr));
    EXPECT_FALSE(formatter->dateFromString(nullptr));
    EXPECT_FALSE(formatter->dateFromString(str("not a date").get()));
    EXPECT_TRUE(kQueryClass<KDateFormatter>(formatter));
}

// What the chat's day and time rows and the file lists ask for: a formatter by the interface's
// name, with or without a format.
TEST(KDateFormatterQtTest, TheClassFactoryMakesTheQtFormatter) {
    KSmartPtr<KDateFormatter> plain = KDateFormatter::dateFormatter();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(kQueryClass<KDateFormatterQt>(plain));
    KSmartPtr<KDate> date = KDate::dateWithComponents(3, 2, 2025, 14, 5, 6, false);
    KSmartPtr<KString> text = plain->stringFromDate(date.get());
    ASSERT_TRUE(text);
    EXPECT_GT(text->length(), 0u);

    KSmartPtr<KDateFormatter> formatted = KDateFormatter::dateFormatterWithFormat(str("HH:mm"));
    ASSERT_TRUE(formatted);
    EXPECT_STREQ(formatted->stringFromDate(date.get())->UTF8String(), "14:05");
    EXPECT_NE(formatted.get(), KDateFormatter::dateFormatter().get());
}
