// The import: read the stick's files and the calendar, plan the regions, prove them with the
// loaders, then print or write them.
#include "tools/companion/importer/calendar_import.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "runtime/limits.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/countdown_check.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/checker/file_form_check.h"
#include "tools/companion/checker/month_check.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/importer/calendar_file.h"
#include "tools/companion/importer/entry_text.h"
#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/importer/loader_lists.h"
#include "tools/companion/importer/occurrences.h"
#include "tools/companion/importer/owned_region.h"
#include "tools/companion/stickfs/change.h"

namespace importer {

static_assert(std::string_view(region_begin) == checker::calendar_region_begin &&
              std::string_view(region_end) == checker::calendar_region_end);

namespace {

namespace fs = std::filesystem;
using checker::Date;
using checker::Finding;
using checker::Severity;

constexpr char countdown_name[] = "msg_cd.txt";

std::string month_name(int month) {
    std::string name = "msg00.txt";
    name[3] = static_cast<char>('0' + month / 10);
    name[4] = static_cast<char>('0' + month % 10);
    return name;
}

std::string two_digits(int value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// One data file of the stick: where it is, what it holds, and its bytes cut around the region.
struct StickFile {
    std::string name; // as the loader names it
    fs::path path;    // as found on the stick, in whatever letter case
    bool exists = false;
    std::string bytes;
    RegionSplit split;
    // For each day, where the loader reads the user's own tag of that day in the user's lines,
    // as the checker's model of the file has it; npos where it reads none.
    std::array<std::size_t, 32> user_tag = checker::MonthFileModel{}.read_tag_offset;

    std::string user_bytes() const { return split.before + split.after; }
    std::string with_region(const std::string& body) const {
        return split.before + compose_region(body) + split.after;
    }
};

struct MonthEntry {
    Date date;
    int start_minute;
    std::size_t event;
    std::string text;
    int line; // of the event, for a loss found later
};

struct CountdownLine {
    checker::CountdownEntry entry;
    std::size_t event;
};

int line_number_at(const std::string& bytes, std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string summary_of(const CalendarComponent& c) {
    const char* s = icalcomponent_get_summary(c.component);
    return s != nullptr ? s : "";
}

// Findings once each: an event's loss is said once, not for each of its occurrences.
class UniqueFindings {
  public:
    explicit UniqueFindings(std::vector<Finding>& out) : out_(out) {}
    void add(Finding f) {
        if (seen_.insert({f.line, f.message}).second) {
            out_.push_back(std::move(f));
        }
    }

  private:
    std::vector<Finding>& out_;
    std::set<std::pair<int, std::string>> seen_;
};

std::string list_text(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& m : list) {
        out += (out.empty() ? "" : ", ") + checker::in_quotes(m);
    }
    return out.empty() ? "no message" : out;
}

} // namespace

std::string apply_age_template(const std::string& age_template, const std::string& text, int age) {
    if (age_template.find("{age}") == std::string::npos) {
        return "";
    }
    std::string out;
    for (std::size_t i = 0; i < age_template.size();) {
        if (age_template.compare(i, 6, "{text}") == 0) {
            out += text;
            i += 6;
        } else if (age_template.compare(i, 5, "{age}") == 0) {
            out += std::to_string(age);
            i += 5;
        } else {
            out += age_template[i++];
        }
    }
    return out;
}

ImportReport import_calendar(const ImportOptions& options) {
    ImportReport report;
    auto fail = [&](int status, std::string message) {
        report.status = status;
        report.error = std::move(message);
        return report;
    };
    if (options.months < 1 || options.months > max_window_months) {
        return fail(2, "the window is 1 to 12 months: a monthly file's day shows every year");
    }
    if (options.ages && options.age_template.find("{age}") == std::string::npos) {
        return fail(2, "the age template \"" + options.age_template +
                           "\" has no {age}, where the age goes (the default is \"" +
                           default_age_template + "\")");
    }
    fs::path folder;
    if (std::string why = region_data_folder(options.stick, options.plugin_folder, folder); !why.empty()) {
        return fail(2, why);
    }
    icaltimezone* zone = console_zone(options.zone);
    if (zone == nullptr) {
        return fail(2, "no time zone \"" + (options.zone.empty() ? pc_zone_name() : options.zone) +
                           "\" in the system's zone database (a name such as Asia/Tokyo)");
    }

    // The stick is held from before its files are read until the new ones are in place.
    std::unique_ptr<stickfs::Change> change;
    if (std::string why; int status = begin_region_change(options.stick, folder, options.dry_run, change, why)) {
        return fail(status, why);
    }
    if (change) {
        report.notes = change->notes();
    }

    // The stick's files as they are.
    std::vector<StickFile> files;
    for (int month = 1; month <= 13; ++month) {
        StickFile f;
        f.name = month <= 12 ? month_name(month) : countdown_name;
        f.path = checker::find_ignoring_case(folder, f.name);
        const checker::DataFile data = checker::read_data_file(f.path);
        f.exists = data.present;
        if (data.present && !data.readable) {
            report.findings.push_back({f.path.string(), 0, Severity::error, "cannot be read; nothing was written", "stick-file-unreadable"});
            report.status = 2;
            return report;
        }
        f.bytes = data.bytes;
        // What the plugin makes of the file, in the checker's words.
        std::vector<Finding> ignored;
        const std::string effect =
            month <= 12 ? checker::month_effect(checker::check_month_file(month, data, ignored))
                        : checker::countdown_effect(checker::check_countdown_file(data, ignored));
        if (const std::string problem = checker::encoding_problem(f.bytes, effect);
            f.exists && !problem.empty()) {
            // Writing UTF-8 lines into it would leave a file of two encodings that neither the
            // user's editor nor the plugin reads whole.
            report.findings.push_back(
                {f.path.string(), 0, Severity::error, problem + "; nothing was written", "stick-file-encoding"});
            report.status = 2;
            return report;
        }
        std::string error;
        std::optional<RegionSplit> split = split_region(f.bytes, error);
        if (!split) {
            report.findings.push_back({f.path.string(), 0, Severity::error, error + "; nothing was written", "region-markers"});
            report.status = 2;
            return report;
        }
        f.split = *split;
        if (month <= 12) {
            checker::DataFile user;
            user.path = f.path.string();
            user.present = user.readable = true;
            user.bytes = f.user_bytes();
            f.user_tag = checker::check_month_file(month, user, ignored).read_tag_offset;
        }
        files.push_back(std::move(f));
    }
    StickFile& countdown_file = files[12];

    // The calendar and its days in the window.
    Finding error;
    std::optional<Calendar> calendar = read_calendar(options.calendar, error, report.findings);
    const icaltimetype now = icaltime_current_time_with_zone(zone);
    const Window window = window_of(options.from.value_or(Date{now.year, now.month, now.day}), options.months);
    std::vector<EventOccurrences> events;
    if (!calendar || !expand_events(*calendar, window, zone, events, error, report.findings)) {
        error.message += "; nothing was written";
        report.findings.push_back(error);
        report.status = 2;
        return report;
    }
    const std::string& ics = options.calendar;

    std::vector<Date> dates;
    for (Date d = window.first; before(d, window.end); d = checker::next_day(d)) {
        dates.push_back(d);
    }
    // What the user's own lines give on each day: everything; the monthly files alone; and those
    // with the countdown lines above the region, whose messages come before the import's.
    DataFiles user_files;
    DataFiles user_months;
    DataFiles user_above;
    for (const StickFile& f : files) {
        if (f.exists) {
            user_files[f.name] = f.user_bytes();
            if (&f != &countdown_file) {
                user_months[f.name] = f.user_bytes();
                user_above[f.name] = f.user_bytes();
            } else if (!f.split.before.empty()) {
                user_above[f.name] = f.split.before;
            }
        }
    }
    std::string proof_error;
    const auto user_lists = loader_lists(user_files, options.plugin_folder, dates, proof_error);
    const auto user_month_lists = loader_lists(user_months, options.plugin_folder, dates, proof_error);
    const auto user_above_lists =
        countdown_file.split.before.empty()
            ? user_month_lists
            : loader_lists(user_above, options.plugin_folder, dates, proof_error);
    if (!proof_error.empty()) {
        return fail(1, proof_error + "; nothing was written");
    }

    // The plan: monthly entries by date, countdown entries in calendar order.
    UniqueFindings findings(report.findings);
    std::map<std::pair<int, int>, std::vector<MonthEntry>> by_day; // (month, day)
    std::vector<CountdownLine> countdowns;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const EventOccurrences& event = events[e];
        const CalendarComponent& c = *event.source;
        const int summary_line = c.line_of("SUMMARY");
        const std::string summary = summary_of(c);
        if (summary.empty() && !event.days.empty()) {
            findings.add({ics, c.line, Severity::warning, "an event without a summary: nothing to show, not imported", "no-summary"});
            continue;
        }
        for (const OccurrenceDay& day : event.days) {
            const StickFile& f = files[static_cast<std::size_t>(day.date.month - 1)];
            const std::string tag = "[" + two_digits(day.date.day) + "]";
            // Only a tag the loader reads can show the user's entries of the day, and an
            // imported tag in front of it would hide them.
            if (const std::size_t at = f.user_tag[static_cast<std::size_t>(day.date.day)];
                at != std::string::npos) {
                // The user's bytes stand around the region in the file.
                const std::size_t in_file = at < f.split.before.size() ? at : at + f.split.region.size();
                const int user_line = line_number_at(f.bytes, in_file);
                // The holidays command's tag is no tag of the user's: its region is rewritten
                // by that command, so a line added below it would not stay.
                std::string holidays_error;
                const auto holidays = split_region(f.bytes, holidays_markers, holidays_error);
                const bool holiday = holidays && holidays->found && in_file >= holidays->before.size() &&
                                     in_file < holidays->before.size() + holidays->region.size();
                findings.add({ics, c.line_of("DTSTART"), Severity::warning,
                              holiday ? iso_date(day.date) + ": " + f.path.filename().string() +
                                            " has the holidays command's " + tag + " (line " +
                                            std::to_string(user_line) + "), and the plugin reads only the first " +
                                            tag + " of a file: not imported; the holiday shows on that day"
                                      : iso_date(day.date) + ": " + f.path.filename().string() + " has a " + tag +
                                            " of your own (line " + std::to_string(user_line) +
                                            "), and the plugin reads only the first " + tag +
                                            " of a file: not imported; to see it, add it below your " + tag +
                                            " as a line beginning with *", "day-tag-taken"});
                continue;
            }
            // The age the day marks: on the first occurrence itself there is none yet.
            const int first_year = options.ages ? event.yearly_from : 0;
            const int age = first_year > 0 ? day.date.year - first_year : 0;
            EntryText text = month_entry_text(
                age > 0 ? apply_age_template(options.age_template, summary, age) : summary, day.start_minute);
            for (const Said& w : text.warnings) {
                findings.add({ics, summary_line, Severity::warning, w.words, w.rule});
            }
            for (const Said& n : text.notes) {
                findings.add({ics, summary_line, Severity::note, n.words, n.rule});
            }
            by_day[{day.date.month, day.date.day}].push_back(
                {day.date, day.start_minute, e, text.text, c.line_of("DTSTART")});
        }
        if (options.countdown && event.simple_yearly && event.in_window) {
            EntryText text = countdown_entry_text(summary);
            for (const Said& w : text.warnings) {
                findings.add({ics, summary_line, Severity::warning, w.words, w.rule});
            }
            for (const Said& n : text.notes) {
                findings.add({ics, summary_line, Severity::note, n.words, n.rule});
            }
            checker::CountdownEntry entry;
            entry.line = c.line;
            entry.month = static_cast<std::uint32_t>(event.countdown_date.month);
            entry.day = static_cast<std::uint32_t>(event.countdown_date.day);
            entry.text = text.text;
            countdowns.push_back({entry, e});
        } else if (options.countdown && !event.days.empty() &&
                   icalcomponent_get_first_property(c.component, ICAL_RRULE_PROPERTY) != nullptr &&
                   !event.simple_yearly) {
            // Only a rule that repeats on one date every year, for ever, is what a countdown
            // entry means; say so for yearly rules that are not that.
            const icalrecurrencetype rule = icalproperty_get_rrule(
                icalcomponent_get_first_property(c.component, ICAL_RRULE_PROPERTY));
            if (rule.freq == ICAL_YEARLY_RECURRENCE) {
                findings.add({ics, c.line_of("RRULE"), Severity::note,
                            "no countdown entry: a countdown entry repeats on one month and day "
                            "every year, for ever, and this rule does not", "no-countdown-rule"});
            }
        }
    }
    for (auto& [key, entries] : by_day) {
        std::stable_sort(entries.begin(), entries.end(), [](const MonthEntry& a, const MonthEntry& b) {
            return a.start_minute != b.start_minute ? a.start_minute < b.start_minute : a.event < b.event;
        });
    }

    // No day's list may pass the plugin's limit, or the user's own last messages would fall off:
    // the import's last monthly entries of the day go first, then its countdown entries.
    std::vector<std::vector<std::size_t>> countdown_days(dates.size()); // entries showing on each
    for (std::size_t k = 0; k < countdowns.size(); ++k) {
        for (std::size_t i = 0; i < dates.size(); ++i) {
            std::string message;
            if (checker::countdown_message(countdowns[k].entry, dates[i], message)) {
                countdown_days[i].push_back(k);
            }
        }
    }
    std::vector<bool> countdown_dropped(countdowns.size(), false);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const Date& d = dates[i];
        auto it = by_day.find({d.month, d.day});
        std::vector<MonthEntry>* month = it == by_day.end() ? nullptr : &it->second;
        std::vector<std::size_t> shown;
        for (std::size_t k : countdown_days[i]) {
            if (!countdown_dropped[k]) {
                shown.push_back(k);
            }
        }
        const std::size_t limit = static_cast<std::size_t>(max_messages);
        std::size_t total = user_lists[i].size() + (month ? month->size() : 0) + shown.size();
        const std::string why = iso_date(d) + " would hold more than " + std::to_string(max_messages) +
                                " messages, the most a day's list holds";
        // Said once for the day: a busy export has thousands of such occurrences.
        std::size_t dropped = 0;
        while (total > limit && month != nullptr && !month->empty()) {
            ++dropped;
            const int line = month->back().line;
            month->pop_back();
            --total;
            if (total <= limit || month->empty()) {
                findings.add({ics, line, Severity::warning,
                              why + (dropped == 1 ? ": this occurrence is not imported"
                                                  : ": " + std::to_string(dropped) +
                                                        " occurrences are not imported, this one and the " +
                                                        std::to_string(dropped - 1) +
                                                        " after it in the day's order"), "day-full"});
            }
        }
        while (total > limit && !shown.empty()) {
            countdown_dropped[shown.back()] = true;
            findings.add({ics, events[countdowns[shown.back()].event].source->line, Severity::warning,
                          why + ": no countdown entry for this event", "day-full"});
            shown.pop_back();
            --total;
        }
    }
    for (std::size_t k = countdowns.size(); k-- > 0;) {
        if (countdown_dropped[k]) {
            countdowns.erase(countdowns.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    checker::sort_findings(report.findings, {ics});

    // The new files.
    std::vector<std::string> new_bytes(files.size());
    std::vector<bool> changes(files.size(), false);
    for (int month = 1; month <= 12; ++month) {
        std::string body;
        for (int day = 1; day <= 31; ++day) {
            auto it = by_day.find({month, day});
            if (it == by_day.end() || it->second.empty()) {
                continue;
            }
            body += "[" + two_digits(day) + "] " + iso_date(it->second.front().date) + "\n";
            for (const MonthEntry& entry : it->second) {
                body += "*" + entry.text + "\n";
                ++report.entries;
            }
        }
        StickFile& f = files[static_cast<std::size_t>(month - 1)];
        if (!body.empty() || f.split.found) {
            // The window the entries stand for, so that check and agenda can say when it is over.
            body = checker::window_line(window.first, last_day(window)) + "\n" + body;
            new_bytes[static_cast<std::size_t>(month - 1)] = f.with_region(body);
        }
    }
    {
        std::string body;
        for (const CountdownLine& line : countdowns) {
            body += "[" + two_digits(static_cast<int>(line.entry.month)) + "/" +
                    two_digits(static_cast<int>(line.entry.day)) + "]" + line.entry.text + "\n";
            ++report.countdown_entries;
        }
        if (!body.empty() || countdown_file.split.found) {
            new_bytes[12] = countdown_file.with_region(body);
        }
    }
    DataFiles new_files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool rewritten = !new_bytes[i].empty();
        if (!rewritten) {
            new_bytes[i] = files[i].bytes;
        }
        changes[i] = rewritten && (new_bytes[i] != files[i].bytes || !files[i].exists);
        if (files[i].exists || rewritten) {
            new_files[files[i].name] = new_bytes[i];
        }
    }

    // The proof: on every day of the window the loaders show the user's messages as before, with
    // exactly the planned occurrences where the files put them: the day's monthly entries (the
    // user's or the import's), then the countdown messages in the order of their lines.
    const auto new_lists = loader_lists(new_files, options.plugin_folder, dates, proof_error);
    if (!proof_error.empty()) {
        return fail(1, proof_error + "; nothing was written");
    }
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const Date& d = dates[i];
        std::vector<std::string> expected;
        auto it = by_day.find({d.month, d.day});
        const bool ours = it != by_day.end() && !it->second.empty();
        // The user's list in three parts: monthly messages, countdown messages from above the
        // region, and from below it.
        const std::vector<std::string>& user = user_lists[i];
        const std::size_t month_end = std::min(user_month_lists[i].size(), user.size());
        const std::size_t above_end = std::max(month_end, std::min(user_above_lists[i].size(), user.size()));
        auto user_part = [&](std::size_t from, std::size_t to) {
            expected.insert(expected.end(), user.begin() + static_cast<std::ptrdiff_t>(from),
                            user.begin() + static_cast<std::ptrdiff_t>(to));
        };
        if (ours) {
            for (const MonthEntry& entry : it->second) {
                expected.push_back(entry.text);
            }
        } else {
            user_part(0, month_end);
        }
        user_part(month_end, above_end);
        for (const CountdownLine& line : countdowns) {
            std::string message;
            if (checker::countdown_message(line.entry, d, message)) {
                expected.push_back(message);
            }
        }
        user_part(above_end, user.size());
        if (expected.size() > static_cast<std::size_t>(max_messages)) {
            expected.resize(static_cast<std::size_t>(max_messages));
        }
        if (new_lists[i] != expected) {
            return fail(1, "the plugin's loaders would show on " + iso_date(d) + ": " +
                               list_text(new_lists[i]) + "; the import meant: " + list_text(expected) +
                               "; nothing was written");
        }
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        if (changes[i]) {
            report.changed.push_back(files[i].path.string());
        }
    }
    std::vector<FileChange> file_changes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (changes[i]) {
            file_changes.push_back({files[i].path, files[i].exists, files[i].bytes, new_bytes[i]});
        }
    }
    report.writes = file_changes;
    if (options.dry_run) {
        report.diff = diff_of(file_changes);
        return report;
    }
    // One change: the new files and their NAME.bak (the state before this import) all replace
    // the old ones, or none does.
    if (const std::string why = write_file_set(*change, file_changes); !why.empty()) {
        report.changed.clear();
        return fail(1, why);
    }
    report.notes = change->notes();
    return report;
}

} // namespace importer
