// A change that a command stopped part way, as the commands that read the stick as it is (check,
// agenda) report it: the console reads the files as they stand until the next command settles it.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/companion/checker/finding.h"

namespace checker {

// A warning on STICK/dayplate.journal when there is one: which way the next command settles it
// and which files are already the change's; or an error saying why no command can, and what to do.
std::vector<Finding> pending_change_findings(const std::filesystem::path& stick);

} // namespace checker
