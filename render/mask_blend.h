// Blending a mask of "@" and other characters, or of bits, into the framebuffer, pixel by pixel.
#pragma once

#include <cstdint>

#include "render/blend.h"
#include "render/font/spinner_masks.h"

// The mask has rows of width characters each, top row first, laid on the framebuffer from
// top_left with rows one framebuffer line apart and no clipping. "@" pixels are blended with
// ink, every other pixel with back; a null blend leaves its pixels as the screen has them.
void blend_mask(std::uint32_t* top_left, const char* mask, int width, int rows,
                const PreparedBlend* ink, const PreparedBlend* back);

// blend_mask with both blends drawn, straight to the cell's strips, for a mask of at least one
// row and one column.
void blend_cell(std::uint32_t* top_left, const char* mask, int width, int rows,
                const PreparedBlend& ink, const PreparedBlend& back);

// The same for a 16-column mask of one 16-bit word a row, the leftmost pixel in the top bit and
// a set bit standing for "@".
void blend_bit_mask(std::uint32_t* top_left, const std::uint16_t* rows, int row_count,
                    const PreparedBlend* ink, const PreparedBlend* back);

// The turning frame's rows first_row up to end_row from its runs of "@": every pixel of a run
// blended with ink, the rest left as the screen has them; rows one framebuffer line apart from
// top_left, the frame's top row.
void blend_spinner_runs(std::uint32_t* top_left, const SpinnerRuns& runs, int first_row,
                        int end_row, const PreparedBlend& ink);
