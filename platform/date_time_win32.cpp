// Dates and times on Windows: the user's default locale, through the wide functions, in the
// engine's UTF-8.
#include <windows.h>

#include "platform/date_time.h"
#include "platform/wide_text_win32.h"

namespace tarnel {

namespace {

// SYSTEMTIME counts as CalendarTime does (full year, January as 1, Sunday as 0), so the values go
// over without offsets. They must fit 16 unsigned bits: the casts would wrap a negative number.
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
    // One call fills all the fields, so date, time and milliseconds belong to the same moment.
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
    wchar_t text[128];
    const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, text, 128);
    // On success the length includes the terminating NUL: "2024/3/7" comes back as 9 and the view
    // takes 8 characters. A length of 0 means failure and gives an empty string, so the
    // subtraction never runs below zero.
    return length > 0 ? EngineFromWide(std::wstring_view(text, static_cast<size_t>(length - 1)))
                      : std::string();
}

std::string LongTimeText(const CalendarTime& time) {
    const SYSTEMTIME system = ToSystemTime(time);
    wchar_t text[128];
    // With no flags and no format string of its own, the call uses the locale's time format,
    // seconds included; milliseconds are not shown.
    const int length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &system, nullptr, text, 128);
    return length > 0 ? EngineFromWide(std::wstring_view(text, static_cast<size_t>(length - 1)))
                      : std::string();
}

}  // namespace tarnel
