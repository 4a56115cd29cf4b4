// The days ahead as the plugin itself sees them: its own loaders run on the simulated
// console for each date, and the message list they leave is read back.
#pragma once

#include <string>
#include <vector>

#include "tools/checker/stick_model.h"

namespace checker {

struct AgendaDay {
    Date date;
    std::vector<std::string> messages; // in the order the overlay shows them
};

std::vector<AgendaDay> plugin_agenda(const std::string& stick, const std::string& plugin_folder,
                                     const Date& first, int days);

Date next_day(const Date& date);

// "2024-12-24 Tue 火\n  Xmas まで 01日\n".
std::string format_agenda_day(const AgendaDay& day);

} // namespace checker
