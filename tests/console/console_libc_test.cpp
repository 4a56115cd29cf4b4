// The console's own C library functions against the host's: one table of cases each, run on
// both. strtoul follows the GNU library with a 32-bit unsigned long; where the host's long is
// wider, the rows that overflow 32 bits are checked against the table alone.
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/psp/libc/console_libc.h"

namespace {

struct StrtoulCase {
    const char* text;
    int base;
    std::uint32_t value;
    int end;        // characters consumed; -1: the end pointer is left untouched
    bool overflows; // the magnitude needs more than 32 bits
};

constexpr StrtoulCase strtoul_cases[] = {
    {"0", 10, 0, 1, false},
    {"123abc", 10, 123, 3, false},
    {"  \t\n\v\f\r42", 10, 42, 9, false},
    {"+7", 10, 7, 2, false},
    {"-1", 10, 0xFFFFFFFF, 2, false}, // negated modulo 2^32
    {"-4294967295", 10, 1, 11, false},
    {"4294967295", 10, 0xFFFFFFFF, 10, false},
    {"4294967296", 10, 0xFFFFFFFF, 10, true},            // saturates
    {"99999999999999999999x", 10, 0xFFFFFFFF, 20, true}, // digits after overflow still eaten
    {"-4294967296", 10, 0xFFFFFFFF, 11, true},           // overflow wins over the sign
    {"0xff", 16, 255, 4, false},
    {"0XfF", 0, 255, 4, false},
    {"ff", 16, 255, 2, false},
    {"0x", 16, 0, 1, false}, // ends at the x
    {"0xg", 0, 0, 1, false},
    {"-0x", 0, 0, 2, false},
    {"0x1", 10, 0, 1, false},   // no prefix in base 10
    {"0777", 0, 511, 4, false}, // octal by the leading 0
    {"08", 0, 0, 1, false},
    {"0b101", 0, 0, 1, false}, // no binary prefix
    {"101", 2, 5, 3, false},
    {"zz", 36, 1295, 2, false},
    {"Zz", 35, 0, 0, false},
    {"", 10, 0, 0, false},
    {"   ", 10, 0, 0, false}, // no digits: end back at the start
    {"-", 10, 0, 0, false},
    {"+-1", 10, 0, 0, false},
    {"- 1", 10, 0, 0, false},
    {"12", 1, 0, -1, false}, // bad base: nothing touched
    {"12", 37, 0, -1, false},
    {"12", -1, 0, -1, false},
    {"bbffffff", 16, 0xBBFFFFFF, 8, false}, // a colour as the settings give it
    {"100000000", 16, 0xFFFFFFFF, 9, true},
    {"ffffffff0", 16, 0xFFFFFFFF, 9, true},
};

void PrintTo(const StrtoulCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text) << " base " << c.base;
}

class Strtoul : public testing::TestWithParam<StrtoulCase> {};

TEST_P(Strtoul, MatchesTheGnuLibrary) {
    const StrtoulCase& c = GetParam();
    char sentinel = 0;
    char* end = &sentinel;
    EXPECT_EQ(console_strtoul(c.text, &end, c.base), c.value);
    EXPECT_EQ(end, c.end < 0 ? &sentinel : const_cast<char*>(c.text) + c.end);
    EXPECT_EQ(console_strtoul(c.text, nullptr, c.base), c.value);

    if (sizeof(unsigned long) > 4 && c.overflows)
        return;
    char* host_end = &sentinel;
    EXPECT_EQ(static_cast<std::uint32_t>(std::strtoul(c.text, &host_end, c.base)), c.value);
    EXPECT_EQ(host_end, end);
}

INSTANTIATE_TEST_SUITE_P(, Strtoul, testing::ValuesIn(strtoul_cases));

int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(ConsoleStrings, LengthCopyAndConcatenate) {
    for (const char* s : {"", "a", "日曜", "a longer line of text"}) {
        EXPECT_EQ(console_strlen(s), std::strlen(s));
        char mine[64], theirs[64];
        std::memset(mine, 'x', sizeof mine);
        std::memset(theirs, 'x', sizeof theirs);
        EXPECT_EQ(console_strcpy(mine, s), mine);
        std::strcpy(theirs, s);
        EXPECT_EQ(console_strcat(mine, "/dayplate/"), mine);
        std::strcat(theirs, "/dayplate/");
        EXPECT_EQ(std::memcmp(mine, theirs, sizeof mine), 0) << s; // nothing written past
    }
}

TEST(ConsoleStrings, CompareOverALength) {
    struct Case {
        const char* a;
        const char* b;
        console_size_t n;
    };
    for (const Case& c :
         {Case{"abc", "abd", 2}, Case{"abc", "abd", 3}, Case{"abd", "abc", 3}, Case{"ab", "abc", 5},
          Case{"abc", "ab", 5}, Case{"a", "b", 0}, Case{"\xE6", "a", 1}, Case{"same", "same", 99}})
        EXPECT_EQ(sign(console_strncmp(c.a, c.b, c.n)), sign(std::strncmp(c.a, c.b, c.n)))
            << c.a << " " << c.b << " " << c.n;
}

TEST(ConsoleStrings, FindSubstring) {
    struct Case {
        const char* haystack;
        const char* needle;
    };
    for (const Case& c :
         {Case{"TEXT_COLOR1=ff", "TEXT_COLOR1="}, Case{"abc", ""}, Case{"", ""}, Case{"", "a"},
          Case{"aaab", "aab"}, Case{"abc", "abcd"}, Case{"xx=1 x=2", "x="}, Case{"abc", "c"}})
        EXPECT_EQ(console_strstr(c.haystack, c.needle), std::strstr(c.haystack, c.needle))
            << c.haystack << " / " << c.needle;
}

TEST(ConsoleMemory, FillAndCopyExactlyTheGivenBytes) {
    unsigned char area[16];
    std::memset(area, 0xAA, sizeof area);
    EXPECT_EQ(console_memset(area + 2, 0x1FF, 5), area + 2); // only the low byte counts
    const unsigned char filled[16] = {0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA,
                                      0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(area, filled, sizeof area), 0);
    const unsigned char source[4] = {1, 2, 3, 4};
    EXPECT_EQ(console_memcpy(area + 9, source, 4), area + 9);
    EXPECT_EQ(console_memcpy(area, source, 0), area);
    const unsigned char copied[16] = {0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA,
                                      0xAA, 1,    2,    3,    4,    0xAA, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(area, copied, sizeof area), 0);
}

} // namespace
