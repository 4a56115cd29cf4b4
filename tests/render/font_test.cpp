// The built-in font: every glyph string against the widths table, the glyphs whose bitmaps are
// fixed, the lookup's ranges, gaps and kanji, and the spinner masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/font/find_glyph.h"
#include "render/font/glyph_table.h"
#include "render/font/spinner_masks.h"
#include "render/text.h"

namespace {

// Widths by code point, sixteen to a row; 0 marks a code point without a glyph of its own.
struct WidthRow {
    std::uint32_t first_code_point;
    int widths[16];
};

constexpr WidthRow width_rows[] = {
    {0x20, {5, 4, 8, 8, 8, 8, 10, 3, 5, 5, 8, 8, 3, 8, 3, 8}},
    {0x30, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 3, 3, 8, 8, 8, 8}},
    {0x40, {11, 10, 10, 11, 10, 9, 9, 11, 10, 4, 9, 10, 9, 12, 10, 11}},
    {0x50, {10, 11, 10, 10, 9, 10, 10, 11, 10, 9, 9, 5, 8, 5, 7, 5}},
    {0x60, {7, 8, 8, 8, 8, 8, 5, 7, 8, 3, 4, 7, 3, 12, 8, 8}},
    {0x70, {8, 8, 6, 7, 6, 8, 8, 10, 7, 9, 7, 4, 4, 4, 7, 7}},
    {0x3000, {11, 11, 11, 16, 16, 16, 16, 16, 8, 8, 8, 8, 8, 8, 8, 8}},
    {0x3010, {8, 8, 16, 16, 8, 8, 8, 8, 8, 8, 8, 8, 16, 0, 0, 0}},
    {0x3040, {0, 12, 15, 13, 15, 10, 11, 12, 14, 13, 15, 16, 16, 14, 14, 9}},
    {0x3050, {13, 15, 16, 13, 14, 12, 14, 12, 12, 15, 16, 16, 16, 15, 15, 15}},
    {0x3060, {15, 14, 14, 13, 15, 15, 14, 14, 12, 14, 14, 15, 16, 16, 16, 16}},
    {0x3070, {16, 16, 15, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 14, 16}},
    {0x3080, {16, 16, 13, 14, 16, 14, 16, 12, 14, 13, 12, 14, 16, 14, 14, 16}},
    {0x3090, {16, 16, 14, 15, 14, 13, 12, 0, 0, 0, 0, 0, 0, 12, 11, 0}},
    {0x30A0, {0, 12, 14, 10, 13, 12, 15, 12, 14, 13, 15, 13, 15, 15, 15, 13}},
    {0x30B0, {15, 15, 15, 13, 14, 16, 16, 14, 14, 14, 15, 15, 16, 13, 14, 12}},
    {0x30C0, {15, 15, 15, 12, 14, 15, 14, 15, 10, 11, 15, 15, 13, 15, 11, 16}},
    {0x30D0, {16, 16, 12, 14, 14, 13, 14, 14, 15, 15, 15, 15, 15, 15, 14, 11}},
    {0x30E0, {16, 12, 14, 13, 16, 13, 15, 10, 12, 13, 12, 16, 14, 14, 12, 15}},
    {0x30F0, {16, 16, 13, 14, 15, 12, 12, 0, 0, 0, 0, 8, 16, 0, 0, 0}},
};

// The code draw_text forms for a code point: ASCII itself, the rest three UTF-8 bytes.
std::uint32_t code_of(std::uint32_t cp) {
    if (cp < 0x80) {
        return cp;
    }
    return (0xE0 | cp >> 12) << 16 | (0x80 | (cp >> 6 & 0x3F)) << 8 | (0x80 | (cp & 0x3F));
}

std::string rows_of(const char* first_row, int width) {
    return std::string(first_row, static_cast<std::size_t>(16 * width));
}

std::string joined(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) {
        s += r;
    }
    return s;
}

TEST(Font, EveryGlyphStringHasItsTableWidthAndSixteenRows) {
    int entry = 0;
    for (const WidthRow& row : width_rows) {
        for (int i = 0; i < 16; ++i) {
            const int width = row.widths[i];
            if (width == 0) {
                continue;
            }
            const std::uint32_t cp = row.first_code_point + static_cast<std::uint32_t>(i);
            SCOPED_TRACE(testing::Message()
                         << "U+" << std::hex << cp << " entry " << std::dec << entry);
            ASSERT_LT(entry, glyph_table_size);
            const char* glyph = GlyphTable[entry];
            const char width_char = static_cast<char>(width < 10 ? '0' + width : 'A' + width - 10);
            EXPECT_EQ(glyph[0], width_char);
            ASSERT_EQ(std::strlen(glyph), static_cast<std::size_t>(1 + 16 * width));
            EXPECT_EQ(std::string(glyph + 1).find_first_not_of("@."), std::string::npos);
            EXPECT_EQ(find_glyph(code_of(cp)), glyph + 1);
            EXPECT_EQ(glyph_width(code_of(cp)), width);
            ++entry;
        }
    }
    EXPECT_EQ(entry, glyph_table_size);
}

TEST(Font, EveryDrawnGlyphIsDistinctAndAllButTheSpacesHaveInk) {
    std::set<std::string> seen;
    for (int i = 0; i < glyph_table_size; ++i) {
        const std::string bitmap = GlyphTable[i];
        const bool blank = bitmap.find('@') == std::string::npos;
        EXPECT_EQ(blank, i == 0 || i == 96) << "entry " << i; // space, ideographic space
        if (!blank) {
            EXPECT_TRUE(seen.insert(bitmap).second) << "entry " << i << " repeats another";
        }
    }
}

// The rows a glyph's ink spans, top and bottom; -1, -1 for a blank glyph.
std::pair<int, int> ink_rows(std::uint32_t code) {
    const char* bitmap = find_glyph(code);
    const int w = glyph_width(code);
    int top = -1;
    int bottom = -1;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < w; ++c) {
            if (bitmap[r * w + c] == '@') {
                top = top < 0 ? r : top;
                bottom = r;
            }
        }
    }
    return {top, bottom};
}

// Text reads evenly only if letters of one kind share their top and their baseline.
TEST(Font, LatinLettersShareTheirRowBands) {
    struct Band {
        const char* letters;
        int top, bottom;
    };
    const Band bands[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 2, 13}, // capitals and digits
        {"bdhkl", 2, 13},                               // ascenders
        {"acemnorsuvwxz", 6, 13},                       // x-height
        {"gpqy", 6, 15},                                // descenders
    };
    for (const Band& band : bands) {
        for (const char* p = band.letters; *p != '\0'; ++p) {
            EXPECT_EQ(ink_rows(static_cast<std::uint8_t>(*p)),
                      std::make_pair(band.top, band.bottom))
                << *p;
        }
    }
}

// Text drawing adds no gap of its own, so every glyph keeps its left column blank.
TEST(Font, NoGlyphTouchesTheLeftEdgeOfItsCell) {
    for (int i = 0; i < glyph_table_size; ++i) {
        const char* bitmap = GlyphTable[i] + 1;
        const int w = static_cast<int>(std::strlen(bitmap)) / 16;
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(bitmap[r * w], '.') << "entry " << i << " row " << r;
        }
    }
}

TEST(Font, FixedBitmaps) {
    EXPECT_EQ(
        rows_of(find_glyph('A'), 10),
        joined({"..........", "..........", "....@@....", "....@@....", "...@..@...", "...@..@...",
                "...@..@...", "..@....@..", "..@....@..", "..@@@@@@..", ".@......@.", ".@......@.",
                ".@......@.", ".@......@.", "..........", ".........."}));
    EXPECT_EQ(rows_of(find_glyph(0xE38182), 15), // あ
              joined({".....@.........", ".....@.........", ".....@..@@.....", "..@@@@@@.......",
                      ".....@.........", ".....@..@......", ".....@@@@@@....", "....@...@..@...",
                      "...@@...@...@..", "..@.@..@.....@.", ".@..@..@.....@.", ".@...@@......@.",
                      ".@..@.@.....@..", "..@@......@@...", "........@@.....", "..............."}));
    EXPECT_EQ(
        rows_of(find_glyph(0xE697A5), 16), // 日
        joined({"................", "....@@@@@@@@@...", "....@.......@...", "....@.......@...",
                "....@.......@...", "....@.......@...", "....@.......@...", "....@@@@@@@@@...",
                "....@.......@...", "....@.......@...", "....@.......@...", "....@.......@...",
                "....@.......@...", "....@.......@...", "....@@@@@@@@@...", "................"}));
    EXPECT_EQ(
        rows_of(find_glyph(0x01), 16),
        joined({"................", ".@@@@@@@@@@@@@@.", ".@@..........@@.", ".@.@........@.@.",
                ".@..@......@..@.", ".@...@....@...@.", ".@....@..@....@.", ".@.....@@.....@.",
                ".@.....@@.....@.", ".@....@..@....@.", ".@...@....@...@.", ".@..@......@..@.",
                ".@.@........@.@.", ".@@..........@@.", ".@@@@@@@@@@@@@@.", "................"}));
    EXPECT_EQ(rows_of(find_glyph(0x20), 5), std::string(5 * 16, '.'));
    EXPECT_EQ(rows_of(find_glyph(0xE38080), 11), std::string(11 * 16, '.'));
    std::string dot(7 * 16, '.');
    for (const int r : {7, 8}) {
        dot[static_cast<std::size_t>(r * 7 + 3)] = '@';
        dot[static_cast<std::size_t>(r * 7 + 4)] = '@';
    }
    EXPECT_EQ(rows_of(find_glyph(0x7F), 7), dot);
}

// Where a code must land: a table entry, a kanji, or the fallback box.
struct LookupCase {
    const char* name;
    std::uint32_t code;
    int entry; // -1: the fallback glyph
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheEntryOrFallsBack) {
    const LookupCase c = GetParam();
    const char* expected = c.entry < 0 ? glyph_fallback + 1 : GlyphTable[c.entry] + 1;
    EXPECT_EQ(find_glyph(c.code), expected);
}

INSTANTIATE_TEST_SUITE_P(
    RangeEndsAndGaps, Lookup,
    ::testing::Values(
        LookupCase{"nul", 0x00, -1}, LookupCase{"tab", 0x09, -1}, LookupCase{"unit_sep", 0x1F, -1},
        LookupCase{"space", 0x20, 0}, LookupCase{"tilde", 0x7E, 94}, LookupCase{"del", 0x7F, 95},
        LookupCase{"after_ascii", 0x80, -1}, LookupCase{"below_u3000", 0xE3807F, -1},
        LookupCase{"u3000", 0xE38080, 96}, LookupCase{"wave_dash", 0xE3809C, 124},
        LookupCase{"u301d", 0xE3809D, -1}, LookupCase{"u3040", 0xE38180, -1},
        LookupCase{"small_a", 0xE38181, 125}, LookupCase{"mi", 0xE381BF, 187},
        LookupCase{"mu", 0xE38280, 188}, LookupCase{"small_ke", 0xE38296, 210},
        LookupCase{"u3097", 0xE38297, -1}, LookupCase{"u309b", 0xE3829B, -1},
        LookupCase{"iteration", 0xE3829D, 211}, LookupCase{"voiced_iteration", 0xE3829E, 212},
        LookupCase{"u309f", 0xE3829F, -1}, LookupCase{"u30a0", 0xE382A0, -1},
        LookupCase{"small_ka_a", 0xE382A1, 213}, LookupCase{"ta", 0xE382BF, 243},
        LookupCase{"da", 0xE38380, 244}, LookupCase{"small_ke_kata", 0xE383B6, 298},
        LookupCase{"u30f7", 0xE383B7, -1}, LookupCase{"u30fa", 0xE383BA, -1},
        LookupCase{"middle_dot", 0xE383BB, 299}, LookupCase{"long_mark", 0xE383BC, 300},
        LookupCase{"u30fd", 0xE383BD, -1}, LookupCase{"e_acute_then_x", 0xC3A978, -1},
        LookupCase{"other_kanji", 0xE4BA8C, -1}, // 二
        LookupCase{"huge", 0xFFFFFFFF, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Font, NineKanjiHaveTheirOwnSixteenWideGlyphs) {
    const std::uint32_t kanji[] = {0xE697A5, 0xE69C88, 0xE781AB, 0xE6B0B4, 0xE69CA8,
                                   0xE98791, 0xE59C9F, 0xE5B9B4, 0xE69B9C};
    std::set<std::string> seen;
    for (const std::uint32_t code : kanji) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        EXPECT_EQ(glyph_width(code), 16);
        const std::string bitmap = rows_of(find_glyph(code), 16);
        EXPECT_NE(bitmap.find('@'), std::string::npos);
        EXPECT_NE(find_glyph(code), glyph_fallback + 1);
        EXPECT_TRUE(seen.insert(bitmap).second);
    }
    EXPECT_EQ(glyph_width(0xE4BA8C), 16); // fallback
}

// The ring around the 16 x 16 hole, less the two 4 x 4 notches of each frame.
TEST(SpinnerMasks, RingWithTwoNotchesThatTurnClockwise) {
    struct Notch {
        int row, col;
    };
    const Notch notches[4][2] = {
        {{2, 14}, {26, 14}}, {{2, 26}, {26, 2}}, {{13, 2}, {13, 26}}, {{2, 2}, {26, 26}}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f + 1);
        ASSERT_EQ(std::strlen(spinner_masks[f]), 1024u);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                bool drawn = !(y >= 8 && y <= 23 && x >= 8 && x <= 23);
                for (const Notch& n : notches[f]) {
                    if (y >= n.row && y < n.row + 4 && x >= n.col && x < n.col + 4) {
                        drawn = false;
                    }
                }
                ASSERT_EQ(spinner_masks[f][y * 32 + x], drawn ? '@' : '.') << y << "," << x;
            }
        }
    }
}

} // namespace
