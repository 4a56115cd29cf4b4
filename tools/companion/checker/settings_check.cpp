// The settings file's keys, values and their traps.
#include "tools/companion/checker/settings_check.h"

#include "tools/companion/i18n/words.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_map>

#include "tools/companion/checker/line_reader_model.h"
#include "tools/companion/checker/number_parse.h"
#include "tools/companion/checker/settings_keys.h"
#include "tools/companion/checker/text_display.h"

namespace checker {

namespace {

using Key = SettingKey;
using Kind = SettingKind;

constexpr const auto& keys = setting_keys;

constexpr std::uint32_t bytes_per_row = offset_row_bytes;

const Key* matching_key(std::string_view line) {
    for (const Key& key : keys) {
        std::string_view name = key.name;
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == '=') {
            return &key;
        }
    }
    return nullptr;
}

std::string hex8(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(value));
    return buf;
}

// A number key's kept values, "1 to 30".
std::string range_text(const Key& key) {
    return i18n::tr("{1} to {2}", {std::to_string(key.min), std::to_string(key.max)});
}

std::string rows_text(std::uint32_t rows) {
    return i18n::trn("{1} row", "{1} rows", rows, {std::to_string(rows)});
}

std::string hex_digits_text(int digits) {
    return i18n::trn("{1} hexadecimal digit", "{1} hexadecimal digits", static_cast<unsigned long long>(digits),
                     {std::to_string(digits)});
}

// The digit a full-width character stands for in the base ('０'-'９', and 'Ａ'-'Ｆ' 'ａ'-'ｆ' in
// base 16), or 0.
char full_width_digit(const Utf8Char& c, int base) {
    if (!c.valid)
        return 0;
    if (c.code_point >= 0xFF10 && c.code_point <= 0xFF19)
        return static_cast<char>('0' + (c.code_point - 0xFF10));
    if (base == 16 && c.code_point >= 0xFF21 && c.code_point <= 0xFF26)
        return static_cast<char>('A' + (c.code_point - 0xFF21));
    if (base == 16 && c.code_point >= 0xFF41 && c.code_point <= 0xFF46)
        return static_cast<char>('a' + (c.code_point - 0xFF41));
    return 0;
}

// Where a number stops with more of the value behind it (a Windows line end aside).
struct NumberStop {
    std::string words;           // the character, in a finding's words; "" when nothing follows
    std::string digit;           // the digit a letter most likely stands for, or ""
    bool likely_unmeant = false; // a letter like a digit, a full-width digit or a decimal
                                 // separator; not a unit
};

NumberStop stop_of(std::string_view value, const ParsedNumber& n, int base) {
    std::string_view rest = value.substr(std::min(n.end, value.size()));
    if (!rest.empty() && rest.back() == '\r') {
        rest.remove_suffix(1);
    }
    NumberStop stop;
    if (n.digits == 0 || rest.empty()) {
        return stop;
    }
    const Utf8Char c = decode_utf8(rest).front();
    const char first = rest[0];
    stop.likely_unmeant = true;
    if (first == 'O' || first == 'o' || first == 'l' || first == 'I') {
        stop.words = i18n::tr("the letter {1}", {std::string(1, first)});
        stop.digit = i18n::tr("the digit {1}", {first == 'O' || first == 'o' ? "0" : "1"});
    } else if (first == ',') {
        stop.words = i18n::tr("a comma");
    } else if (first == '.') {
        stop.words = i18n::tr("a full stop");
    } else if (const char d = full_width_digit(c, base); d >= '0' && d <= '9') {
        stop.words = i18n::tr("the full-width digit {1}", {describe_char(c, rest)});
    } else if (d != 0) {
        stop.words = i18n::tr("the full-width letter {1}", {describe_char(c, rest)});
    } else {
        stop.likely_unmeant = false;
        stop.words = c.valid && c.code_point > 0x20 && c.code_point < 0x7F
                         ? in_quotes(rest.substr(0, 1))
                         : describe_char(c, rest);
    }
    return stop;
}

// The edit distance of a and b, or `limit` when it is that or more: a row whose every entry has
// reached the limit cannot come back under it, so a line far from a key stops there. `b` is a
// key's name, shorter than the row.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
    constexpr std::size_t row_size = 32;
    if (b.size() >= row_size) {
        return limit;
    }
    std::size_t row[row_size];
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t least = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
            least = std::min(least, row[j]);
        }
        if (least >= limit) {
            return limit;
        }
    }
    return std::min(row[b.size()], limit);
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string unknown_key_message(std::string_view line) {
    std::size_t equals = line.find('=');
    std::string_view key = line.substr(0, equals);
    if (!key.empty() && key.back() == '\r') {
        key.remove_suffix(1);
    }
    std::string big = upper(key);
    const Key* best = nullptr;
    std::size_t best_distance = 3; // farther than this is no longer a typo
    for (const Key& k : keys) {
        // The distance is at least the difference in length: a long line is no typo of a key,
        // and costs nothing to tell so.
        const std::size_t name_length = std::string_view(k.name).size();
        if ((big.size() > name_length ? big.size() - name_length : name_length - big.size()) >=
            best_distance) {
            continue;
        }
        std::size_t d = edit_distance(big, k.name, best_distance);
        if (d < best_distance) {
            best = &k;
            best_distance = d;
        }
    }
    std::string shown = in_quotes(key);
    if (const std::string invisible = first_invisible(key);
        !invisible.empty() && equals != std::string_view::npos) {
        std::string visible;
        for (const Utf8Char& c : decode_utf8(key)) {
            if (!(c.valid && is_invisible(c.code_point))) {
                visible += key.substr(c.offset, c.length);
            }
        }
        for (const Key& k : keys) {
            if (visible == k.name) {
                return i18n::tr("unknown key {1}: {2}, stands in it, so the plugin does not read "
                                "it as {3}; remove it",
                                {shown, invisible, k.name});
            }
        }
    }
    if (equals == std::string_view::npos) {
        for (const Key& k : keys) {
            if (big.rfind(k.name, 0) == 0) {
                return i18n::tr("no '=' after {1}: the line is ignored; write {1}=value", {k.name});
            }
        }
        return i18n::tr("not a setting (no '='): the line is ignored");
    }
    if (best != nullptr && best_distance == 0) {
        return i18n::tr("unknown key {1}: keys are upper case, write {2}", {shown, best->name});
    }
    if (best != nullptr) {
        return i18n::tr("unknown key {1}: the line is ignored; did you mean {2}?", {shown, best->name});
    }
    return i18n::tr("unknown key {1}: the line is ignored; the keys are {2}", {shown, key_list()});
}

struct Assignment {
    const Key* key;
    int line;
};

class SettingsChecker : FileFindings {
  public:
    SettingsChecker(const DataFile& file, std::vector<Finding>& findings)
        : FileFindings(file.path, findings), file_(file) {}

  private:
    // Line -> its finding, looked up by the line's text without a copy of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    static constexpr std::size_t remembered_unknown_lines = 1024;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> unknown_messages_;

  public:

    SettingsModel run() {
        for (const ReaderLine& line : read_like_line_reader(file_.bytes)) {
            if (std::string nul = nul_message(line, "a setting"); !nul.empty()) {
                add(line.raw.number, Severity::warning, nul, "nul-byte");
            }
            if (line.handled) {
                check_line(line);
            }
        }
        report_overridden();
        return settings_;
    }

    // After run: the line of each key's last assignment.
    std::array<int, setting_key_count> last_lines() const {
        std::array<int, setting_key_count> lines{};
        for (const Assignment& a : assignments_) {
            lines[static_cast<std::size_t>(key_number(*a.key))] = a.line;
        }
        return lines;
    }

  private:
    void check_line(const ReaderLine& line) {
        std::string_view text = line.cleaned;
        const int number = line.raw.number;
        if (line.too_long) {
            add(number, Severity::warning,
                i18n::tr("line holds more than 127 bytes besides blanks: the plugin reads only "
                         "the first 127"),
                "long-line");
        }
        if (number == 1 && text.substr(0, 3) == byte_order_mark) {
            const Key* key = matching_key(text.substr(3));
            add(number, key != nullptr ? Severity::warning : Severity::note,
                byte_order_mark_message(key != nullptr ? key->name : "", "setting"), "byte-order-mark");
            return;
        }
        if (text == "\r") {
            return; // a blank line with a Windows line end
        }
        if (text[0] == '#') {
            add(number, Severity::note,
                i18n::tr("'#' after blanks does not start a comment; this line is read as a "
                         "setting (it matches no key, so it changes nothing): put '#' in the "
                         "first column"),
                "indented-comment");
            return;
        }
        const Key* key = matching_key(text);
        if (key == nullptr) {
            // A line repeated is explained once: the nearest key is sought only once for it.
            // The memo stops growing where a file's lines are all different, as it saves
            // nothing there and would hold each finding's words twice.
            if (auto known = unknown_messages_.find(text); known != unknown_messages_.end()) {
                add(number, Severity::warning, known->second, "unknown-key");
                return;
            }
            std::string message = unknown_key_message(text);
            if (unknown_messages_.size() < remembered_unknown_lines) {
                unknown_messages_.emplace(std::string(text), message);
            }
            add(number, Severity::warning, std::move(message), "unknown-key");
            return;
        }
        std::string_view value = text.substr(std::string_view(key->name).size() + 1);
        if (value.empty()) {
            add(number, Severity::warning,
                i18n::tr("{1} has no value: the line changes nothing", {key->name}), "empty-value");
            return;
        }
        assignments_.push_back({key, number});
        // An invisible character is the one cause of whatever the value's reading finds.
        const std::string invisible = invisible_inside(value);
        silence(!invisible.empty());
        apply_value(*key, value, number);
        silence(false);
        if (!invisible.empty()) {
            add(number, Severity::warning,
                i18n::tr("{1} = {2}: {3}, stands in the value, and the plugin reads the number "
                         "only up to it: {1} becomes {4}; remove it",
                         {key->name, in_quotes(value), invisible, value_now(*key)}),
                "invisible-in-value");
        }
    }

    // The first invisible character that has visible text behind it in the value, described.
    static std::string invisible_inside(std::string_view value) {
        const std::vector<Utf8Char> chars = decode_utf8(value);
        std::size_t end = chars.size();
        while (end > 0 && chars[end - 1].valid &&
               (chars[end - 1].code_point == '\r' || is_invisible(chars[end - 1].code_point))) {
            --end;
        }
        for (std::size_t i = 0; i < end; ++i) {
            if (chars[i].valid && is_invisible(chars[i].code_point)) {
                return hidden_character(chars[i], value);
            }
        }
        return "";
    }

    // The key's setting as the lines so far leave it, as a finding names it.
    std::string value_now(const Key& key) const {
        const std::uint32_t value = setting_value(settings_, key);
        switch (key.kind) {
        case Kind::color:
            return hex8(value);
        case Kind::fade_speed:
            return std::to_string(value);
        case Kind::offset:
            break;
        }
        return rows_text(value);
    }

    void apply_value(const Key& key, std::string_view value, int number) {
        switch (key.kind) {
        case Kind::color:
            apply_color(key, value, number);
            break;
        case Kind::fade_speed:
            apply_speed(key, value, number);
            break;
        case Kind::offset:
            apply_offset(key, value, number);
            break;
        }
    }

    // What to write: the value in ASCII digits when that is plainly what was meant, else fix.
    static std::string or_meant(const Key& key, std::string_view value, std::string fix) {
        const std::string meant = meant_number(key, value);
        return meant.empty() ? fix : i18n::tr("write {1} in ASCII digits", {meant});
    }

    // A value that parsed as 0 with no digits: said, and true. A carriage return alone is a
    // Windows line end behind "KEY="; `fix` is what to write instead of anything else.
    bool report_no_digits(const Key& key, std::string_view value, const ParsedNumber& n,
                          const std::string& becomes, const std::string& fix, int number) {
        if (n.digits != 0) {
            return false;
        }
        if (value == "\r") {
            add(number, Severity::warning,
                i18n::tr("the value is only a carriage return (a Windows line end): {1} becomes {2} "
                         "instead of staying as it was; save the file with LF line ends",
                         {key.name, becomes}),
                "crlf-line-ends");
        } else {
            add(number, Severity::warning,
                i18n::tr("{1} = {2} has no digits: it becomes {3}; {4}",
                         {key.name, in_quotes(value), becomes, fix}),
                "no-digits");
        }
        return true;
    }

    void apply_color(const Key& key, std::string_view value, int number) {
        ParsedNumber n = parse_unsigned(value, 16);
        const bool text = key.field == SettingField::text_palette;
        std::uint32_t* palette = text ? settings_.text_palette : settings_.back_palette;
        palette[key.index] = n.value;
        const std::string becomes = hex8(n.value);
        const std::string consequence =
            text ? i18n::tr("invisible text, and while it is selected the messages stop changing")
                 : i18n::tr("an invisible box, and while it is selected the messages stop changing");
        if (n.digits == 0) {
            if (value == "\r") {
                add(number, Severity::warning,
                    i18n::tr("the value is only a carriage return (a Windows line end): {1} becomes "
                             "00000000 instead of staying as it was ({2}); save the file with LF "
                             "line ends",
                             {key.name, consequence}),
                    "crlf-line-ends");
            } else if (value[0] == '#') {
                add(number, Severity::warning,
                    i18n::tr("{1} = {2} has no digits: it becomes 00000000 ({3}); write the digits "
                             "without '#', e.g. {4}",
                             {key.name, in_quotes(value), consequence, std::string(value.substr(1))}),
                    "no-digits");
            } else {
                add(number, Severity::warning,
                    i18n::tr("{1} = {2} has no digits: it becomes 00000000 ({3}); {4}",
                             {key.name, in_quotes(value), consequence,
                              or_meant(key, value,
                                       i18n::tr("write AABBGGRR in hexadecimal, e.g. ccffffff"))}),
                    "no-digits");
            }
            return;
        }
        if (n.overflow) {
            add(number, Severity::warning,
                i18n::tr("{1} = {2} has more than 8 hexadecimal digits: it becomes FFFFFFFF",
                         {key.name, in_quotes(value)}),
                "colour-too-long");
            return;
        }
        if (n.negative) {
            add(number, Severity::warning,
                i18n::tr("{1} = {2} has a '-' sign: it becomes {3}", {key.name, in_quotes(value), becomes}),
                "colour-sign");
            return;
        }
        const std::uint32_t alpha = n.value >> 24;
        if (alpha == 0 && n.digits >= 8) {
            add(number, Severity::warning,
                i18n::tr("{1} = {2}: its alpha byte (the first two digits) is 00, which gives {3}; "
                         "the colour is AABBGGRR, e.g. cc{4}",
                         {key.name, becomes, consequence, lower(becomes.substr(2))}),
                "invisible-colour");
            return;
        }
        if (n.digits >= 8) {
            return; // the alpha as written
        }
        // Fewer than 8 digits: the alpha byte is made of what was meant as the colour's top.
        const NumberStop stop = stop_of(value, n, 16);
        const std::string fix = or_meant(
            key, value,
            !stop.digit.empty() ? i18n::tr("write {1} for {2}", {stop.digit, stop.words})
            : n.digits <= 6     ? i18n::tr("the colour is AABBGGRR, e.g. cc{1}", {lower(becomes.substr(2))})
                                : i18n::tr("write all 8 digits, AABBGGRR"));
        const std::string shown = key.name;
        const std::string digits = hex_digits_text(n.digits);
        const std::string alpha_byte = becomes.substr(0, 2);
        const std::string faint = text ? i18n::tr("the whole overlay, frame, weekday and message,")
                                       : i18n::tr("the box behind the text");
        std::string message;
        if (stop.words.empty() && alpha == 0) {
            message = i18n::tr("{1} = {2} has {3}, not 8, so the plugin reads {4}: its alpha byte is "
                               "{5}, which gives {6}; {7}",
                               {shown, in_quotes(value), digits, becomes, alpha_byte, consequence, fix});
        } else if (stop.words.empty()) {
            message = i18n::tr("{1} = {2} has {3}, not 8, so the plugin reads {4}: its alpha byte is "
                               "{5} ({6} of 255), which makes {7} faint, all but invisible, while "
                               "this colour is selected; {8}",
                               {shown, in_quotes(value), digits, becomes, alpha_byte,
                                std::to_string(alpha), faint, fix});
        } else if (alpha == 0) {
            message = i18n::tr("{1} = {2} ends at {3} after {4}, so the plugin reads {5}: its alpha "
                               "byte is {6}, which gives {7}; {8}",
                               {shown, in_quotes(value), stop.words, digits, becomes, alpha_byte,
                                consequence, fix});
        } else {
            message = i18n::tr("{1} = {2} ends at {3} after {4}, so the plugin reads {5}: its alpha "
                               "byte is {6} ({7} of 255), which makes {8} faint, all but invisible, "
                               "while this colour is selected; {9}",
                               {shown, in_quotes(value), stop.words, digits, becomes, alpha_byte,
                                std::to_string(alpha), faint, fix});
        }
        add(number, Severity::warning, message, "colour-too-short");
    }

    // A decimal number that ends at a letter like a digit, a full-width digit or a decimal
    // separator: what the
    // plugin reads, and what the key becomes. False when the number ends as meant.
    bool report_stop(const Key& key, std::string_view value, const ParsedNumber& n,
                     const std::string& becomes, int number) {
        const NumberStop stop = stop_of(value, n, 10);
        if (!stop.likely_unmeant) {
            return false;
        }
        const std::string fix = or_meant(
            key, value,
            !stop.digit.empty() ? i18n::tr("write {1} for {2}", {stop.digit, stop.words})
                                : i18n::tr("write a whole number from {1}", {range_text(key)}));
        add(number, Severity::warning,
            i18n::tr("{1} = {2}: the number ends at {3}, so the plugin reads {4} and {5} becomes {6}; {7}",
                     {key.name, in_quotes(value), stop.words, std::to_string(n.value), key.name,
                      becomes, fix}),
            "number-ends-early");
        return true;
    }

    void apply_speed(const Key& key, std::string_view value, int number) {
        ParsedNumber n = parse_unsigned(value, 10);
        const std::uint32_t low = n.value & 0xFF;
        const bool in_range = low >= key.min && low <= key.max;
        const std::uint8_t stored = static_cast<std::uint8_t>(in_range ? low : key.fallback);
        (key.field == SettingField::fade_in_speed ? settings_.fade_in_speed
                                                  : settings_.fade_out_speed) = stored;
        const std::string fallback = std::to_string(key.fallback);
        const std::string range = range_text(key);
        if (report_no_digits(key, value, n, fallback,
                             or_meant(key, value, i18n::tr("write a number from {1}", {range})),
                             number)) {
            return;
        }
        if (report_stop(key, value, n, std::to_string(stored), number) ||
            (n.value >= key.min && n.value <= key.max)) {
            return;
        }
        std::string shown = std::string(key.name) + " = " + in_quotes(value);
        if (in_range) {
            add(number, Severity::warning,
                i18n::tr("{1} is outside {2}; the plugin keeps it modulo 256, so it becomes {3}",
                         {shown, range, std::to_string(stored)}),
                "speed-range");
        } else {
            add(number, Severity::warning,
                i18n::tr("{1} is outside {2}: it becomes {3}", {shown, range, fallback}), "speed-range");
        }
    }

    void apply_offset(const Key& key, std::string_view value, int number) {
        ParsedNumber n = parse_unsigned(value, 10);
        const std::uint32_t bytes = n.value * bytes_per_row; // modulo 2^32, as the plugin's shift
        const std::uint32_t stored =
            bytes > key.max * bytes_per_row ? key.fallback * bytes_per_row : bytes;
        settings_.y_offset = stored;
        const std::string fallback = std::to_string(key.fallback);
        if (report_no_digits(key, value, n, fallback,
                             or_meant(key, value,
                                      i18n::tr("write a number of rows from {1}", {range_text(key)})),
                             number)) {
            return;
        }
        const std::string becomes =
            stored == 0 ? i18n::tr("0 (the top of the screen)") : rows_text(stored / bytes_per_row);
        if (report_stop(key, value, n, becomes, number) || n.value <= key.max) {
            return;
        }
        const std::string shown = std::string(key.name) + " = " + in_quotes(value);
        const std::string most = std::to_string(key.max);
        if (n.negative) {
            add(number, Severity::warning,
                i18n::tr("{1} has a '-' sign: the plugin reads it as {2} rows, more than {3}, so it "
                         "becomes {4}; write a number of rows from {5}",
                         {shown, std::to_string(n.value), most, becomes, range_text(key)}),
                "offset-range");
        } else if (stored != 0) {
            add(number, Severity::warning,
                i18n::tr("{1} is more than {2} rows, and in bytes ({3} a row) it passes 32 bits: the "
                         "plugin's count wraps around, and it becomes {4}",
                         {shown, most, std::to_string(bytes_per_row), becomes}),
                "offset-range");
        } else {
            add(number, Severity::warning,
                i18n::tr("{1} is more than {2} rows: it becomes {3}", {shown, most, becomes}),
                "offset-range");
        }
    }

    void report_overridden() {
        std::map<const Key*, int> last;
        for (const Assignment& a : assignments_) {
            last[a.key] = a.line;
        }
        for (const Assignment& a : assignments_) {
            int winner = last[a.key];
            if (winner != a.line) {
                add(a.line, Severity::warning,
                    i18n::tr("{1} is set again on line {2}, and the last one wins: this line has "
                             "no effect",
                             {a.key->name, std::to_string(winner)}),
                    "overridden-key");
            }
        }
    }

    const DataFile& file_;
    SettingsModel settings_;
    std::vector<Assignment> assignments_;
};

} // namespace

std::string meant_number(const SettingKey& key, std::string_view value) {
    if (!value.empty() && value.back() == '\r')
        value.remove_suffix(1);
    const int base = key.kind == SettingKind::color ? 16 : 10;
    std::string ascii;
    int digits = 0;
    for (const Utf8Char& c : Utf8Chars(value)) {
        if (c.valid && (c.code_point == ' ' || c.code_point == '\t')) {
            ascii += static_cast<char>(c.code_point); // the plugin's reader drops them
            continue;
        }
        char d = full_width_digit(c, base);
        if (d == 0 && c.valid && c.code_point < 0x80)
            d = static_cast<char>(c.code_point);
        const bool of_base = (d >= '0' && d <= '9') ||
                             (base == 16 && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')));
        if (!of_base)
            return ""; // a sign, a letter, a number in other words: which one is the author's
        ascii += d;
        ++digits;
    }
    if (key.kind == SettingKind::color)
        return digits == 8 ? ascii : "";
    const ParsedNumber n = parse_unsigned(ascii, 10);
    return !n.overflow && n.value >= key.min && n.value <= key.max ? ascii : "";
}

SettingsModel check_settings(const DataFile& file, std::vector<Finding>& findings) {
    return SettingsChecker(file, findings).run();
}

SettingsReading read_settings(const DataFile& file) {
    std::vector<Finding> findings;
    SettingsChecker checker(file, findings);
    SettingsReading reading;
    reading.settings = checker.run();
    reading.lines = checker.last_lines();
    return reading;
}

} // namespace checker
