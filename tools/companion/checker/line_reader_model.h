// How the plugin's line reader sees a settings or countdown file: which lines are comments,
// and the cleaned text each remaining line hands to its handler. Lines are numbered the way
// an editor numbers them, so findings point at the right place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace checker {

// A line of the file as an editor shows it, without its line feed.
struct RawLine {
    int number = 0;         // 1-based
    std::size_t offset = 0; // of its first byte in the file
    std::string_view bytes; // views the file's bytes
};

std::vector<RawLine> split_raw_lines(std::string_view file);

struct ReaderLine {
    RawLine raw;
    bool comment = false;  // '#' in the first byte: never handed over
    bool handled = false;  // handed to the line handler
    bool too_long = false; // more cleaned bytes than the line buffer holds
    std::string cleaned;   // what the handler sees, up to a NUL; empty when not handled
    bool nul = false;      // a NUL byte among the cleaned bytes
    std::string after_nul; // the cleaned bytes behind the first NUL, which no handler sees
};

// Every line of the file, in order, with the reader's verdict.
std::vector<ReaderLine> read_like_line_reader(std::string_view file);

bool is_blank(char c);

// Kept by the reader in front of the first line, where it hides a key or an entry.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// What a byte-order mark does to the first line: it hides `hidden` (a key, "the entry"), or, when
// the line holds nothing to hide, keeps it from being read as a comment or a `line_kind`.
// What a NUL byte does to a line that holds one: the plugin sees the line only up to it, and
// skips a line that starts with one. Empty for a line without NUL bytes.
std::string nul_message(const ReaderLine& line, const std::string& line_kind); // "an entry"

std::string byte_order_mark_message(const std::string& hidden, const std::string& line_kind);

} // namespace checker
