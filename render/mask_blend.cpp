// Blending a mask of "@" and other characters into the framebuffer, pixel by pixel.
#include "render/mask_blend.h"

#include <cstddef>

#include "runtime/overlay_state.h"

namespace {

// One pixel: a kind of pixel without a blend is left alone.
template <bool ink_drawn, bool back_drawn>
inline void blend_mask_pixel(char mask, std::uint32_t& pixel, const PreparedBlend& ink,
                             const PreparedBlend& back) {
    if (mask == '@') {
        if (ink_drawn)
            pixel = blend_prepared(ink, pixel);
    } else if (back_drawn) {
        pixel = blend_prepared(back, pixel);
    }
}

// Row by row, four pixels a step after the one to three left over from a width that is not a
// multiple of four: the loop's own counting then costs a quarter as much per pixel.
template <bool ink_drawn, bool back_drawn>
void blend_rows(std::uint32_t* row, const char* mask, int width, int rows, const PreparedBlend ink,
                const PreparedBlend back) {
    const bool one_over = (width & 1) != 0;
    const bool two_over = (width & 2) != 0;
    const int quad_chars = width & ~3;
    const char* const end = mask + static_cast<std::ptrdiff_t>(rows) * width;
    do {
        std::uint32_t* pixel = row;
        if (one_over)
            blend_mask_pixel<ink_drawn, back_drawn>(*mask++, *pixel++, ink, back);
        if (two_over) {
            blend_mask_pixel<ink_drawn, back_drawn>(mask[0], pixel[0], ink, back);
            blend_mask_pixel<ink_drawn, back_drawn>(mask[1], pixel[1], ink, back);
            mask += 2;
            pixel += 2;
        }
        if (quad_chars != 0) {
            const char* const row_end = mask + quad_chars;
            do {
                blend_mask_pixel<ink_drawn, back_drawn>(mask[0], pixel[0], ink, back);
                blend_mask_pixel<ink_drawn, back_drawn>(mask[1], pixel[1], ink, back);
                blend_mask_pixel<ink_drawn, back_drawn>(mask[2], pixel[2], ink, back);
                blend_mask_pixel<ink_drawn, back_drawn>(mask[3], pixel[3], ink, back);
                mask += 4;
                pixel += 4;
            } while (mask != row_end);
        }
        row += framebuffer_line_pixels;
    } while (mask != end);
}

} // namespace

void blend_mask(std::uint32_t* top_left, const char* mask, int width, int rows,
                const PreparedBlend* ink, const PreparedBlend* back) {
    if (width <= 0 || rows <= 0)
        return;
    if (ink != nullptr && back != nullptr)
        blend_rows<true, true>(top_left, mask, width, rows, *ink, *back);
    else if (ink != nullptr)
        blend_rows<true, false>(top_left, mask, width, rows, *ink, *ink);
    else if (back != nullptr)
        blend_rows<false, true>(top_left, mask, width, rows, *back, *back);
}
