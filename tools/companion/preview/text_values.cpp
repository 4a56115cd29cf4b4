// Reading command-line and scenario values; nothing here throws.
#include "tools/companion/preview/text_values.h"

#include <cctype>
#include <ctime>

namespace {

bool all_digits(const std::string& text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!std::isdigit(c))
            return false;
    return true;
}

bool is_leap(long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

long days_in(long year, long month) {
    constexpr long days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month];
}

// Splits "a<sep>b<sep>c" into three digit fields of the given widths.
bool three_fields(const std::string& text, char sep, int w0, int w1, int w2, long out[3]) {
    const int widths[3] = {w0, w1, w2};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find(sep, pos) : text.size();
        if (end == std::string::npos)
            return false;
        const std::string field = text.substr(pos, end - pos);
        if (static_cast<int>(field.size()) != widths[i] || !all_digits(field))
            return false;
        out[i] = std::stol(field);
        pos = end + 1;
    }
    return true;
}

} // namespace

bool parse_seconds(const std::string& text, std::uint64_t& microseconds) {
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (!all_digits(whole) || whole.size() > 9 || fraction.size() > 6 ||
        (dot != std::string::npos && !all_digits(fraction)))
        return false;
    std::uint64_t us = std::stoull(whole) * 1000000;
    std::uint64_t scale = 100000;
    for (char c : fraction) {
        us += static_cast<std::uint64_t>(c - '0') * scale;
        scale /= 10;
    }
    microseconds = us;
    return true;
}

bool parse_date_time(const std::string& date, const std::string& time, ScePspDateTime& out) {
    long d[3], t[3] = {0, 0, 0};
    if (!three_fields(date, '-', 4, 2, 2, d) || d[1] < 1 || d[1] > 12 || d[2] < 1 ||
        d[2] > days_in(d[0], d[1]) || d[0] < 1)
        return false;
    // The seconds may carry a fraction of up to six digits: HH:MM:SS.ffffff
    const std::size_t dot = time.find('.');
    std::uint64_t fraction_us = 0;
    if (dot != std::string::npos &&
        (dot + 1 == time.size() || !parse_seconds("0" + time.substr(dot), fraction_us)))
        return false;
    if (!time.empty() && (!three_fields(time.substr(0, dot), ':', 2, 2, 2, t) || t[0] > 23 ||
                          t[1] > 59 || t[2] > 59))
        return false;
    out = ScePspDateTime{static_cast<std::uint16_t>(d[0]),
                         static_cast<std::uint16_t>(d[1]),
                         static_cast<std::uint16_t>(d[2]),
                         static_cast<std::uint16_t>(t[0]),
                         static_cast<std::uint16_t>(t[1]),
                         static_cast<std::uint16_t>(t[2]),
                         static_cast<std::uint32_t>(fraction_us)};
    return true;
}

bool parse_rgb(const std::string& text, std::uint32_t& color) {
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6)
        return false;
    for (unsigned char c : hex)
        if (!std::isxdigit(c))
            return false;
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    color = 0xFF000000u | (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    return true;
}

bool parse_int(const std::string& text, long min, long max, long& value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (!all_digits(digits) || digits.size() > 9)
        return false;
    const long v = negative ? -std::stol(digits) : std::stol(digits);
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

ScePspDateTime host_local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ScePspDateTime{static_cast<std::uint16_t>(local.tm_year + 1900),
                          static_cast<std::uint16_t>(local.tm_mon + 1),
                          static_cast<std::uint16_t>(local.tm_mday),
                          static_cast<std::uint16_t>(local.tm_hour),
                          static_cast<std::uint16_t>(local.tm_min),
                          static_cast<std::uint16_t>(local.tm_sec),
                          0};
}
