// Drawing glyphs of the built-in font and UTF-8 text into the displayed framebuffer.
#include "render/text.h"

#include <cstddef>
#include <cstring>

#include "render/blend.h"
#include "render/font/find_glyph.h"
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

} // namespace

std::uint8_t glyph_width(std::uint32_t code) {
    return decode_width(find_glyph(code)[-1]);
}

void draw_glyph(int x, int y, std::uint32_t code, std::uint8_t alpha) {
    const char* bitmap = find_glyph(code);
    const int width = decode_width(bitmap[-1]);
    std::uint32_t* row = pixel_address(x, y);
    for (int r = 0; r < glyph_rows; ++r) {
        for (int c = 0; c < width; ++c) {
            std::uint32_t& pixel = row[c];
            if (bitmap[c] == '@') {
                pixel = blend_pixel(alpha, overlay.text_color.load(relaxed), pixel);
            } else if (overlay.background_on.load(relaxed) != 0) {
                pixel = blend_pixel(overlay.back_alpha.load(relaxed),
                                    overlay.back_color.load(relaxed), pixel);
            }
        }
        bitmap += width;
        row += framebuffer_line_pixels;
    }
}

void draw_text(int x, int y, const char* text, std::uint8_t alpha) {
    const std::size_t length = std::strlen(text);
    std::uint16_t advance = 0; // 16-bit on purpose: the pen position wraps like the console's
    std::size_t i = 0;
    while (i < length) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            draw_glyph(x + advance, y, lead, alpha);
            advance = static_cast<std::uint16_t>(advance + glyph_width(lead));
            i += 1;
            continue;
        }
        if (length - i < 3) {
            // The NUL cuts the group short: one fallback box, and the text ends there.
            draw_glyph(x + advance, y, code_without_glyph, alpha);
            return;
        }
        const std::uint32_t code = std::uint32_t{lead} << 16 |
                                   std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8 |
                                   static_cast<unsigned char>(text[i + 2]);
        draw_glyph(x + advance, y, code, alpha);
        advance = static_cast<std::uint16_t>(advance + glyph_width(code));
        i += 3;
    }
}
