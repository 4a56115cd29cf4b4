// What a frame leaves to draw after the top of the text line: the lower rows of the turning
// frame, of the weekday and of the message's last cells. The display reads the buffer out line
// by line from the end of the blank, while the overlay is being drawn into it; the text's top
// lines are read first, so their pixels are written first and the lower rows after them.
#pragma once

#include <cstdint>

#include "render/blend.h"
#include "render/font/spinner_masks.h"

// The blends of one text, prepared once for all its glyphs: a blend at alpha 0 leaves the
// pixel as it is, so such pixels are not touched at all (a null blend).
struct TextBlends {
    PreparedBlend ink, back;
    bool ink_drawn, back_drawn;
};

// The blends a drawer passes on, null for one that leaves its pixels alone: worked out once for
// the text, not for every glyph.
struct BlendPair {
    const PreparedBlend* ink;
    const PreparedBlend* back;
};
inline BlendPair blend_pair(const TextBlends& blends) {
    return {blends.ink_drawn ? &blends.ink : nullptr, blends.back_drawn ? &blends.back : nullptr};
}

// The lower rows of one glyph cell, from its first row left for later to its last.
struct LaterCell {
    std::uint32_t* top_left;
    const void* rows;       // the mask's first row left, or the bit glyph's first row word
    std::uint8_t width;     // 0 for a bit glyph, 16 columns of one word a row
    std::uint8_t row_count;
    std::uint8_t text;      // which of the texts' blends it takes
};

// Room for the weekday and every cell a message that fits the screen starts from column 424 on
// (glyphs are at least 3 columns wide). A full record draws further cells whole: they come out
// right, only later in the frame.
inline constexpr int later_cells_max = 20;
inline constexpr int later_texts_max = 2; // the weekday's and the message's

struct LaterRows {
    TextBlends texts[later_texts_max];
    LaterCell cells[later_cells_max];
    int cell_count;
    // The turning frame's rows from spinner_first_row down, when spinner is not null.
    const SpinnerRuns* spinner;
    std::uint32_t* spinner_top_left;
    int spinner_first_row;
    PreparedBlend spinner_ink;
};

// Draws what was left: the cells in the order they were left, then the frame's rows; the
// record is empty afterwards. Each pixel is blended by one of them only, so the final pixels
// are those of drawing every piece whole in its turn.
void draw_later_rows(LaterRows& later);
