// The real-time clock: the calendar against the C library, and a clock that follows virtual
// time from the date the scenario sets.
#include <ctime>

#include "platform/rtc.h"
#include "platform/thread_manager.h"
#include "tests/platform/sim_fixture.h"

namespace {

using ClockTest = SimTest;

TEST(Calendar, DayOfWeekAndLeapYearMatchTheCLibrary1970To2099) {
    std::tm first{};
    first.tm_year = 70;
    first.tm_mday = 1;
    std::time_t day = timegm(&first);
    constexpr std::time_t seconds_per_day = 24 * 60 * 60;
    int days_checked = 0;
    for (;; day += seconds_per_day) {
        std::tm t{};
        gmtime_r(&day, &t);
        int year = t.tm_year + 1900;
        if (year == 2100)
            break;
        ASSERT_EQ(sceRtcGetDayOfWeek(year, t.tm_mon + 1, t.tm_mday), t.tm_wday)
            << year << "-" << t.tm_mon + 1 << "-" << t.tm_mday;
        if (t.tm_yday == 0) {
            std::tm dec31{};
            dec31.tm_year = t.tm_year;
            dec31.tm_mon = 11;
            dec31.tm_mday = 31;
            std::time_t last = timegm(&dec31);
            gmtime_r(&last, &dec31);
            EXPECT_EQ(sceRtcIsLeapYear(year) != 0, dec31.tm_yday == 365) << year;
        }
        ++days_checked;
    }
    EXPECT_EQ(days_checked, 47482); // 130 years, 32 of them leap years
}

TEST(Calendar, CenturyRulesOfLeapYears) {
    EXPECT_TRUE(sceRtcIsLeapYear(2000));
    EXPECT_FALSE(sceRtcIsLeapYear(1900));
    EXPECT_FALSE(sceRtcIsLeapYear(2100));
    EXPECT_TRUE(sceRtcIsLeapYear(2024));
    EXPECT_FALSE(sceRtcIsLeapYear(2023));
}

TEST(Calendar, ImpossibleMonthOrDayIsNoWeekday) {
    EXPECT_LT(sceRtcGetDayOfWeek(2024, 13, 1), 0);
    EXPECT_LT(sceRtcGetDayOfWeek(2024, 0, 1), 0);
    EXPECT_LT(sceRtcGetDayOfWeek(2024, 1, 0), 0);
}

ScePspDateTime now() {
    ScePspDateTime t{};
    EXPECT_EQ(sceRtcGetCurrentClockLocalTime(&t), 0);
    return t;
}

void expect_time(const ScePspDateTime& t, int y, int mo, int d, int h, int mi, int s, unsigned us) {
    EXPECT_EQ(t.year, y);
    EXPECT_EQ(t.month, mo);
    EXPECT_EQ(t.day, d);
    EXPECT_EQ(t.hour, h);
    EXPECT_EQ(t.minute, mi);
    EXPECT_EQ(t.second, s);
    EXPECT_EQ(t.microsecond, us);
}

TEST_F(ClockTest, StartsAtTheConfiguredTimeAndAdvancesWithVirtualTime) {
    config_.start_time = {2024, 2, 28, 23, 59, 59, 999000};
    sim::reset(config_);
    expect_time(now(), 2024, 2, 28, 23, 59, 59, 999000);
    sim::run_for(1500);
    expect_time(now(), 2024, 2, 29, 0, 0, 0, 500); // leap day
    sim::run_for(24ull * 3600 * 1000000);
    expect_time(now(), 2024, 3, 1, 0, 0, 0, 500);
}

TEST_F(ClockTest, SetClockJumpsThenKeepsAdvancing) {
    sim::run_for(5000000);
    sim::set_clock({2025, 12, 31, 23, 59, 58, 0});
    expect_time(now(), 2025, 12, 31, 23, 59, 58, 0);
    sim::run_for(2000001);
    expect_time(now(), 2026, 1, 1, 0, 0, 0, 1);
}

TEST_F(ClockTest, ScheduledClockChangeHappensAtItsTime) {
    sim::at(1000, [] { sim::set_clock({2030, 6, 15, 8, 0, 0, 0}); });
    sim::run_for(999);
    EXPECT_EQ(now().year, 2024);
    sim::run_for(11);
    expect_time(now(), 2030, 6, 15, 8, 0, 0, 10);
}

} // namespace
