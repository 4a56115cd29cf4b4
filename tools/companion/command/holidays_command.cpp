// dayplate holidays: the command line of the holidays command; the work is tools/companion/holidays/.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/holidays/holidays_summary.h"
#include "tools/companion/holidays/japan_holidays.h"
#include "tools/companion/holidays/write_holidays.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/i18n/words.h"

namespace {

constexpr const char* name = "holidays";
constexpr const char default_stick[] = "examples/stick";

void print_help() {
    // The options' names and their columns stay; what they do is in the user's language.
    std::cout << i18n::tr("usage: {1}", {"dayplate holidays JP [STICK] [OPTIONS]"}) << "\n"
              << i18n::tr("Writes Japan's national holidays over a window of months into the stick's "
                          "monthly\nfiles, inside the holidays' own marked region (apart from a calendar "
                          "import's); the\nold files are kept as NAME.bak. Run it again for a new window. "
                          "Names in kana; with\n--edition kanji, in kanji. Years {1} to {2}.",
                          {std::to_string(holidays::first_year), std::to_string(holidays::last_year)})
              << "\n\n  STICK                 " << i18n::tr("memory-stick folder (default {1})", {default_stick})
              << "\n  --plugin-folder NAME  "
              << i18n::tr("plugin folder on the stick, holding dayplate/ (default {1})",
                          {checker::default_plugin_folder})
              << "\n  --from YYYY-MM-DD     " << i18n::tr("first day of the window (default today)")
              << "\n  --months N            " << i18n::tr("months in the window, 1 to 12 (default 12)")
              << "\n  --dry-run             "
              << i18n::tr("print the changes as a unified diff and write nothing") << "\n\n"
              << i18n::tr("Exit status: 0 written, 1 the proof with the plugin's loaders or a write failed,\n"
                          "2 bad input or command line; nothing is written unless the status is 0.")
              << "\n";
}

} // namespace

int holidays_command(const CommandArgs& args) {
    holidays::HolidaysOptions options;
    options.stick = default_stick;
    options.plugin_folder = checker::default_plugin_folder;
    options.request.from = checker::pc_today();
    options.request.kanji = edition::linked_edition() == edition::Edition::kanji;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
                // needs: "{1} needs …", the option put in for {1}.
        auto value = [&](const char* needs, std::string& out) {
            if (i + 1 >= args.size()) {
                command_error(name, i18n::tr(needs, {arg}));
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            print_help();
            return 0;
        } else if (arg == "--plugin-folder") {
            if (!value(N_("{1} needs a folder name"), options.plugin_folder))
                return 2;
        } else if (arg == "--from") {
            if (!value(N_("{1} needs a date YYYY-MM-DD"), v))
                return 2;
            const std::optional<checker::Date> date = checker::parse_iso_date(v);
            if (!date)
                return command_error(name, i18n::tr("--from {1} is not a date YYYY-MM-DD", {v}));
            options.request.from = *date;
        } else if (arg == "--months") {
            if (!value(N_("{1} needs a number of months"), v))
                return 2;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != '\0' || n < 1 || n > holidays::max_window_months)
                return command_error(name, i18n::tr("--months {1} is not a number from 1 to 12 (a day of a "
                                                    "monthly file shows every year)",
                                                    {v}));
            options.request.months = static_cast<int>(n);
        } else if (arg == "--dry-run") {
            options.dry_run = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return command_error(name, i18n::tr("unknown option {1} (try --help)", {arg}));
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2)
        return command_error(name, i18n::tr("give the country (JP) and at most one memory-stick folder"));
    options.request.country = positional[0];
    if (positional.size() == 2)
        options.stick = positional[1];

    const holidays::HolidaysReport report = holidays::write_holidays(options);
    for (const std::string& note : report.notes)
        std::cerr << note << "\n";
    for (const checker::Finding& f : report.findings)
        std::cerr << checker::format_finding(f) << "\n";
    if (!report.error.empty())
        return command_error(name, report.error, report.status);
    if (report.status != 0)
        return report.status;
    std::cout << report.diff;
    std::cout.flush();
    std::cerr << holidays::holidays_summary(report, options.dry_run) << "\n";
    return std::cout ? 0 : 1;
}
