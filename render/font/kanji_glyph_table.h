// The kanji edition's extra glyphs: the kanji of JIS X 0208 level 1 that the standard font
// lacks, sorted by code point, each 16 rows of 16 pixels at one bit a pixel.
#pragma once

#include <cstdint>

// JIS X 0208 level 1 has 2965 kanji; the standard font draws nine of them itself.
inline constexpr int kanji_glyph_count = 2965 - 9;
// Every glyph of the source font's kanji is a full cell.
inline constexpr int kanji_glyph_width = 16;

// Ascending, so a lookup can halve the table.
extern const std::uint16_t kanji_code_points[kanji_glyph_count];
// Row words top row first; the leftmost pixel is the top bit, a set bit is ink.
extern const std::uint16_t kanji_glyph_rows[kanji_glyph_count][16];
