// The import's closing line.
#include "tools/companion/importer/import_summary.h"

#include "tools/companion/importer/file_set_write.h"

namespace importer {

std::string import_summary(const ImportReport& report, bool dry_run) {
    return std::to_string(report.entries) + (report.entries == 1 ? " entry, " : " entries, ") +
           std::to_string(report.countdown_entries) +
           (report.countdown_entries == 1 ? " countdown entry, " : " countdown entries, ") +
           written_summary(report.findings, report.changed, dry_run);
}

} // namespace importer
