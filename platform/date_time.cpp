#include "platform/date_time.h"

namespace tarnel {

namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kMillisecondsPerDay = 86400000;
// Days from 0000-03-01 (the start of the proleptic Gregorian era used below) to 1601-01-01.
constexpr int64_t kEraDaysTo1601 = 584694;

}  // namespace

CalendarTime CalendarOfFileTime(FileTime time) {
    const uint64_t milliseconds = time / kTicksPerMillisecond;
    const int64_t days = static_cast<int64_t>(milliseconds / kMillisecondsPerDay);
    uint64_t ofDay = milliseconds % kMillisecondsPerDay;

    CalendarTime calendar;
    calendar.millisecond = static_cast<int>(ofDay % 1000);
    ofDay /= 1000;
    calendar.second = static_cast<int>(ofDay % 60);
    ofDay /= 60;
    calendar.minute = static_cast<int>(ofDay % 60);
    calendar.hour = static_cast<int>(ofDay / 60);
    calendar.dayOfWeek = static_cast<int>((days + 1) % 7);  // 1601-01-01 was a Monday

    // Civil date from a day count, with years that start on March 1st so the leap day comes last.
    const int64_t z = days + kEraDaysTo1601;
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 is March
    calendar.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    calendar.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    calendar.year = static_cast<int>(yearOfEra + era * 400 + (calendar.month <= 2 ? 1 : 0));
    return calendar;
}

}  // namespace tarnel
