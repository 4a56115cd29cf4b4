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
#include "tools/companion/i18n/words.h"
#include "tools/companion/importer/calendar_file.h"
#include "tools/companion/importer/entry_text.h"
#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/importer/loader_lists.h"
#include "tools/companion/importer/occurrences.h"
#include "tools/companion/importer/owned_region.h"
#include "tools/companion/importer/region_steps.h"
#include "tools/companion/stickfs/change.h"

namespace importer {

static_assert(std::string_view(region_begin) == checker::calendar_region_begin &&
              std::string_view(region_end) == checker::calendar_region_end);

namespace {

namespace fs = std::filesystem;
using checker::Date;
using checker::Finding;
using checker::Severity;

std::string two_digits(int value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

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

// What the import writes: monthly entries by (month, day), countdown entries in calendar order.
struct ImportPlan {
    std::map<std::pair<int, int>, std::vector<MonthEntry>> by_day;
    std::vector<CountdownLine> countdowns;
};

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
    void add_text(const std::string& ics, int line, const EntryText& text) {
        for (const Said& w : text.warnings) {
            add({ics, line, Severity::warning, w.words, w.rule});
        }
        for (const Said& n : text.notes) {
            add({ics, line, Severity::note, n.words, n.rule});
        }
    }

  private:
    std::vector<Finding>& out_;
    std::set<std::pair<int, std::string>> seen_;
};

// The options' own faults (exit status 2), or "".
std::string options_fault(const ImportOptions& options) {
    if (options.months < 1 || options.months > max_window_months) {
        return i18n::tr("the window is 1 to 12 months: a monthly file's day shows every year");
    }
    if (options.ages && options.age_template.find("{age}") == std::string::npos) {
        return i18n::tr("the age template \"{1}\" has no {age}, where the age goes (the default is \"{2}\")",
                        {options.age_template, default_age_template});
    }
    return "";
}

// Why an occurrence is not imported on a day whose tag the loader reads in the user's lines.
std::string taken_day(const StickFile& f, std::size_t at, const Date& date) {
    const std::string tag = "[" + two_digits(date.day) + "]";
    const std::size_t in_file = f.in_file(at);
    const std::string file = f.path.filename().string();
    const std::string line = std::to_string(f.user_line(at));
    // The holidays command's tag is no tag of the user's: its region is rewritten by that
    // command, so a line added below it would not stay.
    for (const HolidaysRegion& r : holidays_regions(f.bytes)) {
        if (in_file >= r.begin && in_file < r.end) {
            return i18n::tr("{1}: {2} has the holidays command's {3} (line {4}), and the plugin reads only "
                            "the first {3} of a file: not imported; the holiday shows on that day",
                            {iso_date(date), file, tag, line});
        }
    }
    return i18n::tr("{1}: {2} has a {3} of your own (line {4}), and the plugin reads only the first {3} of a "
                    "file: not imported; to see it, add it below your {3} as a line beginning with *",
                    {iso_date(date), file, tag, line});
}

// The event's countdown entry, or a note on why a yearly rule gets none.
void plan_countdown(std::size_t e, const EventOccurrences& event, const std::string& summary, const std::string& ics,
                    ImportPlan& plan, UniqueFindings& findings) {
    const CalendarComponent& c = *event.source;
    if (event.simple_yearly && event.in_window) {
        EntryText text = countdown_entry_text(summary);
        findings.add_text(ics, c.line_of("SUMMARY"), text);
        checker::CountdownEntry entry;
        entry.line = c.line;
        entry.month = static_cast<std::uint32_t>(event.countdown_date.month);
        entry.day = static_cast<std::uint32_t>(event.countdown_date.day);
        entry.text = text.text;
        plan.countdowns.push_back({entry, e});
        return;
    }
    icalproperty* rrule = icalcomponent_get_first_property(c.component, ICAL_RRULE_PROPERTY);
    // Only a rule that repeats on one date every year, for ever, is what a countdown entry
    // means; say so for yearly rules that are not that.
    if (!event.days.empty() && rrule != nullptr && icalproperty_get_rrule(rrule).freq == ICAL_YEARLY_RECURRENCE) {
        findings.add({ics, c.line_of("RRULE"), Severity::note,
                      i18n::tr("no countdown entry: a countdown entry repeats on one month and day every year, "
                               "for ever, and this rule does not"),
                      "no-countdown-rule"});
    }
}

// One event's entries on the days it shows, and its countdown entry.
void plan_event(std::size_t e, const EventOccurrences& event, const std::vector<StickFile>& files,
                const ImportOptions& options, ImportPlan& plan, UniqueFindings& findings) {
    const CalendarComponent& c = *event.source;
    const std::string& ics = options.calendar;
    const std::string summary = summary_of(c);
    if (summary.empty() && !event.days.empty()) {
        findings.add({ics, c.line, Severity::warning, i18n::tr("an event without a summary: nothing to show, not imported"),
                      "no-summary"});
        return;
    }
    for (const OccurrenceDay& day : event.days) {
        const StickFile& f = files[static_cast<std::size_t>(day.date.month - 1)];
        // Only a tag the loader reads can show the user's entries of the day, and an imported
        // tag in front of it would hide them.
        if (const std::size_t at = f.user_tag[static_cast<std::size_t>(day.date.day)]; at != std::string::npos) {
            findings.add({ics, c.line_of("DTSTART"), Severity::warning, taken_day(f, at, day.date), "day-tag-taken"});
            continue;
        }
        // The age the day marks: on the first occurrence itself there is none yet.
        const int age = options.ages && event.yearly_from > 0 ? day.date.year - event.yearly_from : 0;
        EntryText text = month_entry_text(
            age > 0 ? apply_age_template(options.age_template, summary, age) : summary, day.start_minute);
        findings.add_text(ics, c.line_of("SUMMARY"), text);
        plan.by_day[{day.date.month, day.date.day}].push_back(
            {day.date, day.start_minute, e, text.text, c.line_of("DTSTART")});
    }
    if (options.countdown) {
        plan_countdown(e, event, summary, ics, plan, findings);
    }
}

// No day's list may pass the plugin's limit, or the user's own last messages would fall off:
// the import's last monthly entries of the day go first, then its countdown entries. Said once
// a day: a busy export has thousands of such occurrences.
void keep_within_limit(ImportPlan& plan, const std::vector<Date>& dates, const UserLists& user,
                       const std::vector<EventOccurrences>& events, const std::string& ics, UniqueFindings& findings) {
    std::vector<bool> dropped_countdown(plan.countdowns.size(), false);
    const std::size_t limit = static_cast<std::size_t>(max_messages);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const Date& d = dates[i];
        auto it = plan.by_day.find({d.month, d.day});
        std::vector<MonthEntry>* month = it == plan.by_day.end() ? nullptr : &it->second;
        std::vector<std::size_t> shown; // the countdown entries showing on the day
        for (std::size_t k = 0; k < plan.countdowns.size(); ++k) {
            std::string message;
            if (!dropped_countdown[k] && checker::countdown_message(plan.countdowns[k].entry, d, message)) {
                shown.push_back(k);
            }
        }
        std::size_t total = user.all[i].size() + (month ? month->size() : 0) + shown.size();
        const std::string day = iso_date(d);
        const std::string most = std::to_string(max_messages);
        for (std::size_t dropped = 1; total > limit && month != nullptr && !month->empty(); ++dropped, --total) {
            const int line = month->back().line;
            month->pop_back();
            if (total - 1 <= limit || month->empty()) {
                findings.add({ics, line, Severity::warning,
                              dropped == 1
                                  ? i18n::tr("{1} would hold more than {2} messages, the most a day's list "
                                             "holds: this occurrence is not imported",
                                             {day, most})
                                  : i18n::tr("{1} would hold more than {2} messages, the most a day's list "
                                             "holds: {3} occurrences are not imported, this one and the {4} "
                                             "after it in the day's order",
                                             {day, most, std::to_string(dropped), std::to_string(dropped - 1)}),
                              "day-full"});
            }
        }
        for (; total > limit && !shown.empty(); --total, shown.pop_back()) {
            dropped_countdown[shown.back()] = true;
            findings.add({ics, events[plan.countdowns[shown.back()].event].source->line, Severity::warning,
                          i18n::tr("{1} would hold more than {2} messages, the most a day's list holds: no "
                                   "countdown entry for this event",
                                   {day, most}),
                          "day-full"});
        }
    }
    for (std::size_t k = plan.countdowns.size(); k-- > 0;) {
        if (dropped_countdown[k]) {
            plan.countdowns.erase(plan.countdowns.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

// The new bytes of each file whose region is written ("" for one left as it is).
std::vector<std::string> new_bytes_of(const std::vector<StickFile>& files, const ImportPlan& plan,
                                      const Window& window, ImportReport& report) {
    std::vector<std::string> out(files.size());
    for (int month = 1; month <= 12; ++month) {
        std::string body;
        for (int day = 1; day <= 31; ++day) {
            auto it = plan.by_day.find({month, day});
            if (it == plan.by_day.end() || it->second.empty()) {
                continue;
            }
            body += "[" + two_digits(day) + "] " + iso_date(it->second.front().date) + "\n";
            for (const MonthEntry& entry : it->second) {
                body += "*" + entry.text + "\n";
                ++report.entries;
            }
        }
        const StickFile& f = files[static_cast<std::size_t>(month - 1)];
        if (!body.empty() || f.split.found) {
            // The window the entries stand for, so that check and agenda can say when it is over.
            body = checker::window_line(window.first, last_day(window)) + "\n" + body;
            out[static_cast<std::size_t>(month - 1)] = f.split.before + compose_region(body) + f.split.after;
        }
    }
    std::string body;
    for (const CountdownLine& line : plan.countdowns) {
        body += "[" + two_digits(static_cast<int>(line.entry.month)) + "/" +
                two_digits(static_cast<int>(line.entry.day)) + "]" + line.entry.text + "\n";
        ++report.countdown_entries;
    }
    const StickFile& countdown = files[countdown_index];
    if (!body.empty() || countdown.split.found) {
        out[countdown_index] = countdown.split.before + compose_region(body) + countdown.split.after;
    }
    return out;
}

// What the loaders must show on a day: the day's monthly entries (the user's or the import's),
// the user's countdown messages from above the region, the import's, then the user's from below.
std::vector<std::string> meant_on(std::size_t i, const Date& d, const ImportPlan& plan, const UserLists& lists) {
    std::vector<std::string> expected;
    const std::vector<std::string>& user = lists.all[i];
    const std::size_t month_end = std::min(lists.months[i].size(), user.size());
    const std::size_t above_end = std::max(month_end, std::min(lists.above[i].size(), user.size()));
    auto user_part = [&](std::size_t from, std::size_t to) {
        expected.insert(expected.end(), user.begin() + static_cast<std::ptrdiff_t>(from),
                        user.begin() + static_cast<std::ptrdiff_t>(to));
    };
    auto it = plan.by_day.find({d.month, d.day});
    if (it != plan.by_day.end() && !it->second.empty()) {
        for (const MonthEntry& entry : it->second) {
            expected.push_back(entry.text);
        }
    } else {
        user_part(0, month_end);
    }
    user_part(month_end, above_end);
    for (const CountdownLine& line : plan.countdowns) {
        std::string message;
        if (checker::countdown_message(line.entry, d, message)) {
            expected.push_back(message);
        }
    }
    user_part(above_end, user.size());
    return expected;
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
    if (const std::string fault = options_fault(options); !fault.empty()) {
        return fail(2, fault);
    }
    fs::path folder;
    if (std::string why = region_data_folder(options.stick, options.plugin_folder, folder); !why.empty()) {
        return fail(2, why);
    }
    icaltimezone* zone = console_zone(options.zone);
    if (zone == nullptr) {
        return fail(2, i18n::tr("no time zone \"{1}\" in the system's zone database (a name such as Asia/Tokyo)",
                                {options.zone.empty() ? pc_zone_name() : options.zone}));
    }
    // Read: the stick is held from before its files are read until the new ones are in place.
    std::unique_ptr<stickfs::Change> change;
    if (std::string why; int status = begin_region_change(options.stick, folder, options.dry_run, change, why)) {
        return fail(status, why);
    }
    if (change) {
        report.notes = change->notes();
    }
    std::vector<StickFile> files;
    const RegionCut cut = [](const std::string& bytes, std::string& error) { return split_region(bytes, error); };
    if (!read_stick_files(folder, files, report.findings) || !cut_stick_files(files, cut, true, report.findings)) {
        report.status = 2;
        return report;
    }
    Finding error;
    std::optional<Calendar> calendar = read_calendar(options.calendar, error, report.findings);
    const icaltimetype now = icaltime_current_time_with_zone(zone);
    const Window window = window_of(options.from.value_or(Date{now.year, now.month, now.day}), options.months);
    std::vector<EventOccurrences> events;
    if (!calendar || !expand_events(*calendar, window, zone, events, error, report.findings)) {
        error.message = nothing_written(error.message);
        report.findings.push_back(error);
        report.status = 2;
        return report;
    }
    const std::vector<Date> dates = days_from(window.first, last_day(window));
    UserLists user;
    if (const std::string why = user_lists(files, options.plugin_folder, dates, user); !why.empty()) {
        return fail(1, nothing_written(why));
    }
    // Plan.
    UniqueFindings findings(report.findings);
    ImportPlan plan;
    for (std::size_t e = 0; e < events.size(); ++e) {
        plan_event(e, events[e], files, options, plan, findings);
    }
    for (auto& [key, entries] : plan.by_day) {
        std::stable_sort(entries.begin(), entries.end(), [](const MonthEntry& a, const MonthEntry& b) {
            return a.start_minute != b.start_minute ? a.start_minute < b.start_minute : a.event < b.event;
        });
    }
    keep_within_limit(plan, dates, user, events, options.calendar, findings);
    checker::sort_findings(report.findings, {options.calendar});
    const std::vector<std::string> new_bytes = new_bytes_of(files, plan, window, report);
    // Prove.
    if (const std::string why = prove(files_after(files, new_bytes), options.plugin_folder, dates,
                                      [&](std::size_t i) { return meant_on(i, dates[i], plan, user); }, N_("the import"));
        !why.empty()) {
        return fail(1, why);
    }
    // Commit.
    report.writes = changes_of(files, new_bytes);
    for (const FileChange& c : report.writes) {
        report.changed.push_back(c.path.string());
    }
    if (const std::string why = commit(report.writes, change.get(), options.dry_run, report.diff); !why.empty()) {
        report.changed.clear();
        return fail(1, why);
    }
    if (change) {
        report.notes = change->notes();
    }
    return report;
}

} // namespace importer
