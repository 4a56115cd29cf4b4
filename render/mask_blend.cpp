// Blending a mask of "@" and other characters, or of bits, into the framebuffer, pixel by pixel.
#include "render/mask_blend.h"

#include <cstddef>
#include <utility>

#include "render/mask_pixel.h"
#include "render/mask_strip.h"
#include "runtime/overlay_state.h"

namespace {

// Row by row, four pixels a step after the one to three left over from a width that is not a
// multiple of four: the loop's own counting then costs a quarter as much per pixel.
template <bool ink_drawn, bool back_drawn>
[[gnu::noinline]] void blend_rows(std::uint32_t* row, const char* mask, int width, int rows,
                                  const PreparedBlend& ink_in, const PreparedBlend& back_in) {
    const PreparedBlend ink = ink_in;
    const PreparedBlend back = back_in;
    const bool one_over = (width & 1) != 0;
    const bool two_over = (width & 2) != 0;
    const int quad_chars = width & ~3;
    const char* const end = mask + static_cast<std::ptrdiff_t>(rows) * width;
    do {
        std::uint32_t* pixel = row;
        if (one_over)
            blend_mask_pixel<ink_drawn, back_drawn>(*mask++ == '@', *pixel++, ink, back);
        if (two_over) {
            blend_mask_pixel<ink_drawn, back_drawn>(mask[0] == '@', pixel[0], ink, back);
            blend_mask_pixel<ink_drawn, back_drawn>(mask[1] == '@', pixel[1], ink, back);
            mask += 2;
            pixel += 2;
        }
        if (quad_chars != 0) {
            const char* const row_end = mask + quad_chars;
            do {
                blend_mask_pixel<ink_drawn, back_drawn>(mask[0] == '@', pixel[0], ink, back);
                blend_mask_pixel<ink_drawn, back_drawn>(mask[1] == '@', pixel[1], ink, back);
                blend_mask_pixel<ink_drawn, back_drawn>(mask[2] == '@', pixel[2], ink, back);
                blend_mask_pixel<ink_drawn, back_drawn>(mask[3] == '@', pixel[3], ink, back);
                mask += 4;
                pixel += 4;
            } while (mask != row_end);
        }
        row += framebuffer_line_pixels;
    } while (mask != end);
}

// A strip of a known number of columns in a function of its own, so that its loop starts with
// every register free.
template <int columns, bool ink_drawn, bool back_drawn>
[[gnu::noinline]] void blend_strip(std::uint32_t* row, const char* mask, int stride, int rows,
                                   const PreparedBlend& ink, const PreparedBlend& back) {
    blend_strip_rows<columns, ink_drawn, back_drawn>(row, mask, stride, rows, ink, back);
}

// A cell's drawer, with the arguments as the caller passed them.
using CellBlend = void (*)(std::uint32_t*, const char*, int, int, const PreparedBlend&,
                           const PreparedBlend&);

// The strips of 1 to 7 columns, entry w - 1 for w, for what a split cell leaves beside its 8.
constexpr CellBlend narrow_strips[] = {
    blend_strip<1, true, true>, blend_strip<2, true, true>, blend_strip<3, true, true>,
    blend_strip<4, true, true>, blend_strip<5, true, true>, blend_strip<6, true, true>,
    blend_strip<7, true, true>,
};

// Ink and box together, the common case of a glyph's cell: a cell of up to 8 columns or of 16
// (the full cell of the kana and kanji) is one strip; 9 to 15 columns are 8 and the rest side
// by side, the rest's strip found in the table. Each strip costs code for every column, so the
// widths stop there. The stride is the cell's width, as for every cell.
[[gnu::noinline]] void blend_split_cell(std::uint32_t* row, const char* mask, int width, int rows,
                                        const PreparedBlend& ink, const PreparedBlend& back) {
    blend_strip<8, true, true>(row, mask, width, rows, ink, back);
    narrow_strips[width - 9](row + 8, mask + 8, width, rows, ink, back);
}

// A mask wider than any glyph (the font's are 1 to 16 columns): one column at a time, in the
// least code, from the strip the cells have anyway. The pixels are blended column by column,
// not row by row; each is blended once, so they come out the same.
[[gnu::noinline]] void blend_wide_cell(std::uint32_t* top_left, const char* mask, int width,
                                       int rows, const PreparedBlend& ink,
                                       const PreparedBlend& back) {
    for (int column = 0; column < width; ++column)
        blend_strip<1, true, true>(top_left + column, mask + column, width, rows, ink, back);
}

// A cell's drawer by its width, entry w - 1 for w columns: reached by one jump through the
// table.
constexpr CellBlend cell_blends[] = {
    blend_strip<1, true, true>, blend_strip<2, true, true>, blend_strip<3, true, true>,
    blend_strip<4, true, true>, blend_strip<5, true, true>, blend_strip<6, true, true>,
    blend_strip<7, true, true>, blend_strip<8, true, true>, blend_split_cell,
    blend_split_cell,           blend_split_cell,           blend_split_cell,
    blend_split_cell,           blend_split_cell,           blend_split_cell,
    blend_strip<16, true, true>,
};
static_assert(sizeof narrow_strips / sizeof narrow_strips[0] == 15 - 8);
constexpr int cell_blend_widths = sizeof cell_blends / sizeof cell_blends[0];

// Ink alone in strips of 8, for the turning frame's 32 columns; other widths take the loop.
[[gnu::noinline]] void blend_ink(std::uint32_t* top_left, const char* mask, int width, int rows,
               const PreparedBlend& ink) {
    if (width % 8 != 0) {
        blend_rows<true, false>(top_left, mask, width, rows, ink, ink);
        return;
    }
    for (int column = 0; column < width; column += 8)
        blend_strip<8, true, false>(top_left + column, mask + column, width, rows, ink, ink);
}

} // namespace

void blend_cell(std::uint32_t* top_left, const char* mask, int width, int rows,
                const PreparedBlend& ink, const PreparedBlend& back) {
    const unsigned entry = static_cast<unsigned>(width) - 1;
    (entry < cell_blend_widths ? cell_blends[entry] : blend_wide_cell)(top_left, mask, width, rows,
                                                                       ink, back);
}

void blend_mask(std::uint32_t* top_left, const char* mask, int width, int rows,
                const PreparedBlend* ink, const PreparedBlend* back) {
    if (width <= 0 || rows <= 0)
        return;
    if (ink != nullptr && back != nullptr)
        blend_cell(top_left, mask, width, rows, *ink, *back);
    else if (ink != nullptr)
        blend_ink(top_left, mask, width, rows, *ink);
    else if (back != nullptr)
        blend_rows<false, true>(top_left, mask, width, rows, *back, *back);
}

// Four pixels a step, then the one to three left over: no pixel is tested.
void blend_spinner_runs(std::uint32_t* top_left, const SpinnerRuns& runs, int first_row,
                        int end_row, const PreparedBlend& ink_in) {
    const PreparedBlend ink = ink_in;
    std::uint32_t* row = top_left + first_row * framebuffer_line_pixels;
    for (const SpinnerRow* row_runs = runs.rows + first_row; row_runs != runs.rows + end_row;
         ++row_runs) {
        const SpinnerRow& spans = *row_runs;
        for (int r = 0; r < spans.runs; ++r) {
            std::uint32_t* pixel = row + spans.start[r];
            std::uint32_t* const end = pixel + spans.length[r];
            for (; end - pixel >= 4; pixel += 4) {
                pixel[0] = blend_prepared(ink, pixel[0]);
                pixel[1] = blend_prepared(ink, pixel[1]);
                pixel[2] = blend_prepared(ink, pixel[2]);
                pixel[3] = blend_prepared(ink, pixel[3]);
            }
            for (; pixel != end; ++pixel)
                *pixel = blend_prepared(ink, *pixel);
        }
        row += framebuffer_line_pixels;
    }
}
