// Names on the stick as its FAT file system finds them: letter case ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace stickfs {

namespace fs = std::filesystem;

bool same_ignoring_case(const std::string& a, const std::string& b);

// The entry named name in folder, case ignored: the exact name first, else the first match in
// name order; nothing when there is none.
std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name);

// folder/name as find_entry finds it, else folder/name as given.
fs::path find_ignoring_case(const fs::path& folder, const std::string& name);

// Each component of relative looked up with find_ignoring_case, from base down.
fs::path resolve_ignoring_case(const fs::path& base, const fs::path& relative);

} // namespace stickfs
