// The unsigned number parse of the settings and countdown values, with 32-bit results.
#pragma once

#include <cstdint>

// As strtoul with a 32-bit unsigned long: leading white space, one '+' or '-', an optional 0x in
// base 16, digits up to the first other byte. No digits give 0; a number beyond 32 bits gives
// 4294967295 whatever its sign; a '-' otherwise negates modulo 2^32.
std::uint32_t parse_unsigned(const char* text, int base);
