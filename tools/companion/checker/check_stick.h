// Checking a whole memory stick: every data file of the plugin's folder, the findings in file
// and line order, and the model of what the plugin will show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/memory_fit.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

inline constexpr const char* default_plugin_folder = "seplugins";

// <stick>/<plugin folder>/dayplate: where the plugin looks for its files.
std::filesystem::path data_folder(const std::filesystem::path& stick,
                                  const std::string& plugin_folder);

struct CheckReport {
    StickModel model;
    std::vector<Finding> findings;
    bool unreadable = false; // the folder or one of its files could not be read
};

// The memory findings assume the layout's free memory (by default the home menu's, as the
// simulated console has it).
CheckReport check_data_folder(const std::filesystem::path& folder, const MemoryLayout& layout = {});

// A finding that a data file is there but cannot be read (a folder of the file's name, no
// permission): the plugin reads it as missing.
bool is_unreadable_finding(const Finding& finding);

// 2 when something could not be read (by the checker, or by the plugin as the file is meant:
// UTF-16 or Shift-JIS text), 1 when there are warnings, 0 otherwise: notes alone
// describe a stick that shows what its author meant.
int exit_status(const CheckReport& report);

} // namespace checker
