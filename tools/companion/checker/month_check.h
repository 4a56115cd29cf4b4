// Checking a monthly message file: which days show each '*' line, and every line whose
// entries go somewhere other than where their author most likely meant.
#pragma once

#include <vector>

#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

MonthFileModel check_month_file(int month, const DataFile& file, std::vector<Finding>& findings);

// "1st", "2nd", "29th".
std::string ordinal(int day);
extern const char* const month_names[13];

} // namespace checker
