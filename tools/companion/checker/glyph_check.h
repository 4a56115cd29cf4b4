// How the text drawer shows a message: which of its characters the built-in font draws as its
// fallback box, what it looks like then, and how wide it is on screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace checker {

struct GlyphReport {
    std::vector<std::string> missing; // "U+6F22 漢", each character once, in order
    std::string drawn;                // the text as drawn, a box as "□"
    bool misread = false;             // a character not of three bytes shifts the reading
    bool reads_pairs = false;         // the edition reads a two-byte character as one, and only
                                      // a character of four bytes or a stray byte shifts it
    std::vector<std::string> beyond_bmp;       // of missing: four-byte characters (emoji)
    std::vector<std::string> in_kanji_edition; // of missing: what the kanji edition draws, "珈"
};

GlyphReport check_glyphs(std::string_view text);

// "no glyph for U+6F22 漢: drawn as a box, "□を読む"", with what the other findings add: that
// a character lies beyond the Basic Multilingual Plane, or that the kanji edition draws it.
std::string glyph_message(const GlyphReport& report);

// Pixel columns the message takes on screen: the sum of its glyphs' widths.
int text_width(std::string_view text);

// "" when the message fits beside the frame; otherwise where it leaves the screen.
std::string width_message(std::string_view text);

} // namespace checker
