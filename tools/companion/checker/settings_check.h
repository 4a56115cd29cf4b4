// Checking the settings file: what each line sets, and every line the plugin ignores or reads
// differently from what its author most likely meant.
#pragma once

#include <array>
#include <vector>

#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/settings_keys.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

SettingsModel check_settings(const DataFile& file, std::vector<Finding>& findings);

struct SettingsReading {
    SettingsModel settings;
    // For each row of setting_keys, the line that sets it (the last one with a value, since the
    // last one wins), or 0 when no line does.
    std::array<int, setting_key_count> lines{};
};

// What the file sets and where, for a tool that changes a value on its own line.
SettingsReading read_settings(const DataFile& file);

} // namespace checker
