// The holidays command's closing line.
#include "tools/companion/holidays/holidays_summary.h"

#include "tools/companion/importer/file_set_write.h"

namespace holidays {

std::string holidays_summary(const HolidaysReport& report, bool dry_run) {
    return std::to_string(report.entries) + (report.entries == 1 ? " holiday, " : " holidays, ") +
           importer::written_summary(report.findings, report.changed, dry_run);
}

} // namespace holidays
