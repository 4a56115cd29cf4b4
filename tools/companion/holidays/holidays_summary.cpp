// The holidays command's closing line.
#include "tools/companion/holidays/holidays_summary.h"

#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/i18n/words.h"

namespace holidays {

std::string holidays_summary(const HolidaysReport& report, bool dry_run) {
    return i18n::fill(i18n::trc("the holidays command's closing line: holidays, warnings", "{1}, {2}"),
                      {i18n::trn("{1} holiday", "{1} holidays", report.entries, {std::to_string(report.entries)}),
                       importer::written_summary(report.findings, report.changed, dry_run)});
}

} // namespace holidays
