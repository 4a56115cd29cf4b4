// Every reason the overlay would not appear on a memory stick, or not show as meant: the
// firmware's list, the module it names, the data folder beside it, and the checker's findings
// on that folder, all in the checker's compiler-style findings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/memory_fit.h"

namespace installer {

// False with stick_error ("STICK: error: ...") when stick is no memory stick or --list names no
// file on it. Otherwise report holds the findings in the order found, unreadable when a list or
// a data file cannot be read; the checker assumes layout's free memory. A data folder that holds
// only part of example (an install stopped part way) is named, as is what a stopped command
// left: its journal, its lock, its temporaries.
bool doctor(const std::filesystem::path& stick, const std::optional<std::filesystem::path>& list,
            const checker::MemoryLayout& layout, checker::CheckReport& report,
            std::string& stick_error, const std::filesystem::path& example = {});

} // namespace installer
