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
#include "tools/companion/options/option_table.h"

namespace {

using namespace checker;

constexpr const char default_stick[] = "examples/stick";

struct Options {
    std::string stick = default_stick;
    std::string plugin_folder = default_plugin_folder;
    std::optional<Date> from;
    int days = 14;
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

std::string set_free_memory(Options& options, const std::string& value) {
    const std::optional<std::uint32_t> bytes = parse_bytes(value);
    if (!bytes) {
        return i18n::tr("--free-memory {1} is not a number of bytes from 1 to 4294967295", {value});
    }
    options.free_bytes = *bytes;
    return "";
}

std::string free_memory_default() { return std::to_string(sim::home_menu_free_user_bytes); }
std::string plugin_folder_default() { return default_plugin_folder; }

std::string set_from(Options& options, const std::string& value) {
    options.from = parse_iso_date(value);
    return options.from ? "" : i18n::tr("--from {1} is not a date YYYY-MM-DD", {value});
}

std::string set_days(Options& options, const std::string& value) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || n < 1 || n > 3660) {
        return i18n::tr("--days {1} is not a number from 1 to 3660", {value});
    }
    options.days = static_cast<int>(n);
    return "";
}

// The options' names and their columns stay in every language; what they do is the user's.
constexpr options::Option<Options> plugin_folder_option{
    "--plugin-folder", N_("{1} needs a folder name"), options::set_text<&Options::plugin_folder>, "--plugin-folder NAME",
    N_("plugin folder on the stick, holding dayplate/ (default {1})"), plugin_folder_default};
constexpr options::Option<Options> free_memory_option{
    "--free-memory", N_("{1} needs a number of bytes"), set_free_memory, "--free-memory BYTES",
    N_("user memory free for the plugin's blocks (default {1},\n"
       "                        the floor assumed for the home menu: docs/user/checking.md)"),
    free_memory_default};

constexpr options::Option<Options> check_options[] = {plugin_folder_option, free_memory_option};
constexpr options::Option<Options> agenda_options[] = {
    plugin_folder_option,
    free_memory_option,
    {"--from", N_("{1} needs a date YYYY-MM-DD"), set_from, "--from YYYY-MM-DD",
     N_("first day (default today)")},
    {"--days", N_("{1} needs a number of days"), set_days, "--days N",
     N_("number of days (default 14)")},
};

constexpr std::size_t help_width = 24;
constexpr options::Operands one_stick{1, N_("only one memory-stick folder, please")};

template <std::size_t N>
void print_help(const std::string& name, const options::Option<Options> (&table)[N],
                const char* more) {
    std::cout << i18n::tr("usage: {1}",
                          {name + " [STICK] [--plugin-folder NAME] [--free-memory BYTES]" + more})
              << "\n";
    options::print_help_line(std::cout, help_width, "STICK",
                             N_("memory-stick folder (default {1})"), default_stick);
    options::print_help(std::cout, table, help_width);
}

// Reads the options: go_on, or the exit status after a bad command line or --help.
template <std::size_t N>
int parse_options(const std::vector<std::string>& args, const char* command,
                  const options::Option<Options> (&table)[N], const char* usage_more,
                  Options& options) {
    std::vector<std::string> sticks;
    const options::Read read = options::read_options(command, args, table, options, sticks, one_stick);
    const auto help = [&] { print_help(std::string("dayplate ") + command, table, usage_more); };
    if (const int status = options::stop_status(read, help); status != options::go_on) {
        return status;
    }
    if (!sticks.empty()) {
        options.stick = sticks[0];
    }
    return options::go_on;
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
    if (int status = parse_options(args, "check", check_options, "", options); status != options::go_on) {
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
    if (int status = parse_options(args, "agenda", agenda_options, " [--from YYYY-MM-DD] [--days N]", options); status != options::go_on) {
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
