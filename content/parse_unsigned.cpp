// The unsigned number parse, giving the console's 32-bit strtoul results on any host.
#include "content/parse_unsigned.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t all_bits = 0xFFFFFFFFu;

bool is_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_sign(char c) {
    return c == '+' || c == '-';
}

// Where unsigned long is wider than 32 bits, strtoul would saturate and negate at its own width.
// Parse the magnitude alone, then saturate and negate as a 32-bit strtoul does.
[[maybe_unused]] std::uint32_t parse_wide(const char* text, int base) {
    while (is_white_space(*text)) {
        ++text;
    }
    bool negative = *text == '-';
    if (is_sign(*text)) {
        ++text;
    }
    // strtoul takes one sign and no blank after it; the magnitude call must not take them either.
    if (is_sign(*text) || is_white_space(*text)) {
        return 0;
    }
    unsigned long magnitude = std::strtoul(text, nullptr, base);
    if (magnitude > all_bits) {
        return all_bits;
    }
    std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

} // namespace

std::uint32_t parse_unsigned(const char* text, int base) {
    if constexpr (sizeof(unsigned long) == sizeof(std::uint32_t)) {
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, base));
    } else {
        return parse_wide(text, base);
    }
}
