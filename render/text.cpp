// Drawing glyphs of the built-in font and UTF-8 text into the displayed framebuffer.
#include "render/text.h"

#include <cstddef>

#include "render/font/find_glyph.h"
#include "render/mask_blend.h"
#include "runtime/overlay_state.h"

namespace {

constexpr int glyph_rows = 16;
// Lies between ASCII and every multi-byte range, so it always draws the fallback box.
constexpr std::uint32_t code_without_glyph = 0x80;

// The width character is "1".."9" for 1..9 and "A".."G" for 10..16.
std::uint8_t decode_width(char c) {
    return static_cast<std::uint8_t>(c < 'A' ? c - '0' : c - 'A' + 10);
}

// The pixel at (x, y) of the overlay, by the linear address: no clipping, so a column past the
// line's end lands on the next line.
std::uint32_t* pixel_address(int x, int y) {
    auto* base = reinterpret_cast<unsigned char*>(overlay.framebuffer.load(relaxed));
    base += overlay.y_offset.load(relaxed);
    base += static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(framebuffer_line_bytes);
    return reinterpret_cast<std::uint32_t*>(base) + x;
}

// The blends of one text, prepared once for all its glyphs: a blend at alpha 0 leaves the
// pixel as it is, so such pixels are not touched at all (a null blend).
struct TextBlends {
    PreparedBlend ink, back;
    bool ink_drawn, back_drawn;
};

// The colours, the box switch and the box alpha are read once for the text: a change shows in
// this frame or the next, which draws it whole.
TextBlends prepare_text_blends(std::uint8_t alpha) {
    const std::uint8_t back_alpha =
        overlay.background_on.load(relaxed) != 0 ? overlay.back_alpha.load(relaxed) : 0;
    return {prepare_blend(alpha, overlay.text_color.load(relaxed)),
            prepare_blend(back_alpha, overlay.back_color.load(relaxed)), alpha != 0,
            back_alpha != 0};
}

// Looks the glyph up, draws it and gives its width. Laid out inside its callers' loops, so a
// glyph pays no call of its own.
[[gnu::always_inline]] inline std::uint8_t draw_code(int x, int y, std::uint32_t code, const TextBlends& blends) {
    const PreparedBlend* ink = blends.ink_drawn ? &blends.ink : nullptr;
    const PreparedBlend* back = blends.back_drawn ? &blends.back : nullptr;
    const std::uint16_t* bit_rows = nullptr;
    const char* bitmap = find_drawn_glyph(code, &bit_rows);
    if (bitmap == nullptr) {
        blend_bit_mask(pixel_address(x, y), bit_rows, glyph_rows, ink, back);
        return bit_glyph_width;
    }
    const std::uint8_t width = decode_width(bitmap[-1]);
    blend_mask(pixel_address(x, y), bitmap, width, glyph_rows, ink, back);
    return width;
}

} // namespace

std::uint8_t glyph_width(std::uint32_t code) {
    return decode_width(find_glyph(code)[-1]);
}

void draw_glyph(int x, int y, std::uint32_t code, std::uint8_t alpha) {
    draw_code(x, y, code, prepare_text_blends(alpha));
}

// Each glyph is looked up once, for its drawing and its width alike. The text is walked up to
// its NUL, and no byte after the NUL is read.
void draw_text(int x, int y, const char* text, std::uint8_t alpha) {
    const TextBlends blends = prepare_text_blends(alpha);
    std::uint16_t advance = 0; // 16-bit on purpose: the pen position wraps like the console's
    for (std::size_t i = 0; text[i] != 0;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = lead;
        std::size_t bytes = 1;
        if (lead >= 0x80) {
            if (text[i + 1] == 0 || text[i + 2] == 0) {
                // The NUL cuts the group short: one fallback box, and the text ends there.
                draw_code(x + advance, y, code_without_glyph, blends);
                return;
            }
            code = std::uint32_t{lead} << 16 |
                   std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8 |
                   static_cast<unsigned char>(text[i + 2]);
            bytes = 3;
        }
        advance = static_cast<std::uint16_t>(advance + draw_code(x + advance, y, code, blends));
        i += bytes;
    }
}
