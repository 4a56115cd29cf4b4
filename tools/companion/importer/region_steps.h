// The steps every writer of a region (the calendar import, the holidays command) takes, each its
// own: read the stick's data files, cut each around the writer's region, plan the new regions
// (the writer's own step), prove them with the plugin's loaders, and commit them as one change of
// the stick, or show them as a diff for a dry run.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"
#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/importer/loader_lists.h"
#include "tools/companion/importer/owned_region.h"

namespace importer {

// The data files a region writer reads: msg01.txt to msg12.txt, then the countdown file.
inline constexpr int data_file_count = 13;
inline constexpr std::size_t countdown_index = 12;
std::string data_file_name(std::size_t index);

// One data file of the stick: where it is, what it holds, and its bytes cut around the region.
struct StickFile {
    std::string name;           // as the loader names it
    std::filesystem::path path; // as found on the stick, in whatever letter case
    bool exists = false;
    std::string bytes;
    RegionSplit split;
    // For each day, where the loader reads a tag of that day in the bytes outside the region, as
    // the checker's model of the file has it; npos where it reads none.
    std::array<std::size_t, 32> user_tag = checker::MonthFileModel{}.read_tag_offset;

    std::string user_bytes() const { return split.before + split.after; }
    // The line of the file at an offset of user_bytes().
    int user_line(std::size_t offset) const;
    // The offset in the file of an offset of user_bytes().
    std::size_t in_file(std::size_t offset) const;
};

// Reads the data files of a folder: false, with an error finding naming the file, when one that
// is there cannot be read.
bool read_stick_files(const std::filesystem::path& folder, std::vector<StickFile>& files,
                      std::vector<checker::Finding>& findings);

// The files of a folder the page holds in memory (name -> bytes), named by their names.
std::vector<StickFile> files_in_memory(const DataFiles& files);

// How a writer finds its region in a file's bytes: the split, or nothing with error set.
using RegionCut = std::function<std::optional<RegionSplit>(const std::string& bytes, std::string& error)>;

// Cuts each file around the region and finds the user's own tags. False, with an error finding
// naming the file, for a file in an encoding UTF-8 lines cannot be added to or whose marker
// lines are out of order. A writer of the monthly files alone leaves the countdown file uncut.
bool cut_stick_files(std::vector<StickFile>& files, const RegionCut& cut, bool countdown,
                     std::vector<checker::Finding>& findings);

// Dates first <= date < end, on the console's local calendar.
struct Window {
    checker::Date first;
    checker::Date end; // the day after the last
};

// The window from a first day over a number of months: it ends on the same day of the month that
// many months later, or on the first of the month after when that day does not exist.
Window window_of(const checker::Date& first, int months);

checker::Date last_day(const Window& window);

bool before(const checker::Date& a, const checker::Date& b);

std::string iso_date(const checker::Date& d);

// The days first to last.
std::vector<checker::Date> days_from(const checker::Date& first, const checker::Date& last);

// What the files give on each day as the loaders read them: everything outside the region, the
// monthly files alone, and those with the countdown lines above the region, whose messages come
// before the writer's countdown entries.
struct UserLists {
    std::vector<std::vector<std::string>> all;
    std::vector<std::vector<std::string>> months;
    std::vector<std::vector<std::string>> above;
};
// "" with lists set, or why the loaders could not be run.
std::string user_lists(const std::vector<StickFile>& files, const std::string& plugin_folder,
                       const std::vector<checker::Date>& dates, UserLists& lists);

// Why a change stopped, with the words that nothing was written.
std::string nothing_written(const std::string& why);

// The proof: the loaders' list on every day of the new files is the one the writer meant
// (cut to the most a day holds). "" when it holds; else what they would show, in the words of
// `who` ("the import"), and that nothing was written.
std::string prove(const DataFiles& new_files, const std::string& plugin_folder,
                  const std::vector<checker::Date>& dates,
                  const std::function<std::vector<std::string>(std::size_t day)>& meant, const std::string& who);

// The files whose bytes change (new_bytes "" for a file left as it is).
std::vector<FileChange> changes_of(const std::vector<StickFile>& files, const std::vector<std::string>& new_bytes);

// The new files as the loaders see them: each file's new bytes, or its old ones.
DataFiles files_after(const std::vector<StickFile>& files, const std::vector<std::string>& new_bytes);

// The commit: a dry run's diff, or the one change of the stick. "" when done; else why not.
std::string commit(const std::vector<FileChange>& changes, stickfs::Change* change, bool dry_run, std::string& diff);

} // namespace importer
