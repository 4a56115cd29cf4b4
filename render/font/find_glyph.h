// Mapping a character code to its glyph of the built-in font.
#pragma once

#include <cstdint>

#include "render/font/glyph_table.h"

// The glyph's first row character; its width character stands just before it. Every code
// yields a glyph: codes the font does not cover give the fallback box.
const char* find_glyph(std::uint32_t code);

// For drawing: the glyph string as find_glyph gives it, or null for a glyph that the font keeps
// at one bit a pixel (the kanji edition's own kanji, 16 x 16), whose 16 rows are then stored in
// bit_rows: one 16-bit word a row, the leftmost pixel in the top bit, a set bit for ink. Such a
// glyph is not spelt out into a string.
inline constexpr int bit_glyph_width = 16;
const char* find_drawn_glyph(std::uint32_t code, const std::uint16_t** bit_rows);

// The printable ASCII codes, whose glyphs are the table's first entries in both editions, found
// without a search: most of a text is these. For a code from 0x20 to 0x7F only.
inline constexpr std::uint32_t first_ascii_glyph_code = 0x20;
inline constexpr std::uint32_t ascii_glyph_codes = 0x80 - first_ascii_glyph_code;
inline const char* find_ascii_glyph(std::uint32_t code) {
    return GlyphTable[code - first_ascii_glyph_code] + 1;
}
