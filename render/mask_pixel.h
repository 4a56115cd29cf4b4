// One pixel of a mask, ink or the box, for the mask blenders of both kinds of glyph.
#pragma once

#include <cstdint>

#include "render/blend.h"

// A kind of pixel without a blend is left alone; which kinds are drawn is fixed per loop.
template <bool ink_drawn, bool back_drawn>
inline void blend_mask_pixel(bool is_ink, std::uint32_t& pixel, const PreparedBlend& ink,
                             const PreparedBlend& back) {
    if (is_ink) {
        if (ink_drawn)
            pixel = blend_prepared(ink, pixel);
    } else if (back_drawn) {
        pixel = blend_prepared(back, pixel);
    }
}
