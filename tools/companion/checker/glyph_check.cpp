// Glyph coverage, read the way the linked edition's text drawer reads (content/
// character_reading.h): a byte below 0x80 is one character, any other byte opens a group of
// three, and in the kanji edition a two-byte character is one.
#include "tools/companion/checker/glyph_check.h"

#include "tools/companion/i18n/words.h"

#include <algorithm>
#include <optional>
#include <string>
#include <cstdint>
#include <vector>

#include "content/character_reading.h"
#include "render/font/find_glyph.h"
#include "render/font/glyph_file.h"
#include "render/font/standard_glyphs.h"
#include "render/overlay_layout.h"
#include "render/text.h"
#include "runtime/overlay_state.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/edition/glyph_file.h"

namespace checker {

namespace {

constexpr const char box[] = "□";

// The kanji edition draws its glyph file's characters once it is installed, whatever day the
// plugin has loaded; the checker measures with the file this program was built with (the
// stick's copy is checked on its own: check_stick).
std::optional<int> kanji_file_width(std::uint32_t code) {
    const std::uint32_t code_point = code_point_of(code);
    return code_point != 0 ? edition::file_glyph_width(code_point) : std::nullopt;
}

bool standard_draws(std::uint32_t code) {
    return find_standard_glyph(code, nullptr) != nullptr;
}

bool kanji_draws(std::uint32_t code) {
    return standard_draws(code) || kanji_file_width(code).has_value();
}

bool has_glyph(std::uint32_t code) {
    return edition::linked_edition() == edition::Edition::kanji ? kanji_draws(code)
                                                                : standard_draws(code);
}

int drawn_width(std::uint32_t code) {
    if (!standard_draws(code) && edition::linked_edition() == edition::Edition::kanji) {
        if (const std::optional<int> w = kanji_file_width(code)) {
            return *w;
        }
    }
    return glyph_width(code);
}

std::uint8_t byte_at(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

// One character as the text drawer reads it: the code it looks up and the bytes it spans.
struct DrawnChar {
    std::uint32_t code;
    std::size_t offset;
    std::size_t length;
    bool cut_short; // a group the end of the text cuts: the fallback box, and the text ends
};

// The plugin's own reading walks the text; the copy ends it with the NUL the plugin reads.
std::vector<DrawnChar> drawn_characters(std::string_view text) {
    const std::string bytes(text);
    std::vector<DrawnChar> chars;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 0;
        const std::uint32_t code = read_character(bytes.c_str(), i, length);
        if (length == 0) {
            // Control codes are never covered, so code 0 stands for the fallback box.
            chars.push_back({0, i, text.size() - i, true});
            break;
        }
        chars.push_back({code, i, length, false});
        i += length;
    }
    return chars;
}

// Whether the linked edition reads a two-byte character as one.
bool reads_pairs() {
    std::size_t length = 0;
    read_character("\xCE\xB1", 0, length); // α
    return length == 2;
}

// A character's bytes as one number, as the drawer forms its code.
std::uint32_t code_of(std::string_view text, const Utf8Char& c) {
    std::uint32_t code = 0;
    for (std::size_t k = 0; k < c.length; ++k) {
        code = code << 8 | byte_at(text, c.offset + k);
    }
    return code;
}

std::string as_drawn(std::string_view text) {
    std::string out;
    for (const DrawnChar& c : drawn_characters(text)) {
        out += has_glyph(c.code) ? std::string(text.substr(c.offset, c.length)) : std::string(box);
    }
    return out;
}

// The message is drawn from its column right of the frame; the screen shows fewer columns than
// a framebuffer line holds, and nothing is clipped.
constexpr int message_column = message_origin.x;
constexpr int visible_columns = screen_columns;
constexpr int line_columns = framebuffer_line_pixels;

} // namespace

GlyphReport check_glyphs(std::string_view text) {
    GlyphReport report;
    report.reads_pairs = reads_pairs();
    for (const Utf8Char& c : Utf8Chars(text)) {
        bool covered = false;
        bool in_kanji_edition = false;
        if (c.valid && c.length == 1) {
            covered = has_glyph(c.code_point);
        } else if (c.valid && (c.length == 3 || (c.length == 2 && report.reads_pairs))) {
            const std::uint32_t code = code_of(text, c);
            covered = has_glyph(code);
            in_kanji_edition = kanji_draws(code);
        } else if (c.valid && c.length == 2) {
            // Read as a group of three here; the kanji edition reads it as one.
            in_kanji_edition = kanji_draws(code_of(text, c));
            report.misread = true;
        } else {
            report.misread = true;
        }
        if (covered) {
            continue;
        }
        std::string name = describe_char(c, text);
        if (std::find(report.missing.begin(), report.missing.end(), name) != report.missing.end()) {
            continue;
        }
        report.missing.push_back(name);
        if (in_kanji_edition) {
            report.in_kanji_edition.push_back(std::string(text.substr(c.offset, c.length)));
        }
        if (c.valid && c.length == 4) {
            report.beyond_bmp.push_back(name);
        }
    }
    if (!report.missing.empty()) {
        report.drawn = as_drawn(text);
    }
    return report;
}

std::string glyph_message(const GlyphReport& report) {
    std::string names;
    for (const std::string& name : report.missing) {
        names += (names.empty() ? "" : ", ") + name;
    }
    const std::size_t n = report.missing.size();
    std::string out =
        report.misread && report.reads_pairs
            ? i18n::trn("no glyph for {1}: drawn as a box, {2}; a character that is not two or "
                        "three bytes long also garbles what follows it",
                        "no glyph for {1}: drawn as boxes, {2}; a character that is not two or "
                        "three bytes long also garbles what follows it",
                        n, {names, in_quotes(report.drawn)})
        : report.misread
            ? i18n::trn("no glyph for {1}: drawn as a box, {2}; a character that is not three "
                        "bytes long also garbles what follows it",
                        "no glyph for {1}: drawn as boxes, {2}; a character that is not three "
                        "bytes long also garbles what follows it",
                        n, {names, in_quotes(report.drawn)})
            : i18n::trn("no glyph for {1}: drawn as a box, {2}",
                        "no glyph for {1}: drawn as boxes, {2}", n, {names, in_quotes(report.drawn)});
    if (!report.beyond_bmp.empty()) {
        std::string far;
        for (const std::string& name : report.beyond_bmp) {
            far += (far.empty() ? "" : ", ") + name;
        }
        out += "; " + i18n::trn("{1} lies beyond the Basic Multilingual Plane (emoji and rare "
                                "characters): the plugin reads a character as three bytes, so no "
                                "edition draws it",
                                "{1} lie beyond the Basic Multilingual Plane (emoji and rare "
                                "characters): the plugin reads a character as three bytes, so no "
                                "edition draws them",
                                report.beyond_bmp.size(), {far});
    }
    if (!report.in_kanji_edition.empty()) {
        std::string chars;
        for (const std::string& c : report.in_kanji_edition) {
            chars += c;
        }
        out += "; " + (report.in_kanji_edition.size() == n
                           ? i18n::trn("the kanji edition draws it", "the kanji edition draws them", n, {})
                           : i18n::tr("the kanji edition draws {1}", {chars}));
    }
    return out;
}

int text_width(std::string_view text) {
    int width = 0;
    for (const DrawnChar& c : drawn_characters(text)) {
        width += drawn_width(c.code);
    }
    return width;
}

std::string width_message(std::string_view text) {
    const int room = visible_columns - message_column;
    const int width = text_width(text);
    if (width <= room) {
        return "";
    }
    // The longest start of the text that still fits, in whole characters as drawn.
    std::size_t fits = 0;
    int drawn = 0;
    for (const DrawnChar& c : drawn_characters(text)) {
        drawn += drawn_width(c.code);
        if (c.cut_short || drawn > room) {
            break;
        }
        fits = c.offset + c.length;
    }
    const std::string end = in_quotes(ending(text.substr(0, fits), 12));
    if (message_column + width > line_columns) {
        return i18n::tr("the message is {1} pixels wide, and {2} fit beside the frame: the screen "
                        "ends after {3}, and what passes the framebuffer's {4} columns shows at "
                        "the left edge, one row lower",
                        {std::to_string(width), std::to_string(room), end,
                         std::to_string(line_columns)});
    }
    return i18n::tr("the message is {1} pixels wide, and {2} fit beside the frame: the screen "
                    "ends after {3}",
                    {std::to_string(width), std::to_string(room), end});
}

} // namespace checker
