// Mapping a character code to its glyph of the built-in font.
#pragma once

#include <cstdint>

// The glyph's first row character; its width character stands just before it. Every code
// yields a glyph: codes the font does not cover give the fallback box.
const char* find_glyph(std::uint32_t code);
