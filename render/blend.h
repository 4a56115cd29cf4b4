// Blending one colour into one framebuffer pixel, and the same blend prepared once for many
// pixels of one colour and alpha.
#pragma once

#include <cstdint>

// The new pixel: the colour laid on the pixel at the given alpha; its alpha byte is the blend
// alpha (0 keeps the pixel whole, 255 gives the colour whole).
std::uint32_t blend_pixel(std::uint8_t alpha, std::uint32_t color, std::uint32_t pixel);

// One colour at one alpha from 1 to 255, with the colour's share of every channel worked out
// once, so a pixel costs only its own two multiplications. Alpha 0 has no prepared form (the
// pixel would have to keep its own alpha byte): drawers leave such pixels alone instead.
struct PreparedBlend {
    std::uint32_t keep;       // each channel of the pixel is multiplied by this
    std::uint32_t red_blue;   // then the colour's red and blue share is added, 16 bits apart
    std::uint32_t green;      // and the colour's green share, in the pixel's green position
    std::uint32_t alpha_byte; // the result's alpha byte, in place
};

// Red and blue sit 16 bits apart and green between them, so each pair of lanes is mixed with
// one multiplication: a lane's sum never exceeds 255 x 256 and stays in its own 16 bits.
// Per channel this is (d x (256 - alpha) + s x alpha) >> 8.
inline constexpr std::uint32_t blend_red_blue_mask = 0x00FF00FF;
inline constexpr std::uint32_t blend_green_mask = 0x0000FF00;

// Alpha 255 gives the colour word whole: nothing of the pixel is kept and every channel's
// share is the colour's channel x 256, which the final shift turns back into the channel.
inline PreparedBlend prepare_blend(std::uint8_t alpha, std::uint32_t color) {
    if (alpha == 255) {
        return {0, (color & blend_red_blue_mask) << 8, (color & blend_green_mask) << 8,
                color & 0xFF000000};
    }
    const std::uint32_t a = alpha;
    return {256 - a, (color & blend_red_blue_mask) * a, (color & blend_green_mask) * a, a << 24};
}

// Each lane's result is the upper byte of its 16 bits: red and blue keep theirs in place,
// green's goes between them, and one shift moves all three down to the channels.
inline std::uint32_t blend_prepared(const PreparedBlend& blend, std::uint32_t pixel) {
    const std::uint32_t red_blue = (pixel & blend_red_blue_mask) * blend.keep + blend.red_blue;
    const std::uint32_t green = (pixel & blend_green_mask) * blend.keep + blend.green;
    return ((red_blue & 0xFF00FF00) | (green & 0x00FF0000)) >> 8 | blend.alpha_byte;
}
