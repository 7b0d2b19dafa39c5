// Dates and times as the user's locale writes them.
//
// `CalendarTime` is a broken-down date and time with no zone attached; the caller decides
// whether it is local time (`LocalNow`) or a file time taken as stored (`CalendarOfFileTime`,
// UTC, never converted). The two formatting calls use the user's short date format and long time
// format: GetDateFormatW / GetTimeFormatW of the user's default locale on Windows, strftime's
// "%x" and "%X" of the LC_TIME locale from the environment on POSIX.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace tarnel {

struct CalendarTime {
    int year = 1601;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 1;  // 0 is Sunday

    // True when the time of day is exactly 00:00:00.000.
    bool IsMidnight() const { return hour == 0 && minute == 0 && second == 0 && millisecond == 0; }
};

// The calendar date and time of a FILETIME, as it is (no conversion between zones). Exact to the
// millisecond; what is finer is dropped.
CalendarTime CalendarOfFileTime(FileTime time);

// The current local date and time.
CalendarTime LocalNow();

// The date in the user's short date format, e.g. "2024/3/7" for a Chinese locale.
std::string ShortDateText(const CalendarTime& time);
// The time in the user's long time format, e.g. "13:05:09".
std::string LongTimeText(const CalendarTime& time);

}  // namespace tarnel
