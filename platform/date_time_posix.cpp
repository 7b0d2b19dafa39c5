// Dates and times on POSIX: the LC_TIME locale the environment names (LC_ALL, LC_TIME, LANG),
// through a locale object of its own, so the process-wide locale is never changed.
#include <locale.h>
#include <time.h>

#include <cstring>

#include "platform/date_time.h"

namespace tarnel {

namespace {

// The locale object is built on the first call and shared by all later ones. It is never freed, so
// the handle stays valid until the process ends.
locale_t UserTimeLocale() {
    static const locale_t locale = [] {
        locale_t fromEnvironment = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
        // newlocale yields a null handle when the environment names a locale that is not
        // installed; the "C" locale then keeps formatting possible.
        return fromEnvironment ? fromEnvironment : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

// Counts from 0 for January 1st, as tm_yday does. 2024-03-07 gives 59 + 1 + 7 - 1 = 66, where the
// 1 added is the leap day, counted only from March on.
int DayOfYear(const CalendarTime& time) {
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    // A month out of range counts as January, which keeps the index inside the table.
    const int month = time.month >= 1 && time.month <= 12 ? time.month : 1;
    return kBefore[month - 1] + (leap && month > 2 ? 1 : 0) + time.day - 1;
}

std::string Format(const char* format, const CalendarTime& time) {
    struct tm parts;
    std::memset(&parts, 0, sizeof parts);
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    // strftime does not work out the weekday or the day of the year from the date, so both must be
    // filled in for formats that print them.
    parts.tm_wday = time.dayOfWeek;
    parts.tm_yday = DayOfYear(time);
    parts.tm_isdst = 0;
    char text[128];
    // The length is 0 when the text does not fit, and the contents of the buffer are then
    // undefined; building the string from the length gives an empty one.
    const size_t length = strftime_l(text, sizeof text, format, &parts, UserTimeLocale());
    return std::string(text, length);
}

}  // namespace

CalendarTime LocalNow() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm parts;
    localtime_r(&now.tv_sec, &parts);
    CalendarTime time;
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    // Taken from the same clock reading as the seconds, so the two cannot disagree; the fraction
    // is cut, not rounded.
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    time.dayOfWeek = parts.tm_wday;
    return time;
}

std::string ShortDateText(const CalendarTime& time) { return Format("%x", time); }

std::string LongTimeText(const CalendarTime& time) { return Format("%X", time); }

}  // namespace tarnel
