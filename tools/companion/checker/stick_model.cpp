// The day's list as the loaders build it, worked out from the model.
#include "tools/companion/checker/stick_model.h"

#include <cstdio>
#include <map>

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

CountdownIndex index_countdown(const CountdownModel& countdown) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> group_of;
    CountdownIndex index;
    for (std::size_t i = 0; i < countdown.entries.size(); ++i) {
        const CountdownEntry& e = countdown.entries[i];
        auto [it, added] = group_of.try_emplace({e.month, e.day}, index.groups.size());
        if (added) {
            index.groups.push_back({i, {}});
        }
        index.groups[it->second].second.push_back(i);
    }
    return index;
}

namespace {

// The groups whose entries show on the date.
std::vector<const std::vector<std::size_t>*> groups_on(const StickModel& model,
                                                       const CountdownIndex& index,
                                                       const Date& date) {
    std::vector<const std::vector<std::size_t>*> shown;
    std::string message;
    for (const auto& [first, entries] : index.groups) {
        if (countdown_message(model.countdown.entries[first], date, message)) {
            shown.push_back(&entries);
        }
    }
    return shown;
}

} // namespace

void each_appended(const StickModel& model, const CountdownIndex& index, const Date& date,
                   const std::function<bool(const SourcedMessage&, bool countdown)>& take,
                   AppendedFrom from) {
    const MonthFileModel& month = model.months[static_cast<std::size_t>(date.month)];
    if (from != AppendedFrom::countdown_file) {
        for (std::size_t i : month.day_entries[static_cast<std::size_t>(date.day)]) {
            const MonthEntry& entry = month.entries[i];
            if (!take({entry.text, month.path, entry.line}, false)) {
                return;
            }
        }
    }
    if (from == AppendedFrom::month_file) {
        return;
    }
    // The shown groups merged back into file order, one entry at a time.
    const auto shown = groups_on(model, index, date);
    std::vector<std::size_t> at(shown.size(), 0);
    for (;;) {
        std::size_t best = shown.size();
        for (std::size_t g = 0; g < shown.size(); ++g) {
            if (at[g] < shown[g]->size() &&
                (best == shown.size() || (*shown[g])[at[g]] < (*shown[best])[at[best]])) {
                best = g;
            }
        }
        if (best == shown.size()) {
            return;
        }
        const CountdownEntry& entry = model.countdown.entries[(*shown[best])[at[best]++]];
        std::string message;
        countdown_message(entry, date, message);
        if (!take({message, model.countdown.path, entry.line}, true)) {
            return;
        }
    }
}

std::size_t month_appended_count(const StickModel& model, const Date& date) {
    return model.months[static_cast<std::size_t>(date.month)]
        .day_entries[static_cast<std::size_t>(date.day)]
        .size();
}

std::size_t countdown_appended_count(const StickModel& model, const CountdownIndex& index,
                                     const Date& date) {
    std::size_t count = 0;
    for (const std::vector<std::size_t>* group : groups_on(model, index, date)) {
        count += group->size();
    }
    return count;
}

std::vector<std::string> messages_on(const StickModel& model, const CountdownIndex& index,
                                     const Date& date) {
    std::vector<std::string> list;
    each_appended(model, index, date, [&](const SourcedMessage& m, bool) {
        if (list.empty() && m.text.empty()) {
            return true; // an empty text on an empty list is overwritten by the next one
        }
        list.push_back(m.text);
        return list.size() < static_cast<std::size_t>(max_messages);
    });
    return list;
}

std::vector<std::string> messages_on(const StickModel& model, const Date& date) {
    return messages_on(model, index_countdown(model.countdown), date);
}

} // namespace checker
