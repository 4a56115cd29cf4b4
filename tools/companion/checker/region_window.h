// The regions the companion writes into the monthly files (a calendar import's, the holidays
// command's) and the window of days each was written for. A monthly file's day has no year, so
// once the window is over its entries show on the wrong days: say so before that happens.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

enum class RegionOwner { calendar_import, holidays };

// The marker lines of each owner's region. They begin with '#', hold no '[' and do not begin
// with '*': to the loaders they are neither a tag nor an entry, and they end any entries above.
inline constexpr char calendar_region_begin[] =
    "#dayplate import begin: each calendar import rewrites the lines down to the end line";
inline constexpr char calendar_region_end[] = "#dayplate import end";
inline constexpr char holidays_region_begin[] =
    "#dayplate holidays begin: each holidays command rewrites the lines down to the end line";
inline constexpr char holidays_region_end[] = "#dayplate holidays end";

// "#dayplate window 2027-01-01 to 2027-12-31": the line right below a region's begin line that
// records the first and the last day it was written for.
std::string window_line(const Date& first, const Date& last);

struct RegionWindow {
    std::string file; // as findings name it
    int line = 0;     // of the window line
    RegionOwner owner = RegionOwner::calendar_import;
    Date first, last;
};

// The windows the regions of one file record; a region without a window line (written before
// windows were recorded) has none.
std::vector<RegionWindow> region_windows(const std::string& file, const std::string& bytes);

// "imported for 2027-01-01 to 2027-12-31; run the import again", or the holidays command's
// words, when the window has ended before today or ends within a month of it; "" otherwise.
std::string stale_region_note(const RegionWindow& window, const Date& today);

// Today on the PC's clock, which check, agenda and doctor judge the windows against.
Date pc_today();

// One finding for each owner and window over the monthly files of a data folder, at its first
// file: a warning once the window has ended, a note while it ends within a month.
std::vector<Finding> stale_region_findings(const std::filesystem::path& folder, const Date& today);

// The same over files given by name ("msg01.txt") and bytes, as the page holds them.
std::vector<Finding> stale_region_findings(const std::vector<std::pair<std::string, std::string>>& files,
                                           const Date& today);

} // namespace checker
