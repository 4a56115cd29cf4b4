// The monthly file: the loader's tag search replayed for every day, then the traps explained.
#include "tools/companion/checker/month_check.h"

#include "tools/companion/i18n/words.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "runtime/limits.h"
#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/checker/line_reader_model.h"
#include "tools/companion/checker/message_fit.h"
#include "tools/companion/checker/text_display.h"

namespace checker {

// In English; a finding looks them up with tr().
const char* const month_names[13] = {"",
                                     N_("January"),
                                     N_("February"),
                                     N_("March"),
                                     N_("April"),
                                     N_("May"),
                                     N_("June"),
                                     N_("July"),
                                     N_("August"),
                                     N_("September"),
                                     N_("October"),
                                     N_("November"),
                                     N_("December")};

std::string ordinal(int day) {
    const char* form = i18n::trc("day of the month", "{1}th");
    if (day % 100 < 11 || day % 100 > 13) {
        form = day % 10 == 1   ? i18n::trc("day of the month", "{1}st")
               : day % 10 == 2 ? i18n::trc("day of the month", "{1}nd")
               : day % 10 == 3 ? i18n::trc("day of the month", "{1}rd")
                               : form;
    }
    return i18n::fill(form, {std::to_string(day)});
}

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string day_tag(int day) {
    std::string tag = "[00]";
    tag[1] = static_cast<char>('0' + day / 10);
    tag[2] = static_cast<char>('0' + day % 10);
    return tag;
}

// Where each day's tag "[DD]" first stands in the text, or npos: the loader's search for each
// day, made in one pass over the text rather than one per day (a file of tags holds a '[' every
// few bytes, and 31 searches each stopped at every one).
void first_tags(std::string_view text, std::size_t (&first)[32]) {
    std::fill(std::begin(first), std::end(first), npos);
    int found = 0;
    for (std::size_t at = text.find('['); at != npos && found < 31; at = text.find('[', at + 1)) {
        if (at + 3 >= text.size() || text[at + 3] != ']') {
            continue;
        }
        const char tens = text[at + 1];
        const char ones = text[at + 2];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') {
            continue;
        }
        const int day = (tens - '0') * 10 + (ones - '0');
        if (day >= 1 && day <= 31 && first[day] == npos) {
            first[day] = at;
            ++found;
        }
    }
}

// A finding's sentence, and in brackets what it costs the entries below it, if any.
std::string with_lost(const std::string& sentence, std::size_t n);

// "the entry below it is shown on no day", or with the count and "are".
std::string lost_below(std::size_t n) {
    return i18n::trn("the entry below it is shown on no day",
                     "the {1} entries below it are shown on no day", n, {std::to_string(n)});
}

std::string with_lost(const std::string& sentence, std::size_t n) {
    return n == 0 ? sentence : i18n::tr("{1} ({2})", {sentence, lost_below(n)});
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A line that begins, after blanks, with something meant as a day tag: '[', digits, ']', as a
// person reads them: full-width brackets and digits, and invisible characters among them, are
// read as the tag the author meant, though the plugin's search finds none of them.
struct TagLine {
    bool proper = false;     // exactly "[" two ASCII digits "]"
    int day = 0;             // the digits' value
    std::string written;     // the tag as it stands
    std::string_view rest;   // the line behind the tag
    bool full_width = false; // a bracket or digit in its full-width form
    std::string invisible;   // the first invisible character inside the tag, described
};

// A line's characters, decoded only as far as they are looked at: a tag is sought at the start
// of every line, and a long line costs no more than its first few characters.
class LazyChars {
  public:
    explicit LazyChars(std::string_view text) : text_(text) {}
    bool has(std::size_t k) {
        fill(k);
        return k < chars_.size();
    }
    const Utf8Char& operator[](std::size_t k) {
        fill(k);
        return chars_[k];
    }

  private:
    void fill(std::size_t k) {
        while (chars_.size() <= k && next_ < text_.size()) {
            chars_.push_back(utf8_at(text_, next_));
            next_ += chars_.back().length;
        }
    }
    std::string_view text_;
    std::vector<Utf8Char> chars_;
    std::size_t next_ = 0;
};

std::optional<TagLine> tag_at_line_start(std::string_view line) {
    LazyChars chars(line);
    std::size_t i = 0;
    auto ascii_at = [&](std::size_t k) -> char {
        if (!chars.has(k) || !chars[k].valid) {
            return 0;
        }
        const std::uint32_t cp = chars[k].code_point;
        return cp < 0x80 ? static_cast<char>(cp) : ascii_lookalike(cp);
    };
    auto invisible_at = [&](std::size_t k) {
        return chars.has(k) && chars[k].valid && is_invisible(chars[k].code_point);
    };
    auto wide_at = [&](std::size_t k) { return chars[k].code_point >= 0x80; };
    while (chars.has(i) && (is_blank(ascii_at(i)) || invisible_at(i))) {
        ++i;
    }
    if (ascii_at(i) != '[') {
        return std::nullopt;
    }
    TagLine tag;
    const std::size_t start = i;
    tag.full_width = wide_at(i);
    ++i;
    bool inner_blanks = false;
    auto skip_gaps = [&] {
        while (chars.has(i) && (is_blank(ascii_at(i)) || invisible_at(i))) {
            if (invisible_at(i) && tag.invisible.empty()) {
                tag.invisible = hidden_character(chars[i], line);
            }
            inner_blanks = inner_blanks || is_blank(ascii_at(i));
            ++i;
        }
    };
    skip_gaps();
    int digits = 0;
    int value = 0;
    while (is_digit(ascii_at(i)) || (digits > 0 && invisible_at(i))) {
        if (invisible_at(i)) {
            if (tag.invisible.empty()) {
                tag.invisible = hidden_character(chars[i], line);
            }
            ++i;
            continue;
        }
        tag.full_width = tag.full_width || wide_at(i);
        value = std::min(value * 10 + (ascii_at(i) - '0'), 1000);
        ++digits;
        ++i;
    }
    skip_gaps();
    if (digits == 0 || ascii_at(i) != ']') {
        return std::nullopt;
    }
    tag.full_width = tag.full_width || wide_at(i);
    ++i;
    const std::size_t begin = chars[start].offset;
    const std::size_t end = chars.has(i) ? chars[i].offset : line.size();
    tag.proper = digits == 2 && !inner_blanks && !tag.full_width && tag.invisible.empty();
    tag.day = value;
    tag.written = std::string(line.substr(begin, end - begin));
    tag.rest = line.substr(end);
    return tag;
}

// Where a line's text begins for a reader: behind blanks and invisible characters.
// A Japanese input method types these for a blank and for '*'; the plugin takes neither for them.
constexpr std::uint32_t ideographic_space = 0x3000;
constexpr std::string_view full_width_asterisk = "\xEF\xBC\x8A"; // U+FF0A

std::size_t start_behind_gaps(std::string_view line) {
    for (const Utf8Char& c : Utf8Chars(line)) {
        if (!(c.valid &&
              (c.code_point == ' ' || c.code_point == '\t' || c.code_point == ideographic_space ||
               is_invisible(c.code_point)))) {
            return c.offset;
        }
    }
    return line.size();
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

class MonthChecker : FileFindings {
  public:
    MonthChecker(int month, const DataFile& file, std::vector<Finding>& findings)
        : FileFindings(file.path, findings), month_(month), bytes_(file.bytes),
          lines_(split_raw_lines(bytes_)) {
        model_.present = true;
        model_.path = file.path;
        model_.file_bytes = static_cast<std::uint32_t>(file.bytes.size());
    }

    MonthFileModel run() {
        collect_entries();
        replay_loader();
        report_tag_lines();
        report_tags_inside_text();
        report_entry_groups();
        report_shown_entries();
        return std::move(model_); // run() is called once
    }

  private:
    std::size_t line_index_at(std::size_t offset) const {
        auto it = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                   [](std::size_t o, const RawLine& l) { return o < l.offset; });
        return static_cast<std::size_t>(it - lines_.begin()) - 1;
    }

    bool day_exists(int day) const { return day >= 1 && day <= days_in(month_, 2024); }

    void collect_entries() {
        entry_of_line_.assign(lines_.size(), npos);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string_view bytes = lines_[i].bytes;
            if (bytes.empty() || bytes[0] != '*') {
                continue;
            }
            std::string_view text = bytes.substr(1);
            text = text.substr(0, text.find('\0'));
            FittedText fitted = fit_text(text, message_text_bytes - 1);
            MonthEntry entry;
            entry.line = lines_[i].number;
            entry.text = fitted.kept;
            entry.lost = fitted.lost;
            entry_of_line_[i] = model_.entries.size();
            model_.entries.push_back(entry);
        }
    }

    // The loader's search: the first occurrence of the tag, up to a NUL, then the '*' lines
    // right after the line that holds it.
    void replay_loader() {
        search_end_ = std::min(bytes_.find('\0'), bytes_.size());
        std::string_view searched = std::string_view(bytes_).substr(0, search_end_);
        first_tags(searched, first_tag_);
        for (int day = 1; day <= 31; ++day) {
            const std::size_t pos = first_tag_[day];
            if (pos == npos) {
                continue;
            }
            std::size_t line = line_index_at(pos);
            first_tag_line_[day] = line;
            if (lines_[line].offset + lines_[line].bytes.size() < bytes_.size()) {
                model_.read_tag_offset[day] = pos;
            }
            for (std::size_t next = line + 1; next < lines_.size(); ++next) {
                // The line before must have ended with a line feed for this one to be read.
                if (entry_of_line_[next] == npos) {
                    break;
                }
                model_.day_entries[day].push_back(entry_of_line_[next]);
            }
        }
        for (int day = 1; day <= 31; ++day) {
            if (!day_exists(day)) {
                continue;
            }
            for (std::size_t index : model_.day_entries[day]) {
                auto& days = model_.entries[index].days;
                if (std::find(days.begin(), days.end(), day) == days.end()) {
                    days.push_back(day);
                }
            }
        }
    }

    bool line_shown(std::size_t line) const {
        return entry_of_line_[line] != npos && !model_.entries[entry_of_line_[line]].days.empty();
    }

    // The '*' lines right below a line that are shown on no day.
    std::size_t unshown_below(std::size_t line) const {
        std::size_t n = 0;
        for (std::size_t next = line + 1;
             next < lines_.size() && entry_of_line_[next] != npos && !line_shown(next); ++next) {
            ++n;
        }
        return n;
    }

    std::string lost_entries(std::size_t line, const std::string& fallback) const {
        std::size_t n = unshown_below(line);
        if (n == 0) {
            return fallback;
        }
        return lost_below(n);
    }

    void report_tag_lines() {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            auto tag = tag_at_line_start(lines_[i].bytes);
            if (!tag) {
                continue;
            }
            explained_[i] = true;
            const int number = lines_[i].number;
            if (!trim_blanks(tag->rest).empty() && trim_blanks(tag->rest)[0] == '*') {
                add(number, Severity::warning,
                    i18n::tr("the text after the tag is not read: put each message on a line of "
                             "its own that starts with '*'"),
                    "text-after-tag");
            }
            if (!tag->proper) {
                const bool a_day = tag->day >= 1 && tag->day <= 31;
                const std::string written = in_quotes(tag->written);
                const std::string lost = lost_entries(i, i18n::tr("it has no entries either"));
                const std::string meant = day_tag(tag->day);
                add(number, Severity::warning,
                    !a_day ? i18n::tr("day tag {1} is never found: there is no day {2}; {3}",
                                      {written, std::to_string(tag->day), lost})
                    : tag->full_width
                        ? i18n::tr("day tag {1} is never found: the plugin reads only ASCII "
                                   "brackets and digits, {2}; {3}",
                                   {written, meant, lost})
                    : !tag->invisible.empty()
                        ? i18n::tr("day tag {1} is never found: {2}, stands in it, and the plugin "
                                   "looks for exactly {3}; {4}",
                                   {written, tag->invisible, meant, lost})
                        : i18n::tr("day tag {1} is never found: the plugin looks for the day in "
                                   "two digits, {2}; {3}",
                                   {written, meant, lost}),
                    "day-tag-unread");
                continue;
            }
            const int day = tag->day;
            if (day < 1 || day > 31) {
                add(number, Severity::warning,
                    i18n::tr("there is no day {1}: {2}",
                             {tag->written.substr(1, 2), lost_entries(i, i18n::tr("the tag is never read"))}),
                    "no-such-day");
                continue;
            }
            const std::size_t at = lines_[i].offset + lines_[i].bytes.find('[');
            if (first_tag_[day] == npos) {
                add(number, Severity::warning,
                    i18n::tr("{1} stands after a NUL byte (line {2}), where the plugin stops "
                             "looking for day tags: {3}",
                             {tag->written, std::to_string(lines_[line_index_at(search_end_)].number),
                              lost_entries(i, i18n::tr("the tag is never read"))}),
                    "tag-after-nul");
                continue;
            }
            if (first_tag_[day] != at) {
                const std::size_t first = first_tag_line_[day];
                add(number, Severity::warning,
                    i18n::tr("{1} already stands on line {2}, and only the first one counts: {3}",
                             {tag->written, std::to_string(lines_[first].number),
                              lost_entries(i, i18n::tr("this tag is never read"))}),
                    "repeated-tag");
                continue;
            }
            if (!day_exists(day)) {
                add(number, Severity::warning,
                    i18n::tr("{1} has no {2}: {3}",
                             {i18n::tr(month_names[month_]), ordinal(day),
                              lost_entries(i, i18n::tr("the tag is never read"))}),
                    "day-not-in-month");
            } else if (month_ == 2 && day == 29) {
                add(number, Severity::note,
                    i18n::tr("[29] is read only in leap years: this file serves every year, and "
                             "February has a 29th only then"),
                    "leap-day");
            }
        }
    }

    void report_tags_inside_text() {
        for (int day = 1; day <= 31; ++day) {
            if (first_tag_[day] == npos || !day_exists(day)) {
                continue;
            }
            const std::size_t line = first_tag_line_[day];
            auto tag = tag_at_line_start(lines_[line].bytes);
            if (tag && tag->proper && tag->day == day) {
                continue; // the tag opens its own line
            }
            std::size_t n = model_.day_entries[day].size();
            std::string instead;
            for (std::size_t later = line + 1; later < lines_.size(); ++later) {
                auto t = tag_at_line_start(lines_[later].bytes);
                if (t && t->proper && t->day == day) {
                    instead = std::to_string(lines_[later].number);
                    break;
                }
            }
            // A tag in a line of free text, with no tag of its own later, is how the author
            // meant the day to open; in a message or another day's tag line it is not.
            const bool in_message = entry_of_line_[line] != npos;
            if (instead.empty() && !in_message && !tag) {
                continue;
            }
            const std::string tag_text = day_tag(day);
            const std::string count = std::to_string(n);
            std::string said;
            if (n == 0) {
                said = instead.empty()
                           ? i18n::tr("the first {1} in the file stands inside this line, so the "
                                      "{2} shows nothing from this file",
                                      {tag_text, ordinal(day)})
                           : i18n::tr("the first {1} in the file stands inside this line, so the "
                                      "{2} shows nothing from this file instead of those below "
                                      "the tag on line {3}",
                                      {tag_text, ordinal(day), instead});
            } else {
                said = instead.empty()
                           ? i18n::trn("the first {1} in the file stands inside this line, so "
                                       "the {2} shows the entry below it",
                                       "the first {1} in the file stands inside this line, so "
                                       "the {2} shows the {3} entries below it",
                                       n, {tag_text, ordinal(day), count})
                           : i18n::trn("the first {1} in the file stands inside this line, so "
                                       "the {2} shows the entry below it instead of those below "
                                       "the tag on line {4}",
                                       "the first {1} in the file stands inside this line, so "
                                       "the {2} shows the {3} entries below it instead of those "
                                       "below the tag on line {4}",
                                       n, {tag_text, ordinal(day), count, instead});
            }
            add(lines_[line].number, Severity::warning, said, "tag-inside-line");
        }
    }

    // Groups of '*' lines that no day shows, and lines that look like entries but are not.
    void report_entry_groups() {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string_view bytes = lines_[i].bytes;
            const std::size_t star = start_behind_gaps(bytes);
            const std::string invisible = first_invisible(bytes.substr(0, star));
            if (star < bytes.size() && star > 0 && bytes[star] == '*' && !invisible.empty()) {
                std::size_t n = unshown_below(i);
                add(lines_[i].number, Severity::warning,
                    with_lost(i18n::tr("the line starts with {1}: {2}, stands before '*', so this "
                                       "line is not an entry, and a day's entries end above it; "
                                       "remove it",
                                       {in_quotes(bytes.substr(0, star + 1)), invisible}),
                              n),
                    "invisible-before-star");
                explained_[i] = true;
                continue;
            }
            if (star < bytes.size() && star > 0 && bytes[star] == '*') {
                std::size_t n = unshown_below(i);
                add(lines_[i].number, Severity::warning,
                    with_lost(i18n::tr("a blank before '*': this line is not an entry, and a "
                                       "day's entries end above it; start the line with '*'"),
                              n),
                    "blank-before-star");
                explained_[i] = true;
                continue;
            }
            if (bytes.substr(star).starts_with(full_width_asterisk)) {
                std::size_t n = unshown_below(i);
                add(lines_[i].number, Severity::warning,
                    with_lost(i18n::tr("the line starts with {1}, a full-width asterisk, and the "
                                       "plugin takes only the ASCII '*' for an entry: this line "
                                       "is not one, and a day's entries end above it; write '*'",
                                       {in_quotes(bytes.substr(0, star + full_width_asterisk.size()))}),
                              n),
                    "full-width-star");
                explained_[i] = true;
                continue;
            }
            if (entry_of_line_[i] == npos || line_shown(i)) {
                continue;
            }
            if (i > 0 && (entry_of_line_[i - 1] != npos || explained_[i - 1])) {
                continue; // inside a group, or the line above says why
            }
            report_unshown_group(i);
        }
    }

    void report_unshown_group(std::size_t first) {
        std::size_t n = 1 + unshown_below(first);
        const std::string count = std::to_string(n);
        std::optional<std::size_t> tag_line;
        for (std::size_t up = first; up-- > 0;) {
            if (tag_at_line_start(lines_[up].bytes)) {
                tag_line = up;
                break;
            }
        }
        if (!tag_line || first == 0) {
            add(lines_[first].number, Severity::warning,
                i18n::trn("this entry is shown on no day: no day tag stands above it",
                          "these {1} entries are shown on no day: no day tag stands above them", n,
                          {count}),
                "entries-on-no-day");
            return;
        }
        const RawLine& above = lines_[first - 1];
        const std::string tag = tag_at_line_start(lines_[*tag_line].bytes)->written;
        const std::string above_line = std::to_string(above.number);
        const std::string tag_line_number = std::to_string(lines_[*tag_line].number);
        std::string said;
        if (trim_blanks(above.bytes).empty()) {
            said = i18n::trn("this entry is shown on no day: the empty line {2} above ends the "
                             "entries of {3} (line {4}); remove the empty line",
                             "these {1} entries are shown on no day: the empty line {2} above "
                             "ends the entries of {3} (line {4}); remove the empty line",
                             n, {count, above_line, tag, tag_line_number});
        } else if (above.bytes[0] == '#') {
            said = i18n::trn("this entry is shown on no day: line {2} above ('#' starts no comment "
                             "in this file) does not start with '*', so it ends the entries of "
                             "{3} (line {4})",
                             "these {1} entries are shown on no day: line {2} above ('#' starts "
                             "no comment in this file) does not start with '*', so it ends the "
                             "entries of {3} (line {4})",
                             n, {count, above_line, tag, tag_line_number});
        } else {
            said = i18n::trn("this entry is shown on no day: line {2} above does not start with "
                             "'*', so it ends the entries of {3} (line {4})",
                             "these {1} entries are shown on no day: line {2} above does not "
                             "start with '*', so it ends the entries of {3} (line {4})",
                             n, {count, above_line, tag, tag_line_number});
        }
        add(lines_[first].number, Severity::warning, said, "entries-on-no-day");
    }

    void report_shown_entries() {
        std::size_t with_cr = 0;
        int first_cr_line = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (!line_shown(i)) {
                continue;
            }
            const MonthEntry& entry = model_.entries[entry_of_line_[i]];
            std::string_view rest = lines_[i].bytes.substr(1);
            if (std::size_t nul = rest.find('\0'); nul != npos && entry.lost.empty()) {
                add(entry.line, Severity::warning,
                    i18n::tr("a NUL byte ends this message: {1} is not shown",
                             {in_quotes(rest.substr(nul + 1))}),
                    "nul-byte");
            }
            if (!entry.lost.empty()) {
                // A long loss is quoted by its start, so that the finding stays a line.
                constexpr std::size_t quoted_characters = 20;
                const std::string lost = beginning(entry.lost, quoted_characters);
                add(entry.line, Severity::warning,
                    lost.size() == entry.lost.size()
                        ? i18n::tr("the message has {1} bytes, more than the {2} a message holds: "
                                   "it ends at {3}, and {4} is not shown",
                                   {std::to_string(entry.text.size() + entry.lost.size()),
                                    std::to_string(message_text_bytes - 1),
                                    in_quotes(ending(entry.text, 10)), in_quotes(entry.lost)})
                        : i18n::tr("the message has {1} bytes, more than the {2} a message holds: "
                                   "it ends at {3}, and the {4} bytes after it are not shown, "
                                   "from {5}",
                                   {std::to_string(entry.text.size() + entry.lost.size()),
                                    std::to_string(message_text_bytes - 1),
                                    in_quotes(ending(entry.text, 10)),
                                    std::to_string(entry.lost.size()), in_quotes(lost)}),
                    "message-too-long");
            }
            std::string_view text = entry.text;
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                if (with_cr++ == 0) {
                    first_cr_line = entry.line;
                }
            }
            report_glyphs(entry.line, text);
            if (std::string wide = width_message(entry.text); !wide.empty()) {
                add(entry.line, Severity::warning, wide, "too-wide");
            }
            if (entry.text.empty()) {
                add(entry.line, Severity::note,
                    i18n::tr("a lone '*' gives an empty message: where it is not the day's first, "
                             "the cycle shows no text for one turn"),
                    "empty-message");
            }
        }
        if (with_cr > 0) {
            add(first_cr_line, Severity::warning,
                i18n::trn("Windows line ends (CR LF): this message keeps its carriage return, drawn "
                          "as a box at its end; save the file with LF line ends",
                          "Windows line ends (CR LF): each of the {1} messages keeps its carriage "
                          "return, drawn as a box at its end; save the file with LF line ends",
                          with_cr, {std::to_string(with_cr)}),
                "crlf-line-ends");
        }
    }

    void report_glyphs(int line, std::string_view text) {
        GlyphReport glyphs = check_glyphs(text);
        if (glyphs.missing.empty()) {
            return;
        }
        add(line, Severity::warning, glyph_message(glyphs), "missing-glyph");
    }

    int month_;
    const std::string& bytes_;
    std::vector<RawLine> lines_;
    MonthFileModel model_;
    std::vector<std::size_t> entry_of_line_;
    std::vector<bool> explained_ = std::vector<bool>(lines_.size());
    std::size_t search_end_ = 0;
    std::size_t first_tag_[32] = {};
    std::size_t first_tag_line_[32] = {};
};

} // namespace

MonthFileModel check_month_file(int month, const DataFile& file, std::vector<Finding>& findings) {
    return MonthChecker(month, file, findings).run();
}

} // namespace checker
