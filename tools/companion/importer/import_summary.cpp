// The import's closing line.
#include "tools/companion/importer/import_summary.h"

#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/i18n/words.h"

namespace importer {

std::string import_summary(const ImportReport& report, bool dry_run) {
    return i18n::fill(i18n::trc("the import's closing line: entries, countdown entries, warnings", "{1}, {2}, {3}"),
                      {i18n::trn("{1} entry", "{1} entries", report.entries, {std::to_string(report.entries)}),
                       i18n::trn("{1} countdown entry", "{1} countdown entries", report.countdown_entries,
                                 {std::to_string(report.countdown_entries)}),
                       written_summary(report.findings, report.changed, dry_run)});
}

} // namespace importer
