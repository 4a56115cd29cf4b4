// Checking the settings file: what each line sets, and every line the plugin ignores or reads
// differently from what its author most likely meant.
#pragma once

#include <vector>

#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

SettingsModel check_settings(const DataFile& file, std::vector<Finding>& findings);

} // namespace checker
