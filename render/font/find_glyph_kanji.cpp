// Mapping a character code to its glyph: the kanji edition, the built-in font and then the
// kanji of kanji_glyph_table, found by halving the sorted code points.
//
// A kanji is stored at one bit a pixel. The text drawer blends those bits as they are
// (find_drawn_glyph); find_glyph, whose callers take glyph strings, spells the one found out
// into a string, four pixels a step. The string is the caller's until the next lookup.
#include "render/font/find_glyph.h"

#include <bit>
#include <cstddef>
#include <utility>

#include "render/font/kanji_glyph_table.h"
#include "render/font/standard_glyphs.h"

namespace {

constexpr int glyph_rows = 16;
constexpr int pixels_per_word = 4; // four characters of a glyph string in one 32-bit word
constexpr int words_per_row = kanji_glyph_width / pixels_per_word;
static_assert(kanji_glyph_width % pixels_per_word == 0);
static_assert(kanji_glyph_width == 16, "a row is one 16-bit word of four nibbles");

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
constexpr std::uint32_t width_char = kanji_glyph_width < 10 ? '0' + kanji_glyph_width
                                                            : 'A' + kanji_glyph_width - 10;
std::uint32_t spelt_glyph[1 + glyph_rows * words_per_row] = {width_char << 24};

// The code point of a three-byte UTF-8 form (lead 0xE0..0xEF, two continuation bytes), or 0
// for any other code: such a code draws the fallback box, as in the standard font.
std::uint32_t code_point_of(std::uint32_t code) {
    const std::uint32_t lead = code >> 16;
    const std::uint32_t b1 = code >> 8 & 0xFF;
    const std::uint32_t b2 = code & 0xFF;
    if ((lead & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) {
        return 0;
    }
    return (lead & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
}

// Halving the table: the size left after each step is fixed by the table's length, so the
// steps are worked out when the plugin is built and each is one comparison.
constexpr int halving_steps() {
    int steps = 0;
    for (int size = kanji_glyph_count; size > 1; size -= size / 2)
        ++steps;
    return steps;
}
constexpr int half_at(int step) {
    int size = kanji_glyph_count;
    for (int i = 0; i < step; ++i)
        size -= size / 2;
    return size / 2;
}

// The table index of the code point, or -1.
int kanji_index(std::uint32_t code_point) {
    const std::uint16_t* base = kanji_code_points;
    [&]<std::size_t... step>(std::index_sequence<step...>) {
        ((base += base[half_at(step)] <= code_point ? half_at(step) : 0), ...);
    }(std::make_index_sequence<halving_steps()>{});
    return *base == code_point ? static_cast<int>(base - kanji_code_points) : -1;
}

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

// A kanji is past the standard font's ranges, so it is compared with its nine kanji alone.
const char* find_drawn_glyph(std::uint32_t code, const std::uint16_t** bit_rows) {
    const char* glyph = code > last_ranged_code ? find_standard_kanji(code, nullptr)
                                                : find_standard_glyph(code, nullptr);
    if (glyph != nullptr) {
        return glyph;
    }
    const std::uint32_t code_point = code_point_of(code);
    const int index = code_point != 0 ? kanji_index(code_point) : -1;
    if (index < 0) {
        return glyph_rows_of(glyph_fallback);
    }
    *bit_rows = kanji_glyph_rows[index];
    return nullptr;
}
