// The holidays command's closing line, the same words for the command line and the page: how
// many holidays, how many warnings, and which files were (or, for a dry run, would be) written.
#pragma once

#include <string>

#include "tools/companion/holidays/write_holidays.h"

namespace holidays {

// "16 holidays, 0 warnings; written (the old files kept as NAME.bak):\n  ..."
std::string holidays_summary(const HolidaysReport& report, bool dry_run);

} // namespace holidays
