// strtoul as the GNU C library does it for a 32-bit unsigned long: leading white space, an
// optional sign (a minus negates the result modulo 2^32), "0x"/"0X" for base 16 or 0, a leading
// 0 meaning octal for base 0, saturation at the maximum on overflow, and the end pointer rules
// ("0x" with no hex digit after it converts the 0 and ends at the x). No errno exists here.
// Only 32-bit arithmetic: the overflow test divides by the base once, never a 64-bit value.
#include "platform/psp/libc/console_libc.h"

namespace {

constexpr console_ulong ulong_max = ~console_ulong{0};

bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Value of c as a digit of any base up to 36, or 36 for a character that is none.
int digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    char u = upper(c);
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return 36;
}

} // namespace

extern "C" console_ulong CONSOLE_LIBC(strtoul)(const char* text, char** end, int base) {
    if (base < 0 || base == 1 || base > 36)
        return 0; // the end pointer is left alone, as the GNU library does
    const char* s = text;
    while (is_space(*s))
        ++s;
    bool negative = false;
    if (*s == '-' || *s == '+')
        negative = *s++ == '-';
    if (*s == '0' && (base == 0 || base == 16) && upper(s[1]) == 'X') {
        s += 2;
        base = 16;
    } else if (base == 0) {
        base = *s == '0' ? 8 : 10;
    }
    const char* digits = s;
    const auto b = static_cast<console_ulong>(base);
    const console_ulong cutoff = ulong_max / b;
    const console_ulong cutlim = ulong_max % b;
    console_ulong value = 0;
    bool overflow = false;
    for (int d; (d = digit_value(*s)) < base; ++s) {
        const auto digit = static_cast<console_ulong>(d);
        if (value > cutoff || (value == cutoff && digit > cutlim))
            overflow = true;
        else
            value = value * b + digit;
    }
    if (s == digits) {
        if (end != nullptr) {
            bool bare_prefix = digits - text >= 2 && upper(digits[-1]) == 'X' && digits[-2] == '0';
            *end = const_cast<char*>(bare_prefix ? digits - 1 : text);
        }
        return 0;
    }
    if (end != nullptr)
        *end = const_cast<char*>(s);
    if (overflow)
        return ulong_max;
    return negative ? -value : value;
}
