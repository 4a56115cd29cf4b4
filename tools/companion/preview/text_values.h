// Reading the values the simulator program takes on its command line and in scenario files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtc.h"

// Seconds with up to six decimals ("2", "2.5", "0.000100") as microseconds.
bool parse_seconds(const std::string& text, std::uint64_t& microseconds);
// "YYYY-MM-DD" and "HH:MM:SS" (the time may be empty: midnight), checked against the calendar.
bool parse_date_time(const std::string& date, const std::string& time, ScePspDateTime& out);
// "#RRGGBB" or "RRGGBB" as a framebuffer word, opaque.
bool parse_rgb(const std::string& text, std::uint32_t& color);
// Whole decimal number within [min, max].
bool parse_int(const std::string& text, long min, long max, long& value);
// The host's local date and time.
ScePspDateTime host_local_time();
