// Real-time clock services (library sceRtc), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

// The clock's date-time record: 16 bytes, as the console lays it out.
struct ScePspDateTime {
    std::uint16_t year;
    std::uint16_t month;  // 1..12
    std::uint16_t day;    // 1..31
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint32_t microsecond;
};
static_assert(sizeof(ScePspDateTime) == 16);

extern "C" {
int sceRtcGetCurrentClockLocalTime(ScePspDateTime* time);
int sceRtcGetDayOfWeek(int year, int month, int day); // 0 = Sunday .. 6 = Saturday
int sceRtcIsLeapYear(int year);                       // non-zero for a leap year
}
