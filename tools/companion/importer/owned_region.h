// The part of a stick file that the import owns: the lines from its begin marker to its end
// marker. The markers are comment lines to the line reader, hold no '[' (so no day tag) and do
// not begin with '*' (so no entry, and they end any entries above them).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/companion/checker/region_window.h"
#include "tools/companion/i18n/words.h"

namespace importer {

inline constexpr char region_begin[] =
    "#dayplate import begin: each calendar import rewrites the lines down to the end line";
inline constexpr char region_end[] = "#dayplate import end";
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

constexpr bool safe_marker(const char* text) {
    if (text[0] != '#') {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '[' || *c == '\n' || *c == '\r') {
            return false;
        }
    }
    return true;
}
static_assert(safe_marker(region_begin) && safe_marker(region_end));

// A file cut around its region. Without a region, the region is taken to stand empty at the
// start of the file, behind a UTF-8 byte-order mark if the file has one: the import's tags then
// come before any of the user's.
struct RegionSplit {
    std::string before;   // bytes up to the begin marker's line
    std::string region;   // the marker lines and what stands between them, or ""
    std::string after;    // bytes after the end marker's line end
    bool found = false;
};

// Whose region: its marker lines, and how the error about them names it.
struct RegionMarkers {
    std::string_view begin;
    std::string_view end;
    std::string_view owner; // "the import's", looked up with tr()
    // Another owner's marker line that starts like these (another country's holidays), which is
    // no edited marker of these; nullptr when none can.
    bool (*other_marker)(std::string_view line) = nullptr;
};
inline constexpr RegionMarkers calendar_markers{region_begin, region_end, N_("the import's")};

// Whether a line is a marker line of any country's holidays region.
bool holidays_marker(std::string_view line);

// The holidays command's region before countries were named (Japan's), beside the import's in
// the monthly files.
inline constexpr RegionMarkers holidays_markers{checker::holidays_region_begin, checker::holidays_region_end,
                                                N_("the holidays command's"), holidays_marker};
static_assert(safe_marker(checker::holidays_region_begin) && safe_marker(checker::holidays_region_end));

// A country's holidays region markers, their texts held here.
struct CountryMarkers {
    std::string begin;
    std::string end;
    std::string owner; // "the holidays JP command's", in the user's language
    RegionMarkers markers() const { return {begin, end, owner, holidays_marker}; }
};
CountryMarkers holidays_markers_of(std::string_view country);

// Where a holidays region of some country stands in a file: [begin, end) bytes, its marker lines
// included.
struct HolidaysRegion {
    std::string country;
    std::size_t begin;
    std::size_t end;
};
std::vector<HolidaysRegion> holidays_regions(const std::string& bytes);

// The split, or nothing with error set (1-based line numbers in it) when the markers are not one
// begin line followed by one end line.
std::optional<RegionSplit> split_region(const std::string& bytes, std::string& error);
std::optional<RegionSplit> split_region(const std::string& bytes, const RegionMarkers& markers,
                                        std::string& error);

// The region's lines between the markers become body (lines ending in '\n').
std::string compose_region(const std::string& body);
std::string compose_region(const std::string& body, const RegionMarkers& markers);

} // namespace importer
