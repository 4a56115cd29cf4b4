// The countdown file's entries and their traps.
#include "tools/companion/checker/countdown_check.h"

#include "tools/companion/i18n/words.h"

#include <cstdio>
#include <string_view>

#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/checker/line_reader_model.h"
#include "tools/companion/checker/message_fit.h"
#include "tools/companion/checker/month_check.h"
#include "tools/companion/checker/number_parse.h"
#include "tools/companion/checker/text_display.h"

namespace checker {

namespace {

// Bytes the fixed pieces add to the event text: "きょうは " + " です", and " まで " + NN + "日".
constexpr std::size_t today_piece_bytes = 13 + 7;
// Counted in UTF-8, where each kana or kanji takes 3 bytes: " まで " is 1 + 6 + 1 = 8, the day count
// 2, "日" 3, so 13 in all. The count is always budgeted at two digits.
constexpr std::size_t countdown_piece_bytes = 8 + 2 + 3;
// With the 20 fixed bytes of the day's own message, 84 - 1 - 20 leaves 63 bytes for the event
// text; the countdown's 13 leave 70. A text of 64 to 70 bytes therefore fits before the day but
// not on it.
constexpr std::size_t today_text_room = message_text_bytes - 1 - today_piece_bytes;
constexpr std::size_t countdown_text_room = message_text_bytes - 1 - countdown_piece_bytes;
// The finding texts in check_text spell out 70 and 63 as literals, so a change to the message size
// or the fixed pieces has to stop the build here until those texts are updated too.
static_assert(today_text_room == 63 && countdown_text_room == 70);

// Looks at the brackets alone: "[ab/cd]x" passes too, and its date is judged later by check_date.
// The size test comes first because it guards both index reads.
bool is_entry(std::string_view line) {
    return line.size() >= 7 && line[0] == '[' && line[6] == ']';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Keeps only the last two digits: 5 gives "05", 123 would give "23". The caller limits its parts
// to two digits, so nothing is lost.
std::string two_digits(std::uint32_t v) {
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// A line whose date a person reads as [MM/DD], though it is written with full-width brackets,
// digits or slash, or holds an invisible character: why the plugin takes it for no entry, or "".
std::string lookalike_date(std::string_view line) {
    // Collects the ASCII equivalents while `end` tracks the original bytes: seven full-width
    // characters of 3 bytes each give a 7-byte `read` and an `end` of 21.
    std::string read; // the line's start as a person reads it
    bool full_width = false;
    std::string invisible;
    bool ideographic_space = false; // U+3000 in front: a blank to a person, not to the plugin
    std::size_t end = 0; // of the date as written
    for (const Utf8Char& c : Utf8Chars(line)) {
        if (c.valid && c.code_point == 0x3000 && read.empty()) {
            ideographic_space = true;
            continue;
        }
        // Skipped without being added to `read`, so a date with a hidden character inside still
        // comes together. Only the first one is remembered for the message.
        if (c.valid && is_invisible(c.code_point)) {
            if (invisible.empty()) {
                invisible = hidden_character(c, line);
            }
            continue;
        }
        // Zero means "no ASCII reading": an invalid byte or a character without a lookalike ends
        // the search, and the caller goes on to its other explanations.
        const char ascii = !c.valid              ? 0
                           : c.code_point < 0x80 ? static_cast<char>(c.code_point)
                                                 : ascii_lookalike(c.code_point);
        if (ascii == 0) {
            return "";
        }
        full_width = full_width || c.code_point >= 0x80;
        read += ascii;
        // Seven characters are all is_entry needs. A line that ends sooner leaves `read` short, so
        // is_entry fails below and `end` is never used.
        if (read.size() == 7) {
            end = c.offset + c.length;
            break;
        }
    }
    // The second half demands an actual oddity; without one there is nothing to blame on lookalike
    // characters.
    if (!is_entry(read) || (!full_width && invisible.empty() && !ideographic_space)) {
        return "";
    }
    const std::string date = in_quotes(line.substr(0, end));
    // One message per line, by priority: the space is named only when it is the sole oddity, and
    // full-width characters win over an invisible one, since typing the date anew as `read`
    // replaces both.
    if (ideographic_space && !full_width && invisible.empty()) {
        return i18n::tr("an ideographic space (U+3000) stands before the date in {1}, and the "
                        "plugin drops only ASCII spaces and tabs: the line is ignored; remove it",
                        {date});
    }
    if (full_width) {
        return i18n::tr("the date {1} is written in full-width characters, and the plugin reads "
                        "only ASCII ones: write {2}; the line is ignored",
                        {date, read});
    }
    return i18n::tr("{1}, stands in the date {2}, so the plugin does not read it as {3}: the line "
                    "is ignored; remove it",
                    {invisible, date, read});
}

// Why a line that is not an entry was probably meant as one.
std::string not_an_entry(std::string_view line) {
    // Has to run first: a full-width bracket begins with a byte other than '[', so the next test
    // would give it the general message. `line` must not be empty, as its first byte is read
    // without a check.
    if (std::string lookalike = lookalike_date(line); !lookalike.empty()) {
        return lookalike;
    }
    if (line[0] != '[') {
        return i18n::tr("not an entry, which starts with [MM/DD], e.g. [12/25]Xmas: the line is "
                        "ignored");
    }
    // '[' digits separator digits ']' with one-digit parts
    std::size_t i = 1;
    // Traced for "[5/7]Trip": month "5", any separator that is neither a digit nor ']', day "7",
    // then ']', which suggests "[05/07]". "[123/4]" drops out at the length test and gets the
    // general message at the end.
    std::string month, day;
    while (i < line.size() && is_digit(line[i])) {
        month += line[i++];
    }
    if (!month.empty() && i < line.size() && !is_digit(line[i]) && line[i] != ']') {
        ++i;
        while (i < line.size() && is_digit(line[i])) {
            day += line[i++];
        }
        if (!day.empty() && i < line.size() && line[i] == ']' && month.size() <= 2 &&
            day.size() <= 2) {
            auto m = parse_unsigned(month, 10).value;
            auto d = parse_unsigned(day, 10).value;
            return i18n::tr("month and day need two digits each: write {1}; the line is ignored",
                            {"[" + two_digits(m) + "/" + two_digits(d) + "]"});
        }
    }
    if (line.find(']') == std::string_view::npos) {
        return i18n::tr("no ']' after the date: the line is ignored; write [MM/DD]text");
    }
    return i18n::tr("not an entry: an entry starts with [MM/DD], the ']' as its 7th character; the "
                    "line is ignored");
}

// The raw text behind the date, as the author wrote it, without blanks at its ends.
std::string_view raw_text(std::string_view raw) {
    // Counts seven non-blank bytes, the length of the date tag, because the raw line may have
    // blanks within it: in "[12 / 25] New Year" the count is reached at ']' and the rest trims to
    // "New Year". The result is a view into `raw` and lives no longer than it.
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < raw.size() && kept < 7) {
        if (!is_blank(raw[i])) {
            ++kept;
        }
        ++i;
    }
    std::string_view text = raw.substr(i);
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    // The carriage return is stripped in the same loop as the blanks, so "Xmas \r" loses both and
    // its trailing space is not taken for a gap inside the text.
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// "[05/20]"
std::string two_digit_tag(std::uint32_t month, std::uint32_t day) {
    // Called only for dates that passed is_calendar_date, so both numbers have at most two digits
    // and the tag takes 7 characters plus the terminator.
    char tag[16];
    std::snprintf(tag, sizeof tag, "[%02u/%02u]", static_cast<unsigned>(month),
                  static_cast<unsigned>(day));
    return tag;
}

// 2024 is a leap year, so 29 February counts as a date. The month's range is tested first, which
// keeps days_in to 1 through 12.
bool is_calendar_date(std::uint32_t month, std::uint32_t day) {
    return month >= 1 && month <= 12 && day >= 1 &&
           day <= static_cast<std::uint32_t>(days_in(static_cast<int>(month), 2024));
}

// Checks one file in one pass. Each line goes through check_line, which either explains why it is
// ignored or adds an entry to the model and passes it to check_date and check_text. Carriage
// returns are only counted on the way and reported by run() at the end. The file is held by
// reference and must outlive the checker.
class CountdownChecker : FileFindings {
  public:
    CountdownChecker(const DataFile& file, std::vector<Finding>& findings)
        : FileFindings(file.path, findings), file_(file) {
        model_.present = true;
        model_.path = file.path;
        model_.file_bytes = static_cast<std::uint32_t>(file.bytes.size());
    }

    CountdownModel run() {
        for (const ReaderLine& line : read_like_line_reader(file_.bytes)) {
            // Tested before `handled`, so a NUL byte is reported even on a line that gets no
            // further check.
            if (std::string nul = nul_message(line, "an entry"); !nul.empty()) {
                add(line.raw.number, Severity::warning, nul, "nul-byte");
            }
            if (line.handled) {
                check_line(line);
            }
        }
        if (with_cr_ > 0) {
            add(first_cr_line_, Severity::warning,
                i18n::trn("Windows line ends (CR LF): this event text ends with a carriage return, "
                          "drawn as a box before \" です\" or \" まで \"; save the file with LF "
                          "line ends",
                          "Windows line ends (CR LF): each of the {1} event texts ends with a "
                          "carriage return, drawn as a box before \" です\" or \" まで \"; save "
                          "the file with LF line ends",
                          with_cr_, {std::to_string(with_cr_)}),
                "crlf-line-ends");
        }
        return std::move(model_); // run() is called once
    }

  private:
    // The tests run from special cases to the general one, and each returns, so an ignored line
    // gets one explanation here and never reaches the model.
    void check_line(const ReaderLine& line) {
        std::string_view text = line.cleaned;
        const int number = line.raw.number;
        // The mark's three bytes push '[' out of the first position, so the line is no entry. If
        // one stands behind it, as in mark + "[12/25]Xmas", an event is lost and that is a
        // warning; otherwise a note is enough.
        if (number == 1 && text.substr(0, 3) == byte_order_mark) {
            const bool hides = is_entry(text.substr(3));
            add(number, hides ? Severity::warning : Severity::note,
                byte_order_mark_message(hides ? "the entry" : "", "entry"), "byte-order-mark");
            return;
        }
        // Without this, each blank line of a file with Windows line ends would be reported as not
        // an entry.
        if (text == "\r") {
            return; // a blank line with a Windows line end
        }
        // Comes before the entry test to give the author the specific reason instead of the
        // general "not an entry" warning.
        if (text[0] == '#') {
            add(number, Severity::note,
                i18n::tr("'#' after blanks does not start a comment; the line is read as an "
                         "entry, and ignored since it does not start with '[': put '#' in the "
                         "first column"),
                "indented-comment");
            return;
        }
        if (!is_entry(text)) {
            add(number, Severity::warning, not_an_entry(text), "not-an-entry");
            return;
        }
        // In "[12/25]Xmas" the month is bytes 1 and 2, the day bytes 4 and 5, the text everything
        // from byte 7. Byte 3 is not examined, so "[12-25]" is the same date. The text keeps a
        // trailing carriage return, which counts toward the message length.
        CountdownEntry entry;
        entry.line = number;
        entry.month = parse_unsigned(text.substr(1, 2), 10).value;
        entry.day = parse_unsigned(text.substr(4, 2), 10).value;
        entry.text = std::string(text.substr(7));
        // Stored before the date is checked: an entry with an impossible date belongs in the model
        // too, since the plugin may still count down to it.
        model_.entries.push_back(entry);
        if (line.too_long) {
            add(number, Severity::warning,
                i18n::tr("the line holds more than 127 bytes besides blanks: the plugin reads "
                         "only the first 127"),
                "long-line");
        }
        check_date(entry, text.substr(0, 7));
        // Takes the raw bytes as well, because the cleaned line no longer shows where the author
        // typed spaces.
        check_text(entry, line.raw.bytes);
    }

    void check_date(const CountdownEntry& entry, std::string_view date) {
        // Must precede the calendar test, which accepts 29 February and would let it pass without
        // the note.
        if (entry.month == 2 && entry.day == 29) {
            add(entry.line, Severity::note,
                i18n::tr("[02/29] is read only in leap years: in other years this entry shows "
                         "nothing, not even its countdown"),
                "countdown-leap-day");
            return;
        }
        if (is_calendar_date(entry.month, entry.day)) {
            // The numbers alone hide how the date was written: "[+5/20]" parses to 5 and 20, a
            // valid date, yet its second byte is no digit, so the finding proposes "[05/20]".
            if (is_digit(date[1]) && is_digit(date[2]) && is_digit(date[4]) && is_digit(date[5])) {
                return;
            }
            // A '+' or a leading blank byte the number parse skips: still the date it reads.
            add(entry.line, Severity::warning,
                i18n::tr("{1} is read as {2}, {3} {4}: the plugin shows the entry on that day and "
                         "counts down to it; write {2}",
                         {in_quotes(date), two_digit_tag(entry.month, entry.day),
                          std::to_string(entry.day), i18n::tr(month_names[entry.month])}),
                "countdown-date-form");
            return;
        }
        // Asks for a common and a leap year, so an entry that shows in just one kind of year is
        // not reported as never showing.
        const bool shown =
            !countdown_dates(entry, 2023).empty() || !countdown_dates(entry, 2024).empty();
        add(entry.line, Severity::warning,
            !shown ? i18n::tr("{1} is not a date (the month must be 01 to 12, the day one the "
                              "month has): the entry never shows",
                              {in_quotes(date)})
                   : i18n::tr("{1} is not a date (the month must be 01 to 12, the day one the "
                              "month has): the plugin still counts down to it, to a day that "
                              "never comes",
                              {in_quotes(date)}),
            "countdown-bad-date");
    }

    void check_text(const CountdownEntry& entry, std::string_view raw) {
        std::string_view written = raw_text(raw);
        // raw_text has trimmed the ends, so only gaps inside the text count: "[12/25]New Year" is
        // reported as showing "NewYear", while a space right after the date is not mentioned.
        if (written.find_first_of(" \t") != std::string_view::npos) {
            std::string_view shown = entry.text;
            if (!shown.empty() && shown.back() == '\r') {
                shown.remove_suffix(1);
            }
            add(entry.line, Severity::warning,
                i18n::tr("spaces are dropped from the text: it shows as {1}; for a visible gap use "
                         "the ideographic space U+3000 (\xE3\x80\x80)",
                         {in_quotes(shown)}),
                "spaces-dropped");
        }
        // From here `text` is the event without its carriage return, for the empty and glyph
        // tests. The length and width tests use entry.text, where the carriage return still takes
        // up room.
        std::string_view text = entry.text;
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
            // The old value is 0 only for the first such entry, whose line then carries the
            // finding in run().
            if (with_cr_++ == 0) {
                first_cr_line_ = entry.line;
            }
        }
        // Runs after the carriage return is gone, so "[12/25]\r" counts as empty too.
        if (text.empty()) {
            add(entry.line, Severity::note,
                i18n::tr("the entry has no text: it shows as \"きょうは  です\" on its day and as "
                         "\" まで NN日\" before it"),
                "empty-countdown-text");
        }
        // The larger limit goes first, as a text over 70 bytes is also over 63. With 3-byte kana,
        // 21 make 63 bytes and fit both messages, 22 make 66 and are cut on the day, 24 make 72
        // and are cut in both.
        if (entry.text.size() > countdown_text_room) {
            add(entry.line, Severity::warning,
                i18n::tr("the text has {1} bytes, more than fits a message (70 before the day, 63 "
                         "on the day): before the day it ends at {2}, and on the day at {3}",
                         {std::to_string(entry.text.size()),
                          in_quotes(fit_text(entry.text, countdown_text_room).kept),
                          in_quotes(fit_text(entry.text, today_text_room).kept)}),
                "countdown-too-long");
        } else if (entry.text.size() > today_text_room) {
            add(entry.line, Severity::warning,
                i18n::tr("the text has {1} bytes, more than the 63 that fit on the event's day: "
                         "that day it ends at {2}",
                         {std::to_string(entry.text.size()),
                          in_quotes(fit_text(entry.text, today_text_room).kept)}),
                "countdown-too-long");
        }
        report_width(entry);
        GlyphReport glyphs = check_glyphs(text);
        if (!glyphs.missing.empty()) {
            add(entry.line, Severity::warning, glyph_message(glyphs), "missing-glyph");
        }
    }

    // The widest forms of the entry's messages: a two-digit count, and the day itself.
    void report_width(const CountdownEntry& entry) {
        // The text is cut to its room before the fixed pieces are added, so the width measured is
        // that of the message as shown, not of text that is already lost. "00" stands in for any
        // two-digit count.
        const std::string before = fit_text(entry.text, countdown_text_room).kept + " まで 00日";
        const std::string on_the_day =
            "きょうは " + fit_text(entry.text, today_text_room).kept + " です";
        // At most one width finding per entry: the form for the day itself is reported only when
        // the countdown form fits.
        if (std::string wide = width_message(before); !wide.empty()) {
            add(entry.line, Severity::warning, i18n::tr("before the day, {1}", {wide}), "too-wide");
        } else if (std::string wide_today = width_message(on_the_day); !wide_today.empty()) {
            add(entry.line, Severity::warning, i18n::tr("on the day, {1}", {wide_today}), "too-wide");
        }
    }

    const DataFile& file_;
    CountdownModel model_;
    std::size_t with_cr_ = 0;
    // Meaningful only while with_cr_ is above 0.
    int first_cr_line_ = 0;
};

} // namespace

// Findings are appended to the caller's list; whatever it already holds stays.
CountdownModel check_countdown_file(const DataFile& file, std::vector<Finding>& findings) {
    return CountdownChecker(file, findings).run();
}

} // namespace checker
