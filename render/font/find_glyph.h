// Mapping a character code to its glyph of the built-in font.
#pragma once

#include <cstdint>

// The glyph's first row character; its width character stands just before it. Every code
// yields a glyph: codes the font does not cover give the fallback box.
const char* find_glyph(std::uint32_t code);

// For drawing: the glyph string as find_glyph gives it, or null for a glyph that the font keeps
// at one bit a pixel (the kanji edition's own kanji, 16 x 16), whose 16 rows are then stored in
// bit_rows: one 16-bit word a row, the leftmost pixel in the top bit, a set bit for ink. Such a
// glyph is not spelt out into a string.
inline constexpr int bit_glyph_width = 16;
const char* find_drawn_glyph(std::uint32_t code, const std::uint16_t** bit_rows);
