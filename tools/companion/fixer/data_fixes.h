// The mends of one data file's bytes that a finding names, each mechanical and keeping what the
// author meant: the text as the editor showed it, read by the plugin the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/companion/checker/file_encoding.h"

namespace fixer {

// The rules a fix mends, in the order the fixes are made: an encoding first, since the line ends
// can be seen only in the text it decodes to.
bool can_fix(std::string_view rule);

// The text as UTF-8 (without a byte-order mark), converted by iconv from UTF-16 or Shift-JIS
// (Microsoft's form, CP932, which Japanese editors write); nullopt when a byte does not convert.
std::optional<std::string> to_utf8(std::string_view bytes, checker::TextEncoding encoding);

// The line (1-based, counted at line feeds) with the invisible characters in front of its '*'
// taken away, when nothing else stands there: a character that shows as a space (U+00A0, the
// typographic spaces) is a blank the author typed, which is theirs to keep or remove.
std::string drop_invisible_before_star(std::string_view text, int line);

// A character that shows as a space though the plugin does not take it for one (U+00A0, the
// typographic spaces): a blank the author typed, not an invisible one.
bool shows_as_space(std::uint32_t code_point);

// The text with line (1-based, counted at line feeds) replaced by what mend makes of it; the
// text as it was when mend gives nullopt (the line is left for its author).
std::string mend_line(std::string_view text, int line,
                      std::optional<std::string> (*mend)(std::string_view));
// The same for each of `lines` (ascending), in one pass over the text; the lines mend leaves
// are put in `unmended`.
std::string mend_lines(std::string_view text, const std::vector<int>& lines,
                       std::optional<std::string> (*mend)(std::string_view), std::vector<int>& unmended);

// One line's mends, each nullopt when it would not give what a reader of the line sees: a settings
// line whose key, once its invisible characters and look-alike blanks (U+3000, U+00A0, the
// typographic spaces) are gone, is one of the plugin's keys; a settings value without its
// invisible characters and the look-alike blanks at its ends; a day tag, or a countdown's date, that reads as one
// once its invisible characters are gone and its full-width digits, brackets and slash are ASCII.
std::optional<std::string> mend_settings_key(std::string_view line);
std::optional<std::string> mend_settings_value(std::string_view line);
std::optional<std::string> mend_day_tag(std::string_view line);
std::optional<std::string> mend_countdown_date(std::string_view line);
// Full-width characters where the plugin reads ASCII ones: the asterisk that starts an entry, and
// a settings value written in digits only, some of them full-width, or behind a look-alike blank,
// when the plugin then keeps it as written (a speed or an offset in range, a colour of 8 digits).
std::optional<std::string> mend_full_width_star(std::string_view line);
std::optional<std::string> mend_full_width_digits(std::string_view line);

// The rules a line's mend answers, in the order the mends are made, each with its mend.
using LineMend = std::optional<std::string> (*)(std::string_view);
struct LineMendRule {
    const char* rule;
    LineMend mend;
};
extern const LineMendRule line_mends[];
extern const std::size_t line_mend_count;

// Whether the fix of a finding (its rule one can_fix names, at its line) changes the file's
// bytes, without the proof: a line its mend cannot read as what was meant is left for its author,
// and a file that is not yet UTF-8 is converted before its lines are mended.
bool changes_file(std::string_view rule, int line, std::string_view bytes);

// Every carriage return with no line feed behind it made a line feed; CR LF kept as it is.
std::string lone_cr_to_lf(std::string_view text);

} // namespace fixer
