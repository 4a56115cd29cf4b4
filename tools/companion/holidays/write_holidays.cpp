// Planning the holidays' regions, proving them with the loaders, writing them with the import's
// file-set writer.
#include "tools/companion/holidays/write_holidays.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

#include "runtime/limits.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/file_form_check.h"
#include "tools/companion/checker/month_check.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/holidays/japan_holidays.h"
#include "tools/companion/importer/entry_text.h"
#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/importer/loader_lists.h"
#include "tools/companion/importer/owned_region.h"

namespace holidays {

namespace {

namespace fs = std::filesystem;
using checker::Date;
using checker::Finding;
using checker::Severity;

using importer::holidays_markers;

std::string two_digits(int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string iso_date(const Date& d) {
    return std::to_string(d.year) + "-" + two_digits(d.month) + "-" + two_digits(d.day);
}

std::string month_name(int month) { return "msg" + two_digits(month) + ".txt"; }

bool earlier(const Date& a, const Date& b) {
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day < b.day;
}

int line_number_at(const std::string& bytes, std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string list_text(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& m : list) {
        out += (out.empty() ? "" : ", ") + checker::in_quotes(m);
    }
    return out.empty() ? "no message" : out;
}

// A month file cut around the holidays' region.
struct MonthFile {
    std::string name;
    bool exists = false;
    std::string bytes;
    importer::RegionSplit split;
    // For each day, where the loader reads a tag of that day outside our region, as the
    // checker's model of the file has it; npos where it reads none.
    std::array<std::size_t, 32> user_tag = checker::MonthFileModel{}.read_tag_offset;
    std::string user_bytes() const { return split.before + split.after; }
};

struct PlannedDay {
    Date date;
    std::string text;
};

} // namespace

Date window_last_day(const Date& first, int months) {
    const int month = first.month - 1 + months;
    Date end{first.year + month / 12, month % 12 + 1, first.day};
    if (end.day > checker::days_in(end.month, end.year)) {
        end.day = checker::days_in(end.month, end.year);
        return end; // the window ends with that month's last day
    }
    // The day before the same day of the month.
    if (end.day > 1) {
        --end.day;
    } else {
        end.month = end.month == 1 ? 12 : end.month - 1;
        end.year = end.month == 12 ? end.year - 1 : end.year;
        end.day = checker::days_in(end.month, end.year);
    }
    return end;
}

bool holiday_entries(const HolidaysRequest& request, std::vector<HolidayEntry>& out, std::string& error) {
    if (request.country != "JP") {
        error = "no holidays known for \"" + request.country + "\" (known: JP, Japan's national holidays)";
        return false;
    }
    if (request.months < 1 || request.months > max_window_months) {
        error = "the window is 1 to 12 months: a monthly file's day shows every year";
        return false;
    }
    std::vector<Holiday> days;
    if (!japan_holidays(request.from, checker::next_day(window_last_day(request.from, request.months)), days,
                        error)) {
        return false;
    }
    for (const Holiday& h : days) {
        out.push_back({h.date, holiday_text(h.name, request.kanji)});
    }
    return true;
}

HolidaysPlan plan_holidays(const DataFiles& files, const HolidaysRequest& request,
                           const std::string& plugin_folder) {
    HolidaysPlan plan;
    auto fail = [&](int status, std::string message) {
        plan.status = status;
        plan.error = std::move(message);
        return plan;
    };
    std::vector<HolidayEntry> entries;
    std::string error;
    if (!holiday_entries(request, entries, error)) {
        return fail(2, error);
    }
    const Date last = window_last_day(request.from, request.months);

    std::vector<MonthFile> months(12);
    for (int month = 1; month <= 12; ++month) {
        MonthFile& f = months[static_cast<std::size_t>(month - 1)];
        f.name = month_name(month);
        if (auto it = files.find(f.name); it != files.end()) {
            f.exists = true;
            f.bytes = it->second;
        }
        std::vector<Finding> ignored;
        checker::DataFile data;
        data.path = f.name;
        data.present = data.readable = f.exists;
        data.bytes = f.bytes;
        const std::string effect = checker::month_effect(checker::check_month_file(month, data, ignored));
        if (const std::string problem = checker::encoding_problem(f.bytes, effect); f.exists && !problem.empty()) {
            // UTF-8 lines in front of it would leave a file of two encodings.
            plan.findings.push_back({f.name, 0, Severity::error, problem + "; nothing was written", "stick-file-encoding"});
            plan.status = 2;
            return plan;
        }
        std::optional<importer::RegionSplit> split = importer::split_region(f.bytes, holidays_markers, error);
        if (!split) {
            plan.findings.push_back({f.name, 0, Severity::error, error + "; nothing was written", "region-markers"});
            plan.status = 2;
            return plan;
        }
        f.split = *split;
        checker::DataFile user;
        user.path = f.name;
        user.present = user.readable = true;
        user.bytes = f.user_bytes();
        f.user_tag = checker::check_month_file(month, user, ignored).read_tag_offset;
    }

    std::vector<Date> dates;
    for (Date d = request.from; !earlier(last, d); d = checker::next_day(d)) {
        dates.push_back(d);
    }
    // The user's lists (everything outside our region, a calendar import's region included), and
    // the monthly part of them.
    importer::DataFiles user_files;
    importer::DataFiles user_months;
    for (const auto& [name, bytes] : files) {
        user_files[name] = bytes;
    }
    for (const MonthFile& f : months) {
        if (f.exists) {
            user_files[f.name] = f.user_bytes();
            user_months[f.name] = f.user_bytes();
        }
    }
    std::string proof_error;
    const auto user_lists = importer::loader_lists(user_files, plugin_folder, dates, proof_error);
    const auto user_month_lists = importer::loader_lists(user_months, plugin_folder, dates, proof_error);
    if (!proof_error.empty()) {
        return fail(1, proof_error + "; nothing was written");
    }

    // The plan: one entry a holiday, unless the day's tag is taken or its list is full.
    std::vector<std::vector<PlannedDay>> by_month(12);
    for (const HolidayEntry& h : entries) {
        const MonthFile& f = months[static_cast<std::size_t>(h.date.month - 1)];
        const std::string tag = "[" + two_digits(h.date.day) + "]";
        // Only a tag the loader reads shows its entries, and ours in front would hide them.
        if (const std::size_t at = f.user_tag[static_cast<std::size_t>(h.date.day)]; at != std::string::npos) {
            const std::size_t in_file = at < f.split.before.size() ? at : at + f.split.region.size();
            std::string calendar_error;
            const auto calendar = importer::split_region(f.bytes, importer::calendar_markers, calendar_error);
            const bool imported = calendar && calendar->found && in_file >= calendar->before.size() &&
                                  in_file < calendar->before.size() + calendar->region.size();
            const std::string why = iso_date(h.date) + " " + h.text + ": this line holds " +
                                    (imported ? "the calendar import's " + tag : "a " + tag + " of your own") +
                                    ", and the plugin reads only the first " + tag + " of a file: the holiday is not written";
            plan.findings.push_back(
                {f.name, line_number_at(f.bytes, in_file), Severity::warning,
                 why + (imported ? "; the imported entries show on that day"
                                 : "; to see it, add it below that " + tag + " as a line beginning with *"), "day-tag-taken"});
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(
            std::find_if(dates.begin(), dates.end(), [&](const Date& d) {
                return d.year == h.date.year && d.month == h.date.month && d.day == h.date.day;
            }) - dates.begin());
        if (i < dates.size() && user_lists[i].size() >= static_cast<std::size_t>(max_messages)) {
            plan.findings.push_back({f.name, 0, Severity::warning,
                                     iso_date(h.date) + " would hold more than " + std::to_string(max_messages) +
                                         " messages, the most a day's list holds: " + h.text +
                                         " is not written", "day-full"});
            continue;
        }
        importer::EntryText text = importer::month_entry_text(h.text, -1);
        for (const importer::Said& w : text.warnings) {
            plan.findings.push_back({f.name, 0, Severity::warning, iso_date(h.date) + ": " + w.words, w.rule});
        }
        by_month[static_cast<std::size_t>(h.date.month - 1)].push_back({h.date, text.text});
    }

    // The new files.
    importer::DataFiles new_files = files;
    for (std::size_t m = 0; m < months.size(); ++m) {
        const MonthFile& f = months[m];
        if (by_month[m].empty() && !f.split.found) {
            continue;
        }
        std::string body = checker::window_line(request.from, last) + "\n";
        for (const PlannedDay& day : by_month[m]) {
            body += "[" + two_digits(day.date.day) + "] " + iso_date(day.date) + "\n*" + day.text + "\n";
            ++plan.entries;
        }
        const std::string bytes = f.split.before + importer::compose_region(body, holidays_markers) + f.split.after;
        new_files[f.name] = bytes;
        if (!f.exists || bytes != f.bytes) {
            plan.changed[f.name] = bytes;
        }
    }

    // The proof: every day shows the holiday where one was written, else the user's monthly
    // messages as before, then the countdown messages as before.
    const auto new_lists = importer::loader_lists(new_files, plugin_folder, dates, proof_error);
    if (!proof_error.empty()) {
        return fail(1, proof_error + "; nothing was written");
    }
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const Date& d = dates[i];
        std::vector<std::string> expected;
        const auto& month = by_month[static_cast<std::size_t>(d.month - 1)];
        auto ours = std::find_if(month.begin(), month.end(), [&](const PlannedDay& p) { return p.date.day == d.day; });
        const std::vector<std::string>& user = user_lists[i];
        const std::size_t month_end = std::min(user_month_lists[i].size(), user.size());
        if (ours != month.end()) {
            expected.push_back(ours->text);
        } else {
            expected.insert(expected.end(), user.begin(), user.begin() + static_cast<std::ptrdiff_t>(month_end));
        }
        expected.insert(expected.end(), user.begin() + static_cast<std::ptrdiff_t>(month_end), user.end());
        if (expected.size() > static_cast<std::size_t>(max_messages)) {
            expected.resize(static_cast<std::size_t>(max_messages));
        }
        if (new_lists[i] != expected) {
            return fail(1, "the plugin's loaders would show on " + iso_date(d) + ": " + list_text(new_lists[i]) +
                               "; the holidays meant: " + list_text(expected) + "; nothing was written");
        }
    }
    return plan;
}

namespace {

HolidaysReport write_under_change(const HolidaysOptions& options,
                                  std::unique_ptr<stickfs::Change>& change) {
    HolidaysReport report;
    auto fail = [&](int status, std::string message) {
        report.status = status;
        report.error = std::move(message);
        return report;
    };
    fs::path folder;
    if (std::string why = importer::region_data_folder(options.stick, options.plugin_folder, folder);
        !why.empty()) {
        return fail(2, why);
    }
    // The stick is held from before its files are read until the new ones are in place.
    if (std::string why; int status = importer::begin_region_change(options.stick, folder, options.dry_run,
                                                                    change, why)) {
        return fail(status, why);
    }

    DataFiles files;
    std::map<std::string, fs::path> paths;
    for (int month = 1; month <= 13; ++month) {
        const std::string name = month <= 12 ? month_name(month) : "msg_cd.txt";
        const fs::path path = checker::find_ignoring_case(folder, name);
        paths[name] = path;
        const checker::DataFile data = checker::read_data_file(path);
        if (data.present && !data.readable) {
            report.findings.push_back({path.string(), 0, Severity::error, "cannot be read; nothing was written", "stick-file-unreadable"});
            report.status = 2;
            return report;
        }
        if (data.present) {
            files[name] = data.bytes;
        }
    }
    HolidaysPlan plan = plan_holidays(files, options.request, options.plugin_folder);
    for (Finding& f : plan.findings) {
        f.file = paths[f.file].string();
        report.findings.push_back(std::move(f));
    }
    report.entries = plan.entries;
    if (plan.status != 0) {
        report.status = plan.status;
        report.error = plan.error;
        return report;
    }
    std::vector<importer::FileChange> changes;
    for (const auto& [name, bytes] : plan.changed) {
        const auto old = files.find(name);
        changes.push_back({paths[name], old != files.end(), old != files.end() ? old->second : "", bytes});
        report.changed.push_back(paths[name].string());
    }
    report.writes = changes;
    if (options.dry_run) {
        report.diff = importer::diff_of(changes);
        return report;
    }
    if (const std::string why = importer::write_file_set(*change, changes); !why.empty()) {
        return fail(1, why);
    }
    return report;
}

} // namespace

HolidaysReport write_holidays(const HolidaysOptions& options) {
    // What the stick layer did besides (a change settled, temporaries removed) is said however
    // the run ends.
    std::unique_ptr<stickfs::Change> change;
    HolidaysReport report = write_under_change(options, change);
    if (change)
        report.notes = change->notes();
    return report;
}

} // namespace holidays
