// A strip of a mask of a known number of columns, each row written out in full: a row costs its
// pixels and three instructions of counting. For the mask blenders and for the text loop that
// lays the narrowest cells out in itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "render/mask_pixel.h"
#include "runtime/overlay_state.h"

// Rows of the mask are stride characters apart, rows of the framebuffer a line; at least one.
template <int columns, bool ink_drawn, bool back_drawn>
[[gnu::always_inline]] inline void blend_strip_rows(std::uint32_t* row, const char* mask,
                                                    int stride, int rows,
                                                    const PreparedBlend& ink_in,
                                                    const PreparedBlend& back_in) {
    const PreparedBlend ink = ink_in;
    const PreparedBlend back = back_in;
    const char* const end = mask + static_cast<std::ptrdiff_t>(rows) * stride;
    do {
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            (blend_mask_pixel<ink_drawn, back_drawn>(mask[i] == '@', row[i], ink, back), ...);
        }(std::make_index_sequence<columns>{});
        mask += stride;
        row += framebuffer_line_pixels;
    } while (mask != end);
}
