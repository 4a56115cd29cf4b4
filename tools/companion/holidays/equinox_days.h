// The days of the vernal and autumnal equinox in Japan's calendar. The national observatory
// publishes each year's two days in February of the year before; the days it has published
// since 1980 follow one formula, which is also the accepted reckoning of the days ahead up to 2099.
#pragma once

namespace holidays {

// The formula's base year and the last year it is reckoned for.
inline constexpr int equinox_first_year = 1980;
inline constexpr int equinox_last_year = 2099;

// The day in March (vernal) or September (autumnal); 0 for a year outside the formula's range.
int vernal_equinox_day(int year);
int autumnal_equinox_day(int year);

} // namespace holidays
