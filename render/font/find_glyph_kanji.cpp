// Mapping a character code to its glyph: the kanji edition, the built-in font and then the
// day's glyphs read from the glyph file (day_glyphs), found by halving their sorted code points.
//
// A full-width glyph of the file is kept at one bit a pixel. The text drawer blends those bits as they are
// (find_drawn_glyph); find_glyph, whose callers take glyph strings, spells the one found out
// into a string, four pixels a step. The string is the caller's until the next lookup.
#include "render/font/find_glyph.h"

#include <bit>
#include <cstddef>

#include "render/font/day_glyphs.h"
#include "render/font/standard_glyphs.h"

namespace {

constexpr int glyph_rows = 16;
constexpr int pixels_per_word = 4; // four characters of a glyph string in one 32-bit word
constexpr int words_per_row = bit_glyph_width / pixels_per_word;
static_assert(bit_glyph_width == 16, "a row is one 16-bit word of four nibbles");

// The four pixels of a nibble, its top bit leftmost, as glyph string characters in memory
// order. Both the console and the PCs that build this are little-endian: the first character
// is the word's low byte.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint32_t pixel_char(unsigned nibble, int i) {
    return (nibble >> (3 - i) & 1) != 0 ? '@' : '.';
}
constexpr std::uint32_t nibble_chars(unsigned nibble) {
    return pixel_char(nibble, 0) | pixel_char(nibble, 1) << 8 | pixel_char(nibble, 2) << 16 |
           pixel_char(nibble, 3) << 24;
}
constexpr std::uint32_t nibble_words[16] = {
    nibble_chars(0),  nibble_chars(1),  nibble_chars(2),  nibble_chars(3),
    nibble_chars(4),  nibble_chars(5),  nibble_chars(6),  nibble_chars(7),
    nibble_chars(8),  nibble_chars(9),  nibble_chars(10), nibble_chars(11),
    nibble_chars(12), nibble_chars(13), nibble_chars(14), nibble_chars(15),
};

// The width character in the last byte of the first word and the rows from the second, so
// the rows are word-aligned; read through char pointers, which may view any object.
constexpr std::uint32_t width_char = 'A' + bit_glyph_width - 10;
std::uint32_t spelt_glyph[1 + glyph_rows * words_per_row] = {width_char << 24};

const char* spell_out(const std::uint16_t* rows) {
    std::uint32_t* out = spelt_glyph + 1;
    for (const std::uint16_t* const end = rows + glyph_rows; rows != end; ++rows) {
        const std::uint16_t row = *rows;
        out[0] = nibble_words[row >> 12];
        out[1] = nibble_words[row >> 8 & 0xF];
        out[2] = nibble_words[row >> 4 & 0xF];
        out[3] = nibble_words[row & 0xF];
        out += words_per_row;
    }
    return reinterpret_cast<const char*>(spelt_glyph + 1);
}

} // namespace

const char* find_glyph(std::uint32_t code) {
    const std::uint16_t* bit_rows = nullptr;
    const char* glyph = find_drawn_glyph(code, &bit_rows);
    return glyph != nullptr ? glyph : spell_out(bit_rows);
}

// A character of the file is past the standard font's ranges or in one of their gaps.
const char* find_drawn_glyph(std::uint32_t code, const std::uint16_t** bit_rows) {
    const char* glyph = code > last_ranged_code ? find_standard_kanji(code, nullptr)
                                                : find_standard_glyph(code, nullptr);
    if (glyph != nullptr) {
        return glyph;
    }
    const DayGlyphs* const day = day_glyphs;
    const std::uint32_t code_point = day != nullptr ? code_point_of(code) : 0;
    const int index = code_point != 0 ? day_glyph_index(*day, code_point) : -1;
    if (index < 0) {
        return glyph_rows_of(glyph_fallback);
    }
    const unsigned char* const data = day->data + day->offsets[index];
    if (day->widths[index] != bit_glyph_width) {
        return reinterpret_cast<const char*>(data) + 1;
    }
    *bit_rows = reinterpret_cast<const std::uint16_t*>(data);
    return nullptr;
}
