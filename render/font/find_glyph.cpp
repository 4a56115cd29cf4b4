// Mapping a character code to its glyph: the standard edition, the built-in font alone.
#include "render/font/find_glyph.h"

#include "render/font/standard_glyphs.h"

const char* find_glyph(std::uint32_t code) {
    return find_standard_glyph(code, glyph_rows_of(glyph_fallback));
}

// The standard font has glyph strings only.
const char* find_drawn_glyph(std::uint32_t code, const std::uint16_t**) {
    return find_glyph(code);
}
