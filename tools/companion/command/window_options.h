// What import and holidays share on their command lines: the window of months a run writes,
// read alike, and the frame of their help.
#pragma once

#include <cstddef>
#include <iostream>
#include <optional>
#include <string>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/options/option_table.h"

// --from's value from first_year on; "" when read, else the error to print.
std::string read_window_from(const std::string& value, int first_year, checker::Date& from);

// --months's value, 1 to 12; "" when read, else the error to print.
std::string read_window_months(const std::string& value, int& months);

inline constexpr char window_default_stick[] = "examples/stick";

inline std::string plugin_folder_default() { return checker::default_plugin_folder; }

// The rows both commands have, in help's words.
template <class Settings>
constexpr options::Option<Settings> plugin_folder_option{
    "--plugin-folder", N_("{1} needs a folder name"), options::set_text<&Settings::plugin_folder>,
    "--plugin-folder NAME", N_("plugin folder on the stick, holding dayplate/ (default {1})"),
    plugin_folder_default};
template <class Settings>
constexpr options::Option<Settings> dry_run_option{
    "--dry-run", nullptr, options::set_flag<&Settings::dry_run>, "--dry-run",
    N_("print the changes as a unified diff and write nothing")};

// head (usage and what the command does), the stick, the table's options and the exit statuses.
template <class Settings, std::size_t N>
void print_window_help(const std::string& head, const options::Option<Settings> (&table)[N]) {
    std::cout << head << "\n\n";
    options::print_help_line(std::cout, 24, "STICK", N_("memory-stick folder (default {1})"),
                             window_default_stick);
    options::print_help(std::cout, table, 24);
    std::cout
        << "\n"
        << i18n::tr(
               "Exit status: 0 written, 1 the proof with the plugin's loaders or a write failed,\n"
               "2 bad input or command line; nothing is written unless the status is 0.")
        << "\n";
}

// What a run of either command said, as both print it: the stick layer's notes and the findings
// on stderr, then a failure, or the diff on stdout and the closing summary (summary(report)); the
// exit status.
template <class Report, class Summary>
int print_window_run(const char* command, const Report& report, Summary summary) {
    for (const std::string& note : report.notes)
        std::cerr << note << "\n";
    for (const checker::Finding& f : report.findings)
        std::cerr << checker::format_finding(f) << "\n";
    if (!report.error.empty())
        return command_error(command, report.error, report.status);
    if (report.status != 0)
        return report.status;
    std::cout << report.diff;
    std::cout.flush();
    std::cerr << summary(report) << "\n";
    return std::cout ? 0 : 1;
}
