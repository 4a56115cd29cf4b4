// day = floor(D + 0.242194 (Y - 1980) - floor((Y - 1980) / 4)), D = 20.8431 in March and
// 23.2488 in September: the tropical year's drift against the calendar, reset by each leap day.
// Worked in millionths, so no rounding of binary fractions can move a day.
#include "tools/companion/holidays/equinox_days.h"

namespace holidays {

namespace {

constexpr long drift_per_year = 242194; // millionths of a day

constexpr int equinox_day(long base_millionths, int year) {
    if (year < equinox_first_year || year > equinox_last_year) {
        return 0;
    }
    const long n = year - equinox_first_year;
    return static_cast<int>((base_millionths + drift_per_year * n) / 1000000 - n / 4);
}

static_assert(equinox_day(20843100, 2027) == 21); // published for 2027: March 21
static_assert(equinox_day(23248800, 2027) == 23); // and September 23

} // namespace

int vernal_equinox_day(int year) { return equinox_day(20843100, year); }
int autumnal_equinox_day(int year) { return equinox_day(23248800, year); }

} // namespace holidays
