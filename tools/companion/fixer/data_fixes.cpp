// The byte-level mends; the conversion of encodings is glibc's iconv, not tables of our own.
#include "tools/companion/fixer/data_fixes.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "content/settings_keys.h"
#include "tools/companion/checker/settings_check.h"
#include "tools/companion/checker/text_display.h"

namespace fixer {

bool can_fix(std::string_view rule) {
    return rule == "utf16-file" || rule == "shift-jis-file" || rule == "cr-line-ends" ||
           rule == "lone-cr" || rule == "invisible-before-star" || rule == "invisible-in-value" ||
           rule == "unknown-key" || rule == "day-tag-unread" || rule == "not-an-entry" ||
           rule == "full-width-star" || rule == "no-digits" || rule == "number-ends-early" ||
           rule == "colour-too-short";
}

bool shows_as_space(std::uint32_t cp) {
    return cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F;
}

namespace {

bool hidden(const checker::Utf8Char& c) {
    return c.valid && checker::is_invisible(c.code_point) && !shows_as_space(c.code_point);
}

// The ASCII character a full-width digit, bracket, slash or asterisk is written for, or 0. The
// lenticular brackets a reader may take for a tag's are left: they may be the author's own.
char full_width_ascii(const checker::Utf8Char& c) {
    if (!c.valid)
        return 0;
    if (c.code_point == 0xFF0A)
        return '*';
    return c.code_point >= 0xFF00 ? checker::ascii_lookalike(c.code_point) : 0;
}

// A character a reader takes for a blank: those that show as a space, and the ideographic one.
bool looks_blank(const checker::Utf8Char& c) {
    return c.valid && (shows_as_space(c.code_point) || c.code_point == 0x3000);
}

// The text without the look-alike blanks at its two ends (its ASCII ones are the plugin's to
// skip, those inside it the author's: "1 00" may be 1 or 100); nullopt when there are none.
std::optional<std::string> without_edge_blanks(std::string_view text) {
    std::size_t first = text.size();
    std::size_t last = 0;
    for (const checker::Utf8Char& c : checker::Utf8Chars(text)) {
        if (!looks_blank(c)) {
            first = std::min(first, c.offset);
            last = c.offset + c.length;
        }
    }
    if (first == text.size())
        return std::nullopt;
    if (first == 0 && last == text.size())
        return std::nullopt;
    return std::string(text.substr(first, last - first));
}

// The text without its invisible characters, or nullopt when it has none.
std::optional<std::string> without_hidden(std::string_view text) {
    std::string out;
    bool dropped = false;
    for (const checker::Utf8Char& c : checker::Utf8Chars(text)) {
        if (hidden(c))
            dropped = true;
        else
            out += text.substr(c.offset, c.length);
    }
    return dropped ? std::optional<std::string>(out) : std::nullopt;
}

// The line's start read as a person reads it, invisible characters left out and full-width ones
// written in ASCII, for as many ASCII
// characters as form fits; the line with that start written in them, when it matches form ('9'
// for a digit) and something was left out.
std::optional<std::string> read_start(std::string_view line, std::string_view form) {
    std::string read;
    bool dropped = false;
    for (const checker::Utf8Char& c : checker::Utf8Chars(line)) {
        if (hidden(c)) {
            dropped = true;
            continue;
        }
        const char want = form[read.size()];
        const char ascii = c.valid && c.code_point < 0x80 ? static_cast<char>(c.code_point)
                                                          : full_width_ascii(c);
        const bool fits = want == '9' ? ascii >= '0' && ascii <= '9' : ascii == want;
        if (!fits)
            return std::nullopt;
        dropped = dropped || ascii != static_cast<char>(c.code_point);
        read += ascii;
        if (read.size() == form.size()) {
            if (!dropped)
                return std::nullopt;
            return read + std::string(line.substr(c.offset + c.length));
        }
    }
    return std::nullopt;
}

} // namespace

std::string mend_line(std::string_view text, int line,
                      std::optional<std::string> (*mend)(std::string_view)) {
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        start = text.find('\n', start);
        if (start == std::string_view::npos)
            return std::string(text);
        ++start;
    }
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::optional<std::string> mended = mend(text.substr(start, end - start));
    if (!mended)
        return std::string(text);
    return std::string(text.substr(0, start)) + *mended + std::string(text.substr(end));
}

std::string mend_lines(std::string_view text, const std::vector<int>& lines,
                       std::optional<std::string> (*mend)(std::string_view), std::vector<int>& unmended) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;  // of line `number`, as mend_line counts lines
    int number = 1;
    bool beyond = false;    // no line feed left: the lines after are not in the text
    std::size_t copied = 0; // the text before this is in out
    int last = 0;
    for (int line : lines) {
        if (line <= last) {
            continue; // a second finding of the rule on a line already mended or left
        }
        last = line;
        while (!beyond && number < line) {
            const std::size_t feed = text.find('\n', start);
            if (feed == std::string_view::npos) {
                beyond = true;
                break;
            }
            start = feed + 1;
            ++number;
        }
        if (beyond || number != line) {
            unmended.push_back(line);
            continue;
        }
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view was = text.substr(start, end - start);
        const std::optional<std::string> mended = mend(was);
        if (!mended || *mended == was) {
            unmended.push_back(line);
            continue;
        }
        out.append(text.substr(copied, start - copied));
        out += *mended;
        copied = end;
    }
    out.append(text.substr(copied));
    return out;
}

std::optional<std::string> mend_settings_key(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // A key has no blank in it: a look-alike one anywhere, beside an invisible one, is not meant.
    std::string key;
    for (const checker::Utf8Char& c : checker::Utf8Chars(line.substr(0, equals)))
        if (!hidden(c) && !looks_blank(c))
            key += line.substr(c.offset, c.length);
    if (key.size() == equals)
        return std::nullopt;
    for (const SettingKey& k : setting_keys)
        if (key == k.name)
            return key + std::string(line.substr(equals));
    return std::nullopt;
}

namespace {

// A settings line with its value (behind the first '=', before a Windows line end) mended, or
// nullopt when it has no '=' or mend makes nothing of the value.
template <typename Mend>
std::optional<std::string> with_value(std::string_view line, const Mend& mend) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string_view value = line.substr(equals + 1);
    const bool cr = !value.empty() && value.back() == '\r';
    if (cr)
        value.remove_suffix(1);
    const std::optional<std::string> mended = mend(value);
    if (!mended)
        return std::nullopt;
    return std::string(line.substr(0, equals + 1)) + *mended + (cr ? "\r" : "");
}

} // namespace

std::optional<std::string> mend_settings_value(std::string_view line) {
    return with_value(line, [](std::string_view value) -> std::optional<std::string> {
        const std::optional<std::string> visible = without_hidden(value);
        const std::optional<std::string> trimmed = without_edge_blanks(visible ? *visible : value);
        return trimmed ? trimmed : visible;
    });
}

std::optional<std::string> mend_day_tag(std::string_view line) {
    std::optional<std::string> mended = read_start(line, "[99]");
    if (!mended)
        return std::nullopt;
    const int day = ((*mended)[1] - '0') * 10 + ((*mended)[2] - '0');
    return day >= 1 && day <= 31 ? mended : std::nullopt;
}

std::optional<std::string> mend_countdown_date(std::string_view line) {
    return read_start(line, "[99/99]");
}

std::optional<std::string> mend_full_width_star(std::string_view line) {
    return read_start(line, "*");
}

std::optional<std::string> mend_full_width_digits(std::string_view line) {
    // The key as the plugin's reader leaves it, its blanks dropped.
    std::string name;
    for (char c : line.substr(0, line.find('=')))
        if (c != ' ' && c != '\t')
            name += c;
    const SettingKey* key = nullptr;
    for (const SettingKey& k : setting_keys)
        if (name == k.name)
            key = &k;
    if (key == nullptr)
        return std::nullopt;
    return with_value(line, [key](std::string_view value) -> std::optional<std::string> {
        const std::optional<std::string> trimmed = without_edge_blanks(value);
        const std::string kept = trimmed ? *trimmed : std::string(value);
        // The checker's own reading of what was meant, so that the mend writes what it said.
        const std::string meant = checker::meant_number(*key, kept);
        if (meant.empty() || (!trimmed && meant == value))
            return std::nullopt; // a number in other words, or out of range: the author's to say
        return meant;
    });
}

std::optional<std::string> to_utf8(std::string_view bytes, checker::TextEncoding encoding) {
    const char* from = encoding == checker::TextEncoding::utf16_le   ? "UTF-16LE"
                       : encoding == checker::TextEncoding::utf16_be ? "UTF-16BE"
                       : encoding == checker::TextEncoding::shift_jis ? "CP932"
                                                                      : nullptr;
    if (from == nullptr) {
        return std::string(bytes);
    }
    // The byte-order mark is the encoding's, not the text's: UTF-16LE/BE would keep it as U+FEFF.
    if (encoding != checker::TextEncoding::shift_jis && bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            bytes.remove_prefix(2);
        }
    }
    iconv_t cd = ::iconv_open("UTF-8", from);
    // The web build's libc knows Shift-JIS only by its standard name, without Microsoft's
    // additions (the NEC and IBM rows).
    if (cd == reinterpret_cast<iconv_t>(-1) && encoding == checker::TextEncoding::shift_jis) {
        cd = ::iconv_open("UTF-8", "SHIFT_JIS");
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string in(bytes);
    std::vector<char> out(in.size() * 2 + 16); // UTF-16 unit -> at most 3 bytes; SJIS 2 -> 3
    char* in_p = in.data();
    std::size_t in_left = in.size();
    char* out_p = out.data();
    std::size_t out_left = out.size();
    const std::size_t done = ::iconv(cd, &in_p, &in_left, &out_p, &out_left);
    const bool flushed = ::iconv(cd, nullptr, nullptr, &out_p, &out_left) != static_cast<std::size_t>(-1);
    ::iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || !flushed || in_left != 0) {
        return std::nullopt;
    }
    return std::string(out.data(), static_cast<std::size_t>(out_p - out.data()));
}

std::string drop_invisible_before_star(std::string_view text, int line) {
    // The same reading as a full-width '*': the invisible characters in front of it left out.
    return mend_line(text, line, mend_full_width_star);
}

// Each of these rules also names what only the author can mend (a one-digit tag, a key that is
// no key's typo): a line its mend cannot read as what was meant stays theirs.
const LineMendRule line_mends[] = {
    {"unknown-key", mend_settings_key},
    {"invisible-in-value", mend_settings_value},
    {"day-tag-unread", mend_day_tag},
    {"not-an-entry", mend_countdown_date},
    {"full-width-star", mend_full_width_star},
    {"no-digits", mend_full_width_digits},
    {"number-ends-early", mend_full_width_digits},
    {"colour-too-short", mend_full_width_digits},
};
const std::size_t line_mend_count = sizeof line_mends / sizeof line_mends[0];

bool changes_file(std::string_view rule, int line, std::string_view bytes) {
    if (rule == "utf16-file" || rule == "shift-jis-file" || rule == "cr-line-ends" || rule == "lone-cr")
        return true;
    if (checker::detect_encoding(bytes).encoding != checker::TextEncoding::utf8)
        return false;
    if (rule == "invisible-before-star")
        return drop_invisible_before_star(bytes, line) != bytes;
    for (const LineMendRule& m : line_mends)
        if (rule == m.rule)
            return mend_line(bytes, line, m.mend) != bytes;
    return false;
}

std::string lone_cr_to_lf(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r' && (i + 1 == out.size() || out[i + 1] != '\n')) {
            out[i] = '\n';
        }
    }
    return out;
}

} // namespace fixer
