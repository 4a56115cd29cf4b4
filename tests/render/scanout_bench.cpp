// Benchmark figure, not a test: how many of the overlay's rows the plugin writes after the
// display's scan-out has read them, per frame, with the background box on, for a message at
// the top offset and at the lowest, at a typical and a pessimistic cost per framebuffer access
// (platform/host/scanout.h). The order of the writes is the plugin's own: one draw_overlay
// frame on the simulated console, every store into the displayed buffer recorded as it happens
// (platform/host/scanout_recorder.h), so the figure follows whatever order the composer draws
// in. The pixels start with alpha 0 so that every blend changes its pixel and is seen.
//
// The plugin's time per blended pixel comes from the console count: scripts/bench-console-
// frame.sh passes the highest instructions per blended pixel of its messages. Messages:
// the console count's, the widest that fits the screen (its last glyph ends at column
// 480) in ASCII and in kanji, and one of 83 bytes that runs past the screen's edge, whose last
// glyphs land on the next lines. Each prints the pixels it recorded, to compare with the
// count's "blended" (the message's cells, the weekday's 256, the frame's 736).
//
// scanout_bench INSTRUCTIONS_PER_BLENDED_PIXEL
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/settings_keys.h"
#include "platform/host/scanout.h"
#include "platform/host/scanout_recorder.h"
#include "platform/host/sim_console.h"
#include "render/frame_composer.h"
#include "render/overlay_layout.h"
#include "render/text.h"
#include "runtime/limits.h"
#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost_scene.h"
#include "tests/runtime/fresh_overlay.h"
#include "tests/temp_folder.h"

namespace {

constexpr int overlay_top = spinner_origin.y; // the text's rows lie inside the frame's
constexpr int overlay_rows = spinner_size;
constexpr int lowest_offset_lines = static_cast<int>(max_offset_rows);
constexpr int message_column = message_origin.x;
constexpr int message_bytes = static_cast<int>(message_text_bytes) - 1;

// The fewest ASCII glyphs filling exactly the most columns up to room (each glyph one byte),
// widest first; no spaces, which a message's line would not begin or end with.
std::string ascii_filling(int room) {
    std::vector<int> glyphs(room + 1, 1 << 20), last(room + 1, 0);
    glyphs[0] = 0;
    for (int columns = 1; columns <= room; ++columns)
        for (int code = 0x21; code <= 0x7E; ++code) {
            const int width = glyph_width(static_cast<std::uint32_t>(code));
            if (width > 0 && width <= columns && glyphs[columns - width] + 1 < glyphs[columns]) {
                glyphs[columns] = glyphs[columns - width] + 1;
                last[columns] = code;
            }
        }
    int columns = room;
    while (columns > 0 && glyphs[columns] > message_bytes)
        --columns;
    std::string text;
    for (; columns > 0; columns -= glyph_width(static_cast<std::uint32_t>(last[columns])))
        text += static_cast<char>(last[columns]);
    std::stable_sort(text.begin(), text.end(), [](char a, char b) {
        return glyph_width(static_cast<unsigned char>(a)) >
               glyph_width(static_cast<unsigned char>(b));
    });
    return text;
}

// The widest ASCII glyph as often as a message holds.
std::string widest_overrun() {
    int widest = 'M';
    for (int code = 0x20; code <= 0x7E; ++code)
        if (glyph_width(static_cast<std::uint32_t>(code)) > glyph_width(widest))
            widest = code;
    return std::string(static_cast<std::size_t>(message_bytes), static_cast<char>(widest));
}

int text_columns(const std::string& text) {
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = static_cast<unsigned char>(text[i]);
        std::size_t bytes = 1;
        if (code >= 0x80 && i + 2 < text.size()) {
            code = code << 16 | std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8 |
                   static_cast<unsigned char>(text[i + 2]);
            bytes = 3;
        }
        columns += glyph_width(code);
        i += bytes;
    }
    return columns;
}

// A kanji of the kanji edition's table as many times as fit, then ASCII to the edge.
std::string kanji_filling(int room) {
    const std::string kanji = "誕";
    const int width = text_columns(kanji);
    int count = room / width;
    if (count * static_cast<int>(kanji.size()) > message_bytes)
        count = message_bytes / static_cast<int>(kanji.size());
    std::string text;
    for (int i = 0; i < count; ++i)
        text += kanji;
    return text + ascii_filling(room - count * width);
}

// The home menu's picture: every pixel its own colour, alpha 0.
std::vector<std::uint32_t> menu_frame() {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(framebuffer_line_pixels) *
                                     sim::screen_lines);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u) >> 8;
    return frame;
}

struct Recorded {
    std::vector<RowStretch> stretches;
    int pixels = 0;
};

// One frame with the message at the offset, over a fresh menu picture, its stores recorded.
bool record_frame(const std::string& message, int position, int offset_lines,
                  const std::vector<std::uint32_t>& menu, Recorded& out) {
    std::uint32_t* shown = sim::displayed_buffer();
    std::memcpy(shown, menu.data(), menu.size() * sizeof *shown);
    fresh_overlay();
    std::strcpy(overlay.base_dir, "ms0:/seplugins"); // where the stick holds the glyph file
    set_up_frame_cost_overlay(message.c_str(), position);
    overlay.y_offset.store(static_cast<std::uint32_t>(offset_lines) * framebuffer_line_bytes,
                           relaxed);
    ScanoutRecorder recorder(shown, menu.size() * sizeof *shown, framebuffer_line_bytes);
    if (!recorder.recording() || recorder.first_line_covered() > offset_lines + overlay_top ||
        recorder.end_line_covered() < offset_lines + overlay_top + overlay_rows) {
        std::fprintf(stderr, "scanout_bench: the overlay's lines %d to %d are not recorded\n",
                     offset_lines + overlay_top, offset_lines + overlay_top + overlay_rows - 1);
        return false;
    }
    draw_overlay();
    recorder.stop();
    if (!recorder.complete()) {
        std::fprintf(stderr, "scanout_bench: more stores than the recorder holds\n");
        return false;
    }
    out.stretches.assign(recorder.stretches().begin(), recorder.stretches().end());
    out.pixels = recorder.pixels();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: scanout_bench INSTRUCTIONS_PER_BLENDED_PIXEL "
                             "[LINES_OF_CODE_A_FRAME]\n");
        return 2;
    }
    const double instructions = std::atof(argv[1]);
    const int code_lines = argc == 3 ? std::atoi(argv[2]) : default_frame_code_lines;
    std::printf("scan-out: %d lines a frame, %d shown, blank %.1f us, a line %.2f us; %.2f "
                "instructions a blended pixel at %.0f MHz; the frame's code in %d lines of %d "
                "bytes%s\n",
                scanout_lines_per_frame, scanout_shown_lines, scanout_blank_seconds * 1e6,
                scanout_line_seconds * 1e6, instructions, console_clock_hz / 1e6, code_lines,
                cache_line_bytes, argc == 3 ? "" : " (assumed: no count given)");
    if (!ScanoutRecorder::available()) {
        std::printf("scan-out: this host cannot record the plugin's stores: no figures\n");
        return 0;
    }

    // A stick with the kanji edition's glyph file, from which each message's glyphs are read.
    const TempFolder stick("dayplate-scanout");
    std::filesystem::create_directories(stick.path() / "seplugins" / "dayplate");
    std::filesystem::copy_file(GLYPH_FILE, stick.path() / "seplugins" / "dayplate" / "glyphs.fnt");
    sim::Config config;
    config.memory_stick = stick.path().string();
    config.start_time = frame_cost_date; // the shown date: no reload
    config.menu_frame = menu_frame();
    sim::reset(config);

    const int room = sim::visible_width - message_column;
    struct Message {
        std::string label;
        std::string text;
        int position = 1;
    };
    std::vector<Message> messages;
    for (const FrameCostMessage& m : frame_cost_messages)
        messages.push_back({std::string(m.kind) + ", the console count's", m.text, m.position});
    messages.push_back({"the widest that fits, ASCII", ascii_filling(room)});
    messages.push_back({"the widest that fits, kanji", kanji_filling(room)});
    messages.push_back(
        {"runs past the screen's edge onto the next lines (may show late rows)", widest_overrun()});

    const struct {
        const char* name;
        double cycles;
    } costs[] = {{"typical", typical_cycles_per_access},
                 {"pessimistic", pessimistic_cycles_per_access}};
    for (const Message& message : messages) {
        Recorded at[2];
        const int offsets[2] = {0, lowest_offset_lines};
        for (int i = 0; i < 2; ++i)
            if (!record_frame(message.text, message.position, offsets[i], config.menu_frame, at[i]))
                return 1;
        // Measured with the message's glyphs read, as the frame drew them.
        std::printf("%s: \"%s\", %zu bytes, %d columns\n", message.label.c_str(),
                    message.text.c_str(), message.text.size(), text_columns(message.text));
        std::printf("  pixels recorded %d\n", at[0].pixels);
        for (const auto& cost : costs) {
            const double per_pixel = seconds_per_blended_pixel(instructions, cost.cycles);
            for (int i = 0; i < 2; ++i)
                std::printf("  %-11s (%2.0f cycles an access, %.3f us a pixel), offset %3d "
                            "lines: %d rows written after the scan-out passed them (frame done "
                            "after %.0f us)\n",
                            cost.name, cost.cycles, per_pixel * 1e6, offsets[i],
                            rows_written_late(at[i].stretches.data(),
                                              static_cast<int>(at[i].stretches.size()), per_pixel),
                            at[i].pixels * per_pixel * 1e6);
        }
        // The pessimistic case with each stated assumption and with all of them.
        for (int i = 0; i < 2; ++i) {
            const auto margin = [&](double delay, double cycles, double once) {
                const double per_pixel = seconds_per_blended_pixel(
                    instructions + cycles, pessimistic_cycles_per_access);
                return scanout_margin_seconds(at[i].stretches.data(),
                                              static_cast<int>(at[i].stretches.size()), per_pixel,
                                              delay + once) * 1e6;
            };
            double delay = 0, cycles = 0, once = 0;
            std::printf("  offset %3d lines, pessimistic: the last row written %.0f us before "
                        "the scan-out reads it\n",
                        offsets[i], margin(0, 0, 0));
            for (const ScanoutAssumption& a : pessimistic_assumptions) {
                const double a_once =
                    a.frame_seconds + code_lines * a.cycles_per_code_line / console_clock_hz;
                std::printf("    assuming %s: %.0f us\n", a.what,
                            margin(a.start_delay_seconds, a.cycles_per_pixel, a_once));
                delay += a.start_delay_seconds;
                cycles += a.cycles_per_pixel;
                once += a_once;
            }
            std::printf("    all of them: %.0f us (negative: rows written late)\n",
                        margin(delay, cycles, once));
        }
    }
    return 0;
}
