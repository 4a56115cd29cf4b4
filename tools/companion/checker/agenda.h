// The days ahead as the plugin itself sees them: its own loaders run on the simulated
// console for each date, and the message list they leave is read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/sim_console.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

struct AgendaDay {
    Date date;
    std::vector<std::string> messages; // in the order the overlay shows them
};

std::vector<AgendaDay> plugin_agenda(const std::string& stick, const std::string& plugin_folder,
                                     const Date& first, int days,
                                     std::uint32_t free_bytes = sim::home_menu_free_user_bytes);

Date next_day(const Date& date);

// What the days' list alone would leave unexplained: each file the days are read from (their
// month files, the countdown file, the settings file) that cannot be read, which the plugin
// takes for a missing one, or that is UTF-16 or Shift-JIS text, which it misreads, with the
// checker's finding for it.
std::vector<Finding> agenda_file_findings(const std::filesystem::path& folder, const Date& first,
                                          int days);

// 2 when one of the findings is of a file that cannot be read, as check's status says it; the
// days' list is still what the plugin shows. 0 otherwise.
int agenda_file_status(const std::vector<Finding>& findings);

// "2024-12-24 Tue 火\n  Xmas まで 01日\n": one indented line a message, escaped as findings
// quote texts (\r, \t, \\, \u{FEFF}, ...), in double quotes when it is empty, begins or ends
// with a space, or begins with a double quote; "2024-12-25 Wed 水 (no messages)" for a day
// without any.
std::string format_agenda_day(const AgendaDay& day);

} // namespace checker
