#include "test_clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tarnel::test {

namespace {

#ifdef _WIN32
// TZ reaches Wine's clock only when the process starts; nothing is changed later.
void SetZone(const char*) {}
void RestoreZone(const std::optional<std::string>&) {}
#else
// The C locale's date formats for every test of this program, however it is started: set before
// main, so before the date functions first read the environment.
[[maybe_unused]] const bool kCLocaleDates = setenv("LC_ALL", "C.UTF-8", 1) == 0;

void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}
void RestoreZone(const std::optional<std::string>& previous) {
    if (previous) {
        setenv("TZ", previous->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
#endif

}  // namespace

TestTimeZone::TestTimeZone() {
    if (const char* zone = std::getenv("TZ")) previous_ = zone;
    SetZone(kTestTimeZone);
}

TestTimeZone::~TestTimeZone() { RestoreZone(previous_); }

// The tests read the clock on one thread: the C library's shared results serve.
std::tm LocalTm(std::time_t when) { return *std::localtime(&when); }
std::tm UtcTm(std::time_t when) { return *std::gmtime(&when); }

std::time_t NowSeconds() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }

long TestTimeZone::OffsetMinutes() {
    const std::time_t now = NowSeconds();
    std::tm local = LocalTm(now);
    std::tm utc = UtcTm(now);
    // Both read as local broken-down times: their difference is the zone's offset.
    local.tm_isdst = utc.tm_isdst = 0;
    return static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)) / 60);
}

std::string ExpectedShortDate(int year, int month, int day) {
    char text[32];
#ifdef _WIN32
    std::snprintf(text, sizeof text, "%d/%d/%d", year, month, day);
#else
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year % 100);
#endif
    return text;
}

std::string ExpectedLongTime(int hour, int minute, int second) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

std::string ExpectedDateAtTime(const std::tm& when) {
    return ExpectedShortDate(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday) + " at " +
           ExpectedLongTime(when.tm_hour, when.tm_min, when.tm_sec);
}

}  // namespace tarnel::test
