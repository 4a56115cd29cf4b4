// The monthly message file: today's entries below the day's tag.
#pragma once

#include <cstdint>

void load_month_file();
void format_two_digits(std::uint32_t value, char* out);
