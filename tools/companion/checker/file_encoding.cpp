// Telling UTF-16 and Shift-JIS files from UTF-8 ones by their bytes.
#include "tools/companion/checker/file_encoding.h"

#include "tools/companion/i18n/words.h"

#include <cstdint>

#include "tools/companion/checker/text_display.h"

namespace checker {

namespace {

// Every code unit pairs up (surrogates), and the text holds no control character other than
// the line ends and tabs a text file has: random binary data rarely passes.
bool reads_as_utf16(std::string_view bytes, bool little_endian, std::size_t start) {
    bool pending_high = false;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i + (little_endian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (little_endian ? 1 : 0)]);
        const std::uint32_t unit = (std::uint32_t{hi} << 8) | lo;
        if (pending_high) {
            if (unit < 0xDC00 || unit > 0xDFFF) {
                return false;
            }
            pending_high = false;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pending_high = true;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit < 0x20 && unit != '\n' && unit != '\r' && unit != '\t') {
            return false;
        }
    }
    return !pending_high && (bytes.size() - start) % 2 == 0;
}

// UTF-16 without a byte-order mark: ASCII characters leave a NUL in every other byte, on one
// side only.
bool looks_like_bare_utf16(std::string_view bytes, bool& little_endian) {
    if (bytes.size() < 4 || bytes.size() % 2 != 0) {
        return false;
    }
    std::size_t nul_even = 0;
    std::size_t nul_odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            ++(i % 2 == 0 ? nul_even : nul_odd);
        }
    }
    const std::size_t pairs = bytes.size() / 2;
    little_endian = nul_odd > nul_even;
    const std::size_t more = little_endian ? nul_odd : nul_even;
    const std::size_t fewer = little_endian ? nul_even : nul_odd;
    return more * 4 >= pairs && fewer * 8 <= more && reads_as_utf16(bytes, little_endian, 0);
}

bool reads_as_shift_jis(std::string_view bytes) {
    std::size_t double_byte = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            continue; // ASCII, half-width katakana
        }
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) || i + 1 == bytes.size()) {
            return false;
        }
        const auto t = static_cast<unsigned char>(bytes[++i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) {
            return false;
        }
        ++double_byte;
    }
    return double_byte > 0;
}

} // namespace

FileEncoding detect_encoding(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE" && reads_as_utf16(bytes, true, 2)) {
        return {TextEncoding::utf16_le, true};
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF" && reads_as_utf16(bytes, false, 2)) {
        return {TextEncoding::utf16_be, true};
    }
    if (bool little = false; looks_like_bare_utf16(bytes, little)) {
        return {little ? TextEncoding::utf16_le : TextEncoding::utf16_be, false};
    }
    if (!is_valid_utf8(bytes) && reads_as_shift_jis(bytes)) {
        return {TextEncoding::shift_jis, false};
    }
    return {};
}

std::string encoding_name(const FileEncoding& encoding) {
    switch (encoding.encoding) {
    case TextEncoding::utf16_le:
    case TextEncoding::utf16_be:
        if (encoding.encoding == TextEncoding::utf16_le) {
            return encoding.byte_order_mark ? i18n::tr("UTF-16 (little-endian, with a byte-order mark)")
                                            : i18n::tr("UTF-16 (little-endian, without a byte-order mark)");
        }
        return encoding.byte_order_mark ? i18n::tr("UTF-16 (big-endian, with a byte-order mark)")
                                        : i18n::tr("UTF-16 (big-endian, without a byte-order mark)");
    case TextEncoding::shift_jis:
        return "Shift-JIS";
    case TextEncoding::utf8:
        break;
    }
    return "UTF-8";
}

} // namespace checker
