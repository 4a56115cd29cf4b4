// The day's list as the loaders build it, worked out from the model.
#include "tools/companion/checker/stick_model.h"

#include <cstdio>

#include "tools/companion/checker/message_fit.h"

namespace checker {

namespace {

constexpr const char today_before[] = "きょうは ";
constexpr const char today_after[] = " です";
constexpr const char until[] = " まで ";
constexpr const char days_word[] = "日";
constexpr std::uint32_t max_count = 99;

std::string two_digits(std::uint32_t value) {
    std::string out;
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
    return out;
}

} // namespace

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in(int month, int year) {
    if (month == 2 && is_leap_year(year)) {
        return 29;
    }
    return days_in_month[month];
}

std::optional<Date> parse_iso_date(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
        d < 1 || d > days_in(m, y) || y < 1 || y > 9999) {
        return std::nullopt;
    }
    return Date{y, m, d};
}

bool countdown_message(const CountdownEntry& entry, const Date& date, std::string& message) {
    const bool leap = is_leap_year(date.year);
    const std::uint32_t m = entry.month;
    const std::uint32_t d = entry.day;
    if (!leap && m == 2 && d == 29) {
        return false;
    }
    const auto now_month = static_cast<std::uint32_t>(date.month);
    const auto now_day = static_cast<std::uint32_t>(date.day);
    constexpr std::size_t capacity = message_text_bytes - 1;
    std::uint32_t count = 0;
    if (m == now_month) {
        if (d == now_day) {
            std::size_t room = capacity - (sizeof today_before - 1) - (sizeof today_after - 1);
            message = today_before + fit_text(entry.text, room).kept + today_after;
            return true;
        }
        if (d < now_day) {
            return false;
        }
        count = d - now_day;
    } else {
        const std::uint32_t ahead = m > now_month ? m - now_month : m + 12 - now_month;
        if (ahead > 1) {
            return false;
        }
        const std::uint32_t rest_of_month =
            static_cast<std::uint32_t>(days_in(date.month, date.year)) - now_day;
        count = rest_of_month + d;
        if (count < d) {
            return false; // a malformed day made the sum wrap around
        }
    }
    if (count > max_count) {
        return false; // no two-digit form: only malformed days give such counts
    }
    std::size_t room = capacity - (sizeof until - 1) - 2 - (sizeof days_word - 1);
    message = fit_text(entry.text, room).kept + until + two_digits(count) + days_word;
    return true;
}

std::vector<Date> countdown_dates(const CountdownEntry& entry, int year) {
    std::vector<Date> dates;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= days_in(month, year); ++day) {
            std::string message;
            if (countdown_message(entry, {year, month, day}, message)) {
                dates.push_back({year, month, day});
            }
        }
    }
    return dates;
}

std::vector<SourcedMessage> appended_on(const StickModel& model, const Date& date) {
    std::vector<SourcedMessage> out;
    const MonthFileModel& month = model.months[static_cast<std::size_t>(date.month)];
    for (std::size_t index : month.day_entries[static_cast<std::size_t>(date.day)]) {
        const MonthEntry& entry = month.entries[index];
        out.push_back({entry.text, month.path, entry.line});
    }
    for (const CountdownEntry& entry : model.countdown.entries) {
        std::string message;
        if (countdown_message(entry, date, message)) {
            out.push_back({message, model.countdown.path, entry.line});
        }
    }
    return out;
}

std::vector<std::string> messages_on(const StickModel& model, const Date& date) {
    std::vector<std::string> list;
    for (const SourcedMessage& m : appended_on(model, date)) {
        if (list.empty() && m.text.empty()) {
            continue; // an empty text on an empty list is overwritten by the next one
        }
        if (list.size() == static_cast<std::size_t>(max_messages)) {
            break;
        }
        list.push_back(m.text);
    }
    return list;
}

} // namespace checker
