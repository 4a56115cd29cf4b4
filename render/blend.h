// Blending one colour into one framebuffer pixel.
#pragma once

#include <cstdint>

// The new pixel: the colour laid on the pixel at the given alpha; its alpha byte is the blend
// alpha (0 keeps the pixel whole, 255 gives the colour whole).
std::uint32_t blend_pixel(std::uint8_t alpha, std::uint32_t colour, std::uint32_t pixel);
