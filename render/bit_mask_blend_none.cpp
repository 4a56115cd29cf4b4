// The standard edition's font keeps every glyph as a string (find_drawn_glyph never gives a bit
// glyph), so nothing here is ever drawn, and the 16-column bit loops stay out of its module.
#include "render/mask_blend.h"

void blend_bit_mask(std::uint32_t*, const std::uint16_t*, int, const PreparedBlend*,
                    const PreparedBlend*) {}
