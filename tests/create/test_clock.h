// The clock and the date formats of the creation tests, apart from the functions they test.
//
// The tests run in India's zone, UTC+5:30 all year, so a local time and the same moment in UTC
// differ in the hour and the minutes (and near midnight in the date). On POSIX `TestTimeZone`
// sets TZ for its lifetime and calls tzset; under Wine the zone is fixed when the process starts
// (Wine takes it from TZ, which the test command sets for these tests), so there it sets
// nothing. The date formats are the C locale's natively ("03/05/24", "09:07:03"; test_clock.cpp
// sets LC_ALL before main) and zh_CN's under Wine ("2024/3/5", "09:07:03"; cmake/wine-run.sh).
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace tarnel::test {

inline constexpr const char* kTestTimeZone = "IST-5:30";

class TestTimeZone {
public:
    TestTimeZone();
    ~TestTimeZone();
    TestTimeZone(const TestTimeZone&) = delete;
    TestTimeZone& operator=(const TestTimeZone&) = delete;

    // How far local time is ahead of UTC now by the C library, in minutes.
    static long OffsetMinutes();

private:
    std::optional<std::string> previous_;  // TZ before, if it was set
};

// The current second by the precise system clock, the one the program's own clock reads. Not
// std::time: on Linux it reads a coarse clock that can lag a few milliseconds behind, so a write
// just after a second's turn would seem to come from the second before.
std::time_t NowSeconds();

// `when` in local time and in UTC by the C library.
std::tm LocalTm(std::time_t when);
std::tm UtcTm(std::time_t when);

// The short date and the long time of the tests' locale, written out field by field.
std::string ExpectedShortDate(int year, int month, int day);
std::string ExpectedLongTime(int hour, int minute, int second);
// Both for a broken-down time: "date at time", as the first head line of an SFV file has them.
std::string ExpectedDateAtTime(const std::tm& when);

}  // namespace tarnel::test
