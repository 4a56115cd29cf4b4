// Blending one colour into one framebuffer pixel.
#include "render/blend.h"

namespace {

// Red and blue sit 16 bits apart and green between them, so each pair of lanes is mixed with
// one multiplication per operand: a lane's product never exceeds 255 x 256 and stays in its
// own 16 bits. Per channel this is (d x (256 - alpha) + s x alpha) >> 8.
constexpr std::uint32_t red_blue_mask = 0x00FF00FF;
constexpr std::uint32_t green_mask = 0x0000FF00;

} // namespace

std::uint32_t blend_pixel(std::uint8_t alpha, std::uint32_t colour, std::uint32_t pixel) {
    if (alpha == 0) {
        return pixel;
    }
    if (alpha == 255) {
        return colour;
    }
    const std::uint32_t a = alpha;
    const std::uint32_t keep = 256 - a;
    const std::uint32_t red_blue =
        (((pixel & red_blue_mask) * keep + (colour & red_blue_mask) * a) >> 8) & red_blue_mask;
    const std::uint32_t green =
        (((pixel & green_mask) * keep + (colour & green_mask) * a) >> 8) & green_mask;
    return a << 24 | red_blue | green;
}
