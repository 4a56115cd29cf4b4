// Running every file check over the data folder, then the checks that span files.
#include "tools/companion/checker/check_stick.h"

#include "tools/companion/i18n/words.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string_view>
#include <system_error>

#include "tools/companion/checker/countdown_check.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/file_form_check.h"
#include "tools/companion/checker/month_check.h"
#include "render/font/glyph_file.h"
#include "tools/companion/checker/settings_check.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/edition/glyph_file.h"

namespace checker {

namespace {

constexpr const char settings_name[] = "dayplate.ini";
constexpr const char countdown_name[] = "msg_cd.txt";

std::string month_file_name(int month) {
    std::string name = "msg00.txt";
    name[3] = static_cast<char>('0' + month / 10);
    name[4] = static_cast<char>('0' + month % 10);
    return name;
}

// A file's findings after those before it, moved into whichever list is the larger: a file with
// a finding on every line would otherwise be copied once more, whole, at its largest.
void append_findings(std::vector<Finding>& findings, std::vector<Finding>& own) {
    if (own.size() > findings.size()) {
        own.insert(own.begin(), std::make_move_iterator(findings.begin()),
                   std::make_move_iterator(findings.end()));
        findings = std::move(own);
        return;
    }
    findings.insert(findings.end(), std::make_move_iterator(own.begin()),
                    std::make_move_iterator(own.end()));
}

bool usable(const DataFile& file, std::vector<Finding>& findings, bool& unreadable) {
    if (file.present && !file.readable) {
        findings.push_back({file.path, 0, Severity::error,
                            file.problem.empty() ? i18n::tr("cannot be read")
                                                 : i18n::tr("cannot be read: {1}", {file.problem}),
                            "unreadable-file"});
        unreadable = true;
    }
    return file.readable;
}

// "Mar 1", for a person to read.
std::string date_text(int month, int day) {
    static const char* const month_days[] = {
        "",           N_("Jan {1}"), N_("Feb {1}"), N_("Mar {1}"), N_("Apr {1}"),
        N_("May {1}"), N_("Jun {1}"), N_("Jul {1}"), N_("Aug {1}"), N_("Sep {1}"),
        N_("Oct {1}"), N_("Nov {1}"), N_("Dec {1}"),
    };
    return i18n::tr(month_days[month], {std::to_string(day)});
}

// Days on which the loaders append more messages than the list holds: reported at the line of
// the first message left out.
void report_full_lists(CheckReport& report) {
    struct Overflow {
        std::set<std::string> dates;
        std::size_t most = 0;
    };
    std::size_t most_possible = report.model.countdown.entries.size();
    std::size_t most_in_a_month_file = 0;
    for (const MonthFileModel& month : report.model.months) {
        for (const auto& day : month.day_entries) {
            most_in_a_month_file = std::max(most_in_a_month_file, day.size());
        }
    }
    if (most_possible + most_in_a_month_file <= static_cast<std::size_t>(max_messages)) {
        return; // no day can fill the list
    }
    std::map<std::pair<std::string, int>, Overflow> by_line;
    const CountdownIndex index = index_countdown(report.model.countdown);
    for (int year : {2023, 2024}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= days_in(month, year); ++day) {
                const Date date{year, month, day};
                std::size_t kept = 0;
                each_appended(report.model, index, date, [&](const SourcedMessage& m, bool) {
                    if (kept == 0 && m.text.empty()) {
                        return true;
                    }
                    if (kept == static_cast<std::size_t>(max_messages)) {
                        Overflow& o = by_line[{m.file, m.line}];
                        o.dates.insert(date_text(month, day));
                        o.most = std::max(o.most, month_appended_count(report.model, date) +
                                                      countdown_appended_count(report.model,
                                                                               index, date));
                        return false;
                    }
                    ++kept;
                    return true;
                });
            }
        }
    }
    for (const auto& [where, overflow] : by_line) {
        std::string dates;
        for (const std::string& d : overflow.dates) {
            if (dates.size() > 40) {
                dates += ", ...";
                break;
            }
            dates += (dates.empty() ? "" : ", ") + d;
        }
        report.findings.push_back(
            {where.first, where.second, Severity::warning,
             i18n::tr("the list holds at most 255 messages a day: from this one on, messages are "
                      "left out on {1} (up to {2} messages that day)",
                      {dates, std::to_string(overflow.most)}),
             "list-full"});
    }
}

// "Mar 1, Mar 2, ...": the days in calendar order, the first few of them.
std::string dates_text(const std::set<std::pair<int, int>>& dates) {
    std::string out;
    for (const auto& [month, day] : dates) {
        if (out.size() > 40) {
            return out + ", ...";
        }
        out += (out.empty() ? "" : ", ") + date_text(month, day);
    }
    return out;
}

bool countdown_shows_on(const StickModel& model, const CountdownIndex& index, const Date& date) {
    return countdown_appended_count(model, index, date) > 0;
}

// Files and messages that do not fit the memory the plugin gets, replayed as the plugin takes
// its blocks, date by date.
void report_memory(CheckReport& report, const MemoryLayout& layout,
                   const std::string& settings_path) {
    const std::string free =
        i18n::tr("{1} bytes of free memory the plugin gets (--free-memory BYTES)",
                 {std::to_string(layout.free_bytes)});
    const StickModel& model = report.model;
    if (!settings_fit(model, layout)) {
        report.findings.push_back(
            {settings_path, 0, Severity::warning,
             i18n::tr("the file's {1} bytes do not fit the {2}: the plugin cannot read it, so the "
                      "built-in settings apply",
                      {std::to_string(model.settings_bytes), free}),
             "settings-memory"});
    }
    if (always_fits(model, layout)) {
        return;
    }
    struct Shortage {
        std::set<std::pair<int, int>> dates;
        std::size_t most_lost = 0;
    };
    std::map<std::pair<std::string, int>, Shortage> by_line;     // the first message without a node
    std::map<std::string, std::set<std::pair<int, int>>> unread; // files whose buffer was refused
    const CountdownIndex index = index_countdown(model.countdown);
    for (int year : {2023, 2024}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= days_in(month, year); ++day) {
                const Date date{year, month, day};
                const DayInMemory in_memory = day_in_memory(model, index, date, layout);
                if (!in_memory.month_read) {
                    unread[model.months[month].path].insert({month, day});
                }
                if (!in_memory.countdown_read && countdown_shows_on(model, index, date)) {
                    unread[model.countdown.path].insert({month, day});
                }
                if (const auto& first = in_memory.first_without_node) {
                    Shortage& s = by_line[{first->file, first->line}];
                    s.dates.insert({month, day});
                    s.most_lost = std::max(s.most_lost, in_memory.without_node);
                }
            }
        }
    }
    for (const auto& [file, dates] : unread) {
        const bool countdown_file = file == model.countdown.path;
        std::uint32_t bytes = model.countdown.file_bytes;
        for (const MonthFileModel& m : model.months) {
            if (m.present && m.path == file) {
                bytes = m.file_bytes;
            }
        }
        // A countdown file that fits on its own lacks room only beside a day's monthly nodes.
        const bool beside_monthly =
            countdown_file &&
            block_span(std::uint64_t{bytes} + layout.header_bytes, layout) <= layout.free_bytes;
        report.findings.push_back(
            {file, 0, Severity::warning,
             beside_monthly
                 ? i18n::tr("the file's {1} bytes do not fit beside the day's monthly messages in "
                            "the {2}: no countdown message shows on {3}",
                            {std::to_string(bytes), free, dates_text(dates)})
                 : i18n::tr("the file's {1} bytes do not fit the {2}: the plugin cannot read it, "
                            "so none of its messages shows",
                            {std::to_string(bytes), free}),
             "file-memory"});
    }
    for (const auto& [where, shortage] : by_line) {
        report.findings.push_back(
            {where.first, where.second, Severity::warning,
             i18n::tr("no memory is left for this message in the {1}: from this one on, messages "
                      "are left out on {2} ({3} of them on the worst day)",
                      {free, dates_text(shortage.dates), std::to_string(shortage.most_lost)}),
             "message-memory"});
    }
}

// The memory stick's file system, like the simulated one, ignores the case of names.
std::string lower(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

void report_stray_files(const std::filesystem::path& folder, CheckReport& report) {
    static const std::regex month_like(R"(msg[_-]?\d+\.txt)", std::regex::icase);
    std::set<std::string> known = {settings_name, countdown_name};
    for (int month = 1; month <= 12; ++month) {
        known.insert(month_file_name(month));
    }
    std::error_code error;
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (known.count(lower(name)) == 0 && std::regex_match(name, month_like)) {
            stray.push_back(name);
        }
    }
    std::sort(stray.begin(), stray.end());
    for (const std::string& name : stray) {
        report.findings.push_back({(folder / name).string(), 0, Severity::warning,
                                   i18n::tr("never read: the monthly files are named msg01.txt "
                                            "to msg12.txt, the countdown file msg_cd.txt"),
                                   "stray-file"});
    }
}

// The kanji edition draws what the built-in font lacks from the glyph file beside the data
// files; the standard edition never reads it.
void report_glyph_file(const std::filesystem::path& folder, CheckReport& report) {
    if (edition::linked_edition() != edition::Edition::kanji) {
        return;
    }
    const std::filesystem::path path = find_ignoring_case(folder, glyph_file_leaf);
    const edition::GlyphFileCheck check = edition::check_glyph_file(path, path.filename().string());
    if (check.fault == edition::GlyphFileFault::none) {
        return;
    }
    report.findings.push_back(
        {path.string(), 0,
         check.fault == edition::GlyphFileFault::outdated ? Severity::note : Severity::warning,
         check.cause + ": " + edition::glyph_file_remedy(check.fault), "glyph-file"});
}

} // namespace

std::filesystem::path data_folder(const std::filesystem::path& stick,
                                  const std::string& plugin_folder) {
    return resolve_ignoring_case(stick, std::filesystem::path(plugin_folder) / "dayplate");
}

CheckReport check_data_folder(const std::filesystem::path& folder, const MemoryLayout& layout) {
    CheckReport report;
    if (const std::string problem = folder_problem(folder); !problem.empty()) {
        report.findings.push_back({folder.string(), 0, Severity::error,
                                   problem == "no such folder"
                                       ? i18n::tr("no such folder: the plugin would find none of "
                                                  "its files")
                                       : i18n::tr(problem.c_str()),
                                   "no-data-folder"});
        report.unreadable = true;
        return report;
    }
    std::vector<std::string> order;

    DataFile settings = read_data_file(find_ignoring_case(folder, settings_name));
    order.push_back(settings.path);
    if (!settings.present) {
        report.findings.push_back(
            {settings.path, 0, Severity::note,
             i18n::tr("no settings file: the built-in settings apply"), "no-settings-file"});
    } else if (usable(settings, report.findings, report.unreadable)) {
        std::vector<Finding> own;
        report.model.settings = check_settings(settings, own);
        report.model.settings_bytes = static_cast<std::uint32_t>(settings.bytes.size());
        report_file_form(settings, settings_effect(report.model.settings), own);
        append_findings(report.findings, own);
    }

    std::string missing;
    for (int month = 1; month <= 12; ++month) {
        DataFile file = read_data_file(find_ignoring_case(folder, month_file_name(month)));
        order.push_back(file.path);
        if (!file.present) {
            missing += (missing.empty() ? "" : ", ") + month_file_name(month);
            continue;
        }
        if (usable(file, report.findings, report.unreadable)) {
            std::vector<Finding> own;
            report.model.months[month] = check_month_file(month, file, own);
            report_file_form(file, month_effect(report.model.months[month]), own);
            append_findings(report.findings, own);
        }
    }
    if (!missing.empty()) {
        report.findings.push_back(
            {folder.string(), 0, Severity::note,
             i18n::tr("no monthly file {1}: those months show only countdown messages", {missing}),
             "no-month-file"});
    }

    DataFile countdown = read_data_file(find_ignoring_case(folder, countdown_name));
    order.push_back(countdown.path);
    if (!countdown.present) {
        report.findings.push_back(
            {countdown.path, 0, Severity::note, i18n::tr("no countdown file: no countdown messages"),
             "no-countdown-file"});
    } else if (usable(countdown, report.findings, report.unreadable)) {
        std::vector<Finding> own;
        report.model.countdown = check_countdown_file(countdown, own);
        report_file_form(countdown, countdown_effect(report.model.countdown), own);
        append_findings(report.findings, own);
    }

    report_full_lists(report);
    report_memory(report, layout, settings.path);
    report_stray_files(folder, report);
    report_glyph_file(folder, report);
    order.insert(order.begin(), folder.string());
    sort_findings(report.findings, order);
    return report;
}

bool is_unreadable_finding(const Finding& finding) {
    return finding.rule == "unreadable-file";
}

int exit_status(const CheckReport& report) {
    if (report.unreadable ||
        std::any_of(report.findings.begin(), report.findings.end(),
                    [](const Finding& f) { return f.severity == Severity::error; })) {
        return 2;
    }
    bool warnings = std::any_of(report.findings.begin(), report.findings.end(),
                                [](const Finding& f) { return f.severity != Severity::note; });
    return warnings ? 1 : 0;
}

} // namespace checker
