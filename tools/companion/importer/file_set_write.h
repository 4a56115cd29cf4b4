// Writing a set of changed stick files, shared by the calendar import and the holidays command:
// as a unified diff for a dry run, or as one change of the stick layer, each old file kept as
// NAME.bak.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/stickfs/change.h"

namespace importer {

struct FileChange {
    std::filesystem::path path;
    bool exists = false; // a new file has no old bytes and no backup
    std::string old_bytes;
    std::string new_bytes;
};

// The changes as `diff -u` prints them.
std::string diff_of(const std::vector<FileChange>& changes);

// The backups and the new files as one change: all of them replace the old ones, or none does
// (stickfs/change.h). change must have been begun before the files were read, so that the
// stick's lock covers what they were read from. "" when written; otherwise what failed.
std::string write_file_set(stickfs::Change& change, const std::vector<FileChange>& changes);

// Where a region writer (import, holidays) finds the stick's data folder, checked: "" with
// folder set, or why not (exit status 2). The plugin folder must lie on the stick, without "..".
std::string region_data_folder(const std::filesystem::path& stick, const std::string& plugin_folder,
                               std::filesystem::path& folder);

// The region writer's change of the stick, begun before its files are read so that the lock
// covers what they were read from, and the data folder swept of an interrupted run's leftovers.
// None for a dry run. 0, or the exit status (2 when another command holds the stick) with why.
int begin_region_change(const std::filesystem::path& stick, const std::filesystem::path& folder,
                        bool dry_run, std::unique_ptr<stickfs::Change>& change, std::string& why);

// The end of a region writer's closing line, after its own counts: the warnings among findings,
// then what was (or, for a dry run, would be) written, one changed file a line.
std::string written_summary(const std::vector<checker::Finding>& findings,
                            const std::vector<std::string>& changed, bool dry_run);

} // namespace importer
