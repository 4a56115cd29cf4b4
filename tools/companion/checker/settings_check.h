// Checking the settings file: what each line sets, and every line the plugin ignores or reads
// differently from what its author most likely meant.
#pragma once

#include <array>
#include <string>
#include <string_view>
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

// The value in ASCII digits ("1０" as "10", "ｃｃ０ｆｆｆｆｆ" as "cc0fffff"; ASCII blanks kept, as
// the plugin's reader drops them), when it is made of the key's digits alone, some perhaps
// full-width, and the plugin then keeps it as written: a speed or an offset in its range, a
// colour of all 8 digits. "" otherwise: what else was meant is for the author to say.
std::string meant_number(const SettingKey& key, std::string_view value);

// What the file sets and where, for a tool that changes a value on its own line.
SettingsReading read_settings(const DataFile& file);

} // namespace checker
