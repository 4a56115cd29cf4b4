// The message lists the plugin's own loaders build from a set of data files, run on the
// simulated console over a stick that holds only those files, in memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/companion/checker/stick_model.h"

namespace importer {

// File name in the data folder ("msg05.txt", "msg_cd.txt") -> its bytes.
using DataFiles = std::map<std::string, std::string>;

// For each date, the list in the order the overlay shows it; empty lists when a file the dates
// read is too large for the plugin's memory (error set to say which: the loaders would show none
// of it).
std::vector<std::vector<std::string>> loader_lists(const DataFiles& files,
                                                   const std::string& plugin_folder,
                                                   const std::vector<checker::Date>& dates,
                                                   std::string& error);

} // namespace importer
