// Planning a country's holidays regions with the region writers' steps: read the files, cut them
// around the country's region, plan the entries, prove them with the loaders, commit.
#include "tools/companion/holidays/write_holidays.h"

#include <algorithm>
#include <memory>

#include "runtime/limits.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/importer/entry_text.h"
#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/importer/region_steps.h"

namespace holidays {

namespace {

namespace fs = std::filesystem;
using checker::Date;
using checker::Finding;
using checker::Severity;
using importer::StickFile;

std::string two_digits(int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string iso_date(const Date& d) {
    return std::to_string(d.year) + "-" + two_digits(d.month) + "-" + two_digits(d.day);
}

struct PlannedDay {
    Date date;
    std::string text;
};

// The country's region in a file. Japan's may still stand under the markers without a country
// that were written before countries were named: it is rewritten under Japan's own.
importer::RegionCut country_cut(const importer::RegionMarkers& markers, const Country& country) {
    return [markers, &country](const std::string& bytes, std::string& error) {
        std::optional<importer::RegionSplit> split = importer::split_region(bytes, markers, error);
        if (split && !split->found && country.code == checker::unnamed_holidays_country) {
            std::optional<importer::RegionSplit> unnamed = importer::split_region(bytes, importer::holidays_markers, error);
            if (!unnamed || unnamed->found) {
                return unnamed;
            }
        }
        return split;
    };
}

std::string unknown_country(const std::string& country) {
    return i18n::tr("no holidays known for \"{1}\" (known: {2})", {country, known_countries_text()});
}

// Why a holiday's day is taken, said at the taking line: by the calendar import's tag, another
// country's holidays' or the user's own, and what the user can do.
std::string taken_by(const StickFile& f, std::size_t at, const std::string& tag, const std::string& day,
                     const std::string& text) {
    const std::size_t in_file = f.in_file(at);
    std::string error;
    const auto calendar = importer::split_region(f.bytes, importer::calendar_markers, error);
    if (calendar && calendar->found && in_file >= calendar->before.size() &&
        in_file < calendar->before.size() + calendar->region.size()) {
        return i18n::tr("{1} {2}: this line holds the calendar import's {3}, and the plugin reads only the "
                        "first {3} of a file: the holiday is not written; the imported entries show on that day",
                        {day, text, tag});
    }
    for (const importer::HolidaysRegion& r : importer::holidays_regions(f.bytes)) {
        if (in_file >= r.begin && in_file < r.end) {
            return i18n::tr("{1} {2}: this line holds the holidays {3} command's {4}, and the plugin reads only "
                            "the first {4} of a file: the holiday is not written; that holiday shows on that day",
                            {day, text, r.country, tag});
        }
    }
    return i18n::tr("{1} {2}: this line holds a {3} of your own, and the plugin reads only the first {3} of a "
                    "file: the holiday is not written; to see it, add it below that {3} as a line beginning with *",
                    {day, text, tag});
}

// The entries of the plan by month, with a finding for each holiday left out: its day's tag is
// taken, or its day's list is full.
std::vector<std::vector<PlannedDay>> plan_days(const std::vector<CountryDay>& entries, bool kanji,
                                               const std::vector<StickFile>& files, const std::vector<Date>& dates,
                                               const importer::UserLists& user, std::vector<Finding>& findings) {
    std::vector<std::vector<PlannedDay>> by_month(12);
    for (const CountryDay& h : entries) {
        const StickFile& f = files[static_cast<std::size_t>(h.date.month - 1)];
        const std::string text = kanji ? h.name.kanji : h.name.kana;
        const std::string tag = "[" + two_digits(h.date.day) + "]";
        // Only a tag the loader reads shows its entries, and ours in front would hide them.
        if (const std::size_t at = f.user_tag[static_cast<std::size_t>(h.date.day)]; at != std::string::npos) {
            findings.push_back({f.path.string(), f.user_line(at), Severity::warning,
                                taken_by(f, at, tag, iso_date(h.date), text),
                                "day-tag-taken"});
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(
            std::find_if(dates.begin(), dates.end(), [&](const Date& d) {
                return d.year == h.date.year && d.month == h.date.month && d.day == h.date.day;
            }) - dates.begin());
        if (i < dates.size() && user.all[i].size() >= static_cast<std::size_t>(max_messages)) {
            findings.push_back({f.path.string(), 0, Severity::warning,
                                i18n::tr("{1} would hold more than {2} messages, the most a day's list holds: {3} "
                                         "is not written",
                                         {iso_date(h.date), std::to_string(max_messages), text}),
                                "day-full"});
            continue;
        }
        importer::EntryText entry = importer::month_entry_text(text, -1);
        for (const importer::Said& w : entry.warnings) {
            findings.push_back({f.path.string(), 0, Severity::warning, iso_date(h.date) + ": " + w.words, w.rule});
        }
        by_month[static_cast<std::size_t>(h.date.month - 1)].push_back({h.date, entry.text});
    }
    return by_month;
}

// The new bytes of each month file whose region changes ("" for one left as it is).
std::vector<std::string> new_month_bytes(const std::vector<StickFile>& files,
                                         const std::vector<std::vector<PlannedDay>>& by_month,
                                         const importer::RegionMarkers& markers, const Date& first,
                                         const Date& last, std::size_t& entries) {
    std::vector<std::string> out(files.size());
    for (std::size_t m = 0; m < by_month.size(); ++m) {
        const StickFile& f = files[m];
        if (by_month[m].empty() && !f.split.found) {
            continue;
        }
        std::string body = checker::window_line(first, last) + "\n";
        for (const PlannedDay& day : by_month[m]) {
            body += "[" + two_digits(day.date.day) + "] " + iso_date(day.date) + "\n*" + day.text + "\n";
            ++entries;
        }
        out[m] = f.split.before + importer::compose_region(body, markers) + f.split.after;
    }
    return out;
}

// On every day, the holiday where one was written, else the user's monthly messages as before,
// then the countdown messages as before.
std::vector<std::string> meant_on(std::size_t i, const Date& d, const std::vector<std::vector<PlannedDay>>& by_month,
                                  const importer::UserLists& user) {
    std::vector<std::string> expected;
    const auto& month = by_month[static_cast<std::size_t>(d.month - 1)];
    auto ours = std::find_if(month.begin(), month.end(), [&](const PlannedDay& p) { return p.date.day == d.day; });
    const std::vector<std::string>& all = user.all[i];
    const auto month_end = static_cast<std::ptrdiff_t>(std::min(user.months[i].size(), all.size()));
    if (ours != month.end()) {
        expected.push_back(ours->text);
    } else {
        expected.insert(expected.end(), all.begin(), all.begin() + month_end);
    }
    expected.insert(expected.end(), all.begin() + month_end, all.end());
    return expected;
}

// The plan over files read (from a stick or from memory).
HolidaysPlan plan_files(std::vector<StickFile>& files, const Country& country, const HolidaysRequest& request,
                        const std::string& plugin_folder) {
    HolidaysPlan plan;
    auto fail = [&](int status, std::string message) {
        plan.status = status;
        plan.error = std::move(message);
        return plan;
    };
    if (request.months < 1 || request.months > max_window_months) {
        return fail(2, i18n::tr("the window is 1 to 12 months: a monthly file's day shows every year"));
    }
    const Date last = window_last_day(request.from, request.months);
    std::vector<CountryDay> entries;
    if (std::string error; !country_holidays(country, request.from, checker::next_day(last), entries, error)) {
        return fail(2, error);
    }
    const importer::CountryMarkers markers = importer::holidays_markers_of(country.code);
    if (!importer::cut_stick_files(files, country_cut(markers.markers(), country), false, plan.findings)) {
        plan.status = 2;
        return plan;
    }
    const std::vector<Date> dates = importer::days_from(request.from, last);
    importer::UserLists user;
    if (const std::string why = importer::user_lists(files, plugin_folder, dates, user); !why.empty()) {
        return fail(1, importer::nothing_written(why));
    }
    const auto by_month = plan_days(entries, request.kanji, files, dates, user, plan.findings);
    const std::vector<std::string> new_bytes =
        new_month_bytes(files, by_month, markers.markers(), request.from, last, plan.entries);
    const std::string why = importer::prove(
        importer::files_after(files, new_bytes), plugin_folder, dates,
        [&](std::size_t i) { return meant_on(i, dates[i], by_month, user); }, N_("the holidays"));
    if (!why.empty()) {
        return fail(1, why);
    }
    plan.changes = importer::changes_of(files, new_bytes);
    for (const importer::FileChange& c : plan.changes) {
        plan.changed[c.path.filename().string()] = c.new_bytes;
    }
    return plan;
}

} // namespace

Date window_last_day(const Date& first, int months) {
    return importer::last_day(importer::window_of(first, months));
}


bool holiday_entries(const HolidaysRequest& request, std::vector<HolidayEntry>& out, std::string& error) {
    const Country* country = find_country(request.country);
    if (country == nullptr) {
        error = unknown_country(request.country);
        return false;
    }
    if (request.months < 1 || request.months > max_window_months) {
        error = i18n::tr("the window is 1 to 12 months: a monthly file's day shows every year");
        return false;
    }
    std::vector<CountryDay> days;
    if (!country_holidays(*country, request.from, checker::next_day(window_last_day(request.from, request.months)),
                          days, error)) {
        return false;
    }
    for (const CountryDay& d : days) {
        out.push_back({d.date, request.kanji ? d.name.kanji : d.name.kana});
    }
    return true;
}

HolidaysPlan plan_holidays(const DataFiles& files, const HolidaysRequest& request, const std::string& plugin_folder) {
    const Country* country = find_country(request.country);
    if (country == nullptr) {
        HolidaysPlan plan;
        plan.status = 2;
        plan.error = unknown_country(request.country);
        return plan;
    }
    return plan_country_holidays(files, *country, request, plugin_folder);
}

HolidaysPlan plan_country_holidays(const DataFiles& files, const Country& country, const HolidaysRequest& request,
                                   const std::string& plugin_folder) {
    std::vector<StickFile> read = importer::files_in_memory(files);
    return plan_files(read, country, request, plugin_folder);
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
    const Country* country = options.country != nullptr ? options.country : find_country(options.request.country);
    if (country == nullptr) {
        return fail(2, unknown_country(options.request.country));
    }
    fs::path folder;
    if (std::string why = importer::region_data_folder(options.stick, options.plugin_folder, folder); !why.empty()) {
        return fail(2, why);
    }
    // The stick is held from before its files are read until the new ones are in place.
    if (std::string why; int status = importer::begin_region_change(options.stick, folder, options.dry_run, change, why)) {
        return fail(status, why);
    }
    std::vector<StickFile> files;
    if (!importer::read_stick_files(folder, files, report.findings)) {
        report.status = 2;
        return report;
    }
    HolidaysPlan plan = plan_files(files, *country, options.request, options.plugin_folder);
    report.findings.insert(report.findings.end(), plan.findings.begin(), plan.findings.end());
    report.entries = plan.entries;
    if (plan.status != 0) {
        return fail(plan.status, plan.error);
    }
    for (const importer::FileChange& c : plan.changes) {
        report.changed.push_back(c.path.string());
    }
    report.writes = plan.changes;
    if (const std::string why = importer::commit(plan.changes, change.get(), options.dry_run, report.diff); !why.empty()) {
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
