// The standard font's lookup: the ranges of GlyphTable and the nine kanji of their own. Both
// editions' find_glyph begin with it, so its characters look and measure alike in both. Each
// includer gets its own copy (internal linkage), as if the lookup were written in its file.
#pragma once

#include <cstdint>

#include "render/font/find_glyph.h"
#include "render/font/glyph_table.h"

// A run of codes whose glyphs stand one after another in GlyphTable. A code below 0x80 is an
// ASCII byte; the others are three UTF-8 bytes read as one number, so a run of code points
// breaks in two wherever its middle byte changes.
struct GlyphRange {
    std::uint32_t first;
    std::uint32_t last;
    int first_entry;
};

// In table order; checked in this order.
constexpr GlyphRange glyph_ranges[] = {
    {0x20, 0x7F, 0},           // ASCII space to 0x7F
    {0xE38080, 0xE3809C, 96},  // U+3000..U+301C: ideographic space, punctuation, brackets
    {0xE38181, 0xE381BF, 125}, // U+3041..U+307F: hiragana
    {0xE38280, 0xE38296, 188}, // U+3080..U+3096: hiragana
    {0xE3829D, 0xE3829E, 211}, // U+309D, U+309E: iteration marks
    {0xE382A1, 0xE382BF, 213}, // U+30A1..U+30BF: katakana
    {0xE38380, 0xE383B6, 244}, // U+30C0..U+30F6: katakana
    {0xE383BB, 0xE383BC, 299}, // U+30FB, U+30FC: middle dot, prolonged sound mark
};

static constexpr bool ranges_fill_table() {
    int next = 0;
    for (const GlyphRange& r : glyph_ranges) {
        if (r.first_entry != next || r.last < r.first) {
            return false;
        }
        next += static_cast<int>(r.last - r.first) + 1;
    }
    return next == glyph_table_size;
}
static_assert(ranges_fill_table(), "glyph ranges must cover GlyphTable in order, once each");
static_assert(glyph_ranges[0].first == first_ascii_glyph_code &&
                  glyph_ranges[0].last == first_ascii_glyph_code + ascii_glyph_codes - 1 &&
                  glyph_ranges[0].first_entry == 0,
              "find_ascii_glyph takes the table's first entries for ASCII");

struct KanjiGlyph {
    std::uint32_t code;
    const char* glyph;
};

constexpr KanjiGlyph kanji_glyphs[] = {
    {0xE697A5, glyph_kanji_sun},     // 日
    {0xE69C88, glyph_kanji_moon},    // 月
    {0xE781AB, glyph_kanji_fire},    // 火
    {0xE6B0B4, glyph_kanji_water},   // 水
    {0xE69CA8, glyph_kanji_tree},    // 木
    {0xE98791, glyph_kanji_gold},    // 金
    {0xE59C9F, glyph_kanji_earth},   // 土
    {0xE5B9B4, glyph_kanji_year},    // 年
    {0xE69B9C, glyph_kanji_weekday}, // 曜
};

// Glyph strings start with their width character; callers get the first row.
static inline const char* glyph_rows_of(const char* glyph) {
    return glyph + 1;
}

// The glyph of the nine kanji of the standard font, or otherwise.
static inline const char* find_standard_kanji(std::uint32_t code, const char* otherwise) {
    for (const KanjiGlyph& k : kanji_glyphs) {
        if (code == k.code) {
            return glyph_rows_of(k.glyph);
        }
    }
    return otherwise;
}

// Every code above this one is past the ranges: only the nine kanji can match it.
inline constexpr std::uint32_t last_ranged_code =
    glyph_ranges[sizeof glyph_ranges / sizeof glyph_ranges[0] - 1].last;

// The glyph's first row, or otherwise for a code the standard font does not cover.
static inline const char* find_standard_glyph(std::uint32_t code, const char* otherwise) {
    for (const GlyphRange& r : glyph_ranges) {
        if (code >= r.first && code <= r.last) {
            return glyph_rows_of(GlyphTable[r.first_entry + static_cast<int>(code - r.first)]);
        }
    }
    return find_standard_kanji(code, otherwise);
}
