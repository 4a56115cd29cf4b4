// The 32-bit unsigned number parse, as the console's strtoul gives it.
#include <gtest/gtest.h>

#include <string>

#include "content/parse_unsigned.h"
#include "tests/content/parse_unsigned_cases.h"

namespace {

class ParseUnsignedTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUnsignedTest, GivesTheConsoleValue) {
    EXPECT_EQ(parse_unsigned(GetParam().text, GetParam().base), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseUnsignedTest, ::testing::ValuesIn(parse_unsigned_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
