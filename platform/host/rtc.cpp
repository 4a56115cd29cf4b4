// The real-time clock: a local date-time set by the scenario that advances with virtual time.
// Dates follow the proleptic Gregorian calendar.
#include "platform/rtc.h"

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

constexpr std::int64_t us_per_second = 1000000;
constexpr std::int64_t seconds_per_day = 24 * 60 * 60;
constexpr std::int64_t days_per_400_years = 365 * 400 + 97;

// Days since 1970-01-01 of a civil date (the era-based method: 400-year cycles from 0000-03-01).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto year_of_era = static_cast<unsigned>(year - era * 400);
    unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    constexpr std::int64_t days_0000_03_01_to_1970 = 719468;
    return era * days_per_400_years + day_of_era - days_0000_03_01_to_1970;
}

ScePspDateTime civil_from_us(std::int64_t us) {
    std::int64_t seconds = us >= 0 ? us / us_per_second : (us - us_per_second + 1) / us_per_second;
    std::int64_t days = seconds >= 0 ? seconds / seconds_per_day
                                     : (seconds - seconds_per_day + 1) / seconds_per_day;
    std::int64_t second_of_day = seconds - days * seconds_per_day;
    std::int64_t z = days + 719468;
    std::int64_t era = (z >= 0 ? z : z - days_per_400_years + 1) / days_per_400_years;
    auto day_of_era = static_cast<unsigned>(z - era * days_per_400_years);
    unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    unsigned mp = (5 * day_of_year + 2) / 153;
    unsigned day = day_of_year - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);

    ScePspDateTime t{};
    t.year = static_cast<std::uint16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(second_of_day / 3600);
    t.minute = static_cast<std::uint16_t>(second_of_day / 60 % 60);
    t.second = static_cast<std::uint16_t>(second_of_day % 60);
    t.microsecond = static_cast<std::uint32_t>(us - seconds * us_per_second);
    return t;
}

std::int64_t us_from_civil(const ScePspDateTime& t) {
    std::int64_t days = days_from_civil(t.year, t.month, t.day);
    std::int64_t seconds = days * seconds_per_day + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * us_per_second + t.microsecond;
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

void reset_clock() {
    Console& c = console();
    c.clock_base_us = us_from_civil(c.config.start_time);
    c.clock_base_vt = c.now_us;
}

} // namespace sim::detail

using namespace sim::detail;

extern "C" int sceRtcGetCurrentClockLocalTime(ScePspDateTime* time) {
    if (time == nullptr)
        return error(error_illegal_argument);
    Console& c = console();
    *time = civil_from_us(c.clock_base_us + static_cast<std::int64_t>(c.now_us - c.clock_base_vt));
    return 0;
}

extern "C" int sceRtcGetDayOfWeek(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return error(error_illegal_argument);
    std::int64_t days =
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    constexpr int thursday = 4; // 1970-01-01
    return static_cast<int>(((days % 7) + 7 + thursday) % 7);
}

extern "C" int sceRtcIsLeapYear(int year) {
    return leap_year(year) ? 1 : 0;
}

namespace sim {

void set_clock(const ScePspDateTime& local_time) {
    detail::Console& c = detail::console();
    c.clock_base_us = detail::us_from_civil(local_time);
    c.clock_base_vt = c.now_us;
}

} // namespace sim
