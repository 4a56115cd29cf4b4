// The mends of one data file's bytes that a finding names, each mechanical and keeping what the
// author meant: the text as the editor showed it, read by the plugin the same way.
#pragma once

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

// Every carriage return with no line feed behind it made a line feed; CR LF kept as it is.
std::string lone_cr_to_lf(std::string_view text);

} // namespace fixer
