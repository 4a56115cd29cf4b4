// The holidays command's closing line.
#include "tools/companion/holidays/holidays_summary.h"

namespace holidays {

std::string holidays_summary(const HolidaysReport& report, bool dry_run) {
    int warnings = 0;
    for (const checker::Finding& f : report.findings)
        warnings += f.severity == checker::Severity::warning;
    std::string files;
    for (const std::string& f : report.changed)
        files += "\n  " + f;
    return std::to_string(report.entries) + (report.entries == 1 ? " holiday, " : " holidays, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning; " : " warnings; ") +
           (report.changed.empty() ? "no file changes"
            : dry_run              ? "a dry run: nothing written; it would change:" + files
                                   : "written (the old files kept as NAME.bak):" + files);
}

} // namespace holidays
