// What the plugin's own loaders give for a memory stick, run on the simulated console: the
// message list for a date and the settings. The agenda prints these; the differential test holds
// the checker's model against them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/host/sim_console.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

// The list the draw thread's reload builds on each date: an emptied list, the monthly file, then
// the countdown file. base_dir is "ms0:/" followed by the plugin folder. One console serves all
// the dates, its clock moved from one to the next; the list is left empty again.
// The partition holds free_bytes.
std::vector<std::vector<std::string>>
plugin_messages_on(const std::string& stick, const std::string& plugin_folder,
                   const std::vector<Date>& dates,
                   std::uint32_t free_bytes = sim::home_menu_free_user_bytes);
// The same on a stick that holds only files (path below ms0:/ -> bytes), kept in memory.
std::vector<std::vector<std::string>>
plugin_messages_in(const std::map<std::string, std::string>& files, const std::string& plugin_folder,
                   const std::vector<Date>& dates);

// The settings after the plugin's start-up read of its settings file.
SettingsModel plugin_settings(const std::string& stick, const std::string& plugin_folder,
                              std::uint32_t free_bytes = sim::home_menu_free_user_bytes);

} // namespace checker
