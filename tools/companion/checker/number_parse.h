// The plugin's unsigned number parse, with the details the checker explains: how many digits
// it read, whether it overflowed, whether a sign negated it. The host's strtoul works on 64
// bits, so the console's 32-bit result is worked out here.
#pragma once

#include <cstdint>
#include <string_view>

namespace checker {

struct ParsedNumber {
    std::uint32_t value = 0;
    int digits = 0;        // digits of the base that were read
    bool overflow = false; // too large for 32 bits: the value is 4294967295
    bool negative = false; // a leading '-' negated the value modulo 2^32
    std::size_t end = 0;   // where the digits end: the first byte the parse did not read
};

// text ends at its first NUL, as the plugin's C string does.
ParsedNumber parse_unsigned(std::string_view text, int base);

} // namespace checker
