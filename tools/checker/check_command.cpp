// Command lines of "check" and "agenda".
#include "tools/checker/check_command.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/checker/agenda.h"
#include "tools/checker/check_stick.h"

namespace checker {

namespace {

constexpr const char default_stick[] = "examples/stick";

struct Options {
    std::string stick = default_stick;
    std::string plugin_folder = default_plugin_folder;
    std::optional<Date> from;
    int days = 14;
    bool stick_given = false;
};

std::optional<Date> parse_date(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
        d < 1 || d > days_in(m, y) || y < 1 || y > 9999) {
        return std::nullopt;
    }
    return Date{y, m, d};
}

// Parses the options; prints a message and returns false on a bad command line.
bool parse_options(int argc, char** argv, bool agenda, Options& options) {
    const std::string name = argv[0];
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << name << ": " << arg << " needs " << what << "\n";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--plugin-folder") {
            auto v = value("a folder name");
            if (!v) {
                return false;
            }
            options.plugin_folder = *v;
        } else if (agenda && arg == "--from") {
            auto v = value("a date YYYY-MM-DD");
            if (!v) {
                return false;
            }
            options.from = parse_date(*v);
            if (!options.from) {
                std::cerr << name << ": --from " << *v << " is not a date YYYY-MM-DD\n";
                return false;
            }
        } else if (agenda && arg == "--days") {
            auto v = value("a number of days");
            if (!v) {
                return false;
            }
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            if (end == v->c_str() || *end != '\0' || n < 1 || n > 3660) {
                std::cerr << name << ": --days " << *v << " is not a number from 1 to 3660\n";
                return false;
            }
            options.days = static_cast<int>(n);
        } else if (arg == "-h" || arg == "--help") {
            std::cout << "usage: " << name << " [STICK] [--plugin-folder NAME]"
                      << (agenda ? " [--from YYYY-MM-DD] [--days N]" : "") << "\n"
                      << "  STICK          memory-stick folder (default " << default_stick
                      << ")\n"
                      << "  --plugin-folder  folder of the plugin on the stick (default "
                      << default_plugin_folder << "); the data files lie in its dayplate/\n";
            if (agenda) {
                std::cout << "  --from         first day (default today)\n"
                          << "  --days         number of days (default 14)\n";
            }
            return false;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << name << ": unknown option " << arg << " (try --help)\n";
            return false;
        } else if (!options.stick_given) {
            options.stick = arg;
            options.stick_given = true;
        } else {
            std::cerr << name << ": only one memory-stick folder, please\n";
            return false;
        }
    }
    return true;
}

Date today() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace

int check_command(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, false, options)) {
        return 2;
    }
    CheckReport report = check_data_folder(data_folder(options.stick, options.plugin_folder));
    int warnings = 0;
    int notes = 0;
    for (const Finding& finding : report.findings) {
        std::cout << format_finding(finding) << "\n";
        (finding.severity == Severity::note ? notes : warnings) += 1;
    }
    std::cout.flush();
    std::cerr << warnings << (warnings == 1 ? " warning, " : " warnings, ") << notes
              << (notes == 1 ? " note" : " notes") << "\n";
    return exit_status(report);
}

int agenda_command(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, true, options)) {
        return 2;
    }
    std::filesystem::path folder = data_folder(options.stick, options.plugin_folder);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::cerr << folder.string() << ": error: no such folder\n";
        return 2;
    }
    Date first = options.from.value_or(today());
    for (const AgendaDay& day :
         plugin_agenda(options.stick, options.plugin_folder, first, options.days)) {
        std::cout << format_agenda_day(day);
    }
    return 0;
}

} // namespace checker
