// What a data file is written in when it is not UTF-8 text: UTF-16 (with or without its
// byte-order mark) or Shift-JIS. The plugin reads every file as UTF-8 bytes, so such a file is
// read otherwise than its editor shows it.
#pragma once

#include <string>
#include <string_view>

namespace checker {

enum class TextEncoding {
    utf8, // or plain ASCII, or bytes of no known encoding
    utf16_le,
    utf16_be,
    shift_jis, // not UTF-8, and every byte fits Shift-JIS with at least one two-byte character
};

struct FileEncoding {
    TextEncoding encoding = TextEncoding::utf8;
    bool byte_order_mark = false; // UTF-16's FF FE or FE FF at the start
};

FileEncoding detect_encoding(std::string_view bytes);

// "UTF-16 (little-endian, with a byte-order mark)", "Shift-JIS".
std::string encoding_name(const FileEncoding& encoding);

} // namespace checker
