// dayplate import: the command line of the calendar import; the work is tools/companion/importer/.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/importer/calendar_import.h"
#include "tools/companion/importer/import_summary.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/i18n/words.h"

namespace {

constexpr const char* name = "import";
constexpr const char default_stick[] = "examples/stick";

void print_help() {
    // The options' names and their columns stay; what they do is in the user's language.
    std::cout << i18n::tr("usage: {1}", {"dayplate import CALENDAR.ics [STICK] [OPTIONS]"}) << "\n"
              << i18n::tr("Writes the calendar's events over a window of months into the stick's monthly "
                          "files\n(and yearly ones into the countdown file), inside the import's own marked "
                          "region;\nthe old files are kept as NAME.bak. A re-import rewrites the region for "
                          "the new window.")
              << "\n\n  STICK                 " << i18n::tr("memory-stick folder (default {1})", {default_stick})
              << "\n  --plugin-folder NAME  "
              << i18n::tr("plugin folder on the stick, holding dayplate/ (default {1})",
                          {checker::default_plugin_folder})
              << "\n  --from YYYY-MM-DD     "
              << i18n::tr("first day of the window (default today on the console's clock)")
              << "\n  --months N            " << i18n::tr("months in the window, 1 to 12 (default 12)")
              << "\n  --tz ZONE             "
              << i18n::tr("the console's time zone, such as Asia/Tokyo (default the PC's)")
              << "\n  --countdown           " << i18n::tr("yearly events also become countdown entries")
              << "\n  --ages                "
              << i18n::tr("a yearly event's monthly entries say the age the day marks,\n"
                          "                        counted from the year of its first occurrence")
              << "\n  --age-template TEXT   "
              << i18n::tr("the words of --ages: {text} the summary, {age} the age\n"
                          "                        (default \"{1}\")",
                          {importer::default_age_template})
              << "\n  --dry-run             "
              << i18n::tr("print the changes as a unified diff and write nothing") << "\n\n"
              << i18n::tr("Exit status: 0 written, 1 the proof with the plugin's loaders or a write failed,\n"
                          "2 bad input or command line; nothing is written unless the status is 0.")
              << "\n";
}

} // namespace

int import_command(const CommandArgs& args) {
    importer::ImportOptions options;
    options.stick = default_stick;
    options.plugin_folder = checker::default_plugin_folder;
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
            // libical's times begin in 1900.
            const std::optional<checker::Date> date = checker::parse_iso_date(v);
            if (!date || date->year < 1900)
                return command_error(name, i18n::tr("--from {1} is not a date YYYY-MM-DD", {v}));
            options.from = *date;
        } else if (arg == "--months") {
            if (!value(N_("{1} needs a number of months"), v))
                return 2;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != '\0' || n < 1 || n > importer::max_window_months)
                return command_error(name, i18n::tr("--months {1} is not a number from 1 to 12 (a day of a "
                                                    "monthly file shows every year)",
                                                    {v}));
            options.months = static_cast<int>(n);
        } else if (arg == "--tz") {
            if (!value(N_("{1} needs a zone name such as Asia/Tokyo"), options.zone))
                return 2;
        } else if (arg == "--countdown") {
            options.countdown = true;
        } else if (arg == "--ages") {
            options.ages = true;
        } else if (arg == "--age-template") {
            if (!value(N_("{1} needs a template such as \"{text} {age}\""), options.age_template))
                return 2;
            options.ages = true;
        } else if (arg == "--dry-run") {
            options.dry_run = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return command_error(name, i18n::tr("unknown option {1} (try --help)", {arg}));
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2)
        return command_error(name, i18n::tr("give the calendar file and at most one memory-stick folder"));
    options.calendar = positional[0];
    if (positional.size() == 2)
        options.stick = positional[1];

    const importer::ImportReport report = importer::import_calendar(options);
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
    std::cerr << importer::import_summary(report, options.dry_run) << "\n";
    return std::cout ? 0 : 1;
}
