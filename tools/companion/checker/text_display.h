// Showing file bytes to a person: UTF-8 decoding, escapes for invisible bytes, character names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace checker {

// One character of a text as UTF-8 reads it; an invalid byte is a character of its own.
struct Utf8Char {
    std::uint32_t code_point = 0; // the byte itself when !valid
    std::size_t offset = 0;
    std::size_t length = 1;
    bool valid = true;
};

// The character that starts at byte at (at < text.size()); the next one starts at its length.
Utf8Char utf8_at(std::string_view text, std::size_t at);

// The characters of a text one by one, decoded as the loop comes to them: what a loop over a
// whole line or file should walk, as it takes no memory and stops where the loop does.
class Utf8Chars {
  public:
    explicit Utf8Chars(std::string_view text) : text_(text) {}

    class iterator {
      public:
        iterator(std::string_view text, std::size_t at) : text_(text), at_(at) {
            if (at_ < text_.size()) {
                char_ = utf8_at(text_, at_);
            }
        }
        const Utf8Char& operator*() const { return char_; }
        iterator& operator++() {
            at_ += char_.length;
            if (at_ < text_.size()) {
                char_ = utf8_at(text_, at_);
            }
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

      private:
        std::string_view text_;
        std::size_t at_;
        Utf8Char char_;
    };

    iterator begin() const { return {text_, 0}; }
    iterator end() const { return {text_, text_.size()}; }

  private:
    std::string_view text_;
};

// Every character of the text; for a short text (a line, a value), as a whole file would take
// 32 bytes a byte: walk a file with utf8_at.
std::vector<Utf8Char> decode_utf8(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The text between double quotes, every character that a terminal would not show as itself
// written as an escape, so that what is quoted is exactly what the file holds:
//   \r \t \0       carriage return, tab, NUL
//   \xNN          any other control byte (00-1F, 7F) and a byte that is not UTF-8
//   \u{XXXX}      an invisible or space-like character (C1 controls, no-break and zero-width
//                 spaces, direction marks, the byte-order mark U+FEFF, ...)
//   \\ \"         a backslash and a double quote
std::string in_quotes(std::string_view text);

// The same escapes without the quotes: the double quote stays as it is.
std::string printable(std::string_view text);

// The last few characters of a text behind "…", or the whole text when it is that short.
std::string ending(std::string_view text, std::size_t characters);

// The first few characters of a text followed by "…", or the whole text when it is that short.
std::string beginning(std::string_view text, std::size_t characters);

// A character that shows as nothing or as a plain space though it is not one (the \u{XXXX}
// escapes above).
bool is_invisible(std::uint32_t code_point);

// The ASCII character a full-width form stands for to a reader ('０'-'９', '［', '］', and the
// lenticular brackets '【' '】' for '[' ']'), or 0 for any other character.
char ascii_lookalike(std::uint32_t code_point);

// "U+6F22 漢", "U+000D (carriage return)", "U+00A0 (no-break space)", "byte 0xFF (not UTF-8)".
std::string describe_char(const Utf8Char& c, std::string_view text);

// A finding's words for a character is_invisible() holds: "an invisible character, U+200B
// (invisible)"; the no-break space shows as a space, so it is not called invisible: "a
// character that looks like a space but is not one to the plugin, U+00A0 (no-break space)".
std::string hidden_character(const Utf8Char& c, std::string_view text);

// The first invisible character of the text in hidden_character's words, or "".
std::string first_invisible(std::string_view text);

} // namespace checker
