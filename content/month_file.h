// The monthly message file: today's entries below the day's tag.
#pragma once

#include <cstdint>

// Reads the clock into overlay.now, then loads that date's entries.
void load_month_file();
// Today's entries of this month's file appended to the list, for the date in overlay.now.
void load_month_file_for_now();
void format_two_digits(std::uint32_t value, char* out);
