// The built-in font as constant glyph strings: a width character ("1".."9", "A".."G"), then
// 16 rows of that many characters, "@" ink and "." background.
#pragma once

inline constexpr int glyph_table_size = 301;

extern const char* const GlyphTable[glyph_table_size];

extern const char glyph_kanji_sun[];     // 日
extern const char glyph_kanji_moon[];    // 月
extern const char glyph_kanji_fire[];    // 火
extern const char glyph_kanji_water[];   // 水
extern const char glyph_kanji_tree[];    // 木
extern const char glyph_kanji_gold[];    // 金
extern const char glyph_kanji_earth[];   // 土
extern const char glyph_kanji_year[];    // 年
extern const char glyph_kanji_weekday[]; // 曜
extern const char glyph_fallback[];      // box with both diagonals
