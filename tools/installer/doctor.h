// Every reason the overlay would not appear on a memory stick, or not show as meant: the
// firmware's list, the module it names, the data folder beside it, and the checker's findings
// on that folder, all in the checker's compiler-style findings.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tools/checker/check_stick.h"

namespace installer {

// findings in the order found; unreadable when the stick, a list or a data file cannot be read.
checker::CheckReport doctor(const std::filesystem::path& stick,
                            const std::optional<std::filesystem::path>& list);

} // namespace installer
