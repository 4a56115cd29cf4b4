// A country's holidays over a window of months written into the monthly files, inside that
// country's own region of each file (apart from a calendar import's and another country's, so
// that each can be written again without touching the others), proven with the plugin's loaders
// before anything is replaced. plan_holidays works on files held in memory, as the page holds
// them; write_holidays reads and writes a stick.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"
#include "tools/companion/holidays/country.h"
#include "tools/companion/importer/file_set_write.h"

namespace holidays {

inline constexpr int max_window_months = 12;

struct HolidaysRequest {
    std::string country = "JP"; // its code (country.h)
    checker::Date from;
    int months = max_window_months;
    bool kanji = false; // the names in kanji (the kanji edition's font), else in kana
};

// One monthly entry: the day and the text behind its '*'.
struct HolidayEntry {
    checker::Date date;
    std::string text;
};

// The holidays of the window as entries, in date order. False with error set for a country not
// known, a window of other than 1 to 12 months, or a year outside the rules' range.
bool holiday_entries(const HolidaysRequest& request, std::vector<HolidayEntry>& out, std::string& error);

// The window's first and last day: months on from the first day, ending the day before the same
// day of the month (or at the month's end when it has no such day).
checker::Date window_last_day(const checker::Date& first, int months);

// File name in the data folder ("msg05.txt", "msg_cd.txt") -> its bytes.
using DataFiles = std::map<std::string, std::string>;

struct HolidaysPlan {
    // 0 planned; 1 the proof with the plugin's loaders failed; 2 bad input.
    int status = 0;
    std::string error;
    std::vector<checker::Finding> findings; // under the files' names
    DataFiles changed;                      // the files that change, with their new bytes
    std::vector<importer::FileChange> changes; // the same, under the files' paths
    std::size_t entries = 0;
    std::vector<std::string> notes;         // what the stick layer did besides (stickfs::Change)
};

// The new month files for the request over the files as they are. The proof runs the plugin's
// loaders on a temporary stick in the plugin folder given.
HolidaysPlan plan_holidays(const DataFiles& files, const HolidaysRequest& request,
                           const std::string& plugin_folder);
// The same for a country given as data rather than by the request's code.
HolidaysPlan plan_country_holidays(const DataFiles& files, const Country& country, const HolidaysRequest& request,
                                   const std::string& plugin_folder);

struct HolidaysOptions {
    HolidaysRequest request;
    std::string stick;
    std::string plugin_folder;
    bool dry_run = false;
    const Country* country = nullptr; // the request's country by its code when none is given
};

struct HolidaysReport {
    // 0 written (or, for a dry run, worked out); 1 the proof failed or a file could not be
    // written; 2 bad input: nothing written.
    int status = 0;
    std::string error;
    std::vector<checker::Finding> findings; // under the files' paths
    std::string diff;                       // a dry run's changes
    std::vector<std::string> changed;       // files written (or that a dry run would write)
    std::vector<importer::FileChange> writes; // as the import's (calendar_import.h)
    std::size_t entries = 0;
    std::vector<std::string> notes;         // what the stick layer did besides (stickfs::Change)
};

HolidaysReport write_holidays(const HolidaysOptions& options);

} // namespace holidays
