// Cleaning and fitting a summary. The standard edition's text drawer reads a byte below 0x80 as
// a character and any other byte as the start of a group of three, so a character of two or four
// bytes would garble everything after it; the kanji edition also reads a two-byte character as
// one. A character the linked edition does not read whole becomes the three-byte U+25A1 WHITE
// SQUARE, itself drawn as the fallback box. Glyphs are checked against the font of the edition
// this program is linked with (dayplate --edition chooses the build).
#include "tools/companion/importer/entry_text.h"

#include <cstdio>

#include "content/character_reading.h"
#include "runtime/limits.h"
#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/checker/message_fit.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/i18n/words.h"

namespace importer {

namespace {

constexpr char box[] = "\xE2\x96\xA1";          // U+25A1 □
constexpr char wide_space[] = "\xE3\x80\x80";   // U+3000
constexpr char open_bracket[] = "\xE3\x80\x94"; // U+3014 〔
constexpr char close_bracket[] = "\xE3\x80\x95"; // U+3015 〕

constexpr std::size_t message_capacity = message_text_bytes - 1;
// The countdown loader cuts a text to 63 bytes on the event's day and to 70 before it: one cut
// to 63 keeps both messages the same.
constexpr std::size_t countdown_text_capacity = message_capacity - 13 - 7;
static_assert(countdown_text_capacity == 63);

// Characters of a cut text's lost part quoted in the warning.
constexpr std::size_t max_quoted_loss = 40;

constexpr char today_before[] = "きょうは ";
constexpr char today_after[] = " です";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

struct Cleaned {
    std::string drawable; // controls made spaces; other characters as they are
    std::string text;     // and those the drawer misreads made boxes
    bool controls = false;
    bool invalid = false;
};

// Whether the plugin reads the one character of bytes as one character.
bool read_whole(std::string_view bytes) {
    const std::string text(bytes);
    std::size_t read = 0;
    read_character(text.c_str(), 0, read);
    return read == text.size();
}

Cleaned clean(std::string_view summary, const char* space) {
    Cleaned out;
    for (const checker::Utf8Char& c : checker::Utf8Chars(summary)) {
        const std::string_view bytes = summary.substr(c.offset, c.length);
        if (!c.valid) {
            out.invalid = true;
            out.drawable += box;
            out.text += box;
        } else if (c.code_point < 0x20 || c.code_point == 0x7F) {
            out.controls = true;
            out.drawable += space;
            out.text += space;
        } else if (c.code_point == ' ') {
            out.drawable += space;
            out.text += space;
        } else {
            out.drawable += bytes;
            out.text += read_whole(bytes) ? std::string(bytes) : std::string(box);
        }
    }
    return out;
}

// "[DD]" anywhere in a monthly file is a day tag to the loader: written with 〔 〕 instead.
bool break_day_tags(std::string& text) {
    bool changed = false;
    for (std::size_t i = 0; i + 3 < text.size(); ++i) {
        if (text[i] == '[' && is_digit(text[i + 1]) && is_digit(text[i + 2]) && text[i + 3] == ']') {
            text.replace(i + 3, 1, close_bracket);
            text.replace(i, 1, open_bracket);
            changed = true;
        }
    }
    return changed;
}

void report_cleaning(const Cleaned& c, EntryText& out) {
    if (c.invalid) {
        out.notes.push_back({"summary-not-utf8", i18n::tr("the summary holds bytes that are not UTF-8: each is written as a box")});
    }
    if (c.controls) {
        out.notes.push_back({"summary-line-breaks", i18n::tr("line breaks and tabs in the summary are written as spaces")});
    }
    const checker::GlyphReport missing = checker::check_glyphs(c.drawable);
    if (!missing.missing.empty()) {
        checker::GlyphReport report;
        report.missing = missing.missing;
        report.drawn = checker::check_glyphs(out.text).drawn;
        out.warnings.push_back({"missing-glyph", i18n::tr(edition::info(edition::linked_edition()).drawn_by,
                                                          {checker::glyph_message(report)})});
    }
}

void fit(EntryText& out, std::size_t capacity) {
    const checker::FittedText fitted = checker::fit_text(out.text, capacity);
    if (!fitted.lost.empty()) {
        // A long loss is quoted by its start: a picture held in a summary is megabytes.
        const std::vector<checker::Utf8Char> lost = checker::decode_utf8(fitted.lost);
        const std::string bytes = std::to_string(capacity);
        const std::string ends = checker::in_quotes(checker::ending(fitted.kept, 12));
        out.warnings.push_back(
            {"text-cut",
             lost.size() <= max_quoted_loss
                 ? i18n::tr("the text is cut to fit a message ({1} bytes): it ends {2}, and {3} is left out",
                            {bytes, ends, checker::in_quotes(fitted.lost)})
                 : i18n::tr("the text is cut to fit a message ({1} bytes): it ends {2}, and {3}… ({4} "
                            "bytes in all) is left out",
                            {bytes, ends, checker::in_quotes(fitted.lost.substr(0, lost[max_quoted_loss].offset)),
                             std::to_string(fitted.lost.size())})});
        out.text = fitted.kept;
    }
}

} // namespace

EntryText month_entry_text(std::string_view summary, int start_minute) {
    EntryText out;
    const Cleaned c = clean(summary, " ");
    out.text = c.text;
    report_cleaning(c, out);
    if (break_day_tags(out.text)) {
        out.notes.push_back({"tag-in-text", i18n::tr("a day tag such as [05] inside the text would start that "
                                                     "day's entries: written with 〔 〕")});
    }
    if (start_minute >= 0) {
        char time[8];
        std::snprintf(time, sizeof time, "%02d:%02d ", start_minute / 60 % 24, start_minute % 60);
        out.text = time + out.text;
    }
    fit(out, message_capacity);
    if (const std::string wide = checker::width_message(out.text); !wide.empty()) {
        out.warnings.push_back({"too-wide", wide});
    }
    return out;
}

EntryText countdown_entry_text(std::string_view summary) {
    EntryText out;
    const Cleaned c = clean(summary, wide_space);
    out.text = c.text;
    report_cleaning(c, out);
    fit(out, countdown_text_capacity);
    const std::string on_the_day = std::string(today_before) + out.text + today_after;
    if (const std::string wide = checker::width_message(on_the_day); !wide.empty()) {
        out.warnings.push_back({"too-wide", i18n::tr("countdown entry: {1}", {wide})});
    }
    return out;
}

} // namespace importer
