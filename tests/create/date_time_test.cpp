// File times to calendar dates, and the user's date and time formats.
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/locale_sort.h"
#include "test_clock.h"

namespace tarnel {
namespace {

// Each row goes through CalendarOfFileTime and is checked field by field. Times count
// 100-nanosecond ticks from 1 January 1601, a Monday, and dayOfWeek counts from Sunday as 0. In
// the second row 314496010000000 ticks are 31449601 seconds, which is 364 days and one second: 31
// December 1601 at 00:00:01, again a Monday because 364 is 52 whole weeks.
TEST(CalendarOfFileTimeTest, GivesTheStoredDateAndTime) {
    struct Case {
        FileTime time;
        int year, month, day, hour, minute, second, millisecond, dayOfWeek;
    };
    const Case cases[] = {
        {0, 1601, 1, 1, 0, 0, 0, 0, 1},
        {314496010000000ull, 1601, 12, 31, 0, 0, 1, 0, 1},
        {116444736000000000ull, 1970, 1, 1, 0, 0, 0, 0, 4},
        {125963012967890000ull, 2000, 2, 29, 12, 34, 56, 789, 2},
        {125963012967899999ull, 2000, 2, 29, 12, 34, 56, 789, 2},  // below a millisecond is dropped
        {133801631999990000ull, 2024, 12, 31, 23, 59, 59, 999, 2},
        {157520160000000000ull, 2100, 3, 1, 0, 0, 0, 0, 1},  // 2100 is no leap year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const CalendarTime t = CalendarOfFileTime(c.time);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.millisecond, c.millisecond);
        EXPECT_EQ(t.dayOfWeek, c.dayOfWeek);
        // IsMidnight must look at all four time fields: the second row is one second past midnight
        // and must give false.
        EXPECT_EQ(t.IsMidnight(), c.hour == 0 && c.minute == 0 && c.second == 0 && c.millisecond == 0);
    }
}

// Leaves millisecond and dayOfWeek unset, so the texts compared below must not depend on either.
CalendarTime At(int year, int month, int day, int hour, int minute, int second) {
    CalendarTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

TEST(LocaleFormatsTest, DateAndTimeTextsShowTheirFields) {
    using test::ExpectedLongTime;
    using test::ExpectedShortDate;
    EXPECT_EQ(ShortDateText(At(2024, 3, 17, 0, 0, 0)), ExpectedShortDate(2024, 3, 17));
    EXPECT_EQ(ShortDateText(At(2024, 11, 5, 9, 7, 3)), ExpectedShortDate(2024, 11, 5));
    EXPECT_EQ(ShortDateText(At(2009, 1, 2, 0, 0, 0)), ExpectedShortDate(2009, 1, 2));
    EXPECT_EQ(LongTimeText(At(2024, 3, 17, 13, 5, 9)), ExpectedLongTime(13, 5, 9));
    EXPECT_EQ(LongTimeText(At(2024, 11, 5, 9, 7, 3)), ExpectedLongTime(9, 7, 3));
    EXPECT_EQ(LongTimeText(At(2024, 11, 5, 0, 0, 0)), ExpectedLongTime(0, 0, 0));

    // These checks don't use the expected-text helpers, so a mistake shared with those helpers
    // still shows. They hold for any field order: "24" matches a two- or four-digit year, and a 3
    // can come only from the month, since neither 17 nor 2024 contains one.
    const std::string date = ShortDateText(At(2024, 3, 17, 0, 0, 0));
    EXPECT_NE(date.find("17"), std::string::npos) << date;
    EXPECT_NE(date.find("24"), std::string::npos) << date;
    EXPECT_NE(date.find('3'), std::string::npos) << date;
    EXPECT_NE(date, ShortDateText(At(2024, 3, 18, 0, 0, 0)));
    EXPECT_EQ(date, ShortDateText(At(2024, 3, 17, 13, 5, 9))) << "the date ignores the time";

    // Minutes and seconds must be padded to two digits. The hour is not searched for, because a
    // 12-hour format shows 1 instead of 13.
    const std::string time = LongTimeText(At(2024, 3, 17, 13, 5, 9));
    EXPECT_NE(time.find("05"), std::string::npos) << time;
    EXPECT_NE(time.find("09"), std::string::npos) << time;
    EXPECT_NE(time, LongTimeText(At(2024, 3, 17, 13, 5, 10)));
}

// The fields of LocalNow against the C library's local time of the same second, in a zone off UTC
// so that a UTC clock fails.
TEST(LocaleFormatsTest, NowIsTheLocalTimeOfTheZone) {
    // Must come before the offset check and LocalNow, and stay in scope until the test ends, since
    // both are read under this zone.
    test::TestTimeZone zone;
    // Stops the test if the zone did not take effect, as the comparison with UTC below would then
    // prove nothing.
    ASSERT_EQ(test::TestTimeZone::OffsetMinutes(), 330) << "the tests' zone is UTC+5:30";
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = test::NowSeconds();
        const CalendarTime now = LocalNow();
        // The same second before and after the call means LocalNow read its clock within that
        // second, so its fields can be compared exactly.
        if (test::NowSeconds() != before) continue;  // a second boundary in between: again
        const std::tm local = test::LocalTm(before);
        // std::tm counts years from 1900 and months from 0, while CalendarTime holds the plain
        // numbers.
        EXPECT_EQ(now.year, local.tm_year + 1900);
        EXPECT_EQ(now.month, local.tm_mon + 1);
        EXPECT_EQ(now.day, local.tm_mday);
        EXPECT_EQ(now.hour, local.tm_hour);
        EXPECT_EQ(now.minute, local.tm_min);
        EXPECT_EQ(now.second, local.tm_sec);
        EXPECT_EQ(now.dayOfWeek, local.tm_wday);
        // The half-hour offset makes the minutes differ at any time of day: 10:45 in UTC is 16:15
        // here, so 15 stands against 45.
        EXPECT_NE(now.minute, test::UtcTm(before).tm_min) << "not the time in UTC";
        return;
    }
    FAIL() << "every attempt straddled a second";
}

TEST(LocaleFormatsTest, NowIsAValidLocalTime) {
    const CalendarTime now = LocalNow();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LT(now.hour, 24);
    EXPECT_FALSE(ShortDateText(now).empty());
    EXPECT_FALSE(LongTimeText(now).empty());
}

// The row with X.RAR, x.rar and X.rar needs a stable sort: the three compare equal and must stay
// in input order behind A.rar. The row with C, a and B fails under a plain byte sort, which puts
// both capitals first.
TEST(LocaleSortTest, AscendingWithoutRegardToCaseEqualOnesInTheirOrder) {
    struct Case {
        std::vector<std::string> input;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"b.rar", "a.exe"}, {"a.exe", "b.rar"}},
        {{"x.rar", "x.r01", "x.r00"}, {"x.r00", "x.r01", "x.rar"}},
        {{"C.rar", "a.rar", "B.rar"}, {"a.rar", "B.rar", "C.rar"}},
        {{"X.RAR", "x.rar", "A.rar", "X.rar"}, {"A.rar", "X.RAR", "x.rar", "X.rar"}},
        {{"ab", "a", "abc"}, {"a", "ab", "abc"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        std::vector<std::string> texts = c.input;
        SortIgnoreCaseByLocale(texts);
        EXPECT_EQ(texts, c.sorted);
    }
}

#ifndef _WIN32
// UTF-8 is the code page here; stray bytes must still give one consistent order.
TEST(LocaleSortTest, BytesThatAreNoValidCharacterSortConsistently) {
    // The first text is written as two literals because a hex escape takes in every hex digit
    // after it, and b is one.
    std::vector<std::string> texts = {
        "\xFF"
        "b",
        "a\xC3",
        "\x80",
        "a",
        "\xC3\xA9t\xE9",
        "Z"};
    // Sorting from both directions exposes ties: if two of these different texts compared equal, a
    // stable sort would leave them in opposite orders and the results would differ.
    std::vector<std::string> reversed(texts.rbegin(), texts.rend());
    SortIgnoreCaseByLocale(texts);
    SortIgnoreCaseByLocale(reversed);
    EXPECT_EQ(texts, reversed);
    const auto a = std::find(texts.begin(), texts.end(), "a");
    const auto z = std::find(texts.begin(), texts.end(), "Z");
    // By bytes Z (0x5A) comes before a (0x61), so this fails if the stray bytes make the sort fall
    // back to byte order.
    EXPECT_LT(a, z);
}
#endif

}  // namespace
}  // namespace tarnel
