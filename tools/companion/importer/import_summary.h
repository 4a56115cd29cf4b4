// The import's closing line, the same words for the command line and the page: how many entries,
// how many warnings, and which files were (or, for a dry run, would be) written.
#pragma once

#include <string>

#include "tools/companion/importer/calendar_import.h"

namespace importer {

// "3 entries, 0 countdown entries, 1 warning; written (the old files kept as NAME.bak):\n  ..."
std::string import_summary(const ImportReport& report, bool dry_run);

} // namespace importer
