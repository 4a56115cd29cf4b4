// Blending the glyphs kept at one bit a pixel, the kanji edition's own kanji: linked with that
// edition's font only, as the standard edition has no such glyph.
#include <cstddef>
#include <utility>

#include "render/mask_blend.h"
#include "render/mask_pixel.h"
#include "runtime/overlay_state.h"

namespace {

// Bit rows of 16 columns, each row written out in full.
template <bool ink_drawn, bool back_drawn>
void blend_bit_rows(std::uint32_t* row, const std::uint16_t* bits, int rows,
                    const PreparedBlend ink, const PreparedBlend back) {
    const std::uint16_t* const end = bits + rows;
    do {
        const unsigned word = *bits++;
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            (blend_mask_pixel<ink_drawn, back_drawn>((word & 0x8000u >> i) != 0, row[i], ink,
                                                     back),
             ...);
        }(std::make_index_sequence<16>{});
        row += framebuffer_line_pixels;
    } while (bits != end);
}

} // namespace

void blend_bit_mask(std::uint32_t* top_left, const std::uint16_t* rows, int row_count,
                    const PreparedBlend* ink, const PreparedBlend* back) {
    if (row_count <= 0)
        return;
    if (ink != nullptr && back != nullptr)
        blend_bit_rows<true, true>(top_left, rows, row_count, *ink, *back);
    else if (ink != nullptr)
        blend_bit_rows<true, false>(top_left, rows, row_count, *ink, *ink);
    else if (back != nullptr)
        blend_bit_rows<false, true>(top_left, rows, row_count, *back, *back);
}

