// The byte-level mends; the conversion of encodings is glibc's iconv, not tables of our own.
#include "tools/companion/fixer/data_fixes.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "tools/companion/checker/text_display.h"

namespace fixer {

bool can_fix(std::string_view rule) {
    return rule == "utf16-file" || rule == "shift-jis-file" || rule == "cr-line-ends" ||
           rule == "lone-cr" || rule == "invisible-before-star";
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
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        start = text.find('\n', start);
        if (start == std::string_view::npos)
            return std::string(text);
        ++start;
    }
    std::size_t star = start;
    for (const checker::Utf8Char& c : checker::Utf8Chars(text.substr(start))) {
        const std::uint32_t cp = c.code_point;
        const bool shows_as_space = cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F ||
                                    cp == 0x205F;
        if (!c.valid || !checker::is_invisible(cp) || shows_as_space)
            break;
        star = start + c.offset + c.length;
    }
    if (star == start || star >= text.size() || text[star] != '*')
        return std::string(text);
    return std::string(text.substr(0, start)) + std::string(text.substr(star));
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
