// Writing a set of changed stick files, shared by the calendar import and the holidays command:
// as a unified diff for a dry run, or each old file kept as NAME.bak and each replaced whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace importer {

struct FileChange {
    std::filesystem::path path;
    bool exists = false; // a new file has no old bytes and no backup
    std::string old_bytes;
    std::string new_bytes;
};

// The changes as `diff -u` prints them.
std::string diff_of(const std::vector<FileChange>& changes);

// Backups, then replacements, one file after the other. "" when all were written; otherwise what
// failed, and which files had been replaced already.
std::string write_file_set(const std::vector<FileChange>& changes);

} // namespace importer
