// The regions the companion writes into the monthly files (a calendar import's, the holidays
// command's) and the window of days each was written for. A monthly file's day has no year, so
// once the window is over its entries show on the wrong days: say so before that happens.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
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
// A country's holidays region names the country ("#dayplate holidays JP begin: each holidays JP
// command rewrites the lines down to the end line", "#dayplate holidays JP end"), so that two
// countries' regions stand in one file. The markers without a country, written before countries
// were named, are Japan's, the only country then.
inline constexpr char holidays_region_begin[] =
    "#dayplate holidays begin: each holidays command rewrites the lines down to the end line";
inline constexpr char holidays_region_end[] = "#dayplate holidays end";
inline constexpr char unnamed_holidays_country[] = "JP";

// A country code as the markers hold it: two capital letters.
bool is_country_code(std::string_view code);
std::string holidays_region_begin_of(std::string_view country);
std::string holidays_region_end_of(std::string_view country);

// The country whose holidays region a line begins (or, with begin false, ends), without its line
// end; "" when it is no such line.
std::string holidays_marker_country(std::string_view line, bool begin);

// "#dayplate window 2027-01-01 to 2027-12-31": the line right below a region's begin line that
// records the first and the last day it was written for.
std::string window_line(const Date& first, const Date& last);

struct RegionWindow {
    std::string file; // as findings name it
    int line = 0;     // of the window line
    RegionOwner owner = RegionOwner::calendar_import;
    std::string country; // a holidays region's
    Date first, last;
};

// The windows the regions of one file record; a region without a window line (written before
// windows were recorded) has none.
std::vector<RegionWindow> region_windows(const std::string& file, const std::string& bytes);

// "imported for 2027-01-01 to 2027-12-31; run the import again", or the holidays command's
// words with its country, when the window has ended before today or ends within a month of it; "" otherwise.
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
