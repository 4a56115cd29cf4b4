// Benchmark figure, not a test: how many of the overlay's rows the plugin writes after the
// display's scan-out has read them, per frame, with the background box on, for a message at
// the top offset and at the lowest, at a typical and a pessimistic cost per framebuffer access
// (platform/host/scanout.h). The plugin's instructions per blended pixel come from the console
// count (scripts/bench-console-frame.sh passes them); the drawing order is the composer's:
// the turning frame row by row, then the weekday's cell, then the message's cells left to
// right, each cell's rows top to bottom (a cell of 9 to 15 columns as 8 columns, then the rest).
// For comparison, orders the composer does not use, blending the same pixels: the frame's rows
// below the text's fifth line after the message; also the weekday's rows below the text's sixth
// after the message; also the message's glyphs from column 440 on in two parts, their top six
// rows with the rest of the line and the others after it; and every row across frame, weekday
// and message, top to bottom. Their final pixels are the composer's only for a message that ends
// by column 522: one running further continues on the next line over the frame, the weekday and
// (past column 556) its own first glyphs, blended there in another order. What each order costs
// on the console is in docs/performance.md.
//
// scanout_bench INSTRUCTIONS_PER_BLENDED_PIXEL [MESSAGE]   (default: the frame-cost kanji one)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/scanout.h"
#include "render/font/spinner_masks.h"
#include "render/text.h"

namespace {

constexpr int frame_top = 20;
constexpr int text_top = 28;
constexpr int glyph_rows = 16;
constexpr int lowest_offset_lines = 209;

// The message's cell widths, as draw_text forms its codes.
std::vector<int> cell_widths(const char* text) {
    std::vector<int> widths{16}; // the weekday's cell comes first
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
        std::uint32_t code = *p;
        int bytes = 1;
        if (code >= 0x80) {
            code = code << 16 | std::uint32_t{p[1]} << 8 | p[2];
            bytes = 3;
        }
        widths.push_back(glyph_width(code));
        p += bytes;
    }
    return widths;
}

int spinner_row_pixels(int row) {
    const SpinnerRow& r = spinner_runs[1].rows[row]; // spinner_frame 2, as the console count
    int pixels = 0;
    for (int i = 0; i < r.runs; ++i)
        pixels += r.length[i];
    return pixels;
}

// The composer's order, or, with a Deferral, one that leaves some rows until after the
// message's other rows.
struct Deferral {
    int frame_rows_first = spinner_size; // the frame's rows drawn before the weekday
    int weekday_rows_first = glyph_rows; // the weekday's rows drawn before the message
    int split_column = 1 << 30;          // glyphs from this column on drawn in two parts
    int split_rows_first = glyph_rows;   // of which this many top rows first
};

std::vector<RowStretch> cell_order(const std::vector<int>& widths, int offset,
                                   const Deferral& deferral = {}) {
    std::vector<RowStretch> out;
    int done = 0;
    const auto frame_rows = [&](int first, int end) {
        for (int row = first; row < end; ++row) {
            done += spinner_row_pixels(row);
            out.push_back({offset + frame_top + row, done});
        }
    };
    const auto cell_rows = [&](int w, int first, int end) {
        const int rows = end - first;
        if (w > 8 && w < 16) {
            done += 8 * rows;
            for (int row = first; row < end; ++row)
                out.push_back({offset + text_top + row, done + (w - 8) * (row - first + 1)});
            done += (w - 8) * rows;
        } else {
            for (int row = first; row < end; ++row)
                out.push_back({offset + text_top + row, done + w * (row - first + 1)});
            done += w * rows;
        }
    };
    frame_rows(0, deferral.frame_rows_first);
    cell_rows(widths[0], 0, deferral.weekday_rows_first);
    std::vector<int> split;
    int column = 44;
    for (std::size_t i = 1; i < widths.size(); ++i) {
        const bool in_two = column >= deferral.split_column;
        cell_rows(widths[i], 0, in_two ? deferral.split_rows_first : glyph_rows);
        if (in_two)
            split.push_back(widths[i]);
        column += widths[i];
    }
    for (const int w : split)
        cell_rows(w, deferral.split_rows_first, glyph_rows);
    cell_rows(widths[0], deferral.weekday_rows_first, glyph_rows);
    frame_rows(deferral.frame_rows_first, spinner_size);
    return out;
}

// Row by row, top to bottom, across frame, weekday and message.
std::vector<RowStretch> row_order(const std::vector<int>& widths, int offset) {
    int text_width = 0;
    for (const int w : widths)
        text_width += w;
    std::vector<RowStretch> out;
    int done = 0;
    for (int row = 0; row < spinner_size; ++row) {
        done += spinner_row_pixels(row);
        const int text_row = frame_top + row - text_top;
        if (text_row >= 0 && text_row < glyph_rows)
            done += text_width;
        out.push_back({offset + frame_top + row, done});
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scanout_bench INSTRUCTIONS_PER_BLENDED_PIXEL [MESSAGE]\n");
        return 2;
    }
    const double instructions = std::atof(argv[1]);
    const char* message = argc > 2 ? argv[2] : "12誕生会議資料提出締切確認予定変更連絡電話番号住所氏名";
    const std::vector<int> widths = cell_widths(message);
    std::printf("scan-out: %d lines a frame, %d shown, blank %.1f us, a line %.2f us; %.2f "
                "instructions a blended pixel at %.0f MHz\n",
                scanout_lines_per_frame, scanout_shown_lines, scanout_blank_seconds * 1e6,
                scanout_line_seconds * 1e6, instructions, console_clock_hz / 1e6);
    const struct {
        const char* name;
        double cycles;
    } costs[] = {{"typical", typical_cycles_per_access},
                 {"pessimistic", pessimistic_cycles_per_access}};
    Deferral frame_after{};
    frame_after.frame_rows_first = text_top + 5 - frame_top;
    Deferral weekday_after = frame_after;
    weekday_after.weekday_rows_first = 6;
    Deferral glyphs_in_two = weekday_after;
    glyphs_in_two.split_column = 440;
    glyphs_in_two.split_rows_first = 6;
    const struct {
        const char* name;
        Deferral deferral;
    } others[] = {{"frame's lower rows last", frame_after},
                  {"and the weekday's", weekday_after},
                  {"and the last glyphs in two", glyphs_in_two}};
    const auto late = [&](const std::vector<RowStretch>& order, double per_pixel) {
        return rows_written_late(order.data(), static_cast<int>(order.size()), per_pixel);
    };
    for (const auto& cost : costs) {
        const double per_pixel = seconds_per_blended_pixel(instructions, cost.cycles);
        for (const int offset : {0, lowest_offset_lines}) {
            const std::vector<RowStretch> cells = cell_order(widths, offset);
            std::printf("  %-11s (%2.0f cycles an access, %.3f us a pixel), offset %3d lines: "
                        "%d rows written after the scan-out passed them (frame done after "
                        "%.0f us)\n",
                        cost.name, cost.cycles, per_pixel * 1e6, offset, late(cells, per_pixel),
                        cells.back().pixels_done * per_pixel * 1e6);
            std::printf("      other orders at this cost:");
            for (const auto& other : others)
                std::printf(" %s %d;", other.name,
                            late(cell_order(widths, offset, other.deferral), per_pixel));
            std::printf(" row by row %d\n", late(row_order(widths, offset), per_pixel));
        }
    }
    return 0;
}
