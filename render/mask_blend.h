// Blending a mask of "@" and other characters into the framebuffer, pixel by pixel.
#pragma once

#include <cstdint>

#include "render/blend.h"

// The mask has rows of width characters each, top row first, laid on the framebuffer from
// top_left with rows one framebuffer line apart and no clipping. "@" pixels are blended with
// ink, every other pixel with back; a null blend leaves its pixels as the screen has them.
void blend_mask(std::uint32_t* top_left, const char* mask, int width, int rows,
                const PreparedBlend* ink, const PreparedBlend* back);
