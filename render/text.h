// Drawing glyphs of the built-in font and UTF-8 text into the displayed framebuffer.
#pragma once

#include <cstdint>

std::uint8_t glyph_width(std::uint32_t code);
// Ink in text_color at the given alpha; the cell's other pixels in back_color at back_alpha
// when background_on is set. No clipping: addresses are linear from framebuffer + y_offset.
void draw_glyph(int x, int y, std::uint32_t code, std::uint8_t alpha);
void draw_text(int x, int y, const char* text, std::uint8_t alpha);
