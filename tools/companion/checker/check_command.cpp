// Command lines of "check" and "agenda".
#include "tools/companion/checker/check_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/pending_change.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/i18n/words.h"

namespace {

using namespace checker;

constexpr const char default_stick[] = "examples/stick";

struct Options {
    std::string stick = default_stick;
    std::string plugin_folder = default_plugin_folder;
    std::optional<Date> from;
    int days = 14;
    bool stick_given = false;
    std::uint32_t free_bytes = sim::home_menu_free_user_bytes;
};

// A count of bytes, 1 to 4294967295, in decimal.
std::optional<std::uint32_t> parse_bytes(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 10) {
        return std::nullopt;
    }
    const unsigned long long n = std::stoull(text);
    if (n < 1 || n > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

constexpr int parsed = -1;

// Reads the options: parsed, or the exit status after a bad command line or --help.
int parse_options(const std::vector<std::string>& args, bool agenda, Options& options) {
    const std::string name = agenda ? "dayplate agenda" : "dayplate check";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // needs: "{1} needs …", the option put in for {1}.
        auto value = [&](const char* needs) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                std::cerr << name << ": " << i18n::tr(needs, {arg}) << "\n";
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--plugin-folder") {
            auto v = value(N_("{1} needs a folder name"));
            if (!v) {
                return 2;
            }
            options.plugin_folder = *v;
        } else if (arg == "--free-memory") {
            auto v = value(N_("{1} needs a number of bytes"));
            if (!v) {
                return 2;
            }
            const std::optional<std::uint32_t> bytes = parse_bytes(*v);
            if (!bytes) {
                std::cerr << name << ": "
                          << i18n::tr("--free-memory {1} is not a number of bytes from 1 to "
                                      "4294967295",
                                      {*v})
                          << "\n";
                return 2;
            }
            options.free_bytes = *bytes;
        } else if (agenda && arg == "--from") {
            auto v = value(N_("{1} needs a date YYYY-MM-DD"));
            if (!v) {
                return 2;
            }
            options.from = parse_iso_date(*v);
            if (!options.from) {
                std::cerr << name << ": " << i18n::tr("--from {1} is not a date YYYY-MM-DD", {*v})
                          << "\n";
                return 2;
            }
        } else if (agenda && arg == "--days") {
            auto v = value(N_("{1} needs a number of days"));
            if (!v) {
                return 2;
            }
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            if (end == v->c_str() || *end != '\0' || n < 1 || n > 3660) {
                std::cerr << name << ": "
                          << i18n::tr("--days {1} is not a number from 1 to 3660", {*v}) << "\n";
                return 2;
            }
            options.days = static_cast<int>(n);
        } else if (arg == "-h" || arg == "--help") {
            // The options' names and their columns stay; what they do is in the user's language.
            std::cout
                << i18n::tr("usage: {1}", {name + " [STICK] [--plugin-folder NAME] [--free-memory BYTES]" +
                                           (agenda ? " [--from YYYY-MM-DD] [--days N]" : "")})
                << "\n"
                << "  STICK                 "
                << i18n::tr("memory-stick folder (default {1})", {default_stick}) << "\n"
                << "  --plugin-folder NAME  "
                << i18n::tr("plugin folder on the stick, holding dayplate/ (default {1})",
                            {default_plugin_folder})
                << "\n"
                << "  --free-memory BYTES   "
                << i18n::tr("user memory free for the plugin's blocks (default {1},\n"
                            "                        the floor assumed for the home menu: "
                            "docs/user/checking.md)",
                            {std::to_string(sim::home_menu_free_user_bytes)})
                << "\n";
            if (agenda) {
                std::cout << "  --from YYYY-MM-DD     " << i18n::tr("first day (default today)")
                          << "\n"
                          << "  --days N              " << i18n::tr("number of days (default 14)")
                          << "\n";
            }
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << name << ": " << i18n::tr("unknown option {1} (try --help)", {arg}) << "\n";
            return 2;
        } else if (!options.stick_given) {
            options.stick = arg;
            options.stick_given = true;
        } else {
            std::cerr << name << ": " << i18n::tr("only one memory-stick folder, please") << "\n";
            return 2;
        }
    }
    return parsed;
}

Date today() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The data folder, once the stick and the folder are known to be readable; otherwise the
// reason is on stderr, like every error about the command line or the stick.
std::optional<std::filesystem::path> readable_data_folder(const Options& options) {
    if (const std::string problem = folder_problem(options.stick); !problem.empty()) {
        std::cerr << options.stick << ": error: "
                  << (problem == "no such folder" ? i18n::tr("no such memory-stick folder")
                      : problem == "not a folder"
                          ? i18n::tr("not a folder (the memory stick is a folder)")
                          : problem.c_str())
                  << "\n";
        return std::nullopt;
    }
    std::filesystem::path folder = data_folder(options.stick, options.plugin_folder);
    const std::string problem = folder_problem(folder);
    if (problem.empty()) {
        return folder;
    }
    std::cerr << folder.string() << ": error: ";
    if (problem == "no such folder") {
        std::error_code error;
        const bool is_data_folder =
            std::filesystem::exists(std::filesystem::path(options.stick) / "msg_cd.txt", error) ||
            std::filesystem::exists(std::filesystem::path(options.stick) / "dayplate.ini", error);
        std::cerr << (is_data_folder
                          ? i18n::tr("no such folder, so the plugin finds none of its files (give "
                                     "the memory stick's top folder, not the data folder)")
                          : i18n::tr("no such folder, so the plugin finds none of its files "
                                     "(another plugin folder: --plugin-folder NAME)"))
                  << "\n";
    } else if (problem == "not a folder") {
        std::cerr << i18n::tr("not a folder, so the plugin finds none of its files") << "\n";
    } else {
        std::cerr << i18n::tr("{1}: nothing in it can be checked", {problem}) << "\n";
    }
    return std::nullopt;
}

} // namespace

int check_command(const std::vector<std::string>& args) {
    Options options;
    if (int status = parse_options(args, false, options); status != parsed) {
        return status;
    }
    const std::optional<std::filesystem::path> folder = readable_data_folder(options);
    if (!folder) {
        return 2;
    }
    MemoryLayout layout;
    layout.free_bytes = options.free_bytes;
    CheckReport report = check_data_folder(*folder, layout);
    // A change a command stopped part way: the console reads the files as they stand.
    std::vector<Finding> pending = pending_change_findings(options.stick);
    report.findings.insert(report.findings.begin(), pending.begin(), pending.end());
    // A region's window that is over, or soon: after the files' own findings.
    for (Finding& finding : stale_region_findings(*folder, pc_today())) {
        report.findings.push_back(std::move(finding));
    }
    for (const Finding& finding : report.findings) {
        std::cout << format_finding(finding) << "\n";
    }
    std::cout.flush();
    std::cerr << summary_line(report.findings) << "\n";
    return exit_status(report);
}

int agenda_command(const std::vector<std::string>& args) {
    Options options;
    if (int status = parse_options(args, true, options); status != parsed) {
        return status;
    }
    const std::optional<std::filesystem::path> folder = readable_data_folder(options);
    if (!folder) {
        return 2;
    }
    Date first = options.from.value_or(today());
    for (const AgendaDay& day :
         plugin_agenda(options.stick, options.plugin_folder, first, options.days,
                       options.free_bytes)) {
        std::cout << format_agenda_day(day);
    }
    std::cout.flush();
    // A change a command stopped part way: the console reads the files as they stand.
    for (const Finding& finding : pending_change_findings(options.stick)) {
        std::cerr << format_finding(finding) << "\n";
    }
    // Why days show less than their files hold, as check says it.
    const std::vector<Finding> file_findings = agenda_file_findings(*folder, first, options.days);
    for (const Finding& finding : file_findings) {
        std::cerr << format_finding(finding) << "\n";
    }
    // Judged from the agenda's first day: the days it shows are what the note is about.
    for (const Finding& finding : stale_region_findings(*folder, first)) {
        std::cerr << format_finding(finding) << "\n";
    }
    return agenda_file_status(file_findings);
}
