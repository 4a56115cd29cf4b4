// Checking the countdown file: which lines are entries, the text each entry shows, and every
// line the plugin ignores or shows differently from what its author most likely meant.
#pragma once

#include <vector>

#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

CountdownModel check_countdown_file(const DataFile& file, std::vector<Finding>& findings);

} // namespace checker
