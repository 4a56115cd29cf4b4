// Drawing glyphs of the built-in font and UTF-8 text into the displayed framebuffer.
#pragma once

#include <cstdint>

#include "render/later_rows.h"

std::uint8_t glyph_width(std::uint32_t code);
// Ink in text_color at the given alpha; the cell's other pixels in back_color at back_alpha
// when background_on is set. No clipping: addresses are linear from framebuffer + y_offset.
void draw_glyph(int x, int y, std::uint32_t code, std::uint8_t alpha);
void draw_text(int x, int y, const char* text, std::uint8_t alpha);

// Which cells draw only their top rows, leaving the rest in a LaterRows record: those that
// start at or right of column, each drawing rows_first rows (1 to 15); the text's blends are
// kept in the record's texts[text].
struct TextLeaving {
    int column;
    int rows_first;
    std::uint8_t text;
};
// draw_text, with the lower rows of the cells from leaving.column on left in later, to be
// drawn by draw_later_rows. A cell that would reach the next line of the framebuffer first
// draws all that later holds, then itself and the rest of the text whole.
void draw_text_leaving(int x, int y, const char* text, std::uint8_t alpha,
                       const TextLeaving& leaving, LaterRows& later);

// The two walks for a reading of the text's characters (content/character_reading.h): each
// edition's draw_text and draw_text_leaving are these with its reading.
template <class Reading> void draw_text_as(int x, int y, const char* text, std::uint8_t alpha);
template <class Reading>
void draw_text_leaving_as(int x, int y, const char* text, std::uint8_t alpha,
                          const TextLeaving& leaving, LaterRows& later);
