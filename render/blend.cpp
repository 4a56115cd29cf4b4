// Blending one colour into one framebuffer pixel.
#include "render/blend.h"

std::uint32_t blend_pixel(std::uint8_t alpha, std::uint32_t color, std::uint32_t pixel) {
    if (alpha == 0) {
        return pixel;
    }
    if (alpha == 255) {
        return color;
    }
    return blend_prepared(prepare_blend(alpha, color), pixel);
}
