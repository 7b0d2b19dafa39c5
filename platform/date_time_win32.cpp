// Dates and times on Windows: the user's default locale, through the A functions, so the texts
// are in the system code page.
#include <windows.h>

#include "platform/date_time.h"

namespace tarnel {

namespace {

SYSTEMTIME ToSystemTime(const CalendarTime& time) {
    SYSTEMTIME system = {};
    system.wYear = static_cast<WORD>(time.year);
    system.wMonth = static_cast<WORD>(time.month);
    system.wDay = static_cast<WORD>(time.day);
    system.wDayOfWeek = static_cast<WORD>(time.dayOfWeek);
    system.wHour = static_cast<WORD>(time.hour);
    system.wMinute = static_cast<WORD>(time.minute);
    system.wSecond = static_cast<WORD>(time.second);
    system.wMilliseconds = static_cast<WORD>(time.millisecond);
    return system;
}

}  // namespace

CalendarTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    CalendarTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    time.millisecond = now.wMilliseconds;
    time.dayOfWeek = now.wDayOfWeek;
    return time;
}

std::string ShortDateText(const CalendarTime& time) {
    const SYSTEMTIME system = ToSystemTime(time);
    char text[128];
    const int length =
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, text, sizeof text);
    return length > 0 ? std::string(text, static_cast<size_t>(length - 1)) : std::string();
}

std::string LongTimeText(const CalendarTime& time) {
    const SYSTEMTIME system = ToSystemTime(time);
    char text[128];
    const int length = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &system, nullptr, text, sizeof text);
    return length > 0 ? std::string(text, static_cast<size_t>(length - 1)) : std::string();
}

}  // namespace tarnel
