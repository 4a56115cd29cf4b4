// Replacing files of the stick without ever leaving one half written: each new version goes to
// a temporary file in the same folder and is renamed over the old one, after the old one has
// been kept beside it as NAME.bak (written the same way).
#pragma once

#include <filesystem>
#include <string>

namespace importer {

// Writes bytes to path through a temporary file and a rename. Returns "" or what failed.
std::string write_atomically(const std::filesystem::path& path, const std::string& bytes);

std::filesystem::path backup_path(const std::filesystem::path& path);

} // namespace importer
