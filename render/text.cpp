// Drawing glyphs of the built-in font and UTF-8 text into the displayed framebuffer.
#include "render/text.h"

#include <cstddef>

#include "content/character_reading.h"
#include "render/font/find_glyph.h"
#include "render/later_rows.h"
#include "render/mask_blend.h"
#include "render/mask_strip.h"
#include "runtime/overlay_state.h"

namespace {

constexpr int glyph_rows = 16;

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

// The colours, the box switch and the box alpha are read once for the text: a change shows in
// this frame or the next, which draws it whole.
TextBlends prepare_text_blends(std::uint8_t alpha) {
    const std::uint8_t back_alpha =
        overlay.background_on.load(relaxed) != 0 ? overlay.back_alpha.load(relaxed) : 0;
    return {prepare_blend(alpha, overlay.text_color.load(relaxed)),
            prepare_blend(back_alpha, overlay.back_color.load(relaxed)), alpha != 0,
            back_alpha != 0};
}

// The glyph of a code as the drawers take it (see find_drawn_glyph), ASCII without a search.
[[gnu::always_inline]] inline const char* find_text_glyph(std::uint32_t code,
                                                          const std::uint16_t** bit_rows) {
    return code - first_ascii_glyph_code < ascii_glyph_codes ? find_ascii_glyph(code)
                                                             : find_drawn_glyph(code, bit_rows);
}

// Looks the glyph up, draws it from top_left and gives its width. Laid out inside its callers'
// loops, so a glyph pays no call of its own.
[[gnu::always_inline]] inline std::uint8_t draw_code(std::uint32_t* top_left, std::uint32_t code,
                                                     BlendPair blends) {
    const PreparedBlend* const ink = blends.ink;
    const PreparedBlend* const back = blends.back;
    const std::uint16_t* bit_rows = nullptr;
    const char* bitmap = find_text_glyph(code, &bit_rows);
    if (bitmap == nullptr) {
        blend_bit_mask(top_left, bit_rows, glyph_rows, ink, back);
        return bit_glyph_width;
    }
    const std::uint8_t width = decode_width(bitmap[-1]);
    blend_mask(top_left, bitmap, width, glyph_rows, ink, back);
    return width;
}

// An advance no pen reaches: every cell is drawn whole.
constexpr int no_stop = 1 << 30;

// Where the walk of a text stands: the byte of the next glyph and the pen's advance.
struct Pen {
    std::size_t byte;
    std::uint16_t advance; // 16-bit on purpose: the pen position wraps like the console's
};

// The walks read the text's characters with Reading (content/character_reading.h): a group the
// NUL cuts short draws the fallback box, and the text ends there.

// i, l, j, the stops, the quotes and the bars: the narrowest ASCII glyphs, and their width
// character.
constexpr int narrow_cell_columns = 3;
constexpr char narrow_width_char = '0' + narrow_cell_columns;

// A byte that is one character of its own in every reading, with its glyph first in the table.
bool is_ascii_glyph(char c) {
    return static_cast<unsigned char>(c) - first_ascii_glyph_code < ascii_glyph_codes;
}

// Most of a text: ASCII glyphs with ink and box, straight from the table to their strips, from
// the pen on as long as the text has them and the pen stands before stop_advance. A loop of its
// own, which keeps its few values in registers, and the same for every reading.
[[gnu::noinline]] void draw_ascii_cells(std::uint32_t* line, const char* text, Pen& pen,
                                        int stop_advance, const PreparedBlend& ink,
                                        const PreparedBlend& back) {
    const char* c = text + pen.byte;
    std::uint16_t advance = pen.advance;
    while (is_ascii_glyph(*c) && advance < stop_advance) {
        const char* const bitmap = find_ascii_glyph(static_cast<unsigned char>(*c));
        std::uint8_t width = narrow_cell_columns;
        // The narrowest cells, where a strip's entry would weigh most, are laid out here.
        if (bitmap[-1] == narrow_width_char) {
            blend_strip_rows<narrow_cell_columns, true, true>(line + advance, bitmap, width,
                                                             glyph_rows, ink, back);
        } else {
            width = decode_width(bitmap[-1]);
            blend_cell(line + advance, bitmap, width, glyph_rows, ink, back);
        }
        advance = static_cast<std::uint16_t>(advance + width);
        ++c;
    }
    pen = {static_cast<std::size_t>(c - text), advance};
}

// Whole cells from the pen on, until the text ends (true) or, when stopping, at the first cell
// whose advance is stop_advance or more (false, the pen left at it). The framebuffer and the
// offset are read once for the text, which is then drawn whole where it began.
template <class Reading, bool stopping>
[[gnu::always_inline]] inline bool draw_whole_cells(int x, int y, const char* text,
                                                    BlendPair blends, Pen& pen,
                                                    int stop_advance) {
    std::uint32_t* const line = pixel_address(x, y);
    const bool cells = blends.ink != nullptr && blends.back != nullptr;
    std::size_t i = pen.byte;
    std::uint16_t advance = pen.advance;
    while (text[i] != 0) {
        if (stopping && advance >= stop_advance) {
            pen = {i, advance};
            return false;
        }
        if (cells && is_ascii_glyph(text[i])) {
            Pen ascii{i, advance};
            draw_ascii_cells(line, text, ascii, stopping ? stop_advance : no_stop, *blends.ink,
                             *blends.back);
            i = ascii.byte;
            advance = ascii.advance;
            continue;
        }
        std::size_t bytes;
        const std::uint32_t code = Reading::next_code(text, i, bytes);
        advance = static_cast<std::uint16_t>(advance + draw_code(line + advance, code, blends));
        if (bytes == 0)
            break;
        i += bytes;
    }
    return true;
}

// The whole cells before the first one left in part, in a function of its own: the walk then
// keeps its few values in registers, as draw_text's does.
template <class Reading>
[[gnu::noinline]] bool draw_cells_before(int x, int y, const char* text, BlendPair blends,
                                         Pen& pen, int stop_advance) {
    return draw_whole_cells<Reading, true>(x, y, text, blends, pen, stop_advance);
}

// The cells from the pen on, each drawing its top rows and leaving the rest in later, up to the
// text's end (true) or a cell that would reach the framebuffer's next line (false, the pen left
// at it, undrawn: the caller draws everything left for later before it). A full record draws
// the cells whole.
template <class Reading>
[[gnu::noinline]] bool draw_cells_leaving(int x, int y, const char* text, BlendPair blends,
                                          Pen& pen, const TextLeaving& leaving,
                                          LaterRows& later) {
    const PreparedBlend* const ink = blends.ink;
    const PreparedBlend* const back = blends.back;
    const int first = leaving.rows_first;
    while (text[pen.byte] != 0) {
        std::size_t bytes;
        const std::uint32_t code = Reading::next_code(text, pen.byte, bytes);
        const std::uint16_t* bit_rows = nullptr;
        const char* bitmap = find_text_glyph(code, &bit_rows);
        const std::uint8_t width =
            bitmap == nullptr ? bit_glyph_width : decode_width(bitmap[-1]);
        const int column = x + pen.advance;
        if (column + width > framebuffer_line_pixels)
            return false;
        std::uint32_t* const top_left = pixel_address(column, y);
        const int rows = later.cell_count == later_cells_max ? glyph_rows : first;
        if (bitmap == nullptr)
            blend_bit_mask(top_left, bit_rows, rows, ink, back);
        else
            blend_mask(top_left, bitmap, width, rows, ink, back);
        if (rows != glyph_rows) {
            LaterCell& cell = later.cells[later.cell_count++];
            cell.top_left = top_left + first * framebuffer_line_pixels;
            cell.rows = bitmap == nullptr ? static_cast<const void*>(bit_rows + first)
                                          : static_cast<const void*>(bitmap + first * width);
            cell.width = bitmap == nullptr ? 0 : width;
            cell.row_count = static_cast<std::uint8_t>(glyph_rows - first);
            cell.text = leaving.text;
        }
        pen.advance = static_cast<std::uint16_t>(pen.advance + width);
        if (bytes == 0)
            break;
        pen.byte += bytes;
    }
    return true;
}

// Each glyph is looked up once, for its drawing and its width alike. The text is walked up to
// its NUL, and no byte after the NUL is read.
template <class Reading> inline void walk_text(int x, int y, const char* text, std::uint8_t alpha) {
    const TextBlends blends = prepare_text_blends(alpha);
    Pen pen{0, 0};
    draw_whole_cells<Reading, false>(x, y, text, blend_pair(blends), pen, 0);
}

template <class Reading>
inline void walk_text_leaving(int x, int y, const char* text, std::uint8_t alpha,
                              const TextLeaving& leaving, LaterRows& later) {
    TextBlends& blends = later.texts[leaving.text];
    blends = prepare_text_blends(alpha);
    Pen pen{0, 0};
    if (draw_cells_before<Reading>(x, y, text, blend_pair(blends), pen, leaving.column - x) ||
        draw_cells_leaving<Reading>(x, y, text, blend_pair(blends), pen, leaving, later))
        return;
    // The text runs on over the frame, the weekday or its own first cells: all that was left is
    // drawn first, then the rest whole, so each pixel there is blended in draw_text's order.
    draw_later_rows(later);
    draw_cells_before<Reading>(x, y, text, blend_pair(blends), pen, no_stop);
}

} // namespace

std::uint8_t glyph_width(std::uint32_t code) {
    return decode_width(find_glyph(code)[-1]);
}

void draw_glyph(int x, int y, std::uint32_t code, std::uint8_t alpha) {
    const TextBlends blends = prepare_text_blends(alpha);
    draw_code(pixel_address(x, y), code, blend_pair(blends));
}

template <class Reading> void draw_text_as(int x, int y, const char* text, std::uint8_t alpha) {
    walk_text<Reading>(x, y, text, alpha);
}

template <class Reading>
void draw_text_leaving_as(int x, int y, const char* text, std::uint8_t alpha,
                          const TextLeaving& leaving, LaterRows& later) {
    walk_text_leaving<Reading>(x, y, text, alpha, leaving, later);
}

// The kanji edition's walks, which its draw_text and draw_text_leaving call
// (render/font/text_reading_kanji.cpp); a module that does not call them leaves them out.
template void draw_text_as<PairReading>(int, int, const char*, std::uint8_t);
template void draw_text_leaving_as<PairReading>(int, int, const char*, std::uint8_t,
                                                const TextLeaving&, LaterRows&);

// The standard edition's: the kanji edition links its own in their place.
[[gnu::weak]] void draw_text(int x, int y, const char* text, std::uint8_t alpha) {
    walk_text<ThreeByteReading>(x, y, text, alpha);
}

// walk_text_leaving written out: through the template the compiler gives two temporaries each
// other's stack slots, and the standard module would change for no gain.
[[gnu::weak]] void draw_text_leaving(int x, int y, const char* text, std::uint8_t alpha,
                                     const TextLeaving& leaving, LaterRows& later) {
    TextBlends& blends = later.texts[leaving.text];
    blends = prepare_text_blends(alpha);
    Pen pen{0, 0};
    if (draw_cells_before<ThreeByteReading>(x, y, text, blend_pair(blends), pen,
                                            leaving.column - x) ||
        draw_cells_leaving<ThreeByteReading>(x, y, text, blend_pair(blends), pen, leaving, later))
        return;
    draw_later_rows(later);
    draw_cells_before<ThreeByteReading>(x, y, text, blend_pair(blends), pen, no_stop);
}
