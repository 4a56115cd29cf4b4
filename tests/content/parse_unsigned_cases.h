// The unsigned number parse's cases as a plain table, shared by the host tests and any test that
// checks a console strtoul against the same results.
#pragma once

#include <cstdint>

struct ParseCase {
    const char* name;
    const char* text;
    int base;
    std::uint32_t value;
};

inline constexpr ParseCase parse_unsigned_cases[] = {
    {"Decimal", "42", 10, 42},
    {"Hex", "ccffffff", 16, 0xCCFFFFFF},
    {"HexUpper", "CCFFFFFF", 16, 0xCCFFFFFF},
    {"HexPrefix", "0xccffffff", 16, 0xCCFFFFFF},
    {"HexPrefixUpper", "0X1F", 16, 0x1F},
    {"PrefixWithoutDigits", "0x", 16, 0},
    {"PrefixNotInBase10", "0x10", 10, 0},
    {"LeadingWhiteSpace", " \t\n\v\f\r7", 10, 7},
    {"TrailingTextIgnored", "10ms", 10, 10},
    {"StopsAtNonHexDigit", "12g4", 16, 0x12},
    {"NoDigits", "", 10, 0},
    {"Hash", "#ccffffff", 16, 0},
    {"CarriageReturnOnly", "\r", 10, 0},
    {"Plus", "+5", 10, 5},
    {"MinusOne", "-1", 10, 4294967295u},
    {"MinusFive", "-5", 10, 4294967291u},
    {"MinusHex", "-0x10", 16, 0xFFFFFFF0u},
    {"TwoSigns", "--5", 10, 0},
    {"BlankAfterSign", "- 5", 10, 0},
    {"Largest", "4294967295", 10, 4294967295u},
    {"JustTooLarge", "4294967296", 10, 4294967295u},
    {"FarTooLarge", "99999999999999999999999", 10, 4294967295u},
    {"HexTooLarge", "123456789ab", 16, 4294967295u},
    {"MinusLargest", "-4294967295", 10, 1},
    // Out of range saturates whatever the sign, as strtoul does.
    {"MinusTooLarge", "-4294967296", 10, 4294967295u},
    {"LeadingZeros", "0000000000000000000012", 10, 12},
    {"SignAfterPrefix", "0x-5", 16, 0},
    {"BlankAfterPrefix", "0x 5", 16, 0},
    {"MinusZero", "-0", 10, 0},
};
