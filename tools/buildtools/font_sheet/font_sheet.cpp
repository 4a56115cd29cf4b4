// font_sheet: draws every glyph of the built-in font, each in its background box so the cell
// width shows, and sample lines of text, with the plugin's draw_text into a framebuffer of
// 512-pixel lines (272 of them, or as many as the edition's glyphs need), and writes the
// visible 480 columns as a PNG, optionally enlarged. --edition chooses the font. The kanji
// edition draws the glyphs of its glyph file as the plugin does: a day at a time, read for the
// day's messages on a simulated console whose stick holds the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "content/day_messages.h"
#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "render/font/find_glyph.h"
#include "render/font/glyph_file.h"
#include "render/text.h"
#include "runtime/overlay_state.h"
#include "tools/companion/edition/edition_program.h"
#include "tools/companion/edition/glyph_file.h"
#include "tools/companion/preview/screen_image.h"

namespace {

constexpr int line_pixels = 512;
constexpr int screen_lines = 272;
constexpr int visible_columns = 480;
constexpr int glyph_height = 16;
constexpr int gap = 2;         // between the boxes of the sheet, so each cell's width shows
constexpr int line_pitch = 17; // rows of boxes and sample lines one pixel apart

constexpr std::uint32_t sheet_color = 0xFF402818; // dark blue (AABBGGRR)
constexpr std::uint32_t ink_color = 0xFFFFFFFF;
constexpr std::uint32_t box_color = 0xFF606060;

// Code points of the table in entry order, then the nine kanji; U+FFFD stands for the
// fallback box (any code without a glyph draws it).
std::vector<std::uint32_t> standard_code_points() {
    std::vector<std::uint32_t> cps;
    const std::uint32_t runs[][2] = {{0x20, 0x7F},     {0x3000, 0x301C}, {0x3041, 0x3096},
                                     {0x309D, 0x309E}, {0x30A1, 0x30F6}, {0x30FB, 0x30FC}};
    for (const auto& run : runs) {
        for (std::uint32_t cp = run[0]; cp <= run[1]; ++cp) {
            cps.push_back(cp);
        }
    }
    for (const std::uint32_t cp : {0x65E5u, 0x6708u, 0x706Bu, 0x6C34u, 0x6728u, 0x91D1u, 0x571Fu,
                                   0x5E74u, 0x66DCu, 0xFFFDu}) {
        cps.push_back(cp);
    }
    return cps;
}

std::uint32_t code_of(std::uint32_t cp);

// The standard font's code points, then, in the kanji edition, those of its glyph file.
std::vector<std::uint32_t> sheet_code_points() {
    std::vector<std::uint32_t> cps = standard_code_points();
    if (edition::linked_edition() != edition::Edition::kanji)
        return cps;
    for (std::uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (edition::file_glyph_width(cp))
            cps.push_back(cp);
    }
    return cps;
}

// A simulated console whose stick holds the glyph file and, for each batch of glyphs, a day's
// messages of them, which the plugin's reload reads with their glyphs.
struct GlyphDay {
    std::filesystem::path stick;
    GlyphDay() {
        std::string pattern = (std::filesystem::temp_directory_path() / "font_sheet-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        stick = pattern;
        std::filesystem::create_directories(stick / "seplugins" / "dayplate");
        const std::string_view glyphs = edition::built_in_glyph_file();
        std::ofstream(stick / "seplugins" / "dayplate" / glyph_file_leaf, std::ios::binary)
            .write(glyphs.data(), static_cast<std::streamsize>(glyphs.size()));
        sim::Config config;
        config.memory_stick = stick.string();
        config.start_time = {2024, 1, 1, 12, 0, 0, 0};
        config.partition_bytes = 1u << 20;
        sim::reset(config);
        std::strcpy(overlay.base_dir, "ms0:/seplugins");
    }
    ~GlyphDay() {
        clear_messages(&overlay.messages);
        std::error_code ignored;
        std::filesystem::remove_all(stick, ignored);
    }
    void load(const std::string& first, const std::string& second) {
        std::ofstream(stick / "seplugins" / "dayplate" / "msg01.txt", std::ios::binary)
            << "[01]\n*" << first << "\n*" << second << "\n";
        clear_messages(&overlay.messages);
        load_day_messages();
    }
};

std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::uint32_t code_of(std::uint32_t cp) {
    if (cp < 0x80) {
        return cp;
    }
    const std::string s = utf8(cp);
    if (s.size() == 2) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 8 |
               static_cast<unsigned char>(s[1]);
    }
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
           static_cast<unsigned char>(s[2]);
}

// Glyphs left to right, a new row of boxes when the next would pass the visible width; draws
// only when draw is set, and gives the top of the line below the last row either way. The
// day's messages hold the next glyphs_per_day glyphs, so each is read before it is measured.
constexpr std::size_t glyphs_per_day = 40; // two messages of 20 characters: a day's room
int draw_glyph_rows(const std::vector<std::uint32_t>& cps, int top, bool draw, GlyphDay& day) {
    int x = 0;
    int y = top;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (i % glyphs_per_day == 0) {
            std::string texts[2];
            for (std::size_t k = i; k < std::min(cps.size(), i + glyphs_per_day); ++k)
                texts[k % 2] += cps[k] >= 0x80 ? utf8(cps[k]) : "";
            day.load(texts[0], texts[1]);
        }
        const std::uint32_t cp = cps[i];
        const int w = glyph_width(code_of(cp));
        if (x + w > visible_columns) {
            x = 0;
            y += line_pitch;
        }
        // NUL would end the text, so 0x7F's neighbours are all drawn the same way: as text.
        if (draw)
            draw_text(x, y, utf8(cp).c_str(), 255);
        x += w + gap;
    }
    return y + line_pitch;
}

// The sample lines; the kanji edition's sheet shows one of kanji as well.
std::vector<const char*> samples() {
    std::vector<const char*> lines = {
        "Team meeting at 10:30 in room B, then lunch; mail the report by 5pm.",
        "The quick brown fox jumps over the lazy dog? {[(<@#$%&*+-=/\\|~^_>)]}",
        "12/25 (Thu): \"Gift\" shopping, 'quiz' night; jog 3.5km! `x` 100% #1",
        "あしたはやまにのぼるので、おべんとうとカメラをもっていく。",
        "きょうは日曜日。「ゆうえんち」まであと12日、ヴァイオリン",
    };
    if (edition::linked_edition() == edition::Edition::kanji)
        lines.push_back("3日は母の誕生日。珈琲★１５時ｶﾌｪ①、㈱の会議は午後。");
    return lines;
}

void draw_samples(int top, int lines) {
    overlay.back_color.store(0xBB000000, relaxed); // the default palettes
    overlay.back_alpha.store(0xBB, relaxed);
    overlay.text_color.store(0xBBFFFFFF, relaxed);
    int y = top;
    for (const char* s : samples()) {
        if (y + glyph_height > lines) {
            return; // draw_text does not clip: stay inside the buffer
        }
        draw_text(4, y, s, 0xBB);
        y += line_pitch;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const int status = edition::dispatch_edition("font_sheet", args); status >= 0)
        return status;
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: font_sheet [--edition NAME] OUT.png [ZOOM]\n");
        return 2;
    }
    int zoom = 1;
    if (args.size() == 2) {
        char* end = nullptr;
        const long z = std::strtol(args[1].c_str(), &end, 10);
        if (*end != '\0' || z < 1 || z > 8) {
            std::fprintf(stderr, "font_sheet: ZOOM must be 1 to 8, not \"%s\"\n",
                         args[1].c_str());
            return 2;
        }
        zoom = static_cast<int>(z);
    }
    const std::vector<std::uint32_t> cps = sheet_code_points();
    GlyphDay day;
    // Room for the glyphs and the samples, the screen's height at least.
    const int samples_top = draw_glyph_rows(cps, 2, false, day) + 4;
    const int lines = std::max(screen_lines,
                               samples_top + static_cast<int>(samples().size()) * line_pitch);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(line_pixels) * lines, sheet_color);
    overlay.framebuffer.store(frame.data(), relaxed);
    overlay.y_offset.store(0, relaxed);
    overlay.text_color.store(ink_color, relaxed);
    overlay.back_color.store(box_color, relaxed);
    overlay.back_alpha.store(255, relaxed);
    overlay.background_on.store(1, relaxed);

    draw_glyph_rows(cps, 2, true, day);
    day.load(samples().back(), "");
    draw_samples(samples_top, lines);
    overlay.framebuffer.store(nullptr, relaxed);
    const std::string error =
        write_png(args[0], visible_part(frame.data(), line_pixels, zoom, lines));
    if (!error.empty()) {
        std::fprintf(stderr, "font_sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
