// Drawing what a frame left for after the top of the text line.
#include "render/later_rows.h"

#include "render/mask_blend.h"

void draw_later_rows(LaterRows& later) {
    for (int i = 0; i < later.cell_count; ++i) {
        const LaterCell& cell = later.cells[i];
        const BlendPair blends = blend_pair(later.texts[cell.text]);
        if (cell.width == 0)
            blend_bit_mask(cell.top_left, static_cast<const std::uint16_t*>(cell.rows),
                           cell.row_count, blends.ink, blends.back);
        else
            blend_mask(cell.top_left, static_cast<const char*>(cell.rows), cell.width,
                       cell.row_count, blends.ink, blends.back);
    }
    later.cell_count = 0;
    if (later.spinner != nullptr) {
        blend_spinner_runs(later.spinner_top_left, *later.spinner, later.spinner_first_row,
                           spinner_size, later.spinner_ink);
        later.spinner = nullptr;
    }
}
