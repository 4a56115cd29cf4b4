// The unsigned number parse on 32 bits.
#include "tools/companion/checker/number_parse.h"

namespace checker {

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 99;
}

bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

ParsedNumber parse_unsigned(std::string_view text, int base) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    ParsedNumber out;
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    // "0x" is a prefix only when a hex digit follows; otherwise the 0 alone is the number.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X') && digit_value(text[i + 2]) < 16) {
        i += 2;
    }
    std::uint64_t value = 0;
    while (i < text.size() && digit_value(text[i]) < base) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit_value(text[i]));
        if (value > 0xFFFFFFFFu) {
            out.overflow = true;
            value = 0xFFFFFFFFu + 1ull; // stays above the limit for the rest of the digits
        }
        ++out.digits;
        ++i;
    }
    out.end = i;
    if (out.digits == 0) {
        out.negative = false;
        return out;
    }
    if (out.overflow) {
        out.value = 0xFFFFFFFFu;
        return out;
    }
    auto v = static_cast<std::uint32_t>(value);
    out.value = out.negative ? static_cast<std::uint32_t>(0u - v) : v;
    return out;
}

} // namespace checker
