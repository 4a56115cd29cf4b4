// Reading a region's window line and judging it against today.
#include "tools/companion/checker/region_window.h"

#include "tools/companion/i18n/words.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <tuple>

#include "tools/companion/checker/data_file.h"

namespace checker {

namespace {

constexpr char window_prefix[] = "#dayplate window ";

std::string iso(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return text;
}

bool parse_window(std::string_view line, Date& first, Date& last) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const std::string_view prefix = window_prefix;
    if (line.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::string rest(line.substr(prefix.size()));
    char tail = 0;
    if (std::sscanf(rest.c_str(), "%4d-%2d-%2d to %4d-%2d-%2d%c", &first.year, &first.month, &first.day,
                    &last.year, &last.month, &last.day, &tail) != 6) {
        return false;
    }
    for (const Date* d : {&first, &last}) {
        if (d->month < 1 || d->month > 12 || d->day < 1 || d->day > days_in(d->month, d->year)) {
            return false;
        }
    }
    return true;
}

bool earlier(const Date& a, const Date& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The same day a month on, or the month's last day when it has no such day.
Date month_after(const Date& d) {
    Date next{d.month == 12 ? d.year + 1 : d.year, d.month == 12 ? 1 : d.month + 1, d.day};
    if (next.day > days_in(next.month, next.year)) {
        next.day = days_in(next.month, next.year);
    }
    return next;
}

std::string month_file(int month) {
    std::string name = "msg00.txt";
    name[3] = static_cast<char>('0' + month / 10);
    name[4] = static_cast<char>('0' + month % 10);
    return name;
}

std::vector<Finding> findings_of(const std::vector<RegionWindow>& windows, const Date& today) {
    std::vector<Finding> out;
    std::set<std::string> said; // the note names the owner, its country and the window
    for (const RegionWindow& w : windows) {
        const std::string note = stale_region_note(w, today);
        if (note.empty() || !said.insert(note).second) {
            continue;
        }
        out.push_back({w.file, w.line, earlier(w.last, today) ? Severity::warning : Severity::note, note, "stale-region"});
    }
    return out;
}

} // namespace

Date pc_today() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool is_country_code(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

std::string holidays_region_begin_of(std::string_view country) {
    const std::string c(country);
    return "#dayplate holidays " + c + " begin: each holidays " + c +
           " command rewrites the lines down to the end line";
}

std::string holidays_region_end_of(std::string_view country) {
    return "#dayplate holidays " + std::string(country) + " end";
}

std::string holidays_marker_country(std::string_view line, bool begin) {
    if (line == (begin ? holidays_region_begin : holidays_region_end)) {
        return unnamed_holidays_country;
    }
    constexpr std::string_view prefix = "#dayplate holidays ";
    if (line.substr(0, prefix.size()) != prefix) {
        return "";
    }
    const std::string_view code = line.substr(prefix.size(), 2);
    if (!is_country_code(code)) {
        return "";
    }
    return line == (begin ? holidays_region_begin_of(code) : holidays_region_end_of(code)) ? std::string(code) : "";
}

std::string window_line(const Date& first, const Date& last) {
    return window_prefix + iso(first) + " to " + iso(last);
}

std::vector<RegionWindow> region_windows(const std::string& file, const std::string& bytes) {
    std::vector<RegionWindow> out;
    std::size_t start = 0;
    int line = 1;
    const RegionOwner* open = nullptr;
    std::string country;
    static constexpr RegionOwner owners[] = {RegionOwner::calendar_import, RegionOwner::holidays};
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        std::string_view text(bytes.data() + start, stop - start);
        if (open != nullptr) {
            RegionWindow w;
            if (parse_window(text, w.first, w.last)) {
                w.file = file;
                w.line = line;
                w.owner = *open;
                w.country = country;
                out.push_back(w);
            }
            open = nullptr;
        }
        std::string_view bare = text;
        if (!bare.empty() && bare.back() == '\r') {
            bare.remove_suffix(1);
        }
        if (bare == calendar_region_begin) {
            open = &owners[0];
        } else if (country = holidays_marker_country(bare, true); !country.empty()) {
            open = &owners[1];
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
        ++line;
    }
    return out;
}

std::string stale_region_note(const RegionWindow& window, const Date& today) {
    if (!earlier(window.last, month_after(today))) {
        return "";
    }
    const std::string first = i18n::person_date(window.first.year, window.first.month, window.first.day);
    const std::string last = i18n::person_date(window.last.year, window.last.month, window.last.day);
    return window.owner == RegionOwner::holidays
               ? i18n::tr("holidays {1} written for {2} to {3}; run dayplate holidays {1} again",
                          {window.country, first, last})
               : i18n::tr("imported for {1} to {2}; run the import again", {first, last});
}

std::vector<Finding> stale_region_findings(const std::filesystem::path& folder, const Date& today) {
    std::vector<RegionWindow> windows;
    for (int month = 1; month <= 12; ++month) {
        const DataFile f = read_data_file(find_ignoring_case(folder, month_file(month)));
        if (f.readable) {
            for (RegionWindow& w : region_windows(f.path, f.bytes)) {
                windows.push_back(std::move(w));
            }
        }
    }
    return findings_of(windows, today);
}

std::vector<Finding> stale_region_findings(const std::vector<std::pair<std::string, std::string>>& files,
                                           const Date& today) {
    std::vector<RegionWindow> windows;
    for (const auto& [name, bytes] : files) {
        for (RegionWindow& w : region_windows(name, bytes)) {
            windows.push_back(std::move(w));
        }
    }
    return findings_of(windows, today);
}

} // namespace checker
