// Files written in a form the plugin reads otherwise than an editor shows them: UTF-16 or
// Shift-JIS text, and line ends of a carriage return alone. Such a file gets one finding that
// names its form, says what the plugin makes of it and how to save it, in place of the findings
// its lines would get one by one.
#pragma once

#include <string>
#include <vector>

#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

// How many lines end in each way. The plugin ends a line only at a line feed.
struct LineEnds {
    std::size_t lf = 0;             // a line feed alone
    std::size_t cr_lf = 0;          // a carriage return, then a line feed
    std::size_t cr_only = 0;        // a carriage return with no line feed behind it
    int first_cr_only_line = 0;     // the line (numbered at line feeds) that holds the first
    std::string first_cr_only_text; // that line's bytes, without its line feed
};

LineEnds count_line_ends(const std::string& bytes);

// The file's findings, as its checker gave them, replaced or completed where its form explains
// them. `effect` says what the plugin reads of the file ("none of its entries shows"); it is
// worked out from the checker's model of the file.
void report_file_form(const DataFile& file, const std::string& effect,
                      std::vector<Finding>& file_findings);

// What the plugin takes from a file, from the checker's model, for report_file_form.
std::string month_effect(const MonthFileModel& month);
std::string settings_effect(const SettingsModel& settings);
std::string countdown_effect(const CountdownModel& countdown);

// The one finding for a file that is not UTF-8, or empty for a UTF-8 file: what the import
// refuses to write into, too.
std::string encoding_problem(const std::string& bytes, const std::string& effect);

// Whether a finding is encoding_problem's for its file, as the agenda picks them out.
bool is_encoding_finding(const Finding& finding);

} // namespace checker
