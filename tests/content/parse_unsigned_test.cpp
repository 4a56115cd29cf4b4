// The 32-bit unsigned number parse, as the console's strtoul gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/parse_unsigned.h"

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    int base;
    std::uint32_t value;
};

class ParseUnsignedTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUnsignedTest, GivesTheConsoleValue) {
    EXPECT_EQ(parse_unsigned(GetParam().text, GetParam().base), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseUnsignedTest,
    ::testing::Values(
        ParseCase{"Decimal", "42", 10, 42}, ParseCase{"Hex", "ccffffff", 16, 0xCCFFFFFF},
        ParseCase{"HexUpper", "CCFFFFFF", 16, 0xCCFFFFFF},
        ParseCase{"HexPrefix", "0xccffffff", 16, 0xCCFFFFFF},
        ParseCase{"HexPrefixUpper", "0X1F", 16, 0x1F},
        ParseCase{"PrefixWithoutDigits", "0x", 16, 0},
        ParseCase{"PrefixNotInBase10", "0x10", 10, 0},
        ParseCase{"LeadingWhiteSpace", " \t\n\v\f\r7", 10, 7},
        ParseCase{"TrailingTextIgnored", "10ms", 10, 10},
        ParseCase{"StopsAtNonHexDigit", "12g4", 16, 0x12}, ParseCase{"NoDigits", "", 10, 0},
        ParseCase{"Hash", "#ccffffff", 16, 0}, ParseCase{"CarriageReturnOnly", "\r", 10, 0},
        ParseCase{"Plus", "+5", 10, 5}, ParseCase{"MinusOne", "-1", 10, 4294967295u},
        ParseCase{"MinusFive", "-5", 10, 4294967291u},
        ParseCase{"MinusHex", "-0x10", 16, 0xFFFFFFF0u}, ParseCase{"TwoSigns", "--5", 10, 0},
        ParseCase{"BlankAfterSign", "- 5", 10, 0},
        ParseCase{"Largest", "4294967295", 10, 4294967295u},
        ParseCase{"JustTooLarge", "4294967296", 10, 4294967295u},
        ParseCase{"FarTooLarge", "99999999999999999999999", 10, 4294967295u},
        ParseCase{"HexTooLarge", "123456789ab", 16, 4294967295u},
        ParseCase{"MinusLargest", "-4294967295", 10, 1},
        // Out of range saturates whatever the sign, as strtoul does.
        ParseCase{"MinusTooLarge", "-4294967296", 10, 4294967295u},
        ParseCase{"LeadingZeros", "0000000000000000000012", 10, 12},
        ParseCase{"ParsesTwoOfADate", "12", 10, 12}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
